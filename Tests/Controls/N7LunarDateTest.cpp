/*
 * Checks a table-driven lunar calendar and its date helpers. The main test walks through the days
 * of the table's years and compares the lunar date with ICU's Chinese calendar, except on a list
 * of days where the two are known to differ and where both answers are pinned. Fixed dates then
 * cover leap months, solar terms and the years just outside the table, and selected table rows are
 * compared byte by byte. Lunar dates are handled as one number, month * 100 + day, negative in a
 * leap month.
 */
#include "Controls/N7_Additional.h"
#include "Controls/N7_LunarData.h"
#include "Platform/Text/Format.h"

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <array>
#include <map>
#include <memory>
#include <string>

using namespace n7;
using text::EncodeDate;

namespace {

struct TDay {
    int Year, Month, Day;
};

// The lunar date of ICU's Chinese calendar, in the encoding of LunarDate.
class IcuChinese {
public:
    IcuChinese() {
        UErrorCode status = U_ZERO_ERROR;
        // The calendar adopts the time zone object, so it is not deleted here. UTC goes with the
        // noon UTC instant used below and keeps the fields on the intended day.
        calendar_.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                                      icu::Locale("zh@calendar=chinese"), status));
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    }
    // The first day of a leap second month becomes -(2 * 100 + 1) = -201, that of an ordinary one
    // 201.
    int LunarDateOf(TDateTime date) {
        UErrorCode status = U_ZERO_ERROR;
        // Noon UTC of the day: the platform's day 25569 is 1 January 1970.
        calendar_->setTime((date - 25569) * U_MILLIS_PER_DAY + U_MILLIS_PER_DAY / 2, status);
        // ICU counts months from 0, the encoding from 1.
        const int month = calendar_->get(UCAL_MONTH, status) + 1;
        const int day = calendar_->get(UCAL_DATE, status);
        const bool leap = calendar_->get(UCAL_IS_LEAP_MONTH, status) != 0;
        // ICU calls do nothing once the status holds an error, so one check after the last call
        // covers the ones before it.
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        return leap ? -(month * 100 + day) : month * 100 + day;
    }

private:
    std::unique_ptr<icu::Calendar> calendar_;
};

// Moves a leap date away from zero: -201 is followed by -202. It knows no month ends and would
// turn 130 into 131, so a run must stop before either calendar starts a new month.
int Next(int lunar) {
    return lunar < 0 ? lunar - 1 : lunar + 1;
}

} // namespace

// ICU computes the Chinese calendar from its own approximate astronomy. Where a new moon falls
// within minutes of Beijing midnight it starts a month one day off the published calendar, and in
// 1917, 1922 and 1987 it puts the leap month after the following month. These are the runs of
// days where the two part: the first day, the run's length, and on that day the published date
// (the table's) and ICU's; within a run both count up a day at a time.
struct TIcuDeparture {
    TDay First;
    // Published and Icu are the values on the first day only; the others are derived with Next.
    int Days, Published, Icu;
};
// The rows come in pairs. In 1933 ICU starts the month a day late: on 22 July it still says -530
// against 601, and for the next 29 days it lags by one, 601 against 602. In 1917 the months are
// swapped, so a run of 29 days with -201 against 301 is followed by 30 days with 301 against -301.
constexpr std::array<TIcuDeparture, 28> IcuDepartures = {{
    {{1917, 3, 23}, 29, -201, 301},  {{1917, 4, 21}, 30, 301, -301},
    {{1922, 6, 25}, 29, -501, 601},  {{1922, 7, 24}, 30, 601, -601},
    {{1933, 7, 22}, 1, 601, -530},   {{1933, 7, 23}, 29, 602, 601},
    {{1954, 2, 3}, 1, 101, 1230},    {{1954, 2, 4}, 29, 102, 101},
    {{1954, 11, 25}, 1, 1030, 1101}, {{1954, 11, 26}, 29, 1101, 1102},
    {{1955, 2, 22}, 1, 201, 130},    {{1955, 2, 23}, 29, 202, 201},
    {{1956, 12, 2}, 1, 1030, 1101},  {{1956, 12, 3}, 29, 1101, 1102},
    {{1978, 9, 2}, 1, 801, 730},     {{1978, 9, 3}, 29, 802, 801},
    {{1987, 7, 26}, 29, -601, 701},  {{1987, 8, 24}, 30, 701, -701},
    {{1999, 1, 17}, 1, 1201, 1130},  {{1999, 1, 18}, 29, 1202, 1201},
    {{2012, 8, 17}, 1, 701, 630},    {{2012, 8, 18}, 29, 702, 701},
    {{2018, 11, 7}, 1, 930, 1001},   {{2018, 11, 8}, 29, 1001, 1002},
    {{2027, 2, 6}, 1, 101, 1230},    {{2027, 2, 7}, 29, 102, 101},
    {{2030, 2, 2}, 1, 1230, 101},    {{2030, 2, 3}, 29, 101, 102},
}};

