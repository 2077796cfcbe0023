/*
 * Checks the hash table, the delimited text parser and the records that back an answer store,
 * mostly against expectations computed separately with std::sort or a plain string list. The table
 * files records under string keys and walks them by index, ordered first by the CRC-8 bucket of
 * the key and then by unsigned bytes. The parser splits a text into a head of field names and
 * records of values. A record either owns its lines or makes them from views into a shared layout,
 * so the last tests follow who keeps that layout alive through copying, replacing and clearing.
 */
#include "Module/uDataInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives a record that owns one line and needs no layout, so Get(0) returns the text unchanged and
// a test can tell which record a key leads to.
TDataRecord Record(std::string_view line) {
    return TDataRecord(std::vector<std::string>{std::string(line)});
}

// Reads the keys by index from 0 to Count() - 1, which is the table's walk order and not the order
// of insertion. The keys are copied into strings, so the result can still be compared after the
// table changes.
std::vector<std::string> Walk(const THashTable& table) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < table.Count(); ++i)
        keys.emplace_back(table.KeyAt(i));
    return keys;
}

} // namespace

// The empty key lands in bucket 0, so the checksum starts from zero with no final inversion. Keys
// of 32 bytes and more are sampled instead of read whole, so two long keys may share a bucket
// although they differ.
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
    // Position 2 is sampled at step 2, so this single byte has to move the key to another bucket.
    // Without this check, a hash that ignored the bytes altogether would pass the comparison
    // above.
    b[2] = 'y';
    EXPECT_NE(THashTable::BucketOf(a), THashTable::BucketOf(b));
    // 31 is the longest length that is still read in full, so the same change at position 1 that
    // went unnoticed in a key of 40 bytes must count here.
    std::string c(31, 'x'), d(31, 'x');
    d[1] = 'y'; // below 32 bytes every byte counts
    EXPECT_NE(THashTable::BucketOf(c), THashTable::BucketOf(d));
}

// The order follows from the CRC-8 values: "6" is 0x82, "5" 0x8B, "4" 0x8C, "0" 0x90, "1" 0x97,
// "3" 0x99 and "2" 0x9E. Neither numeric order nor insertion order would give this sequence.
TEST(HashTable, TheDecimalKeysZeroToSixWalkInBucketOrder) {
    THashTable table;
    for (const char* key : {"0", "1", "2", "3", "4", "5", "6"})
        table.Add(key, Record(std::string("KEY=") + key));
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"6", "5", "4", "0", "1", "3", "2"}));
    EXPECT_EQ(table.KeyAt(0), "6");
    EXPECT_EQ(table.KeyAt(6), "2");
    // An index equal to Count() is answered with an empty key, and below with a null record,
    // instead of an exception. A caller must check the record before using it.
    EXPECT_EQ(table.KeyAt(7), "");
    EXPECT_EQ(table.RecordAt(0)->Get(0), "KEY=6");
    EXPECT_EQ(table.RecordAt(7), nullptr);
}

TEST(HashTable, ManyKeysOfMixedLengthsWalkByBucketThenBytes) {
    // runs of keys of one length and of mixed lengths, short and sampled ones, GBK bytes too
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) {
        // The first thousand keys have 16 bytes, the second thousand 1 to 40, and the rest 31, 32
        // or 33, which straddles the length at which sampling begins.
        const std::size_t length = i < 1000 ? 16 : i < 2000 ? 1 + random() % 40 : 31 + i % 3;
        std::string key;
        // Every fifth key is built from bytes 0xB0 to 0xBF, the others from decimal digits, so the
        // order must also hold for bytes that are negative as signed char.
        for (std::size_t b = 0; b < length; ++b)
            key += static_cast<char>(i % 5 == 0 ? 0xB0 + random() % 16 : '0' + random() % 10);
        keys.push_back(key);
    }
    THashTable table;
    for (const std::string& key : keys)
        table.Add(key, Record("KEY=" + key));
    // Builds the expected walk independently of the table. Short random keys can repeat and the
    // table keeps one entry per key, so duplicates go first. The second sort compares buckets only
    // and must be stable: that is what preserves the byte order inside a bucket.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return THashTable::BucketOf(a) < THashTable::BucketOf(b);
    });
    EXPECT_EQ(Walk(table), keys);
}

