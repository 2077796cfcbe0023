/*
 * These tests pin down the text formats and look-up rules of the string list. Two tables run the
 * free split and join functions, and joined text is split again to prove that nothing was lost.
 * The remaining tests drive TStringList itself: name=value lines, line breaks, attached objects,
 * sorting with its duplicate rules, index errors, delimiter settings and files. Sorting changes
 * what other calls may do, so several tests switch it on midway and check the same list again.
 */
#include "Platform/Text/StringList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using text::TStringList;
using Items = std::vector<std::string>;

namespace {

struct SplitCase {
    std::string Text;
    char Delimiter;
    Items Expected;
};

class SplitDelimitedTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitDelimitedTest, SplitsByThePlatformRules) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(text::SplitDelimited(c.Text, c.Delimiter), c.Expected) << c.Text;
}

// Kept as a separate string because a hex escape takes in all hex digits that follow: written in
// one literal, \x01 before "A=1" would be read as \x01A.
const std::string B1(1, '\x01');

// A quote opens a quoted item only at the item's start, so x="q" keeps its quotes. A closing quote
// ends the item even without a delimiter: "ab"cd,e gives ab, cd and e. With a comma, a delimiter
// at either end adds an empty item. The explicit length 6 in the last case carries the zero byte
// and the two characters after it into the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitDelimitedTest,
    testing::Values(SplitCase{"a,b,c", ',', {"a", "b", "c"}}, SplitCase{"", ',', {}},
                    SplitCase{"   ", ',', {}},
                    // an unquoted item ends at its first blank; the rest is the next item
                    SplitCase{"NAME=two words", ',', {"NAME=two", "words"}},
                    SplitCase{"  a ,  b", ',', {"a", "b"}}, SplitCase{"a,,b", ',', {"a", "", "b"}},
                    SplitCase{"a,b,", ',', {"a", "b", ""}}, SplitCase{",", ',', {"", ""}},
                    SplitCase{",a", ',', {"", "a"}}, SplitCase{"\"a b\",c", ',', {"a b", "c"}},
                    SplitCase{"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
                    SplitCase{"\"\"", ',', {""}}, SplitCase{"\"open", ',', {"open"}},
                    SplitCase{"\"ab\"cd,e", ',', {"ab", "cd", "e"}},
                    SplitCase{"x=\"q\"", ',', {"x=\"q\""}},
                    // byte 1 as delimiter never gives empty items
                    SplitCase{"CODE=A1" + B1 + "PRICE=12.5", '\x01', {"CODE=A1", "PRICE=12.5"}},
                    SplitCase{B1 + "A=1" + B1 + B1 + "B=2" + B1, '\x01', {"A=1", "B=2"}},
                    SplitCase{"A=1\tB=2\nC=3", '\x01', {"A=1", "B=2", "C=3"}},
                    // a zero byte ends the text
                    SplitCase{std::string("a,b\0,c", 6), ',', {"a", "b"}}));

struct JoinCase {
    Items Items_;
    char Delimiter;
    std::string Expected;
};

class JoinDelimitedTest : public testing::TestWithParam<JoinCase> {};

// Splitting the joined text must return the original items, so the quoting rules of the two
// functions have to change together.
TEST_P(JoinDelimitedTest, QuotesWhatWouldNotSplitBack) {
    const JoinCase& c = GetParam();
    const std::string joined = text::JoinDelimited(c.Items_, c.Delimiter);
    EXPECT_EQ(joined, c.Expected);
    EXPECT_EQ(text::SplitDelimited(joined, c.Delimiter), c.Items_) << joined;
}

