#pragma once
// The platform's date-time value: days since 1899-12-30, the fraction being the time of day.

namespace text {
using TDateTime = double;
} // namespace text
