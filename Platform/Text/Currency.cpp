/*
 * Takes floating-point numbers and number texts into ten-thousandths held in a 64-bit integer, and
 * writes such amounts back with integer arithmetic alone, so printing adds no rounding.
 */
#include "Platform/Text/Currency.h"

#include "Platform/Text/SysUtils.h"

#include <cmath>
#include <cstdio>

namespace text {

TCurrency TCurrency::FromFloat(double value) {
    // about the platform's range of 922,337,203,685,477.5807
    constexpr double limit = 9.2e14;
    // Within the limit the scaled value stays under 9.2e18, which a 64-bit integer holds. As an
    // example of a tie, 0.03125 scales to 312.5 and becomes 312 units.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        return {};
    // rint rounds in the current mode, which is to-nearest-even
    return FromUnits(static_cast<std::int64_t>(std::rint(value * static_cast<double>(Scale))));
}

std::string CurrToStr(TCurrency value) {
    const std::int64_t units = value.Units();
    // Adding 1 before negating keeps the lowest 64-bit value in range, since its plain negation
    // would overflow.
    const std::uint64_t magnitude = units < 0 ? static_cast<std::uint64_t>(-(units + 1)) + 1
                                              : static_cast<std::uint64_t>(units);
    std::string out = units < 0 ? "-" : "";
    out += std::to_string(magnitude / TCurrency::Scale);
    std::uint64_t fraction = magnitude % TCurrency::Scale;
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(fraction));
        std::string decimals(digits);
        while (decimals.back() == '0')
            decimals.pop_back();
        out += '.';
        out += decimals;
    }
    return out;
}

TCurrency StrToCurrDef(std::string_view text, TCurrency defaultValue) {
    double value = 0;
    // A number beyond the currency's range gives 0 here, not the default.
    return TryStrToFloat(text, value) ? TCurrency::FromFloat(value) : defaultValue;
}

} // namespace text
