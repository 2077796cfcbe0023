// The quote boards in jxhost, offscreen, as a user meets them after login: the item board filled
// from the sample wares, a quote pushed by the exchange changing its cell and lighting it for the
// highlight time, a block tab, a favourite kept for the next start, a click that sends the ware to
// the order pane, and the flat board's offers.

#include "Host/CommandRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The host's settings of the build with a user folder of the test's own.
class BoardsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string bin = JX_BIN_DIR;
        std::ifstream in(bin + "/Host.ini");
        std::ostringstream out;
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with("AppPath="))
                line = "AppPath=" + bin;
            else if (line.starts_with("CommonDataPath="))
                line = "CommonDataPath=" + bin + "/Data";
            else if (line.starts_with("ResourcePath="))
                line = "ResourcePath=" + bin + "/Resource";
            else if (line.starts_with("UserDataPath="))
                line = "UserDataPath=" + user.Dir();
            out << line << "\n";
        }
        settings = user.Write("Host.ini", out.str());
    }

    // jxhost without a feed, doing the board actions one second after the start.
    CommandRun Run(const std::string& actions) const {
        return RunHost("--offscreen --settings " + settings + " --quote-rate 0 --quit-after 1 " +
                           actions,
                       Stderr::Keep);
    }

    // The blocks "board ..." then "row ..." lines that --print-board printed, in order.
    static std::vector<Lines> Boards(const std::string& out) {
        std::vector<Lines> boards;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.starts_with("board "))
                boards.push_back({line});
            else if (line.starts_with("row ") && !boards.empty())
                boards.back().push_back(line.substr(4));
        }
        return boards;
    }

    TempFolder user;
    std::string settings;
};

} // namespace

TEST_F(BoardsEndToEnd, TheItemBoardShowsTheWaresAndAPushedQuoteLightsItsCellForAWhile) {
    const CommandRun r =
        Run("--print-board --push-quotes 1 --print-board --wait 2200 --print-board");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto boards = Boards(r.out);
    ASSERT_EQ(boards.size(), 3u) << r.out;
    const Lines& start = boards[0];
    ASSERT_EQ(start.size(), 11u) << r.out;
    EXPECT_EQ(start[0], "board 项目行情");
    EXPECT_EQ(start[1],
              "项目代码|项目名称|项目类型|详细|到期日期|年收益率|单位价格|项目总额|已受托额|"
              "期限(天)|预期收益|转让价格|受托开始|受托截止|受托进度|手续费率|申购比例|"
              "价差|回款方式|期数|最小受托");
    EXPECT_EQ(start[2], "A1001|螺纹钢一号|普通项目|【详细】|2027-03-31|4.2%|6.5|500000|120000|90|"
                        "8125|1.5|20261201|20261231|24|5.8%|0|5|到期一次还本付息|按月付息|1000");
    const Lines keys = {"A1001", "A1002", "A2001", "A3001", "A9001",
                        "A2004", "A3005", "A4001", "A4002"};
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(start[i + 2].starts_with(keys[i] + "|")) << start[i + 2];

    // the exchange's quote for A1001 takes up one more MINTRADE: its cell changes and lights
    const std::string pushed = boards[1][2];
    EXPECT_NE(pushed.find("|500000|121000[lit]|90|"), std::string::npos) << pushed;
    EXPECT_EQ(boards[1][3], start[3]) << "the other rows stay as they were";
    // once the highlight time has passed, the new value stays without the light
    EXPECT_NE(boards[2][2].find("|500000|121000|90|"), std::string::npos) << boards[2][2];
}

TEST_F(BoardsEndToEnd, ATabFiltersAFavouriteIsKeptAndAClickSendsTheWareToTheOrderPane) {
    const CommandRun r = Run("--record-orders --board-tab 钢材板块 --print-board "
                             "--board-favourite A1002 --board-tab 自选项目 --print-board "
                             "--board-click A1002:项目名称");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto boards = Boards(r.out);
    ASSERT_EQ(boards.size(), 2u) << r.out;
    // the block of 钢材板块 only, in the layout of its usage A (without two of the columns)
    ASSERT_EQ(boards[0].size(), 4u) << r.out;
    EXPECT_EQ(boards[0][1].find("已受托额"), std::string::npos) << boards[0][1];
    EXPECT_TRUE(boards[0][2].starts_with("A1001|")) << boards[0][2];
    EXPECT_TRUE(boards[0][3].starts_with("A1002|")) << boards[0][3];
    // the favourite alone on the favourites' tab
    ASSERT_EQ(boards[1].size(), 3u) << r.out;
    EXPECT_TRUE(boards[1][2].starts_with("A1002|热轧卷板|")) << boards[1][2];
    EXPECT_NE(r.out.find("order entry: A1002\n"), std::string::npos) << r.out;

    // the next start keeps the favourite
    const CommandRun next = Run("--board-tab 自选项目 --print-board");
    ASSERT_EQ(next.exitCode, 0) << next.out;
    const auto again = Boards(next.out);
    ASSERT_EQ(again.size(), 1u) << next.out;
    ASSERT_EQ(again[0].size(), 3u) << next.out;
    EXPECT_TRUE(again[0][2].starts_with("A1002|")) << again[0][2];
}

TEST_F(BoardsEndToEnd, TheFlatBoardShowsTheOffersOpenToTakeOver) {
    const CommandRun r = Run("--board-page 了结行情 --print-board --board-page 受托成功 "
                             "--print-board");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto boards = Boards(r.out);
    ASSERT_EQ(boards.size(), 2u) << r.out;
    // the five offers of the table, then the settlement T0001 asked for before the session
    ASSERT_EQ(boards[0].size(), 8u) << r.out;
    EXPECT_EQ(boards[0][0], "board 了结行情");
    EXPECT_EQ(boards[0][2], "S0000001|A3003|锌锭|普通项目|【详细】|20270228|3.7|20050|20086.33|50|"
                            "20000|42|86.33|接手受托|1.56|50|到期一次还本付息|按月付息|1000");
    EXPECT_EQ(boards[1][0], "board 受托成功");
    EXPECT_EQ(boards[1].size(), 6u) << "the four wares taken up: " << r.out;
}

TEST_F(BoardsEndToEnd, AnActionOnSomethingNotShownFailsWithItsReason) {
    const CommandRun r = Run("--board-tab 没有的板块");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("jxhost: the board shows no tab 没有的板块"), std::string::npos) << r.out;
}
