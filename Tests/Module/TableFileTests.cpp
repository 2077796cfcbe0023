/*
 * Builds table files in memory, writes them to a temporary folder and checks what
 * TDataResourceManager makes of them. Block() and RawTextBlock() give one table each, and
 * LoadFile(), LoadBytes() or LoadFromFolder() turns joined blocks into datasets that the tests
 * walk row by row. A block is a four-byte length, a 30-byte name, three bytes of counts, the field
 * definitions and the values; byte 8 closes each field name and each value. Other tests cover the
 * readable table sources and the sample tables that have to match them.
 */
#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"
#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using data::TFieldType;

namespace {

// The layout Block() uses when none is given. It has to stand before that function, which names it
// as a default argument.
const std::vector<data::TFieldDef> BlockFields = {{"BLOCKID", TFieldType::ftString, 10},
                                                  {"TRADETYPE", TFieldType::ftString, 4}};

std::string Block(std::string_view name, std::vector<std::vector<std::string>> rows,
                  const std::vector<data::TFieldDef>& fields = BlockFields) {
    return TableFileBlock(name, fields, rows);
}

// Four zero bytes are a block length of 0. Such an entry holds no table, and the loader has to
// step over it and go on.
std::string ZeroLength() {
    return std::string(4, '\0');
}

// Starts at the first row wherever the cursor stood, and leaves it at the end. Values are taken as
// text, so the helper serves fields of different kinds.
std::vector<std::string> Column(data::TDataSet& ds, std::string_view field) {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName(field).AsString());
    return out;
}

struct TableFiles : ::testing::Test {
    fs::path dir;
    TDataResourceManager manager;

    // The test's name in the path keeps the tests apart. Leftovers under the same name are removed
    // first, because an old table or FileList.ini would be loaded along with the new files.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("jx-tables-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The name may contain a folder, as in "Sub/Two.dat", so the parent is made first. Binary mode
    // keeps line-end bytes as they are, and the temporary stream closes at the end of its
    // statement, so the file is complete before a test loads it.
    std::string Write(const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::string Folder() const { return dir.string() + "/"; }

    // Loads the file and answers what went to the debugger output.
    std::string LoadCapturingOutput(const std::string& path, bool expectLoaded) {
        ::testing::internal::CaptureStderr();
        // EXPECT_ goes on after a failure, so the capture begun above is closed in either case.
        // ASSERT_ would return early, and it does not compile in a function with a result.
        EXPECT_EQ(manager.LoadFile(path), expectLoaded);
        return ::testing::internal::GetCapturedStderr();
    }
};

} // namespace

// The file holds A, a zero length, B, two zero lengths and "a". Names ignore case, so the last
// block is table A again: two tables remain, and A has the single field OTHER. The old BLOCKID is
// gone because a later block replaces the table and is not merged into it.
TEST_F(TableFiles, ALaterBlockOfTheSameTableReplacesItsFieldsAndRows) {
    const auto path =
        Write("t.Dat", Block("A", {{"1", "JX"}, {"2", "JX"}}) + ZeroLength() +
                           Block("B", {{"9", "XH"}}) + ZeroLength() + ZeroLength() +
                           Block("a", {{"3"}}, {{"OTHER", TFieldType::ftInteger, 0}}));
    EXPECT_TRUE(manager.LoadFile(path));
    ASSERT_EQ(manager.TableCount(), 2u);
    auto* a = manager.FindTable("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FieldCount(), 1u);
    EXPECT_EQ(a->FindField("BLOCKID"), nullptr);
    EXPECT_EQ(Column(*a, "OTHER"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Column(*manager.FindTable("B"), "TRADETYPE"), (std::vector<std::string>{"XH"}));
}

// No rows is not an error. The table is open and has its field definitions, so callers can ask for
// its fields without looking at the row count first.
TEST_F(TableFiles, ABlockWithoutRecordsGivesAnOpenEmptyTable) {
    EXPECT_TRUE(manager.LoadFile(Write("t.Dat", Block("TB_EMPTY", {}))));
    auto* t = manager.FindTable("tb_empty");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Active());
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->FieldCount(), 2u);
    EXPECT_EQ(t->Field(0).Size(), 10);
}