TEST(HashTable, KeysOfOneBucketWalkInByteOrder) {
    // find keys sharing a bucket, add them in reverse
    std::vector<std::string> same;
    const std::uint8_t bucket = THashTable::BucketOf("k0");
    for (const char* prefix : {"k", "\xB0"}) {
        std::size_t found = 0;
        // Takes the first two numbers per prefix whose key falls into the wanted bucket; for "k"
        // the first hit is "k0" itself. The upper limit only keeps the search finite, and the
        // assertion below stops the test if a prefix yielded fewer than two.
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
    // The bucket holds two keys beginning with "k" (0x6B) and two with 0xB0, so index 3 must be
    // one of the latter. Compared as signed char, 0xB0 would be negative and walk first.
    EXPECT_EQ(static_cast<unsigned char>(table.KeyAt(3)[0]), 0xB0u)
        << "a byte above 0x7F sorts after ASCII";
}

// Strings with zero bytes are built with an explicit length, because a plain literal would end at
// the first zero. A comparison that pads short keys with zeros cannot tell "a" from "a" plus a
// zero byte by the first eight bytes; the length has to decide, and the shorter key walks first.
TEST(HashTable, KeysThatShareTheirFirstBytesWalkInByteOrder) {
    // the walk sorts on the first eight bytes and looks further only where they tie: keys that
    // are heads of one another, hold zero bytes, Chinese text or differ only late
    std::vector<std::string> keys = {"",
                                     "a",
                                     std::string("a\0", 2),
                                     "abcdefgh",
                                     std::string("abcdefgh\0", 9),
                                     std::string("abcdefgh\0\0", 10),
                                     "abcdefghi",
                                     "abcdefgi",
                                     std::string("ab\0c", 4),
                                     "钢材",
                                     "钢材0001",
                                     "钢材0002",
                                     "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                                     "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01"};
    // The keys starting with 40 times "k" agree far beyond the first eight bytes, and so do those
    // with the Chinese head. The "W" keys are seven bytes long and differ within the first eight.
    for (int i = 0; i < 3000; ++i) {
        keys.push_back("W" + std::to_string(100000 + i * 7));
        keys.push_back(std::string(40, 'k') + std::to_string(i));
        keys.push_back("上海仓库" + std::to_string(i % 97) + "-" + std::to_string(i));
    }
    std::vector<std::string> expected = keys;
    // Bucket and bytes are compared in one step here, which gives a total order, so the sort need
    // not be stable.
    std::sort(expected.begin(), expected.end(), [](const std::string& x, const std::string& y) {
        const auto bx = THashTable::BucketOf(x), by = THashTable::BucketOf(y);
        return bx != by ? bx < by : x < y;
    });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    std::mt19937 random(8);
    std::shuffle(keys.begin(), keys.end(), random);
    THashTable table;
    for (const std::string& key : keys)
        table.Put(key, Record(key));
    // Stops at the first difference instead of going on, since the loop below would then repeat
    // the failure for thousands of entries. That loop proves that each record moved along with its
    // key when the walk was ordered.
    ASSERT_EQ(Walk(table), expected);
    for (std::size_t i = 0; i < table.Count(); ++i)
        ASSERT_EQ(table.RecordAt(i)->Get(0), table.KeyAt(i));
}

// Add and Put both replace the record of an existing key: after "first", "second" and "third" the
// count is still 1 and the last record wins. A key in other letter case is a separate entry,
// unlike the field names of the parser and the records, which ignore case.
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

// Each change is followed by a walk, so an order worked out for an earlier walk and not renewed
// would show. "6" has bucket 0x82 and "1" has 0x97, so the later key goes in front; after Clear
// nothing of the old order may remain.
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
    // The literals are broken after the escapes because a hex escape takes in every hex digit that
    // follows: "\x01B" written in one piece would be a single character and not a separator
    // followed by B.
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
        // Each case gets a fresh parser, since a failed parse may leave earlier content in place.
        // Only so can a failure be expected to show no names, no records and a current record of
        // -1.
        TAnalyzeFormatString a(FieldSeparator, RecordSeparator);
        EXPECT_EQ(a.Parse(c.text), c.result) << c.what;
        EXPECT_EQ(a.FieldNames().Strings(), c.names) << c.what;
        EXPECT_EQ(a.RecordCount(), c.records) << c.what;
        EXPECT_EQ(a.CurrentRecord(), c.result ? 0 : -1) << c.what;
    }
}

// The parser trims values, so " 2 " is returned as "2", and the record text closes every field
// with the separator, the last one too. An unknown name and an index outside the records, negative
// or too high, both give an empty string.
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

    // Parsing again on the same object replaces the names and records of the first text. Names
    // left without a value still appear in the record text with nothing after the equals sign.
    ASSERT_TRUE(a.Parse("A\x01"
                        "B\x01"
                        "C\x06"
                        "7\x06"));
    EXPECT_EQ(a.GetValue("B"), "") << "fewer values than names";
    EXPECT_EQ(a.RecordText(0), "A=7\x01"
                               "B=\x01"
                               "C=\x01");
}

