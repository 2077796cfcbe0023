#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
