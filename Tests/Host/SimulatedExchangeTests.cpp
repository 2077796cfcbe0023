/*
 * Drives the simulated exchange in-process on the sample data and checks its answers, its money
 * keeping and the packets it pushes. A request goes out as code-page text through the trade
 * connection, and the answer comes back at once as a return code and a body that is split into
 * records. Pushed packets take another path: they are posted, and reach a Collector only when
 * win::ProcessPostedMessages runs. The data has to be loaded, the commands set and the connections
 * made before a request is sent through them. The later tests without the fixture build their own
 * exchange to vary the clock, the data folder or the protocol dictionary.
 */
#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Platform/Text/CodePage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QTime>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Fields of a record and records of an answer, as the exchange writes them.
std::vector<std::vector<std::string>> Records(std::string_view body) {
    // Byte 6 ends a record and byte 1 separates fields. A closing byte 6 adds no empty record, but
    // a closing byte 1 does leave an empty last field: "K=1", byte 1, byte 6 gives one record
    // {"K=1", ""}. An empty body gives no records.
    std::vector<std::vector<std::string>> out;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\x06', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::vector<std::string> fields;
        const std::string_view rec = body.substr(start, end - start);
        std::size_t f = 0;
        while (true) {
            const std::size_t sep = rec.find('\x01', f);
            // For the last field sep is npos, and substr cuts the oversized length down to what is
            // left of the record.
            fields.emplace_back(rec.substr(f, sep - f));
            if (sep == std::string_view::npos)
                break;
            f = sep + 1;
        }
        out.push_back(std::move(fields));
        // Without a closing byte 6, end is the body's size, so start passes it and the loop stops.
        start = end + 1;
    }
    return out;
}

// For table answers records[0] holds the column names and the values start at records[1]. Bodies
// made of name=value pairs have no names record, and the tests compare those by body or by field
// position.
struct Answer {
    std::string code;
    std::string body; // UTF-8
    std::vector<std::vector<std::string>> records;
    // Finds the column by its name in the first record and reads the same position in the chosen
    // one. A missing record, an unknown name and a short record all give an empty string, so a
    // test that builds on the value should assert it first.
    std::string Value(std::string_view name, std::size_t record = 1) const {
        if (records.size() <= record)
            return {};
        for (std::size_t i = 0; i < records[0].size(); ++i)
            if (records[0][i] == name)
                return i < records[record].size() ? records[record][i] : std::string();
        return {};
    }
};

// T0001 is the trader most tests act as; its balance starts at 1000000.
const std::string Credentials = "TRADERID=T0001\x01TRADERPWD=888888\x01";

// GoogleTest builds a new fixture for each test, so balances and order numbers start over: the
// first order of a test is 00000001 again.
class SimulatedExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running on an exchange without data.
        ASSERT_TRUE(exchange.LoadData(std::string(JX_SOURCE_DIR) + "/Data", error)) << error;
        const char* protocols[] = {"PL_TradeTime",  "PL_QueryWareList", "PL_QueryWare",
                                   "PL_Order",      "PL_Sale",          "PL_Flat",
                                   "PL_Repeal",     "PL_FlatRepeal",    "PL_QueryMoney",
                                   "PL_QueryOrder", "PL_QueryContract", "PL_QuerySettle"};
        // The commands run from 0x2001 for PL_TradeTime to 0x200C for PL_QuerySettle. Their values
        // do not matter to the tests, which go through CommandOf, but they must differ from each
        // other.
        std::uint16_t command = 0x2001;
        for (const char* p : protocols)
            exchange.SetProtocolCommand(p, command++);
        // A fixed date lets the tests compare APPDATE and OPERDATE with a literal. No clock is
        // set, so trading hours go by the real time of day, and orders pass because the sample
        // data has a period that lasts all day.
        exchange.SetTradeDate("20270105");
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"));
        trade = host.Service("Trade");
        market = host.Service("Market");
    }
    // Delivers what is still posted while the host and the exchange exist; both are destroyed
    // after this call.
    void TearDown() override { win::ProcessPostedMessages(); }

    // Sends one request as the given trader and returns the decoded answer. It does not run posted
    // messages, so a test can look at the state between an answer and its pushes.
    Answer Ask(std::string_view protocol, std::string_view fields,
               std::string_view credentials = Credentials) {
        TSocketPacket request(0, exchange.CommandOf(protocol)), answer(0, 0);
        // The separator put in here follows one that Credentials already ends with, so the
        // exchange gets an empty field between the two parts and has to pass over it.
        request.WriteText(
            text::ToCodePage(std::string(credentials) + "\x01" + std::string(fields)));
        // An ASSERT cannot be used here, since it returns without a value and this function has to
        // return an Answer.
        EXPECT_TRUE(trade->SendAndWait(request, answer));
        Answer a{answer.ReturnCode(), text::FromCodePage(answer.ReadText()), {}};
        a.records = Records(a.body);
        return a;
    }

    // Declared before the exchange and so destroyed after it: the connections the exchange was
    // given outlive it. trade and market only point into the host.
    HostStandIn host;
    SimulatedExchange exchange;
    ConnectionService* trade = nullptr;
    ConnectionService* market = nullptr;
};

