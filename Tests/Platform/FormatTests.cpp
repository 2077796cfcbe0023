/*
 * Pins down number, date and message formatting and the parsing of numbers, mostly through tables
 * whose rows each go through one call and are compared with an expected text or value. Separate
 * tests cover general float texts, the locale, date values at their edges and integer arguments of
 * different types. The locale test changes state of the whole process and puts it back at its end.
 */
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>
#include <vector>

namespace {

struct FloatCase {
    // Semicolons part the sections for positive, negative and zero values. A negative section
    // supplies its own sign, so -12.3 under 0.##;(0.##) gives (12.3). An empty one falls back to
    // the first section with a minus, so -5 gives -5.00.
    std::string Pattern;
    // Rounded half away from zero on its decimal digits: 2.675 gives 2.68 although the nearest
    // double lies slightly below it, and -0.5 gives -1. The section is chosen after rounding, so
    // -0.001 at two decimals counts as zero and shows no minus.
    double Value;
    std::string Expected;
};

class FormatFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, Formats) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(text::FormatFloat(c.Pattern, c.Value), c.Expected) << c.Pattern << " " << c.Value;
}

// A 0 holds its place while a # gives way: 42 under 0000 is 0042, 0.5 under #.00 is .50, and 0
// under # is empty. Integer digits beyond the pattern are kept, so 12345 under 00 stays whole. The
// percent sign is plain text and multiplies nothing, and an empty pattern gives the general text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    testing::Values(
        FloatCase{"###,##0.00", 1234567.891, "1,234,567.89"}, FloatCase{"###,##0.00", 0, "0.00"},
        FloatCase{"###,##0.00", 0.5, "0.50"}, FloatCase{"###,##0.00", 999.995, "1,000.00"},
        FloatCase{"###,##0.00", -1234.5, "-1,234.50"}, FloatCase{"###,##0.00", 2.675, "2.68"},
        FloatCase{"###,##0.00", 123456789012.34, "123,456,789,012.34"},
        FloatCase{"###,##0.00", -0.001, "0.00"}, FloatCase{"0.####", 1.5, "1.5"},
        FloatCase{"0.####", 2, "2"}, FloatCase{"0.####", 0.123456, "0.1235"},
        FloatCase{"0.####", -3.25, "-3.25"}, FloatCase{"0.##;-0.##", -12.345, "-12.35"},
        FloatCase{"0.##;(0.##)", -12.3, "(12.3)"}, FloatCase{"0.00;(0.00);'zero'", 0, "zero"},
        FloatCase{"0.00;(0.00);'zero'", -0.001, "zero"}, FloatCase{"0.00;;'zero'", -5, "-5.00"},
        FloatCase{"#", 0, ""}, FloatCase{"#,##0", 1234567, "1,234,567"},
        FloatCase{"0000", 42, "0042"}, FloatCase{"00", 12345, "12345"},
        FloatCase{"#.00", 0.5, ".50"}, FloatCase{"0.00%", 12.5, "12.50%"},
        FloatCase{"\"$\"0.00 'yuan'", 3, "$3.00 yuan"}, FloatCase{"￥0.00元", 3, "￥3.00元"},
        FloatCase{"0.00", 1e-10, "0.00"}, FloatCase{"0", 0.5, "1"}, FloatCase{"0", -0.5, "-1"},
        FloatCase{"", 12.5, "12.5"}));

