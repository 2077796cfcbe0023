#pragma once
// Number and date texts with the platform's patterns, independent of the process locale, and the
// one formatter through which texts from data files and servers are filled.

#include "Platform/Text/DateTime.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace text {

// The separators every number and date text of the module uses.
inline constexpr char DecimalSeparator = '.';
inline constexpr char ThousandSeparator = ',';
inline constexpr char DateSeparator = '-';
inline constexpr char TimeSeparator = ':';

// A number by a pattern of up to three sections "positive;negative;zero": "0" a digit always
// shown, "#" a digit shown when significant, "." the decimal point, "," anywhere before the point
// groups thousands, text in single or double quotes and any other character copied. A negative
// value without its own section gets a leading "-"; a value that rounds to zero takes the zero
// section when there is one, and never shows a sign. An empty pattern gives FloatToStr's text.
std::string FormatFloat(std::string_view pattern, double value);
// The shortest general text of up to 15 significant digits ("12.5", "1E20").
std::string FloatToStr(double value);

// A date-time by a pattern: "yyyy"/"yy", "m"/"mm" (minutes right after an hour), "d"/"dd",
// "h"/"hh", "n"/"nn", "s"/"ss", "z"/"zzz", "/" and ":" for the separators, quoted text copied.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

// One argument of FormatText: an integer, a floating-point number or a text (copied).
class TFormatArg {
public:
    enum class TKind { Integer, Float, Text };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TFormatArg(T v)
        : kind_(TKind::Integer), integer_(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T>
    TFormatArg(T v) : kind_(TKind::Float), float_(static_cast<double>(v)) {}
    TFormatArg(std::string_view s) : kind_(TKind::Text), text_(s) {}
    TFormatArg(const char* s) : kind_(TKind::Text), text_(s ? s : "") {}
    TFormatArg(const std::string& s) : kind_(TKind::Text), text_(s) {}
    TFormatArg(char c) : kind_(TKind::Text), text_(1, c) {}

    TKind Kind() const { return kind_; }
    std::int64_t Integer() const { return integer_; }
    double Float() const { return float_; }
    const std::string& Text() const { return text_; }

private:
    TKind kind_;
    std::int64_t integer_ = 0;
    double float_ = 0;
    std::string text_;
};

// Fills "%s", "%d" and "%f" (with "%%" for a percent sign) in a format that may come from data:
// each as "%" [index ":"] ["-"] [width] ["." precision] type. "%d" takes an integer or a text
// holding one, "%f" a number or a text holding one (2 decimals unless a precision is given),
// "%s" anything. A missing or unsuitable argument, an unknown type or a width over 4096 leaves the
// placeholder "[" spec "?]" in the text (for example "[%d?]"); nothing is ever read from outside
// the arguments.
std::string FormatText(std::string_view format, std::span<const TFormatArg> args);
inline std::string FormatText(std::string_view format, std::initializer_list<TFormatArg> args) {
    return FormatText(format, std::span<const TFormatArg>(args.begin(), args.size()));
}

} // namespace text
