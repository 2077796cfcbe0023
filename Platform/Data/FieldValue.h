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

// Reads the texts of a date or time column as QuickTextToDate does, remembering the last month
// it read: the rows of a table often share their day, or at least their month.
class TQuickDateReader {
public:
    // The month of the last day read: its bytes "yyyy-mm-", the value of its day 0, its days.
    struct TMonth {
        std::uint64_t Key = 0; // none at first
        std::int64_t DayZero = 0;
        int Days = 0;
    };

    explicit TQuickDateReader(const TFieldDef& def) : def_(def) {}
    bool Read(std::string_view text, double& value);

private:
    const TFieldDef& def_;
    TMonth month_;
};

// The value of a number, boolean or date kind's text in a common form of table files, exactly as
// TextToCell reads it: integers "[-]digits" of up to 18 digits, decimals "[-]digits[.digits]" of
// up to 15 digits, "True"/"False" and the date forms above. False for any other text, which then
// needs TextToCell: other forms, blanks, values out of range, errors.
bool QuickTextToInteger(const TFieldDef& def, std::string_view text, std::int64_t& value);
bool QuickTextToFloat(const TFieldDef& def, std::string_view text, double& value);

// Reads the texts of one column, `texts[i * stride]` for i from 0, into `values[i]` as the
// functions above read each, and stops at the first one they do not read: returns how many it
// read. The kind is looked at once for all of them.
std::size_t QuickReadColumn(const TFieldDef& def, const std::string_view* texts, std::size_t stride,
                            std::size_t count, std::int64_t* values);
std::size_t QuickReadColumn(const TFieldDef& def, const std::string_view* texts, std::size_t stride,
                            std::size_t count, double* values);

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