// The blanks are removed from the name as stored, not only during the search. A lookup needs the
// whole name, so "TB_WH" finds nothing.
TEST_F(TableFiles, TableNamesAreTrimmedAndFoundWithoutRegardToCase) {
    manager.LoadFile(Write("t.Dat", Block(" TB_WH_BLOCK ", {{"B1", "JX"}})));
    ASSERT_NE(manager.FindTable("tb_wh_block"), nullptr);
    EXPECT_EQ(manager.TableName(0), "TB_WH_BLOCK");
    EXPECT_EQ(manager.FindTable("TB_WH"), nullptr);
    manager.Clear();
    EXPECT_EQ(manager.FindTable("TB_WH_BLOCK"), nullptr);
}

TEST_F(TableFiles, EveryKindOfFieldLoadsFromItsText) {
    // The lists fields, row and shown run in parallel: entry i of each belongs to the same field.
    // A further kind of field needs an entry in all three.
    const std::vector<data::TFieldDef> fields = {
        {"S", TFieldType::ftString, 4},    {"I16", TFieldType::ftSmallint, 0},
        {"I32", TFieldType::ftInteger, 0}, {"U16", TFieldType::ftWord, 0},
        {"B", TFieldType::ftBoolean, 0},   {"F", TFieldType::ftFloat, 15},
        {"C", TFieldType::ftCurrency, 0},  {"N", TFieldType::ftBCD, 12},
        {"D", TFieldType::ftDate, 0},      {"T", TFieldType::ftTime, 0},
        {"DT", TFieldType::ftDateTime, 0}, {"BY", TFieldType::ftBytes, 0},
        {"VB", TFieldType::ftVarBytes, 0}, {"AI", TFieldType::ftAutoInc, 0},
        {"BL", TFieldType::ftBlob, 0},     {"M", TFieldType::ftMemo, 0}};
    const std::vector<std::string> row = {"钢材板块",
                                          "-5",
                                          "123456",
                                          "65535",
                                          "True",
                                          "2.5",
                                          "10.12345",
                                          "99.5",
                                          "20261227",
                                          "093000",
                                          "2026-12-27 09:30:00",
                                          "\xFF\x01",
                                          "ab",
                                          "",
                                          "blob",
                                          " 备注 "};
    manager.LoadFile(Write("t.Dat", Block("ALL", {row}, fields)));
    auto* t = manager.FindTable("ALL");
    ASSERT_NE(t, nullptr);
    // Some texts differ from the row: the string is cut to its four code-page bytes, which hold
    // two Chinese characters; 10.12345 is kept with four decimals as 10.1235; date and time gain
    // their separators; the empty auto-increment value becomes 1. Bytes stay unconverted, and the
    // memo keeps its blanks.
    const std::vector<std::string> shown = {"钢材",
                                            "-5",
                                            "123456",
                                            "65535",
                                            "True",
                                            "2.5",
                                            "10.1235",
                                            "99.5",
                                            "2026-12-27",
                                            "09:30:00",
                                            "2026-12-27 09:30:00",
                                            "\xFF\x01",
                                            "ab",
                                            "1",
                                            "blob",
                                            " 备注 "};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(t->Field(i).DataType(), fields[i].Type);
        EXPECT_EQ(t->Field(i).AsString(), shown[i]) << fields[i].Name;
    }
    EXPECT_EQ(t->Field(5).Size(), 15) << "the precision of a float";
    EXPECT_EQ(t->Field(2).Size(), 0);
}

