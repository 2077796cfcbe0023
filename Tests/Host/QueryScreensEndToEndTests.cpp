// The query screens over the host stand-in as jxhost sets it up, with the simulated exchange
// behind its connection services: the down-order frame with its pages on a shown form, the
// screens filled from the exchange and the host, driven by clicks and keys, pushed returns
// arriving as the exchange sends them.

#include "Controls/N7_Button.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Host/CommandRun.h"
#include "Host/HostOutput.h"
#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Win/Messages.h"
#include "Screens/uFrameAutoBackEx.h"
#include "Screens/uJXFormRecvFlat.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameIOMoney.h"
#include "Screens/uJXFrameQueryBill.h"
#include "Screens/uJXFrameQueryCont.h"
#include "Screens/uJXFrameQueryFlat.h"
#include "Screens/uJXFrameQueryOrder.h"
#include "Screens/uJXFrameShareQueryBase.h"
#include "Screens/uXMLGrid.h"
#include "TempFolder.h"
#include "Vcl/EditorInput.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sample data that fills the exchange and the host's table queries.
const std::string Source = std::string(JX_SOURCE_DIR) + "/Data";

// The rows a grid shows, each as its cells by field name, as the table shows them.
using TRow = std::map<std::string, std::string>;
// Takes the displayed text through the table's own model, formatting included, and the field names
// from the grid's columns. Every column of the model is read, so hidden ones appear too.
std::vector<TRow> Shown(const TFrameQueryBase& frame) {
    std::vector<TRow> rows;
    QTableView& table = frame.cxGrid->Table();
    const grid::TGridTableModel& model = *frame.cxGrid->Model();
    for (int r = 0; r < model.rowCount(); ++r) {
        TRow row;
        // Field names may have blanks around them, so they are trimmed before they serve as keys.
        for (int c = 0; c < model.columnCount(); ++c)
            row[text::Trim(model.ColumnAt(c)->FieldName)] =
                table.model()->index(r, c).data().toString().toStdString();
        rows.push_back(row);
    }
    return rows;
}

// The shown cells of one field from the top row down. A field the grid lacks gives "?" for each
// row, so the comparison fails with a readable value instead of an exception from at().
std::vector<std::string> Column(const TFrameQueryBase& frame, const std::string& field) {
    std::vector<std::string> cells;
    for (const TRow& row : Shown(frame))
        cells.push_back(row.count(field) ? row.at(field) : std::string("?"));
    return cells;
}

// Clicks the cell of a field in a shown row, as a user would.
void ClickCell(const TFrameQueryBase& frame, int row, const std::string& field) {
    // Finds the column by its field name, then the cell's place on screen. The click goes to the
    // viewport because visualRect counts from there, without the headers.
    QTableView& table = frame.cxGrid->Table();
    const grid::TGridTableModel& model = *frame.cxGrid->Model();
    // Stays -1 when no column has the field, which the check below reports.
    int column = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (text::Trim(model.ColumnAt(c)->FieldName) == field)
            column = c;
    ASSERT_GE(column, 0) << field;
    const QRect r = table.visualRect(model.index(row, column));
    // A hidden column or a row scrolled out of view has an empty rectangle, and a user could not
    // click it either.
    ASSERT_FALSE(r.isEmpty()) << field << " of row " << row << " is not shown";
    vcltest::Click(*table.viewport(), r.center().x(), r.center().y());
}

// Presses a button of a screen's tool bar.
void Press(n7::TN7BitBtn& button) {
    // A click sent by code would reach a hidden button as well, so visibility is checked first.
    ASSERT_TRUE(button.isVisible()) << button.Name();
    vcltest::Click(button, 5, 5);
}

// The total since the session began; a test that wants one step's requests compares it with an
// earlier count.
std::size_t Count(const SimulatedExchange& exchange, std::string_view protocol) {
    const auto& r = exchange.Requests();
    return static_cast<std::size_t>(
        std::count_if(r.begin(), r.end(),
                      [&](const SimulatedExchange::Request& q) { return q.protocol == protocol; }));
}

std::string ReadLog(const std::string& file) {
    // Lines still waiting in the log manager would be missing from the file.
    LogManager().Flush();
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return text::DecodeFileText(s.str()).Text;
}

// The host stand-in, the exchange behind it and a fresh user folder, as jxhost sets them up.
struct TSession {
    // Members are destroyed from the last to the first: the exchange, then the host whose services
    // it uses, and the folder at the end, when nothing above writes to it any more.
    TempFolder user;
    HostStandIn host;
    SimulatedExchange exchange;
};