// Both failing calls return false but leave different states: a text of nothing but blanks and
// separators leaves the former record readable, while a text with names and no record discards it.
// The result alone does not tell a caller which of the two happened.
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

namespace {

// A layout of field heads over a text, and the record of one piece of that text.
struct AnswerRecord {
    // The layout is declared before the record and held by shared pointer, so copying this struct
    // leaves the views of the record pointing at the same strings.
    std::shared_ptr<TDataRecord::TLayout> layout = std::make_shared<TDataRecord::TLayout>();
    TDataRecord record;

    AnswerRecord(const std::vector<std::string>& names, std::string values, bool keyLine,
                 std::string key) {
        for (const std::string& name : names)
            layout->Heads.push_back(name + "=");
        // Separators around the piece and the "ab" before the key make a record that reads outside
        // its view show up as wrong lines. Both strings must have their final content before the
        // record is built, because it receives views into them and a later change could leave
        // those dangling.
        layout->Text = "\x06" + values + "\x06"; // the piece lies inside a larger text
        layout->Keys = "ab" + key;
        record = TDataRecord(layout, std::string_view(layout->Text).substr(1, values.size()),
                             keyLine, std::string_view(layout->Keys).substr(2));
    }
};

// The lines a string list holds when it is given the record's lines.
text::TStringList ListOf(const std::vector<std::string>& lines) {
    text::TStringList list;
    for (const std::string& line : lines)
        list.Add(line);
    return list;
}

} // namespace