// Each damaged file begins with the good block A. The load has to answer false, keep A, stop at
// the damage and report the path with the reason.
TEST_F(TableFiles, ADamagedFileEndsThereAndKeepsWhatWasLoadedBefore) {
    const std::string good = Block("A", {{"1", "JX"}});
    // Read as a signed number, four FF bytes are -1.
    std::string negative = "\xFF\xFF\xFF\xFF";
    std::string beyond = Block("C", {{"2", "JX"}});
    // The length is stored low byte first, so this claims one byte more than the block has.
    beyond[0] = static_cast<char>(beyond[0] + 1);
    std::string badType = Block("C", {}, {{"X", TFieldType::ftString, 1}});
    // The length takes 4 bytes and the name with the counts 33; "X" and its closing byte add 2.
    // That makes index 39, the type code of the only field.
    badType[4 + 33 + 2] = 17; // after "X" and its byte 8
    std::string zeroType = badType;
    zeroType[4 + 33 + 2] = 0;
    std::string openToken = Block("C", {{"2", "JX"}});
    openToken.pop_back(); // the last value's byte 8
    // The length shrinks together with the text, so the block still ends where it says and the
    // missing byte 8 is the only damage.
    openToken[0] = static_cast<char>(openToken[0] - 1);
    const std::string badValue = Block("C", {{"x12"}}, {{"QTY", TFieldType::ftInteger, 0}});
    // The length says five and five bytes follow, fewer than the 33 of a header. The size 9 is
    // passed because the literal contains zero bytes, and it is split because "\x00ABCDE" would be
    // read as one hex escape.
    const std::string shortHeader("\x05\x00\x00\x00"
                                  "ABCDE",
                                  9);
    // atTheEnd keeps block B out of the file. With B behind it, a length one too large would reach
    // into B instead of beyond the end, and a cut length would be completed by B's first bytes.
    struct Case {
        std::string name, damaged, reason;
        bool atTheEnd = false; // damage that reaches the end of the file
    };
    const std::vector<Case> cases = {
        {"negative length", negative, "the block length -1"},
        {"length beyond the end", beyond, "goes beyond the end of the file", true},
        {"cut length", std::string("\x01\x00", 2), "cut off by the end of the file", true},
        {"type code 17", badType, "has the type code 17"},
        {"type code 0", zeroType, "has the type code 0"},
        {"last token open", openToken, "lacks its closing byte 8"},
        {"value that does not convert", badValue,
         "'x12' is not a valid integer value for field 'QTY'"},
        {"short header", shortHeader, "too short for a table header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear() removes the A of the previous case, which could hide one that failed to load.
        // Table C then comes from a file of its own, so a damaged block C that replaced it, even
        // in part, would be seen.
        manager.Clear();
        ASSERT_TRUE(manager.LoadFile(Write("first.Dat", Block("C", {{"old", "JX"}}))));
        const auto path =
            Write("t.Dat", good + c.damaged + (c.atTheEnd ? "" : Block("B", {{"9", "XH"}})));
        const std::string out = LoadCapturingOutput(path, false);
        EXPECT_NE(out.find("从[" + path + "]文件中加载数据集失败,原因:"), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        ASSERT_NE(manager.FindTable("A"), nullptr) << "the block before the damage stays";
        EXPECT_EQ(manager.FindTable("B"), nullptr) << "nothing after the damage is loaded";
        ASSERT_NE(manager.FindTable("C"), nullptr);
        EXPECT_EQ(Column(*manager.FindTable("C"), "BLOCKID"), (std::vector<std::string>{"old"}))
            << "a damaged block replaces nothing";
    }
}

TEST_F(TableFiles, AMissingFileIsSkippedWithoutAMessage) {
    // The answer is false, as for a damaged file, but a missing one leaves the output empty.
    EXPECT_EQ(LoadCapturingOutput(Folder() + "none.Dat", false), "");
    EXPECT_EQ(manager.TableCount(), 0u);
}

TEST_F(TableFiles, FileListNamesTheDatFilesOfTheFolder) {
    Write("one.DAT", Block("ONE", {{"1", "JX"}}));
    Write("notes.txt", Block("TXT", {{"1", "JX"}}));
    Write("bare.Dat", Block("BARE", {{"1", "JX"}}));
    Write("Sub/Two.dat", Block("TWO", {{"1", "JX"}}));
    // This file does exist, so if its table is absent the name was refused and not merely not
    // found.
    Write("../outside.Dat", Block("OUT", {{"1", "JX"}}));
    Write("FileList.ini", "[Other]\r\nbare.Dat=1\r\n[FileList]\r\none.DAT=1\r\nnotes.txt=1\r\n"
                          "bare.Dat\r\nsub\\two.Dat=\r\n..\\outside.Dat=1\r\n/etc/x.Dat=1\r\n"
                          "missing.Dat=1\r\n");
    ::testing::internal::CaptureStderr();
    manager.LoadFromFolder(Folder());
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(manager.FindTable("ONE"), nullptr) << "DAT in capitals";
    EXPECT_NE(manager.FindTable("TWO"), nullptr) << "a backslash separates, case is blind";
    EXPECT_EQ(manager.FindTable("TXT"), nullptr);
    EXPECT_EQ(manager.FindTable("BARE"), nullptr) << "a line without '=' names no file";
    EXPECT_EQ(manager.FindTable("OUT"), nullptr) << "names stay inside the folder";
    EXPECT_EQ(manager.TableCount(), 2u);
    // The two names that lead out of the folder are reported in the spelling of the list,
    // backslash included.
    EXPECT_NE(out.find("[..\\outside.Dat]"), std::string::npos) << out;
    EXPECT_NE(out.find("[/etc/x.Dat]"), std::string::npos) << out;
    // The file lies beside the test's folder, where TearDown() does not reach it.
    fs::remove(dir.parent_path() / "outside.Dat");
}

// First there is no list, then one whose section is called Files instead of FileList. Both times
// the .Dat file lying in the folder has to be ignored.
TEST_F(TableFiles, NoFileListLoadsNothing) {
    Write("one.Dat", Block("ONE", {{"1", "JX"}}));
    manager.LoadFromFolder(Folder());
    EXPECT_EQ(manager.TableCount(), 0u);
    Write("FileList.ini", "[Files]\r\none.Dat=1\r\n");
    manager.LoadFromFolder(Folder());
    EXPECT_EQ(manager.TableCount(), 0u);
}

TEST(TableSource, ReadableSourcesKeepTheirValuesAsTheyStand) {
    // Blanks around the bars are dropped in the line of fields but belong to the value in a row,
    // so " jx " keeps them. Empty lines are skipped, \r\n is accepted as a line end, and "B02|XH|"
    // has an empty third value.
    const auto tables = ParseTableSource("# blocks\n[TB_WH_BLOCK]\n"
                                         "BLOCKID:String:10 | TRADETYPE:String:4 | N:Float:15\r\n"
                                         "B01| jx |1.5\n\nB02|XH|\n[T2]\nX:Integer\n7\n");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].Fields[2].Type, TFieldType::ftFloat);
    EXPECT_EQ(tables[0].Fields[2].Size, 15);
    EXPECT_EQ(tables[0].Rows[0][1], " jx ");
    EXPECT_EQ(tables[0].Rows[1][2], "");
    EXPECT_EQ(tables[0].FieldIndex("tradetype"), 1);
    TDataResourceManager manager;
    // The parsed tables are written and loaded again, so the source parser, the writer and the
    // loader have to agree on one format.
    manager.LoadBytes(WriteTableFile(tables));
    EXPECT_EQ(manager.FindTable("T2")->Field(0).AsInteger(), 7);

    // Refused are a row with more values than fields, an unknown type, fields before any table
    // name, and a name of 31 bytes where the block has room for 30.
    EXPECT_THROW(ParseTableSource("[T]\nX:Integer\n1|2\n"), ETableSourceError);
    EXPECT_THROW(ParseTableSource("[T]\nX:Number\n"), ETableSourceError);
    EXPECT_THROW(ParseTableSource("X:Integer\n"), ETableSourceError);
    EXPECT_THROW(TableFileBlock("A_NAME_LONGER_THAN_THIRTY_BYTES", {}, {}), ETableSourceError);
}