// SetUp prepares host, exchange and an empty form but does not log in. A test calls Login with its
// settings first and then creates its screens on the form, either the whole down-order frame or
// single ones.
class QueryScreens : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<TSession>();
        std::string error;
        ASSERT_TRUE(LoadHostSettings(host(), std::string(JX_BIN_DIR) + "/Host.ini", error))
            << error;
        host().userDataPath = session->user.Dir();
        ASSERT_TRUE(exchange().LoadData(Source, error)) << error;
        ASSERT_TRUE(exchange().LoadProtocolFile(Source + "/JXModule.xml", error)) << error;
        // Besides Trade and Market the exchange also gets the FTP and Operation services here.
        exchange().Connect(*host().Service("Trade"), *host().Service("Market"),
                           {host().Service("FTP"), host().Service("Operation")});
        // These give the host the queries it answers from tables itself, without the exchange,
        // such as the history of orders.
        AddTableQueries(host(), LoadTableSources(Source + "/Resource"));
        AddTableQueries(host(), LoadTableSources(Source + "/Host"));
        ModuleHost = com::ComPtr<IModuleHost>(&host());
        form = vcl::CreateOwnerless<vcl::TForm>();
        form->SetBounds(0, 0, 1000, 420);
        // Clicks need cells with a place on screen, and a form that is not shown has not laid them
        // out.
        form->Show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override {
        // Frees the form and with it the screens it owns, while the host and the login they use
        // still exist.
        form.reset();
        // The frame went with the form, so the pointer would dangle.
        downOrder = nullptr;
        // Handles what the screens left in the message queue before the login and the host go.
        win::ProcessPostedMessages();
        EndLogin();
        // The log files lie in the session's folder, so they are written out before it is removed.
        LogManager().Flush();
        exchange().Disconnect();
        ReleaseShareInterfaces();
        // Comes last because the steps above still use the host and the exchange it holds.
        session.reset();
    }
    // A new session, for each case of a table that starts over.
    void Restart() {
        // gtest has already run SetUp when a test begins, so a loop that starts with Restart drops
        // that first, unused session.
        TearDown();
        SetUp();
    }
    HostStandIn& host() { return session->host; }
    SimulatedExchange& exchange() { return session->exchange; }
    // The user's Config.ini lines (section Config), then the login.
    void Login(std::string_view config = {}) {
        // Written before BeginLogin, so the login reads the settings of this test.
        session->user.Write("JXModule/Config.ini", "[Config]\n" + std::string(config) + "\n");
        BeginLogin();
        // The message is built only if the check fails, so front() is not called on an empty list.
        ASSERT_TRUE(host().errorBoxes.empty()) << host().errorBoxes.front();
    }
    // The form owns the frame; the reference is valid until TearDown or Restart.
    TJXFrameDownOrder& StartDownOrder() {
        downOrder = TFrameBase::Create<TJXFrameDownOrder>(form.get(), 0);
        downOrder->AlignFrame();
        return *downOrder;
    }
    // An order as the order entry's data object sends it; its APPNO.
    std::string Order(std::string_view ware, std::string_view money) {
        TOperationDataGeneral order;
        // EXPECT is used because ASSERT returns nothing and cannot stand in a function with a
        // result. The exchange's answer stays in the data object, from which the number is read.
        EXPECT_TRUE(order.ExecuteProtocol("PL_Order", "PCODE=" + std::string(ware) +
                                                          ",APPMONEY=" + std::string(money)))
            << order.GetLastError();
        return order.GetValue("APPNO");
    }
    void Repeal(const std::string& appNo) {
        TOperationDataGeneral repeal;
        EXPECT_TRUE(repeal.ExecuteProtocol("PL_Repeal", "APPNO=" + appNo)) << repeal.GetLastError();
    }
    std::string LogFile(int kind) { return SelfParams().LogsTactic().GetLogFileName(kind); }

    QApplication& app = vcltest::App();
    std::unique_ptr<TSession> session;
    vcl::TComponentPtr<vcl::TForm> form;
    TJXFrameDownOrder* downOrder = nullptr;
};

// A trade-family screen that tells what it saw of its refill at each record.
class TWatchedQuery : public TJXFrameQueryBase {
    VCL_CLASS(TWatchedQuery, TJXFrameQueryBase)
public:
    explicit TWatchedQuery(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}
    // The refill calls this for each record, and the override notes the screen's state at that
    // moment: busy or not, rows already stored, notices already sent. It does not call the base
    // class.
    void PrepareRow(std::string& record) override {
        seen.push_back({Busy(), Formatter()->DataSet()->RecordCount(), host->queryNotices.size()});
        // The count includes the present record, so with 2 the second of three is blanked and the
        // refill leaves it out, which makes two rows. The test for zero comes first to avoid a
        // division by it.
        if (blankEvery > 0 && seen.size() % blankEvery == 0)
            record = " ";
    }
    struct TSeen {
        bool busy;
        std::size_t rowsStored;
        std::size_t notices;
    };
    std::vector<TSeen> seen;
    std::size_t blankEvery = 0;
    // Must be set before the first query, since PrepareRow reads the notices through it.
    HostStandIn* host = nullptr;
};

} // namespace

