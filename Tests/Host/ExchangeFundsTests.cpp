// What the simulated exchange answers and refuses for the funds and the order dialogs: the funds
// figures, the subsidy of an early settlement, and the host's income queries over its books.

#include "Host/HostStandIn.h"
#include "Host/IncomeQueries.h"
#include "Host/SimulatedExchange.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/StringList.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <string>

namespace {

// Sends hand-written requests to the simulated exchange through the Trade service, without the
// module's protocol objects, so the tests see the codes and bodies as answered. SetUp loads the
// sample data, protocols and income books before it connects, and fixes the trade date so that
// results don't depend on the day of the run. Ask does one exchange of packets; Answer::Value and
// LatestContract then pick single fields out of the body, often to feed the next request. TearDown
// disconnects first and then runs the messages still posted, so that none is left for a later
// test.
class ExchangeFundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        std::string error;
        const std::string data = std::string(JX_SOURCE_DIR) + "/Data/";
        ASSERT_TRUE(exchange.LoadData(data, error)) << error;
        ASSERT_TRUE(exchange.LoadProtocolFile(data + "JXModule.xml", error)) << error;
        ASSERT_TRUE(exchange.LoadIncomeFile(data + "Exchange/TB_INCOME.txt", error)) << error;
        exchange.SetTradeDate("20261227");
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"));
    }
    void TearDown() override {
        exchange.Disconnect();
        win::ProcessPostedMessages();
    }

    // A successful query's body is a table: the field names, then the records, each closed by
    // \x06, with \x01 between fields. A refused request has the reason as plain text in its place.
    struct Answer {
        std::string code, body;
        // the value of the field in the first record after the names
        std::string Value(std::string_view name) const {
            // Cuts a record at each \x01 and keeps empty fields, so that positions in names and
            // values stay matched: "A\x01\x01B" gives "A", "" and "B". For the last field end is
            // npos, and substr cuts the oversized length down to what is left.
            const auto split = [](std::string_view record) {
                std::vector<std::string_view> fields;
                for (std::size_t at = 0;;) {
                    const std::size_t end = record.find('\x01', at);
                    fields.push_back(record.substr(at, end - at));
                    if (end == std::string_view::npos)
                        return fields;
                    at = end + 1;
                }
            };
            const std::string_view all = body;
            const std::size_t names = all.find('\x06');
            const std::vector<std::string_view> fields = split(all.substr(0, names));
            // Takes the text between the first and second \x06, the first record. Without a second
            // one the length is again too large and substr stops at the end of the body.
            const std::vector<std::string_view> values =
                split(all.substr(names + 1, all.find('\x06', names + 1) - names - 1));
            // The shorter list ends the search, so a name without a value gives an empty string,
            // as an unknown name does.
            for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
                if (fields[i] == name)
                    return std::string(values[i]);
            return {};
        }
    };
    // A request as it arrives on the wire, straight from the trader's pairs.
    Answer Ask(std::string_view protocol, std::string_view pairs,
               std::string_view trader = "TRADERID=T0001\x01TRADERPWD=888888") {
        TSocketPacket request(0, exchange.CommandOf(protocol)), answer(0, 0);
        // The trader's pairs come first, joined to the others by \x01. Text crosses the wire in
        // the code page, hence the conversion here and the reverse one for the answer.
        request.WriteText(text::ToCodePage(std::string(trader) + "\x01" + std::string(pairs)));
        EXPECT_TRUE(host.Service("Trade")->SendAndWait(request, answer));
        return {answer.ReturnCode(), text::FromCodePage(answer.ReadText())};
    }
    std::string LatestContract() {
        const Answer a = Ask("PL_QueryContract", "");
        // The body ends with \x06, so the search starts one character before it and finds the \x06
        // in front of the last record. From "names\x06C1\x01x\x06C2\x01y\x06" the result is "C2".
        // This relies on the contract number being the first field and the newest contract the
        // last record.
        const std::size_t last = a.body.rfind('\x06', a.body.size() - 2);
        return a.body.substr(last + 1, a.body.find('\x01', last + 1) - last - 1);
    }

    HostStandIn host;
    SimulatedExchange exchange;
};

} // namespace

