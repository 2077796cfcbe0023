/*
 * Turns numbers, date-times and argument lists into text by patterns. Finite floating-point values
 * are first reduced to 15 significant decimal digits, and rounding and layout then work on those
 * digit strings, so the results follow the number as it reads and not its binary form. Number
 * patterns are split into sections, parsed into tokens and filled with digits; date patterns are
 * read letter by letter from one decoded value. The argument formatter builds on the same helpers
 * and measures widths in UTF-8 characters, not bytes.
 */
#include "Platform/Text/Format.h"

#include "Platform/Text/SysUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace text {

namespace {

// A non-negative value as decimal digits rounded half away from zero at `decimals` places, read
// from its 15 significant digits so that 2.675 rounds as it reads.
struct TDecimal {
    // ToDecimal keeps to both forms, so the callers decide whether a zero integer part shows as
    // "0" or as nothing.
    std::string IntDigits;  // no leading zeros; empty for zero
    std::string FracDigits; // exactly `decimals` digits
    // Tells whether the value is zero after rounding: -0.004 at two decimals counts as zero, which
    // is how callers avoid writing "-0.00".
    bool IsZero() const {
        return IntDigits.empty() && FracDigits.find_first_not_of('0') == std::string::npos;
    }
};

// The 15 significant digits of a positive finite value and its decimal exponent:
// value = d.ddd… × 10^exponent.
std::pair<std::string, int> SignificantDigits(double magnitude) {
    // One digit before the point and 14 after it make the 15. The longest result, with a
    // three-digit exponent, fits the buffer easily.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                   std::chars_format::scientific, 14);
    const std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    return {digits, exponent};
}

// Rounds the digit string by hand, carrying from right to left. 2.675 at two decimals keeps three
// digits of "2675...", sees the 5 and turns "267" into "268", which gives "2" and "68".
TDecimal ToDecimal(double magnitude, int decimals) {
    TDecimal d;
    d.FracDigits.assign(static_cast<std::size_t>(decimals), '0');
    if (magnitude == 0 || !std::isfinite(magnitude))
        return d;
    auto [digits, exponent] = SignificantDigits(magnitude);
    // value = 0.digits * 10^(exponent + 1)
    int intCount = exponent + 1;
    const long keep = static_cast<long>(intCount) + decimals; // digits kept after rounding
    // The first digit lies at least one place beyond the last decimal kept, so the value is below
    // half a unit and rounds to zero: 0.006 at one decimal has keep = -1.
    if (keep < 0)
        return d;
    if (keep < static_cast<long>(digits.size())) {
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp) {
            // With keep = 0 no digit is left and the carry makes the only one: 0.006 at two
            // decimals becomes "1" with intCount -1, hence ".01".
            long i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
                digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                // All the kept digits were nines, so the number grows by a place: 9.996 at two
                // decimals goes from "999" to "1000" with intCount 2, hence "10" and "00".
                digits.insert(digits.begin(), '1');
                ++intCount;
            }
        }
    }
    // now the digits stand for value = 0.digits * 10^intCount, possibly fewer than needed
    const auto pad = static_cast<std::size_t>(
        std::max(0L, static_cast<long>(intCount) + decimals - static_cast<long>(digits.size())));
    // Large values have more places than the 15 digits reach; the places beyond are filled with
    // zeros, so 1e20 gets six of them at no decimals.
    digits.append(pad, '0');
    if (intCount > 0) {
        d.IntDigits = digits.substr(0, static_cast<std::size_t>(intCount));
        d.FracDigits =
            digits.substr(static_cast<std::size_t>(intCount), static_cast<std::size_t>(decimals));
    } else {
        // A value below 0.1 has zeros between the point and its first digit: 0.05 has intCount -1,
        // so one zero goes before the "5".
        std::string frac(static_cast<std::size_t>(-intCount), '0');
        frac += digits;
        d.FracDigits = frac.substr(0, static_cast<std::size_t>(decimals));
    }
    const std::size_t nz = d.IntDigits.find_first_not_of('0');
    d.IntDigits = nz == std::string::npos ? std::string() : d.IntDigits.substr(nz);
    return d;
}

// The sections of a number pattern, split at ";" outside quotes.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
            // Whatever follows the second separator is the third section, further semicolons
            // included.
            if (sections.size() == 2)
                break;
        }
    }
    // A pattern that ends in ";" gives an empty last section, which FormatFloat treats as not
    // given.
    if (start <= pattern.size())
        sections.push_back(pattern.substr(start));
    return sections;
}

