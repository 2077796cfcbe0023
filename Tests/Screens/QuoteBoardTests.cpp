// The trading mode's quote boards on the sample data: what they show from the ware table, how
// pushed quotes change and light their cells, the block tabs and their filter, the totals, the
// favourites, and a click that sends the ware to the order entry.

#include "Screens/BoardHost.h"

#include "Controls/N7_WebControl.h"
#include "Module/uMessageUnit.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/RzStatus.h"
#include "Screens/uJXFormRecvOrder.h"
#include "Screens/uJXFrameCallBoard.h"
#include "Screens/uJXFrameFlatMarket.h"
#include "Screens/uJXFrameItemMarket.h"
#include "Screens/uJXFrameItemOKMarket.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

using namespace boardtest;
using Strings = std::vector<std::string>;

namespace {

// The order is that of the grid, not of the codes: A9001 stands before A2004. Comparisons with
// this list are by position, so a ware added to the sample table has to be entered here at the
// place where its row appears.
const Strings AllItems = {"A1001", "A1002", "A2001", "A3001", "A9001",
                          "A2004", "A3005", "A4001", "A4002"};

// The menu a right click on the cell pops up (the one open now), with the action of that name.
QAction* PopupAction(THvGrid& grid, int col, int row, const char* name) {
    // The right click both selects the cell and opens the menu, and the menu is still open on
    // return. The caller therefore has to run CloseMenus before it asks for another action.
    BoardHost::ClickCell(grid, col, row, Qt::RightButton);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
            // A visible menu without the named action does not end the search; the next one is
            // tried. With no match the result is null, which the callers assert on before they use
            // the action.
            for (QAction* a : menu->actions())
                if (a->objectName() == name)
                    return a;
        }
    return nullptr;
}

// Triggering an action from code does not close its popup. A menu left open would be found by the
// next PopupAction, which takes whatever menu is visible and could then hand back an action of an
// earlier click.
void CloseMenus() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
            menu->close();
}

} // namespace

using QuoteBoardTest = BoardHost;

TEST_F(QuoteBoardTest, TheItemBoardShowsTheItemsOfTheWareTableUnderTheLayoutsCaptions) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    const THvGrid& grid = *board.GridMarket;
    EXPECT_EQ(board.TabSetBK->Tabs().List().Strings(),
              (Strings{"全部项目", "自选项目", "钢材板块", "煤炭板块", "有色金属", "现标项目"}));
    EXPECT_EQ(board.TabSetBK->TabIndex(), 0);
    EXPECT_EQ(board.BlockFilter, "All");
    EXPECT_EQ(board.LayoutName, "ItemMarket.ini");
    // Rows gives the captions as entry 0 and the wares from entry 1 on, hence the one extra entry
    // in the size. The size is asserted, not just expected, because the next checks index into the
    // list.
    const Strings rows = Rows(grid);
    ASSERT_EQ(rows.size(), AllItems.size() + 1);
    EXPECT_EQ(rows[0],
              "项目代码|项目名称|项目类型|详细|到期日期|年收益率|单位价格|项目总额|已受托额|"
              "期限(天)|预期收益|转让价格|受托开始|受托截止|受托进度|手续费率|申购比例|价差|"
              "回款方式|期数|最小受托");
    EXPECT_EQ(rows[1], "A1001|螺纹钢一号|普通项目|【详细】|2027-03-31|4.2%|6.5|500000|120000|90|"
                       "8125|1.5|20261201|20261231|24|5.8%|0|5|到期一次还本付息|按月付息|1000");
    EXPECT_EQ(Keys(grid), AllItems);
    EXPECT_EQ(board.Items.Count(), AllItems.size()) << "one item a ware, current stage included";
    // the totals of every item, amount applied for and amount taken up
    EXPECT_EQ(board.txtScrollHint->Caption(), "申购总额:4400000.00  受托总额:2525000.00");
}

