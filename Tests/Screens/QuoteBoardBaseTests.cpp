// The quote board base under a trading mode's board: the flat bars and the keys kept in step with
// the grid, the look menu, automatic scrolling, full screen and the MarketSet settings.

#include "Screens/BoardHost.h"

#include "Module/uMessageUnit.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Vcl/Menus.h"
#include "Screens/uJXFrameItemMarket.h"

#include <array>

using namespace boardtest;
using Strings = std::vector<std::string>;

using QuoteBoardBaseTest = BoardHost;

TEST_F(QuoteBoardBaseTest, TheBarsMoveTheGridOnlyWithinItsRows) {
    // narrow and low: columns and rows lie beyond the grid
    auto& board = MakeBoard<TJXFrameItemMarket>(700, 150);
    THvGrid& g = *board.GridMarket;
    // Taken once, before anything scrolls; the limits and the expected positions below are all
    // worked out from these two numbers.
    const int visibleCols = g.VisibleColCount(), visibleRows = g.VisibleRowCount();
    ASSERT_LT(visibleRows, g.RowCount() - 1);
    ASSERT_LT(visibleCols, g.ColCount() - 1);
    // The horizontal bar runs 20 steps beyond the columns: 30 columns with 6 visible and 1 fixed
    // would give 43. The vertical bar has no such surplus.
    EXPECT_EQ(board.HScrollBar->Max(), g.ColCount() - visibleCols - g.FixedCols() + 20);
    EXPECT_EQ(board.VScrollBar->Max(), g.RowCount() - visibleRows);
    struct Case {
        bool horizontal;
        int position;
        int expected; // current column, or top row
    };
    // The order matters, as each target depends on the direction from the position before. With 6
    // visible columns and 1 fixed, position 1 gives column 7, 3 gives 9, and going back to 2 gives
    // 3. With 1 fixed row, going down to 3 gives top row 3, but going back to 1 gives 2.
    const Case cases[] = {
        // going right, the bar's column comes in at the right edge
        {true, 1, 1 + visibleCols + g.FixedCols() - 1},
        {true, 3, 3 + visibleCols + g.FixedCols() - 1},
        {true, 2, 2 + g.FixedCols()}, // going back, at the left edge
        {true, 40, g.ColCount() - 1}, // never past the last column
        {true, 0, g.FixedCols()},
        // going down the target lags one row behind, going up it does not
        {false, 2, 2 + g.FixedRows() - 1},
        {false, 3, 3 + g.FixedRows() - 1},
        {false, 9, g.RowCount() - visibleRows}, // no further than the last page
        {false, 1, 1 + g.FixedRows()},
        {false, 0, g.FixedRows()},
    };
    for (const Case& c : cases) {
        if (c.horizontal) {
            board.HScrollBar->SetPosition(c.position);
            EXPECT_EQ(g.Col(), c.expected) << "horizontal " << c.position;
            // Compared with the bar's own position and not the one asked for, so the check also
            // holds where the bar limits a request.
            EXPECT_EQ(board.LastHPos, board.HScrollBar->Position());
        } else {
            board.VScrollBar->SetPosition(c.position);
            EXPECT_EQ(g.TopRow(), c.expected) << "vertical " << c.position;
        }
        // Both flags must be down again when SetPosition returns, whichever bar was moved.
        EXPECT_FALSE(board.InHScroll || board.InVScroll);
    }
    // with every row on the screen the top row stays on the first data row
    auto& tall = MakeBoard<TJXFrameItemMarket>(700, 600);
    // Gives the bar a range of its own, so that position 3 is a real move although no row is out
    // of sight.
    tall.VScrollBar->SetMax(5);
    tall.VScrollBar->SetPosition(3);
    EXPECT_EQ(tall.GridMarket->TopRow(), tall.GridMarket->FixedRows());
}