// Unregisters when it goes, as every receiver of the module does.
class Collector final : public IDataReceiver {
public:
    Collector() = default;
    // The services know the receiver by its address, so a copy would not be registered itself, yet
    // its destructor would work through the same list of services.
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    // Has to run while the services still exist. In the tests the collector is a local of the test
    // body, which ends before the fixture's host is destroyed.
    ~Collector() {
        for (ConnectionService* s : services) {
            s->UnregisterCommands(Self());
            s->DetachReceiver(Self());
        }
    }
    // Registration can itself cause a push: listening for the static quote codes is what brings
    // the snapshot in the quote tests. The service is remembered for the destructor.
    void Listen(ConnectionService* service, std::initializer_list<std::uint16_t> codes) {
        services.push_back(service);
        for (const std::uint16_t code : codes)
            service->RegisterCommand(Self(), code);
    }
    std::vector<ConnectionService*> services;
    // Hands out the pointer without counting a reference, and sets it to null for an interface it
    // does not have.
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        *obj = iid == IDataReceiver::IID || iid == com::IInterface::IID
                   ? static_cast<IDataReceiver*>(this)
                   : nullptr;
        return *obj ? com::S_OK : com::E_NOINTERFACE;
    }
    // The object lives as long as its scope. The constant -1 stands for no counting, so a
    // reference held elsewhere does not keep it alive.
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }
    void ReceivePacket(TSocketPacket& p) override {
        // Command and text are copied out, because the packet is only lent for the call. The text
        // is turned into UTF-8 to compare with the literals here.
        packets.push_back({p.GetCommand(), text::FromCodePage(p.ReadText())});
    }
    // Registering and unregistering must pass the same interface pointer, so both take it from
    // here.
    com::IInterface* Self() { return static_cast<IDataReceiver*>(this); }
    struct Got {
        std::uint16_t command;
        std::string body;
    };
    std::vector<Got> packets;
    // The commands in order of arrival, so that one comparison checks both which packets came and
    // their sequence.
    std::vector<std::uint16_t> Commands() const {
        std::vector<std::uint16_t> c;
        for (const auto& p : packets)
            c.push_back(p.command);
        return c;
    }
};

} // namespace

TEST_F(SimulatedExchangeTest, RejectsWhatARealExchangeWouldReject) {
    struct Case {
        const char* what;
        const char* protocol;
        std::string credentials;
        std::string fields;
        std::string_view code;
    };
    // The literals are split after \x01 where the next field starts with A to F, because a
    // hexadecimal escape takes in all hex digits that follow: "\x01APPMONEY" would not give byte 1
    // and then the name. The ware A1001 trades in steps of 1000, so 500 is too small and 1500
    // falls between steps. T0002 has 20000, so 30000 fails on money alone. 5e3, +5000 and 0x3E8,
    // which is 1000, would be good amounts to a lenient number parser; here they must be refused.
    const Case cases[] = {
        {"wrong password", "PL_QueryMoney", "TRADERID=T0001\x01TRADERPWD=1\x01", "",
         exchange_code::BadCredentials},
        {"unknown trader", "PL_QueryMoney", "TRADERID=T9\x01TRADERPWD=888888\x01", "",
         exchange_code::BadCredentials},
        {"no credentials", "PL_TradeTime", "", "", exchange_code::BadCredentials},
        {"unknown ware", "PL_Order", Credentials,
         "PCODE=ZZ\x01"
         "APPMONEY=1000\x01",
         exchange_code::UnknownWare},
        {"below MINTRADE", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=500\x01",
         exchange_code::BadAmount},
        {"not a multiple", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=1500\x01",
         exchange_code::BadAmount},
        {"not a number", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=12a\x01",
         exchange_code::BadAmount},
        {"negative", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=-1000\x01",
         exchange_code::BadAmount},
        {"not enough money", "PL_Order", "TRADERID=T0002\x01TRADERPWD=123456\x01",
         "PCODE=A1001\x01"
         "APPMONEY=30000\x01",
         exchange_code::NotEnoughMoney},
        {"unknown order", "PL_Repeal", Credentials, "APPNO=99\x01", exchange_code::UnknownOrder},
        {"unknown ware asked", "PL_QueryWare", Credentials, "WAREID=ZZ\x01",
         exchange_code::UnknownWare},
        {"an exponent", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=5e3\x01",
         exchange_code::BadAmount},
        {"a sign", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=+5000\x01",
         exchange_code::BadAmount},
        {"a hexadecimal number", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=0x3E8\x01",
         exchange_code::BadAmount},
        {"grouped digits", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=\"5,000\"\x01",
         exchange_code::BadAmount},
        {"cents", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=5000.50\x01",
         exchange_code::BadAmount},
        {"a point without digits", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=5000.\x01",
         exchange_code::BadAmount},
        {"no amount", "PL_Order", Credentials,
         "PCODE=A1001\x01"
         "APPMONEY=\x01",
         exchange_code::BadAmount},
        {"an announced ware", "PL_Order", Credentials,
         "PCODE=A2002\x01"
         "APPMONEY=1000\x01",
         exchange_code::NotTrading},
        {"a ware taken up", "PL_Order", Credentials,
         "PCODE=A3003\x01"
         "APPMONEY=1000\x01",
         exchange_code::NotTrading},
    };
    // The cases share one exchange, so the balance and push checks after the loop cover them all
    // together.
    for (const Case& c : cases) {
        const Answer a = Ask(c.protocol, c.fields, c.credentials);
        EXPECT_EQ(a.code, c.code) << c.what;
        EXPECT_FALSE(a.body.empty()) << c.what << ": a rejection gives its reason";
    }
    EXPECT_EQ(exchange.MoneyOf("T0001"), 1000000) << "nothing rejected took money";
    EXPECT_EQ(trade->PendingPushes(), 0u) << "nothing rejected pushed a return";
}