// The cases share one board and build on each other: the 131000 of the second case is what the
// unknown key and the refused packet must leave standing. Reordering them changes the expected
// values.
TEST_F(QuoteBoardTest, PushedItemQuotesChangeAndLightTheirCellsByKey) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    THvGrid& grid = *board.GridMarket;
    struct Case {
        const char* name;
        std::string record;
        std::string returnCode;
        const char* key;
        const char* caption;
        const char* shows;
        // True demands a lit cell. False makes no claim either way, since the highlight is then
        // not looked at.
        bool lit;
    };
    // Each pair ends with \x01. Some literals are broken in two after it because a hexadecimal
    // escape takes every hex digit that follows: written in one piece, "\x01EXPPERIOD" would begin
    // with the single character \x1E and lose its E.
    const Case cases[] = {
        {"a known key", "KEY=A1001\x01RPTMONEY=130000\x01MATCHRATE=26\x01", "00000", "A1001",
         "已受托额", "130000", true},
        {"the key in another case", "KEY=a1001\x01RPTMONEY=131000\x01", "00000", "A1001",
         "已受托额", "131000", true},
        {"a value with a blank keeps the columns after it",
         "KEY=A1002\x01"
         "EXPPERIOD=按月 付息\x01",
         "00000", "A1002", "期数", "按月 付息", false},
        {"...so the last column stays",
         "KEY=A1002\x01"
         "EXPPERIOD=按月 付息\x01",
         "00000", "A1002", "最小受托", "500", false},
        {"an empty value empties the cell in its place", "KEY=A1002\x01TINCOME=\x01", "00000",
         "A1002", "预期收益", "", false},
        {"...and the next column keeps its value", "KEY=A1002\x01TINCOME=\x01", "00000", "A1002",
         "转让价格", "1", false},
        {"an unknown key changes nothing", "KEY=Z9999\x01WAREID=Z9999\x01RPTMONEY=7\x01", "00000",
         "A1001", "已受托额", "131000", false},
        {"a refused packet changes nothing", "KEY=A1001\x01RPTMONEY=1\x01", "10001", "A1001",
         "已受托额", "131000", false},
    };
    for (const Case& c : cases) {
        Push(10291, {c.record}, c.returnCode);
        const int row = RowOf(grid, c.key), col = Column(grid, c.caption);
        // Row 0 holds the captions, so a ware's row must be above 0, while column 0 is a valid
        // column. Both are asserted so that Cells is not read at a position that was not found.
        ASSERT_GT(row, 0) << c.name;
        ASSERT_GE(col, 0) << c.name;
        EXPECT_EQ(grid.Cells(col, row), c.shows) << c.name;
        if (c.lit) {
            EXPECT_TRUE(grid.IsCellChanged(col, row)) << c.name;
        }
        EXPECT_EQ(Keys(grid), AllItems) << c.name << ": no row comes or goes";
    }
    // Only A1001 changed its amount for good, from 120000 to 131000. The 11000 more lifts the
    // total from 2525000 to 2536000; the 7 of the unknown key and the 1 of the refused packet are
    // not in it.
    EXPECT_EQ(board.txtScrollHint->Caption(), "申购总额:4400000.00  受托总额:2536000.00");
    // the highlight goes once its time has passed
    const int row = RowOf(grid, "A1001"), col = Column(grid, "已受托额");
    // The clock is replaced by a fixed late reading and the timer's handler is called by hand, so
    // the highlight runs out without any waiting. Row and column found here serve again below,
    // because no row moves.
    grid.Judge().SetClock([] { return 100000u; });
    grid.HighlightTimer();
    EXPECT_FALSE(grid.IsCellChanged(col, row));

    // the snapshot rebuilds the rows from the table, then takes the exchange's figures
    exchange.PushStaticQuotes(10289);
    Deliver();
    // The pushed 131000 is gone and the table's 120000 is back, and likewise the pushed text of
    // A1002 in the check that follows. Pushed values do not outlive a snapshot.
    EXPECT_EQ(grid.Cells(col, row), "120000");
    EXPECT_EQ(grid.Cells(Column(grid, "期数"), RowOf(grid, "A1002")), "到期还本付息");
    EXPECT_EQ(Keys(grid), AllItems);
}

TEST_F(QuoteBoardTest, OnTheCurrentStageTabQuotesReachTheItemsButNotTheGrid) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    THvGrid& grid = *board.GridMarket;
    ClickTab(*board.TabSetBK, "现标项目");
    EXPECT_TRUE(board.CurrentStageMode);
    EXPECT_EQ(board.LayoutName, "XBMarket.ini");
    // The rows are kept before any quote arrives and compared again afterwards. This layout has no
    // 已受托额 column, so the amount pushed next can be followed only through FindItem, not through
    // the grid.
    const Strings shown = Rows(grid);
    EXPECT_EQ(shown, (Strings{"项目代码|项目名称|期限(天)|手续费率|单笔金额|年收益率|最小受托|详细|"
                              "起投金额|递增金额",
                              "A4001|现标铜一期|30|7%|50000|5.5%|5000|【详细】|5000|1000",
                              "A4002|现标铝二期|60|5.4%|20000|4.6%|2000|【详细】|2000|500"}));
    Push(10291, {"KEY=A4001\x01RPTMONEY=1\x01"});
    exchange.PushStaticQuotes(10289);
    Deliver();
    EXPECT_EQ(Rows(grid), shown);
    ASSERT_NE(board.FindItem("A4001"), nullptr);
    // The single push comes first and the snapshot second. A value of 1 here would mean that the
    // snapshot had not replaced the pushed amount.
    EXPECT_EQ(board.FindItem("A4001")->Value("RPTMONEY"), "500000") << "the snapshot came after";

    ClickTab(*board.TabSetBK, "钢材板块");
    EXPECT_FALSE(board.CurrentStageMode);
    EXPECT_EQ(board.LayoutName, "ItemMarketA.ini");
    // The board's first layout has 21 columns, so two hidden ones leave 19.
    EXPECT_EQ(grid.ColCount(), 19) << "the layout of usage A hides two columns";
    EXPECT_EQ(Keys(grid), (Strings{"A1001", "A1002"}));
}