// A single empty item is written as two quotes, since empty text splits into no items; after "a,"
// the trailing comma already stands for the empty item, so it needs none. A blank forces quotes
// even when the delimiter is byte 1, because a blank ends an unquoted item there too. The expected
// text with \x01 is broken into two literals so that the B is not read as a hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, JoinDelimitedTest,
                         testing::Values(JoinCase{{"a", "b"}, ',', "a,b"},
                                         JoinCase{{""}, ',', "\"\""},
                                         JoinCase{{"a", ""}, ',', "a,"},
                                         JoinCase{{"a b", "c"}, ',', "\"a b\",c"},
                                         JoinCase{{"x,y"}, ',', "\"x,y\""},
                                         JoinCase{{"say \"hi\""}, ',', "\"say \"\"hi\"\"\""},
                                         JoinCase{{"tab\there"}, ',', "\"tab\there\""},
                                         JoinCase{{"A=1", "B=2"},
                                                  '\x01',
                                                  "A=1\x01"
                                                  "B=2"},
                                         JoinCase{{"A=x y"}, '\x01', "\"A=x y\""},
                                         JoinCase{{"中文", "b"}, ',', "中文,b"}));

TEST(StringListTest, JoinOfEmptyListIsEmpty) {
    EXPECT_EQ(text::JoinDelimited({}, ','), "");
    EXPECT_EQ(TStringList().CommaText(), "");
}

// A line without an equals sign has no name: Names answers an empty string for it and IndexOfName
// does not find it, even when asked for the whole line.
TEST(StringListTest, ValuesByNameWithoutRegardToCase) {
    TStringList list;
    list.SetText("Code=A1\r\nprice=12.5\r\nPRICE=13\r\nnoequals\r\n");
    EXPECT_EQ(list.Values("PRICE"), "12.5"); // the first with the name wins
    EXPECT_EQ(list.Values("code"), "A1");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.IndexOfName("noequals"), -1);
    EXPECT_EQ(list.Names(1), "price");
    EXPECT_EQ(list.ValueFromIndex(1), "12.5");
    EXPECT_EQ(list.Names(3), "");
}

TEST(StringListTest, SetValueReplacesAppendsAndRemoves) {
    TStringList list;
    list.SetValue("A", "1");
    list.SetValue("B", "2");
    list.SetValue("a", "3");
    EXPECT_EQ(list.Text(), "a=3\r\nB=2\r\n"); // the line takes the name as given
    list.SetValue("A", "");
    EXPECT_EQ(list.Text(), "B=2\r\n");
    // An empty value means removal, so for a name that is not in the list nothing is added.
    list.SetValue("C", "");
    EXPECT_EQ(list.Count(), 1u);
}

TEST(StringListTest, TextSplitsAtEveryLineBreak) {
    TStringList list;
    // The pair \r\n counts as one break, so the two pairs after d leave a single empty line before
    // e. The last line needs no break to be kept.
    list.SetText("a\r\nb\nc\rd\r\n\r\ne");
    EXPECT_EQ(list.Strings(), (Items{"a", "b", "c", "d", "", "e"}));
    list.SetText("");
    EXPECT_EQ(list.Count(), 0u);
}

TEST(StringListTest, ObjectsStayBesideTheirLines) {
    TStringList list;
    list.AddObject("b", 2);
    list.AddObject("a", 1);
    list.Add("c");
    // Switching sorting on reorders the lines already there, and the objects must move with them:
    // 2 was added first with "b" and is found at index 1 afterwards.
    list.SetSorted(true);
    EXPECT_EQ(list.Strings(), (Items{"a", "b", "c"}));
    EXPECT_EQ(std::any_cast<int>(list.Objects(0)), 1);
    EXPECT_EQ(std::any_cast<int>(list.Objects(1)), 2);
    EXPECT_FALSE(list.Objects(2).has_value());
    list.PutObject(2, std::string("x"));
    EXPECT_EQ(std::any_cast<std::string>(list.Objects(2)), "x");
}

TEST(StringListTest, SortedFindWithoutRegardToCase) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "banana", "cherry"})
        list.Add(s);
    EXPECT_EQ(list.Strings(), (Items{"Apple", "banana", "cherry", "pear"}));
    // Starts at a value no result can have, which shows that Find really sets it. On a miss Find
    // answers the place where the text would be inserted: "blueberry" belongs between banana at 1
    // and cherry at 2, so 2.
    std::size_t index = 99;
    EXPECT_TRUE(list.Find("APPLE", index));
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(list.Find("blueberry", index));
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(list.IndexOf("PEAR"), 3);
    EXPECT_EQ(list.IndexOf("kiwi"), -1);
    // an ignored duplicate answers the line already there
    EXPECT_EQ(list.Add("BANANA"), 1u);
    EXPECT_EQ(list.Count(), 4u);
}