TEST_F(SimulatedExchangeTest, AnUnknownCommandIsRejected) {
    // 0x7777 lies outside the commands set in SetUp. The answer still carries the request's
    // command, so the caller can match the two.
    TSocketPacket request(0, 0x7777), answer(0, 0);
    // Plain ASCII has the same bytes in the code page, so no conversion is needed.
    request.WriteText(Credentials);
    ASSERT_TRUE(trade->SendAndWait(request, answer));
    EXPECT_EQ(answer.ReturnCode(), exchange_code::UnknownProtocol);
    EXPECT_EQ(answer.GetCommand(), 0x7777);
}

TEST_F(SimulatedExchangeTest, AnswersANamesRecordThenValueRecords) {
    const Answer times = Ask("PL_TradeTime", "");
    EXPECT_EQ(times.code, "00000");
    ASSERT_EQ(times.records.size(), 5u) << "the sample's four periods";
    EXPECT_EQ(times.records[0], (std::vector<std::string>{"SECTNAME", "STARTTIME", "ENDTIME"}));
    EXPECT_EQ(times.records[1], (std::vector<std::string>{"上午", "093000", "113000"}));
    // The last record is closed too. Records drops the empty piece after it, so only the raw body
    // shows this.
    EXPECT_EQ(times.body.back(), '\x06');

    const Answer wares = Ask("PL_QueryWareList", "");
    ASSERT_EQ(wares.records.size(), exchange.WareCount() + 1);
    EXPECT_EQ(wares.Value("WAREID"), "A1001");
    EXPECT_EQ(wares.Value("BLOCKNAME"), "钢材板块");
    // Record 3 is the third ware, as record 0 holds the names.
    EXPECT_EQ(wares.Value("MINTRADE", 3), "2000");

    // One ware: the amount still open for application as a single pair.
    const Answer ware = Ask("PL_QueryWare", "WAREID=A1002\x01");
    EXPECT_EQ(ware.code, "00000");
    // This answer is a bare pair with no names record and no closing separator, so the whole body
    // is compared.
    EXPECT_EQ(ware.body, "REMAINMONEY=210000.00") << "300000, 90000 taken up";

    const Answer money = Ask("PL_QueryMoney", "");
    EXPECT_EQ(money.Value("MONEY"), "1000000");
    EXPECT_EQ(money.Value("FIRMNAME"), "华东钢贸有限公司");
}

TEST_F(SimulatedExchangeTest, AnOrderGetsItsAppNoAndPushesItsReturnsAfterTheAnswer) {
    Collector returns;
    // 10276 is listened for so that the exact comparison below also proves it is not sent for this
    // order.
    returns.Listen(trade, {10273, 10274, 10275, 10276});

    const Answer a = Ask("PL_Order", "PCODE=A1001\x01"
                                     "APPMONEY=5000\x01");
    ASSERT_EQ(a.code, "00000") << a.body;
    EXPECT_EQ(a.Value("APPNO"), "00000001");
    EXPECT_EQ(a.Value("APPDATE"), "20270105");
    // The money is taken by the time the answer is there, before any return has been delivered.
    EXPECT_EQ(exchange.MoneyOf("T0001"), 995000);
    EXPECT_TRUE(returns.packets.empty()) << "returns wait for the event loop";

    win::ProcessPostedMessages();
    ASSERT_EQ(returns.Commands(), (std::vector<std::uint16_t>{10273, 10274, 10275}));
    // Returns have the same layout as answers: a names record and then, for one order, one record
    // of values.
    const auto order = Records(returns.packets[0].body);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1][0], "00000001");
    const auto deal = Records(returns.packets[2].body);
    EXPECT_EQ(deal[0],
              (std::vector<std::string>{"APPNO", "PCODE", "PNAME", "CONTNO", "CONTMONEY"}));
    EXPECT_EQ(deal[1],
              (std::vector<std::string>{"00000001", "A1001", "螺纹钢一号", "00000001", "5000"}));

    // Decimals are accepted as long as they are zero: 1000.00 counts as 1000, while 5000.50 is
    // rejected in the test above.
    const Answer second = Ask("PL_Order", "PCODE=A1001\x01"
                                          "APPMONEY=1000.00\x01");
    EXPECT_EQ(second.Value("APPNO"), "00000002");
    const Answer orders = Ask("PL_QueryOrder", "");
    // The names record and the two orders.
    EXPECT_EQ(orders.records.size(), 3u);
}