TEST(SampleTables, TheResourceFolderLoadsWhatItsSourcesHold) {
    TDataResourceManager manager;
    // The tables in the build folder are compared with their readable sources by row and field
    // counts. If a source gains a row and the folder is not built again, this test fails.
    manager.LoadFromFolder(std::string(JX_BIN_DIR) + "/Resource/");
    for (const char* source : {"WareInfo.tbl", "SysConfig.tbl", "ClientMenu.tbl"}) {
        for (const auto& table :
             LoadTableSourceFile(std::string(JX_SOURCE_DIR) + "/Data/Resource/" + source)) {
            auto* loaded = manager.FindTable(table.Name);
            ASSERT_NE(loaded, nullptr) << table.Name;
            EXPECT_EQ(loaded->RecordCount(), table.Rows.size()) << table.Name;
            EXPECT_EQ(loaded->FieldCount(), table.Fields.size()) << table.Name;
        }
    }
    // the boards show every combination of step and use
    auto& wares = *manager.FindTable("TB_JX_WARE");
    // Each entry joins two texts, so "BA" is STEPSTATUS B with USETYPE A. The seven pairs listed
    // must occur; others may occur as well.
    std::set<std::string> kinds;
    for (wares.First(); !wares.Eof(); wares.Next())
        kinds.insert(wares.FieldByName("STEPSTATUS").AsString() +
                     wares.FieldByName("USETYPE").AsString());
    for (const char* k : {"BA", "BB", "CC", "AA", "AB", "CA", "CB"})
        EXPECT_TRUE(kinds.contains(k)) << k;
    // Locate() moves the cursor to the row it finds, and the two checks below read that row, so
    // the test has to stop here if there is none.
    ASSERT_TRUE(wares.Locate("WAREID", "A1001"));
    EXPECT_EQ(wares.FieldByName("MINTRADE").AsFloat(), 1000);
    EXPECT_EQ(wares.FieldByName("WARENAME").AsString(), "螺纹钢一号");
}