// A record has one line for the key, if asked for, plus as many as the larger of the number of
// names and the number of values. Three names with "7" give three lines; one name with three
// values gives "A=1" and then the two spare values bare. Values are not trimmed, so " 2 " keeps
// its blanks, unlike in the parser.
TEST(DataRecord, AnAnswersRecordMakesItsLinesFromTheSharedHeads) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string values;
        bool keyLine;
        std::string key;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a value per name", {"A", "B"}, "1\x01 2 ", false, "", {"A=1", "B= 2 "}},
        {"the key line first", {"A"}, "1", true, "k1", {"KEY=k1", "A=1"}},
        {"an empty key", {"A"}, "1", true, "", {"KEY=", "A=1"}},
        {"fewer values than names", {"A", "B", "C"}, "7", false, "", {"A=7", "B=", "C="}},
        {"an empty piece is one empty value", {"A", "B"}, "", false, "", {"A=", "B="}},
        {"values beyond the names stand alone",
         {"A"},
         "1\x01x\x01KEY=2",
         false,
         "",
         {"A=1", "x", "KEY=2"}},
        {"no names", {}, "p\x01q", true, "0", {"KEY=0", "p", "q"}},
        {"empty values in between", {"A", "B", "C"}, "\x01\x01", false, "", {"A=", "B=", "C="}},
    };
    for (const Case& c : cases) {
        const AnswerRecord r(c.names, c.values, c.keyLine, c.key);
        EXPECT_EQ(r.record.Strings(), c.lines) << c.what;
        EXPECT_EQ(r.record.Count(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(r.record.Get(i), c.lines[i]) << c.what;
        // The count is the first index past the lines, and reading there throws, unlike KeyAt on
        // the table.
        EXPECT_THROW(r.record.Get(c.lines.size()), text::EStringListError) << c.what;
        EXPECT_EQ(r.record.ToStringList().Strings(), c.lines) << c.what;
        EXPECT_EQ(r.record.DelimitedText('\x01'), text::JoinDelimited(c.lines, '\x01')) << c.what;
    }
}

TEST(DataRecord, ValuesByNameAnswerAsAStringListOfTheSameLinesWould) {
    struct Case {
        const char* what;
        TDataRecord record;
        std::vector<std::string> lines;
    };
    // The lines are KEY=A1001, WAREID=A1001, A=B=v, =w, Price=12, X=1, y and wareid=other. They
    // cover a name that itself contains "=", an empty name, a value that looks like a named line,
    // and a repeated name in other letter case.
    const AnswerRecord answer({"WAREID", "A=B", "", "Price"},
                              "A1001\x01v\x01w\x01"
                              "12\x01X=1\x01y\x01wareid=other",
                              true, "A1001");
    // Here KEY is an ordinary field and no key line is requested, so the lookup must find it among
    // the heads.
    const AnswerRecord keyed({"KEY", "N"},
                             "k\x01"
                             "1",
                             false, "");
    const std::vector<std::string> own{"ONE=1", "plain", "=empty name", "one=second", "TWO=a=b"};
    const Case cases[] = {
        {"an answer's record", answer.record, answer.record.Strings()},
        {"a KEY field", keyed.record, keyed.record.Strings()},
        {"a record of its own lines", TDataRecord(own), own},
        {"no lines", TDataRecord(), {}},
    };
    // Expected values are not written out: a string list filled with the same lines supplies them.
    // Names that are empty or contain "=" are asked as well, because a lookup over separate heads
    // and values could easily treat them differently from one over whole lines.
    const char* names[] = {"KEY",   "key",  "WAREID", "wareId", "A",     "B",   "A=B", "",
                           "PRICE", "X",    "x",      "y",      "ONE",   "one", "TWO", "plain",
                           "N",     "MISS", "=",      "X=1",    "TWO=a", "k"};
    for (const Case& c : cases) {
        const text::TStringList list = ListOf(c.lines);
        EXPECT_EQ(c.record.Strings(), c.lines) << c.what;
        EXPECT_EQ(c.record.Empty(), c.lines.empty()) << c.what;
        for (const char* name : names)
            EXPECT_EQ(c.record.Values(name), list.Values(name)) << c.what << ": " << name;
    }
    EXPECT_EQ(answer.record.Values("key"), "A1001");
    EXPECT_EQ(answer.record.Values("a"), "B=v") << "a name ends at its first \"=\"";
    EXPECT_EQ(answer.record.Values("WareID"), "A1001") << "the first line of the name";
    EXPECT_EQ(answer.record.Values("x"), "1") << "a value beyond the names names its line";
}

// The helper and its own pointer to the layout are gone when the lines are read, so the copy alone
// has to keep the text and key alive that its views point into.
TEST(DataRecord, CopiesShareTheLayoutAndKeepItAlive) {
    TDataRecord copy;
    {
        const AnswerRecord r({"A"},
                             "1\x01"
                             "2",
                             true, "K");
        copy = r.record;
    }
    EXPECT_EQ(copy.Strings(), (std::vector<std::string>{"KEY=K", "A=1", "2"}));
}

TEST(DataRecord, TheStoreKeepsTheLayoutsOfItsRecordsAndLetsGoOfReplacedOnes) {
    THashTable table;
    // Weak pointers watch the layouts without prolonging their life, so expired() tells exactly
    // when the last owner let go.
    std::weak_ptr<const TDataRecord::TLayout> first, second;
    {
        auto layout = std::make_shared<TDataRecord::TLayout>();
        layout->Heads = {"A="};
        layout->Text = "1\x06"
                       "2";
        first = layout;
        // records without a share of their own, as an answer's records go into the store
        table.Put("x",
                  TDataRecord(*layout, std::string_view(layout->Text).substr(0, 1), false, {}));
        // The second piece starts at offset 2, after "1" and the separator, and shares its layout
        // with x. Once the block ends, the local pointer is gone and only the store can keep both
        // records readable.
        table.Put("y",
                  TDataRecord(*layout, std::string_view(layout->Text).substr(2, 1), false, {}));
    }
    ASSERT_FALSE(first.expired()) << "the store holds the layout of its records";
    EXPECT_EQ(table.Find("y")->Values("A"), "2");
    // Copied out of the store, this record must hold a share of the layout itself, because both
    // entries that use the layout are replaced below.
    const TDataRecord copy = *table.Find("x");

    {
        auto layout = std::make_shared<TDataRecord::TLayout>();
        layout->Heads = {"A="};
        layout->Text = "3";
        second = layout;
        table.Put("x", TDataRecord(layout, layout->Text, false, {}));
    }
    EXPECT_FALSE(first.expired()) << "y still uses it";
    table.Put("y", TDataRecord(std::vector<std::string>{"B=4"}));
    EXPECT_FALSE(first.expired()) << "the copy still holds it";
    EXPECT_EQ(copy.Values("A"), "1");
    EXPECT_EQ(table.Find("x")->Values("A"), "3");
    EXPECT_EQ(table.Find("y")->Values("B"), "4");

    // Putting the copy into a second table gives that table a hold on the first layout as well.
    // Clearing the first table therefore frees only the second layout, which had no other owner
    // left.
    THashTable other;
    other.Put("z", copy);
    table.Clear();
    EXPECT_TRUE(second.expired()) << "cleared with its record";
    EXPECT_FALSE(first.expired()) << "the copy and the other store hold it";
    EXPECT_EQ(other.Find("z")->Values("A"), "1");
}