TEST_F(SimulatedExchangeTest, ARepealReturnsTheOpenPartOnly) {
    // A9001 has 50000 open: 60000 deals 50000 and leaves 10000 open
    const Answer a = Ask("PL_Order", "PCODE=A9001\x01"
                                     "APPMONEY=60000\x01");
    // Asserted because the rest depends on a partly dealt order: 50000 dealt and 10000 frozen.
    ASSERT_EQ(a.Value("CONTMONEY"), "50000");
    EXPECT_EQ(Ask("PL_QueryMoney", "").Value("FROZENMONEY"), "10000");
    const Answer r = Ask("PL_Repeal", "APPDATE=20270105\x01"
                                      "APPNO=" +
                                          a.Value("APPNO") + "\x01");
    EXPECT_EQ(r.code, "00000") << r.body;
    // Only the open 10000 of the 60000 comes back, which leaves 950000.
    EXPECT_EQ(exchange.MoneyOf("T0001"), 1000000 - 50000);
    // The order is still known after its repeal, so a second try is refused as not allowed and not
    // as unknown.
    EXPECT_EQ(Ask("PL_Repeal", "APPNO=" + a.Value("APPNO") + "\x01").code,
              exchange_code::NotAllowed);

    const Answer full = Ask("PL_Order", "PCODE=A1001\x01"
                                        "APPMONEY=1000\x01");
    EXPECT_EQ(Ask("PL_Repeal", "APPNO=" + full.Value("APPNO") + "\x01").code,
              exchange_code::NotAllowed)
        << "a dealt order cannot be repealed";
    // This order is also fully dealt, yet the code is UnknownOrder: whose order it is counts
    // before what state it is in.
    EXPECT_EQ(Ask("PL_Repeal", "APPNO=" + full.Value("APPNO") + "\x01",
                  "TRADERID=T0002\x01TRADERPWD=123456\x01")
                  .code,
              exchange_code::UnknownOrder)
        << "another trader's order is not found";
}

TEST_F(SimulatedExchangeTest, ASettlementCanBeTakenOverByAnotherTrader) {
    const Answer order = Ask("PL_Order", "PCODE=A1001\x01"
                                         "APPMONEY=10000\x01");
    const Answer contracts = Ask("PL_QueryContract", "");
    const std::string contNo = contracts.Value("CONTNO");
    ASSERT_FALSE(contNo.empty());
    // The contract is for 10000, so settling 20000 of it is refused and leaves it whole for the
    // next request.
    EXPECT_EQ(Ask("PL_Flat", "CONTNO=" + contNo +
                                 "\x01"
                                 "ENDMONEY=20000\x01")
                  .code,
              exchange_code::BadAmount);
    // Offers 4000 of the 10000 for settlement, which leaves 6000 in the contract.
    const Answer flat = Ask("PL_Flat", "CONTDATE=20270105\x01"
                                       "CONTNO=" +
                                           contNo +
                                           "\x01"
                                           "ENDMONEY=4000\x01"
                                           "ADDMONEY=4\x01");
    ASSERT_EQ(flat.code, "00000") << flat.body;
    const std::string endNo = flat.Value("ENDNO");

    const std::string other = "TRADERID=T0002\x01TRADERPWD=123456\x01";
    // A trader cannot take over a settlement of their own. The same request from T0002 succeeds
    // next, so the refusal used up nothing.
    EXPECT_EQ(Ask("PL_Sale", "ORDERNO=" + endNo + "\x01LENDMONEY=3000\x01", Credentials).code,
              exchange_code::NotAllowed);
    // Takes 3000 of the 4000 on purpose: the 1000 left open is what the repeal below gives back.
    const Answer sale = Ask("PL_Sale", "ORDERNO=" + endNo + "\x01LENDMONEY=3000\x01", other);
    ASSERT_EQ(sale.code, "00000") << sale.body;
    EXPECT_EQ(exchange.MoneyOf("T0002"), 17000);
    // The seller receives the 3000 the buyer paid: 1000000 - 10000 + 3000 = 993000.
    EXPECT_EQ(exchange.MoneyOf("T0001"), 1000000 - 10000 + 3000);

    EXPECT_EQ(Ask("PL_FlatRepeal", "ORDERNO=" + endNo + "\x01").code, "00000");
    EXPECT_EQ(Ask("PL_FlatRepeal", "ORDERNO=" + endNo + "\x01").code, exchange_code::NotAllowed);
    // 6000 never offered plus the 1000 that was not taken over. The 3000 sold stays gone.
    EXPECT_EQ(Ask("PL_QueryContract", "").Value("LASTMONEY"), "7000");
    EXPECT_EQ(Ask("PL_QuerySettle", "").Value("STATE"), "已撤销");
}