// The favourites go into the list directly and in the order A9001, A2001, the reverse of their
// rows. The expected A2001, A9001 thus tells the grid's order from the list's.
TEST_F(QuoteBoardTest, TheBlockFilterShowsTheRowsOfItsBlock) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    board.CustomList.Add("A9001");
    board.CustomList.Add("A2001");
    struct Case {
        const char* block;
        Strings keys;
        // What BlockFilter holds after the call. It differs from the block asked for only in the
        // empty case, which keeps the "custom" of the case before it, so those two have to stay
        // neighbours in this order.
        const char* blockFilter;
    };
    // Block codes match in either case, as "b03" shows, while the two special names do not:
    // "custom" is taken for a block code that no ware has and gives an empty grid.
    const Case cases[] = {
        {"B01", {"A1001", "A1002"}, "B01"},
        {"b03", {"A3001", "A3005"}, "b03"},
        {"Custom", {"A2001", "A9001"}, "Custom"}, // in whatever block, shown in the grid's order
        {"custom", {}, "custom"},                 // "Custom" and "All" are written exactly
        {"", {}, "custom"},                       // only rows without a block; the filter stays
        {"All", AllItems, "All"},
    };
    for (const Case& c : cases) {
        board.ApplyBlockFilter(c.block);
        EXPECT_EQ(Keys(*board.GridMarket), c.keys) << c.block;
        EXPECT_EQ(board.BlockFilter, c.blockFilter) << c.block;
    }
}

TEST_F(QuoteBoardTest, TheCallAndItemOKBoardsShowTheWaresOfTheirStep) {
    struct Case {
        const char* name;
        // The boards are of different classes, so each case brings its own maker and hands the
        // result back as the common base. The lambdas capture nothing and get the fixture as their
        // argument.
        std::function<TJXFrameMarket&(BoardHost&)> make;
        Strings keys;
        std::size_t columns;
        std::string firstRow;
        // The number of rows left after a click on the 有色金属 tab: A3002 alone on the call board,
        // A3003 and A3004 on the item-OK board.
        std::size_t inBlockB03;
    };
    const Case cases[] = {
        {"call board",
         [](BoardHost& h) -> TJXFrameMarket& { return h.MakeBoard<TJXFrameCallBoard>(); },
         {"A2002", "A3002", "A1003"},
         18,
         "A2002|焦煤乙|普通项目|【详细】|2027-03-31|4.1%|6.5|200000|90|2800|1.5|20270105|"
         "20270125|5.6%|5|到期一次还本付息|按月付息|1000",
         1},
        {"item-OK board",
         [](BoardHost& h) -> TJXFrameMarket& { return h.MakeBoard<TJXFrameItemOKMarket>(); },
         {"A3003", "A3004", "A1004", "A2003"},
         20,
         "A3003|锌锭|普通项目|【详细】|2027-02-28|3.7%|5|100000|100000|60|800|1.2|20261101|"
         "20261130|100|4.8%|3.8|到期一次还本付息|按月付息|1000",
         2},
    };
    for (const Case& c : cases) {
        TJXFrameMarket& board = c.make(*this);
        const Strings rows = Rows(*board.GridMarket);
        ASSERT_EQ(rows.size(), c.keys.size() + 1) << c.name;
        EXPECT_EQ(Keys(*board.GridMarket), c.keys) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(board.GridMarket->ColCount()), c.columns) << c.name;
        EXPECT_EQ(rows[1], c.firstRow) << c.name;
        // The tab comes last because its filter cuts down the rows that the checks above compare
        // in full.
        ClickTab(*board.TabSetBK, "有色金属");
        EXPECT_EQ(Keys(*board.GridMarket).size(), c.inBlockB03) << c.name;
    }
}