TEST_F(QueryScreens, SetQueryCodeTakesTheItemOrClearsTheQueryAndKeepsTheGrid) {
    // Without automatic queries the requests counted below come from the button alone.
    Login("AutoQuery=0");
    Order("A1001", "5000");
    Order("A2001", "4000");
    auto* query = TFrameBase::Create<TJXFrameQueryBase>(form.get(), 7);
    struct Case {
        const char* code;
        const char* caption;
        std::uint16_t command;
        const char* grid;
        std::vector<std::string> keys;
        std::size_t rows; // after the query button
        const char* requested;
    };
    for (const Case& c : {
             // The code is matched without regard to case, so this entry and the next expect the
             // same item.
             Case{"QueryOrder",
                  "申报查询",
                  4102,
                  "GD_QUERYORDER",
                  {"APPNO", "APPDATE"},
                  2,
                  "PL_QueryOrder"},
             Case{"queryorder",
                  "申报查询",
                  4102,
                  "GD_QUERYORDER",
                  {"APPNO", "APPDATE"},
                  2,
                  "PL_QueryOrder"},
             // no item: the query is cleared and the button asks nothing; the grid stays
             Case{"NoSuchQuery", "申报查询", 0, "GD_QUERYORDER", {}, 2, ""},
             Case{"QueryCont", "受托查询", 4103, "GD_QUERYCONT", {"CONTNO"}, 2, "PL_QueryContract"},
         }) {
        query->SetQueryCode(c.code);
        // Taken after SetQueryCode, so the difference is what the button asked.
        const std::size_t asked = exchange().Requests().size();
        Press(*query->btnQuery);
        EXPECT_EQ(query->FrameCaption(), c.caption) << c.code;
        EXPECT_EQ(query->CommandCode(), c.command) << c.code;
        EXPECT_EQ(query->GridName(), c.grid) << c.code;
        EXPECT_EQ(query->KeyFields(), c.keys) << c.code;
        EXPECT_EQ(Shown(*query).size(), c.rows) << c.code;
        EXPECT_EQ(query->RequestText().find("888888"), std::string::npos)
            << "the frame keeps no password: " << c.code;
        if (*c.requested) {
            ASSERT_EQ(exchange().Requests().size(), asked + 1) << c.code;
            EXPECT_EQ(exchange().Requests().back().protocol, c.requested);
            EXPECT_EQ(exchange().Requests().back().returnCode, "00000") << c.code;
        } else {
            // With the command cleared nothing is sent, and the rows of the query before stay on
            // show.
            EXPECT_EQ(exchange().Requests().size(), asked) << c.code;
        }
    }
    EXPECT_EQ(query->QueryCode(), "QueryCont");
    // Set again because the last case left the contracts' query, whose request is a different one.
    query->SetQueryCode("QueryOrder");
    // The literal is split before FIRMID because a hex escape takes in every hex digit that
    // follows: \x01F would be read as one character.
    EXPECT_EQ(query->RequestText(), std::string("TRADERID=T0001\x01TRADERPWD=\x01\x01"
                                                "FIRMID=F001\x01"))
        << "the password field stays empty until a query fills a copy";
}

TEST_F(QueryScreens, RunQueryRefillsInItsOrderOfStepsAndNotices) {
    Login("AutoQuery=0");
    for (const char* ware : {"A1001", "A1002", "A2004"})
        Order(ware, "5000");
    struct Case {
        const char* name;
        bool noProgressBar;
        // 0 blanks no record.
        std::size_t blankEvery;
        const char* password;
        // The pairs the host is told, one when the refill starts and one when it ends; empty where
        // no notice may come.
        std::vector<std::pair<std::int32_t, std::int32_t>> notices;
        std::size_t rows;
        const char* status;
        std::int32_t level;
    };
    for (const Case& c : {
             // Three orders were placed, so both notices carry 3. Hiding the progress bar drops
             // both notices and changes neither rows nor status.
             Case{"refill", false, 0, "888888", {{3, 0}, {3, 0}}, 3, "申报查询: 共3条记录", 0},
             Case{"no progress bar", true, 0, "888888", {}, 3, "申报查询: 共3条记录", 0},
             // the notices count the answer's records, the status the rows shown
             Case{"rows left out",
                  false,
                  2,
                  "888888",
                  {{3, 0}, {3, 0}},
                  2,
                  "申报查询: 共2条记录",
                  0},
             // a refused query shows why and keeps the rows
             Case{"refused", false, 0, "wrong", {}, 3, "交易员代码或密码错误", 1},
         }) {
        // A new screen for each case, so that no rows or flags carry over from the one before.
        auto* query = TFrameBase::Create<TWatchedQuery>(form.get(), 0);
        query->host = &host();
        query->SetQueryCode("QueryOrder");
        // The first fill needs the right password in every case; the case's own password is set
        // after it.
        host().values["Trade.Password"] = "888888";
        query->DoQuery(); // the rows a refused query keeps
        // Also restarts the count for blankEvery. Going on from 3 it would blank the first and
        // third record instead of the second and leave one row.
        query->seen.clear();
        host().queryNotices.clear();
        SelfParams().ShortcutTactic().SetFlag(TShortcutTactic::NoProcessBarFlag, c.noProgressBar);
        query->blankEvery = c.blankEvery;
        host().values["Trade.Password"] = c.password;
        // A count no case expects, so the check fails if no status line comes at all.
        std::size_t noticesAtStatus = 99;
        // Looks at the notices at the moment the status is told, which the lists alone could not
        // show afterwards.
        host().onStatus = [&](std::string_view, std::int32_t) {
            noticesAtStatus = host().queryNotices.size();
        };
        Press(*query->btnQuery);
        // The function refers to a variable of this round, so it is removed before that variable
        // goes.
        host().onStatus = nullptr;
        EXPECT_EQ(host().queryNotices, c.notices) << c.name;
        EXPECT_EQ(Shown(*query).size(), c.rows) << c.name;
        ASSERT_FALSE(host().statusLines.empty());
        EXPECT_EQ(host().statusLines.back().text, c.status) << c.name;
        EXPECT_EQ(host().statusLines.back().level, c.level) << c.name;
        EXPECT_EQ(noticesAtStatus, c.notices.size()) << "the end notice comes before the status";
        if (c.level == 0) {
            // The three records all pass through PrepareRow, those left out of the grid as well.
            ASSERT_EQ(query->seen.size(), 3u) << c.name;
            for (const auto& seen : query->seen) {
                EXPECT_TRUE(seen.busy) << c.name;
                EXPECT_EQ(seen.notices, c.notices.empty() ? 0u : 1u) << "after the start notice";
            }
            // The first record already finds the store empty, though the grid held three rows
            // before.
            EXPECT_EQ(query->seen.front().rowsStored, 0u) << "the old rows are cleared first";
            EXPECT_FALSE(query->Busy());
            EXPECT_EQ(query->cxGridDBTableView->FocusedRow(), 0) << "the first row has the focus";
        } else {
            EXPECT_TRUE(query->seen.empty()) << c.name;
        }
        // Frees the screen now; otherwise the form would keep one more of them after each case.
        vcl::TComponentDeleter()(query);
    }
}

