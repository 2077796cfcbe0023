// The order entry on the trading shell below the item board, logged in over the host stand-in
// with the simulated exchange behind it, driven as a trader drives it: a ware clicked on the
// board (or its code typed), the amount typed, "申 报" clicked, the question answered; what the
// return log, the boxes, the order log and the exchange then hold.

#include "Controls/N7_Control.h"
#include "Controls/uUIColors.h"
#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/DateTime.h"
#include "Screens/BoardHost.h"
#include "Screens/uFrameAutoBackEx.h"
#include "Screens/uFrameBuilder.h"
#include "Screens/uJXFrameCommand.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameItemMarket.h"
#include "Screens/uJXFrameOrderBaseEx.h"
#include "Screens/uJXFrameOrderTree.h"
#include "TempFolder.h"
#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Start builds folder, exchange, login, board and shell in that order, and TearDown ends them. A
// test whose cases need a new login calls both in its loop; the others call Start once and let
// their cases share one login.
struct OrderEntry : ::testing::Test {
    QApplication& app = vcltest::App();
    // Outlives the single login, so Start has to clear what an earlier one recorded here.
    HostStandIn host;
    // Each login has a fresh user folder and a fresh exchange.
    std::unique_ptr<TempFolder> user;
    // Declared after host and so destroyed before it, while the connection services it was
    // connected to still exist.
    std::unique_ptr<SimulatedExchange> exchange;
    // Owns the board and the shell below, whose plain pointers are valid only until the form is
    // reset.
    TComponentPtr<TForm> form;
    TJXFrameItemMarket* board = nullptr;
    TJXFrameOrderBaseEx* shell = nullptr;

