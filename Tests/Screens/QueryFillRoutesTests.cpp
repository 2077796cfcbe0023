// The two ways a query screen fills its rows from an answer: the pairs of each stored record taken
// where they lie, and the record's text made and read back. Both must give the same rows, and the
// same rows as Append, SetRowFields and Post of each record's text.

#include "Module/uCommonFuncs.h"
#include "Module/uDataInstance.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uJXFrameQueryOrder.h"
#include "Screens/uXMLGrid.h"
#include "TradingHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TRows = std::vector<std::vector<std::string>>;

// Reads each field as its stored text, record by record, so a whole data set becomes a plain value
// that EXPECT_EQ can compare and print, order of records included.
TRows StoredRows(const data::TDataSet& ds) {
    TRows rows;
    for (std::size_t r = 0; r < ds.RecordCount(); ++r) {
        std::vector<std::string>& row = rows.emplace_back();
        for (std::size_t f = 0; f < ds.FieldCount(); ++f)
            row.push_back(ds.Field(f).StoredText(r));
    }
    return rows;
}

// APPMONEY is the one field that is not a string: it gives a fill something that can fail to
// convert. Names missing here, such as NOSUCH, are missing on purpose.
void OpenFields(data::TDataSet& ds) {
    for (const char* name : {"KEY", "APPNO", "PNAME", "STATE", "OPT", "X"})
        ds.AddField(name, data::TFieldType::ftString);
    ds.AddField("APPMONEY", data::TFieldType::ftFloat);
    ds.Open();
}

// An answer's records as the store keeps them: heads, values and keys in a shared layout.
struct TAnswer {
    // Each record gets this pointer together with views into Text and Keys, so the layout must
    // stay unchanged once the records are made.
    std::shared_ptr<TDataRecord::TLayout> layout = std::make_shared<TDataRecord::TLayout>();
    std::vector<TDataRecord> records;

