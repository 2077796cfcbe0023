#include "Module/uDataInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::unique_ptr<text::TStringList> Record(std::string_view line) {
    auto r = std::make_unique<text::TStringList>();
    r->Add(line);
    return r;
}

std::vector<std::string> Walk(const THashTable& table) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < table.Count(); ++i)
        keys.emplace_back(table.KeyAt(i));
    return keys;
}

} // namespace

TEST(HashTable, BucketsAreTheCrc8OfTheKey) {
    struct Case {
        std::string key;
        unsigned bucket;
    };
    const std::string long32(32, 'a');
    const Case cases[] = {
        {"", 0x00},
        {"0", 0x90},
        {"123456789", 0xF4}, // the check value of CRC-8/SMBus
        {"A", 0xC0},
        // 32 bytes: every 2nd byte below the last, that is 16 bytes of 'a'
        {long32, THashTable::BucketOf(std::string(16, 'a'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(THashTable::BucketOf(c.key), c.bucket) << c.key;

    // a long key is sampled: bytes between the samples do not count, the last byte neither
    std::string a(40, 'x'), b(40, 'x');
    b[1] = 'y';  // step 2: position 1 is skipped
    b[39] = 'z'; // the last byte is never sampled
    EXPECT_EQ(THashTable::BucketOf(a), THashTable::BucketOf(b));
    b[2] = 'y';
    EXPECT_NE(THashTable::BucketOf(a), THashTable::BucketOf(b));
    std::string c(31, 'x'), d(31, 'x');
    d[1] = 'y'; // below 32 bytes every byte counts
    EXPECT_NE(THashTable::BucketOf(c), THashTable::BucketOf(d));
}

TEST(HashTable, TheDecimalKeysZeroToSixWalkInBucketOrder) {
    THashTable table;
    for (const char* key : {"0", "1", "2", "3", "4", "5", "6"})
        table.Add(key, Record(std::string("KEY=") + key));
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"6", "5", "4", "0", "1", "3", "2"}));
    EXPECT_EQ(table.KeyAt(0), "6");
    EXPECT_EQ(table.KeyAt(6), "2");
    EXPECT_EQ(table.KeyAt(7), "");
    EXPECT_EQ(table.RecordAt(0)->Get(0), "KEY=6");
    EXPECT_EQ(table.RecordAt(7), nullptr);
}

TEST(HashTable, KeysOfOneBucketWalkInByteOrder) {
    // find keys sharing a bucket, add them in reverse
    std::vector<std::string> same;
    const std::uint8_t bucket = THashTable::BucketOf("k0");
    for (const char* prefix : {"k", "\xB0"}) {
        std::size_t found = 0;
        for (int i = 0; found < 2 && i < 100000; ++i) {
            std::string key = prefix + std::to_string(i);
            if (THashTable::BucketOf(key) == bucket) {
                same.push_back(key);
                ++found;
            }
        }
    }
    ASSERT_EQ(same.size(), 4u);
    THashTable table;
    for (auto it = same.rbegin(); it != same.rend(); ++it)
        table.Put(*it, Record("x"));
    std::vector<std::string> sorted = same;
    std::sort(sorted.begin(), sorted.end()); // std::string orders bytes as unsigned
    EXPECT_EQ(Walk(table), sorted);
    EXPECT_EQ(static_cast<unsigned char>(table.KeyAt(3)[0]), 0xB0u)
        << "a byte above 0x7F sorts after ASCII";
}

TEST(HashTable, KeysAreCaseSensitiveAndReplacingKeepsOneRecord) {
    THashTable table;
    table.Add("Ab", Record("first"));
    EXPECT_TRUE(table.Exists("Ab"));
    EXPECT_FALSE(table.Exists("AB"));
    EXPECT_EQ(table.Find("ab"), nullptr);
    table.Put("Ab", Record("second"));
    table.Add("Ab", Record("third"));
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find("Ab")->Get(0), "third");
    table.Put("AB", Record("other"));
    EXPECT_EQ(table.Count(), 2u);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_FALSE(table.Exists("Ab"));
    EXPECT_EQ(table.KeyAt(0), "");
}

TEST(HashTable, TheWalkFollowsEveryChange) {
    THashTable table;
    table.Put("1", Record("a"));
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"1"}));
    table.Put("6", Record("b")); // 6 walks before 1
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"6", "1"}));
    table.Clear();
    table.Put("2", Record("c"));
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"2"}));
}

TEST(AnalyzeFormatString, ParseCases) {
    struct Case {
        const char* what;
        std::string text;
        bool result;
        std::vector<std::string> names;
        std::size_t records;
    };
    const Case cases[] = {
        {"names and one record",
         "A\x01"
         "B\x06 1\x01 2 \x06",
         true,
         {"A", "B"},
         1},
        {"names alone",
         "A\x01"
         "B\x06",
         false,
         {},
         0},
        {"names without separator",
         "A\x01"
         "B",
         false,
         {},
         0},
        {"no final separator",
         "A\x06"
         "1",
         true,
         {"A"},
         1},
        {"two separators give an empty record",
         "A\x06"
         "1\x06\x06"
         "2\x06",
         true,
         {"A"},
         3},
        {"quotes group and blanks split names",
         "\"X Y\"\x01Z W\x06"
         "1\x06",
         true,
         {"X Y", "Z", "W"},
         1},
        {"names are trimmed",
         "  A\x01"
         "B \x06"
         "1\x06",
         true,
         {"A", "B"},
         1},
    };
    for (const Case& c : cases) {
        TAnalyzeFormatString a(FieldSeparator, RecordSeparator);
        EXPECT_EQ(a.Parse(c.text), c.result) << c.what;
        EXPECT_EQ(a.FieldNames().Strings(), c.names) << c.what;
        EXPECT_EQ(a.RecordCount(), c.records) << c.what;
        EXPECT_EQ(a.CurrentRecord(), c.result ? 0 : -1) << c.what;
    }
}

TEST(AnalyzeFormatString, ValuesAndRecordTexts) {
    TAnalyzeFormatString a(FieldSeparator, RecordSeparator);
    ASSERT_TRUE(a.Parse("A\x01"
                        "B\x06 1\x01 2 \x06"));
    EXPECT_EQ(a.GetValue("b"), "2") << "names without regard to case";
    EXPECT_EQ(a.GetValue("A"), "1");
    EXPECT_EQ(a.GetValue("C"), "");
    EXPECT_EQ(a.RecordText(0), "A=1\x01"
                               "B=2\x01");
    EXPECT_EQ(a.CurrentRecordText(), a.RecordText(0));
    EXPECT_EQ(a.RecordText(1), "");
    EXPECT_EQ(a.RecordText(-1), "");

    ASSERT_TRUE(a.Parse("A\x01"
                        "B\x01"
                        "C\x06"
                        "7\x06"));
    EXPECT_EQ(a.GetValue("B"), "") << "fewer values than names";
    EXPECT_EQ(a.RecordText(0), "A=7\x01"
                               "B=\x01"
                               "C=\x01");
}

TEST(AnalyzeFormatString, ABlankTextKeepsTheOldContentAndNamesAloneEmptyIt) {
    TAnalyzeFormatString a(FieldSeparator, RecordSeparator);
    ASSERT_TRUE(a.Parse("A\x06"
                        "1\x06"));
    EXPECT_FALSE(a.Parse(" \x01\x06 "));
    EXPECT_EQ(a.GetValue("A"), "1");
    EXPECT_FALSE(a.Parse("A\x06"));
    EXPECT_EQ(a.GetValue("A"), "");
    EXPECT_EQ(a.CurrentRecordText(), "");
}