TEST(N7LunarDateTest, EveryDayFrom1901To2050IsTheLunarDateOfIcusChineseCalendar) {
    // Day by day what each side should answer where they part.
    std::map<int, std::pair<int, int>> departures;
    // Spreads the runs into one entry per day. Runs must not overlap, as a later one would
    // overwrite the days of an earlier one.
    for (const TIcuDeparture& run : IcuDepartures) {
        const auto first =
            static_cast<int>(EncodeDate(run.First.Year, run.First.Month, run.First.Day));
        int published = run.Published, icu = run.Icu;
        for (int i = 0; i < run.Days; ++i, published = Next(published), icu = Next(icu))
            departures[first + i] = {published, icu};
    }
    IcuChinese reference;
    const auto first = static_cast<int>(EncodeDate(LunarFirstYear, 1, 1));
    const auto last = static_cast<int>(EncodeDate(LunarLastYear, 12, 31));
    // The walk ends after ten unexpected differences, so that a damaged table does not flood the
    // output.
    int mismatches = 0, departed = 0;
    for (int day = first; day <= last && mismatches < 10; ++day) {
        const int icu = reference.LunarDateOf(day);
        // Three quarters of a day are added to show that the time of day does not shift the lunar
        // date.
        const int ours = LunarDate(day + 0.75);
        // Both sides are checked on these days, so an ICU release that computes one of them
        // differently fails here too, and the list then needs an update.
        if (const auto it = departures.find(day); it != departures.end()) {
            ++departed;
            EXPECT_EQ(ours, it->second.first) << text::FormatDateTime("yyyy-mm-dd", day);
            EXPECT_EQ(icu, it->second.second) << text::FormatDateTime("yyyy-mm-dd", day);
        } else if (ours != icu) {
            ++mismatches;
            ADD_FAILURE() << text::FormatDateTime("yyyy-mm-dd", day) << ": " << ours << ", ICU "
                          << icu;
        }
    }
    // Shows that the listed days were all reached. An entry outside the table's years, or a walk
    // that ended early, makes the count fall short.
    EXPECT_EQ(departed, static_cast<int>(departures.size()));
}

