/*
 * Exercises a string grid by its cell contents and geometry, by what it paints and by user input.
 * The fixture gives a known layout of 4 columns and 6 rows, so the tests can aim at pixels: cells
 * are 60 by 20 with a one-pixel line after each, so columns start every 61 pixels and rows every
 * 21. Row 0 and column 0 are fixed and stay put while the rest scrolls. A recording subclass shows
 * which cells a paint asked for, and mouse and key events are sent to the grid itself.
 */
#include "Platform/Vcl/Grids.h"

#include "Platform/Vcl/Forms.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <set>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

// Counts and records what it is asked to draw.
class TCountingGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    struct Drawn {
        int col, row;
        TGridDrawState state;
    };
    std::vector<Drawn> drawn;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override {
        // Records first, then draws as usual, so the picture stays real and can be probed too.
        drawn.push_back({col, row, state});
        TStringGrid::DrawCell(col, row, rect, state);
    }
};

class GridTest : public ::testing::Test {
protected:
    // Each cell's text is its own column and row, such as "2:3", so a test can tell where a moved
    // cell came from.
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 400, 300);
        grid = Create<TCountingGrid>(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 400, 300);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(20);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c)
                grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
    }
    TComponentPtr<TForm> form;
    // Borrowed: the form owns the grid.
    TCountingGrid* grid = nullptr;
};

} // namespace

TEST_F(GridTest, CellsKeepTheirTextsThroughSizeChanges) {
    EXPECT_EQ(grid->Cells(2, 3), "2:3");
    // Growing keeps the old texts and adds empty cells; shrinking drops the texts of the rows cut
    // off.
    grid->SetRowCount(10);
    grid->SetColCount(6);
    EXPECT_EQ(grid->Cells(2, 3), "2:3");
    EXPECT_EQ(grid->Cells(5, 9), "");
    grid->SetRowCount(3);
    EXPECT_EQ(grid->Cells(2, 2), "2:2");
    EXPECT_EQ(grid->Cells(2, 3), ""); // gone with its row
    // With six columns the last index is 5.
    EXPECT_THROW(grid->SetCells(6, 0, "x"), std::out_of_range);
    // Three fixed rows out of three would leave no row to scroll or select, so the call is
    // refused.
    EXPECT_THROW(grid->SetFixedRows(3), std::invalid_argument);
    // Shrinking is not refused in the same way: the fixed count drops to 0 so that the one row
    // stays usable.
    grid->SetRowCount(1); // the fixed row gives way
    EXPECT_EQ(grid->FixedRows(), 0);
}

TEST_F(GridTest, CellRectsFollowWidthsHeightsAndLines) {
    grid->SetColWidths(1, 100);
    grid->SetRowHeights(2, 30);
    struct Case {
        int col, row;
        TRect rect;
    };
    // Column 1 starts at 61 and is 100 wide, so it ends at 161; the line takes that pixel and
    // column 2 starts at 162. Row 2 starts at 42, is 30 high, and puts row 3 at 73.
    const Case cases[] = {
        {0, 0, Rect(0, 0, 60, 20)},    {1, 0, Rect(61, 0, 161, 20)}, {2, 1, Rect(162, 21, 222, 41)},
        {1, 2, Rect(61, 42, 161, 72)}, {0, 3, Rect(0, 73, 60, 93)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->CellRect(c.col, c.row), c.rect) << c.col << "," << c.row;
    EXPECT_EQ(grid->MouseCoord(100, 50), (TGridCoord{1, 2}));
    // A point beyond the last cell gives -1 for both parts.
    EXPECT_EQ(grid->MouseCoord(390, 290), (TGridCoord{-1, -1}));
}

TEST_F(GridTest, WhatTheUserSeesOfFixedNormalAndCurrentCells) {
    grid->SetFixedColor(0x000040);
    grid->SetColor(clBlack);
    grid->Font().SetColor(clWhite);
    grid->SetCells(2, 2, "交易");
    form->Show();
    const QImage img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, 59, 19), 0x000040);                // fixed corner
    EXPECT_EQ(PixelAt(img, 60, 5), clBlack);                  // the fixed line after it
    EXPECT_EQ(PixelAt(img, 100, 10), 0x000040);               // fixed row
    // This pixel is in column 1, row 1, which is the current cell without any selecting.
    EXPECT_EQ(PixelAt(img, 70, 22), ColorToRGB(clHighlight)); // the current cell, unfocused
    EXPECT_EQ(PixelAt(img, 183, 43), clBlack);                // a normal cell's background
    int white = 0;
    // Counts over the whole cell at column 2, row 2, as the exact pixels depend on the font.
    for (int y = 42; y < 62; ++y)
        for (int x = 122; x < 182; ++x)
            white += PixelAt(img, x, y) == clWhite;
    EXPECT_GT(white, 10);                       // the cell's text
    EXPECT_EQ(PixelAt(img, 300, 200), clBlack); // beyond the last column: the grid's colour
}

