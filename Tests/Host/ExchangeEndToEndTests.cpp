// The module's data objects over the host stand-in's services, with the simulated exchange behind
// them, pushes arriving from Qt's event loop.

#include "Host/HostStandIn.h"
#include "Host/QuoteFeed.h"
#include "Host/SimulatedExchange.h"
#include "Module/uJXDataObjects.h"
#include "Module/uParamsBase.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <set>
#include <string>
#include <vector>

namespace {

// The sample dictionary's readable source: its protocols build the requests, and the exchange
// learns their command codes from it.
const std::string Dictionary = std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml";

// Keeps a message by value, since the handler gets only a reference to it and its text is behind a
// pointer that may be null.
struct Seen {
    win::UINT msg;
    win::LPARAM lParam;
    std::string text;
};

class Window {
public:
    // The handler captures this object, so a Window must stay where it was built. The list seen is
    // declared before handle_, so it exists before the first message can arrive and outlives the
    // window handle.
    Window()
        : handle_([this](win::TMessage& m) {
              seen.push_back({m.Msg, m.LParam, m.Text ? *m.Text : std::string()});
          }) {}
    win::HWND Get() const { return handle_.Get(); }
    std::vector<Seen> seen;

private:
    win::TWindowHandle handle_;
};

class ExchangeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        win::BindPostedMessagesToQt();
        std::string error;
        ASSERT_TRUE(exchange.LoadData(std::string(JX_SOURCE_DIR) + "/Data", error)) << error;
        ASSERT_TRUE(exchange.LoadProtocolFile(Dictionary, error)) << error;
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"));
        // This is the password the sample data holds for T0001. The exchange checks it on
        // requests, as the rejection test shows by changing it.
        host.values["Trade.Password"] = "888888";
        // The sources are shared by the whole program and the replacement captures this fixture,
        // so the old ones are kept here and must be restored before the fixture goes.
        saved = DataObjectSources();
        DataObjectSources().ProtocolManager = [this] { return &protocols; };
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        Params().User().TraderID = "T0001";
    }
    void TearDown() override {
        win::UnbindPostedMessagesFromQt();
        Params().User().TraderID.clear();
        DataObjectSources() = saved;
        // The service pointers are global too and are cleared with ModuleHost, so that no later
        // test reaches the services of a host that is gone.
        TradeService.Reset();
        MarketService.Reset();
        ModuleHost.Reset();
    }
    // Runs Qt's event loop until the condition holds (at most a few seconds).
    template <class F> bool RunUntil(F done, int limitMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The condition is asked once more after the loop, so one that comes true in the last pass
        // still counts. A false result means that the time ran out.
        return done();
    }

    // the one application of the test program: an application of a test's own would take the
    // place of the others' and leave none behind
    QCoreApplication& app = vcltest::App();
    HostStandIn host;
    // Declared after host and so destroyed before it, while the services it is connected to still
    // exist.
    SimulatedExchange exchange;
    TProtocolManager protocols{Dictionary};
    TDataObjectSources saved;
};

} // namespace

TEST_F(ExchangeEndToEnd, ASharedQueryObjectListsTheSampleWares) {
    TQueryStringDataGeneral wares;
    // Find looks records up by this field, and its value also appears in each record as KEY:
    // "A1001" for the ware A1001.
    wares.SetKeyFields("WAREID");
    ASSERT_TRUE(wares.QueryProtocol("PL_QueryWareList", "")) << wares.GetLastError();
    ASSERT_EQ(wares.RecordCount(), exchange.WareCount());
    std::set<std::string> ids;
    for (std::size_t i = 0; i < wares.RecordCount(); ++i)
        ids.insert(wares.RecordAt(i)->Values("WAREID"));
    EXPECT_TRUE(ids.contains("A1001"));
    EXPECT_TRUE(ids.contains("A3001"));
    EXPECT_EQ(wares.Find("A1001")->Values("WARENAME"), "螺纹钢一号");
    EXPECT_EQ(wares.Find("A1001")->Values("KEY"), "A1001");
    EXPECT_EQ(exchange.Requests().back().protocol, "PL_QueryWareList");
}

TEST_F(ExchangeEndToEnd, AnOrderGetsItsAppNoAndItsReturnsReachTheOwnerWindow) {
    Window owner;
    TAutoBackData back;
    // With an owner set the returns go to that window; without one they go to
    // DownOrderFrameHandle, as a later test shows.
    back.SetOwner(owner.Get());
    TOperationDataGeneral order;
    ASSERT_TRUE(order.ExecuteProtocol("PL_Order", "PCODE=A1001,APPMONEY=5000"))
        << order.GetLastError();
    const std::string appNo = order.GetValue("APPNO");
    // The exchange is new, so this is its first order: number 1, padded with zeros to eight
    // digits.
    EXPECT_EQ(appNo, "00000001");
    EXPECT_TRUE(owner.seen.empty()) << "returns come from the event loop, after the answer";

    ASSERT_TRUE(RunUntil([&] { return owner.seen.size() >= 3; }));
    std::vector<win::LPARAM> codes;
    for (const Seen& s : owner.seen) {
        EXPECT_EQ(s.msg, 1225u);
        codes.push_back(s.lParam);
    }
    // One order brings three returns, all under message 1225 and told apart by lParam. Their
    // sequence is part of the check: the first names the APPNO from the answer, the third carries
    // the contract's money.
    EXPECT_EQ(codes, (std::vector<win::LPARAM>{10273, 10274, 10275}));
    EXPECT_NE(owner.seen[0].text.find("APPNO=" + appNo + "\x01"), std::string::npos)
        << owner.seen[0].text;
    EXPECT_NE(owner.seen[2].text.find("CONTMONEY=5000\x01"), std::string::npos);
}

