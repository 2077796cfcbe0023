/*
 * Tests the conversion of texts to typed cells and back, and the table built on those cells. Some
 * tests convert single texts against a field definition and check the cell, its text form or the
 * error message. Others take a table through its life: fields are added, the table is opened, rows
 * pass through Append or Edit, field writes and Post, and the cursor reads them back. Further
 * tests hold the quick readers and the bulk appends to what the plain route gives. GoogleTest
 * builds a new fixture for each test, so rows changed in one test do not reach the next.
 */
#include "Platform/Data/DataSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <string>
#include <vector>

using namespace data;

namespace {

// A small table of wares: id, name, quantity, price.
struct WareTable : ::testing::Test {
    TDataSet ds;

    // The fields must stand before Open, and the rows come after it. The rows are picked for the
    // tests below: "w1" differs in case from the other ids, so ordering and searching by case can
    // be told apart, its price is blank, and the quantity of "W2" is blank. The ids are added out
    // of order, so an index has something to sort.
    void SetUp() override {
        ds.AddField("WAREID", TFieldType::ftString, 10);
        ds.AddField("WARENAME", TFieldType::ftString, 20);
        ds.AddField("QTY", TFieldType::ftInteger);
        ds.AddField("PRICE", TFieldType::ftFloat, 15);
        ds.Open();
        Add("W3", "钢材", "30", "3.5");
        Add("w1", "Coal", "10", "");
        Add("W2", "铜", "", "2.25");
    }
    // Writes the row as texts, so the numbers pass through the same conversion as user input and a
    // blank becomes null. The row joins the table at Post, which also leaves the cursor on it,
    // wherever an active index places it.
    void Add(std::string_view id, std::string_view name, std::string_view qty,
             std::string_view price) {
        ds.Append();
        ds.FieldByName("WAREID").SetAsString(id);
        ds.FieldByName("WARENAME").SetAsString(name);
        ds.FieldByName("QTY").SetAsString(qty);
        ds.FieldByName("PRICE").SetAsString(price);
        ds.Post();
    }
    // Walks the whole table with the cursor, so a caller that needs a certain row must move there
    // again afterwards. The walk stops at Eof with the cursor still on the last row.
    std::vector<std::string> Column(std::string_view name) {
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName(name).AsString());
        return out;
    }
};

} // namespace

TEST(FieldValue, TextsConvertByKind) {
    struct Case {
        TFieldType type;
        std::uint16_t size;
        std::string in, shown;
        bool null;
    };
    // Size matters to strings here: "  ab  " has six characters and a size of 5 drops the last
    // blank but keeps the leading ones. Blanks alone are null for an integer, while numbers are
    // trimmed before they are read. Currency keeps four places: 1.234567 times 10000 is 12345.67,
    // which rounds to 12346 and shows as 1.2346. Dates come in several forms but are shown in one.
    const Case cases[] = {
        {TFieldType::ftString, 5, "  ab  ", "  ab ", false},
        {TFieldType::ftString, 0, "", "", true},
        {TFieldType::ftString, 4, "中文字", "中文", false}, // 4 bytes in GBK, cut on a character
        {TFieldType::ftMemo, 0, " long text ", " long text ", false},
        {TFieldType::ftSmallint, 0, " -32768 ", "-32768", false},
        {TFieldType::ftInteger, 0, "+42", "42", false},
        {TFieldType::ftWord, 0, "65535", "65535", false},
        {TFieldType::ftAutoInc, 0, "7", "7", false},
        {TFieldType::ftInteger, 0, "   ", "", true},
        {TFieldType::ftBoolean, 0, "true", "True", false},
        {TFieldType::ftBoolean, 0, "N", "False", false},
        {TFieldType::ftFloat, 15, "1.50", "1.5", false},
        {TFieldType::ftFloat, 15, "-2e3", "-2000", false},
        {TFieldType::ftCurrency, 0, "1.234567", "1.2346", false},
        {TFieldType::ftBCD, 10, "123.45", "123.45", false},
        {TFieldType::ftDate, 0, "2024-02-29", "2024-02-29", false},
        {TFieldType::ftDate, 0, "20240301", "2024-03-01", false},
        {TFieldType::ftDate, 0, "2024/3/1", "2024-03-01", false},
        {TFieldType::ftTime, 0, "093005", "09:30:05", false},
        {TFieldType::ftTime, 0, "9:30", "09:30:00", false},
        {TFieldType::ftDateTime, 0, "2026-12-27 13:25:00", "2026-12-27 13:25:00", false},
        {TFieldType::ftDateTime, 0, "1899-12-30", "1899-12-30 00:00:00", false},
        {TFieldType::ftBytes, 0, "\x01\x02", "\x01\x02", false},
        {TFieldType::ftBlob, 0, "blob", "blob", false},
    };
    for (const auto& c : cases) {
        const TFieldDef def{"F", c.type, c.size};
        TCell cell;
        TextToCell(def, c.in, cell);
        // The null flag is checked apart from the text, because a null cell shows as an empty text
        // and the text alone would not tell what was stored.
        EXPECT_EQ(cell.Null, c.null) << FieldTypeName(c.type) << " " << c.in;
        EXPECT_EQ(CellToText(def, cell), c.shown) << FieldTypeName(c.type) << " " << c.in;
    }
}