TEST_F(QueryScreens, AnOrderAppearsOnTheOrdersPageAndItsPushedReturnsUpdateItsRowInPlace) {
    // The order goes to the exchange as the order entry's data object sends it; the screens see
    // only what the exchange pushes and answers.
    Login("AutoQuery=1");
    TJXFrameDownOrder& frame = StartDownOrder();
    TJXFrameQueryOrder& orders = *frame.FrameQueryOrder;
    EXPECT_TRUE(Shown(orders).empty());

    // A1002 holds 210,000 open for application: the order is dealt in part.
    const std::string appNo = Order("A1002", "400000");
    // The exchange's returns come as posted messages, so they change the grid only once the queue
    // is processed.
    win::ProcessPostedMessages();
    ASSERT_EQ(Column(orders, "APPNO"), std::vector<std::string>{appNo}) << "the pushed return";
    EXPECT_EQ(Column(orders, "STATE"), std::vector<std::string>{"部分成交"});
    EXPECT_EQ(Column(orders, "OPT"), std::vector<std::string>{"撤单"});

    orders.Requery(); // as the page's change does
    EXPECT_EQ(Column(orders, "APPNO"), std::vector<std::string>{appNo}) << "one row, not two";

    // 210,000 of the 400,000 is dealt by now, so the cancellation covers the remaining 190,000,
    // the amount its log line shows below.
    Repeal(appNo);
    win::ProcessPostedMessages();
    EXPECT_EQ(Column(orders, "APPNO"), std::vector<std::string>{appNo});
    EXPECT_EQ(Column(orders, "STATE"), std::vector<std::string>{"已撤单"}) << "updated in place";
    EXPECT_EQ(Column(orders, "CONTMONEY"), std::vector<std::string>{"210,000.00"});

    // A second order is a new key: its row comes at the end.
    const std::string second = Order("A1001", "5000");
    win::ProcessPostedMessages();
    // The parentheses keep the macro from taking the comma between the braces as the end of an
    // argument.
    EXPECT_EQ(Column(orders, "APPNO"), (std::vector<std::string>{appNo, second}));

    // The deal and cancellation returns are lines of the return log and of the order log.
    const std::vector<std::string> lines = frame.FrameAutoBack->Lines();
    // Newest first: the second order's deal, the cancellation, the first order's deal. The count
    // is asserted because the lines are then read by index.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("成交回报!委托号:" + second + ",项目:A1001 螺纹钢一号,成交金额:5000"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("受托成功!单号:" + appNo + ",项目:A1002 热轧卷板,金额:190000"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("成交回报!委托号:" + appNo), std::string::npos) << lines[2];
    const std::string orderLog = ReadLog(LogFile(TLogsTactic::OrderLogKind));
    EXPECT_NE(orderLog.find("成交回报!委托号:" + second), std::string::npos) << orderLog;
    EXPECT_NE(orderLog.find("受托成功!单号:" + appNo), std::string::npos) << orderLog;
}

TEST_F(QueryScreens, TheDownOrderFrameActsOnTheMessagesThatCarryTheirText) {
    // Hides the return log's page, yet the log goes on taking lines, as the counts below show.
    Login("AutoQuery=0\nDispAutoBack=0");
    // Turned off after the login, so the end of the test can tell the return log from the order
    // log.
    SelfParams().LogsTactic().SetFlag(TLogsTactic::OrderLogFlag, false);
    TJXFrameDownOrder& frame = StartDownOrder();
    EXPECT_EQ(frame.Page->ActivePageIndex(), 1) << "the return log's tab is hidden";
    EXPECT_FALSE(frame.TabSheet8->TabVisible());
    const std::string appNo = Order("A1001", "5000");
    win::ProcessPostedMessages(); // the row, and AutoBackData's current return is the deal
    // A row is known by APPNO and APPDATE together, so a made-up return needs the date the
    // exchange gave the order.
    const std::string today = Column(*frame.FrameQueryOrder, "APPDATE").at(0);
    struct Case {
        const char* name;
        win::UINT msg;
        win::LPARAM lParam;
        std::string text;
        bool withText;
        // One frame serves all the cases, so rows and lines add up from case to case.
        std::vector<std::string> states; // the orders page afterwards
        std::size_t logLines;
    };
    // Starts with both key fields, so what follows it changes the order's row instead of adding
    // one.
    const std::string pushed = "APPNO=" + appNo + "\x01" + "APPDATE=" + text::Trim(today) + "\x01";
    for (const Case& c : {
             // The return log begins with one line, the deal of the order placed above. An order
             // return changes or adds a row without a line; a deal return and a result line each
             // add one, which makes 2 and then 3.
             Case{"order return", 1225, 10273, pushed + "STATE=已撤单\x01", true, {"已撤单"}, 1},
             Case{"no text", 1225, 10273, "", false, {"已撤单"}, 1},
             Case{"new key",
                  1225,
                  10273,
                  "APPNO=X1\x01STATE=未成交\x01",
                  true,
                  {"已撤单", "未成交"},
                  1},
             Case{"money return",
                  1225,
                  10274,
                  pushed + "STATE=x\x01",
                  true,
                  {"已撤单", "未成交"},
                  1},
             Case{"deal return", 1225, 10275, pushed, true, {"已撤单", "未成交"}, 2},
             Case{"result line", 1226, 0, "撤单成功!委托号:X1", true, {"已撤单", "未成交"}, 3},
             Case{"result without text", 1226, 0, "", false, {"已撤单", "未成交"}, 3},
             Case{"broadcast", 1235, 0, "x", true, {"已撤单", "未成交"}, 3},
         }) {
        // SendText takes the message's number counted from ProcMessageBase, while SendMessage
        // takes the whole number, hence the subtraction. The other branch sends the same message
        // with no text behind it.
        if (c.withText)
            SelfParams().WindowMessages().SendText(DownOrderFrameHandle, c.text,
                                                   static_cast<int>(c.msg - ProcMessageBase),
                                                   c.lParam, pmSend);
        else
            win::SendMessage(DownOrderFrameHandle, c.msg, 0, c.lParam);
        EXPECT_EQ(Column(*frame.FrameQueryOrder, "STATE"), c.states) << c.name;
        EXPECT_EQ(frame.FrameAutoBack->Lines().size(), c.logLines) << c.name;
    }
    // The broadcast that came after it added no line, so the result line is still the newest.
    EXPECT_NE(frame.FrameAutoBack->Lines().front().find("撤单成功!委托号:X1"), std::string::npos);
    EXPECT_EQ(ReadLog(LogFile(TLogsTactic::OrderLogKind)).find("成交回报"), std::string::npos)
        << "the order log flag is off";
}