TEST_F(GridTest, PaintingDrawsOnlyTheCellsOnScreen) {
    grid->SetRowCount(10000);
    grid->SetColCount(200);
    form->Show();
    grid->drawn.clear();
    vcltest::Render(*grid);
    // 300 pixels high at 21 a row: 15 rows; 400 wide at 61 a column: 7 columns.
    const std::size_t rows = grid->VisibleRowCount() + 2, cols = grid->VisibleColCount() + 2;
    EXPECT_LE(grid->drawn.size(), rows * cols);
    EXPECT_GE(grid->drawn.size(), (rows - 2) * (cols - 2));
    grid->SetTopRow(5000);
    grid->drawn.clear();
    vcltest::Render(*grid);
    std::set<int> rowsDrawn;
    for (const auto& d : grid->drawn)
        rowsDrawn.insert(d.row);
    // After scrolling, the fixed row is still drawn while row 1 has gone out of view.
    EXPECT_TRUE(rowsDrawn.count(0));
    EXPECT_TRUE(rowsDrawn.count(5000));
    EXPECT_FALSE(rowsDrawn.count(1));
    EXPECT_LE(grid->drawn.size(), rows * cols);
}

TEST_F(GridTest, DrawHookSeesEachCellsState) {
    std::vector<std::pair<std::string, TGridDrawState>> seen;
    grid->OnDrawCell = [&](TComponent*, int c, int r, const TRect& rect, TGridDrawState s) {
        // The hook must get the same rectangle that CellRect reports, or custom drawing would miss
        // its cell.
        EXPECT_EQ(rect, grid->CellRect(c, r));
        seen.emplace_back(std::to_string(c) + "," + std::to_string(r), s);
    };
    form->Show();
    // The focused state needs an active window as well as the focus, so both are set before
    // rendering.
    QApplication::setActiveWindow(form.get());
    grid->SetFocus();
    grid->FocusCell(2, 3);
    vcltest::Render(*grid);
    auto stateOf = [&](const std::string& cell) {
        for (const auto& [name, s] : seen)
            if (name == cell)
                return int(s);
        // -1 means the cell was not drawn, which 0, a plain cell's state, could not say.
        return -1;
    };
    EXPECT_EQ(stateOf("0,0"), gdFixed);
    // The fixed cell beside the current row stays merely fixed.
    EXPECT_EQ(stateOf("0,3"), gdFixed);
    EXPECT_EQ(stateOf("2,0"), gdFixed);
    EXPECT_EQ(stateOf("1,1"), 0);
    EXPECT_EQ(stateOf("2,3"), gdSelected | gdFocused);
}

TEST_F(GridTest, ClicksAndKeysMoveTheCurrentCellAndScroll) {
    grid->SetRowCount(100);
    form->Show();
    vcltest::Click(*grid, 130, 50); // column 2, row 2
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    bool allow = false;
    grid->OnSelectCell = [&](TComponent*, int, int, bool& can) { can = allow; };
    // Would be column 1, row 3, but the handler clears the flag and the current cell stays.
    vcltest::Click(*grid, 70, 70);
    EXPECT_EQ(grid->Row(), 2); // refused
    allow = true;
    const int page = grid->VisibleRowCount();
    int topChanges = 0;
    grid->OnTopLeftChanged = [&](TComponent*) { ++topChanges; };
    // More steps than fit on a page, so the grid must scroll to keep the current cell in view.
    for (int i = 0; i < page + 3; ++i)
        vcltest::Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2 + page + 3);
    EXPECT_GT(grid->TopRow(), 1);
    EXPECT_GT(topChanges, 0);
    const TRect cur = grid->CellRect(grid->Col(), grid->Row());
    EXPECT_FALSE(cur.IsEmpty());
    EXPECT_LE(cur.Bottom, grid->GridRect().Bottom);
    vcltest::Key(*grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 99);
    EXPECT_FALSE(grid->CellRect(grid->Col(), 99).IsEmpty());
    grid->SetTopRow(1000); // clamped: the last rows fill the grid
    EXPECT_LT(grid->TopRow(), 99);
    EXPECT_FALSE(grid->CellRect(2, 99).IsEmpty());
    vcltest::Key(*grid, Qt::Key_PageUp);
    // A page up moves by the number of visible rows.
    EXPECT_EQ(grid->Row(), 99 - page);
    vcltest::Key(*grid, Qt::Key_Home, Qt::ControlModifier);
    // Home stops at row 1, as the fixed row cannot be current.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(GridTest, UserDragsRowsAndColumnsByTheirFixedCells) {
    grid->SetOptions(grid->Options() | goRowMoving | goColMoving);
    std::vector<std::string> moved;
    grid->OnRowMoved = [&](TComponent*, int f, int t) {
        moved.push_back("row " + std::to_string(f) + ">" + std::to_string(t));
    };
    grid->OnColumnMoved = [&](TComponent*, int f, int t) {
        moved.push_back("col " + std::to_string(f) + ">" + std::to_string(t));
    };
    form->Show();
    // row 1 (y 21..41) dropped on row 4 (y 84..104)
    vcltest::Mouse(*grid, QEvent::MouseButtonPress, 30, 30);
    vcltest::Mouse(*grid, QEvent::MouseMove, 30, 90);
    vcltest::Mouse(*grid, QEvent::MouseButtonRelease, 30, 90);
    // The dragged row takes place 4 and rows 2 to 4 each move up by one. Whole rows move, fixed
    // cell included.
    EXPECT_EQ(grid->Cells(0, 4), "0:1");
    EXPECT_EQ(grid->Cells(0, 1), "0:2");
    EXPECT_EQ(grid->Cells(3, 4), "3:1");
    // column 3 dropped on column 1
    vcltest::Mouse(*grid, QEvent::MouseButtonPress, 200, 10);
    // No move event comes between, so the place of release is enough to decide the target.
    vcltest::Mouse(*grid, QEvent::MouseButtonRelease, 70, 10);
    EXPECT_EQ(grid->Cells(1, 0), "3:0");
    EXPECT_EQ(grid->Cells(2, 0), "1:0");
    EXPECT_EQ(moved, (std::vector<std::string>{"row 1>4", "col 3>1"}));

    // With the options off the same drag reports nothing, and the count stays at 2.
    grid->SetOptions(grid->Options() & ~(goRowMoving | goColMoving));
    vcltest::Mouse(*grid, QEvent::MouseButtonPress, 30, 30);
    vcltest::Mouse(*grid, QEvent::MouseButtonRelease, 30, 90);
    EXPECT_EQ(moved.size(), 2u);
}