// The duplicate rule is applied when a line is added to a sorted list, and it compares as the list
// does: without regard to case, "X" repeats "x". The refused line is not kept, so the accepted one
// brings the count to 2.
TEST(StringListTest, DuplicateRules) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(text::TDuplicates::dupError);
    list.Add("x");
    EXPECT_THROW(list.Add("X"), text::EStringListError);
    list.SetDuplicates(text::TDuplicates::dupAccept);
    list.Add("X");
    EXPECT_EQ(list.Count(), 2u);
}

// The one setting governs both whole-line look-ups and look-ups by name.
TEST(StringListTest, CaseSensitiveLookups) {
    TStringList list;
    list.SetCaseSensitive(true);
    list.Add("Name=1");
    EXPECT_EQ(list.IndexOf("name=1"), -1);
    EXPECT_EQ(list.Values("name"), "");
    EXPECT_EQ(list.Values("Name"), "1");
}

TEST(StringListTest, IndexErrorsHaveThePlatformText) {
    TStringList list;
    list.Add("a");
    try {
        (void)list.Get(5);
        FAIL();
    } catch (const text::EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(1), text::EListError);
    EXPECT_THROW(list.Insert(2, "x"), text::EListError);
    // An insert position may equal the count, which appends; one past it, as in the call before,
    // is out of bounds.
    list.Insert(1, "b");
    EXPECT_EQ(list.Strings(), (Items{"a", "b"}));
    list.SetSorted(true);
    // In a sorted list the order decides where a line goes, so calls that name a position for new
    // text are refused.
    EXPECT_THROW(list.Insert(0, "c"), text::EStringListError);
    EXPECT_THROW(list.Put(0, "c"), text::EStringListError);
}

TEST(StringListTest, DelimitedTextUsesTheListSettings) {
    TStringList list;
    list.SetDelimiter('|');
    list.SetQuoteChar('\'');
    list.SetDelimitedText("a|'b|c'|'it''s'");
    EXPECT_EQ(list.Strings(), (Items{"a", "b|c", "it's"}));
    EXPECT_EQ(list.DelimitedText(), "a|'b|c'|'it''s'");
    // CommaText keeps to the comma and the double quote whatever the list's own settings are, so
    // neither b|c nor it's needs quoting here.
    EXPECT_EQ(list.CommaText(), "a,b|c,it's");
    list.SetCommaText("x, \"y z\"");
    EXPECT_EQ(list.Strings(), (Items{"x", "y z"}));
}

TEST(StringListTest, SortedSetValueKeepsOrder) {
    TStringList list;
    list.SetSorted(true);
    list.SetValue("B", "1");
    list.SetValue("A", "2");
    // Put refuses a sorted list, as tested above, but SetValue still has to replace the B line and
    // leave the order intact.
    list.SetValue("B", "3");
    EXPECT_EQ(list.Strings(), (Items{"A=2", "B=3"}));
}

TEST(StringListTest, FilesRoundTripAndMissingFileKeepsTheList) {
    // The process id in the directory name keeps test runs at the same time from sharing files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("jx_stringlist_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "lines.txt";
    TStringList list;
    list.Add("中文=1");
    list.Add("b");
    list.SaveToFile(file);
    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Strings(), list.Strings());
    EXPECT_THROW(back.LoadFromFile(dir / "missing.txt"), std::runtime_error);
    // A failed load must leave the earlier lines in place, so the list still holds the two read
    // before.
    EXPECT_EQ(back.Count(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / "lines.txt.tmp"));
    // A failed EXPECT does not leave the test, so the directory is removed even then.
    std::filesystem::remove_all(dir);
}

} // namespace