TEST(FieldValue, DatesCountDaysFromTheEpochOfThePlatform) {
    text::TDateTime v = 0;
    ASSERT_TRUE(TryTextToDate("1899-12-30", v));
    EXPECT_EQ(v, 0);
    // The whole part of the value counts days and the fraction is the share of the day gone by:
    // noon adds 12/24 = 0.5, and 18:00 adds 18/24 = 0.75.
    ASSERT_TRUE(TryTextToDate("2000-01-01", v));
    EXPECT_EQ(v, 36526);
    ASSERT_TRUE(TryTextToDateTime("2000-01-01 12:00:00", v));
    EXPECT_DOUBLE_EQ(v, 36526.5);
    EXPECT_EQ(DateTimeToText(36526.75), "2000-01-01 18:00:00");
}

TEST(FieldValue, AValueThatDoesNotConvertNamesTheFieldAndTheText) {
    struct Case {
        TFieldType type;
        std::string in, message;
    };
    // Two kinds of message are expected. A text that is no number of the kind is quoted and called
    // invalid, while a whole number that does not fit is answered with the allowed range.
    // 99999999999 exceeds 32 bits and must still get the range message, so it has to be read in a
    // wider type first. 2023 is not a leap year, which makes its 29 February invalid.
    const Case cases[] = {
        {TFieldType::ftInteger, "12a", "'12a' is not a valid integer value for field 'F'"},
        {TFieldType::ftInteger, "1.5", "'1.5' is not a valid integer value for field 'F'"},
        {TFieldType::ftSmallint, "40000",
         "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
        {TFieldType::ftWord, "-1",
         "-1 is not a valid value for field 'F'. The allowed range is 0 to 65535"},
        {TFieldType::ftInteger, "99999999999",
         "99999999999 is not a valid value for field 'F'. The allowed range is -2147483648 to "
         "2147483647"},
        {TFieldType::ftBoolean, "maybe", "'maybe' is not a valid boolean value for field 'F'"},
        {TFieldType::ftFloat, "1,5", "'1,5' is not a valid number value for field 'F'"},
        {TFieldType::ftFloat, "nan", "'nan' is not a valid number value for field 'F'"},
        {TFieldType::ftCurrency, "--1", "'--1' is not a valid number value for field 'F'"},
        {TFieldType::ftDate, "2023-02-29", "'2023-02-29' is not a valid date value for field 'F'"},
        {TFieldType::ftTime, "24:00:00", "'24:00:00' is not a valid time value for field 'F'"},
        {TFieldType::ftDateTime, "2023-01-01 x",
         "'2023-01-01 x' is not a valid date and time value for field 'F'"},
    };
    for (const auto& c : cases) {
        const TFieldDef def{"F", c.type, 0};
        TCell cell;
        // The cell starts as not null, so a conversion that cleared it before failing would be
        // noticed by the check after the catch.
        cell.Null = false;
        cell.Int = 5;
        cell.Float = 5;
        try {
            TextToCell(def, c.in, cell);
            ADD_FAILURE() << c.in << " converted";
        } catch (const EDatabaseError& e) {
            // The message is a std::string, so this compares contents. Where both sides are C
            // strings, the tests use EXPECT_STREQ, since EXPECT_EQ would compare pointers.
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_FALSE(cell.Null) << "the old value stays";
    }
}

TEST_F(WareTable, FieldsAreFoundWithoutRegardToCase) {
    // Comparing addresses shows that the lookup hands out the table's own field and not a copy.
    EXPECT_EQ(ds.FindField("wareid"), &ds.Field(0));
    EXPECT_EQ(ds.FindField("Price")->DataType(), TFieldType::ftFloat);
    // The two lookups differ on an unknown name: FindField answers with a null pointer, which the
    // caller must test, and FieldByName throws.
    EXPECT_EQ(ds.FindField("NOPE"), nullptr);
    EXPECT_THROW(ds.FieldByName("NOPE"), EDatabaseError);
    ds.Close();
    // "qty" clashes with QTY although case, type and size differ, since names are matched without
    // case.
    EXPECT_THROW(ds.AddField("qty", TFieldType::ftString, 5), EDatabaseError);
}

TEST_F(WareTable, RowsAreReadInOrderAsTextsAndNumbers) {
    EXPECT_EQ(ds.RecordCount(), 3u);
    EXPECT_EQ(Column("WAREID"), (std::vector<std::string>{"W3", "w1", "W2"}));
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"30", "10", ""}));
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.FieldByName("QTY").AsInteger(), 30);
    EXPECT_DOUBLE_EQ(ds.FieldByName("PRICE").AsFloat(), 3.5);
    EXPECT_EQ(ds.FieldByName("WARENAME").AsString(), "钢材");
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("PRICE").IsNull()) << "blank is null";
    EXPECT_EQ(ds.FieldByName("PRICE").AsFloat(), 0);
    // Last sets Eof at once, although the cursor stands on a row. Reaching the last row by Next
    // does not: Eof then comes with one more Next, which is why the loop in Column visits that row
    // too.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3u);
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("WAREID").AsString(), "W2") << "stays on the last row";
}