TEST_F(GridTest, UserSizesColumnsAndRowsAtTheirEdges) {
    grid->SetOptions(grid->Options() | goColSizing | goRowSizing);
    form->Show();
    vcltest::Mouse(*grid, QEvent::MouseButtonPress, 121, 10); // right edge of column 1
    vcltest::Mouse(*grid, QEvent::MouseMove, 151, 10);
    vcltest::Mouse(*grid, QEvent::MouseButtonRelease, 151, 10);
    // The edge was dragged 30 pixels, so the width goes from 60 to 90. The row below likewise goes
    // from 20 to 40.
    EXPECT_EQ(grid->ColWidths(1), 90);
    vcltest::Mouse(*grid, QEvent::MouseButtonPress, 10, 41); // bottom edge of row 1
    vcltest::Mouse(*grid, QEvent::MouseMove, 10, 61);
    vcltest::Mouse(*grid, QEvent::MouseButtonRelease, 10, 61);
    EXPECT_EQ(grid->RowHeights(1), 40);
}

TEST_F(GridTest, MovingByCodeChecksItsIndexes) {
    grid->MoveRow(5, 1);
    // The last row moves up to 1 and the old row 1 makes way downwards.
    EXPECT_EQ(grid->Cells(0, 1), "0:5");
    EXPECT_EQ(grid->Cells(0, 2), "0:1");
    EXPECT_THROW(grid->MoveRow(0, 6), std::out_of_range);
    EXPECT_THROW(grid->MoveColumn(-1, 0), std::out_of_range);
}

TEST_F(GridTest, ScrollBarsShowWhenCellsDoNotFitAndScrollByCells) {
    form->Show();
    QScrollBar* vert = nullptr;
    // Picks the bar by its orientation, as the order of the children says nothing about which is
    // which.
    for (QScrollBar* b : grid->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            vert = b;
    ASSERT_NE(vert, nullptr);
    EXPECT_FALSE(vert->isVisible()); // six rows fit
    // A hundred rows at 21 pixels need 2100, far more than the 300 there are. The bar then takes
    // its width from the cells.
    grid->SetRowCount(100);
    EXPECT_TRUE(vert->isVisible());
    EXPECT_LT(grid->GridRect().Right, grid->Width());
    vert->setValue(10);
    // The bar counts from the first row that can scroll, so value 10 means row 11. The other way
    // round, top row 20 gives 19.
    EXPECT_EQ(grid->TopRow(), 11);
    EXPECT_EQ(grid->CellRect(1, 11).Top, 21); // right under the fixed row
    // A cell scrolled out of view has an empty rectangle.
    EXPECT_TRUE(grid->CellRect(1, 10).IsEmpty());
    grid->SetTopRow(20);
    EXPECT_EQ(vert->value(), 19);
    // Qt counts 120 units for one wheel notch, and negative turns downwards.
    QWheelEvent wheel(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int row = grid->Row();
    QApplication::sendEvent(grid, &wheel);
    EXPECT_EQ(grid->Row(), row + 1); // the wheel moves the current row, as on the platform
}
