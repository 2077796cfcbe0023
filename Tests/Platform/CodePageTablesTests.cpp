#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace text;

// GBK texts are converted through tables taken from iconv; iconv itself, text by text, is the
// reference they must give the same answers as.
namespace {

std::string Utf8Of(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

void ExpectReadAsIconv(std::string_view gbk, std::string_view codePage = "GBK") {
    const std::string expected = ConvertWithIconv(gbk, codePage, "UTF-8");
    if (codePage == "GBK") {
        ASSERT_EQ(FromCodePage(gbk), expected) << testing::PrintToString(std::string(gbk));
        std::string into = "held before";
        FromCodePage(gbk, into);
        ASSERT_EQ(into, expected);
        // GBK has no character of its own that reads as U+FFFD
        ASSERT_EQ(IsValidCodePageText(gbk), expected.find("\xEF\xBF\xBD") == std::string::npos)
            << testing::PrintToString(std::string(gbk));
    }
    ASSERT_EQ(ConvertToUtf8(gbk, codePage), expected) << testing::PrintToString(std::string(gbk));
}

void ExpectWrittenAsIconv(std::string_view utf8, std::string_view codePage = "GBK") {
    const std::string expected = ConvertWithIconv(utf8, "UTF-8", codePage);
    if (codePage == "GBK") {
        ASSERT_EQ(ToCodePage(utf8), expected) << testing::PrintToString(std::string(utf8));
        std::string appended = "head";
        AppendToCodePage(utf8, appended);
        ASSERT_EQ(appended, "head" + expected);
    }
    ASSERT_EQ(ConvertFromUtf8(utf8, codePage), expected)
        << testing::PrintToString(std::string(utf8));
}

// Bytes drawn from ASCII, GBK lead and trail ranges and bytes that are no character.
std::string MixedBytes(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> kind(0, 9), byte(0, 255), lead(0x81, 0xFE),
        trail(0x40, 0xFE), ascii(0x20, 0x7E);
    std::string s;
    while (s.size() < size) {
        switch (kind(random)) {
        case 0:
            s += static_cast<char>(byte(random));
            break;
        case 1:
        case 2:
        case 3:
            s += static_cast<char>(ascii(random));
            break;
        default:
            s += static_cast<char>(lead(random));
            s += static_cast<char>(trail(random));
        }
    }
    return s;
}

// UTF-8 drawn from ASCII, Chinese, other planes and sequences that are no character.
std::string MixedUtf8(std::mt19937& random, std::size_t size) {
    static const std::vector<std::string> broken = {"\xC0\x80",
                                                    "\xE0\x80\x80",
                                                    "\xED\xA0\x80",
                                                    "\xE4\xB8",
                                                    "\xE4\xB8"
                                                    "A",
                                                    "\x80",
                                                    "\xBF\xBF",
                                                    "\xF5\x80\x80\x80",
                                                    "\xFF",
                                                    "\xF8\x88\x80\x80\x80",
                                                    "\xF4\x90\x80\x80",
                                                    "\xC2",
                                                    "\xF3\xA0\x80\x81"};
    std::uniform_int_distribution<int> kind(0, 9), ascii(0x20, 0x7E), han(0x4E00, 0x9FA5),
        bmp(0x80, 0xFFFF), other(0x10000, 0x10FFFF), pick(0, static_cast<int>(broken.size()) - 1);
    std::string s;
    while (s.size() < size) {
        switch (kind(random)) {
        case 0:
            s += broken[static_cast<std::size_t>(pick(random))];
            break;
        case 1: {
            const int cp = bmp(random);
            if (cp < 0xD800 || cp >= 0xE000)
                s += Utf8Of(static_cast<std::uint32_t>(cp));
            break;
        }
        case 2:
            s += Utf8Of(static_cast<std::uint32_t>(other(random)));
            break;
        case 3:
        case 4:
            s += static_cast<char>(ascii(random));
            break;
        default:
            s += Utf8Of(static_cast<std::uint32_t>(han(random)));
        }
    }
    return s;
}

} // namespace

TEST(CodePageTables, EveryByteAndPairReadsAsIconvReadsIt) {
    ASSERT_EQ(SystemCodePage(), "GBK");
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        ExpectReadAsIconv(std::string(1, c));
        ExpectReadAsIconv(std::string(1, c) + "a");
    }
    for (int lead = 0x80; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            ExpectReadAsIconv(pair);
        }
}

