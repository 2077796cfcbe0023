#pragma once
// The platform's currency: a fixed-point amount of four decimals. A floating-point result taken
// into a currency rounds to the nearest ten-thousandth, halves to the even neighbour.

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

class TCurrency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr TCurrency() = default;
    // The nearest currency; values beyond its range, and NaN, give 0.
    static TCurrency FromFloat(double value);
    static constexpr TCurrency FromUnits(std::int64_t tenThousandths) {
        TCurrency c;
        c.units_ = tenThousandths;
        return c;
    }

    constexpr std::int64_t Units() const { return units_; }
    constexpr double ToFloat() const { return static_cast<double>(units_) / Scale; }
    constexpr bool IsZero() const { return units_ == 0; }
    constexpr auto operator<=>(const TCurrency&) const = default;

private:
    std::int64_t units_ = 0;
};

// Up to four decimals without trailing zeros ("12.5", "-0.0001", "3").
std::string CurrToStr(TCurrency value);
// A number text read into a currency; the default when it is not a number.
TCurrency StrToCurrDef(std::string_view text, TCurrency defaultValue);

} // namespace text
