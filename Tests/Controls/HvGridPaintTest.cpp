/*
 * Renders a small quote grid into an image and checks single pixels, or counts of pixels, in its
 * cells. The fixture fills the grid with two records, each test changes what it needs, and Shot
 * gives the image; an image shows one moment, so a later change needs a new one. Rectangles come
 * from CellRect, so the probes follow the layout. Backgrounds are probed near a cell's upper right
 * corner, clear of the short texts, while text is checked by counting pixels of its colour, which
 * does not depend on exact glyph shapes.
 */
#include "Controls/HvGrid.h"
#include "Platform/Vcl/Canvas.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <string>

using vcltest::PixelAt;

namespace {

// Each colour differs from the others, so a probed pixel tells which setting painted it. A TColor
// keeps blue in the high byte and red in the low one: 0x402000 is blue 0x40, green 0x20, red 0.
constexpr vcl::TColor CaptionColor = 0x402000;
constexpr vcl::TColor FirstColumnsColor = 0x004020;
constexpr vcl::TColor LineColor = 0x808000;
constexpr vcl::TColor Changed = 0xE0E0E0;

// A shown grid of five columns: key, name, price (coloured against the reference), reference
// and a flashing text column.
class HvGridPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        grid = vcl::CreateOwnerless<THvGrid>();
        grid->LoadWordLists("", "");
        grid->SetBounds(0, 0, 640, 200);
        grid->SetItems(std::vector<std::string>{"代码", "名称", "价格", "参考", "状态"});
        TGridParam& p = grid->GridParam();
        p.SetFirstRowColor(CaptionColor);
        p.SetFirstColColor(FirstColumnsColor);
        p.SetGridLineColor(LineColor);
        p.SetChangedColor(Changed);
        p.SetSumDealed(false);
        p.SetTitleLineFlag(false);
        for (int c = 0; c < 5; ++c) {
            grid->ColRecord(c).Color = vcl::clWhite;
            grid->SetColWidths(c, 110);
        }
        TColInfoItem& price = grid->ColRecord(2);
        price.Numeric = 1;
        price.UpDown = true;
        price.RefCol = 3;
        grid->ColRecord(3).Numeric = 1;
        grid->ColRecord(4).Flash = true;
        grid->UpdateRecord("a,甲,12,10,open,");
        grid->UpdateRecord("b,乙,8,10,open,");
        grid->RefreshView(); // sorted by key: a, b
        // Set again after the refresh so that the probes can rely on the width: five columns of
        // 110 take about 550 of the 640 pixels and leave bare grid right of the last column, which
        // the caption test probes.
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, 110);
    }

    // An empty rectangle would let a later count of 0 pass without looking at a pixel, so every
    // cell is checked first. EXPECT only records the failure; the image is returned all the same.
    QImage Shot() {
        for (int c = 0; c < grid->ColCount(); ++c)
            for (int r = 0; r < grid->RowCount(); ++r)
                EXPECT_FALSE(grid->CellRect(c, r).IsEmpty()) << c << "," << r;
        return vcltest::Render(*grid);
    }

    // How many pixels of the cell have the colour.
    int Count(const QImage& image, const vcl::TRect& r, vcl::TColor color) const {
        // Right and Bottom are exclusive, and each match adds the comparison's 1.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += PixelAt(image, x, y) == color;
        return n;
    }

    vcl::TComponentPtr<THvGrid> grid;
};

TEST_F(HvGridPaintTest, CaptionRowAndFirstColumnsInTheirColours) {
    const QImage image = Shot();
    for (int c = 0; c < 5; ++c) {
        const vcl::TRect caption = grid->CellRect(c, 0);
        EXPECT_EQ(PixelAt(image, caption.Right - 3, caption.Top + 2), CaptionColor) << c;
    }
    for (int c = 0; c < 2; ++c) {
        const vcl::TRect cell = grid->CellRect(c, 1);
        EXPECT_EQ(PixelAt(image, cell.Right - 3, cell.Top + 2), FirstColumnsColor) << c;
    }
    const vcl::TRect other = grid->CellRect(3, 1);
    EXPECT_EQ(PixelAt(image, other.Right - 3, other.Top + 2), vcl::clBlack);
    // The cells' own lines in the line colour, one pixel outside the cell.
    EXPECT_EQ(PixelAt(image, other.Right, other.Top + 5), LineColor);
    EXPECT_EQ(PixelAt(image, other.Left + 5, other.Bottom), LineColor);
    // The space beyond the last column shows the grid's colour.
    const vcl::TRect last = grid->CellRect(4, 1);
    EXPECT_EQ(PixelAt(image, last.Right + 20, last.Top + 3), vcl::clBlack);
}