    // Logs in with the user's Config.ini lines and shows the trading shell.
    void Start(std::string_view userConfig = {}) {
        std::string error;
        // The ASSERT macros return from the function they stand in and need it to be void, so
        // Start reports a failure through them instead of returning one.
        ASSERT_TRUE(LoadHostSettings(host, std::string(JX_BIN_DIR) + "/Host.ini", error)) << error;
        user = std::make_unique<TempFolder>();
        exchange = std::make_unique<SimulatedExchange>();
        host.userDataPath = user->Dir();
        // The tests count questions and boxes from zero, so the records of the login before have
        // to go.
        host.questions.clear();
        host.infoBoxes.clear();
        host.errorBoxes.clear();
        host.statusLines.clear();
        // A fixed clock instead of the running one lets the tests compare whole log lines: each
        // starts with 10:05:30, the time part set on the next line.
        host.sysTimeFromClock = false;
        host.sysDate = text::EncodeDate(2026, 12, 27) + text::EncodeTime(10, 5, 30);
        host.Skin().LoadFile(std::string(JX_SOURCE_DIR) + "/Data/Skin.ini");
        ASSERT_TRUE(exchange->LoadData(std::string(JX_SOURCE_DIR) + "/Data", error)) << error;
        ASSERT_TRUE(
            exchange->LoadProtocolFile(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml", error))
            << error;
        // The exchange stands behind both services before the module is given its host and logs
        // in.
        exchange->Connect(*host.Service("Trade"), *host.Service("Market"));
        // The module reaches the host through this global, so it is set before BeginLogin.
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        if (!userConfig.empty())
            user->Write("JXModule/Config.ini", userConfig);
        // The user folder and its Config.ini are in place by now, so the login finds the settings
        // of this case.
        BeginLogin();
        // Takes the colours from the skin loaded above, before the frames that draw with them are
        // created.
        LoadUIColors(&host.Skin());
        form = vcltest::ActiveForm(1000, 630);
        board = Create<TJXFrameItemMarket>(form.get());
        board->SetParent(form.get());
        // The board takes the top 300 pixels and the shell, aligned to the client area, what is
        // left below.
        board->SetAlign(alTop);
        board->SetHeight(300);
        board->InitOnce();
        shell = Create<TJXFrameOrderBaseEx>(form.get());
        shell->SetParent(form.get());
        shell->SetAlign(alClient);
        shell->InitOnce();
        // Qt gives the keyboard focus to the active window, and the tests type and read the focus.
        QApplication::setActiveWindow(form.get());
    }
    // Tests that loop over logins call this themselves and gtest calls it once more after the last
    // case, so each step has to bear being run twice in a row.
    void TearDown() override {
        // The frames go first, while the login, the host and the exchange they work with are still
        // there.
        form.reset();
        EndLogin();
        // Writes out pending log lines while the user folder still exists; the next Start replaces
        // it.
        LogManager().Flush();
        // Null if Start failed before it created the exchange.
        if (exchange)
            exchange->Disconnect();
        ReleaseShareInterfaces();
        // The colours are a global and would otherwise carry over into the next test.
        UIColors = TUIColorSettings{};
        // A test may leave the Trade service disconnected, and the same host serves the next
        // Start, so both services are connected again and their waiting pushes delivered.
        for (ConnectionService* s : {host.Service("Trade"), host.Service("Market")}) {
            s->SetConnected(true);
            s->DeliverPushes();
        }
    }

    // Needs a Start before it, and the reference ends with the login: a test that restarts has to
    // ask again.
    TJXFrameCommand& Entry() const { return *shell->FrameCommand; }
    // Expects the down-order frame to be the order tree's current frame, as it is after Start; for
    // another frame the cast gives null.
    TFrameAutoBackEx& Log() const {
        auto* downOrder =
            dynamic_cast<TJXFrameDownOrder*>(shell->FrameOrderTree->Director()->CurrentFrame());
        return *downOrder->FrameAutoBack;
    }
    // The log keeps its newest line first. An empty log gives an empty string, so a comparison
    // fails instead of reading past the end.
    std::string TopLine() const {
        const auto lines = Log().Lines();
        return lines.empty() ? std::string() : lines.front();
    }
    // A click on the ware's name on the item board, once the board shows the exchange's quotes.
    void ClickBoard(const std::string& code) const {
        // The rows exist only once the exchange's quotes are delivered, so this comes before the
        // search for the code.
        boardtest::BoardHost::Deliver();
        THvGrid& grid = *board->GridMarket;
        // Only a row above 0 counts as the ware's.
        const int row = boardtest::BoardHost::RowOf(grid, code);
        ASSERT_GT(row, 0) << code << " is not on the board";
        boardtest::BoardHost::ClickCell(grid, boardtest::BoardHost::Column(grid, "项目名称"), row);
    }
    // A click into the field, what it holds selected, and the text typed over it.
    static void TypeInto(QWidget& field, const QString& text) {
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(6, field.height() / 2));
        // Selecting everything first makes the typed text replace the old content instead of
        // adding to it.
        vcltest::Press(Qt::Key_A, Qt::ControlModifier);
        // An empty text types nothing that would replace the selection, so it is deleted with a
        // key of its own.
        if (text.isEmpty())
            vcltest::Press(Qt::Key_Delete);
        else
            vcltest::Type(text);
    }
    // Leaves the focus in the amount field; the field is left only when the next click, such as
    // Submit's, goes elsewhere.
    void TypeAmount(const QString& amount) const { TypeInto(*Entry().edtMoney, amount); }
    // The code typed and the field left with Tab.
    void TypeCode(const QString& code) const {
        // Leaving the field with Tab makes the entry take the code and look the ware up, which
        // typing alone need not do.
        TypeInto(*Entry().cmbWareID, code);
        vcltest::Press(Qt::Key_Tab);
    }
    // A real mouse click in the middle of the button, so the amount field loses the focus and
    // reformats its text before the order is sent.
    void Submit() const {
        QTest::mouseClick(Entry().btnCommit, Qt::LeftButton, {},
                          QPoint(Entry().btnCommit->Width() / 2, Entry().btnCommit->Height() / 2));
    }
    // Counts from the last Start, which creates a new exchange with no requests.
    std::size_t Requests(std::string_view protocol) const {
        return static_cast<std::size_t>(std::count_if(
            exchange->Requests().begin(), exchange->Requests().end(),
            [&](const SimulatedExchange::Request& r) { return r.protocol == protocol; }));
    }
    std::string OrderLog() const {
        // Lines may still wait in the log manager, so they are written out before the file is
        // read.
        LogManager().Flush();
        const std::string file = SelfParams().LogsTactic().GetLogFileName(0);
        return text::DecodeFileText(ReadFileBytes(file)).Text;
    }
    TWinControl* Focused() const { return form->ActiveControl(); }
};

// The user's Config.ini with the order flags of the normal shortcut tactic and the order log.
std::string Flags(bool ask, bool infoBox, bool errorBox, bool clear, int cursor, bool log) {
    // The bools pass through std::to_string as integers and so become 1 or 0, as the ini file
    // expects. The log flag belongs to a section of its own and therefore comes last.
    return "[ShortcutNormallyTactic]\nOrderMsgBoxFlag=" + std::to_string(ask) +
           "\nOrderOverMsgBoxFlag=" + std::to_string(infoBox) +
           "\nOrderErrorOverMsgBoxFlag=" + std::to_string(errorBox) +
           "\nOrderSucceedClearFlag=" + std::to_string(clear) +
           "\nOrderSucceedCursorKind=" + std::to_string(cursor) +
           "\n[LogsTactic]\nOrderLogFlag=" + std::to_string(log) + "\n";
}

} // namespace

