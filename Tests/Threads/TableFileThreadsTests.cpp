/*
 * Builds table files in memory, loads them through TDataResourceManager and checks that reading
 * blocks, or parts of a large block, at the same time gives what reading in order would give.
 * Small blocks test the order of tables and of errors across a file. Large ones are compared with
 * a dataset filled row by row through AppendRows, first as texts and then as stored bits. Sizes
 * matter here: the tests with tens of thousands of rows rely on a block large enough to be split.
 */
#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using data::TFieldType;

namespace {

const std::vector<data::TFieldDef> Fields = {{"WAREID", TFieldType::ftString, 10},
                                             {"WARENAME", TFieldType::ftString, 20},
                                             {"QTY", TFieldType::ftInteger, 0},
                                             {"PRICE", TFieldType::ftFloat, 15}};

// qtyFrom marks the block: its rows count up from there in QTY, so a loaded table shows which
// block its rows came from. Odd rows have a Chinese name with the row number, even rows plain
// "Coal".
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
    // Names repeat every five blocks, so T1 comes as blocks 1, 6 and 11. The blocks also differ in
    // row count and in QTY, which makes a mix-up visible.
    for (int i = 0; i < 12; ++i)
        file += Block("T" + std::to_string(i % 5), 300 + i, i * 1000);
    TDataResourceManager manager;
    manager.LoadBytes(file);
    // A table keeps the place of its first block, although a later block of that name replaces its
    // rows.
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
    // The literal is split because a hex escape takes every hex digit after it, so "\x08200" would
    // be one escape. Byte 8 closes each value.
    const std::string row200 = "Coal\x08"
                               "200\x08";
    // "2x0" is as long as "200", so the block's length stays right and the value is the one thing
    // wrong with it.
    badValue.replace(badValue.find(row200), row200.size(),
                     "Coal\x08"
                     "2x0\x08");
    // Half of a four-byte length. The size is passed because the text holds a zero byte, which
    // would otherwise end it.
    const std::string cutLength("\x01\x00", 2);
    TDataResourceManager manager;
    try {
        // Two faults in one file: the bad value comes first and must be the one reported, even if
        // the cut end is noticed earlier.
        manager.LoadBytes(Block("A", 500) + badValue + Block("B", 500) + cutLength);
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "'2x0' is not a valid integer value for field 'QTY'");
    }
    // B is sound but lies behind the damage, so it must not appear, whether or not it had been
    // read by then.
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A"}));

    // Without this, the A of the first load could pass for one of the second.
    manager.Clear();
    try {
        manager.LoadBytes(Block("A", 500) + Block("B", 500) + cutLength);
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cut off by the end of the file"), std::string::npos)
            << e.what();
    }
    // With no bad value ahead of it, the cut length is the first damage, and the blocks before it
    // stay loaded.
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"A", "B"}));
}

namespace {

// A large block whose rows, of every kind and of lengths that vary, the loader reads in parts at
// the same time; the dataset it must give is the one appending every row in order gives.
const std::vector<data::TFieldDef> AllKinds = {
    {"CODE", TFieldType::ftString, 12}, {"NAME", TFieldType::ftString, 40},
    {"QTY", TFieldType::ftInteger, 0},  {"SMALL", TFieldType::ftSmallint, 0},
    {"PRICE", TFieldType::ftFloat, 15}, {"MONEY", TFieldType::ftCurrency, 0},
    {"DAY", TFieldType::ftDate, 0},     {"AT", TFieldType::ftDateTime, 0},
    {"OK", TFieldType::ftBoolean, 0},   {"NOTE", TFieldType::ftMemo, 0},
    {"RATE", TFieldType::ftBCD, 8},     {"CLOCK", TFieldType::ftTime, 0}};

// The remainders use different divisors, so the kinds of value and the row lengths keep changing
// together, and the limits between parts fall at varied places. The ranges keep each value valid:
// SMALL runs from -30000 to 29999, days from 10 to 27 and minutes from 10 upwards, which also
// keeps them at two digits.
std::vector<std::vector<std::string>> ManyRows(std::size_t count) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < count; ++r) {
        const std::string n = std::to_string(r);
        rows.push_back({"W" + n, // a code longer than its field now and then is cut
                        r % 3 == 0   ? "热轧卷板" + std::string(r % 17, 'x') + n
                        : r % 3 == 1 ? "Ware " + n
                                     : "",
                        r % 11 == 0 ? " " + n : n, // a blank before the number: the full reading
                        std::to_string(static_cast<int>(r % 60000) - 30000),
                        n + "." + std::to_string(r % 100), r % 7 ? n + ".1234" : "",
                        "2026-12-" + std::to_string(10 + r % 18),
                        "2026-12-27 09:" + std::to_string(10 + r % 50) + ":00",
                        r % 2 ? "True" : "False", r % 5 ? std::string(r % 300, '#') : "备注",
                        "0." + n, "10:" + std::to_string(10 + r % 49) + ":59"});
    }
    return rows;
}