TEST(FormatFloatTest, GeneralTexts) {
    EXPECT_EQ(text::FloatToStr(0), "0");
    EXPECT_EQ(text::FloatToStr(0.1), "0.1");
    EXPECT_EQ(text::FloatToStr(-1234.5), "-1234.5");
    // The exponent has neither a plus sign nor padding zeros, unlike the 1e+20 of printf.
    EXPECT_EQ(text::FloatToStr(1e20), "1E20");
    EXPECT_EQ(text::FloatToStr(1.5e-7), "1.5E-7");
    EXPECT_EQ(text::FloatToStr(100), "100");
    EXPECT_EQ(text::FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(FormatFloatTest, ProcessLocaleDoesNotChangeTheText) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    // German writes a comma as the decimal sign, and printf and strtod would follow it. Where that
    // locale is not installed, C.UTF-8 is used.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(text::FormatFloat("###,##0.00", 1234.5), "1,234.50");
    EXPECT_EQ(text::FormatText("%f", {"3.5"}), "3.50");
    EXPECT_DOUBLE_EQ(text::StrToFloat("3.25"), 3.25);
    // Tests that run later in this process would otherwise inherit the changed locale.
    std::setlocale(LC_ALL, saved.c_str());
}

struct DateCase {
    std::string Pattern;
    std::string Expected;
};

class FormatDateTimeTest : public testing::TestWithParam<DateCase> {};

TEST_P(FormatDateTimeTest, Formats) {
    // One-digit parts and 45 milliseconds tell the padded forms from the short ones: hh gives 09,
    // h gives 9 and zzz gives 045.
    const text::TDateTime t = text::EncodeDateTime({2024, 1, 31, 9, 5, 7, 45});
    EXPECT_EQ(text::FormatDateTime(GetParam().Pattern, t), GetParam().Expected);
}

// The meaning of mm depends on its place: after an hour it is minutes, so hh:mm:ss gives 09:05:07,
// while in yyyy-mm-dd it is the month. A slash comes out as a dash, quoted text is copied, and
// upper-case letters work like lower-case ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDateTimeTest,
    testing::Values(DateCase{"yyyy-mm-dd hh:nn:ss", "2024-01-31 09:05:07"},
                    DateCase{"yyyymmdd", "20240131"}, DateCase{"hhmmss", "090507"},
                    DateCase{"hh:nn:ss", "09:05:07"}, DateCase{"hh:mm:ss ", "09:05:07 "},
                    DateCase{"yyyy/m/d h:n:s.zzz", "2024-1-31 9:5:7.045"},
                    DateCase{"yy mmm ddd", "24 Jan Wed"}, DateCase{"'at' hh\"h\"", "at 09h"},
                    DateCase{"YYYY-MM-DD", "2024-01-31"}));

TEST(FormatDateTimeTest, DateValuesRoundTrip) {
    // Day zero is 30 December 1899. Whole numbers count days from there and the fraction is the
    // time of day.
    EXPECT_EQ(text::EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(text::EncodeDate(2000, 1, 1), 36526);
    // 0.75 of a day is 18 hours, here on a leap day.
    const text::TDateTimeParts p = text::DecodeDateTime(text::EncodeDate(2024, 2, 29) + 0.75);
    EXPECT_EQ(p.Year, 2024);
    EXPECT_EQ(p.Month, 2);
    EXPECT_EQ(p.Day, 29);
    EXPECT_EQ(p.Hour, 18);
    // a time a fraction of a millisecond before midnight reads as the next day
    const text::TDateTimeParts q =
        text::DecodeDateTime(text::EncodeDate(2024, 12, 31) + 0.9999999999);
    // The missing 1e-10 of a day is about 9 microseconds, so rounding to milliseconds carries
    // through hour, day, month and year.
    EXPECT_EQ(q.Year, 2025);
    EXPECT_EQ(q.Hour, 0);
    // Dates before day zero have negative values, yet the time must still count forward from
    // midnight to give 06:00.
    EXPECT_EQ(text::FormatDateTime("yyyy-mm-dd hh:nn", text::EncodeDateTime({1899, 12, 29, 6})),
              "1899-12-29 06:00");
}

struct TextCase {
    std::string Format;
    std::vector<text::TFormatArg> Args;
    std::string Expected;
};

class FormatTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(FormatTextTest, FillsSafely) {
    const TextCase& c = GetParam();
    // A spec that cannot be filled raises nothing and shows itself in brackets: 1.5 for %d gives
    // [%d?] instead of being cut to 1. Surplus arguments are ignored.
    EXPECT_EQ(text::FormatText(c.Format, c.Args), c.Expected) << c.Format;
}

// Precision means the fewest digits for %d, the decimals for %f (two if not given) and the most
// characters for %s. Widths count characters, not bytes, so %6s puts four spaces before 中文.
// Numeric text is accepted for %d and %f. An index moves the position for later specs: %1:s %0:s
// %s takes arguments 1, 0 and then 1 again, giving b a b.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTextTest,
    testing::Values(TextCase{"【%s】%s:%s", {"JX", "10001", "余额不足"}, "【JX】10001:余额不足"},
                    TextCase{"%d items", {42}, "42 items"}, TextCase{"%d", {"  17 "}, "17"},
                    TextCase{"%5d|%-5d|%.3d", {7, 8, 9}, "    7|8    |009"},
                    TextCase{"%f", {3.14159}, "3.14"}, TextCase{"%.4f", {"2.5"}, "2.5000"},
                    TextCase{"%8.1f|", {-2.25}, "    -2.3|"}, TextCase{"%f", {5}, "5.00"},
                    TextCase{"%s and %s", {1, 2.5}, "1 and 2.5"},
                    TextCase{"%-6s|%6s|", {"ab", "中文"}, "ab    |    中文|"},
                    TextCase{"%.2s", {"中文字"}, "中文"}, TextCase{"100%%", {}, "100%"},
                    TextCase{"%1:s %0:s %s", {"a", "b"}, "b a b"},
                    // wrong or missing arguments leave a visible placeholder
                    TextCase{"%s %s", {"only"}, "only [%s?]"}, TextCase{"%d", {"abc"}, "[%d?]"},
                    TextCase{"%d", {1.5}, "[%d?]"}, TextCase{"%f", {"x"}, "[%f?]"},
                    TextCase{"%x", {1}, "[%x?]"}, TextCase{"%n", {1}, "[%n?]"},
                    TextCase{"tail %", {}, "tail [%?]"}, TextCase{"%5", {1}, "[%5?]"},
                    TextCase{"%99999999999999999999s", {"a"}, "[%99999999999999999999s?]"},
                    TextCase{"%9:s", {"a"}, "[%9:s?]"},
                    TextCase{"no specs", {"extra"}, "no specs"}));