TEST_F(HvGridPaintTest, RiseAndFallColours) {
    const QImage image = Shot();
    const vcl::TRect rise = grid->CellRect(2, 1); // 12 against 10
    const vcl::TRect fall = grid->CellRect(2, 2); // 8 against 10
    EXPECT_GT(Count(image, rise, grid->RiseColor()), 5);
    EXPECT_EQ(Count(image, rise, grid->FallColor()), 0);
    EXPECT_GT(Count(image, fall, grid->FallColor()), 5);
    EXPECT_EQ(Count(image, fall, grid->RiseColor()), 0);
    // The reference column is plain: the column's colour.
    EXPECT_GT(Count(image, grid->CellRect(3, 1), vcl::clWhite), 5);
}

TEST_F(HvGridPaintTest, AHighlightedCellShowsTheChangedColourUntilTheTimerClearsIt) {
    std::uint32_t now = 1000;
    grid->Judge().SetClock([&] { return now; });
    // Only the last field differs from the stored record, so column 4 of b is the one cell to
    // light.
    grid->UpdateRecord("b,乙,8,10,closed,");
    const vcl::TRect cell = grid->CellRect(4, 2);
    QImage image = Shot();
    EXPECT_EQ(PixelAt(image, cell.Right - 3, cell.Top + 2), Changed);
    const vcl::TRect unchanged = grid->CellRect(4, 1);
    EXPECT_EQ(PixelAt(image, unchanged.Right - 3, unchanged.Top + 2), vcl::clBlack);
    // 501 ms is the age from which the timer clears a cell, so the change made at 1000 goes at
    // 1501.
    now += 501;
    grid->HighlightTimer();
    image = Shot();
    EXPECT_EQ(PixelAt(image, cell.Right - 3, cell.Top + 2), vcl::clBlack);
}

TEST_F(HvGridPaintTest, TheNumberStripAndTheSortArrow) {
    QImage image = Shot();
    const vcl::TRect first = grid->CellRect(0, 1);
    // The strip's own right line in the line colour, a little right of the cell's left edge.
    int stripLine = -1;
    // Looks for the first pixel column in the line colour both near the top and near the bottom;
    // two heights keep a stray text pixel from passing for the line. If none is found the -1 stays
    // and the assertion ends the test, since the rectangles below would have no meaning.
    for (int x = first.Left + 10; x < first.Left + 60 && stripLine < 0; ++x)
        if (PixelAt(image, x, first.Top + 2) == LineColor &&
            PixelAt(image, x, first.Bottom - 2) == LineColor)
            stripLine = x;
    ASSERT_GT(stripLine, 0);
    // The row number in the grid font's colour inside the strip; the key right of it.
    const vcl::TRect strip = vcl::Rect(first.Left, first.Top, stripLine, first.Bottom);
    EXPECT_GT(Count(image, strip, vcl::clWhite), 3);
    const vcl::TRect keyText = vcl::Rect(stripLine + 1, first.Top, first.Right, first.Bottom);
    EXPECT_GT(Count(image, keyText, vcl::clWhite), 3);

    // The key column is the sorted one: its caption shows the arrow in red at its right.
    const vcl::TRect key = grid->CellRect(0, 0);
    const vcl::TRect arrowArea = vcl::Rect(key.Right - 12, key.Top, key.Right, key.Bottom);
    EXPECT_GT(Count(image, arrowArea, vcl::clRed), 3);
    grid->SortByViewColumn(2);
    image = Shot();
    EXPECT_EQ(Count(image, arrowArea, vcl::clRed), 0);
    const vcl::TRect price = grid->CellRect(2, 0);
    EXPECT_GT(
        Count(image, vcl::Rect(price.Right - 12, price.Top, price.Right, price.Bottom), vcl::clRed),
        3);
}

TEST_F(HvGridPaintTest, TheBoardsCallbackMayRecolourACell) {
    // The callback sets the brush and fills nothing itself, so the purple pixel proves that the
    // grid paints the cell with that brush afterwards.
    grid->CellDrawCallback = [&](int col, int row, vcl::TGridDrawState, const vcl::TRect&) {
        if (col == 3 && row == 2)
            grid->Canvas().Brush().SetColor(vcl::clPurple);
    };
    const QImage image = Shot();
    const vcl::TRect cell = grid->CellRect(3, 2);
    EXPECT_EQ(PixelAt(image, cell.Right - 3, cell.Top + 2), vcl::clPurple);
}

TEST_F(HvGridPaintTest, TheSelectedRowIsUnderlined) {
    grid->SetRow(2);
    const QImage image = Shot();
    const vcl::TRect cell = grid->CellRect(3, 2);
    // Bottom is exclusive: the underline is the last pixel row inside the cell, while the grid
    // line lies at Bottom itself.
    EXPECT_EQ(PixelAt(image, cell.Left + 5, cell.Bottom - 1), grid->SelRowColor());
    const vcl::TRect other = grid->CellRect(3, 1);
    EXPECT_NE(PixelAt(image, other.Left + 5, other.Bottom - 1), grid->SelRowColor());
}

} // namespace
