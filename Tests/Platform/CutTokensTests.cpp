/*
 * Holds CutTokens to the answers of a plain byte-by-byte cutter on fixed, random and huge texts.
 * Both cutters take at most a given number of tokens per call and report where the next call
 * starts, so a text is walked by feeding each call's end position into the next. Tokens, end
 * position and the list of wide tokens must agree after each call.
 */
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace text;

namespace {

// What a cut gives: the tokens as places in the text, where the next cut starts, and the tokens
// holding a byte above ASCII.
struct TCut {
    // Offsets count from the start of the whole text, not from where the cut began.
    std::vector<std::pair<std::size_t, std::size_t>> Tokens; // offset, length
    std::size_t Pos = 0;
    // Indexes into Tokens, so they start again from 0 with each call.
    std::vector<std::uint32_t> Wide;
    bool operator==(const TCut&) const = default;
};

// The plain cutter the fast one must agree with: one byte at a time.
TCut PlainCut(std::string_view text, std::size_t pos, char separator, std::size_t count) {
    TCut cut;
    std::size_t start = pos;
    bool wide = false;
    for (std::size_t i = pos; i < text.size() && cut.Tokens.size() < count; ++i) {
        // The separator is tested before the wide check, so a separator above 0x7F ends a token
        // without marking it wide.
        if (text[i] == separator) {
            if (wide)
                cut.Wide.push_back(static_cast<std::uint32_t>(cut.Tokens.size()));
            // Taken before the token is added, so the size is the index that token is about to
            // get.
            cut.Tokens.emplace_back(start, i - start);
            start = i + 1;
            wide = false;
        } else if (static_cast<unsigned char>(text[i]) >= 0x80) {
            wide = true;
        }
    }
    // Text after the last separator is no token. "abc", a separator and "def" give one token and
    // position 4, leaving "def" uncut, and a wide byte in that rest is not reported.
    cut.Pos = start;
    return cut;
}

TCut FastCut(std::string_view text, std::size_t pos, char separator, std::size_t count,
             bool marksWide) {
    // room for the entries the cutter may write past the answer, and a guard after them
    std::vector<std::string_view> out(count + 1, std::string_view("guard"));
    TCut cut;
    cut.Pos = pos;
    // The position goes in as the start of the cut and is moved on by the call. The shorter
    // overload reports no wide tokens, so Wide stays empty there.
    const std::size_t got = marksWide
                                ? CutTokens(text, cut.Pos, separator, out.data(), count, cut.Wide)
                                : CutTokens(text, cut.Pos, separator, out.data(), count);
    EXPECT_EQ(out[count], "guard") << "written past the room it was given";
    // Just the first `got` entries are read, since those after them may hold leftovers.
    // Subtracting the pointers works because the tokens are views into the text itself.
    for (std::size_t k = 0; k < got; ++k)
        cut.Tokens.emplace_back(static_cast<std::size_t>(out[k].data() - text.data()),
                                out[k].size());
    return cut;
}

// Cuts the whole text `count` tokens a call, as the readers do, both ways.
void ExpectSameCuts(std::string_view text, char separator, std::size_t count,
                    const std::string& what) {
    std::size_t pos = 0;
    for (int call = 0;; ++call) {
        const TCut plain = PlainCut(text, pos, separator, count);
        for (const bool marksWide : {false, true}) {
            const TCut fast = FastCut(text, pos, separator, count, marksWide);
            ASSERT_EQ(fast.Tokens, plain.Tokens)
                << what << ", call " << call << ", count " << count;
            ASSERT_EQ(fast.Pos, plain.Pos) << what << ", call " << call << ", count " << count;
            if (marksWide) {
                ASSERT_EQ(fast.Wide, plain.Wide)
                    << what << ", call " << call << ", count " << count;
            }
        }
        // Fewer tokens than asked for means no separators are left. When the last tokens fill a
        // call exactly, one more call returns none and ends the loop. A count of 0 never moves the
        // position, so it is compared once.
        if (plain.Tokens.size() < count || count == 0)
            break;
        pos = plain.Pos;
    }
}

std::string Joined(const std::vector<std::string>& tokens, char separator, bool closed = true) {
    std::string s;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        s += tokens[k];
        if (closed || k + 1 < tokens.size())
            s += separator;
    }
    return s;
}

} // namespace