TEST_F(OrderEntry, AWareClickedOnABoardFillsTheEntryAndAnAcceptedOrderTopsTheReturnLog) {
    Start();
    TJXFrameCommand& entry = Entry();
    // No ware is chosen yet, so there is nothing to apply for.
    EXPECT_EQ(entry.lblTips->Caption(), "可受托总额：0.00");
    win::SendMessage(OrderFrameHandle, ProcMessage(pcDataReady), 0, 2005);
    EXPECT_EQ(entry.cmbWareID->Text(), "") << "a message without its ware id changes nothing";
    ClickBoard("A1001");
    EXPECT_EQ(entry.cmbWareID->Text(), "A1001");
    EXPECT_EQ(entry.edtWareName->Text(), "螺纹钢一号");
    EXPECT_EQ(entry.lblTips->Caption(), "可受托总额：380000.00") << "500000, 120000 taken up";
    EXPECT_EQ(Requests("PL_QueryWare"), 1u);
    ClickBoard("A1001");
    EXPECT_EQ(Requests("PL_QueryWare"), 1u) << "the same ware again changes nothing";

    TypeAmount("1000");
    EXPECT_EQ(entry.edtProfit->Text(), "42.00") << "PARA3011 4.2 % of 1000";
    Submit();
    EXPECT_EQ(host.questions,
              std::vector<std::string>{"确定要申购项目[A1001 螺纹钢一号],金额1000.00吗?"});
    EXPECT_EQ(Requests("PL_Order"), 1u);
    // The exchange takes the amount when it accepts the order, before the deal's return has
    // arrived.
    EXPECT_EQ(exchange->MoneyOf("T0001"), 1000000 - 1000);
    const std::string accepted = "委托成功!委托号:00000001,项目:A1001 螺纹钢一号,金额:1000.00";
    // The acceptance is still on top here because the exchange's pushed returns wait for the event
    // loop, which runs at the end of the test.
    EXPECT_EQ(TopLine(), "10:05:30 " + accepted);
    // The box gets the text with its colour and bold marks, while the log's Lines() gives the same
    // message without them.
    EXPECT_EQ(host.infoBoxes,
              std::vector<std::string>{"<$00119E37>委托成功!</C>委托号:<B>00000001</F>,"
                                       "项目:A1001 螺纹钢一号,金额:1000.00"});
    EXPECT_EQ(entry.edtMoney->Text(), "") << "cleared after success";
    EXPECT_EQ(Focused(), entry.cmbWareID) << "cursor kind 0";
    // 380000 less the 1000 just ordered; the entry has asked the exchange for the ware a second
    // time to know this.
    EXPECT_EQ(entry.lblTips->Caption(), "可受托总额：379000.00") << "looked up again";
    // In the file the code and the name stand together without the blank that the return log shows
    // between them.
    EXPECT_NE(OrderLog().find("委托成功!委托号:00000001,项目:A1001螺纹钢一号,金额:1000.00"),
              std::string::npos)
        << OrderLog();

    // On screen the line's head is green.
    const QImage shot = vcltest::Render(*Log().mmoLogs);
    // Only the top 20 pixels are searched, the place of the newest line; the colour is given blue
    // first, as $00119E37.
    EXPECT_GT(vcltest::CountPixels(shot, Rect(0, 0, shot.width(), 20), 0x119E37), 10);

    // The exchange's returns arrive from the event loop: the deal goes on top.
    QCoreApplication::processEvents();
    // Two queues have to run dry: Qt's events first, then the posted window messages.
    win::ProcessPostedMessages();
    EXPECT_EQ(TopLine(), "10:05:30 成交回报!委托号:00000001,项目:A1001 螺纹钢一号,成交金额:1000");
}