struct TPatternToken {
    enum TKind { Zero, Hash, Point, Comma, Literal } Kind;
    std::string_view Text;
};

struct TNumberPattern {
    std::vector<TPatternToken> Tokens;
    // The places count digit positions in the pattern; the minimums say how many digits are
    // written even when they are zeros.
    int IntPlaces = 0, MinIntDigits = 0, FracPlaces = 0, MinFracDigits = 0;
    bool Grouping = false;
    bool HasPoint = false;
};

TNumberPattern ParseSection(std::string_view section) {
    TNumberPattern p;
    int firstIntZero = -1;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"' || c == '\'') {
            // A quote that is never closed takes the rest of the section as literal text.
            const std::size_t end = section.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            p.Tokens.push_back({TPatternToken::Literal, section.substr(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == '0' || c == '#') {
            if (!p.HasPoint) {
                // The leftmost 0 before the point decides from where zeros are forced, whatever
                // signs follow it: "#0##" has four places and writes at least three digits.
                if (c == '0' && firstIntZero < 0)
                    firstIntZero = p.IntPlaces;
                ++p.IntPlaces;
            } else {
                ++p.FracPlaces;
                // After the point it is the rightmost 0 that counts, so "0.0#" always shows one
                // decimal and a second one only when it is not zero.
                if (c == '0')
                    p.MinFracDigits = p.FracPlaces;
            }
            p.Tokens.push_back({c == '0' ? TPatternToken::Zero : TPatternToken::Hash, {}});
        } else if (c == '.' && !p.HasPoint) {
            p.HasPoint = true;
            p.Tokens.push_back({TPatternToken::Point, {}});
        } else if (c == ',') {
            // One comma anywhere before the point switches grouping on for the whole number; where
            // it stands does not matter.
            if (!p.HasPoint)
                p.Grouping = true;
            p.Tokens.push_back({TPatternToken::Comma, {}});
        } else {
            // Single bytes are enough here: a character of several bytes becomes several tokens,
            // which ApplySection writes one after the other again.
            p.Tokens.push_back({TPatternToken::Literal, section.substr(i, 1)});
        }
    }
    p.MinIntDigits = firstIntZero < 0 ? 0 : p.IntPlaces - firstIntZero;
    return p;
}

// Walks the tokens once and drops digits into their places, aligned at the right end of the
// integer part. The sign is left to FormatFloat. A section without places or a point writes only
// its literals, so a zero section can be a plain word.
std::string ApplySection(const TNumberPattern& p, const TDecimal& d) {
    std::string intDigits = d.IntDigits;
    if (static_cast<int>(intDigits.size()) < p.MinIntDigits)
        intDigits.insert(0, static_cast<std::size_t>(p.MinIntDigits) - intDigits.size(), '0');
    std::string frac = d.FracDigits;
    // Decimals that the pattern marks as optional lose their trailing zeros, down to the minimum.
    while (static_cast<int>(frac.size()) > p.MinFracDigits && frac.back() == '0')
        frac.pop_back();

    std::string out;
    const long len = static_cast<long>(intDigits.size());
    const auto emitDigit = [&](long j) {
        out.push_back(intDigits[static_cast<std::size_t>(j)]);
        // Grouping depends on the digits still to come, not on the pattern: in 1234567 a separator
        // follows the 1 and the 4.
        const long fromRight = len - 1 - j;
        if (p.Grouping && fromRight > 0 && fromRight % 3 == 0)
            out.push_back(ThousandSeparator);
    };
    const auto emitAllUpTo = [&](long end) {
        for (long j = 0; j < end && j < len; ++j)
            emitDigit(j);
    };
    int intPlace = 0, fracPlace = 0;
    // A pattern such as ".00" has no integer places, so the integer digits are still owed and are
    // written in front of the point: 12.5 gives "12.50" and 0.5 gives ".50".
    bool intDone = p.IntPlaces == 0 ? false : true;
    for (const TPatternToken& t : p.Tokens) {
        switch (t.Kind) {
        case TPatternToken::Zero:
        case TPatternToken::Hash:
            if (intPlace < p.IntPlaces) {
                // the first place also takes the digits the pattern has no places for
                if (intPlace == 0)
                    emitAllUpTo(len - p.IntPlaces + 1);
                else if (const long j = len - p.IntPlaces + intPlace; j >= 0)
                    emitDigit(j);
                ++intPlace;
            } else {
                if (!intDone) {
                    emitAllUpTo(len);
                    intDone = true;
                }
                if (fracPlace < static_cast<int>(frac.size()))
                    out.push_back(frac[static_cast<std::size_t>(fracPlace)]);
                ++fracPlace;
            }
            break;
        case TPatternToken::Point:
            if (!intDone) {
                emitAllUpTo(len);
                intDone = true;
            }
            // No separator is left dangling when every decimal was trimmed: 3 in "0.##" gives "3".
            if (!frac.empty())
                out.push_back(DecimalSeparator);
            break;
        case TPatternToken::Comma:
            break;
        case TPatternToken::Literal:
            out += t.Text;
            break;
        }
    }
    return out;
}

std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    if (s.size() < 2)
        s.insert(s.begin(), '0');
    return s;
}