    // The heads of the names; then each record's values text and key (no key line when the
    // key is null).
    TAnswer(const std::vector<std::string>& names,
            const std::vector<std::pair<std::string, const char*>>& values) {
        // The "=" is part of the head, so head and value put side by side make a pair: "APPNO="
        // and "1" give "APPNO=1".
        for (const std::string& name : names)
            layout->Heads.push_back(name + "=");
        // Positions and lengths are gathered first and the views cut later, because a growing
        // string may move its bytes and leave earlier views dangling. The texts "1\x01n" and "2"
        // give {0, 3} and {3, 1}.
        std::vector<std::pair<std::size_t, std::size_t>> at, keyAt;
        for (const auto& [text, key] : values) {
            at.push_back({layout->Text.size(), text.size()});
            layout->Text += text;
            // A null key still adds an entry of length 0, which keeps keyAt in step with the
            // records; null and "" are told apart only by the flag passed to the record below.
            const std::string k = key ? key : "";
            keyAt.push_back({layout->Keys.size(), k.size()});
            layout->Keys += k;
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            records.emplace_back(
                layout, std::string_view(layout->Text).substr(at[i].first, at[i].second),
                values[i].second != nullptr,
                std::string_view(layout->Keys).substr(keyAt[i].first, keyAt[i].second));
    }
};

// Adds every record through `add`; a value that does not convert ends the fill, as it ends the
// refill of a screen.
template <typename F> std::string Fill(data::TDataSet& ds, F&& add) {
    // Outside the try block, so a failure to open the fields is not mistaken for a value that does
    // not convert.
    OpenFields(ds);
    try {
        add();
    } catch (const std::exception& e) {
        // The message is the result and an empty string means the fill ran to its end. The rows
        // stored before the failure stay in the data set for the caller to compare.
        return e.what();
    }
    return {};
}

// Fills three data sets from the same records, by the stored pairs, by the joined text and by
// single posts, and wants equal rows and equal error messages from all three.
void ExpectSameRows(const std::vector<TDataRecord>& records, std::string_view tail,
                    const std::string& label) {
    data::TDataSet straight, text, oneByOne;
    const std::string straightError = Fill(straight, [&] {
        // When Add throws, Flush is never reached, yet the rows taken before the bad one must
        // still be found in the data set, since the single posts below have stored theirs by then.
        TRowAppender rows(straight);
        // Set once for all records here, while the other two routes join the tail to each record's
        // text.
        rows.SetRecordTail(tail);
        for (const TDataRecord& record : records)
            rows.Add(record);
        rows.Flush();
    });
    const std::string textError = Fill(text, [&] {
        TRowAppender rows(text);
        for (const TDataRecord& record : records) {
            // Nothing is put between text and tail, so a tail that is a pair of its own must bring
            // its delimiter, as "\x01OPT=撤单" does. The tail " " simply lengthens the last value.
            std::string pairs = record.DelimitedText(PairDelimiter) + std::string(tail);
            if (!text::TrimView(pairs).empty())
                rows.Add(pairs);
        }
        rows.Flush();
    });
    // The slowest and plainest route serves as the measure: each record is posted by itself, with
    // no appender between.
    const std::string oneByOneError = Fill(oneByOne, [&] {
        for (const TDataRecord& record : records) {
            const std::string pairs = record.DelimitedText(PairDelimiter) + std::string(tail);
            // Blank texts make no row here or in the text route. The straight route is handed
            // every record, so the appender itself has to leave these out for the rows to agree.
            if (text::TrimView(pairs).empty())
                continue;
            oneByOne.Append();
            try {
                SetRowFields(oneByOne, pairs);
            } catch (...) {
                // Drops the record that was begun, so a half-filled row is not counted; the
                // exception then goes on to Fill, which ends the loop and keeps the message.
                oneByOne.Cancel();
                throw;
            }
            oneByOne.Post();
        }
    });
    EXPECT_EQ(StoredRows(straight), StoredRows(text)) << label;
    EXPECT_EQ(StoredRows(straight), StoredRows(oneByOne)) << label;
    // Checked even when the rows agree: a route that swallowed a bad value, or reported it
    // differently, would show only here.
    EXPECT_EQ(straightError, textError) << label;
    EXPECT_EQ(straightError, oneByOneError) << label;
}

TEST(QueryFillRoutes, StoredRecordsGiveTheRowsOfTheirText) {
    const std::string huge(300000, 'h');
    // 20000 times three characters of three bytes each in UTF-8, so 180000 bytes, to have a large
    // value that is not plain ASCII beside the 300000 bytes of huge.
    const std::string bigChinese = [] {
        std::string s;
        for (int i = 0; i < 20000; ++i)
            s += "螺纹钢";
        return s;
    }();
    // The names become the heads, and each text holds the values of one record parted by \x01. A
    // null key means a record without a key line.
    struct Case {
        const char* label;
        std::vector<std::string> names;
        std::vector<std::pair<std::string, const char*>> values;
    };
    // Some literals are broken after \x01 because a hex escape swallows every hex digit that
    // follows: "\x011" would be one character, not a delimiter and a "1". In the repeated-name
    // case the first record reads PNAME=first, APPNO=1, PNAME=second, KEY=own key, and so on.
    const std::vector<Case> cases = {
        {"Chinese values, blanks inside and around",
         {"APPNO", "PNAME", "STATE"},
         {{"00000001\x01螺纹钢 一号\x01  全部成交  ", "k1"},
          {"00000002\x01热轧\t卷板\x01未成交", "k2"}}},
        {"quoted values",
         {"APPNO", "PNAME", "STATE"},
         {{"1\x01\"螺纹钢\"\x01q\"t", "a b"}, {"\"\"\x01\"\x01\"\"\"", "\"k\""}}},
        {"empty and missing values, names the grid lacks",
         {"APPNO", "NOSUCH", "PNAME", "STATE", "APPMONEY"},
         {{"1\x01x\x01\x01\x01", "1"}, {"2", "2"}, {"", "3"}, {"\x01\x01\x01\x01\x01\x01", "4"}}},
        {"a repeated name, the last winning; KEY named by the answer",
         {"PNAME", "APPNO", "PNAME", "KEY", "STATE", "STATE"},
         {{"first\x01"
           "1\x01second\x01own key\x01 a \x01",
           nullptr},
          {"first\x01"
           "2\x01\x01k\x01\x01 b ",
           nullptr}}},
        {"blank records",
         {"APPNO", "PNAME"},
         {{"   ", "1"}, {"", ""}, {"\x01", "3"}, {" \t ", nullptr}}},
        {"values beyond the heads are lines of their own",
         {"APPNO", "PNAME"},
         {{"1\x01n\x01STATE=beyond\x01 X = y z \x01=no name\x01no pair\x01PNAME=again", "1"},
          {"2\x01n\x01\x01\x01KEY=beyond key", "2"}}},
        {"a huge record",
         {"APPNO", "PNAME", "STATE"},
         {{"1\x01" + bigChinese + "\x01" + huge, "1"},
          {"2\x01" + huge + "\x01" + bigChinese + "\x01X=" + huge, "2"}}},
        {"heads with blanks, an empty head, a name holding \"=\"",
         {" APPNO ", "", "PNAME=X", "STATE"},
         {{"1\x01lost\x01value\x01s", "1"}, {"2\x01\x01\x01", "2"}}},
        {"no heads", {}, {{"APPNO=1\x01PNAME=p", "1"}, {"", nullptr}, {"\x01\x01", nullptr}}},
        {"a zero byte, where a record's text is cut",
         {"APPNO", "PNAME", "STATE"},
         {{"1\x01"
           "ab" +
               std::string(1, '\0') + "cd\x01s",
           "1"},
          {"2\x01p\x01s", "2"}}},
        {"a value that does not convert",
         {"APPNO", "APPMONEY"},
         {{"1\x01"
           "10.5",
           "1"},
          {"2\x01not a number", "2"},
          {"3\x01"
           "30",
           "3"}}},
    };
    for (const Case& c : cases) {
        // Must outlive the loop below, as the records look into its layout.
        const TAnswer answer(c.names, c.values);
        // The tails are none, a plain pair, a quoted pair followed by a PNAME that competes with
        // the record's own, and a lone blank that must not turn a blank record into a row.
        for (const std::string_view tail :
             {std::string_view(), std::string_view("\x01OPT=撤单"),
              std::string_view("\x01\"OPT=撤 单\"\x01PNAME=from the tail"), std::string_view(" ")})
            ExpectSameRows(answer.records, tail, std::string(c.label) + " / " + std::string(tail));
    }
}

TEST(QueryFillRoutes, RecordsOfLinesAndEmptyRecordsGiveTheRowsOfTheirText) {
    std::vector<TDataRecord> records;
    // These records are built from lines instead of a shared layout: a value holding "=", a line
    // without "=", and blanks around both name and value.
    records.emplace_back(std::vector<std::string>{"APPNO=1", "PNAME=a=b", "STATE", " X = x "});
    // Three ways to be empty: no lines at all, one empty line, and a record made by default.
    records.emplace_back(std::vector<std::string>{});
    records.emplace_back(std::vector<std::string>{""});
    records.emplace_back();
    for (const std::string_view tail : {std::string_view(), std::string_view("\x01OPT=撤单")})
        ExpectSameRows(records, tail, "records of lines / " + std::string(tail));
}

TEST(QueryFillRoutes, ManyRowsMixingBothWaysKeepTheirOrder) {
    // more rows than are stored at a time, every third one read as text
    std::vector<std::pair<std::string, const char*>> values;
    // Filled completely before any c_str() is taken: growing the vector moves its strings, and a
    // short string may keep its characters inside itself, so earlier pointers would dangle.
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back(std::to_string(i));
    for (int i = 0; i < 1000; ++i) {
        // The zero byte is added as a char, since a literal "a\0b" would end at the zero when
        // turned into a string. Record 3 ends in a, zero, b; record 4 ends in s4.
        std::string v = std::to_string(i) + "\x01名称" + std::to_string(i) + "\x01" +
                        (i % 3 == 0 ? std::string("a") + '\0' + "b" : "s" + std::to_string(i));
        values.push_back({v, keys[static_cast<std::size_t>(i)].c_str()});
    }
    const TAnswer answer({"APPNO", "PNAME", "STATE"}, values);
    ExpectSameRows(answer.records, "\x01OPT=撤单", "mixed");
    // and a value that does not convert far into them
    values[700].first += "\x01"
                         "APPMONEY=bad";
    // A new answer is needed because the first one copied the texts. Record 700 now has a fourth
    // value for three heads, so APPMONEY=bad counts as a line of its own, and the 700 records
    // before it must be stored alike by all routes.
    const TAnswer bad({"APPNO", "PNAME", "STATE"}, values);
    ExpectSameRows(bad.records, "\x01OPT=撤单", "mixed, a bad value");
}

// The orders screen, and the same screen made to read each record's text.
class TOrdersByText : public TJXFrameQueryOrder {
    VCL_CLASS(TOrdersByText, TJXFrameQueryOrder)
public:
    explicit TOrdersByText(vcl::TComponent* owner) : TJXFrameQueryOrder(owner) {}
    // The only difference from the orders screen, so any difference in the rows comes from the
    // route taken.
    bool TakesPairsStraight() const override { return false; }
};

// The cells a grid shows, row after row.
TRows ShownRows(const TFrameQueryBase& frame) {
    // Takes the display text from the table's model rather than the data set, so what happens
    // between storing and showing is compared too.
    TRows rows;
    QTableView& table = frame.cxGrid->Table();
    for (int r = 0; r < table.model()->rowCount(); ++r) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int c = 0; c < table.model()->columnCount(); ++c)
            row.push_back(table.model()->index(r, c).data().toString().toStdString());
    }
    return rows;
}