TEST(N7LunarDateTest, TellingDatesAndTheEdgesOfTheTable) {
    const struct {
        TDay Date;
        // 0 stands for a date outside the table's years and goes with an empty text.
        int Lunar;
        const char* Text;
    } cases[] = {
        {{2014, 1, 31}, 101, "一月\r\n初一"},
        {{2023, 3, 22}, -201, "闰二月\r\n初一"},
        {{2017, 7, 23}, -601, "闰六月\r\n初一"},
        // The leap 11th month of 2033 runs across New Year and keeps its mark.
        {{2034, 1, 1}, -1111, "闰十一月\r\n十一"},
        {{2034, 1, 19}, -1129, "闰十一月\r\n廿九"},
        {{2034, 1, 20}, 1201, "十二月\r\n初一"},
        {{1901, 1, 1}, 1111, "十一月\r\n十一"},
        {{2014, 1, 30}, 1230, "十二月\r\n三十"},
        {{2050, 12, 31}, 1118, "十一月\r\n十八"},
        {{1900, 1, 1}, 0, ""},
        {{1900, 12, 31}, 0, ""},
        {{2051, 1, 1}, 0, ""},
    };
    // The cases include the days on both sides of the table's edges. 1 January 1901 already has an
    // answer, although its lunar month, then at day 11, began in 1900.
    for (const auto& c : cases) {
        const TDateTime date = EncodeDate(c.Date.Year, c.Date.Month, c.Date.Day) + 0.5;
        EXPECT_EQ(LunarDate(date), c.Lunar) << text::FormatDateTime("yyyy-mm-dd", date);
        EXPECT_EQ(LunarText(date), c.Text) << text::FormatDateTime("yyyy-mm-dd", date);
    }
}

TEST(N7LunarDateTest, SolarTermsFallOnTheirDays) {
    const struct {
        TDay Date;
        const char* Term;
    } cases[] = {
        {{2014, 4, 5}, "清明"},
        {{2014, 12, 22}, "冬至"},
        {{2014, 4, 6}, ""},
        {{2014, 1, 5}, "小寒"},
        {{2014, 1, 20}, "大寒"},
        {{2014, 2, 4}, "立春"},
        {{2014, 2, 19}, "雨水"},
        // 00:02 Beijing time, which a low-precision solar formula puts on the 5th.
        {{2014, 3, 6}, "惊蛰"},
        {{2014, 3, 5}, ""},
        {{1901, 1, 6}, "小寒"},
        {{1901, 12, 22}, "冬至"},
        // 1951's winter solstice came seconds after midnight of the 23rd.
        {{1951, 12, 23}, "冬至"},
        {{1951, 12, 22}, ""},
        {{2050, 12, 22}, "冬至"},
        {{1900, 12, 22}, ""},
        {{2051, 1, 5}, ""},
    };
    // Neighbouring days with an empty name show that a term belongs to a single day, and the dates
    // in 1900 and 2051 that there is no name outside the table.
    for (const auto& c : cases) {
        const TDateTime date = EncodeDate(c.Date.Year, c.Date.Month, c.Date.Day);
        EXPECT_EQ(SolarTermName(date), c.Term) << text::FormatDateTime("yyyy-mm-dd", date);
    }
}

TEST(N7LunarDateTest, TheTablesHoldThePublishedRows) {
    const struct {
        int Year;
        std::array<std::uint8_t, 4> Row;
    } lunarRows[] = {
        {1901, {0x0B, 0x52, 0xBA, 0x00}}, {2014, {0x81, 0xAA, 0xD5, 0x09}},
        {2017, {0x84, 0xA9, 0x5D, 0x06}}, {2023, {0x8A, 0xA6, 0xD5, 0x02}},
        {2033, {0x81, 0xA5, 0x75, 0x0B}}, {2034, {0x0B, 0x52, 0xB6, 0x00}},
        {2050, {0x88, 0x2A, 0xD8, 0x03}},
    };
    // A year takes four bytes, counted from LunarFirstYear: 2014 starts at (2014 - 1901) * 4 =
    // 452. A row for an earlier year would wrap round to a huge index because of the unsigned
    // cast.
    for (const auto& r : lunarRows)
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(LunarYearTable[static_cast<std::size_t>(r.Year - LunarFirstYear) * 4 + i],
                      r.Row[i])
                << r.Year << " byte " << i;
    const struct {
        int Year;
        std::array<std::uint8_t, 12> Row;
    } termRows[] = {
        {1901, {0x96, 0xB4, 0x96, 0xA6, 0x97, 0x97, 0x78, 0x79, 0x79, 0x69, 0x78, 0x77}},
        {2014, {0xA5, 0xB4, 0x96, 0xA5, 0xA6, 0x96, 0x88, 0x88, 0x78, 0x78, 0x87, 0x87}},
    };
    // Here a year takes twelve bytes, one per month, so 2014 starts at 113 * 12 = 1356.
    for (const auto& r : termRows)
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(SolarTermTable[static_cast<std::size_t>(r.Year - LunarFirstYear) * 12 + i],
                      r.Row[i])
                << r.Year << " month " << i + 1;
}