TEST_F(QuoteBoardBaseTest, TheGridsKeysMoveTheBarsInstead) {
    auto& board = MakeBoard<TJXFrameItemMarket>(700, 150);
    THvGrid& g = *board.GridMarket;
    // The keys are sent to the grid, not to the bars; the bars must move all the same.
    g.SetFocus();
    struct Case {
        int key;
        bool horizontal;
        int position; // -1: the bar's maximum
    };
    // Each key starts from where the last one left the bar: the horizontal one goes 1, 2, 1,
    // maximum, 0. Page Down and Page Up go straight to the ends.
    const Case cases[] = {
        {Qt::Key_Right, true, 1}, {Qt::Key_Right, true, 2},      {Qt::Key_Left, true, 1},
        {Qt::Key_End, true, -1},  {Qt::Key_Home, true, 0},       {Qt::Key_Down, false, 1},
        {Qt::Key_Up, false, 0},   {Qt::Key_PageDown, false, -1}, {Qt::Key_PageUp, false, 0},
    };
    for (const Case& c : cases) {
        // Read again before every key, so the check below concerns this key alone.
        const int row = g.Row();
        vcltest::Key(g, c.key);
        n7::TN7FlatScrollBar& bar = c.horizontal ? *board.HScrollBar : *board.VScrollBar;
        // The maximum depends on the size of the grid, so -1 is replaced by the bar's own value at
        // this point.
        EXPECT_EQ(bar.Position(), c.position < 0 ? bar.Max() : c.position) << c.key;
        if (!c.horizontal) {
            EXPECT_EQ(g.Row(), row) << c.key << ": the bar scrolls, the current row stays";
        }
    }
}

TEST_F(QuoteBoardBaseTest, AutomaticScrollingMovesTheFirstRowsToTheEnd) {
    auto& board = MakeBoard<TJXFrameItemMarket>(1200, 150);
    THvGrid& g = *board.GridMarket;
    const Strings before = Keys(g);
    const int visible = g.VisibleRowCount();
    // With a single visible row, kinds 1 and 2 would move the same number of rows and could not be
    // told apart.
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, g.RowCount() - 1);
    struct Case {
        int kind;
        int moved;
    };
    // Carried from case to case, since the grid is not put back in between.
    Strings expected = before;
    for (const Case& c : {Case{1, 1}, Case{2, visible}, Case{0, 0}}) {
        board.ScrollKind = static_cast<std::uint8_t>(c.kind);
        // The handler is called directly, so the test doesn't wait for the timer's interval.
        board.TimerTimer(board.Timer);
        std::rotate(expected.begin(), expected.begin() + c.moved, expected.end());
        EXPECT_EQ(Keys(g), expected) << "kind " << c.kind;
    }
    // with every row on the screen, or none, nothing moves
    auto& tall = MakeBoard<TJXFrameItemMarket>(1200, 600);
    tall.ScrollKind = 1;
    const Strings all = Keys(*tall.GridMarket);
    tall.TimerTimer(tall.Timer);
    EXPECT_EQ(Keys(*tall.GridMarket), all);
    tall.GridMarket->ClearRows();
    tall.TimerTimer(tall.Timer);
    // RowCount still counts one row when no data rows are left, so 1 means an empty grid that the
    // handler left alone.
    EXPECT_EQ(tall.GridMarket->RowCount(), 1);
}

TEST_F(QuoteBoardBaseTest, TheMarketSetSettingsComeFromTheModulesConfigIni) {
    RecordingWindow pages;
    // Notices for this handle are recorded by a window that lives only as long as the test.
    MarketSetNoticeHandle = pages.Get();
    // Set before the board is made. This is the interval expected whenever the file gives no
    // MarketScrollSpeed, while 500 in the second case overrides it.
    host.loginRecord.SetInteger(TLoginRecord::ScrollIntervalAt, 3000);
    auto& board = MakeBoard<TJXFrameItemMarket>();
    struct Case {
        const char* file;
        int kind;
        const char* checked;
        int interval;
        int rowHeight;
        win::WPARAM scrollBar;
    };
    // The last file follows one that set everything, so it also proves that a missing entry goes
    // back to its default: row height 30 becomes 24 again instead of staying.
    const Case cases[] = {
        {"", 0, "m_snone", 3000, 24, 1},
        {"[MarketSet]\nMarketScrollKind=2\nMarketScrollSpeed=500\nDefaultRowHeight=30\n"
         "MarketScrollBar=0\n",
         2, "m_spage", 500, 30, 0},
        {"[MarketSet]\nMarketScrollKind=1\n", 1, "m_sscroll", 3000, 24, 1},
    };
    for (const Case& c : cases) {
        board.MarketSetFile = dir.Write("module/Config.ini", c.file);
        // Notices from making the board or from the case before are dropped, so that exactly one
        // can be required for each load.
        pages.received.clear();
        board.LoadMarketSet();
        EXPECT_EQ(board.ScrollKind, c.kind) << c.file;
        EXPECT_TRUE(board.PopupMenu->Items().Find("m_Scroll")->Find(c.checked)->Checked())
            << c.file;
        EXPECT_EQ(board.Timer->Enabled(), c.kind != 0) << c.file;
        EXPECT_EQ(board.Timer->Interval(), c.interval) << c.file;
        EXPECT_EQ(board.GridMarket->DefaultRowHeight(), c.rowHeight) << c.file;
        // An assertion that stops the test, because the lines below index the first notice.
        ASSERT_EQ(pages.received.size(), 1u) << c.file;
        EXPECT_EQ(pages.received[0].Msg, 1225u);
        EXPECT_EQ(pages.received[0].LParam, 2012);
        // WParam carries the MarketScrollBar setting, which counts as 1 when the file has no entry
        // for it.
        EXPECT_EQ(pages.received[0].WParam, c.scrollBar) << c.file;
    }
    // The recording window goes at the end of the test, so the handle must not keep pointing to
    // it.
    MarketSetNoticeHandle = 0;
}