// The same rows are loaded with and without the RAW field, whose bytes are no valid text. The
// other three columns have to come out the same either way.
TEST_F(TableFiles, ManyRowsKeepTheirTextsWhateverTheirFieldKinds) {
    const std::vector<data::TFieldDef> withBytes = {{"NAME", TFieldType::ftString, 20},
                                                    {"QTY", TFieldType::ftInteger, 0},
                                                    {"RAW", TFieldType::ftBytes, 0},
                                                    {"NOTE", TFieldType::ftMemo, 0}};
    const std::vector<data::TFieldDef> withoutBytes = {withBytes[0], withBytes[1], withBytes[3]};
    std::vector<std::vector<std::string>> rows, plainRows;
    for (int r = 0; r < 700; ++r) {
        const std::string n = std::to_string(r);
        // Row 0 is "W0", "0", byte FF with "0", and an empty note; row 1 is "钢1", "1", byte FF
        // with "1", and "备注1". So plain and Chinese names, and empty and filled notes, are mixed
        // within one column.
        rows.push_back({r % 3 ? "钢" + n : "W" + n, n, "\xFF" + n, r % 2 ? "备注" + n : ""});
        plainRows.push_back({rows.back()[0], rows.back()[1], rows.back()[3]});
    }
    manager.LoadFile(
        Write("t.Dat", Block("BYTES", rows, withBytes) + Block("PLAIN", plainRows, withoutBytes)));
    for (const char* table : {"BYTES", "PLAIN"}) {
        SCOPED_TRACE(table);
        auto* t = manager.FindTable(table);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->RecordCount(), rows.size());
        std::size_t r = 0;
        for (t->First(); !t->Eof(); t->Next(), ++r) {
            EXPECT_EQ(t->FieldByName("NAME").AsString(), rows[r][0]);
            EXPECT_EQ(t->FieldByName("QTY").AsInteger(), static_cast<std::int64_t>(r));
            EXPECT_EQ(t->FieldByName("NOTE").AsString(), rows[r][3]);
            // An empty memo is null, yet AsString() still answers an empty text for it.
            EXPECT_EQ(t->FieldByName("NOTE").IsNull(), rows[r][3].empty());
            if (t->FindField("RAW")) {
                EXPECT_EQ(t->FieldByName("RAW").AsString(), rows[r][2]);
            }
        }
    }
}

// The first error counts by row, not by field. Row 400 has a bad B and row 450 a bad A: a loader
// that goes through one column after the other meets "4y" first and still has to report "1.5x".
TEST_F(TableFiles, ABadValueDeepInABlockNamesTheFirstBadTextInRowOrder) {
    const std::vector<data::TFieldDef> fields = {{"A", TFieldType::ftInteger, 0},
                                                 {"B", TFieldType::ftFloat, 15}};
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 600; ++r)
        rows.push_back({std::to_string(r), "1.5"});
    rows[400][1] = "1.5x"; // an earlier row, a later field
    rows[450][0] = "4y";
    // This N comes from a file of its own. After the failed load it must still hold its single row
    // with 7, not the good rows in front of the damage.
    ASSERT_TRUE(manager.LoadFile(Write("first.Dat", Block("N", {{"7", "7"}}, fields))));
    const std::string out = LoadCapturingOutput(Write("t.Dat", Block("N", rows, fields)), false);
    EXPECT_NE(out.find("'1.5x' is not a valid number value for field 'B'"), std::string::npos)
        << out;
    EXPECT_EQ(Column(*manager.FindTable("N"), "A"), (std::vector<std::string>{"7"}));
}