TEST(CutTokens, AgreesWithThePlainCutterOnATableOfTexts) {
    const std::string gbk = ToCodePage("钢材上海仓库");
    const std::string lead = "\x81";  // a lead byte with no trail
    const std::string sep(1, '\x08'); // the table files' separator
    struct Case {
        std::string what, text;
    };
    // The text with zero bytes is given its length of 6, because a plain literal would end at the
    // first zero.
    std::vector<Case> cases = {
        {"empty", ""},
        {"one separator", sep},
        {"empty values", std::string(70, '\x08')},
        {"no closing separator", "abc" + sep + "def"},
        {"Chinese values", Joined({gbk, "Ware 1", gbk + "12", "", gbk}, '\x08')},
        {"lone lead bytes", Joined({lead, "a" + lead, lead + lead, lead + "b"}, '\x08')},
        {"lead byte before the separator", "x" + lead + sep + lead + sep + lead},
        {"only text", std::string(200, 'a')},
        {"only Chinese", gbk + gbk + gbk + gbk + gbk + gbk + gbk + gbk},
        {"zero bytes", std::string("a\0b\x08\0\x08", 6)},
        {"blanks", Joined({" a ", "\t", "  ", " 中"}, '\x08')},
    };
    // a separator at each place around the blocks of 16, 32 and 64 bytes
    for (const std::size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 127u, 128u}) {
        std::string text(200, 'v');
        text[at] = '\x08';
        cases.push_back({"separator at " + std::to_string(at), text});
        std::string wide = text;
        // The wide bytes all lie after the only 0x08, in text that no separator closes, so with
        // that separator no token may be marked wide.
        for (std::size_t k = at + 1; k < wide.size(); k += 37)
            wide[k] = '\xB0';
        cases.push_back({"separator at " + std::to_string(at) + " and wide bytes", wide});
        std::string many(200, '\x08');
        // Each separator before it closes one empty token, so the wide byte at place 17 belongs to
        // token 17.
        many[at] = '\xC4';
        cases.push_back({"one wide byte at " + std::to_string(at) + " among separators", many});
    }
    // rows of the shape of a ware table, with more separators in a block than are unrolled
    std::vector<std::string> row;
    for (int k = 0; k < 30; ++k)
        row.push_back(k % 7 == 0 ? gbk : k % 3 == 0 ? "" : std::to_string(k * 37));
    std::string rows;
    for (int r = 0; r < 40; ++r)
        rows += Joined(row, '\x08');
    cases.push_back({"rows", rows});
    // The 40 rows of 30 values make 1200 tokens. Without the last separator there are 1199, and
    // the final value stays uncut.
    cases.push_back({"rows without the last separator", rows.substr(0, rows.size() - 1)});

    // Counts run from none to more than any of these texts holds. Separator 'v' turns the filler
    // texts into long runs of separators, and 0x81 is itself a byte above ASCII.
    for (const Case& c : cases)
        for (const std::size_t count : {0u, 1u, 2u, 7u, 16u, 17u, 30u, 64u, 1920u, 100000u})
            for (const char separator : {'\x08', 'v', '\x81'})
                ExpectSameCuts(c.text, separator, count, c.what);
}

TEST(CutTokens, AgreesWithThePlainCutterOnRandomTexts) {
    // The fixed seed gives the same texts in each run, so a failing round can be repeated.
    std::mt19937 random(20261228);
    const char alphabet[] = {'\x08', '\x08', 'a', 'b', ' ', '\0', '\x81', '\xB0', '\xA1', '\xFE'};
    for (int round = 0; round < 400; ++round) {
        std::string text(random() % 600, ' ');
        // some texts sparse in separators, some dense
        const unsigned spread = 1 + random() % 40;
        // Skipping the first two entries of the alphabet leaves separators to the spread alone: 1
        // makes the text nothing but separators, 40 about one byte in 40.
        for (char& c : text)
            c = random() % spread == 0 ? '\x08' : alphabet[2 + random() % (sizeof alphabet - 2)];
        const std::size_t count = random() % 3 == 0 ? random() % 20 : random() % 200;
        ExpectSameCuts(text, '\x08', count, "random text " + std::to_string(round));
        // and from a place inside the text
        const std::size_t pos = text.empty() ? 0 : random() % text.size();
        // The start may fall inside a token or between the two bytes of a pair, and the token then
        // begins right there.
        ASSERT_EQ(FastCut(text, pos, '\x08', count, true), PlainCut(text, pos, '\x08', count))
            << "random text " << round << " from " << pos;
    }
}

TEST(CutTokens, AgreesWithThePlainCutterOnAHugeTable) {
    std::mt19937 random(7);
    const std::string gbk = ToCodePage("上海仓库钢材");
    std::string text;
    while (text.size() < 3'000'000) {
        const unsigned kind = random() % 10;
        if (kind == 0)
            text += gbk.substr(0, 2 * (random() % 6));
        else if (kind == 1)
            text += "\x81"; // a lone lead byte
        else
            text += std::to_string(random() % 100000);
        text += '\x08';
    }
    // No separator follows, so the last call must stop at the start of this word and not return
    // it.
    text += "open";
    for (const std::size_t count : {1920u, 30u, 7u})
        ExpectSameCuts(text, '\x08', count, "huge table");
}
