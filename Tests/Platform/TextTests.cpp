/*
 * These tests cover the byte-level text helpers: trimming, case rules that touch ASCII letters
 * alone, and conversion between UTF-8 and the system code page. That code page is one setting
 * shared by the whole process, and the tests expect to find GBK. A test that switches it to UTF-8
 * must therefore switch it back before it ends, or later ones would compare against the wrong
 * bytes.
 */
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <gtest/gtest.h>

using namespace text;

TEST(Trim, RemovesEveryByteUpToBlankAtBothEnds) {
    struct Case {
        std::string in, both, left, right;
    };
    // Everything up to 0x20 is trimmed, control and zero bytes included, while 0x7F stays. The
    // bytes of Chinese text are 0x80 and above, so they must be compared as unsigned: as negative
    // values they would be trimmed too. Explicit lengths keep the zero bytes in the strings.
    const Case cases[] = {
        {"  ab c  ", "ab c", "ab c  ", "  ab c"},
        {std::string("\x01\x06 x\t\r\n", 7), "x", "x\t\r\n", std::string("\x01\x06 x", 4)},
        {std::string("\0a\0", 3), "a", std::string("a\0", 2), std::string("\0a", 2)},
        {"", "", "", ""},
        {" \x1F ", "", "", ""},
        {"\x7F", "\x7F", "\x7F", "\x7F"},
        {" 中文 ", "中文", "中文 ", " 中文"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

TEST(CaseRules, FoldAsciiOnly) {
    EXPECT_TRUE(SameText("Trade.TraderID", "TRADE.traderid"));
    EXPECT_FALSE(SameText("abc", "abd"));
    EXPECT_FALSE(SameText("ä", "Ä")) << "only ASCII letters fold";
    EXPECT_EQ(UpperCase("pl_order é"), "PL_ORDER é");
    EXPECT_EQ(LowerCase("KEY=Value"), "key=value");
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("ABC", "abc"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    // The underscore (0x5F) lies between 'A' (0x41) and 'a' (0x61), so folding to lower case
    // instead would turn this order round.
    EXPECT_GT(CompareText("_", "a"), 0) << "compared after upper-casing: '_' > 'A'";
    // Names that are equal without regard to case must hash alike, or a hashed container would
    // miss them.
    EXPECT_EQ(TextHash{}("Name"), TextHash{}("NAME"));
}

TEST(CodePage, RoundTripsChineseThroughGbk) {
    ASSERT_EQ(SystemCodePage(), "GBK");
    const std::string utf8 = "大宗商品交易市场";
    const std::string gbk = ToCodePage(utf8);
    EXPECT_EQ(gbk.size(), 16u) << "two bytes a character in GBK";
    EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xB4); // 大 = B4 F3
    EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xF3);
    EXPECT_EQ(FromCodePage(gbk), utf8);
    EXPECT_EQ(ToCodePage("PL_Order=1"), "PL_Order=1");
}

TEST(CodePage, SubstitutesWhatCannotBeConverted) {
    EXPECT_EQ(ToCodePage("a😀b"), "a?b") << "GBK has no emoji";
    EXPECT_EQ(FromCodePage("a\x81"), "a\xEF\xBF\xBD") << "a lead byte cut at the end";
}

TEST(CodePage, SettingTakesOnlyKnownNames) {
    EXPECT_FALSE(SetSystemCodePage("NO-SUCH-CODEPAGE"));
    // A refused name leaves the current code page in force.
    EXPECT_EQ(SystemCodePage(), "GBK");
    ASSERT_TRUE(SetSystemCodePage("UTF-8"));
    EXPECT_TRUE(SystemCodePageIsUtf8());
    EXPECT_EQ(ToCodePage("中"), "中");
    ASSERT_TRUE(SetSystemCodePage("GBK"));
}

TEST(CodePage, FileTextIsUtf8WhenItsBytesAre) {
    const auto utf8 = DecodeFileText("\xEF\xBB\xBF[Config]\nName=中");
    EXPECT_TRUE(utf8.WasUtf8);
    EXPECT_TRUE(utf8.HadBom);
    EXPECT_EQ(utf8.Text, "[Config]\nName=中");

    // WasUtf8 remembers the encoding the file had, and handing it to EncodeFileText writes the
    // same bytes back.
    const auto gbk = DecodeFileText(ToCodePage("[Config]\nName=中文"));
    EXPECT_FALSE(gbk.WasUtf8);
    EXPECT_EQ(gbk.Text, "[Config]\nName=中文");
    EXPECT_EQ(EncodeFileText(gbk.Text, gbk.WasUtf8), ToCodePage("[Config]\nName=中文"));

    EXPECT_FALSE(IsValidUtf8("\xC0\x80")) << "overlong";
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")) << "surrogate";
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
}

TEST(CodePage, PrefixesCountAsTheCodePageAndEndBetweenCharacters) {
    struct Case {
        std::string utf8;
        std::size_t bytes;
        std::size_t gbk, utf8CodePage; // UTF-8 bytes of the prefix
    };
    // Take "a😀b" with 3 bytes: in GBK the emoji counts as two, so 1 + 2 fits and the prefix is 1 +
    // 4 = 5 UTF-8 bytes; in UTF-8 the emoji needs four, so only the "a" fits. Likewise the stray
    // byte in "\x80x" uses up both bytes in GBK, but one in UTF-8, which leaves room for the x.
    const Case cases[] = {
        {"ABCDEF", 3, 3, 3},   {"ABC", 10, 3, 3}, {"", 4, 0, 0},
        {"中文字", 4, 6, 3}, // two characters in GBK, one in UTF-8
        {"中文字", 3, 3, 3}, // the second character would be cut: it is left out whole
        {"中文字", 1, 0, 0},   {"A中B", 2, 1, 1}, {"A中B", 3, 4, 1},
        {"a😀b", 3, 5, 1},      // a character GBK lacks still counts as one wide character
        {"\xE4\xB8", 1, 0, 0}, // a broken sequence is one character, never split
        {"\x80x", 2, 1, 2},    // so is a stray continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePagePrefixLength(c.utf8, c.bytes), c.gbk) << c.utf8 << " " << c.bytes;
    ASSERT_TRUE(SetSystemCodePage("UTF-8"));
    for (const auto& c : cases)
        EXPECT_EQ(CodePagePrefixLength(c.utf8, c.bytes), c.utf8CodePage)
            << c.utf8 << " " << c.bytes;
    ASSERT_TRUE(SetSystemCodePage("GBK"));
}