TEST(N7LunarDateTest, YearNamesAndDateHelpers) {
    EXPECT_EQ(YearName(EncodeDate(2014, 6, 1)), "甲午 马年");
    EXPECT_EQ(YearName(EncodeDate(1901, 1, 1)), "辛丑 牛年");
    // The name goes by the calendar year: 1 January 2023 has it already, although the lunar year
    // begins later.
    EXPECT_EQ(YearName(EncodeDate(2023, 1, 1)), "癸卯 兔年");
    // 1984 opens the cycle of sixty. 2014 is 30 years on: 30 mod 10 = 0 gives 甲 again, and 30 mod
    // 12 = 6 leads to 午, the horse.
    EXPECT_EQ(YearName(EncodeDate(1984, 1, 1)), "甲子 鼠年");

    // The fraction 0.99 is late on the same day and must not count as the next one.
    EXPECT_EQ(DayOfYear(EncodeDate(2014, 1, 1) + 0.99), 1);
    EXPECT_EQ(DayOfYear(EncodeDate(2016, 12, 31)), 366);
    EXPECT_TRUE(IsLeapYear(2000));
    // A century year is a leap year only if 400 divides it, which separates 1900 from 2000.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
    EXPECT_EQ(FirstOfMonth(EncodeDate(2014, 3, 17) + 0.3), EncodeDate(2014, 3, 1));
    // The index runs from 0 for Sunday to 6 for Saturday.
    EXPECT_EQ(WeekdayIndex(EncodeDate(2023, 1, 1)), 0); // a Sunday
    EXPECT_EQ(WeekdayIndex(EncodeDate(2022, 10, 1)), 6);
    EXPECT_EQ(WeekdayIndex(EncodeDate(2014, 1, 31) + 0.9), 5);

    // Steps in both directions over one or more year ends. For March 2014 and -27, counting months
    // from year 0 gives 2014 * 12 + 2 - 27 = 24143, which is 2011 * 12 + 11, so December 2011.
    const struct {
        int Year, Month, N, WantYear, WantMonth;
    } steps[] = {{2014, 1, -1, 2013, 12}, {2014, 12, 1, 2015, 1},   {2014, 5, -12, 2013, 5},
                 {2014, 5, 12, 2015, 5},  {2014, 3, -27, 2011, 12}, {2014, 3, 0, 2014, 3}};
    for (const auto& s : steps) {
        int year = s.Year, month = s.Month;
        // Changes both variables in place, which is why the loop works on copies of the case's
        // values.
        AddMonths(year, month, s.N);
        EXPECT_EQ(year, s.WantYear) << s.Year << "-" << s.Month << " " << s.N;
        EXPECT_EQ(month, s.WantMonth) << s.Year << "-" << s.Month << " " << s.N;
    }
    const TDateTime d = EncodeDate(2014, 7, 9) + 0.5;
    EXPECT_EQ(DatePart(d, 1), 2014);
    EXPECT_EQ(DatePart(d, 2), 7);
    EXPECT_EQ(DatePart(d, 3), 9);
    // Parts other than 1 to 3 give -1, tested right below and right above the range.
    EXPECT_EQ(DatePart(d, 0), -1);
    EXPECT_EQ(DatePart(d, 4), -1);
}