std::string Digits(int v, std::size_t width) {
    std::string s = std::to_string(v);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

constexpr std::array<std::string_view, 12> ShortMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> LongMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                           "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> LongDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int DayOfWeek(TDateTime value) {
    // 1899-12-30 was a Saturday
    const auto days = static_cast<long long>(std::floor(value));
    // Sunday is 0. Day 2, 1900-01-01, gives 8 % 7 = 1, a Monday. The remainder of a negative day
    // number can be negative, so 7 is added and the remainder taken again.
    return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

// The first `count` characters of a UTF-8 text.
std::string_view Utf8Prefix(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stopping at the first byte of the next character, not right after the last one
            // counted, keeps all the bytes of that last character.
            if (n == count)
                break;
            ++n;
        }
    }
    return s.substr(0, i);
}

std::string FixedText(double value, int decimals) {
    const TDecimal d = ToDecimal(std::fabs(value), decimals);
    // The sign is decided after rounding, so -0.004 at two decimals gives "0.00".
    std::string s = (value < 0 && !d.IsZero()) ? "-" : "";
    s += d.IntDigits.empty() ? "0" : d.IntDigits;
    if (decimals > 0) {
        s.push_back(DecimalSeparator);
        s += d.FracDigits;
    }
    return s;
}

} // namespace

// The shortest form of the 15 digits: trailing zeros are dropped, so 0.1 + 0.2 gives "0.3".
// Exponents from -5 to 14 are written in plain notation, others with an E: 0.00001 stays as it is,
// 0.000001 becomes "1E-6" and 1e15 becomes "1E15".
std::string FloatToStr(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // This also catches negative zero, which would otherwise reach the digit code for positive
    // values.
    if (value == 0)
        return "0";
    auto [digits, exponent] = SignificantDigits(std::fabs(value));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string s = value < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        s.push_back(digits[0]);
        if (digits.size() > 1) {
            s.push_back(DecimalSeparator);
            s += digits.substr(1);
        }
        s.push_back('E');
        s += std::to_string(exponent);
    } else if (exponent < 0) {
        s += "0";
        s.push_back(DecimalSeparator);
        s.append(static_cast<std::size_t>(-exponent - 1), '0');
        s += digits;
    } else {
        const auto intCount = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intCount) {
            s += digits;
            // The zeros dropped above are put back where they hold integer places: 1200 has the
            // digits "12" and needs two more.
            s.append(intCount - digits.size(), '0');
        } else {
            s += digits.substr(0, intCount);
            s.push_back(DecimalSeparator);
            s += digits.substr(intCount);
        }
    }
    return s;
}

