#include "Controls/HvGrid.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <string>

namespace {

// The layout files of the boards, with the number of values of their display lines.
struct Board {
    const char* file;
    int values;  // values of a display line
    int columns; // grid columns
    int hidden;  // columns the layout hides
};

class BoardLayoutsTest : public ::testing::TestWithParam<Board> {};

TEST_P(BoardLayoutsTest, LoadsAndMergesTheBoardsDisplayLines) {
    vcltest::App();
    const Board& b = GetParam();
    auto grid = vcl::CreateOwnerless<THvGrid>();
    grid->LoadWordLists("", "");
    TIniPara& para = grid->GridParam().IniParaInfo();
    para.UseAppPath = false;
    para.FilePath = std::string(JX_SOURCE_DIR) + "/Data/JXModule/";
    para.FileName = b.file;
    ASSERT_NO_THROW(grid->LoadLayout());
    EXPECT_EQ(grid->DataColCount(), b.columns);
    EXPECT_EQ(grid->ColCount(), b.columns - b.hidden);
    EXPECT_EQ(grid->GridParam().Delimiter(), '|');
    EXPECT_TRUE(grid->GridParam().NewAutoAdd());
    EXPECT_EQ(grid->GridParam().ChgDelayTime(), 1500);
    // The line a board builds: "|", then every value followed by "|"; the key lands in
    // column 0.
    const std::string key = b.values > b.columns ? "W01" : "K01";
    std::string line = "|";
    for (int v = 0; v < b.values; ++v)
        line += (v == b.values - b.columns ? key : "v" + std::to_string(v)) + "|";
    grid->UpdateRecord(line);
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), key);
    EXPECT_EQ(grid->DataCell(b.columns - 1, 1), "v" + std::to_string(b.values - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardLayoutsTest,
    ::testing::Values(Board{"ItemMarket.ini", 22, 21, 0}, Board{"ItemMarketA.ini", 22, 21, 2},
                      Board{"XBMarket.ini", 10, 10, 0}, Board{"ItemCallBoard.ini", 19, 18, 0},
                      Board{"ItemCallBoardA.ini", 19, 18, 1}, Board{"ItemOKMarket.ini", 21, 20, 0},
                      Board{"ItemOKMarketA.ini", 21, 20, 1}, Board{"FlatMarket.ini", 19, 19, 0},
                      Board{"FlatMarketA.ini", 19, 19, 1}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

} // namespace