TEST_F(QueryScreens, StartingQueriesTheOrdersOnceAndSelectedPagesQueryWithAutoQuery) {
    struct Case {
        const char* config;
        int firstPage;
        bool pageQueries;
    };
    // The return log is page 0 and comes first when it is displayed; when hidden, page 1 with the
    // orders does. The orders are asked for once at the start even with AutoQuery=0, which governs
    // only the pages selected later.
    for (const Case& c : {Case{"DispAutoBack=1\nAutoQuery=1", 0, true},
                          Case{"DispAutoBack=0\nAutoQuery=1", 1, true},
                          Case{"DispAutoBack=0\nAutoQuery=0", 1, false}}) {
        Restart();
        Login(c.config);
        TJXFrameDownOrder& frame = StartDownOrder();
        EXPECT_EQ(frame.Page->ActivePageIndex(), c.firstPage) << c.config;
        EXPECT_EQ(Count(exchange(), "PL_QueryOrder"), 1u) << c.config;
        // the user clicks the tab 受托查询
        const vcl::TRect tab = frame.Page->TabRect(3);
        // The middle of the tab, so the page changes by a real click with all that hangs on it.
        vcltest::Click(*frame.Page, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
        EXPECT_EQ(frame.Page->ActivePageIndex(), 3) << c.config;
        EXPECT_EQ(Count(exchange(), "PL_QueryContract"), c.pageQueries ? 1u : 0u) << c.config;
        // Going to another page asks only for that page's data.
        EXPECT_EQ(Count(exchange(), "PL_QueryOrder"), 1u) << c.config;
    }
}

TEST_F(QueryScreens, CancellingFromARowAsksSendsLogsAndQueriesAgain) {
    struct Case {
        const char* name;
        bool ask;
        // What the host answers to the question, 1 for yes and 0 for no; it has no effect where
        // nothing is asked.
        int answer;
        bool cancelBoxes, orderBoxes;
        bool dealt; // the row's order is dealt in full: the exchange refuses
        // A refused cancellation is sent but no success; one the user declines is neither.
        bool sent, success;
        std::size_t infoBoxes, errorBoxes;
    };
    for (const Case& c : {
             Case{"asked and cancelled", true, 1, true, false, false, true, true, 1, 0},
             Case{"the user says no", true, 0, true, true, false, false, false, 0, 0},
             Case{"refused", false, 1, true, false, true, true, false, 0, 1},
             // the cancel's own box flags decide, not the order's
             Case{"no cancel boxes", false, 1, false, true, false, true, true, 0, 0},
             Case{"refused without boxes", false, 1, false, true, true, true, false, 0, 0},
         }) {
        Restart();
        Login("AutoQuery=1");
        // Set after the login, which would otherwise load its own values over them.
        TShortcutTactic& shortcut = SelfParams().ShortcutTactic();
        shortcut.SetFlag(TShortcutTactic::CancelMsgBoxFlag, c.ask);
        shortcut.SetFlag(TShortcutTactic::CancelOverMsgBoxFlag, c.cancelBoxes);
        shortcut.SetFlag(TShortcutTactic::CancelErrorOverMsgBoxFlag, c.cancelBoxes);
        shortcut.SetFlag(TShortcutTactic::OrderOverMsgBoxFlag, c.orderBoxes);
        shortcut.SetFlag(TShortcutTactic::OrderErrorOverMsgBoxFlag, c.orderBoxes);
        host().askAnswer = c.answer;
        // A1001 for 5000 is dealt in full, so the exchange refuses to cancel it. A1002 for 400000
        // is dealt for 210000 only, which leaves a part to cancel.
        const std::string appNo = Order(c.dealt ? "A1001" : "A1002", c.dealt ? "5000" : "400000");
        TJXFrameDownOrder& frame = StartDownOrder();
        TJXFrameQueryOrder& orders = *frame.FrameQueryOrder;
        // The orders page has to be in front, or the cell would have no place to be clicked.
        frame.Page->SetActivePageIndex(1);
        win::ProcessPostedMessages();
        ASSERT_EQ(Column(orders, "APPNO"), std::vector<std::string>{appNo}) << c.name;
        // The start has already queried, so only what the click adds is judged.
        const std::size_t repeals = Count(exchange(), "PL_Repeal"),
                          queries = Count(exchange(), "PL_QueryOrder");
        host().infoBoxes.clear();
        host().errorBoxes.clear();

        ClickCell(orders, 0, "OPT");
        // The pushed return of the cancellation waits in the queue until now.
        win::ProcessPostedMessages();

        if (c.ask) {
            ASSERT_EQ(host().questions.size(), 1u) << c.name;
            // The cases that ask use the partly dealt order, so the text names A1002 and the full
            // amount applied for.
            EXPECT_EQ(host().questions[0], "确定要撤销项目[A1002 热轧卷板],金额400000的委托吗?");
        } else {
            EXPECT_TRUE(host().questions.empty()) << c.name;
        }
        EXPECT_EQ(Count(exchange(), "PL_Repeal"), repeals + (c.sent ? 1 : 0)) << c.name;
        EXPECT_EQ(host().infoBoxes.size(), c.infoBoxes) << c.name;
        EXPECT_EQ(host().errorBoxes.size(), c.errorBoxes) << c.name;
        EXPECT_EQ(Count(exchange(), "PL_QueryOrder"), queries + (c.success ? 1 : 0))
            << "queried again only after a success: " << c.name;
        // Success or the exchange's reason; for the case the user declines, the text must be found
        // nowhere.
        const std::string result =
            c.success ? "撤单成功!委托号:" + appNo
                      : "撤单失败!委托号:" + appNo + ",原因:委托[" + appNo + "]已成交或已撤单";
        const std::vector<std::string> lines = frame.FrameAutoBack->Lines();
        // The pushed cancellation adds a line of its own, so the result need not be the top one.
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(result) != std::string::npos;
        });
        EXPECT_EQ(logged, c.sent) << c.name;
        // The cancel log takes refusals too; it stays without a line only when nothing was sent.
        EXPECT_EQ(ReadLog(LogFile(TLogsTactic::CancelLogKind)).find(result) != std::string::npos,
                  c.sent)
            << c.name;
        if (c.success) {
            EXPECT_EQ(Column(orders, "STATE"), std::vector<std::string>{"已撤单"}) << c.name;
        }
    }
}