std::string FormatFloat(std::string_view pattern, double value) {
    if (std::isnan(value) || std::isinf(value) || pattern.empty())
        return FloatToStr(value);
    const std::vector<std::string_view> sections = SplitSections(pattern);
    const bool negative = value < 0;
    std::size_t index = 0;
    // A negative value uses its own section only when that has content. The section must then show
    // the sign itself: -2.5 in "0.00;(0.00)" gives "(2.50)".
    if (negative && sections.size() > 1 && !sections[1].empty())
        index = 1;
    TNumberPattern p = ParseSection(sections[index]);
    TDecimal d = ToDecimal(std::fabs(value), p.FracPlaces);
    // Zero is judged after rounding to the section's own places, so a small value may have to
    // change section: -0.001 in "0.00;(0.00)" moves back to the first and gives "0.00", not
    // "(0.00)".
    if (d.IsZero()) {
        if (sections.size() > 2 && !sections[2].empty()) {
            p = ParseSection(sections[2]);
            // The digits are made anew because the newly chosen section may have a different
            // number of decimal places.
            d = ToDecimal(0, p.FracPlaces);
        } else if (index == 1) {
            p = ParseSection(sections[0]);
            d = ToDecimal(0, p.FracPlaces);
        }
        return ApplySection(p, d);
    }
    std::string out = ApplySection(p, d);
    // The sign goes in front of the whole text, literals included: -5 in "$0" gives "-$5".
    if (negative && index == 0)
        out.insert(out.begin(), '-');
    return out;
}

// Each turn of the loop takes one quoted text, one run of the same letter in either case, or one
// other byte. The length of the run selects the form, for example the number, the padded number,
// the short name or the long name.
std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    if (pattern.empty())
        pattern = "c";
    const TDateTimeParts t = DecodeDateTime(value);
    std::string out;
    char lastLetter = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = pattern.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out += pattern.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        char token = AsciiUpper(c);
        std::size_t run = 1;
        if (token >= 'A' && token <= 'Z') {
            while (i + run < pattern.size() && AsciiUpper(pattern[i + run]) == token)
                ++run;
            // Right after hours an M means minutes, as in "hh:mm". Separators and quoted text
            // leave lastLetter alone, and a minute run is remembered as N, so the next M is a
            // month again.
            if (token == 'M' && lastLetter == 'H')
                token = 'N';
            lastLetter = token;
        }
        switch (token) {
        case 'Y':
            out += run <= 2 ? TwoDigits(t.Year % 100) : Digits(t.Year, 4);
            break;
        case 'M':
            if (run <= 2)
                out += run == 1 ? std::to_string(t.Month) : TwoDigits(t.Month);
            else
                out += (run == 3 ? ShortMonthNames
                                 : LongMonthNames)[static_cast<std::size_t>(t.Month - 1)];
            break;
        case 'D':
            if (run <= 2)
                out += run == 1 ? std::to_string(t.Day) : TwoDigits(t.Day);
            else
                out += (run == 3 ? ShortDayNames
                                 : LongDayNames)[static_cast<std::size_t>(DayOfWeek(value))];
            break;
        case 'H':
            out += run == 1 ? std::to_string(t.Hour) : TwoDigits(t.Hour);
            break;
        case 'N':
            out += run == 1 ? std::to_string(t.Minute) : TwoDigits(t.Minute);
            break;
        case 'S':
            out += run == 1 ? std::to_string(t.Second) : TwoDigits(t.Second);
            break;
        case 'Z':
            out += run < 3 ? std::to_string(t.MilliSecond) : Digits(t.MilliSecond, 3);
            break;
        case 'C':
            // The patterns passed on contain neither C nor T, so the recursion ends after one
            // level.
            out += FormatDateTime("yyyy/mm/dd", value);
            // At midnight to the second the date stands alone; milliseconds by themselves do not
            // bring the time out.
            if (t.Hour || t.Minute || t.Second)
                out += FormatDateTime(" hh:nn:ss", value);
            break;
        case 'T':
            out += FormatDateTime(run == 1 ? "hh:nn" : "hh:nn:ss", value);
            break;
        case '/':
            out.push_back(DateSeparator);
            break;
        case ':':
            out.push_back(TimeSeparator);
            break;
        default:
            // Unknown letters are copied as a whole run in their original case.
            out.append(pattern.substr(i, run));
            break;
        }
        i += run;
    }
    return out;
}

