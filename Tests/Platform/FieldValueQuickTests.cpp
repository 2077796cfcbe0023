// The quick readers of numbers and dates against the general route: std::from_chars for numbers,
// the calendar of <chrono> for dates, and the full conversion for whatever they leave.

#include "Platform/Data/DataSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace data;

namespace {

// Lets tests tell 0 from -0, which the == operator holds equal, and shows a difference in the last
// bit.
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The value std::from_chars reads from the whole text as a kind keeps it, or none where the full
// conversion of a trimmed text would not take it (signs '+', inf, nan, hexadecimal, out of
// range). Blanks around the text are left to the callers: the quick readers take none.
std::optional<TCell> GeneralNumber(TFieldType type, std::string_view s) {
    const char* const end = s.data() + s.size();
    TCell cell;
    cell.Null = false;
    if (ValueKindOf(type) == TValueKind::vkInteger) {
        // The number is read in 64 bits and checked against the range of the kind afterwards. So
        // 2147483648 is read correctly and then refused for an ftInteger, and longer digit runs
        // are refused through the error code. Comparing the end pointer refuses leftovers: "12a"
        // stops at the "a".
        std::int64_t v = 0;
        const auto [at, ec] = std::from_chars(s.data(), end, v);
        const TRange range = IntegerRange(type);
        if (s.empty() || ec != std::errc() || at != end || v < range.Min || v > range.Max)
            return std::nullopt;
        cell.Int = v;
        return cell;
    }
    // std::from_chars also takes "inf" and "nan", so the first character after an optional minus
    // must be a digit or a point. "0x10" passes this test but is read as 0 and stops at the "x",
    // which the end check below refuses.
    const std::string_view digits = !s.empty() && s.front() == '-' ? s.substr(1) : s;
    if (digits.empty() ||
        !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.'))
        return std::nullopt;
    double v = 0;
    const auto [at, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
    if (ec != std::errc() || at != end || !std::isfinite(v))
        return std::nullopt;
    // Currency is rounded after reading, so the expected cell holds the four places that a
    // currency field keeps.
    cell.Float = type == TFieldType::ftCurrency ? RoundCurrency(v) : v;
    return cell;
}

// The integer kinds differ in range and the others in rounding, so one text can be good for one
// kind and refused for the next: 40000 suits ftWord but not ftSmallint.
constexpr TFieldType NumberKinds[] = {TFieldType::ftSmallint, TFieldType::ftInteger,
                                      TFieldType::ftWord,     TFieldType::ftFloat,
                                      TFieldType::ftCurrency, TFieldType::ftBCD};

// What the quick readers take of `s` reads as the general route reads it; where they leave it,
// the full conversion reads it as the general route does too (besides the blanks it trims).
void ExpectQuickReadsAsGeneral(TFieldType type, std::string_view s) {
    const TFieldDef def{"F", type, 15};
    const std::optional<TCell> general = GeneralNumber(type, s);
    std::int64_t i = 0;
    double f = 0;
    const bool integer = ValueKindOf(type) == TValueKind::vkInteger;
    const bool quick = integer ? QuickTextToInteger(def, s, i) : QuickTextToFloat(def, s, f);
    // Declining is allowed and proves nothing wrong, so only an accepted text is held to the
    // general value.
    if (quick) {
        // An ASSERT leaves just this helper, not the test that called it. A caller with a long
        // loop has to ask HasFatalFailure itself.
        ASSERT_TRUE(general.has_value()) << FieldTypeName(type) << " '" << s << "'";
        if (integer)
            ASSERT_EQ(i, general->Int) << FieldTypeName(type) << " '" << s << "'";
        else
            ASSERT_EQ(Bits(f), Bits(general->Float)) << FieldTypeName(type) << " '" << s << "'";
    }
    // This half runs whether or not the quick reader took the text, so the full conversion is
    // checked on the quick forms too.
    if (general && s.find(' ') == std::string_view::npos) {
        TCell full;
        ASSERT_NO_THROW(TextToCell(def, s, full)) << FieldTypeName(type) << " '" << s << "'";
        if (integer)
            ASSERT_EQ(full.Int, general->Int) << FieldTypeName(type) << " '" << s << "'";
        else
            ASSERT_EQ(Bits(full.Float), Bits(general->Float))
                << FieldTypeName(type) << " '" << s << "'";
    }
}

// Days from 1899-12-30 of a civil date by the calendar of <chrono>, or none for a day that is not
// there or a year outside 1 to 9999.
std::optional<double> CalendarDay(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    // The type is written as std::chrono::day because the variable being declared is itself named
    // day and already hides the type in its own initialiser.
    const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
    // The check must come before the conversion to sys_days, which does not refuse a day past the
    // end of a month but runs on into the next: 30 February 2024 would count as 1 March.
    if (y < 1 || y > 9999 || !day.ok())
        return std::nullopt;
    // 1899-12-30 itself gives 0 and 1900-01-01 gives 2. Earlier days are negative.
    return static_cast<double>((sys_days{day} - sys_days{1899y / December / 30}).count());
}

// Keeps the last two digits and pads with a zero: 7 gives "07" and 123 gives "23". The number must
// not be negative, or the characters would fall below "0".
std::string TwoDigitText(int v) {
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Splits at the hundreds: 2026 gives "20" and "26", and 5 gives "0005". Numbers above 9999 lose
// their leading digits.
std::string FourDigitText(int v) {
    return TwoDigitText(v / 100) + TwoDigitText(v % 100);
}

// A linear congruential generator whose state wraps modulo 2^64. The same seed gives the same
// texts on every platform, which the standard distributions do not promise. Below returns 0 to n -
// 1, so n must not be 0. It draws from the upper bits, since the low bits of such a generator
// repeat after short periods.
struct TRandom {
    std::uint64_t State;
    unsigned Below(unsigned n) {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((State >> 33) % n);
    }
};

} // namespace

TEST(FieldValueQuick, NumbersReadAsFromCharsReadsThem) {
    // The byte "\x8A" and the "9" after it are separate literals, because a hexadecimal escape
    // swallows all hexadecimal digits that follow it. The text with an embedded NUL is given its
    // length, as a C string would end at the NUL.
    const std::string texts[] = {
        // integers of every length around the word sizes, signs, zeros, ranges
        "0", "-0", "7", "-7", "12", "123", "1234", "12345", "1234567", "12345678", "123456789",
        "1234567890123456", "12345678901234567", "123456789012345678", "1234567890123456789",
        "-123456789012345678", "999999999999999999", "0000000012", "00000000000000000001",
        "-2147483648", "2147483647", "2147483648", "-2147483649", "32767", "-32768", "32768",
        "65535", "65536", "-1",
        // what is not a plain integer: signs, blanks, separators, neighbours of the digits,
        // non-ASCII digits and bytes, an embedded NUL
        "+5", "-+5", "--5", "-", "", " 5", "5 ", "1-2", "12a", "/", ":", "1/", "1:", "١٢", "１２",
        "\xB9\xB9",
        "\x8A"
        "9",
        "9\x8A", "1\xFF", std::string("1\0", 2),
        // decimals: points anywhere, places up to 15 and beyond, leading and trailing zeros
        ".5", "5.", ".", "-.", "-.5", "-5.", "0.1", "0.25", "1234.55", "-1234.5678", "2.675",
        "123456789012345", "1234567890123456", "12345678.1234567", "1234567.12345678",
        "0.000000000000001", ".123456789012345", "9007199254740993", "9007199254740992.",
        "0.1234567890123456", "000000000000001.5", "1.2.3", "1..2", "..",
        // exponents and forms for the general route only
        "1e3", "1E-7", "-2.5e+10", "1e309", "1e-400", "inf", "nan", "0x10", "1.5 ", " 1.5", "1,5",
        "12345678901234567890123",
        // currency: halves of the fourth place and beyond
        "2.00005", "-2.00005", "0.00015", "922337203685477.5807", "0.12345"};
    // Each text is tried with each number kind, so the integers also test the float readers and
    // the decimals must be refused by the integer ones.
    for (const std::string& t : texts)
        for (const TFieldType type : NumberKinds)
            ExpectQuickReadsAsGeneral(type, t);
    // the plain forms are the quick readers' own
    std::int64_t i = 0;
    double f = 0;
    // The quick reader has to take these unless the general route refuses them too. That exception
    // is for the eighteen nines, which are well formed but outside the range of ftInteger.
    for (const char* t : {"0", "-7", "12345678", "-123456789", "999999999999999999"})
        EXPECT_TRUE(QuickTextToInteger({"F", TFieldType::ftInteger, 0}, t, i) ||
                    !GeneralNumber(TFieldType::ftInteger, t))
            << t;
    for (const char* t : {"0", "-7", "1234.55", "-0.5", ".5", "5.", "123456789012345"})
        EXPECT_TRUE(QuickTextToFloat({"F", TFieldType::ftFloat, 15}, t, f)) << t;
    // Nineteen digits, and a byte above ASCII in front of a digit, must be left alone by the quick
    // reader.
    EXPECT_FALSE(QuickTextToInteger({"F", TFieldType::ftInteger, 0}, "1234567890123456789", i));
    EXPECT_FALSE(QuickTextToInteger({"F", TFieldType::ftInteger, 0},
                                    "\x8A"
                                    "9",
                                    i));
}

TEST(FieldValueQuick, RandomNumbersReadAsFromCharsReadsThem) {
    // digits of lengths 1 to 25, points, signs, exponents and blanks anywhere, now and then a
    // byte next to the digits or outside ASCII
    TRandom random{2026};
    std::string s;
    for (int n = 0; n < 300000; ++n) {
        s.clear();
        const unsigned length = 1 + random.Below(25);
        // Half of the texts are plain, so the quick readers have enough to take. The other half
        // mixes in signs, exponents, blanks and stray bytes.
        const bool plain = random.Below(2) == 0; // digits and at most a sign and a point
        if (random.Below(4) == 0)
            s += '-';
        while (s.size() < length) {
            // Draws below 20 give a digit and 20 or 21 a point, which a plain text accepts once.
            // In a plain text a second point, a 23 and most draws of 22 add nothing, and the loop
            // draws again until the length is reached. Draws up to 39 reach the other characters
            // and occur for texts that are not plain.
            const unsigned r = random.Below(plain ? 24 : 40);
            if (r < 20)
                s += static_cast<char>('0' + r % 10);
            else if (r < 22 && (!plain || s.find('.') == std::string::npos))
                s += '.';
            else if (r == 22 && random.Below(8) == 0)
                s += '0';
            else if (!plain) {
                static constexpr char others[] = {'-',    '+',    'e', 'E',  ' ', '/', ':', '\x8A',
                                                  '\xB0', '\xFF', 'x', '\0', '.', '9', '0', '5'};
                s += others[r % std::size(others)];
            }
        }
        for (const TFieldType type : NumberKinds) {
            ExpectQuickReadsAsGeneral(type, s);
            // A failed ASSERT inside the helper returns here, so the test stops at the first bad
            // text instead of reporting the same trouble many thousand times.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(FieldValueQuick, AColumnReadsAsEachOfItsTextsAlone) {
    // runs of common forms broken by texts that need the full conversion
    const std::vector<std::string> texts = {"1",
                                            "-22",
                                            "333",
                                            "4444.5",
                                            "",
                                            "55555",
                                            "2147483648",
                                            "6",
                                            " 7",
                                            "8",
                                            "1e3",
                                            "-0",
                                            "True",
                                            "False",
                                            "true",
                                            "32767",
                                            "32768",
                                            "65535",
                                            "1.25",
                                            "2.675",
                                            "-.5",
                                            "9.",
                                            "x",
                                            "12",
                                            "2024-02-29",
                                            "2024-02-30",
                                            "2024-03-01 09:30:00",
                                            "2024-03-01 24:00:00",
                                            "09:30:00",
                                            "20240229"};
    const TFieldType kinds[] = {
        TFieldType::ftSmallint, TFieldType::ftInteger,  TFieldType::ftWord, TFieldType::ftBoolean,
        TFieldType::ftFloat,    TFieldType::ftCurrency, TFieldType::ftBCD,  TFieldType::ftDate,
        TFieldType::ftTime,     TFieldType::ftDateTime};
    // two texts a row, so the column's texts are every other one
    std::vector<std::string_view> rows;
    // The rows hold views into texts, which stays unchanged. The second text of each row is there
    // to be skipped: a reader that ignored the step of 2 would run into "unread".
    for (const std::string& t : texts) {
        rows.push_back(t);
        rows.push_back("unread");
    }
    for (const TFieldType type : kinds) {
        const TFieldDef def{"F", type, 15};
        const bool integer = ValueKindOf(type) == TValueKind::vkInteger;
        std::size_t first = 0;
        // The column reader stops at the first text it does not take and returns how many it read
        // before. The loop starts it again behind each such text, so every text of the list is
        // reached in every kind.
        while (first < texts.size()) {
            SCOPED_TRACE(std::string(FieldTypeName(type)) + " from " + texts[first]);
            std::vector<std::int64_t> ints(texts.size() - first, -1);
            std::vector<double> floats(texts.size() - first, -1);
            // The pointer is moved by two texts for each row already done, and the count is that
            // of the rows left, which is also the size of the output.
            const std::size_t read =
                integer ? QuickReadColumn(def, rows.data() + 2 * first, 2, ints.size(), ints.data())
                        : QuickReadColumn(def, rows.data() + 2 * first, 2, floats.size(),
                                          floats.data());
            // The loop goes one past the texts read, so it also checks the text that stopped the
            // reader: read alone, that one must be declined as well. The second condition ends the
            // loop when the column was read to its end.
            for (std::size_t k = 0; k <= read && first + k < texts.size(); ++k) {
                std::int64_t i = 0;
                double f = 0;
                const bool alone = integer ? QuickTextToInteger(def, texts[first + k], i)
                                           : QuickTextToFloat(def, texts[first + k], f);
                ASSERT_EQ(alone, k < read) << texts[first + k];
                if (alone && integer) {
                    EXPECT_EQ(ints[k], i);
                } else if (alone) {
                    EXPECT_EQ(Bits(floats[k]), Bits(f));
                }
            }
            // Steps over the texts read and the one refused. If three are read from the start and
            // "4444.5" stops the reader, first goes from 0 to 4.
            first += read + 1;
        }
    }
}

TEST(FieldValueQuick, AppendedNumbersAreThoseOfTheFullConversion) {
    // random texts the full conversion takes, common forms and others mixed in each column
    TRandom random{77};
    const TFieldType kinds[] = {TFieldType::ftInteger, TFieldType::ftSmallint, TFieldType::ftWord,
                                TFieldType::ftFloat, TFieldType::ftCurrency};
    // A "%" stands for a run of random digits and other characters are copied as they are, so
    // "-%.%" may give "-305.7".
    const std::string forms[] = {"%", "-%", "%.%", "-%.%", " %", "%e2", "+%", "", "%.%%%%%"};
    TDataSet ds;
    for (const TFieldType type : kinds)
        ds.AddField(std::string(FieldTypeName(type)), type, 15);
    ds.Open();
    std::vector<std::string> storage;
    std::vector<TCell> expected;
    for (int r = 0; r < 3000; ++r) {
        for (const TFieldType type : kinds) {
            const TFieldDef def{"F", type, 15};
            TCell cell;
            // Draws again until the text converts for this kind, since ftSmallint refuses many
            // runs of five digits and the integers refuse the forms with a point. The appends
            // below need texts that convert, because one bad text would refuse its whole batch.
            for (;;) {
                std::string text;
                for (const char c : forms[random.Below(std::size(forms))]) {
                    if (c != '%') {
                        text += c;
                        continue;
                    }
                    // A run has 1 to 5 digits, and in about one case of four 1 to 12, so short
                    // numbers prevail but long ones occur in each column.
                    for (unsigned n = 1 + random.Below(random.Below(4) == 0 ? 12 : 5); n > 0; --n)
                        text += static_cast<char>('0' + random.Below(10));
                }
                try {
                    TextToCell(def, text, cell);
                } catch (const EDatabaseError&) {
                    continue;
                }
                storage.push_back(std::move(text));
                break;
            }
            expected.push_back(cell);
        }
    }
    // The views are taken after storage is complete. Growing the vector later would move its
    // strings and leave views of short ones pointing at freed memory.
    std::vector<std::string_view> texts(storage.begin(), storage.end());
    const std::size_t width = std::size(kinds);
    // The rows go in by batches of 64, which makes 46 full batches and a last one of 56 rows. The
    // smaller size in the call keeps the last span inside the list.
    for (std::size_t first = 0; first < texts.size(); first += 64 * width)
        ds.AppendRows(std::span<const std::string_view>(texts).subspan(
            first, std::min(64 * width, texts.size() - first)));
    ASSERT_EQ(ds.RecordCount(), 3000u);
    for (std::size_t r = 0; r < ds.RecordCount(); ++r)
        for (std::size_t f = 0; f < width; ++f) {
            const TCell stored = ds.Field(f).StoredValue(r);
            const TCell& want = expected[r * width + f];
            // Null flag, integer and float are compared for every kind, so the member that a kind
            // does not use must agree with the full conversion as well.
            ASSERT_EQ(stored.Null, want.Null) << storage[r * width + f];
            ASSERT_EQ(stored.Int, want.Int) << storage[r * width + f];
            ASSERT_EQ(Bits(stored.Float), Bits(want.Float)) << storage[r * width + f];
        }
}

TEST(FieldValueQuick, EveryTimeOfTheDayReadsAsItsMilliseconds) {
    for (int h = 0; h < 24; ++h)
        for (int n = 0; n < 60; ++n)
            for (int sec = 0; sec < 60; ++sec) {
                const std::string t =
                    TwoDigitText(h) + ":" + TwoDigitText(n) + ":" + TwoDigitText(sec);
                // The milliseconds are whole numbers that a double holds exactly, so the single
                // division is the one place where rounding happens. Adding hours, minutes and
                // seconds as separate fractions of a day could differ in the last bit. 09:30:00 is
                // 34200000 / 86400000.
                const double want = (h * 3600.0 + n * 60.0 + sec) * 1000.0 / 86400000.0;
                double quick = -1, general = -1;
                ASSERT_TRUE(QuickTextToDate({"T", TFieldType::ftTime, 0}, t, quick)) << t;
                ASSERT_TRUE(TryTextToTime(t, general)) << t;
                ASSERT_EQ(Bits(quick), Bits(want)) << t;
                ASSERT_EQ(Bits(general), Bits(want)) << t;
            }
    // Next to values just out of range, these are forms that break the fixed pattern of two digits
    // and a colon. The ":" in place of a digit is the ASCII neighbour of "9", and the bytes above
    // ASCII catch a digit test that looks at some of the bits alone.
    for (const char* t : {"24:00:00", "23:60:00", "23:59:60", "2:30:00", "12-30-00", "12:30:0x",
                          "1\xB2:30:00", "12:3\x80:00", "12::0:00"}) {
        double v = 0;
        EXPECT_FALSE(QuickTextToDate({"T", TFieldType::ftTime, 0}, t, v)) << t;
    }
}

TEST(FieldValueQuick, RandomDaysReadAsTheCalendarCountsThem) {
    // runs of one month, then of one year, then anywhere; days and months just outside their
    // ranges, years 0 and 9999; with and without a time of the day
    TRandom random{1899};
    const TFieldDef dates{"D", TFieldType::ftDate, 0}, stamps{"S", TFieldType::ftDateTime, 0};
    // Both readers live through all rounds, so each text meets whatever the one before left in
    // their memory, including a refused day.
    TQuickDateReader dateColumn(dates), stampColumn(stamps);
    int y = 2026, m = 12;
    for (int n = 0; n < 200000; ++n) {
        // Months run from 0 to 13 and days below from 0 to 32, one step outside the calendar at
        // either end. The month changes about once in 20 rounds and the year once in 200, which
        // gives the long runs that the readers' memory is made for.
        if (random.Below(20) == 0)
            m = static_cast<int>(random.Below(14));
        // One new year in ten is 0, 4999 or 9999, from whole-number division: 1 * 9999 / 2 is
        // 4999. This makes sure that the limits of the allowed years turn up.
        if (random.Below(200) == 0)
            y = random.Below(10) == 0 ? static_cast<int>(random.Below(3)) * 9999 / 2
                                      : static_cast<int>(random.Below(10000));
        const int d = static_cast<int>(random.Below(33));
        const std::string day = FourDigitText(y) + "-" + TwoDigitText(m) + "-" + TwoDigitText(d);
        const std::optional<double> want =
            CalendarDay(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
        double alone = -1, inColumn = -1;
        ASSERT_EQ(QuickTextToDate(dates, day, alone), want.has_value()) << day;
        ASSERT_EQ(dateColumn.Read(day, inColumn), want.has_value()) << day;
        if (want) {
            ASSERT_EQ(Bits(alone), Bits(*want)) << day;
            ASSERT_EQ(Bits(inColumn), Bits(*want)) << day;
        }
        // Hour 24 and minute 60 are drawn now and then, so a good day with a bad time must be
        // refused too.
        const int h = static_cast<int>(random.Below(25)), mi = static_cast<int>(random.Below(61)),
                  s = static_cast<int>(random.Below(60));
        const std::string stamp =
            day + " " + TwoDigitText(h) + ":" + TwoDigitText(mi) + ":" + TwoDigitText(s);
        const bool valid = want && h < 24 && mi < 60;
        ASSERT_EQ(stampColumn.Read(stamp, inColumn), valid) << stamp;
        ASSERT_EQ(QuickTextToDate(stamps, stamp, alone), valid) << stamp;
        if (valid) {
            const double time = (h * 3600.0 + mi * 60.0 + s) * 1000.0 / 86400000.0;
            // Before the epoch the time is taken off and not added, as the fraction counts away
            // from zero: 1899-12-29 06:00 is -1 - 0.25 = -1.25. Day 0 itself is not negative and
            // adds its time.
            const double value = *want < 0 ? *want - time : *want + time;
            ASSERT_EQ(Bits(inColumn), Bits(value)) << stamp;
            ASSERT_EQ(Bits(alone), Bits(value)) << stamp;
        }
    }
    // a month's bytes that are not one
    double v = 0;
    // The reader still remembers a month from the loop. These texts come close to a good date and
    // differ in a separator, a sign, the length or a byte above ASCII, so a shortcut that compared
    // too little would let them through.
    for (const char* t : {"2024-0\xB1-01", "2024/02-01", "2024-02/01",
                          "20\x80"
                          "4-02-01",
                          "2024-02-0\xB1", "-024-02-01", "2024-02-01x"})
        EXPECT_FALSE(dateColumn.Read(t, v)) << t;
}