TEST(FormatTextTest, ArgumentsOfEveryIntegerKind) {
    EXPECT_EQ(text::FormatText("%d %d %d", {std::size_t{3}, -4L, static_cast<short>(5)}), "3 -4 5");
    // A char is taken as a character, not as its code 99.
    EXPECT_EQ(text::FormatText("%s", {'c'}), "c");
    // The smallest value has no positive counterpart in 64 bits, so printing it by negating first
    // would overflow.
    EXPECT_EQ(text::FormatText("%d", {std::numeric_limits<std::int64_t>::min()}),
              "-9223372036854775808");
}

struct NumberCase {
    std::string Text;
    bool Ok;
    double Value;
};

class StrToFloatTest : public testing::TestWithParam<NumberCase> {};

TEST_P(StrToFloatTest, ReadsWithAPoint) {
    // No valid row expects -1, so a call that reports success without storing a result fails the
    // test.
    double v = -1;
    EXPECT_EQ(text::TryStrToFloat(GetParam().Text, v), GetParam().Ok) << GetParam().Text;
    // What v holds after a refusal is left open.
    if (GetParam().Ok) {
        EXPECT_DOUBLE_EQ(v, GetParam().Value);
    }
}

// Apart from outer spaces the whole text must be a number. A decimal comma, trailing letters, an
// exponent without digits, inf and nan are refused, and so is 1e999, which is too large for a
// double.
INSTANTIATE_TEST_SUITE_P(Cases, StrToFloatTest,
                         testing::Values(NumberCase{"12.5", true, 12.5},
                                         NumberCase{"  -0.25 ", true, -0.25},
                                         NumberCase{"+3", true, 3}, NumberCase{".5", true, 0.5},
                                         NumberCase{"5.", true, 5}, NumberCase{"1e3", true, 1000},
                                         NumberCase{"", false, 0}, NumberCase{"1,5", false, 0},
                                         NumberCase{"abc", false, 0}, NumberCase{"inf", false, 0},
                                         NumberCase{"nan", false, 0}, NumberCase{"1e", false, 0},
                                         NumberCase{"1e999", false, 0},
                                         NumberCase{"12.5x", false, 0}));

TEST(StrToIntTest, ReadsDecimalAndHexadecimal) {
    EXPECT_EQ(text::StrToInt(" 42 "), 42);
    EXPECT_EQ(text::StrToInt("-7"), -7);
    EXPECT_EQ(text::StrToInt("$FF"), 255);
    // Hexadecimal may fill all 32 bits and is then read as two's complement, hence -1.
    EXPECT_EQ(text::StrToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(text::StrToInt("0x10"), 16);
    EXPECT_EQ(text::StrToIntDef("x", 9), 9);
    // One above the largest 32-bit value gives the default instead of wrapping round.
    EXPECT_EQ(text::StrToIntDef("2147483648", 9), 9);
    EXPECT_EQ(text::StrToIntDef("2147483647", 9), 2147483647);
    EXPECT_EQ(text::StrToIntDef("999999999", 9), 999999999);
    // Leading zeros do not make the number octal.
    EXPECT_EQ(text::StrToIntDef("007", 9), 7);
    EXPECT_EQ(text::StrToIntDef("0", 9), 0);
    EXPECT_EQ(text::StrToIntDef("", 9), 9);
    EXPECT_EQ(text::StrToIntDef("12a", 9), 9);
    try {
        text::StrToInt("abc");
        FAIL();
    } catch (const text::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW(text::StrToFloat("x"), text::EConvertError);
}

} // namespace
