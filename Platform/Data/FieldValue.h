#pragma once
// Field kinds of the in-memory dataset and the conversions between their values and texts.
//
// Texts: an empty text is null; so is a blank one (after trimming) for every kind but string,
// memo and bytes, which keep their texts untrimmed. Integers are
// decimal with an optional sign; booleans "True"/"False" (also T/F, Yes/No, Y/N, 1/0, any case);
// numbers use "." whatever the locale, with an optional exponent; dates "yyyy-mm-dd" (also
// "yyyy/mm/dd" and "yyyymmdd"), times "hh:nn:ss" (also "hh:nn", "hhnnss", with ".zzz"), date and
// time the two joined by a blank or "T". Numbers print with up to 15 significant digits.
// A text that does not convert raises EDatabaseError naming the field and the text.

#include "Platform/Text/DateTime.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace data {

class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// In the platform's field-type order: the codes 1 to 16 of table files.
enum class TFieldType : std::uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
};
inline constexpr int LastFieldTypeCode = 16;

// How a kind keeps its values.
enum class TValueKind : std::uint8_t { vkInteger, vkFloat, vkText };

TValueKind ValueKindOf(TFieldType type);
std::string_view FieldTypeName(TFieldType type);

// One value of a field; which member counts depends on the kind.
struct TCell {
    bool Null = true;
    std::int64_t Int = 0;
    double Float = 0;
    std::string Text;

    void Clear() {
        Null = true;
        Int = 0;
        Float = 0;
        Text.clear();
    }
};

// What a field is; `Size` is the length of a string (bytes of the code page) and the precision
// of a float or BCD number.
struct TFieldDef {
    std::string Name;
    TFieldType Type = TFieldType::ftString;
    std::uint16_t Size = 0;
};

// Sets `cell` from `text`, or raises naming the field; `cell` is unchanged on failure.
void TextToCell(const TFieldDef& def, std::string_view text, TCell& cell);
// The common forms of table texts, read as TextToCell reads them: plain decimal integers of up
// to 18 digits with an optional '-', and "[-]digits[.digits]" of up to 15 digits. False for any
// other text. The mantissa and the power of ten of a decimal are exact doubles, so one division
// rounds correctly, as a full parse would.
inline bool TryPlainInteger(std::string_view s, std::int64_t& value) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    if (p == end || end - p > 18)
        return false;
    std::int64_t v = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9)
            return false;
        v = v * 10 + digit;
    }
    value = negative ? -v : v;
    return true;
}

// "True" or "False", as table files write booleans.
inline bool TryPlainBoolean(std::string_view s, std::int64_t& value) {
    // fixed-length compares, which need no library call
    if (s.size() == 4 && std::memcmp(s.data(), "True", 4) == 0)
        return value = 1, true;
    if (s.size() == 5 && std::memcmp(s.data(), "False", 5) == 0)
        return value = 0, true;
    return false;
}

inline bool TryPlainDecimal(std::string_view s, double& value) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    if (end - p > 16) // 15 digits and the point
        return false;
    std::int64_t m = 0;
    const char* const whole = p;
    unsigned digit = 0;
    for (; p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
        m = m * 10 + digit;
    const auto wholeDigits = p - whole;
    std::ptrdiff_t fraction = 0;
    if (p != end) {
        if (*p != '.')
            return false;
        const char* const point = ++p;
        for (; p != end; ++p) {
            digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9)
                return false;
            m = m * 10 + digit;
        }
        fraction = p - point;
    }
    if (wholeDigits + fraction == 0 || wholeDigits + fraction > 15)
        return false;
    double v = static_cast<double>(m);
    if (fraction > 0)
        v /= powers[fraction];
    value = negative ? -v : v;
    return true;
}

struct TRange {
    std::int64_t Min, Max;
};

inline TRange IntegerRange(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
        return {-32768, 32767};
    case TFieldType::ftWord:
        return {0, 65535};
    case TFieldType::ftBoolean:
        return {0, 1};
    default:
        return {-2147483648LL, 2147483647LL};
    }
}