namespace {

// A block whose texts are the code-page bytes given, whole or broken: written as bytes, then
// given the field kinds wanted.
std::string RawTextBlock(std::string_view name, const std::vector<data::TFieldDef>& fields,
                         const std::vector<std::vector<std::string>>& rows) {
    // Declared as ftBytes, the values pass through TableFileBlock() without conversion, so broken
    // code-page text reaches the block as given.
    std::vector<data::TFieldDef> asBytes = fields;
    for (auto& f : asBytes)
        f = {f.Name, TFieldType::ftBytes, 0};
    std::string block = TableFileBlock(name, asBytes, rows);
    // The definitions are changed in place from here on. No byte is added or removed, so the
    // length at the front of the block stays right.
    std::size_t at = 4 + 30 + 3; // the length, the name, the counts
    for (const auto& f : fields) {
        // Byte 8 closes the field's name; the type follows, then the size, low byte first. For a
        // first field NAME of size 40 the name starts at 37 and is closed at 41, the type goes to
        // 42, the size to 43 and 44 as 40 and 0, and the next name starts at 45.
        at = block.find('\x08', at) + 1;
        block[at] = static_cast<char>(f.Type);
        block[at + 1] = static_cast<char>(f.Size & 0xFF);
        block[at + 2] = static_cast<char>(f.Size >> 8);
        at += 3;
    }
    return block;
}

} // namespace

// However the loader converts a column, half a character at the end of one value must not swallow
// the start of the next. The expected text is therefore each value converted by itself.
TEST_F(TableFiles, CodePageTextsReadAsEachValueAloneConverts) {
    const std::string steel = text::ToCodePage("钢材"), place = text::ToCodePage("上海仓库");
    // Whole texts stand beside broken ones: \x81 alone, at the end, in front of a letter and three
    // in a row. "\x81" and "a" are separate literals because "\x81a" would be read as one escape.
    const std::vector<std::string> texts = {"",
                                            "W",
                                            steel,
                                            "\x81",
                                            "a\x81",
                                            "\x81"
                                            "a",
                                            "\x81\x81\x81",
                                            place + "\xFE",
                                            " " + steel + " ",
                                            "\xA1\xA1",
                                            "\xFF"};
    const std::vector<data::TFieldDef> plain = {{"NAME", TFieldType::ftString, 40},
                                                {"QTY", TFieldType::ftInteger, 0},
                                                {"NOTE", TFieldType::ftMemo, 0}};
    std::vector<data::TFieldDef> withBytes = plain;
    withBytes.push_back({"RAW", TFieldType::ftBytes, 0});
    // Both sizes have the same expectations, so the result may not depend on how many rows a block
    // has.
    for (const std::size_t count : {std::size_t{700}, std::size_t{30000}}) {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t r = 0; r < count; ++r) {
            const std::string n = std::to_string(r);
            // The factors 1, 7 and 3 share no divisor with the 11 texts, so the columns take them
            // in different orders. Row 1 has "W1", "1", the place name with a stray \xFE, and \x81
            // as RAW; in row 3 a digit follows \x81. The names stay below the 40 bytes of the
            // field, so none is cut.
            rows.push_back({texts[r % texts.size()] + (r % 5 ? n : ""), n,
                            r % 3 ? texts[r * 7 % texts.size()] : n, texts[r * 3 % texts.size()]});
        }
        std::vector<std::vector<std::string>> plainRows;
        for (const auto& row : rows)
            plainRows.push_back({row[0], row[1], row[2]});
        // Each count gets its own manager, so a table of the other size cannot be found by
        // mistake.
        TDataResourceManager loaded;
        loaded.LoadBytes(RawTextBlock("PLAIN", plain, plainRows) +
                         RawTextBlock("BYTES", withBytes, rows));
        for (const char* name : {"PLAIN", "BYTES"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(count));
            auto* t = loaded.FindTable(name);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->RecordCount(), count);
            std::size_t r = 0;
            for (t->First(); !t->Eof(); t->Next(), ++r) {
                // ASSERT_ ends the test at the first wrong value. Otherwise one shifted text could
                // be reported for thousands of rows.
                ASSERT_EQ(t->FieldByName("NAME").AsString(), text::FromCodePage(rows[r][0])) << r;
                ASSERT_EQ(t->FieldByName("NOTE").AsString(), text::FromCodePage(rows[r][2])) << r;
                if (t->FindField("RAW")) {
                    ASSERT_EQ(t->FieldByName("RAW").AsString(), rows[r][3]) << r;
                }
            }
        }
    }
}