TEST_F(WareTable, EditPostAndCancel) {
    ds.First();
    ds.Edit();
    // Field writes go to an edit buffer. Reads see the buffer during the edit, and Cancel drops
    // it, so the stored 30 comes back.
    ds.FieldByName("QTY").SetAsInteger(31);
    EXPECT_EQ(ds.FieldByName("QTY").AsInteger(), 31) << "the edit buffer is read while editing";
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("QTY").AsInteger(), 30);

    ds.Edit();
    // A float written to an integer field is rounded, not cut: 31.6 becomes 32, where cutting
    // would give 31.
    ds.FieldByName("QTY").SetAsFloat(31.6);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("QTY").AsString(), "32");

    ds.Append();
    // A new row has no position before it is posted, hence record number 0. Cancel then takes it
    // away without a trace in the count.
    EXPECT_EQ(ds.RecNo(), 0u);
    ds.FieldByName("WAREID").SetAsString("W4");
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 3u);

    EXPECT_THROW(ds.FieldByName("QTY").SetAsString("1"), EDatabaseError)
        << "writes only while editing";
    // The table is in edit state when the bad text arrives, so the throw comes from the conversion
    // and not from the state. The edit stays open after it and can still be posted. The 32 read at
    // the end also shows that the cancelled append put the cursor back on the row it had left.
    ds.Edit();
    EXPECT_THROW(ds.FieldByName("QTY").SetAsString("x1"), EDatabaseError);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("QTY").AsInteger(), 32) << "a bad text changes nothing";
}

TEST_F(WareTable, MovingPostsAPendingEdit) {
    ds.Append();
    ds.FieldByName("WAREID").SetAsString("W9");
    // First is called with the new row still unposted. The move posts it, so the count grows from
    // 3 to 4 and the table returns to browsing. Code that wants to drop a pending row must call
    // Cancel before it moves.
    ds.First();
    EXPECT_EQ(ds.RecordCount(), 4u);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

TEST_F(WareTable, DeleteKeepsTheCursorOnTheNextRow) {
    ds.First();
    // Deleting "W3" leaves the cursor on "w1", the row that moves up. Deleting the last row has no
    // successor, so the cursor falls back to the row before it, which is "w1" again. With the last
    // row gone, Bof and Eof hold together, and Delete and Edit refuse to work without a row.
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2u);
    EXPECT_EQ(ds.FieldByName("WAREID").AsString(), "w1");
    ds.Last();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("WAREID").AsString(), "w1");
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_THROW(ds.Edit(), EDatabaseError);
}