TEST_F(ExchangeFundsTest, ASettlementsSubsidyIsAPlainDecimalWithinTheItemsBounds) {
    // The amount leaves room for the accepted settlements below: four of 5000 on this contract,
    // 20000 in all.
    ASSERT_EQ(Ask("PL_Order", "PCODE=A1001\x01"
                              "APPMONEY=50000")
                  .code,
              "00000");
    const std::string a1001 = LatestContract();
    ASSERT_EQ(Ask("PL_Order", "PCODE=A3001\x01"
                              "APPMONEY=50000")
                  .code,
              "00000");
    const std::string a3001 = LatestContract(); // USETYPE C: no subsidy
    struct Case {
        std::string contract, subsidy, code, reason;
    };
    // Form and range are refused with different reasons. "-999999" is a proper decimal and fails
    // only on the bounds, while "1E0", "0x4", "+4", "4." and the empty text are no amounts at all.
    // Both bounds are allowed values.
    const Case cases[] = {
        {a1001, "4", "00000", ""},
        {a1001, "3.5", "00000", ""}, // LOWPRICE
        {a1001, "5.5", "00000", ""}, // HIGHPRICE
        {a1001, "4.25", "00000", ""},
        {a1001, "3.4", "10003", "补贴必须在3.5与5.5之间"},
        {a1001, "-999999", "10003", "补贴必须在3.5与5.5之间"},
        {a1001, "1E0", "10003", "补贴[1E0]不是有效的金额"},
        {a1001, "0x4", "10003", "补贴[0x4]不是有效的金额"},
        {a1001, "+4", "10003", "补贴[+4]不是有效的金额"},
        {a1001, "4.", "10003", "补贴[4.]不是有效的金额"},
        {a1001, "", "10003", "补贴[]不是有效的金额"},
        {a3001, "0", "00000", ""},
        {a3001, "4", "10003", "该项目了结没有补贴"},
    };
    for (const Case& c : cases) {
        const Answer a = Ask("PL_Flat", "CONTNO=" + c.contract +
                                            "\x01"
                                            "ENDMONEY=5000\x01"
                                            "ADDMONEY=" +
                                            c.subsidy);
        EXPECT_EQ(a.code, c.code) << c.subsidy << ": " << a.body;
        // An empty reason marks an accepted case, whose body is not compared.
        if (!c.reason.empty()) {
            EXPECT_EQ(a.body, c.reason);
        }
    }
    // the offers keep their subsidies as sent, decimals too (ENDMONEY, ADDMONEY, TAKENMONEY)
    const std::string settled = Ask("PL_QuerySettle", "").body;
    // The separators and the neighbouring fields are part of the search text, so "4" cannot be
    // found inside "4.25".
    for (const char* subsidy : {"4", "3.5", "5.5", "4.25"})
        EXPECT_NE(settled.find(std::string("\x01"
                                           "5000\x01") +
                               subsidy +
                               "\x01"
                               "0\x01"),
                  std::string::npos)
            << subsidy;
    // another trader's contract is no contract of this trader
    EXPECT_EQ(Ask("PL_Flat",
                  "CONTNO=" + a1001 +
                      "\x01"
                      "ENDMONEY=1000\x01"
                      "ADDMONEY=4",
                  "TRADERID=T0002\x01TRADERPWD=123456")
                  .body,
              "合同[" + a1001 + "]不存在");
}

TEST_F(ExchangeFundsTest, TheFundsFiguresFollowOrdersOffersAndTakeOvers) {
    ASSERT_EQ(Ask("PL_Order", "PCODE=A1001\x01"
                              "APPMONEY=5000")
                  .code,
              "00000");
    const Answer flat = Ask("PL_Flat", "CONTNO=" + LatestContract() +
                                           "\x01"
                                           "ENDMONEY=2000\x01"
                                           "ADDMONEY=4");
    ASSERT_EQ(flat.code, "00000") << flat.body;
    // A second trader takes over half of the offer of 2000. ENDNO from the settlement's answer is
    // what PL_Sale expects as ORDERNO.
    ASSERT_EQ(Ask("PL_Sale",
                  "ORDERNO=" + flat.Value("ENDNO") +
                      "\x01"
                      "LENDMONEY=1000",
                  "TRADERID=T0002\x01TRADERPWD=123456")
                  .code,
              "00000");
    const Answer money = Ask("PL_QueryMoney", "");
    ASSERT_EQ(money.code, "00000");
    // The figures can be followed by hand: 1000000 less the 5000 ordered plus the 1000 taken over
    // gives 996000 for USEMONEY and ALLMONEY, and with LENDMONEY's 3000 that makes SUMMONEY
    // 999000. The values are compared as text, so the two decimals count.
    const std::pair<const char*, const char*> figures[] = {
        {"YESMONEY", "1000000.00"}, {"INMONEY", "1000.00"},    {"OUTMONEY", "5000.00"},
        {"FRZMONEY", "0.00"},       {"USEMONEY", "996000.00"}, {"LENDMONEY", "3000.00"},
        {"BORMONEY", "1000.00"},    {"STAYIN", "0.00"},        {"ALLMONEY", "996000.00"},
        {"SUMMONEY", "999000.00"},
    };
    for (const auto& [name, value] : figures)
        EXPECT_EQ(money.Value(name), value) << name;
}

TEST_F(ExchangeFundsTest, TheHostsIncomeQueriesCountBackFromItsSystemDate) {
    // The books are asked for this trader, not for T0001, the default of Ask.
    host.values["Trade.TraderID"] = "T0002";
    // A count of days from 1899-12-30. It names the same day as the trade date in SetUp, and the
    // two should be changed together.
    host.sysDate = 46383; // 2026-12-27
    AddIncomeQueries(host, exchange);
    const auto query = [&](std::string_view name, std::vector<std::string> params,
                           std::string& error) {
        text::TStringList list;
        for (const std::string& p : params)
            list.Add(p);
        // at() throws for a name that was not registered, so a missing query fails the test here
        // instead of calling an empty function.
        return host.simpleQueries.at(std::string(name))(&list, error);
    };
    std::string error;
    auto summary = query("10010-JX", {}, error);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->FieldByName("ALLEQUITY").AsString(), "20000.00");
    EXPECT_EQ(summary->FieldByName("LSD_INTEREST").AsString(), "14.20");
    EXPECT_EQ(summary->FieldByName("LSW_INTEREST").AsString(), "48.60");
    EXPECT_EQ(summary->FieldByName("ALL_INTEREST").AsString(), "48.60");

    auto days = query("10015-JX", {"BDATE=20261223", "EDATE=20261225"}, error);
    ASSERT_TRUE(days);
    // Both ends of the range count: the 23rd, 24th and 25th make three records. The data set
    // stands on the first of them, the earliest day.
    ASSERT_EQ(days->RecordCount(), 3u);
    EXPECT_EQ(days->FieldByName("FDATE").AsString(), "20261223");
    EXPECT_EQ(days->FieldByName("A_INTEREST").AsString(), "13.10");
    // Dates with dashes are not accepted here: the query returns no data set and gives its reason
    // in error.
    EXPECT_FALSE(query("10015-JX", {"BDATE=2026-12-23", "EDATE=20261225"}, error));
    EXPECT_FALSE(error.empty());
}