TEST_F(QueryScreens, TheContractsOfferSettlingThroughTheDialogWhenTheSettingsAllowIt) {
    for (const bool flat : {false, true}) {
        Restart();
        Login(flat ? "AutoQuery=1\nFlatFlag=1" : "AutoQuery=1\nFlatFlag=0");
        Order("A1001", "20000");
        TJXFrameDownOrder& frame = StartDownOrder();
        TJXFrameQueryCont& contracts = *frame.FrameQueryCont;
        // The contracts' page has not been selected, so nothing has filled it yet.
        contracts.Requery();
        ASSERT_EQ(Shown(contracts).size(), 1u);
        const grid::TcxGridDBColumn* opt = contracts.cxGridDBTableView->GetColumnByFieldName("OPT");
        // The column exists with either setting and is merely hidden without FlatFlag, so a null
        // here is a failure and not the case of no settling.
        ASSERT_NE(opt, nullptr);
        EXPECT_EQ(opt->Visible(), flat);
        const vcl::TMenuItem* item = contracts.Formatter()->PopupMenu()->ColumnMenu()->Find("OPT");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Visible(), flat) << "the column menu offers no settle column";
        // A hidden column offers no cell to click, so the rest applies only with FlatFlag=1.
        if (!flat)
            continue;
        EXPECT_EQ(Column(contracts, "OPT"), std::vector<std::string>{"了结"});
        std::map<std::string, std::string> filled;
        int answer = vcl::mrCancel;
        // Called in place of showing the dialog, which would wait for a user. It copies what the
        // dialog was filled with while the dialog exists, and its result counts as the user's
        // choice.
        contracts.ShowSettleDialog = [&](TfrmJXRecvFlat& dialog) {
            filled = {{"ware", GetDelimitedValue("WARENAME", dialog.WareText)},
                      {"code", dialog.lbgID->GetValue()},
                      {"name", dialog.lbgName->GetValue()},
                      {"type", dialog.lbgType->GetValue()},
                      {"days", dialog.lbgDays->GetValue()},
                      {"money", std::to_string(dialog.ContMoney)},
                      {"max", std::to_string(dialog.MaxMoney())},
                      {"label", dialog.lblMoney->Caption()},
                      {"contract", dialog.ContNo}};
            return answer;
        };
        const std::size_t queries = Count(exchange(), "PL_QueryContract");
        ClickCell(contracts, 0, "OPT");
        EXPECT_EQ(filled["ware"], "螺纹钢一号");
        EXPECT_EQ(filled["code"], "A1001");
        EXPECT_EQ(filled["name"], "螺纹钢一号");
        EXPECT_EQ(filled["type"], "普通项目");
        // The unit alone would mean that no number was found in the memo.
        EXPECT_NE(filled["days"], "天") << "the remaining days come from the row's memo";
        EXPECT_TRUE(filled["days"].ends_with("天"));
        // std::to_string writes a double with six decimals.
        EXPECT_EQ(filled["money"], "20000.000000");
        EXPECT_EQ(filled["max"], "20000.000000");
        EXPECT_EQ(filled["label"], "最大可了结<RED><B>20000</F></C>元");
        EXPECT_EQ(filled["contract"], Column(contracts, "CONTNO").at(0));
        EXPECT_EQ(Count(exchange(), "PL_QueryContract"), queries) << "cancelled: no new query";
        // The handler refers to this variable, so the same handler now confirms the dialog.
        answer = vcl::mrOk;
        ClickCell(contracts, 0, "OPT");
        // A confirmed settling changes the contracts, so the screen queries them once more.
        EXPECT_EQ(Count(exchange(), "PL_QueryContract"), queries + 1);
    }
}