TEST_F(WareTable, LocateOnSeveralFields) {
    const std::string_view key[] = {"W2", "2.25"};
    // Field names are parted by semicolons and take the key texts in the same order. A row must
    // match in every named field.
    EXPECT_TRUE(ds.Locate("WAREID;PRICE", key));
    EXPECT_EQ(ds.RecNo(), 3u);

    EXPECT_FALSE(ds.Locate("WAREID", "W1")) << "case counts unless told";
    EXPECT_EQ(ds.RecNo(), 3u) << "a failed locate keeps the cursor";
    EXPECT_TRUE(ds.Locate("WAREID", "W1", {.CaseInsensitive = true}));
    EXPECT_EQ(ds.RecNo(), 2u);
    // With PartialKey the key needs to match the start of the text alone: "钢" finds "钢材".
    EXPECT_TRUE(ds.Locate("WARENAME", "钢", {.PartialKey = true}));
    EXPECT_EQ(ds.RecNo(), 1u);
    EXPECT_TRUE(ds.Locate("qty", "")) << "a blank key finds the null";
    EXPECT_EQ(ds.FieldByName("WAREID").AsString(), "W2");
    // The key is converted by the type of its field before comparing, so " 10" finds the number
    // 10. The reverse side is that a key which does not convert, such as "ten", throws instead of
    // reporting that nothing was found.
    EXPECT_TRUE(ds.Locate("QTY", " 10"));
    EXPECT_EQ(ds.FieldByName("WAREID").AsString(), "w1");
    EXPECT_THROW(ds.Locate("QTY", "ten"), EDatabaseError);
    // The span is cut to one text while two fields are named.
    EXPECT_THROW(ds.Locate("WAREID;QTY", std::span<const std::string_view>(key, 1)), EDatabaseError)
        << "one value for each field";
}

TEST_F(WareTable, AnIndexOrdersTheRowsAndFollowsPosts) {
    ds.SetIndexFieldName("wareid");
    EXPECT_EQ(ds.IndexFieldName(), "WAREID");
    // The order ignores case. By plain bytes "w1" would come last, since lower-case letters follow
    // the capitals in ASCII.
    EXPECT_EQ(Column("WAREID"), (std::vector<std::string>{"w1", "W2", "W3"}));
    Add("W0", "x", "1", "1");
    EXPECT_EQ(ds.FieldByName("WAREID").AsString(), "W0") << "the cursor is on the posted row";
    EXPECT_EQ(ds.RecNo(), 1u);
    EXPECT_TRUE(ds.FindKey("W3"));
    // Changing the indexed field moves the row at Post: "A3" sorts before "W0", so the record
    // number becomes 1 and the cursor goes along with its row.
    ds.Edit();
    ds.FieldByName("WAREID").SetAsString("A3");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 1u);
    EXPECT_EQ(Column("WAREID"), (std::vector<std::string>{"A3", "W0", "w1", "W2"}));
    EXPECT_FALSE(ds.FindKey("W9"));

    // Numbers are ordered by value and not as texts, and nulls come before them.
    ds.SetIndexFieldName("QTY");
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"", "1", "10", "30"})) << "null first";
    ds.Locate("QTY", "10");
    ds.SetIndexFieldName("");
    EXPECT_EQ(ds.FieldByName("QTY").AsString(), "10") << "the cursor keeps its row";
    // Without an index the rows are back in the order they were added. "A3" stands first because
    // it is the edited "W3", and "W0" stands last.
    EXPECT_EQ(Column("WAREID"), (std::vector<std::string>{"A3", "w1", "W2", "W0"}));
}

TEST_F(WareTable, DisabledControlsHearOfTheChangesOnceAtTheEnd) {
    int notices = 0;
    // The callback refers to a local counter, while the table belongs to the fixture and outlives
    // the test body. The subscription is therefore ended before the body returns.
    const auto id = ds.Subscribe([&](TDataSet&) { ++notices; });
    ds.DisableControls();
    // The disabling is counted, so two calls need two of EnableControls. The appended row and the
    // move in between stay silent, the first EnableControls changes nothing for the listener, and
    // the second sends a single notice for everything that was held back.
    ds.DisableControls();
    Add("W5", "a", "1", "1");
    ds.First();
    ds.EnableControls();
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.EnableControls();
    EXPECT_EQ(notices, 1);
    // First put the cursor on row 1 of 4, so this Next and the one after Unsubscribe are both real
    // moves. The second would be counted if the listener were still attached.
    ds.Next();
    EXPECT_EQ(notices, 2);
    ds.Unsubscribe(id);
    ds.Next();
    EXPECT_EQ(notices, 2);
}

