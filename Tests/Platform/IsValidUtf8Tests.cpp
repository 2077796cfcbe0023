#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(IsValidUtf8, WellFormedSequencesOnly) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii text, longer than eight bytes", true},
        {"汉字", true},
        {"a汉b字cdefghijklmnop汉字汉字", true},
        {"\xE4\xB8", false}, // a cut three-byte character at the end
        {"ab\xE4", false},
        {"汉\xE4\xB8", false},
        {"\xE4\x41\x80", false},     // a second byte that is no continuation
        {"\xE0\x80\x80", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xED\x9F\xBF", true},      // U+D7FF
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF0\x9F\x98\x80", true},  // U+1F600
        {"\xC0\xAF", false},
        {"\xBD\xBB\xD2\xD7", false}, // GBK bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

// Decodes code points one by one and checks them against the ranges of RFC 3629: an independent
// statement of the rule to hold the fast check to.
bool DecodesAsUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80)
            len = 1, cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            len = 2, cp = lead & 0x1F;
        else if ((lead & 0xF0) == 0xE0)
            len = 3, cp = lead & 0x0F;
        else if ((lead & 0xF8) == 0xF0)
            len = 4, cp = lead & 0x07;
        else
            return false;
        if (s.size() - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (b & 0x3F);
        }
        static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Every pair of bytes, and lead bytes with every second byte and a spread of later bytes, each
// placed so that it starts, straddles and ends the blocks the check reads (and their halves), after
// ASCII or Chinese text and at the end of the input or before more text.
TEST(IsValidUtf8, AgreesWithDecodingAtEveryBlockPosition) {
    std::vector<std::string> sequences;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            sequences.push_back({static_cast<char>(a), static_cast<char>(b)});
    const unsigned char later[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                   0x9F, 0xA0, 0xBF, 0xC0, 0xE4, 0xFF};
    const unsigned char fourth[] = {0x41, 0x80, 0xBF, 0xC0};
    for (int a = 0xC0; a < 256; ++a)
        for (int b = 0x80; b < 0xC0; ++b)
            for (unsigned char c : later) {
                sequences.push_back(
                    {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                if (a >= 0xF0)
                    for (unsigned char d : fourth)
                        sequences.push_back({static_cast<char>(a), static_cast<char>(b),
                                             static_cast<char>(c), static_cast<char>(d)});
            }
    const std::string suffixes[] = {"", "汉b"};
    std::string text;
    for (std::size_t prefixLength : {0, 14, 15, 16, 31, 47, 63, 127}) {
        std::string prefix(prefixLength % 3, 'a');
        for (std::size_t k = 0; k < prefixLength / 3; ++k)
            prefix += (k % 2 ? "字" : "x\xC3\xA9"); // three bytes either way
        for (const std::string& suffix : suffixes)
            for (const std::string& seq : sequences) {
                text.assign(prefix).append(seq).append(suffix);
                if (text::IsValidUtf8(text) != DecodesAsUtf8(seq)) {
                    ADD_FAILURE() << testing::PrintToString(seq) << " after " << prefix.size()
                                  << " bytes, before " << testing::PrintToString(suffix);
                    return;
                }
            }
    }
}

} // namespace