TEST(QueryFillRoutes, TheOrdersScreenShowsTheSameRowsBothWays) {
    TradingHost session;
    std::string answer;
    // Answers every request to this service with the current text of answer, held by reference:
    // changing the string changes what both screens receive next.
    session.host.Service("Trade")->SetRequestHandler(
        [&answer](const TSocketPacket& request, TSocketPacket& reply, std::string&) {
            reply.Reset(0, request.GetCommand());
            reply.SetReturnCode("00000");
            reply.WriteText(answer);
            return true;
        });
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    form->SetBounds(0, 0, 1000, 500);
    auto* straight = TFrameBase::Create<TJXFrameQueryOrder>(form.get(), 0);
    auto* byText = TFrameBase::Create<TOrdersByText>(form.get(), 0);
    // Without this the two screens might both read text, and their agreement would prove nothing.
    ASSERT_TRUE(straight->TakesPairsStraight());
    form->Show();
    QApplication::processEvents();

    // \x01 parts the names and \x06 ends the line; the records that follow are built the same way.
    const std::string head = "APPNO\x01"
                             "APPDATE\x01PCODE\x01PNAME\x01"
                             "APPMONEY\x01STATE\x06";
    // Record 0 has APPNO 100000 and APPMONEY 1000, record 599 has 100599 and 1599, so a lost or
    // swapped row is noticed.
    std::string many = head;
    for (int i = 0; i < 600; ++i)
        many += std::to_string(100000 + i) + "\x01" + "20261227\x01" + "A1001\x01螺纹钢 " +
                std::to_string(i) + "\x01" + std::to_string(1000 + i) + "\x01部分成交\x06";
    struct Case {
        const char* label;
        std::string answer; // in UTF-8, sent in the code page
        std::size_t rows;   // 0: not counted
    };
    const std::vector<Case> cases = {
        {"Chinese values with blanks and quotes",
         head + "1\x01" + "20261227\x01" + "A1001\x01\"螺纹钢\" 一号\x01" +
             "5000\x01  全部成交 \x06" + "2\x01" + "20261227\x01" + "A1002\x01热轧卷板\x01" +
             "4000.5\x01未成交\x06",
         2},
        {"empty and missing fields, a repeated name, blank records",
         "APPNO\x01PNAME\x01STATE\x01PNAME\x06" + std::string("1\x01first\x01\x01last\x06") +
             "   \x06\x06" + "3\x01only\x06",
         0},
        {"a huge record and values beyond the heads",
         head + "1\x01" + "20261227\x01" + "A1001\x01" + std::string(200000, 'n') + "\x01" +
             "5000\x01s\x01STATE=beyond\x01TRADERID=T9\x06",
         1},
        {"more rows than are stored at a time", many, 600},
    };
    for (const Case& c : cases) {
        // Converted once per case and before either query, so both screens read the same bytes.
        answer = text::ToCodePage(c.answer);
        straight->DoQuery();
        byText->DoQuery();
        QApplication::processEvents();
        if (c.rows > 0) {
            EXPECT_EQ(straight->Formatter()->DataSet()->RecordCount(), c.rows) << c.label;
        }
        // Two empty data sets would compare equal, so at least one row is required even where the
        // count is left open.
        EXPECT_GT(straight->Formatter()->DataSet()->RecordCount(), 0u) << c.label;
        EXPECT_EQ(StoredRows(*straight->Formatter()->DataSet()),
                  StoredRows(*byText->Formatter()->DataSet()))
            << c.label;
        EXPECT_EQ(ShownRows(*straight), ShownRows(*byText)) << c.label;
    }
    // the row action follows each record
    EXPECT_EQ(straight->Formatter()->DataSet()->FieldByName("OPT").StoredText(0), "撤单");
}

} // namespace