TEST_F(SimulatedExchangeTest, StaticQuotesFollowRegistrationAndDynamicQuotesFollowTheFeed) {
    Collector board;
    // 10289 carries the snapshot sent on registration and 10291 the single quotes of the feed.
    board.Listen(market, {10289, 10291});
    // One quote more than there are wares, so the last one comes back to the first ware. With the
    // snapshot that makes WareCount() + 2 packets.
    exchange.PushDynamicQuotes(exchange.WareCount() + 1);
    win::ProcessPostedMessages();
    ASSERT_EQ(board.packets.size(), exchange.WareCount() + 2);
    EXPECT_EQ(board.packets[0].command, 10289);
    // quotes are pair records keyed by the ware: one for every ware traded, the tab rows left out
    const auto snapshot = Records(board.packets[0].body);
    ASSERT_EQ(snapshot.size(), exchange.WareCount());
    // 120000 of 500000 taken up is 24 percent. The empty last field comes from the separator that
    // closes the final pair.
    EXPECT_EQ(snapshot[0], (std::vector<std::string>{"KEY=A1001", "WAREID=A1001", "ALLMONEY=500000",
                                                     "RPTMONEY=120000", "MATCHRATE=24", ""}));
    EXPECT_EQ(board.packets[1].command, 10291);
    // each quote of the feed takes up one more MINTRADE of its ware
    EXPECT_EQ(Records(board.packets[1].body)[0][3], "RPTMONEY=121000");
    // One step of 1000 further: 121000 of 500000 is 24.2 percent.
    EXPECT_EQ(Records(board.packets[1].body)[0][4], "MATCHRATE=24.2");
    EXPECT_EQ(Records(board.packets.back().body)[0][0], "KEY=A1001") << "the feed goes round";
    EXPECT_EQ(Records(board.packets.back().body)[0][3], "RPTMONEY=122000");
    // The second round brought A1001 to 122000, and 500000 - 122000 is 378000, so the feed and the
    // ware query share one figure.
    EXPECT_EQ(Ask("PL_QueryWare", "WAREID=A1001\x01").body, "REMAINMONEY=378000.00")
        << "open is what the quotes do not show taken up";
}

TEST_F(SimulatedExchangeTest, WhatIsDealtStaysTakenUpWhenTheFeedGoesBackToTheStart) {
    // A9001: 50000, none taken up at the start
    const auto open = [&] { return Ask("PL_QueryWare", "WAREID=A9001\x01").body; };
    EXPECT_EQ(open(), "REMAINMONEY=50000.00");
    // From here on 20000 of the ware belongs to a contract, and a feed that starts again must not
    // offer it once more.
    ASSERT_EQ(Ask("PL_Order", "PCODE=A9001\x01"
                              "APPMONEY=20000\x01")
                  .Value("CONTMONEY"),
              "20000");
    EXPECT_EQ(open(), "REMAINMONEY=30000.00");
    // enough of the feed to fill the ware and start it again
    exchange.PushDynamicQuotes(exchange.WareCount() * 40);
    win::ProcessPostedMessages();
    // Asks for the whole amount of the ware, so the order deals whatever is open at that moment
    // and the rest stays undealt.
    const Answer order = Ask("PL_Order", "PCODE=A9001\x01"
                                         "APPMONEY=50000\x01");
    ASSERT_EQ(order.code, "00000") << order.body;
    // Where the feed stands after its rounds is left open, so only the upper limit is checked:
    // 50000 less the 20000 dealt before.
    EXPECT_LE(std::stoll(order.Value("CONTMONEY")), 30000) << "never more than the whole amount";
    // The order above took all that was open, whatever amount that was.
    EXPECT_EQ(open(), "REMAINMONEY=0.00");
}

TEST_F(SimulatedExchangeTest, TheFlatQuotesOfferTheSettlementsOpenAtTheStart) {
    Collector board;
    // 10290 is the snapshot of settlements on offer, sent on registration; 10292 carries later
    // changes to one offer.
    board.Listen(market, {10290, 10292});
    win::ProcessPostedMessages();
    ASSERT_EQ(board.packets.size(), 1u);
    EXPECT_EQ(board.packets[0].command, 10290);
    const auto offers = Records(board.packets[0].body);
    // Five offers and no names record, since these are pair records like the ware quotes.
    ASSERT_EQ(offers.size(), 5u);
    // 20000 of 锌锭 at 3.7 percent a year for 42 days: 86.33 of interest, a subsidy of 50
    const std::vector<std::string> first = {"KEY=S0000001",
                                            "ENDNO=S0000001",
                                            "WAREID=A3003",
                                            "PNAME=锌锭",
                                            "PTYPE=A",
                                            "PROJENDDATE=20270228",
                                            "INRATEN=3.7",
                                            "INRATED=20050",
                                            "ENDMONEY=20086.33",
                                            "ADDMONEY=50",
                                            "LASTMONEY=20000",
                                            "LMONEY=86.33",
                                            "BALDAYS=42",
                                            "BAKINCOME=86.33",
                                            "INRATEY=1.56",
                                            "RTNTYPE=1",
                                            "EXPPERIOD=按月付息",
                                            ""};
    // The interest counts a year of 360 days: 20000 * 0.037 * 42 / 360 = 86.33, which makes
    // ENDMONEY 20086.33. INRATED is 20000 plus the subsidy of 50. INRATEY agrees with the interest
    // less the subsidy, 36.33 on 20000 over the same days: 1.557 percent a year, rounded to 1.56.
    EXPECT_EQ(offers[0], first);
    // another trader takes part of it over: the offer is pushed with what is left
    const Answer sale = Ask("PL_Sale", "ORDERNO=S0000001\x01LENDMONEY=5000\x01");
    ASSERT_EQ(sale.code, "00000") << sale.body;
    win::ProcessPostedMessages();
    ASSERT_EQ(board.packets.back().command, 10292);
    // Field 10 is LASTMONEY, counted from KEY as 0 in the list above: 20000 - 5000.
    EXPECT_EQ(Records(board.packets.back().body)[0][10], "LASTMONEY=15000");
}

