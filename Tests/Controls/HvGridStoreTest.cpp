/*
 * Feeds the same random operations to a storage class of the grid and to a model of standard
 * containers, and compares the two as it goes. An operation has to reach both sides with the same
 * drawn values. The seeds are fixed, so a failure comes back on the next run with the same
 * library; adding or removing a draw changes everything drawn after it.
 */
#include "Controls/HvGrid.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

// The quote grid keeps a record's fields in one text a row, finds rows by key through slots of
// row numbers and indexes its lit cells in open slots; each is held here to the plain containers
// it replaced, over the texts that matter: Chinese, mixed, empty and huge fields.
namespace {

std::string Field(std::mt19937& random) {
    static const std::vector<std::string> texts = {"",         "0",       "4321.50", "热轧卷板",
                                                   "钢材Q235", "W100001", " 12 ",    "上海仓库x"};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(texts.size()) + 1);
    // With eight texts the range is 0 to 9: 0 to 7 take a text from the list, 8 the huge one, 9
    // the lone byte.
    const int i = pick(random);
    if (i < static_cast<int>(texts.size()))
        return texts[static_cast<std::size_t>(i)];
    if (i == static_cast<int>(texts.size()))
        return std::string(70000, 'h');             // longer than 16 bits can count
    return std::string(1, static_cast<char>(0x81)); // a lone lead byte, as a field may hold
}

} // namespace

TEST(HvDataRows, HoldWhatRowsOfTextsHold) {
    std::mt19937 random(2103);
    THvDataRows rows;
    // One row at the start, because a new THvDataRows is expected to count one row already.
    std::vector<std::vector<std::string>> model(1);
    const auto check = [&] {
        ASSERT_EQ(rows.RowCount(), static_cast<int>(model.size()));
        for (int r = 0; r < rows.RowCount(); ++r)
            for (int c = 0; c < rows.ColCount(); ++c)
                ASSERT_EQ(rows.Cell(c, r),
                          model[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    << c << "," << r;
        // One past the last column, one past the last row and a negative column all read as empty
        // instead of failing.
        EXPECT_EQ(rows.Cell(rows.ColCount(), 0), "");
        EXPECT_EQ(rows.Cell(0, rows.RowCount()), "");
        EXPECT_EQ(rows.Cell(-1, 0), "");
    };
    const auto setColumns = [&](int cols) {
        rows.SetColCount(cols);
        for (auto& row : model)
            row.resize(static_cast<std::size_t>(cols));
    };
    setColumns(6);
    for (int step = 0; step < 400; ++step) {
        // Rows grow in about a tenth of the steps. A 1 changes the columns only on every fiftieth
        // step; on the others it falls through to the last branch and replaces a row.
        const int action = static_cast<int>(random() % 10);
        if (action == 0) {
            rows.SetRowCount(rows.RowCount() + 3);
            model.resize(model.size() + 3, std::vector<std::string>(model[0].size()));
        } else if (action == 1 && step % 50 == 1) {
            setColumns(static_cast<int>(random() % 8) + 1);
        } else if (action == 2) {
            const int r = static_cast<int>(random() % model.size());
            const int c = static_cast<int>(random() % model[0].size());
            const std::string text = Field(random);
            rows.SetCell(c, r, text);
            model[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = text;
        } else {
            const int r = static_cast<int>(random() % model.size());
            // fewer or more fields than columns: missing ones empty, the rest dropped
            std::vector<std::string> texts(random() % (model[0].size() + 3));
            for (std::string& t : texts)
                t = Field(random);
            // The views point into texts, which must stay unchanged until SetRow returns.
            const std::vector<std::string_view> fields(texts.begin(), texts.end());
            std::vector<int> changed;
            rows.SetRow(r, fields, &changed);
            std::vector<int> expected;
            auto& row = model[static_cast<std::size_t>(r)];
            // SetRow reports the changed columns in ascending order, and a missing field counts as
            // empty: a, b, c replaced by a, x reports 1 and 2.
            for (std::size_t c = 0; c < row.size(); ++c) {
                const std::string now = c < texts.size() ? texts[c] : std::string();
                if (row[c] != now)
                    expected.push_back(static_cast<int>(c));
                row[c] = now;
            }
            ASSERT_EQ(changed, expected);
        }
        check();
        // An ASSERT in the lambda leaves only the lambda, so the loop has to stop itself.
        if (HasFatalFailure())
            return;
        EXPECT_EQ(rows.Fields(0), model[0]);
    }
}

TEST(HvKeyIndex, FindsTheFirstRowOfAKeyWithoutRegardToCase) {
    std::mt19937 random(2104);
    std::vector<std::string> keys = {""}; // row 0 holds the captions
    THvKeyIndex index;
    std::map<std::string, int> first; // upper-cased key to its first row
    // Gives the index a row's text on demand. The view is good only until keys grows, as push_back
    // may move the strings.
    const auto keyOf = [&](int r) { return std::string_view(keys[static_cast<std::size_t>(r)]); };
    const auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return s;
    };
    for (int r = 1; r < 5000; ++r) {
        std::string key = (r % 3 ? "w" : "W") + std::to_string(random() % 3000);
        if (r % 7 == 0)
            key = "钢材" + key;
        keys.push_back(key);
        // Only the first row of a key is added, as try_emplace does in the model: with W12 in row
        // 3 and w12 in row 10, both spellings find row 3.
        if (index.Find(key, keyOf) < 0)
            index.Add(r, key, keyOf);
        first.try_emplace(upper(key), r);
    }
    for (const auto& [key, row] : first) {
        ASSERT_EQ(index.Find(key, keyOf), row) << key;
        std::string lower = key;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        ASSERT_EQ(index.Find(lower, keyOf), row) << lower;
    }
    EXPECT_EQ(index.Find("nothing", keyOf), -1);
    THvKeyIndex rebuilt;
    // Rebuild sees the repeated keys too and must still keep the first row of each.
    rebuilt.Rebuild(static_cast<int>(keys.size()), keyOf);
    for (const auto& [key, row] : first)
        ASSERT_EQ(rebuilt.Find(key, keyOf), row) << key;
}

TEST(HvJudgeChanged, LitCellsAreThoseOfAPlainSet) {
    vcltest::App();
    auto owner = vcl::CreateOwnerless<THvGrid>();
    TJudgeChanged judge(owner.get());
    std::uint32_t now = 0;
    judge.SetClock([&] { return now; });
    std::mt19937 random(2105);
    std::map<std::pair<int, int>, std::uint32_t> model;
    for (int step = 0; step < 20000; ++step) {
        const int col = static_cast<int>(random() % 20), row = static_cast<int>(random() % 3000);
        judge.Record(col, row);
        model[{col, row}] = now;
        if (step % 1000 == 999) {
            now += 300;
            judge.Expire();
            // The clock moves 300 ms per thousand steps, so a cell not recorded again outlives one
            // Expire at age 300 and goes at the next, at 600.
            std::erase_if(model, [&](const auto& e) { return now - e.second >= 501; });
        }
        if (step % 97 == 0) {
            ASSERT_EQ(judge.Count(), static_cast<int>(model.size()));
            for (int probe = 0; probe < 50; ++probe) {
                const int c = static_cast<int>(random() % 20),
                          r = static_cast<int>(random() % 3000);
                ASSERT_EQ(judge.Contains(c, r), model.contains({c, r})) << c << "," << r;
            }
        }
    }
    judge.Clear();
    EXPECT_EQ(judge.Count(), 0);
    EXPECT_FALSE(judge.Contains(0, 0));
}