// A spec reads as %[index:][-][width][.precision]type. One that cannot be met, through an unknown
// type, a missing argument, an unfitting value or an excessive size, raises nothing and shows up
// in the result in brackets: "%x" gives "[%x?]".
std::string FormatText(std::string_view format, std::span<const TFormatArg> args) {
    constexpr std::size_t maxWidth = 4096;
    std::string out;
    std::size_t next = 0; // the argument the next spec without an index takes
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t pct = format.find('%', i);
        if (pct == std::string_view::npos) {
            out += format.substr(i);
            break;
        }
        out += format.substr(i, pct - i);
        if (pct + 1 < format.size() && format[pct + 1] == '%') {
            out.push_back('%');
            i = pct + 2;
            continue;
        }
        std::size_t p = pct + 1;
        const auto readNumber = [&](std::size_t& value) {
            const std::size_t start = p;
            value = 0;
            while (p < format.size() && format[p] >= '0' && format[p] <= '9') {
                // The value stops growing once it is past the limit, so a long row of digits
                // cannot overflow; it is still read to its end and refused later.
                if (value <= maxWidth)
                    value = value * 10 + static_cast<std::size_t>(format[p] - '0');
                ++p;
            }
            return p > start;
        };
        std::size_t number = 0;
        std::size_t argIndex = next;
        bool left = false;
        std::size_t width = 0, precision = 0;
        bool hasPrecision = false;
        const std::size_t afterPct = p;
        // A number may be an index or a width, and only the colon after it tells. Without one the
        // position goes back, and the same digits are read again as the width.
        if (readNumber(number) && p < format.size() && format[p] == ':') {
            argIndex = number;
            ++p;
        } else {
            p = afterPct;
        }
        if (p < format.size() && format[p] == '-') {
            left = true;
            ++p;
        }
        readNumber(width);
        if (p < format.size() && format[p] == '.') {
            ++p;
            // A point without digits counts as no precision, so "%.f" still writes two decimals.
            hasPrecision = readNumber(precision);
        }
        const char type = p < format.size() ? AsciiLower(format[p]) : '\0';
        const std::string_view spec = format.substr(pct, std::min(p + 1, format.size()) - pct);
        i = std::min(p + 1, format.size());
        // An explicit index also moves the sequence on: in "%1:s %s" the second spec takes
        // argument 2. Specs that fail use up their argument too.
        next = argIndex + 1;

        std::string value;
        bool ok = width <= maxWidth && precision <= maxWidth && argIndex < args.size();
        if (ok) {
            const TFormatArg& arg = args[argIndex];
            switch (type) {
            case 'd': {
                std::int64_t v = 0;
                if (arg.Kind() == TFormatArg::TKind::Integer)
                    v = arg.Integer();
                else if (arg.Kind() != TFormatArg::TKind::Text || !TryStrToInt64(arg.Text(), v))
                    ok = false;
                if (ok) {
                    // Negating in unsigned arithmetic gives the right magnitude even for the
                    // lowest 64-bit integer.
                    std::string digits = std::to_string(v < 0 ? 0 - static_cast<std::uint64_t>(v)
                                                              : static_cast<std::uint64_t>(v));
                    // For integers the precision is a minimum number of digits, with the sign not
                    // counted: "%.3d" of -7 gives "-007".
                    if (hasPrecision && digits.size() < precision)
                        digits.insert(0, precision - digits.size(), '0');
                    if (v < 0)
                        digits.insert(digits.begin(), '-');
                    value = std::move(digits);
                }
                break;
            }
            case 'f': {
                double v = 0;
                if (arg.Kind() == TFormatArg::TKind::Integer)
                    v = static_cast<double>(arg.Integer());
                else if (arg.Kind() == TFormatArg::TKind::Float)
                    v = arg.Float();
                else if (!TryStrToFloat(arg.Text(), v))
                    ok = false;
                if (ok && !std::isfinite(v))
                    value = FloatToStr(v);
                else if (ok)
                    value = FixedText(
                        v,
                        hasPrecision ? static_cast<int>(std::min<std::size_t>(precision, 18)) : 2);
                break;
            }
            case 's':
                if (arg.Kind() == TFormatArg::TKind::Text)
                    value = arg.Text();
                else if (arg.Kind() == TFormatArg::TKind::Integer)
                    value = std::to_string(arg.Integer());
                else
                    value = FloatToStr(arg.Float());
                // For texts the precision is a maximum, counted in characters so that the cut
                // never splits one.
                if (hasPrecision)
                    value = std::string(Utf8Prefix(value, precision));
                break;
            default:
                ok = false;
                break;
            }
        }
        if (!ok) {
            out += "[";
            out += spec;
            out += "?]";
            continue;
        }
        // Padding counts characters, so a three-byte character takes one column of the width. A
        // longer value is not cut.
        const std::size_t length = Utf8Length(value);
        if (length < width) {
            if (left)
                value.append(width - length, ' ');
            else
                value.insert(0, width - length, ' ');
        }
        out += value;
    }
    return out;
}

} // namespace text