// Every row of a table as the texts of its fields.
std::vector<std::string> Rows(data::TDataSet& ds) {
    std::vector<std::string> rows;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::string row;
        for (std::size_t f = 0; f < ds.FieldCount(); ++f)
            row += (ds.Field(f).IsNull() ? "<null>" : ds.Field(f).AsString()) + "|";
        rows.push_back(row);
    }
    return rows;
}

// The yardstick for the loader: one row for each call, in order, on one thread. The views point
// into the rows, which outlive the call.
std::vector<std::string> AppendedInOrder(const std::vector<data::TFieldDef>& fields,
                                         const std::vector<std::vector<std::string>>& rows) {
    data::TDataSet ds;
    for (const auto& f : fields)
        ds.AddField(f.Name, f.Type, f.Size);
    ds.Open();
    for (const auto& row : rows) {
        std::vector<std::string_view> texts(row.begin(), row.end());
        ds.AppendRows(texts);
    }
    return Rows(ds);
}

// Gives "loaded" when nothing is raised, so a missing error shows up as a plain text mismatch.
std::string LoadError(const std::string& file) {
    TDataResourceManager manager;
    try {
        manager.LoadBytes(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "loaded";
}

} // namespace

TEST(TableFileBlocks, ALargeBlockReadInPartsHoldsWhatAppendingInOrderGives) {
    const auto rows = ManyRows(30000); // about 4 MB: many parts
    TDataResourceManager manager;
    manager.LoadBytes(TableFileBlock("BIG", AllKinds, rows));
    auto* table = manager.FindTable("BIG");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->RecordCount(), rows.size());
    EXPECT_EQ(Rows(*table), AppendedInOrder(AllKinds, rows));
    // the cursor stands where reading in order leaves it
    table->First();
    EXPECT_EQ(table->RecNo(), 1u);
}

// The values begin with 0xFF, which is no valid UTF-8, so a conversion of these bytes as text
// would change them. Their length runs through 40 sizes, next to text that does need converting.
TEST(TableFileBlocks, ALargeBlockWithBytesReadInPartsKeepsThem) {
    const std::vector<data::TFieldDef> fields = {{"NAME", TFieldType::ftString, 20},
                                                 {"RAW", TFieldType::ftBytes, 0},
                                                 {"QTY", TFieldType::ftInteger, 0}};
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 40000; ++r) {
        const std::string n = std::to_string(r);
        rows.push_back({r % 3 ? "钢" + n : "W" + n, "\xFF\xB8" + std::string(r % 40, 'b') + n, n});
    }
    TDataResourceManager manager;
    manager.LoadBytes(TableFileBlock("RAW", fields, rows));
    auto* table = manager.FindTable("RAW");
    ASSERT_NE(table, nullptr);
    std::size_t r = 0;
    for (table->First(); !table->Eof(); table->Next(), ++r) {
        ASSERT_EQ(table->FieldByName("NAME").AsString(), rows[r][0]);
        ASSERT_EQ(table->FieldByName("RAW").AsString(), rows[r][1]);
    }
    // Catches a table that ends early, which the loop alone would not notice.
    EXPECT_EQ(r, rows.size());
}

