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

#include <cstdint>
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