TEST_F(WareTable, ClosingDropsTheRowsAndKeepsTheFields) {
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0u);
    // A field of a closed table can still be read and gives null, whereas Append throws.
    EXPECT_TRUE(ds.FieldByName("QTY").IsNull());
    EXPECT_THROW(ds.Append(), EDatabaseError);
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.FieldCount(), 4u);
}

TEST(DataSet, AutoIncrementFillsWhatIsLeftNull) {
    TDataSet ds;
    ds.AddField("ID", TFieldType::ftAutoInc);
    ds.AddField("FLAG", TFieldType::ftBoolean);
    ds.Open();
    // A null id is filled in and a given one is kept. The first row gets 1, the second keeps its 5
    // and carries the counter along, so the third gets 6 and not 2.
    for (const char* id : {"", "5", ""}) {
        ds.Append();
        ds.Field(0).SetAsString(id);
        ds.Field(1).SetAsBoolean(true);
        ds.Post();
    }
    std::vector<std::int64_t> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids.push_back(ds.Field(0).AsInteger());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 5, 6}));
    EXPECT_EQ(ds.Field(1).AsString(), "True");
}

TEST(DataSet, NumbersReadFromTextFieldsConvertOrNameTheField) {
    TDataSet ds;
    ds.AddField("CFGCODE", TFieldType::ftString, 20);
    ds.Open();
    ds.Append();
    // The row is not posted in this test: the readings come from the buffer of the appended row.
    // Blanks around a number do not hinder it.
    ds.Field(0).SetAsString(" 365 ");
    EXPECT_EQ(ds.Field(0).AsInteger(), 365);
    ds.Field(0).SetAsString("abc");
    try {
        (void)ds.Field(0).AsInteger();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value for field 'CFGCODE'");
    }
    ds.Field(0).SetAsString("2024-05-06 07:08:09");
    EXPECT_EQ(DateTimeToText(ds.Field(0).AsDateTime()), "2024-05-06 07:08:09");
}

TEST(FieldValue, NumbersReadAsAFullParseWouldReadThem) {
    const char* texts[] = {
        "0.1",  "123.456",           "-0.5", "999999999999999", "0.000000000000001",
        "1e-7", "12345678901234567", "007",  "2.675",           "-1234.5678"};
    const TFieldDef def{"F", TFieldType::ftFloat, 15};
    for (const char* t : texts) {
        TCell cell;
        TextToCell(def, t, cell);
        // The comparison is exact on purpose, since a reader that scales digits by powers of ten
        // can miss the nearest double by one step. 12345678901234567 is a hard case: it lies above
        // 2^53 and is odd, so no double holds it and it must be rounded.
        EXPECT_EQ(cell.Float, std::strtod(t, nullptr)) << t;
    }
}

TEST_F(WareTable, AppendingARowOfTextsPostsItOrAddsNothing) {
    const std::string_view row[] = {"W7", "锡", "7", "7.5"};
    ds.AppendTexts(row);
    EXPECT_EQ(ds.RecordCount(), 4u);
    EXPECT_EQ(ds.RecNo(), 4u);
    EXPECT_EQ(ds.FieldByName("WARENAME").AsString(), "锡");

    // The third text fails after two good ones, which tests that nothing of the id and name stays
    // behind. A leftover would shift or spoil the text of the next row, which is why a good row
    // follows and the whole column is compared.
    const std::string_view bad[] = {"W8", "铅", "x", "1"};
    EXPECT_THROW(ds.AppendTexts(bad), EDatabaseError);
    const std::string_view shortRow[] = {"W8"};
    EXPECT_THROW(ds.AppendTexts(shortRow), EDatabaseError);
    EXPECT_EQ(ds.RecordCount(), 4u);
    const std::string_view blankName[] = {"W8", "", "x", "1"};
    EXPECT_THROW(ds.AppendTexts(blankName), EDatabaseError);
    const std::string_view next[] = {"W9", "镍", "9", ""};
    ds.AppendTexts(next);
    EXPECT_EQ(Column("WARENAME"), (std::vector<std::string>{"钢材", "Coal", "铜", "锡", "镍"}))
        << "a refused row leaves no text behind";

    ds.SetIndexFieldName("QTY");
    const std::string_view first[] = {"W0", "a", "0", ""};
    ds.AppendTexts(first);
    // The quantities are now 30, 10, null, 7, 9 and 0, so the new 0 comes second in index order.
    EXPECT_EQ(ds.RecNo(), 2u) << "after the null, before 7";
}