TEST_F(QueryScreens, CtrlShiftHTellsWhatAScreenAsks) {
    Login("AutoQuery=0");
    TJXFrameDownOrder& frame = StartDownOrder();
    auto* history = TFrameBase::Create<TJXFrameHisQueryBase>(form.get(), 0);
    history->SetQueryCode("QueryHisOrder");
    struct Case {
        TFrameQueryBase* screen;
        Qt::KeyboardModifiers modifiers;
        // Null where the keys may tell nothing.
        const char* told;
    };
    std::vector<std::string> told;
    const auto record = [&](std::string_view t) { told.emplace_back(t); };
    // The recorder replaces the message box, which would otherwise wait for a click.
    frame.FrameQueryOrder->MessageBox = record;
    history->MessageBox = record;
    for (const Case& c : {
             // 0x1006 is the command code 4102 of QueryOrder in hexadecimal. A history screen has
             // no such number and tells the name of the host's query.
             Case{frame.FrameQueryOrder, Qt::ControlModifier | Qt::ShiftModifier,
                  "功能码：QueryOrder    节点名: GD_QUERYORDER    协议号：0x1006"},
             Case{frame.FrameQueryOrder, Qt::ControlModifier, nullptr},
             Case{history, Qt::ControlModifier | Qt::ShiftModifier,
                  "功能码：QueryHisOrder    节点名: GD_QUERYHIS    协议号：JX_HISORDER"},
         }) {
        told.clear();
        // Sent to the grid's table, where the focus is while a user looks through the rows.
        vcltest::Key(c.screen->cxGrid->Table(), Qt::Key_H, c.modifiers);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    }
}

TEST_F(QueryScreens, TheHostsHistoryAndBillsFillTheirGridsWithWholeValues) {
    Login("AutoQuery=0");
    std::vector<std::vector<std::string>> asked;
    // A copy of the host's own query, taken before the entry is replaced; the new function notes
    // the parameters and passes the call on, so the answer stays the same.
    const auto hisOrder = host().simpleQueries["JX_HisOrder"];
    host().simpleQueries["JX_HisOrder"] = [&](const text::TStringList* params, std::string& error) {
        // The parameters may be null, which is noted as an empty list.
        asked.push_back(params ? params->Strings() : std::vector<std::string>{});
        return hisOrder(params, error);
    };
    auto* history = TFrameBase::Create<TJXFrameHisQueryBase>(form.get(), 0);
    history->SetQueryCode("QueryHisOrder");
    EXPECT_EQ(history->edtBDate->Text(), "2026-12-27") << "the host's system date";
    struct Case {
        text::TDateTime from, to;
        std::vector<std::string> appNos;
        std::vector<std::string> params;
    };
    for (const Case& c : {
             // Both end dates belong to the range: from the 26th to the 26th still finds the order
             // of that day.
             Case{text::EncodeDate(2026, 12, 1),
                  text::EncodeDate(2026, 12, 15),
                  {"00000103", "00000104"},
                  {"BDATE=20261201", "EDATE=20261215"}},
             Case{text::EncodeDate(2026, 12, 26),
                  text::EncodeDate(2026, 12, 26),
                  {"00000105"},
                  {"BDATE=20261226", "EDATE=20261226"}},
         }) {
        // typed over each edit's whole text, as a user enters a date
        for (const auto& [edit, date] :
             {std::pair{history->edtBDate, c.from}, std::pair{history->edtEDate, c.to}}) {
            edit->SetFocus();
            edit->SelectAll();
            // Eight digits are typed, and the field shows them with hyphens once Tab has left it;
            // the query then sends them without hyphens again.
            vcltest::Type(QString::fromStdString(text::FormatDateTime("yyyymmdd", date)));
            vcltest::Press(Qt::Key_Tab);
            EXPECT_EQ(edit->Text(), text::FormatDateTime("yyyy-mm-dd", date));
        }
        Press(*history->btnQuery);
        EXPECT_EQ(Column(*history, "APPNO"), c.appNos);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), c.params);
    }
    // The last range, the single day, found one order.
    EXPECT_EQ(host().statusLines.back().text, "历史申报: 共1条记录");

    auto* bills = TFrameBase::Create<TJXFrameQueryBill>(form.get(), 0);
    // There is no tool bar with a query button here, so the test asks through Requery.
    EXPECT_FALSE(bills->N7ContainerTool->Visible());
    bills->Requery();
    EXPECT_EQ(Column(*bills, "REMARK"),
              (std::vector<std::string>{"2026-11-01 09:30:00 银行转入", "委托号 00000101",
                                        "委托号 00000102", "按月付息 11月"}))
        << "only the trader's bills, each remark whole";

    // A query the host does not know: the host's reason on the status line, the rows stay.
    host().simpleQueries.erase("JX_HisOrder");
    // The failed query must leave the one row of the last range in place.
    Press(*history->btnQuery);
    EXPECT_EQ(host().statusLines.back().text, "未知的查询:JX_HISORDER");
    EXPECT_EQ(host().statusLines.back().level, 1);
    EXPECT_EQ(Column(*history, "APPNO"), std::vector<std::string>{"00000105"});
}