TEST_F(QuoteBoardBaseTest, TheScrollMenuKeepsItsChoiceInTheFileOrSaysWhyNot) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    // Starts with an unrelated entry, to show that saving the choice changes one entry and does
    // not rewrite the section.
    board.MarketSetFile = dir.Write("module/Config.ini", "[MarketSet]\nDefaultRowHeight=24\n");
    board.m_spage->Click();
    EXPECT_EQ(board.ScrollKind, 2);
    EXPECT_TRUE(board.m_spage->Checked());
    EXPECT_FALSE(board.m_snone->Checked());
    EXPECT_TRUE(board.Timer->Enabled());
    // Opened after the click, to read what was written to the file and not what the board
    // remembers. The default -1 would reveal a missing entry.
    vcl::TIniFile ini(board.MarketSetFile);
    EXPECT_EQ(ini.ReadInteger("MarketSet", "MarketScrollKind", -1), 2);
    EXPECT_EQ(ini.ReadInteger("MarketSet", "DefaultRowHeight", -1), 24) << "the rest stays";

    // a folder that cannot take the file: the choice holds for now, the status line says so
    board.MarketSetFile = dir.File("module/Config.ini/inside.ini");
    host.statusLines.clear();
    board.m_sscroll->Click();
    EXPECT_EQ(board.ScrollKind, 1);
    EXPECT_TRUE(board.m_sscroll->Checked());
    ASSERT_EQ(host.statusLines.size(), 1u);
    // Only the beginning is compared, as the reason after it depends on the system.
    EXPECT_TRUE(host.statusLines[0].text.starts_with("行情滚动方式未能保存,原因:"))
        << host.statusLines[0].text;
    EXPECT_EQ(host.statusLines[0].level, 1);
}

