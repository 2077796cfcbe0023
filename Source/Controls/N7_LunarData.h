#pragma once
// The calendar's data for the Gregorian years 1901 to 2050, written by scripts/gen-lunar-tables.py
// (which says how the rows are encoded).

#include <array>
#include <cstddef>
#include <cstdint>

namespace n7 {

inline constexpr int LunarFirstYear = 1901;
inline constexpr int LunarLastYear = 2050;
inline constexpr int LunarYearRows = LunarLastYear - LunarFirstYear + 1;
inline constexpr std::size_t LunarYearBytes = LunarYearRows * 4;
inline constexpr std::size_t SolarTermBytes = LunarYearRows * 12;

// Per year, 4 bytes: the lunar month and day of 1 January, the lengths of the 16 lunar months from
// there on, and the leap month of the lunar year that begins in the year.
extern const std::array<std::uint8_t, LunarYearBytes> LunarYearTable;
// Per Gregorian month, 1 byte: the days of its two solar terms (15 - high nibble, 15 + low nibble).
extern const std::array<std::uint8_t, SolarTermBytes> SolarTermTable;

} // namespace n7
