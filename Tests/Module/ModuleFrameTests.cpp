#include "Host/HostStandIn.h"
#include "Module/uJXFormMain.h"
#include "Module/uModuleEntry.h"
#include "Module/uShare.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct ModuleFrameTest : ::testing::Test {
    HostStandIn host;
    TJXModuleFrame frame;
    std::string status = "unset";
    std::vector<std::string> lookups;
    int queries = 0;
    // No value stands for a failed query, while an empty vector is a successful query that found
    // no periods.
    std::optional<std::vector<TTradePeriod>> periods;

    void SetUp() override {
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        frame.Sources.SetSystemStatusText = [this](std::string s) { status = std::move(s); };
        // The key is logged before it is looked up, so misses show too; a miss answers the default
        // the frame passed in.
        frame.Sources.ValueText = [this](std::string_view section, std::string_view name,
                                         std::string_view def) {
            lookups.push_back(std::string(section) + "/" + std::string(name));
            static const std::map<std::string, std::string, std::less<>> values = {
                {"JXTradeSta/2", "连续交易"}, {"JXSystemSta/1", "系统挂起"}};
            const auto it = values.find(lookups.back());
            return it == values.end() ? std::string(def) : it->second;
        };
        frame.Sources.QueryTradePeriods = [this] {
            ++queries;
            return periods;
        };
        frame.Sources.ModuleCaption = [] { return std::string("Zelqora交易模式"); };
    }
    // The global must let go before the fixture's host member is destroyed, and TearDown runs
    // before that destruction.
    void TearDown() override { ReleaseShareInterfaces(); }
};

} // namespace

// Six digits are trimmed and split, so " 133000 " becomes 13:30:00, while "2100" and "23:30:00"
// pass through unchanged.
TEST_F(ModuleFrameTest, TradeTimeTextListsThePeriodsAndIsKept) {
    periods = std::vector<TTradePeriod>{
        {"早盘", "090000", "113000"}, {"午盘", " 133000 ", "150000"}, {"夜盘", "2100", "23:30:00"}};
    std::string text = "old";
    frame.GetTradeTimeText(text);
    EXPECT_EQ(text, "Zelqora交易模式交易节:[早盘]09:00:00-11:30:00 [午盘]13:30:00-15:00:00 "
                    "[夜盘]2100-23:30:00 ");
    // With the source emptied, an equal second answer can come only from the kept text.
    periods->clear();
    std::string again;
    frame.GetTradeTimeText(again);
    EXPECT_EQ(again, text);
    EXPECT_EQ(queries, 1) << "the second call asks nobody";
}

TEST_F(ModuleFrameTest, AFailedQueryAnswersEmptyAndTriesAgainNextTime) {
    std::string text = "old";
    frame.GetTradeTimeText(text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(frame.TradeTimeText.empty());
    // An empty list counts as an answer, so the text is the heading alone.
    periods = std::vector<TTradePeriod>{};
    frame.GetTradeTimeText(text);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(text, "Zelqora交易模式交易节:");
}

// System state "0" defers to the trade state, and other states are looked up themselves. "3x" is
// looked up as 3, "A" as its character code 65, and an empty state skips the lookup. States 2 and
// 3 are absent from the fixture's table, so their texts are the frame's own defaults.
TEST_F(ModuleFrameTest, StatusTextFollowsTheSystemState) {
    struct Case {
        std::string system, trade, status, lookup;
    };
    const Case cases[] = {
        {"0", " 2 ", "连续交易", "JXTradeSta/2"},
        {"0", "9", "未知", "JXTradeSta/9"},
        {"1", "", "系统挂起", "JXSystemSta/1"},
        {"2", "", "强行闭市", "JXSystemSta/2"},
        {"3x", "", "未交易", "JXSystemSta/3"},
        {"A", "", "未知", "JXSystemSta/65"},
        {"", "", "未知", ""},
    };
    for (const auto& c : cases) {
        host.values["JXSystemSta"] = c.system;
        host.values["JXTradeSta"] = c.trade;
        lookups.clear();
        std::string out = "not cleared";
        frame.RefreshStatusText(out);
        EXPECT_EQ(out, "") << "the out text is always empty";
        EXPECT_EQ(status, c.status) << c.system;
        EXPECT_EQ(lookups, c.lookup.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.lookup});
    }
}

// Without a window nothing is sent. With one set, the three calls that follow produce two relayout
// messages.
TEST_F(ModuleFrameTest, RelayoutSendsToTheMainFormWindowOnly) {
    std::vector<std::pair<win::UINT, win::LPARAM>> seen;
    win::TWindowHandle mainForm([&](win::TMessage& m) { seen.emplace_back(m.Msg, m.LParam); });
    MainFormWindow = 0;
    frame.MainFormResized();
    EXPECT_TRUE(seen.empty());
    MainFormWindow = mainForm.Get();
    frame.MainFormResized();
    frame.Reserved();
    frame.RelayoutMainForm();
    // The global is reset before the local window it names goes out of scope.
    MainFormWindow = 0;
    const std::pair<win::UINT, win::LPARAM> relayout{1230, 2012};
    EXPECT_EQ(seen, (std::vector<std::pair<win::UINT, win::LPARAM>>{relayout, relayout}));
}

TEST_F(ModuleFrameTest, ConstantAnswers) {
    std::string code, id, caption;
    frame.GetModuleCode(code);
    frame.GetModuleID(id);
    frame.GetModuleCaption(caption);
    EXPECT_EQ(code, "JX");
    EXPECT_EQ(id, "JXModule.Main");
    EXPECT_EQ(caption, "Zelqora交易模式");
    EXPECT_TRUE(frame.QueryFlagA());
    EXPECT_TRUE(frame.QueryFlagB());
}
