/*
 * Converts between calendar parts and a floating-point day count by arithmetic alone, without
 * calendar tables. Encoding turns the date into whole days from 1899-12-30 and joins the time to
 * it as a fraction of a day; decoding separates the two and undoes each step. Both directions
 * share one convention for negative values: the fraction points away from zero but still means
 * time after midnight.
 */
#include "Platform/Text/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace text {

namespace {

constexpr std::int64_t MsPerDay = 86'400'000;
// Days from 0000-03-01 based civil counting to 1899-12-30.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so a leap day is the last day of its year and the month formula
    // needs no leap test. January and February therefore belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
constexpr std::int64_t BaseDay = DaysFromCivil(1899, 12, 30);

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Removing the leap days passed so far leaves plain years of 365 days. For the last day of an
    // era, 146096, this gives 145999 / 365 = 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

} // namespace

// 1900-01-01 gives 2. A day beyond the end of its month runs on into the next, so January 32
// equals February 1.
TDateTime EncodeDate(int year, int month, int day) {
    return static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - BaseDay);
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
    return static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + milliSecond) /
           static_cast<double>(MsPerDay);
}

// 06:00 on 1899-12-29 becomes -1 - 0.25 = -1.25, which DecodeDateTime splits back into day -1 and
// a quarter of a day.
TDateTime EncodeDateTime(const TDateTimeParts& p) {
    const TDateTime date = EncodeDate(p.Year, p.Month, p.Day);
    const TDateTime time = EncodeTime(p.Hour, p.Minute, p.Second, p.MilliSecond);
    // before the base day the time of day still counts forward from midnight
    return date < 0 ? date - time : date + time;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
    TDateTimeParts p;
    if (!std::isfinite(value))
        return p;
    // whole milliseconds from the base, the sign on the day only
    const double whole = std::trunc(value);
    auto days = static_cast<std::int64_t>(whole);
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * MsPerDay));
    // Rounding can reach a full 24 hours, which would read as hour 24, so it is carried into the
    // day.
    if (ms >= MsPerDay) {
        ms -= MsPerDay;
        ++days;
    }
    CivilFromDays(days + BaseDay, p.Year, p.Month, p.Day);
    p.MilliSecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    p.Second = static_cast<int>(ms % 60);
    ms /= 60;
    p.Minute = static_cast<int>(ms % 60);
    p.Hour = static_cast<int>(ms / 60);
    return p;
}

TDateTime Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec, static_cast<int>(ms < 0 ? 0 : ms)});
}

} // namespace text