TEST_F(QuoteBoardTest, AFavouriteIsAddedKeptInCustomAndDeleted) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    THvGrid& grid = *board.GridMarket;
    QAction* add = PopupAction(grid, 1, RowOf(grid, "A2001"), "m_AddCustom");
    ASSERT_NE(add, nullptr) << "the right click pops up the board's menu";
    EXPECT_TRUE(add->isEnabled());
    add->trigger();
    CloseMenus();
    vcl::TIniFile user(UserRoot() + "Config.ini");
    // The default is an empty string, so a key that was never written fails the comparison too.
    EXPECT_EQ(user.ReadString("Custom", "Values0", ""), "A2001");

    ClickTab(*board.TabSetBK, "自选项目");
    EXPECT_EQ(Keys(grid), (Strings{"A2001"}));
    QAction* again = PopupAction(grid, 1, 1, "m_AddCustom");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isEnabled()) << "nothing to add on the favourites' own tab";
    CloseMenus();

    // the next start reads the favourites back
    auto& next = MakeBoard<TJXFrameItemMarket>();
    // A second board made from the same user folder stands in for a restart: it gets the favourite
    // from what the first one saved, as nothing is added to its list here.
    EXPECT_EQ(next.CustomList.Strings(), (Strings{"A2001"}));
    ClickTab(*next.TabSetBK, "自选项目");
    EXPECT_EQ(Keys(*next.GridMarket), (Strings{"A2001"}));
    QAction* del = PopupAction(*next.GridMarket, 1, 1, "m_DelCustom");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(del->isEnabled());
    del->trigger();
    CloseMenus();
    EXPECT_TRUE(Keys(*next.GridMarket).empty()) << "the favourites' tab is the second tab";
    // ValueExists is asked instead of ReadString because it tells a removed key from one that is
    // merely blank.
    EXPECT_FALSE(user.ValueExists("Custom", "Values0"));
}

TEST_F(QuoteBoardTest, AClickSendsTheWareToTheOrderEntryAndTheDetailsCellOpensTheDetails) {
    RecordingWindow orderEntry;
    // The recording window takes the place of the order entry: the board sends to whatever handle
    // stands here, and the test reads what arrived.
    OrderFrameHandle = orderEntry.Get();
    auto& board = MakeBoard<TJXFrameItemMarket>();
    std::vector<std::string> details;
    // The callback holds a reference to the local list, so it is good only while this test runs.
    board.ShowWareDetails = [&](const std::string& ware) { details.push_back(ware); };
    THvGrid& grid = *board.GridMarket;

    ClickCell(grid, Column(grid, "项目名称"), RowOf(grid, "A2001"));
    // Asserted before the first message is read, since an empty list has no element 0.
    ASSERT_EQ(orderEntry.received.size(), 1u);
    EXPECT_EQ(orderEntry.received[0].Msg, 1225u);
    EXPECT_EQ(orderEntry.received[0].LParam, 2005);
    EXPECT_EQ(orderEntry.received[0].Text, "A2001");

    const int more = Column(grid, "详细");
    ClickCell(grid, more, RowOf(grid, "A1002"));
    EXPECT_EQ(orderEntry.received.size(), 1u) << "the details cell orders nothing";
    EXPECT_EQ(details, (Strings{"A1002"}));
    EXPECT_EQ(grid.Col(), more + 1) << "the current cell moves off the details cell";

    // a click while a bar's change is being applied is not the user's
    board.InHScroll = true;
    ClickCell(grid, Column(grid, "项目名称"), RowOf(grid, "A1001"));
    // The flag is lowered before the double click, so that only the single click above runs under
    // it.
    board.InHScroll = false;
    EXPECT_EQ(orderEntry.received.size(), 1u);
    DoubleClickCell(grid, 1, 1);
    EXPECT_EQ(details.back(), "A1001") << "a double click opens the details too";
}