inline double RoundCurrency(double v) {
    const double scaled = v * 10000.0;
    // most amounts have four places or fewer: already whole, they need no library call
    if (std::fabs(scaled) < 0x1p52) {
        const auto whole = static_cast<std::int64_t>(scaled);
        if (static_cast<double>(whole) == scaled)
            return scaled / 10000.0;
    }
    return std::round(scaled) / 10000.0;
}

// The value of a date or time kind's text in the form "yyyy-mm-dd" (or "yyyymmdd"), "hh:nn:ss"
// or "yyyy-mm-dd hh:nn:ss", as TextToCell reads it; false for any other text or kind.
bool QuickTextToDate(const TFieldDef& def, std::string_view text, double& value);

// Reads the texts of a date or time column as QuickTextToDate does, remembering the last day it
// read: the rows of a table often share their day.
class TQuickDateReader {
public:
    explicit TQuickDateReader(const TFieldDef& def) : def_(def) {}
    bool Read(std::string_view text, double& value);

private:
    // The day of "yyyy-mm-dd" at `p`.
    bool Day(const char* p, double& value);

    const TFieldDef& def_;
    char lastDay_[10] = {};
    bool hasLastDay_ = false;
    double lastValue_ = 0;
};

// The value of a number, boolean or date kind's text in a common form of table files (those
// above, "True"/"False" and the date forms), exactly as TextToCell reads it. False for any other
// text, which then needs TextToCell: other forms, blanks, values out of range, errors.
inline bool QuickTextToInteger(const TFieldDef& def, std::string_view text, std::int64_t& value) {
    if (def.Type == TFieldType::ftBoolean)
        return TryPlainBoolean(text, value);
    const TRange range = IntegerRange(def.Type);
    return TryPlainInteger(text, value) && value >= range.Min && value <= range.Max;
}

inline bool QuickTextToFloat(const TFieldDef& def, std::string_view text, double& value) {
    switch (def.Type) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return TryPlainDecimal(text, value);
    case TFieldType::ftCurrency:
        if (!TryPlainDecimal(text, value))
            return false;
        value = RoundCurrency(value);
        return true;
    default:
        return QuickTextToDate(def, text, value);
    }
}

std::string CellToText(const TFieldDef& def, const TCell& cell);

// Typed writes, checked against the kind's range.
void IntegerToCell(const TFieldDef& def, std::int64_t value, TCell& cell);
void FloatToCell(const TFieldDef& def, double value, TCell& cell);
void BooleanToCell(const TFieldDef& def, bool value, TCell& cell);
void DateTimeToCell(const TFieldDef& def, text::TDateTime value, TCell& cell);

// Typed reads; a null reads 0 / false. A text kind converts its text, raising when it cannot.
std::int64_t CellToInteger(const TFieldDef& def, const TCell& cell);
double CellToFloat(const TFieldDef& def, const TCell& cell);
bool CellToBoolean(const TFieldDef& def, const TCell& cell);

// <0, 0, >0; a null sorts first, texts compare without regard to ASCII case.
int CompareCells(TValueKind kind, const TCell& a, const TCell& b);

// Date and time texts of the conversions above.
bool TryTextToDate(std::string_view text, text::TDateTime& value);
bool TryTextToTime(std::string_view text, text::TDateTime& value);
bool TryTextToDateTime(std::string_view text, text::TDateTime& value);
std::string DateToText(text::TDateTime value);     // yyyy-mm-dd
std::string TimeToText(text::TDateTime value);     // hh:nn:ss
std::string DateTimeToText(text::TDateTime value); // yyyy-mm-dd hh:nn:ss
std::string FloatToText(double value);

// The longest head of a UTF-8 text whose code-page form fits `bytes`, cut on a whole character.
std::string_view FitToCodePageBytes(std::string_view utf8, std::size_t bytes);

} // namespace data
