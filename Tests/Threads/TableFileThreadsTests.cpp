#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using data::TFieldType;

namespace {

const std::vector<data::TFieldDef> Fields = {{"WAREID", TFieldType::ftString, 10},
                                             {"WARENAME", TFieldType::ftString, 20},
                                             {"QTY", TFieldType::ftInteger, 0},
                                             {"PRICE", TFieldType::ftFloat, 15}};

std::string Block(const std::string& name, int rows, int qtyFrom = 0) {
    std::vector<std::vector<std::string>> values;
    for (int r = 0; r < rows; ++r)
        values.push_back({"W" + std::to_string(r), r % 2 ? "钢材" + std::to_string(r) : "Coal",
                          std::to_string(qtyFrom + r), std::to_string(r) + ".5"});
    return TableFileBlock(name, Fields, values);
}

std::vector<std::string> Names(const TDataResourceManager& manager) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < manager.TableCount(); ++i)
        names.push_back(manager.TableName(i));
    return names;
}

} // namespace

TEST(TableFileBlocks, ReadAtTheSameTimeTheyTakeTheirPlacesInFileOrder) {
    std::string file;
    for (int i = 0; i < 12; ++i)
        file += Block("T" + std::to_string(i % 5), 300 + i, i * 1000);
    TDataResourceManager manager;
    manager.LoadBytes(file);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"T0", "T1", "T2", "T3", "T4"}));
    for (int t = 0; t < 5; ++t) {
        // the last block of each name holds the rows
        const int last = t + 5 * ((11 - t) / 5);
        auto& table = *manager.FindTable("T" + std::to_string(t));
        EXPECT_EQ(table.RecordCount(), static_cast<std::size_t>(300 + last));
        table.Last();
        EXPECT_EQ(table.FieldByName("QTY").AsInteger(), last * 1000 + 299 + last);
        const int r = 299 + last;
        EXPECT_EQ(table.FieldByName("WARENAME").AsString(),
                  r % 2 ? "钢材" + std::to_string(r) : "Coal");
    }
}

TEST(TableFileBlocks, TheFirstDamageInFileOrderEndsTheFile) {
    std::string badValue = Block("BAD", 400);
    const std::string row200 = "Coal\x08"
                               "200\x08";
    badValue.replace(badValue.find(row200), row200.size(),
                     "Coal\x08"
                     "2x0\x08");
    const std::string cutLength("\x01\x00", 2);
    TDataResourceManager manager;
    try {
        manager.LoadBytes(Block("A", 500) + badValue + Block("B", 500) + cutLength);
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "'2x0' is not a valid integer value for field 'QTY'");
    }
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A"}));

    manager.Clear();
    try {
        manager.LoadBytes(Block("A", 500) + Block("B", 500) + cutLength);
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cut off by the end of the file"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A", "B"}));
}