TEST(CodePageTables, EveryCharacterIsWrittenAsIconvWritesIt) {
    for (std::uint32_t cp = 0; cp < 0x10000; ++cp)
        if (cp < 0xD800 || cp >= 0xE000)
            ExpectWrittenAsIconv(Utf8Of(cp));
    for (const std::uint32_t cp : {0x10000u, 0x1F600u, 0x20000u, 0x10FFFFu})
        ExpectWrittenAsIconv(Utf8Of(cp));
}

TEST(CodePageTables, ChineseMixedAndBrokenTextsAsIconv) {
    const std::string gbkChinese = ConvertWithIconv("热轧卷板,上海仓库,委托成功", "UTF-8", "GBK");
    const std::vector<std::string> read = {
        "",
        gbkChinese,
        "PCODE=A1001\x01WARENAME=" + gbkChinese + "\x06",
        "\x81",  // a lone lead byte at the end
        "a\x81", //   after text
        "\x81"
        "a",                                         //   before text
        "\x81\x81\x81",                              //   three in a row
        "\x81\x7F\x81\xFF\x80\xFF",                  //   before bytes that are no trail
        gbkChinese.substr(0, gbkChinese.size() - 1), // cut in the last character
        std::string(15, 'a') + gbkChinese + std::string(17, 'b'),
    };
    for (const std::string& s : read)
        ExpectReadAsIconv(s);
    const std::vector<std::string> written = {
        "",
        "热轧卷板,上海仓库,委托成功",
        "order 1000001 ware 螺纹钢 price 4321.50",
        "a😀b",
        "\xC0\x80",     // an overlong NUL
        "\xE0\x80\x80", // an overlong three-byte form
        "\xED\xA0\x80", // a surrogate
        "\xE4\xB8",     // cut at the end
        "\xE4\xB8"
        "AB",                   // cut before ASCII
        "\x80\xBF",             // continuations alone
        "\xF8\x88\x80\x80\x80", // a five-byte form
        "\xF4\x90\x80\x80",     // beyond U+10FFFF
        "中\xFF文",
        "a\xF3\xA0\x81\x81"
        "b", // a tag character, which iconv leaves out
    };
    for (const std::string& s : written)
        ExpectWrittenAsIconv(s);
}

TEST(CodePageTables, RandomAndHugeTextsAsIconv) {
    std::mt19937 random(15);
    for (const std::size_t size : {1u, 2u, 3u, 7u, 15u, 16u, 17u, 31u, 33u, 100u, 8191u, 8193u})
        for (int round = 0; round < 20; ++round) {
            ExpectReadAsIconv(MixedBytes(random, size));
            ExpectWrittenAsIconv(MixedUtf8(random, size));
        }
    // larger than every buffer on the way, mostly ASCII with Chinese between
    std::string huge;
    const std::string chinese = ConvertWithIconv("钢材", "UTF-8", "GBK");
    while (huge.size() < (3u << 20))
        huge += "F" + std::to_string(huge.size()) + "\x01" + chinese + "\x06";
    huge += "\x81";
    ExpectReadAsIconv(huge);
    ExpectReadAsIconv(MixedBytes(random, 1u << 20));
    ExpectWrittenAsIconv(FromCodePage(huge));
    ExpectWrittenAsIconv(MixedUtf8(random, 1u << 20));
}

TEST(CodePageTables, OtherCodePagesAsIconv) {
    // CP936 has a single byte beyond ASCII (0x80); GB18030 has four-byte sequences and is left
    // to iconv; Big5 is another code page of pairs.
    std::mt19937 random(936);
    for (const char* page : {"CP936", "GB18030", "BIG5"}) {
        SCOPED_TRACE(page);
        ExpectReadAsIconv("\x80\x81\x40\xA4\x40\xFE\xFE\x81\x30\x81\x30", page);
        ExpectWrittenAsIconv("€中文😀a\xE4\xB8", page);
        for (int round = 0; round < 20; ++round) {
            ExpectReadAsIconv(MixedBytes(random, 300), page);
            ExpectWrittenAsIconv(MixedUtf8(random, 300), page);
        }
    }
}