TEST_F(ExchangeEndToEnd, TheOrderQueryListsWhatWasOrdered) {
    TOperationDataGeneral order;
    ASSERT_TRUE(order.ExecuteProtocol("PL_Order", "PCODE=A1001,APPMONEY=5000"))
        << order.GetLastError();
    TQueryStringDataGeneral orders;
    orders.SetKeyFields("APPNO");
    ASSERT_TRUE(orders.QueryProtocol("PL_QueryOrder", "")) << orders.GetLastError();
    ASSERT_EQ(orders.RecordCount(), 1u);
    // The number from the order's answer must serve as the key of the same order in the query.
    EXPECT_EQ(orders.Find(order.GetValue("APPNO"))->Values("PCODE"), "A1001");
    EXPECT_EQ(exchange.Requests().back().protocol, "PL_QueryOrder");
}

TEST_F(ExchangeEndToEnd, ReturnsWithoutAnOwnerReachTheDownOrderFrame) {
    Window downOrder;
    DownOrderFrameHandle = downOrder.Get();
    TAutoBackData back;
    TOperationDataGeneral order;
    ASSERT_TRUE(order.ExecuteProtocol("PL_Order", "PCODE=A2001,APPMONEY=4000"));
    ASSERT_TRUE(RunUntil([&] { return downOrder.seen.size() >= 3; }));
    // The handle is global and the window local to this test, so it is cleared before the window
    // goes.
    DownOrderFrameHandle = 0;
    EXPECT_EQ(downOrder.seen[2].lParam, 10275);
}

TEST_F(ExchangeEndToEnd, TheExchangeRejectsAndTheModuleShowsItsReason) {
    TOperationDataGeneral order;
    // 1500 is above the minimum of 1000 but no multiple of it, so the second half of the rule
    // refuses it.
    EXPECT_FALSE(order.ExecuteProtocol("PL_Order", "PCODE=A1001,APPMONEY=1500"));
    EXPECT_EQ(order.GetLastError(), "申请金额必须不小于1000且为其整数倍");
    EXPECT_EQ(order.GetValue("APPNO"), "");
    // The password is read from the host again for the next request, so the change takes effect
    // without a new connection.
    host.values["Trade.Password"] = "wrong";
    TQueryStringDataGeneral money;
    EXPECT_FALSE(money.QueryProtocol("PL_QueryMoney", ""));
    EXPECT_EQ(money.GetLastError(), "交易员代码或密码错误");
    // The refused order must leave the trader's starting money untouched.
    EXPECT_EQ(exchange.MoneyOf("T0001"), 1000000);
}

TEST_F(ExchangeEndToEnd, QuoteObjectsGetTheSnapshotAndTheFeed) {
    Window board;
    TItemStaticMarket snapshot;
    TItemDynamicMarket changes;
    snapshot.SetOwner(board.Get());
    changes.SetOwner(board.Get());
    QuoteFeed feed(exchange);
    feed.SetRate(500);
    // The snapshot's 10289 must come first, whatever the feed has pushed by then. Waiting for more
    // than three messages leaves room for changes, 10291, behind it.
    ASSERT_TRUE(
        RunUntil([&] { return board.seen.size() > 3 && board.seen.front().lParam == 10289; }));
    feed.SetRate(0);
    EXPECT_NE(snapshot.AnswerBody().find("A3001"), std::string::npos);
    EXPECT_EQ(board.seen.back().lParam, 10291);
    EXPECT_FALSE(changes.AnswerBody().empty());
}

TEST_F(ExchangeEndToEnd, ADisconnectedServiceShowsItOnTheStatusLineAndSendsNothing) {
    host.Service("Trade")->SetConnected(false);
    // Three counts show that nothing went out: the exchange's request list, the trader's money and
    // the service's own counter.
    const std::size_t before = exchange.Requests().size();
    TOperationDataGeneral order;
    EXPECT_FALSE(order.ExecuteProtocol("PL_Order", "PCODE=A1001,APPMONEY=5000"));
    ASSERT_FALSE(host.statusLines.empty());
    EXPECT_EQ(host.statusLines.back().text, "指令发送失败,原因:服务器连接断开!");
    EXPECT_EQ(exchange.Requests().size(), before);
    EXPECT_EQ(exchange.MoneyOf("T0001"), 1000000);
    EXPECT_EQ(host.Service("Trade")->RequestsSent(), 0u);
}

TEST_F(ExchangeEndToEnd, TheQuoteFeedRunsAtAFewQuotesPerWareUpToItsLimit) {
    QuoteFeed feed(exchange);
    // The rate is the total for all wares in quotes per second, so the default grows with the
    // number of wares.
    EXPECT_EQ(feed.Rate(), QuoteFeed::DefaultPerWarePerSecond * exchange.WareCount());
    // Rates outside the range are brought to its ends instead of refused: 1e9 becomes MaxPerSecond
    // and -5 becomes 0.
    feed.SetRate(1e9);
    EXPECT_EQ(feed.Rate(), QuoteFeed::MaxPerSecond);
    feed.SetRate(-5);
    EXPECT_EQ(feed.Rate(), 0);
    feed.SetRate(200);
    ASSERT_TRUE(RunUntil([&] { return feed.Pushed() >= 20; }));
    feed.SetRate(0);
    const auto pushed = feed.Pushed();
    // The condition is constant false, so this is a plain wait of 200 ms with the event loop
    // running. At the former rate of 200 per second about 40 more quotes would arrive in that
    // time.
    RunUntil([] { return false; }, 200); // a stopped feed pushes nothing more
    EXPECT_EQ(feed.Pushed(), pushed);
}
