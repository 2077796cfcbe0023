#pragma once
// The platform's date-time value: days since 1899-12-30, the fraction being the time of day.

#include <cstdint>

namespace text {
using TDateTime = double;

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

TDateTime EncodeDateTime(const TDateTimeParts& parts);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond = 0);
// Milliseconds are rounded, as the platform does, so 23:59:59.9996 reads as the next day.
TDateTimeParts DecodeDateTime(TDateTime value);
// The local date and time.
TDateTime Now();
} // namespace text