TEST_F(WareTable, AppendingRowsAddsThemAllOrNone) {
    ds.First();
    // The texts lie row after row in one flat list, and the field count of 4 splits the twelve
    // into three rows. Their number must be a multiple of the field count, as the ragged list
    // further down shows.
    const std::string_view rows[] = {"W7", "锡", "7",  "7.5", "W8", "",
                                     "",   "8",  "W9", "镍",  "9",  ""};
    ds.AppendRows(rows);
    EXPECT_EQ(Column("WARENAME"), (std::vector<std::string>{"钢材", "Coal", "铜", "锡", "", "镍"}));
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"30", "10", "", "7", "", "9"}));
    ds.Last();
    EXPECT_EQ(ds.RecNo(), 6u);

    ds.First();
    // the second row's price and the third row's quantity do not convert
    const std::string_view bad[] = {"W10", "铅",  "1",   "1",  "W11", "",
                                    "2",   "2,5", "W12", "锌", "3x",  "3"};
    try {
        // In this list "3x" belongs to QTY, a field before PRICE, but to a later row than "2,5".
        // Reading column by column would meet "3x" first, so the expected message fixes the order
        // of reporting: by row, then by field.
        ds.AppendRows(bad);
        ADD_FAILURE() << "appended";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "'2,5' is not a valid number value for field 'PRICE'")
            << "the first bad text in row order";
    }
    EXPECT_EQ(ds.RecordCount(), 6u);
    EXPECT_EQ(ds.RecNo(), 1u) << "the cursor stays";
    EXPECT_EQ(Column("WARENAME"), (std::vector<std::string>{"钢材", "Coal", "铜", "锡", "", "镍"}));
    const std::string_view ragged[] = {"W10", "铅", "1"};
    EXPECT_THROW(ds.AppendRows(ragged), EDatabaseError);

    // with an index the rows go in one by one, and still all or none
    ds.SetIndexFieldName("QTY");
    // The first row of the list is good, with quantity 1, and could already be in place when the
    // second one fails. The count and the missing 1 in the column show that it is taken out again.
    EXPECT_THROW(ds.AppendRows(bad), EDatabaseError);
    EXPECT_EQ(ds.RecordCount(), 6u);
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"", "", "7", "9", "10", "30"}));
    const std::string_view indexed[] = {"W13", "", "8", "", "W14", "", "0", ""};
    ds.AppendRows(indexed);
    EXPECT_EQ(Column("QTY"), (std::vector<std::string>{"", "", "0", "7", "8", "9", "10", "30"}));
}

TEST(DataSet, AppendedTextsOfEveryShortLengthAreStoredWhole) {
    // texts of 0 to 40 bytes, ASCII and Chinese, many rows at once and one by one; a string field
    // of 20 bytes cuts the longer ones on a whole character
    TDataSet ds;
    ds.AddField("WIDE", TFieldType::ftMemo);
    ds.AddField("CUT", TFieldType::ftString, 20);
    ds.Open();
    std::vector<std::string> texts;
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string ascii, mixed;
        // The letter depends on both position and length, so texts swapped between rows or shifted
        // by some bytes do not compare equal.
        for (std::size_t i = 0; i < n; ++i)
            ascii += static_cast<char>('a' + (i * 7 + n) % 26);
        // These characters take three bytes each in UTF-8. The loop adds whole ones while they fit
        // and the rest is filled with "x": for n = 8 that is two characters and two "x".
        while (mixed.size() + 3 <= n)
            mixed += mixed.size() % 2 ? "钢" : "铜";
        mixed.append(n - mixed.size(), 'x');
        texts.push_back(ascii);
        texts.push_back(mixed);
    }
    std::vector<std::string_view> rows;
    // The views point into the strings of texts, so that list must be complete before this loop
    // and stay unchanged until the appends are done.
    for (const std::string& t : texts) {
        rows.push_back(t);
        rows.push_back(t);
    }
    ds.AppendRows(rows);
    for (const std::string& t : texts) {
        const std::string_view row[] = {t, t};
        ds.AppendTexts(row);
    }
    ASSERT_EQ(ds.RecordCount(), 2 * texts.size());
    // The texts were stored twice, 82 rows in one call and then 82 one at a time, so the remainder
    // leads from a row to its text. StoredText takes a row index from 0 and needs no cursor.
    for (std::size_t r = 0; r < ds.RecordCount(); ++r) {
        const std::string& t = texts[r % texts.size()];
        SCOPED_TRACE(t);
        EXPECT_EQ(ds.Field(0).StoredText(r), t);
        // The limit counts code page bytes, not UTF-8 bytes. The longest mixed text has 13
        // characters and one "x", 27 bytes in GBK, so 20 bytes keep ten characters, which are 30
        // bytes in UTF-8.
        EXPECT_EQ(ds.Field(1).StoredText(r), FitToCodePageBytes(t, 20));
    }
}

