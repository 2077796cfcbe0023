/*
 * Checks amounts held as whole ten-thousandths: doubles round to four decimals, text drops
 * trailing zeros, and parsing gives the units back.
 */
#include "Platform/Text/Currency.h"

#include <gtest/gtest.h>

#include <limits>

using text::CurrToStr;
using text::TCurrency;

TEST(CurrencyTest, FourDecimalsAndTextsWithoutTrailingZeros) {
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {0, "0"},
        {3, "3"},
        {12.5, "12.5"},
        {-0.0001, "-0.0001"},
        {1.23456, "1.2346"},
        {2.00004, "2"},
        {2.00016, "2.0002"},
        {-7.5, "-7.5"},
        {333.33333333, "333.3333"},
        {123456789012.3456, "123456789012.3456"},
        {1e300, "0"}, // beyond the currency's range
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrToStr(TCurrency::FromFloat(c.value)), c.text) << c.value;
    // The lowest 64-bit value has no positive counterpart, so its digits cannot come from simply
    // negating it.
    EXPECT_EQ(CurrToStr(TCurrency::FromUnits(std::numeric_limits<std::int64_t>::min())),
              "-922337203685477.5808");
    // Blanks around the number are skipped, and 5.5 times 10000 gives 55000 units.
    EXPECT_EQ(text::StrToCurrDef(" 5.5 ", {}).Units(), 55000);
    EXPECT_EQ(text::StrToCurrDef("abc", TCurrency::FromUnits(7)).Units(), 7);
}