TEST_F(QuoteBoardTest, TheFlatBoardShowsTheOffersAndTheirTakeOver) {
    RecordingWindow orderEntry;
    OrderFrameHandle = orderEntry.Get();
    auto& board = MakeBoard<TJXFrameFlatMarket>();
    THvGrid& grid = *board.GridMarket;
    EXPECT_EQ(Keys(grid), (Strings{"S0000001", "S0000002", "S0000003", "S0000004", "S0000005"}));
    const Strings rows = Rows(grid);
    // Entry 1 is the first offer. Its key S0000001 and its ware A3003 are separate columns, which
    // matters below: the order entry is sent the ware, not the key.
    EXPECT_EQ(rows[1], "S0000001|A3003|锌锭|普通项目|【详细】|20270228|3.7|20050|20086.33|50|20000|"
                       "42|86.33|接手受托|1.56|50|到期一次还本付息|按月付息|1000");
    // a record of a key not shown yet adds its row; one of a shown key merges into it
    Push(10292, {"KEY=S0000009\x01WAREID=A3004\x01PNAME=锡锭\x01"
                 "ENDMONEY=0\x01",
                 "KEY=S0000002\x01"
                 "ENDMONEY=0\x01LASTMONEY=0\x01"});
    // Two records in one packet, but only one new row: five offers and S0000009 make six. The
    // record for S0000002 carries just two amounts, and its row stays.
    EXPECT_EQ(Keys(grid).size(), 6u);
    EXPECT_EQ(grid.Cells(Column(grid, "到期金额"), RowOf(grid, "S0000002")), "0");
    EXPECT_EQ(grid.Cells(Column(grid, "项目代码"), RowOf(grid, "S0000009")), "A3004");
    // with the filter of the settings, offers with nothing left are hidden, also under "All"
    SelfParams().Config().FlatMarketFilter = true;
    board.ApplyBlockFilter("All");
    // Six rows less two. S0000002 was pushed with both amounts at 0, and S0000009 arrived with
    // ENDMONEY=0 and no LASTMONEY.
    EXPECT_EQ(Keys(grid), (Strings{"S0000001", "S0000003", "S0000004", "S0000005"}));

    // the take-over cell opens the take-over dialog, filled from the row
    const int takeOver = Column(grid, "接手受托");
    std::vector<std::string> shown;
    // The take-over dialog is modal, so the click further down does not return while it is open.
    // The timer has to be queued before that click; it then fires inside the dialog's own event
    // loop, where the labels can be read.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TfrmJXRecvOrder*>(QApplication::activeModalWidget());
        // Without the expected dialog nothing is collected, and the comparison after the click
        // fails on an empty list.
        if (!dialog)
            return;
        for (const n7::TN7LabelGrid* g :
             {dialog->lbgID, dialog->lbgName, dialog->lbgType, dialog->lbgDays, dialog->lbgSY,
              dialog->lbgWX, dialog->lbgUintMoney, dialog->lbgComm})
            shown.push_back(g->GetValue());
        shown.push_back(std::to_string(dialog->EndMoney));
        // Closing the dialog ends its event loop and lets ClickCell return to the test.
        dialog->Close();
    });
    ClickCell(grid, takeOver, RowOf(grid, "S0000001"));
    // The last entry passes through std::to_string on both sides, so the two amounts are compared
    // in the same six-decimal form.
    EXPECT_EQ(shown, (Strings{"A3003", "锌锭", "普通项目", "42天", "86.33", "86.33", "50", "0.00",
                              std::to_string(20086.33)}));
    EXPECT_EQ(grid.Col(), takeOver + 1) << "the current cell moves off the take-over cell";
    ASSERT_EQ(orderEntry.received.size(), 1u) << "the common click sent the ware as well";
    EXPECT_EQ(orderEntry.received[0].Text, "A3003");
}

// BuildDisplayLine is static and needs no board. The line opens with a bar and puts one after each
// value, and a pair without "=" still takes its column, as an empty value. Only the first "="
// divides, so "B=x=y" gives "x=y".
TEST(QuoteBoardLineTest, ADisplayLineIsEachValueBetweenBars) {
    struct Case {
        std::string record, line;
    };
    const Case cases[] = {
        {"", ""},
        {"A=1\x01"
         "B=2 \x01",
         "|1|2|"},
        {"A=\x01"
         "B=x=y",
         "||x=y|"},
        {"NOVALUE\x01"
         "B=3",
         "||3|"},
        // a blank ends an unquoted pair, so the boards quote the pairs of their row records
        {"A=two words\x01"
         "B=3",
         "|two||3|"},
        {"\"A=two words\"\x01"
         "B=3",
         "|two words|3|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TJXFrameMarket::BuildDisplayLine(c.record), c.line) << c.record;
    // The same text as a row goes through on a board: Merge takes the raw record and PairText
    // gives it back quoted. "two words" therefore stays one column, where the unquoted case above
    // gives "two" and an empty one.
    TMarketItem item;
    item.Merge("KEY=A1\x01"
               "NAME=two words\x01"
               "PRICE=3\x01");
    EXPECT_EQ(TJXFrameMarket::BuildDisplayLine(item.PairText()), "|A1|two words|3|");
}