TEST_F(SimulatedExchangeTest, ProtocolCommandsComeFromTheDictionary) {
    // A separate exchange, so the commands set in SetUp cannot answer for the ones read here.
    SimulatedExchange fresh;
    std::string error;
    // The items mix upper and lower case in their attribute names, and both spellings have to be
    // read.
    ASSERT_TRUE(fresh.LoadProtocols(R"(<?xml version="1.0" encoding="UTF-8"?>
<Root><Dict/><Group><protocol>
  <Item Code="PL_Order" Name="委托" MainType="40" SubType="49"/>
  <Item code="PL_Repeal" maintype="296" subtype="2"/>
  <Item Code="PL_None"/>
</protocol></Group></Root>)",
                                    error))
        << error;
    // The main type is the high byte and the subtype the low one: 40 * 256 + 49 = 10289.
    EXPECT_EQ(fresh.CommandOf("PL_Order"), 10289);
    // 296 is 0x128. Its low byte 0x28 becomes the high byte of the command, and subtype 2 gives
    // 0x2802.
    EXPECT_EQ(fresh.CommandOf("PL_Repeal"), 0x2802) << "each type keeps its low byte";
    EXPECT_EQ(fresh.CommandOf("PL_None"), 0) << "command 0 is never a protocol";
    // Well-formed XML without any protocols fails just as broken XML does on the next line.
    EXPECT_FALSE(fresh.LoadProtocols("<Root/>", error));
    EXPECT_FALSE(fresh.LoadProtocols("<Root", error));
}

TEST_F(SimulatedExchangeTest, AnOrderTakesTheWaresOfTheTradingStageAndPlainAmounts) {
    struct Case {
        const char* ware;
        const char* amount;
    };
    // Blanks around the amount, zero decimals and leading zeros are all accepted: "001000" is
    // 1000.
    for (const Case& c : {Case{"A1001", "5000"}, Case{"A1002", " 1500.00 "}, Case{"A3001", "5000"},
                          Case{"A9001", "001000"}}) {
        const Answer a = Ask("PL_Order", "PCODE=" + std::string(c.ware) + "\x01" +
                                             "APPMONEY=" + c.amount + "\x01");
        EXPECT_EQ(a.code, "00000") << c.ware << " " << c.amount << ": " << a.body;
    }
    // The sum, 12500, also proves that each amount was read at its right value and not merely
    // accepted.
    EXPECT_EQ(exchange.MoneyOf("T0001"), 1000000 - 5000 - 1500 - 5000 - 1000);
    const Answer left = Ask("PL_QueryWare", "WAREID=A1001\x01");
    EXPECT_EQ(left.body, "REMAINMONEY=375000.00")
        << "500000, 120000 taken up at the start and 5000 dealt";
}

// Sets the clock by hand and compares TradingOpen with what an order is really answered. The data
// folder is put together from two sample files and a table of periods written here.
TEST(SimulatedExchangeClock, OrdersAreTakenOnlyWhileATradingPeriodIsOpen) {
    // The sample data without its period that lasts all day.
    TempFolder data;
    const std::string sample = std::string(JX_SOURCE_DIR) + "/Data/";
    for (const char* file : {"Resource/WareInfo.tbl", "Exchange/TB_TRADER.txt"}) {
        // copy_file does not create missing folders.
        std::filesystem::create_directories(std::filesystem::path(data.File(file)).parent_path());
        std::filesystem::copy_file(sample + file, data.File(file));
    }
    // Two periods with a midday gap, in the layout of the sample: a line of column names, then
    // tab-separated values.
    data.Write("Exchange/TB_TRADETIME.txt", "SECTNAME\tSTARTTIME\tENDTIME\n"
                                            "上午\t093000\t113000\n"
                                            "下午\t133000\t150000\n");
    HostStandIn host;
    SimulatedExchange exchange;
    std::string error;
    ASSERT_TRUE(exchange.LoadData(data.Dir(), error)) << error;
    exchange.SetProtocolCommand("PL_Order", 0x1101);
    exchange.SetProtocolCommand("PL_QueryWare", 0x1003);
    exchange.Connect(*host.Service("Trade"), *host.Service("Market"));
    // Sends any command as T0001, not just orders, and returns the code with the reason as UTF-8.
    const auto order = [&](std::uint16_t command, std::string_view fields) {
        TSocketPacket request(0, command), answer(0, 0);
        request.WriteText(text::ToCodePage(Credentials + std::string(fields)));
        EXPECT_TRUE(host.Service("Trade")->SendAndWait(request, answer));
        return std::pair(answer.ReturnCode(), text::FromCodePage(answer.ReadText()));
    };
    struct Case {
        const char* clock;
        bool open;
    };
    // A period includes its start and excludes its end: 093000 and 112959 are open, 113000 and
    // 150000 are closed. The four open times deal 1000 each, well within the money and the ware,
    // so a refusal can come only from the clock.
    for (const Case& c : {Case{"093000", true}, Case{"101500", true}, Case{"112959", true},
                          Case{"113000", false}, Case{"120000", false}, Case{"140000", true},
                          Case{"150000", false}, Case{"000000", false}, Case{"235959", false}}) {
        exchange.SetClock(c.clock);
        EXPECT_EQ(exchange.TradingOpen(), c.open) << c.clock;
        const auto [code, reason] = order(0x1101, "PCODE=A1001\x01"
                                                  "APPMONEY=1000\x01");
        if (c.open) {
            EXPECT_EQ(code, "00000") << c.clock << ": " << reason;
        } else {
            EXPECT_EQ(code, exchange_code::OutsideHours) << c.clock;
            EXPECT_EQ(reason, "当前不是交易时间,不能委托") << c.clock;
        }
        EXPECT_EQ(order(0x1003, "WAREID=A1001\x01").first, "00000")
            << c.clock << ": a ware is looked up at any time";
    }
    // The accepted orders have posted their returns. They are delivered here, while the host and
    // the exchange are still in scope.
    win::ProcessPostedMessages();
}