TEST(FieldValue, CommonFormsReadAsTheFullConversionReadsThem) {
    struct Case {
        TFieldType type;
        std::string text;
    };
    const Case cases[] = {
        {TFieldType::ftInteger, "0"},
        {TFieldType::ftInteger, "-2147483648"},
        {TFieldType::ftInteger, "2147483648"},
        {TFieldType::ftInteger, "+5"},
        {TFieldType::ftInteger, " 5"},
        {TFieldType::ftInteger, "-"},
        {TFieldType::ftSmallint, "-32769"},
        {TFieldType::ftWord, "65535"},
        {TFieldType::ftBoolean, "True"},
        {TFieldType::ftBoolean, "False"},
        {TFieldType::ftBoolean, "false"},
        {TFieldType::ftBoolean, "Tru"},
        {TFieldType::ftBoolean, "Falsely"},
        {TFieldType::ftBoolean, "TRUE"},
        {TFieldType::ftFloat, "-0"},
        {TFieldType::ftFloat, ".5"},
        {TFieldType::ftFloat, "5."},
        {TFieldType::ftFloat, "."},
        {TFieldType::ftFloat, "123456789012345"},
        {TFieldType::ftFloat, "1234567890123456"},
        {TFieldType::ftFloat, "0.000000000000001"},
        {TFieldType::ftFloat, "1e3"},
        {TFieldType::ftFloat, "1.2.3"},
        {TFieldType::ftCurrency, "2.00005"},
        {TFieldType::ftBCD, "-99.125"},
        {TFieldType::ftDate, "2024-02-29"},
        {TFieldType::ftDate, "2023-02-29"},
        {TFieldType::ftDate, "2024/02/29"},
        {TFieldType::ftTime, "23:59:59"},
        {TFieldType::ftTime, "24:00:00"},
        {TFieldType::ftDateTime, "1899-12-29 06:00:00"},
        {TFieldType::ftDateTime, "2026-12-27T09:30:00"},
        {TFieldType::ftDateTime, "2026-12-27 09:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + c.text);
        const TFieldDef def{"F", c.type, 0};
        TCell full;
        bool converts = true;
        try {
            TextToCell(def, c.text, full);
        } catch (const EDatabaseError&) {
            converts = false;
        }
        std::int64_t i = 0;
        double f = 0;
        // A quick reader may decline a text, and the full conversion then decides. What it does
        // take must convert in full as well and give the same value.
        if (ValueKindOf(c.type) == TValueKind::vkInteger && QuickTextToInteger(def, c.text, i)) {
            ASSERT_TRUE(converts);
            EXPECT_EQ(i, full.Int);
        } else if (ValueKindOf(c.type) == TValueKind::vkFloat && QuickTextToFloat(def, c.text, f)) {
            ASSERT_TRUE(converts);
            EXPECT_EQ(f, full.Float);
        }
    }
    std::int64_t i = 0;
    double f = 0;
    // The loop above would pass even if the quick readers declined everything. These lines fix
    // some forms that they must take and some that they must leave: a number one above the range,
    // and an exponent.
    EXPECT_TRUE(QuickTextToInteger({"F", TFieldType::ftInteger, 0}, "-2147483648", i));
    EXPECT_FALSE(QuickTextToInteger({"F", TFieldType::ftInteger, 0}, "2147483648", i));
    EXPECT_TRUE(QuickTextToFloat({"F", TFieldType::ftDateTime, 0}, "2026-12-27 09:30:00", f));
    EXPECT_FALSE(QuickTextToFloat({"F", TFieldType::ftFloat, 0}, "1e3", f));
}

TEST(FieldValue, DatesReadInAColumnAsEachAlone) {
    // a column's reader remembers the last day: runs of one day, a day followed by a bad one of
    // the same month, odd forms, blanks and other texts read as each read alone does
    const std::vector<std::string> days = {
        "2024-02-29", "2024-02-29", "2023-02-29",  "2024-02-29",  "2024-02-2x",  "2024-02-29",
        "2024/02/29", "20240229",   "2024-2-9",    " 2024-02-29", "2024-02-29 ", "",
        "0001-01-01", "9999-12-31", "10000-01-01", "2024-13-01",  "2024-00-10",  "二〇二四年二月",
        "1899-12-29", "1899-12-29", "1899-12-30"};
    const std::vector<std::string> times = {"2026-12-27 09:30:00",
                                            "2026-12-27 09:31:00",
                                            "2026-12-27 24:00:00",
                                            "2026-12-27 23:59:59",
                                            "2026-12-28 23:59:59",
                                            "2026-12-27T09:30:00",
                                            "2026-12-27",
                                            "2026-12-27  9:30:00",
                                            "1899-12-29 06:00:00",
                                            "1899-12-29 18:00:00",
                                            "1899-12-30 06:00:00",
                                            "0001-01-01 00:00:00",
                                            "9999-12-31 23:59:59",
                                            "2026-02-30 10:00:00",
                                            "2026-12-27 09:60:00",
                                            "",
                                            "09:30:00",
                                            "2026-12-27 09:30:0x",
                                            "2026-12-27 09:30:00.5"};
    const struct {
        TFieldType type;
        const std::vector<std::string>& texts;
    } columns[] = {{TFieldType::ftDate, days},
                   {TFieldType::ftDateTime, times},
                   {TFieldType::ftDateTime, days},
                   {TFieldType::ftDate, times},
                   {TFieldType::ftTime, times}};
    for (const auto& c : columns) {
        const TFieldDef def{"D", c.type, 0};
        // One reader goes through the whole column in order, because its memory of the last day is
        // what is tested. "2023-02-29" right after "2024-02-29" must fail despite the same month
        // and day.
        TQuickDateReader reader(def);
        for (const std::string& t : c.texts) {
            SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + t);
            // The kinds are crossed with both lists, so many texts do not suit their column. There
            // the two ways must agree in refusing, and the values are compared only after a
            // success.
            double alone = -1, inColumn = -1;
            const bool aloneReads = QuickTextToDate(def, t, alone);
            ASSERT_EQ(reader.Read(t, inColumn), aloneReads);
            if (aloneReads) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(inColumn),
                          std::bit_cast<std::uint64_t>(alone));
            }
        }
    }
}