TEST_F(QuoteBoardBaseTest, TheSettingsDialogIsAnnouncedToTheHostAndOKReadsTheSettingsAgain) {
    // Both values are set before MakeBoard, so that the board is made for the big screen from the
    // start.
    host.loginRecord.SetByte(TLoginRecord::BigScreenFlagAt, 1);
    host.loginRecord.SetInteger(TLoginRecord::ScrollIntervalAt, 2000);
    auto& board = MakeBoard<TJXFrameItemMarket>();
    // the big screen shows the scrolling items and runs the timer
    for (vcl::TMenuItem* item :
         {board.m_FullScreen, board.m_ExitFullScreen, board.m_Scroll, board.m_MarketSet})
        EXPECT_TRUE(item->Visible()) << item->Name();
    board.MarketSetFile = dir.Write("module/Config.ini", "[MarketSet]\nDefaultRowHeight=31\n");
    EXPECT_EQ(board.MoreText(), "0") << "no details cell on the big screen";

    std::vector<bool> asked;
    int answer = vcl::mrCancel;
    // Takes the place of a real dialog: it notes the argument and returns answer, which is held by
    // reference so that the same function can cancel first and accept later.
    board.MarketSetDialog = [&](bool scrollBar) {
        asked.push_back(scrollBar);
        return answer;
    };
    host.marketSettingsNotices.clear();
    board.m_MarketSet->Click();
    // Cancel leaves just the notice sent on opening, with 1 in the middle. OK adds a second such
    // notice and then one with 0, which makes three in the list checked further down.
    EXPECT_EQ(host.marketSettingsNotices, (std::vector<std::array<std::int32_t, 3>>{{0, 1, 0}}));
    EXPECT_NE(board.GridMarket->DefaultRowHeight(), 31) << "Cancel reads nothing";
    answer = vcl::mrOk;
    board.m_MarketSet->Click();
    EXPECT_EQ(host.marketSettingsNotices,
              (std::vector<std::array<std::int32_t, 3>>{{0, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
    // 31 has been in the file since before the first click; only OK makes the board take it over.
    EXPECT_EQ(board.GridMarket->DefaultRowHeight(), 31);
    EXPECT_EQ(asked, (std::vector<bool>{false, false})) << "the vertical bar stays hidden";

    board.m_FullScreen->Click();
    EXPECT_TRUE(host.fullScreen);
    board.m_ExitFullScreen->Click();
    EXPECT_FALSE(host.fullScreen);
}

TEST_F(QuoteBoardBaseTest, TheLookMenuChangesTheGridAndItsColumns) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    THvGrid& g = *board.GridMarket;
    // Returns a fixed colour without showing a dialog, so the colour items can be checked against
    // 0x123456.
    g.ColorDialog = [](vcl::TColor) { return std::optional<vcl::TColor>(0x123456); };
    // done is run after the click and looks at the live grid through references, so it sees the
    // new state.
    struct Case {
        vcl::TMenuItem* item;
        std::function<bool()> done;
    };
    // N25 is clicked twice, first to clear glHorzLine and then to set it again, which relies on
    // the line being on at first. N29 is compared with its own check mark and so works from either
    // state.
    const Case cases[] = {
        {board.N25,
         [&] { return !(g.GridParam().GridLine() & glHorzLine) && !board.N25->Checked(); }},
        {board.N25,
         [&] { return (g.GridParam().GridLine() & glHorzLine) && board.N25->Checked(); }},
        {board.N26, [&] { return !(g.GridParam().GridLine() & glVertLine); }},
        {board.N8, [&] { return g.GridParam().FirstRowColor() == 0x123456u; }},
        {board.N12, [&] { return g.Color() == 0x123456u; }},
        {board.N30, [&] { return g.GridParam().OldRowColor() == 0x123456u; }},
        {board.N29, [&] { return g.GridParam().ChangeRowColorFlag() == board.N29->Checked(); }},
        {board.N27, [&] { return !g.SelRow() && !board.N27->Checked(); }},
    };
    for (const Case& c : cases) {
        c.item->Click();
        EXPECT_TRUE(c.done()) << c.item->Name();
    }

    // a column item per column the layout offers, marked while it shows; a click hides it
    vcl::TMenuItem& columns = *board.MarketColumns;
    ASSERT_EQ(columns.Count(), g.DataColCount());
    EXPECT_EQ(columns.Items(1)->Caption(), "项目名称");
    EXPECT_TRUE(columns.Items(1)->Checked());
    // Taken before the click, so the test needs no fixed number of columns.
    const int shown = g.ColCount();
    columns.Items(1)->Click();
    EXPECT_EQ(g.ColCount(), shown - 1);
    // Column gives -1 for a title that is not in the grid, so the column is really gone and not
    // just narrowed.
    EXPECT_EQ(Column(g, "项目名称"), -1);
    EXPECT_FALSE(columns.Items(1)->Checked());

    // saving the layout writes the board's layout file and loads it again
    board.N6->Click();
    // Reads the written file itself; the two checks after it then look at the grid as loaded from
    // that layout.
    vcl::TIniFile layout(CommonRoot() + "ItemMarket.ini");
    EXPECT_EQ(layout.ReadString("Default", "UseDefault", ""), "Yes");
    EXPECT_EQ(Column(g, "项目名称"), -1) << "the hidden column stays hidden";
    EXPECT_EQ(Keys(g).size(), 9u) << "the block filter runs again";
}