// Without a clock set, the exchange goes by the local time of day, as Qt reads it.
TEST(SimulatedExchangeClock, WithoutAClockTheLocalTimeOfDayCounts) {
    const std::string sample = std::string(JX_SOURCE_DIR) + "/Data/";
    // Read once, so all periods are laid around the same moment. The exchange reads the time
    // itself a little later, which the minute on either side allows for.
    const QTime now = QTime::currentTime();
    // a minute either side, and periods a few minutes before and after; not across midnight
    if (now < QTime(0, 6) || now > QTime(23, 54)) {
        // The periods reach 300 seconds away from now, and addSecs wraps round at midnight, which
        // would put an end before its start. Six minutes leave a minute to spare.
        GTEST_SKIP() << "too near midnight";
    }
    const auto at = [&](int seconds) {
        return now.addSecs(seconds).toString("HHmmss").toStdString();
    };
    // The period around now must be open; the ones that ended four minutes ago or begin in four
    // minutes must be closed.
    for (const auto& [start, end, open] :
         {std::tuple{at(-60), at(60), true}, std::tuple{at(-300), at(-240), false},
          std::tuple{at(240), at(300), false}}) {
        TempFolder data;
        for (const char* file : {"Resource/WareInfo.tbl", "Exchange/TB_TRADER.txt"}) {
            std::filesystem::create_directories(
                std::filesystem::path(data.File(file)).parent_path());
            std::filesystem::copy_file(sample + file, data.File(file));
        }
        data.Write("Exchange/TB_TRADETIME.txt",
                   "SECTNAME\tSTARTTIME\tENDTIME\n全天\t" + start + "\t" + end + "\n");
        // No SetClock here, which is the point of the test, and no Connect, as TradingOpen needs
        // only the loaded data.
        SimulatedExchange exchange;
        std::string error;
        ASSERT_TRUE(exchange.LoadData(data.Dir(), error)) << error;
        EXPECT_EQ(exchange.TradingOpen(), open) << start << "-" << end;
    }
}

TEST(SimulatedExchangeData, ASourceThatIsAFolderIsNamedAndTheOthersStillLoad) {
    TempFolder data;
    // A full copy is used because the test renames and replaces files in it.
    std::filesystem::copy(std::string(JX_SOURCE_DIR) + "/Data", data.Path(),
                          std::filesystem::copy_options::recursive);
    for (const char* source : {"Resource/WareInfo.tbl", "Exchange/TB_TRADER.txt"}) {
        SCOPED_TRACE(source);
        const std::string path = data.File(source);
        // The file is set aside and a folder takes its name, so the path exists but cannot be read
        // as a file.
        std::filesystem::rename(path, path + ".kept");
        std::filesystem::create_directory(path);
        SimulatedExchange exchange;
        std::string error;
        EXPECT_FALSE(exchange.LoadData(data.Dir(), error));
        // The path in the message tells which source failed; the comparison is exact, so nothing
        // else may be added.
        EXPECT_EQ(error, path + ": Is a directory");
        std::filesystem::remove(path);
        // Puts the file back, so that the next round again has just one broken source.
        std::filesystem::rename(path + ".kept", path);
    }
    const std::string wares = data.File("Resource/WareInfo.tbl");
    std::filesystem::remove(wares);
    std::filesystem::create_directory(wares);
    std::vector<std::string> errors;
    // Collects one error per failing source and goes on, so the tables of the remaining files are
    // still returned.
    const auto tables = LoadTableSources(data.File("Resource"), errors);
    EXPECT_EQ(errors, std::vector<std::string>{wares + ": Is a directory"});
    EXPECT_FALSE(tables.empty()) << "the other sources";
    for (const auto& table : tables)
        EXPECT_NE(table.Name, "TB_JX_WARE");
}