TEST(TableFileBlocks, ErrorsOfALargeBlockAreThoseOfReadingInOrder) {
    auto rows = ManyRows(30000);
    // two bad values in different parts: the first in row order is named
    rows[25000][2] = "25x";
    rows[21000][4] = "1.5.5";
    EXPECT_EQ(LoadError(TableFileBlock("BAD", AllKinds, rows)),
              "'1.5.5' is not a valid number value for field 'PRICE'");
    // a block whose last rows are cut off
    rows = ManyRows(30000);
    std::string cut = TableFileBlock("CUT", AllKinds, rows);
    const std::string lastRow = rows.back()[0] + "\x08";
    // Cuts at the start of the last row, so 29999 whole rows remain while the block still
    // announces 30000.
    cut.resize(cut.rfind(lastRow));
    // The length does not count its own four bytes. It is written again, low byte first, so that
    // the block ends where the file ends and the missing row is the only fault.
    const auto length = static_cast<std::uint32_t>(cut.size() - 4);
    for (int b = 0; b < 4; ++b)
        cut[static_cast<std::size_t>(b)] = static_cast<char>(length >> (8 * b));
    EXPECT_EQ(LoadError(cut),
              "the value of field [CODE] in row 30000 of table [CUT] lacks its closing byte 8");
}

TEST(TableFileBlocks, LoadedValuesAreThoseAppendingStoresBitForBit) {
    // rows of every kind read in parts (a large block) and in order (a small one); days shared
    // by runs of rows and days that change every row, blanks, odd date forms, GBK texts
    auto rows = ManyRows(30000);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The odd forms fall on both even and odd rows: row 97 gets "2024/02/29" and row 194
        // "20240229", row 83 gets "-0" and row 166 the tiny fraction.
        auto& row = rows[r];
        if (r % 97 == 0)
            row[6] = r % 2 ? "2024/02/29" : "20240229";
        if (r % 89 == 0)
            row[7] = r % 2 ? "2026-12-27T09:30:00" : "1899-12-29 06:00:00";
        if (r % 83 == 0)
            row[4] = r % 2 ? "-0" : "0.000000000000001";
        // The first 50 rows of every 200 share a day while the minutes change: rows 400 to 449 all
        // have 2026-12-12. It comes last, so where it meets an odd date form, as in row 0, the
        // shared day wins.
        if (r % 200 < 50)
            row[7] = "2026-12-" + std::to_string(10 + r / 200 % 18) +
                     " 10:" + std::to_string(10 + r % 50) + ":00";
    }
    // The same rows once as a large block and once as the first 700, which already include each of
    // the odd forms.
    for (const std::size_t count : {rows.size(), std::size_t{700}}) {
        SCOPED_TRACE(count);
        const std::vector<std::vector<std::string>> some(rows.begin(), rows.begin() + count);
        TDataResourceManager manager;
        manager.LoadBytes(TableFileBlock("BITS", AllKinds, some));
        const auto* table = manager.FindTable("BITS");
        ASSERT_NE(table, nullptr);
        data::TDataSet appended;
        for (const auto& f : AllKinds)
            appended.AddField(f.Name, f.Type, f.Size);
        appended.Open();
        for (const auto& row : some) {
            const std::vector<std::string_view> texts(row.begin(), row.end());
            appended.AppendRows(texts);
        }
        ASSERT_EQ(table->RecordCount(), appended.RecordCount());
        for (std::size_t f = 0; f < AllKinds.size(); ++f) {
            for (std::size_t r = 0; r < count; ++r) {
                const data::TCell a = table->Field(f).StoredValue(r);
                const data::TCell b = appended.Field(f).StoredValue(r);
                // The floats are compared by their bits, because == would let -0 pass for 0; a
                // difference in the last digit shows too.
                ASSERT_TRUE(a.Null == b.Null && a.Int == b.Int &&
                            std::bit_cast<std::uint64_t>(a.Float) ==
                                std::bit_cast<std::uint64_t>(b.Float) &&
                            a.Text == b.Text)
                    << AllKinds[f].Name << " row " << r << ": " << some[r][f];
            }
        }
    }
}