// Uses the real jxhost instead of the fixture: each tree node is opened in a process of its own,
// and the result is read from the printed lines.
TEST(QueryScreensInHost, EachQueryScreenOfTheNavigationTreeFillsItsGrid) {
    const std::filesystem::path artefacts = std::filesystem::path(JX_BIN_DIR) / "artefacts";
    std::filesystem::create_directories(artefacts);
    struct Case {
        const char* node;
        const char* screen;
        std::size_t rows;
        const char* firstRowHas;
    };
    for (const Case& c : {
             Case{"申报查询", "TJXFrameQueryBase", 4, "A1002 | 热轧卷板 | 400,000.00"},
             Case{"受托查询", "TJXFrameQueryBase", 4, "普通项目"},
             Case{"撤销查询", "TJXFrameQueryBase", 1, "400,000.00 | 190,000.00"},
             Case{"了结查询", "TJXFrameQueryBase", 1, "5,000.00"},
             Case{"受托汇总", "TJXFrameQueryBase", 4, "A"},
             Case{"账单查询", "TJXFrameQueryBill", 4, "2026-11-01 09:30:00 银行转入"},
         }) {
        // Named after the node, so each case keeps its own picture among the artefacts.
        const std::string shot = (artefacts / (std::string("jxhost-") + c.node + ".png")).string();
        const CommandRun r = RunHost(std::string("--offscreen --quote-rate 0 --open ") + c.node +
                                         " --list-grids --quit-after 0.5 --screenshot " + shot,
                                     Stderr::Drop);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(Lines(r.out, "open "),
                  std::vector<std::string>{std::string("open ") + c.node + ": " + c.screen});
        const auto grids = Lines(r.out, std::string("grid ") + c.screen + " ");
        // Just one grid of this screen class may be open, so the row lines below belong to the
        // node's screen.
        ASSERT_EQ(grids.size(), 1u) << r.out;
        EXPECT_EQ(grids[0], std::string("grid ") + c.screen + " " + std::to_string(c.rows));
        const auto rows = Lines(r.out, std::string("row ") + c.screen + " 1:");
        ASSERT_EQ(rows.size(), 1u) << r.out;
        // The string_view compares the characters; plain pointers would compare addresses. For
        // these two nodes the text may stand in any of the rows, and the other nodes are checked
        // by their row count.
        if (std::string_view(c.node) == "申报查询" || std::string_view(c.node) == "账单查询") {
            bool found = false;
            for (const std::string& row : Lines(r.out, std::string("row ") + c.screen))
                found = found || row.find(c.firstRowHas) != std::string::npos;
            EXPECT_TRUE(found) << c.firstRowHas << "\n" << r.out;
        }
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
}

TEST_F(QueryScreens, EachScreenAddsItsRowActionAndTheMovementsShowTheirKind) {
    Login("AutoQuery=0");
    auto* orders = TFrameBase::Create<TJXFrameQueryOrder>(form.get(), 0);
    auto* flats = TFrameBase::Create<TJXFrameQueryFlat>(form.get(), 0);
    auto* contracts = TFrameBase::Create<TJXFrameQueryCont>(form.get(), 0);
    // Takes the record by value, so PrepareRow changes a copy and the result can be compared.
    const auto prepared = [](TJXFrameQueryBase& screen, std::string record) {
        screen.PrepareRow(record);
        return record;
    };
    // The action is added at the end as one more OPT pair, which is what makes its cell show in
    // the row.
    EXPECT_EQ(prepared(*orders, "APPNO=1"), "APPNO=1\x01OPT=撤单");
    EXPECT_EQ(prepared(*flats, "ENDNO=1"), "ENDNO=1\x01OPT=撤销");
    // The memo holds the whole record, the value with a blank too, and stays one pair.
    const std::string contract = prepared(*contracts, "CONTNO=7\x01\"PNAME=钢 板\"\x01REMDAYS=63");
    // Commas take the place of the \x01 separators inside the memo, so the record it carries does
    // not end the pair. Reading a value back therefore takes two steps: the memo by the default
    // separator, then the field by a comma.
    const std::string memo = GetDelimitedValue("MEMO", contract);
    EXPECT_EQ(memo, "CONTNO=7,\"PNAME=钢 板\",REMDAYS=63,OPT=了结,");
    EXPECT_EQ(GetDelimitedValue("REMDAYS", memo, ','), "63");
    // The quotes around the pair go when it is read, and the blank within the value stays.
    EXPECT_EQ(GetDelimitedValue("PNAME", memo, ','), "钢 板");

    auto* movements = TFrameBase::Create<TJXFrameIOMoney>(form.get(), 0);
    EXPECT_EQ(movements->QueryCode(), "QueryIOMoney");
    struct Case {
        int kind;
        const char* types; // the movement types shown, of A B C D E
    };
    // Kind 0 shows all movements, 1 and 2 one type each, and 3 the types C and D; E appears only
    // under 0.
    for (const Case& c : {Case{0, "ABCDE"}, Case{1, "A"}, Case{2, "B"}, Case{3, "CD"}}) {
        movements->DetailKind = c.kind;
        std::string shown;
        for (const char type : std::string_view("ABCDE")) {
            // Adding 32 turns an ASCII capital into its small letter, A into a, so the types are
            // proved to match without regard to case.
            const std::string kept = prepared(*movements, std::string("MONEY=1\x01MTYPE=") +
                                                              static_cast<char>(type + 32));
            // A movement of another kind comes back as an empty record, the sign for leaving it
            // out of the grid.
            if (!kept.empty())
                shown += type;
        }
        EXPECT_EQ(shown, c.types) << "kind " << c.kind << ", types in lower case";
    }
}