TEST(FieldValue, CurrencyRoundsAsTheLibraryRoundsEveryAmount) {
    // amounts of 0 to 7 places, halves of the fourth place, signs, zeros, tiny and huge values
    std::vector<double> amounts = {
        0.0,      -0.0, 0.00005, -0.00005, 2.00005, 1.23445,       1e-300,
        -1e-300,  1e15, -1e15,   1e300,    4.5e11,  4.5e11 + 0.25, 922337203685477.5807,
        0.1 + 0.2};
    std::uint64_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 44 bits, and taking off 2^43 centres them on zero, so units run from
        // -2^43 to 2^43 - 1. The seed is fixed, so a failure can be repeated.
        const auto units = static_cast<std::int64_t>(seed >> 20) - (std::int64_t{1} << 43);
        const int places = static_cast<int>(seed >> 8 & 7);
        double scale = 1;
        for (int p = 0; p < places; ++p)
            scale *= 10;
        amounts.push_back(static_cast<double>(units) / scale);
        // Scaled this way the amounts stay below about 8800 in size and have up to nine places,
        // far more than the four that are kept.
        amounts.push_back(static_cast<double>(units) * 1e-9);
    }
    for (const double v : amounts) {
        // This is the definition the function is held to: scale, round halves away from zero,
        // scale back. The bits are compared because -1e-300 must give -0, which equals 0 under the
        // == operator.
        const double expected = std::round(v * 10000.0) / 10000.0;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(RoundCurrency(v)),
                  std::bit_cast<std::uint64_t>(expected))
            << v;
    }
}