// The codes are taken from the dictionary itself, so a protocol added there is checked without a
// change here.
TEST(SimulatedExchangeProtocols, EveryProtocolOfTheSampleDictionaryIsAnswered) {
    const std::string dictionary = std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml";
    SimulatedExchange exchange;
    std::string error;
    ASSERT_TRUE(exchange.LoadData(std::string(JX_SOURCE_DIR) + "/Data", error)) << error;
    ASSERT_TRUE(exchange.LoadProtocolFile(dictionary, error)) << error;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(dictionary.c_str()));
    // Counted so that the test cannot pass with a loop that found no entries.
    std::size_t protocols = 0;
    for (const auto& entry : doc.child("Root").child("Protocol").children("Entry")) {
        const std::string code = entry.attribute("Code").value();
        SCOPED_TRACE(code);
        ++protocols;
        TSocketPacket request(0, exchange.CommandOf(code)), answer(0, 0);
        request.WriteText(text::ToCodePage(Credentials));
        // Calls the exchange directly, without a host or a connection. Only credentials are sent,
        // so other rejections, such as a missing ware, are fine; just an unknown protocol fails.
        ASSERT_TRUE(exchange.Answer(request, answer, error));
        EXPECT_NE(answer.ReturnCode(), exchange_code::UnknownProtocol)
            << text::FromCodePage(answer.ReadText());
    }
    EXPECT_GE(protocols, 13u);
}

TEST_F(SimulatedExchangeTest, MoneyMovementsAreListedOldestFirstWithinTheDates) {
    // Not among the commands of SetUp, so it is added here with a number outside their range.
    exchange.SetProtocolCommand("PL_QueryIOMoney", 0x2101);
    EXPECT_EQ(Ask("PL_QueryIOMoney", "").records.size(), 1u) << "the names record only";
    // A9001 has 50000 open: 60000 deals 50000, freezes 10000, and the repeal frees them
    const Answer order = Ask("PL_Order", "PCODE=A9001\x01"
                                         "APPMONEY=60000");
    ASSERT_EQ(order.code, "00000") << order.body;
    const std::string appNo = order.Value("APPNO");
    // The last field may go without its closing separator, as here and in the order above.
    ASSERT_EQ(Ask("PL_Repeal", "APPNO=" + appNo).code, "00000");

    // Both dates are the trade date itself, so the range has to include its two ends.
    const Answer all = Ask("PL_QueryIOMoney", "BEGINDATE=20270105\x01"
                                              "ENDDATE=20270105");
    ASSERT_EQ(all.code, "00000") << all.body;
    std::int64_t paid = 0, frozen = 0, released = 0;
    // Starts at 1 to pass over the names record; KEY counts the movements from 0, hence r - 1
    // below.
    for (std::size_t r = 1; r < all.records.size(); ++r) {
        EXPECT_EQ(all.Value("OPERDATE", r), "20270105");
        EXPECT_EQ(all.Value("OPERTIME", r).size(), 6u);
        EXPECT_EQ(all.Value("KEY", r), std::to_string(r - 1));
        const std::string type = all.Value("MTYPE", r);
        // Type A is summed as paid and C as frozen, and whatever is left counts as released. The
        // totals hold however many records the exchange splits the amounts into.
        const std::int64_t money = std::stoll(all.Value("MONEY", r));
        (type == "A" ? paid : type == "C" ? frozen : released) += money;
        EXPECT_NE(all.Value("REMARK", r).find(appNo), std::string::npos);
    }
    EXPECT_EQ(paid, 50000);
    EXPECT_EQ(frozen, 10000);
    EXPECT_EQ(released, 10000) << "the repeal gives back what stayed frozen";
    // The repeal came last, so finding it in the last record shows that the list runs from old to
    // new.
    EXPECT_EQ(all.Value("INOUTTYPE", all.records.size() - 1), "撤单解冻");

    // A range that begins the day after the trade date leaves only the names record.
    EXPECT_EQ(Ask("PL_QueryIOMoney", "BEGINDATE=20270106").records.size(), 1u);
    const std::string buyer = "TRADERID=T0002\x01TRADERPWD=123456\x01";
    EXPECT_EQ(Ask("PL_QueryIOMoney", "", buyer).records.size(), 1u) << "another trader's";

    // A settlement taken over: the buyer pays, the seller is paid.
    const std::string contNo = Ask("PL_QueryContract", "").Value("CONTNO");
    // Settles 10000 of the 50000 contract, an amount T0002 can pay from its 20000.
    const Answer flat = Ask("PL_Flat", "CONTNO=" + contNo +
                                           "\x01"
                                           "ENDMONEY=10000\x01"
                                           "ADDMONEY=4");
    ASSERT_EQ(flat.code, "00000") << flat.body;
    ASSERT_EQ(Ask("PL_Sale",
                  "ORDERNO=" + flat.Value("ENDNO") +
                      "\x01"
                      "LENDMONEY=10000",
                  buyer)
                  .code,
              "00000");
    const Answer paid2 = Ask("PL_QueryIOMoney", "", buyer);
    // The names and a single payment: taking over a settlement freezes nothing first.
    ASSERT_EQ(paid2.records.size(), 2u);
    EXPECT_EQ(paid2.Value("MTYPE"), "A");
    EXPECT_EQ(paid2.Value("MONEY"), "10000");
    const Answer seller = Ask("PL_QueryIOMoney", "");
    // The seller's earlier movements are still listed, so the income is looked for in the last
    // record.
    EXPECT_EQ(seller.Value("INOUTTYPE", seller.records.size() - 1), "了结收入");
    EXPECT_EQ(seller.Value("MTYPE", seller.records.size() - 1), "B");
}
