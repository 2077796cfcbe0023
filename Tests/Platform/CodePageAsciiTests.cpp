#include "Platform/Text/CodePage.h"

#include <gtest/gtest.h>

#include <string>

using namespace text;

// Pure ASCII passes through the code page unchanged; anything else is still converted.
TEST(CodePageAscii, ConversionResultsDoNotDependOnTheShortcut) {
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"PCODE=A1001\x01"
         "APPMONEY=5000\x01\x06",
         "PCODE=A1001\x01"
         "APPMONEY=5000\x01\x06"},
        {std::string(17, 'x'), std::string(17, 'x')},   // longer than a word, not a multiple of it
        {"WARENAME=\xE9\x92\xA2", "WARENAME=\xB8\xD6"}, // a character after 8 bytes
        {"1234567\xE9\x92\xA2", "1234567\xB8\xD6"},     // one across a word boundary
        {"\xE9\x92\xA2" + std::string(9, 'a'), "\xB8\xD6" + std::string(9, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToCodePage(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(FromCodePage(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(ConvertToUtf8(c.gbk, "gb18030"), c.utf8);
        std::string out = "what was there before";
        FromCodePage(c.gbk, out);
        EXPECT_EQ(out, c.utf8) << "into a text that held something";
    }
    // a byte above 0x7F that is no GBK character is still replaced, whatever surrounds it
    EXPECT_EQ(FromCodePage(std::string(8, 'a') + "\xFF"), std::string(8, 'a') + "\xEF\xBF\xBD");
}