TEST_F(OrderEntry, TheShortcutFlagsDecideTheQuestionTheBoxTheLogTheClearingAndTheCursor) {
    struct Case {
        bool ask, infoBox, clear;
        int cursor;
        bool log;
    };
    // Over the four cases each flag is seen both on and off, and the cursor kinds 0, 1 and 2 each
    // occur.
    for (const Case& c : {Case{true, true, true, 0, true}, Case{false, false, false, 1, false},
                          Case{false, true, false, 2, true}, Case{true, false, true, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "ask " << c.ask << " box " << c.infoBox << " clear "
                                        << c.clear << " cursor " << c.cursor << " log " << c.log);
        // The error box flag stays on throughout, since no order is refused here. The new login
        // also restarts the order numbers at 00000001.
        Start(Flags(c.ask, c.infoBox, true, c.clear, c.cursor, c.log));
        ClickBoard("A1002");
        // A1002 trades in steps of 500, so 1500 is accepted; A1001 with its step of 1000 would
        // refuse it.
        TypeAmount("1500");
        Submit();
        EXPECT_EQ(host.questions.size(), c.ask ? 1u : 0u);
        EXPECT_EQ(Requests("PL_Order"), 1u);
        EXPECT_EQ(TopLine(), "10:05:30 委托成功!委托号:00000001,项目:A1002 热轧卷板,金额:1500.00");
        EXPECT_EQ(host.infoBoxes.size(), c.infoBox ? 1u : 0u);
        EXPECT_EQ(Entry().edtMoney->Text(), c.clear ? "" : "1500");
        EXPECT_EQ(OrderLog().find("委托号:00000001") != std::string::npos, c.log);
        switch (c.cursor) {
        case 0:
            EXPECT_EQ(Focused(), Entry().cmbWareID);
            break;
        case 1:
            EXPECT_EQ(Focused(), Entry().edtMoney);
            // The whole amount is selected: 4 characters when 1500 was kept, 0 when the success
            // cleared the field.
            EXPECT_EQ(Entry().edtMoney->SelLength(),
                      static_cast<int>(Entry().edtMoney->Text().size()));
            break;
        default:
            EXPECT_EQ(Focused(), Entry().btnCommit) << "where the click left it";
        }
        // Ends this login so that the next round starts with its own folder, settings and
        // exchange.
        TearDown();
    }
}

TEST_F(OrderEntry, ARefusedOrderShowsTheExchangesReasonAndKeepsTheAmount) {
    struct Case {
        const char* code;
        bool typed; // the ware is on no board of the trading stage: its code is typed
        const char* amount;
        const char* shown; // the amount as the field shows and sends it
        const char* reason;
    };
    // One login serves all the cases, so the balance checked at the end covers every order sent
    // here.
    Start();
    for (const Case& c : {
             // A1001 takes multiples of 1000 from 1000 up: 100 is too small, while 1500 is large
             // enough but no multiple.
             Case{"A1001", false, "100", "100", "申请金额必须不小于1000且为其整数倍"},
             Case{"A1001", false, "1500", "1500", "申请金额必须不小于1000且为其整数倍"},
             // the field takes no exponent: the "e" is refused as it is typed
             Case{"A1001", false, "5e3", "53", "申请金额必须不小于1000且为其整数倍"},
             // left, the field shows its display format, and that text is what it sends
             Case{"A1001", false, "2000.50", "2000.5", "申请金额[2000.5]不是有效的金额"},
             Case{"A1001", false, "2000000", "2000000", "可用资金不足"},
             Case{"A2002", true, "1000", "1000", "项目[A2002]尚未开始交易"},
             Case{"A3003", true, "1000", "1000", "项目[A3003]已停止交易"},
         }) {
        SCOPED_TRACE(std::string(c.code) + " " + c.amount);
        if (c.typed)
            TypeCode(c.code);
        else
            ClickBoard(c.code);
        // The refused amount of the case before is still in the field and is typed over.
        TypeAmount(c.amount);
        Submit();
        const std::string refused = std::string("委托失败,原因:") + c.reason;
        EXPECT_EQ(TopLine(), "10:05:30 " + refused);
        // back() on an empty list is undefined, so an empty list has to end the test first.
        ASSERT_FALSE(host.errorBoxes.empty());
        EXPECT_EQ(host.errorBoxes.back(), "<$005561FD>" + refused + "</C>");
        EXPECT_EQ(Entry().edtMoney->Text(), c.shown) << "a refusal never clears the amount";
        EXPECT_EQ(Focused(), Entry().edtMoney);
        // The amount is selected in full, so that the next typing replaces it; for 2000.5 that is
        // 6 characters.
        EXPECT_EQ(Entry().edtMoney->SelLength(), static_cast<int>(std::string(c.shown).size()));
        EXPECT_NE(OrderLog().find("lgError"), std::string::npos);
    }
    EXPECT_EQ(exchange->MoneyOf("T0001"), 1000000) << "nothing went through";
}

TEST_F(OrderEntry, WhatTheEntryRefusesItselfNeverReachesTheExchange) {
    struct Case {
        QString code;
        QString amount;
        // The message expected in the error box.
        const char* box; // empty: the order goes out
        bool codeFocused = false;
    };
    Start();
    for (const Case& c : {
             // An unknown code and an empty one get the same message and the focus on the code.
             // Wrong amounts send the focus to the amount; "abc" counts as empty because the field
             // takes no letters.
             Case{"ZZ999", "1000", "请选择项目代码!", true},
             Case{"", "1000", "请选择项目代码!", true},
             Case{"A1001", "", "申购金额必须大于0!"},
             Case{"A1001", "0", "申购金额必须大于0!"},
             Case{"A1001", "abc", "申购金额必须大于0!"},
             Case{"a1001", "1000", ""},
         }) {
        SCOPED_TRACE((c.code + " " + c.amount).toStdString());
        // The cases share one login, so each is judged by the growth of these counts and not by
        // their totals.
        const std::size_t orders = Requests("PL_Order"), boxes = host.errorBoxes.size();
        const int lines = Log().LineCount();
        TypeCode(c.code);
        TypeAmount(c.amount);
        Submit();
        // The first character of an empty text is the terminating zero, which reads as false.
        if (*c.box) {
            ASSERT_EQ(host.errorBoxes.size(), boxes + 1);
            EXPECT_EQ(host.errorBoxes.back(), c.box);
            EXPECT_EQ(Requests("PL_Order"), orders);
            EXPECT_EQ(Log().LineCount(), lines) << "no line";
            // The code box and the amount edit are different classes, so one of them is cast to
            // the common base to give the conditional a single type.
            EXPECT_EQ(Focused(), c.codeFocused ? static_cast<TWinControl*>(Entry().cmbWareID)
                                               : Entry().edtMoney);
        } else {
            EXPECT_EQ(Requests("PL_Order"), orders + 1);
            EXPECT_NE(TopLine().find("项目:A1001 螺纹钢一号"), std::string::npos)
                << "sent as the item list spells it: " << TopLine();
        }
    }
}

TEST_F(OrderEntry, ADisconnectedTradeServiceSendsNothingAndSaysSo) {
    Start();
    ClickBoard("A1001");
    TypeAmount("1000");
    // The service goes down only after the click on the board, so the ware's look-up has been
    // answered and the order alone meets the broken connection.
    host.Service("Trade")->SetConnected(false);
    // Counts requests of any kind: with no connection neither the order nor a new look-up may
    // reach the exchange.
    const std::size_t requests = exchange->Requests().size();
    Submit();
    EXPECT_EQ(exchange->Requests().size(), requests);
    ASSERT_FALSE(host.statusLines.empty());
    EXPECT_EQ(host.statusLines.back().text, "指令发送失败,原因:服务器连接断开!");
    // The failure is told twice in different words, on the status line and as a line of the return
    // log.
    EXPECT_EQ(TopLine(), "10:05:30 委托失败,原因:服务器连接断开");
    EXPECT_EQ(Entry().edtMoney->Text(), "1000");
}

TEST_F(OrderEntry, TheArrowKeysMoveBetweenCodeAndAmountAndTabOnTheButtonGoesBack) {
    Start();
    TJXFrameCommand& entry = Entry();
    struct Case {
        TWinControl* from;
        int key;
        TWinControl* to;
    };
    // With two fields to move between, left and right lead to the same place: each arrow goes to
    // the other field.
    for (const Case& c : {Case{entry.cmbWareID, Qt::Key_Right, entry.edtMoney},
                          Case{entry.edtMoney, Qt::Key_Right, entry.cmbWareID},
                          Case{entry.cmbWareID, Qt::Key_Left, entry.edtMoney},
                          Case{entry.edtMoney, Qt::Key_Left, entry.cmbWareID},
                          Case{entry.btnCommit, Qt::Key_Tab, entry.cmbWareID}}) {
        c.from->SetFocus();
        ASSERT_EQ(Focused(), c.from);
        vcltest::Press(c.key);
        // A change of focus may be posted instead of made at once, so the queue is emptied before
        // the focus is read.
        win::ProcessPostedMessages();
        EXPECT_EQ(Focused(), c.to) << c.from->Name() << " " << c.key;
    }
    // The wheel over the code field or the frame changes no item.
    ClickBoard("A1002");
    vcltest::Wheel(*entry.cmbWareID, -1);
    vcltest::Wheel(entry, -1);
    EXPECT_EQ(entry.cmbWareID->Text(), "A1002");
}

TEST_F(OrderEntry, PlaceCursorFollowsTheCursorKind) {
    Start();
    TJXFrameCommand& entry = Entry();
    struct Case {
        int kind;
        TWinControl* focused;
    };
    // Kinds 0 and 1 move the cursor to the code and the amount; 2 and -1 leave it where it was.
    for (const Case& c : {Case{0, entry.cmbWareID}, Case{1, entry.edtMoney},
                          Case{2, entry.edtWareName}, Case{-1, entry.edtWareName}}) {
        entry.edtMoney->SetText("2000");
        // The name field is neither of the two targets, so a cursor that stayed can be told from
        // one that moved.
        entry.edtWareName->SetFocus();
        // Set directly in the live settings, so one login serves all kinds.
        SelfParams().ShortcutTactic().OrderSucceedCursorKind = c.kind;
        entry.PlaceCursor();
        EXPECT_EQ(Focused(), c.focused) << c.kind;
        if (c.focused == entry.edtMoney) {
            EXPECT_EQ(entry.edtMoney->SelLength(), 4) << "the amount selected";
        }
    }
}

TEST_F(OrderEntry, IncomeIsTheWaresRateOfTheAmountAndTheStepsAreItsMinTrade) {
    Start();
    TJXFrameCommand& entry = Entry();
    struct Case {
        const char* code;
        QString typed;
        // Empty leaves the typed amount as it is.
        std::string steps; // '+' and '-' clicks
        const char* amount;
        const char* income;
    };
    // The rates are 4.2 % for A1001, 4 % for A1002, 5.2 % for A3001 and 4.5 % for A2001, and the
    // income is rounded to cents: 12345.67 gives 518.518 and shows 518.52. A step down stops at 0,
    // as from 500 with a step of 1000. A2001 steps by 2000, so 3000 goes to 5000, back to 3000 and
    // to 5000 again.
    for (const Case& c : {
             Case{"A1001", "1000", "", "1000", "42.00"},
             Case{"A1002", "1500", "", "1500", "60.00"},
             Case{"A3001", "5000", "", "5000", "260.00"},
             Case{"A1001", "12345.67", "", "12345.67", "518.52"},
             Case{"A1001", "", "+", "1000", "42.00"},
             Case{"A1002", "", "++", "1000", "40.00"},
             Case{"A1001", "500", "-", "0", "0.00"},
             Case{"A1001", "2500", "-", "1500", "63.00"},
             Case{"A2001", "3000", "+-+", "5000", "225.00"},
         }) {
        SCOPED_TRACE(std::string(c.code) + " " + c.typed.toStdString() + " " + c.steps);
        ClickBoard(c.code);
        // An empty text deletes the amount, and the steps then count from 0: two of A1002's 500
        // make 1000.
        TypeAmount(c.typed);
        for (const char step : c.steps) {
            n7::TN7Button* button = step == '+' ? entry.btnUp : entry.btnDown;
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        }
        EXPECT_EQ(entry.edtMoney->Text(), c.amount);
        EXPECT_EQ(entry.edtProfit->Text(), c.income);
    }
}

TEST_F(OrderEntry, OneWareLookUpPerCompletedCode) {
    struct Case {
        int length;
        bool whileTyping;
    };
    // The codes have five characters: length 5 looks up while typing, 0 turns that off, and 6 is
    // longer than the code and so is never reached.
    for (const Case& c : {Case{5, true}, Case{0, false}, Case{6, false}}) {
        SCOPED_TRACE(c.length);
        Start("[Config]\nAutoQueryWareIDLen=" + std::to_string(c.length) + "\n");
        TypeInto(*Entry().cmbWareID, "");
        // The completion may pass other codes on the way (the item list is in the store's
        // order); each code it completes is looked up once, however often the box tells it.
        std::set<std::string> completed;
        // Typed one character at a time, so that the code the box has completed can be read after
        // each.
        for (const char* ch : {"A", "1", "0", "0", "1"}) {
            vcltest::Type(ch);
            if (!Entry().GetField(0).empty())
                completed.insert(Entry().GetField(0));
        }
        ASSERT_EQ(Entry().GetField(0), "A1001");
        // Distinct codes are counted, not keystrokes: if "A" already completes to A1001 and it
        // stays so, one look-up is expected. Tab then adds one more in each case.
        const std::size_t typed = c.whileTyping ? completed.size() : 0;
        EXPECT_EQ(Requests("PL_QueryWare"), typed);
        vcltest::Press(Qt::Key_Tab);
        EXPECT_EQ(Requests("PL_QueryWare"), typed + 1) << "leaving the field looks it up";
        EXPECT_EQ(Entry().edtWareName->Text(), "螺纹钢一号");
        TearDown();
    }
}
