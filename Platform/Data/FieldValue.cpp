#include "Platform/Data/FieldValue.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace data {

namespace {

constexpr double MsPerDay = 86400000.0;

std::string_view KindWord(TFieldType type) {
    switch (type) {
    case TFieldType::ftBoolean:
        return "boolean";
    case TFieldType::ftDate:
        return "date";
    case TFieldType::ftTime:
        return "time";
    case TFieldType::ftDateTime:
        return "date and time";
    default:
        return ValueKindOf(type) == TValueKind::vkInteger ? "integer" : "number";
    }
}

[[noreturn]] void RaiseNotValid(const TFieldDef& def, std::string_view text,
                                std::string_view word) {
    throw EDatabaseError("'" + std::string(text) + "' is not a valid " + std::string(word) +
                         " value for field '" + def.Name + "'");
}

[[noreturn]] void RaiseOutOfRange(const TFieldDef& def, std::string_view value, TRange range) {
    throw EDatabaseError(std::string(value) + " is not a valid value for field '" + def.Name +
                         "'. The allowed range is " + std::to_string(range.Min) + " to " +
                         std::to_string(range.Max));
}

bool ParseInt64(std::string_view s, std::int64_t& value) {
    if (TryPlainInteger(s, value))
        return true;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& value) {
    if (TryPlainDecimal(s, value))
        return true;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    // no inf, nan or hexadecimal forms
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return false;
    const auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

bool ParseBoolean(std::string_view s, bool& value) {
    if (std::int64_t v = 0; TryPlainBoolean(s, v)) {
        value = v != 0;
        return true;
    }
    static constexpr std::string_view yes[] = {"TRUE", "T", "YES", "Y", "1"};
    static constexpr std::string_view no[] = {"FALSE", "F", "NO", "N", "0"};
    for (auto w : yes)
        if (text::SameText(s, w))
            return value = true, true;
    for (auto w : no)
        if (text::SameText(s, w))
            return value = false, true;
    return false;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

const std::int64_t EpochShift = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(int y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads 1 to `maxDigits` digits.
bool ReadNumber(std::string_view& s, int minDigits, int maxDigits, int& value) {
    int n = 0;
    value = 0;
    while (n < maxDigits && n < static_cast<int>(s.size()) &&
           std::isdigit(static_cast<unsigned char>(s[n]))) {
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n < minDigits)
        return false;
    s.remove_prefix(n);
    return true;
}

bool MakeDate(int y, int m, int d, text::TDateTime& value) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 ||
        d > static_cast<int>(DaysInMonth(y, static_cast<unsigned>(m))))
        return false;
    value = static_cast<double>(
        DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - EpochShift);
    return true;
}

// Two digits at `p`, or -1.
int TwoDigits(const char* p) {
    const unsigned a = static_cast<unsigned char>(p[0]) - unsigned{'0'};
    const unsigned b = static_cast<unsigned char>(p[1]) - unsigned{'0'};
    return a <= 9 && b <= 9 ? static_cast<int>(a * 10 + b) : -1;
}

// "yyyy-mm-dd" at `p`.
bool ParseIsoDate(const char* p, text::TDateTime& value) {
    const int century = TwoDigits(p), year = TwoDigits(p + 2), m = TwoDigits(p + 5),
              d = TwoDigits(p + 8);
    return p[4] == '-' && p[7] == '-' && (century | year | m | d) >= 0 &&
           MakeDate(century * 100 + year, m, d, value);
}

// "hh:nn:ss" at `p`.
bool ParseIsoTime(const char* p, text::TDateTime& value) {
    const int h = TwoDigits(p), n = TwoDigits(p + 3), sec = TwoDigits(p + 6);
    if (p[2] != ':' || p[5] != ':' || (h | n | sec) < 0 || h > 23 || n > 59 || sec > 59)
        return false;
    value = (h * 3600.0 + n * 60.0 + sec) * 1000.0 / MsPerDay;
    return true;
}

bool ParseDate(std::string_view s, text::TDateTime& value) {
    int y = 0, m = 0, d = 0;
    if (s.size() == 10 && s[4] == '-' && s[7] == '-')
        return ParseIsoDate(s.data(), value);
    if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string_view::npos) {
        std::string_view t = s;
        ReadNumber(t, 4, 4, y);
        ReadNumber(t, 2, 2, m);
        ReadNumber(t, 2, 2, d);
        return MakeDate(y, m, d, value);
    }
    if (!ReadNumber(s, 4, 4, y) || s.empty() || (s.front() != '-' && s.front() != '/'))
        return false;
    const char sep = s.front();
    s.remove_prefix(1);
    if (!ReadNumber(s, 1, 2, m) || s.empty() || s.front() != sep)
        return false;
    s.remove_prefix(1);
    if (!ReadNumber(s, 1, 2, d) || !s.empty())
        return false;
    return MakeDate(y, m, d, value);
}

bool ParseTime(std::string_view s, text::TDateTime& value) {
    int h = 0, n = 0, sec = 0, ms = 0;
    if (s.size() == 8 && s[2] == ':' && s[5] == ':')
        return ParseIsoTime(s.data(), value);
    if (s.size() == 6 && s.find_first_not_of("0123456789") == std::string_view::npos) {
        ReadNumber(s, 2, 2, h);
        ReadNumber(s, 2, 2, n);
        ReadNumber(s, 2, 2, sec);
    } else {
        if (!ReadNumber(s, 1, 2, h) || s.empty() || s.front() != ':')
            return false;
        s.remove_prefix(1);
        if (!ReadNumber(s, 1, 2, n))
            return false;
        if (!s.empty() && s.front() == ':') {
            s.remove_prefix(1);
            if (!ReadNumber(s, 1, 2, sec))
                return false;
        }
    }
    if (!s.empty() && s.front() == '.') {
        s.remove_prefix(1);
        if (!ReadNumber(s, 1, 3, ms))
            return false;
    }
    if (!s.empty() || h > 23 || n > 59 || sec > 59)
        return false;
    value = ((h * 3600.0 + n * 60.0 + sec) * 1000.0 + ms) / MsPerDay;
    return true;
}

// Whole days and milliseconds of the day; the time of a date before 1899-12-30 counts forward.
void SplitDateTime(text::TDateTime value, std::int64_t& days, std::int64_t& ms) {
    const double whole = std::trunc(value);
    ms = std::llround(std::fabs(value - whole) * MsPerDay);
    days = static_cast<std::int64_t>(whole);
    if (ms >= static_cast<std::int64_t>(MsPerDay)) {
        ms -= static_cast<std::int64_t>(MsPerDay);
        days += value < 0 ? -1 : 1;
    }
}

std::string Pad(std::int64_t v, int width) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    return buf;
}

void SetTextValue(const TFieldDef& def, std::string_view text, TCell& cell) {
    if (text.empty()) {
        cell.Clear();
        return;
    }
    if (def.Type == TFieldType::ftString && def.Size > 0)
        text = FitToCodePageBytes(text, def.Size);
    cell.Text.assign(text);
    cell.Null = false;
}

void SetIntValue(const TFieldDef& def, std::int64_t v, std::string_view shown, TCell& cell) {
    const TRange range = IntegerRange(def.Type);
    if (v < range.Min || v > range.Max)
        RaiseOutOfRange(def, shown, range);
    cell.Int = v;
    cell.Null = false;
}

// A number as the kind keeps it.
double KindValue(TFieldType type, double v) {
    switch (type) {
    case TFieldType::ftCurrency:
        return RoundCurrency(v);
    case TFieldType::ftDate:
        return std::trunc(v);
    case TFieldType::ftTime:
        return std::fabs(v - std::trunc(v));
    default:
        return v;
    }
}

void SetFloatValue(const TFieldDef& def, double v, TCell& cell) {
    cell.Float = KindValue(def.Type, v);
    cell.Null = false;
}

} // namespace

TValueKind ValueKindOf(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftAutoInc:
        return TValueKind::vkInteger;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return TValueKind::vkFloat;
    default:
        return TValueKind::vkText;
    }
}

std::string_view FieldTypeName(TFieldType type) {
    static constexpr std::string_view names[] = {
        "Unknown", "String",   "Smallint", "Integer", "Word", "Boolean",
        "Float",   "Currency", "BCD",      "Date",    "Time", "DateTime",
        "Bytes",   "VarBytes", "AutoInc",  "Blob",    "Memo"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : names[0];
}

void TextToCell(const TFieldDef& def, std::string_view text, TCell& cell) {
    const TValueKind kind = ValueKindOf(def.Type);
    if (kind == TValueKind::vkText) {
        SetTextValue(def, text, cell);
        return;
    }
    const std::string_view t = text::TrimView(text);
    if (t.empty()) {
        cell.Clear();
        return;
    }
    if (kind == TValueKind::vkInteger) {
        std::int64_t v = 0;
        if (def.Type == TFieldType::ftBoolean) {
            bool b = false;
            if (!ParseBoolean(t, b))
                RaiseNotValid(def, text, KindWord(def.Type));
            v = b;
        } else if (!ParseInt64(t, v)) {
            RaiseNotValid(def, text, KindWord(def.Type));
        }
        SetIntValue(def, v, t, cell);
        return;
    }
    double v = 0;
    bool ok = false;
    switch (def.Type) {
    case TFieldType::ftDate:
        ok = TryTextToDate(t, v);
        break;
    case TFieldType::ftTime:
        ok = TryTextToTime(t, v);
        break;
    case TFieldType::ftDateTime:
        ok = TryTextToDateTime(t, v);
        break;
    default:
        ok = ParseDouble(t, v);
        break;
    }
    if (!ok)
        RaiseNotValid(def, text, KindWord(def.Type));
    SetFloatValue(def, v, cell);
}

bool QuickTextToDate(const TFieldDef& def, std::string_view text, double& value) {
    // These forms begin and end with a digit, so trimming would change nothing.
    bool ok = false;
    switch (def.Type) {
    case TFieldType::ftDate:
        ok = (text.size() == 10 || text.size() == 8) && ParseDate(text, value);
        break;
    case TFieldType::ftTime:
        ok = text.size() == 8 && ParseTime(text, value);
        break;
    case TFieldType::ftDateTime: {
        text::TDateTime date = 0, time = 0;
        ok = text.size() == 19 && text[10] == ' ' && ParseIsoDate(text.data(), date) &&
             ParseIsoTime(text.data() + 11, time);
        value = date < 0 ? date - time : date + time;
        break;
    }
    default:
        break;
    }
    if (ok)
        value = KindValue(def.Type, value);
    return ok;
}

bool TQuickDateReader::Day(const char* p, double& value) {
    if (hasLastDay_ && std::memcmp(p, lastDay_, sizeof lastDay_) == 0) {
        value = lastValue_;
        return true;
    }
    if (!ParseIsoDate(p, value))
        return false;
    std::memcpy(lastDay_, p, sizeof lastDay_);
    lastValue_ = value;
    hasLastDay_ = true;
    return true;
}

bool TQuickDateReader::Read(std::string_view text, double& value) {
    // the forms of QuickTextToDate that start with "yyyy-mm-dd"
    if (def_.Type == TFieldType::ftDate && text.size() == 10 && Day(text.data(), value))
        return true;
    if (def_.Type == TFieldType::ftDateTime && text.size() == 19 && text[10] == ' ') {
        text::TDateTime date = 0, time = 0;
        if (Day(text.data(), date) && ParseIsoTime(text.data() + 11, time)) {
            value = date < 0 ? date - time : date + time;
            return true;
        }
    }
    return QuickTextToDate(def_, text, value);
}

std::string CellToText(const TFieldDef& def, const TCell& cell) {
    if (cell.Null)
        return {};
    switch (def.Type) {
    case TFieldType::ftBoolean:
        return cell.Int ? "True" : "False";
    case TFieldType::ftDate:
        return DateToText(cell.Float);
    case TFieldType::ftTime:
        return TimeToText(cell.Float);
    case TFieldType::ftDateTime:
        return DateTimeToText(cell.Float);
    default:
        break;
    }
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger:
        return std::to_string(cell.Int);
    case TValueKind::vkFloat:
        return FloatToText(cell.Float);
    default:
        return cell.Text;
    }
}

void IntegerToCell(const TFieldDef& def, std::int64_t value, TCell& cell) {
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger:
        if (def.Type == TFieldType::ftBoolean)
            value = value != 0;
        SetIntValue(def, value, std::to_string(value), cell);
        break;
    case TValueKind::vkFloat:
        SetFloatValue(def, static_cast<double>(value), cell);
        break;
    default:
        SetTextValue(def, std::to_string(value), cell);
        break;
    }
}

void FloatToCell(const TFieldDef& def, double value, TCell& cell) {
    if (!std::isfinite(value))
        RaiseNotValid(def, FloatToText(value), KindWord(def.Type));
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger: {
        if (def.Type == TFieldType::ftBoolean) {
            SetIntValue(def, value != 0, "", cell);
            break;
        }
        const TRange range = IntegerRange(def.Type);
        const double r = std::round(value);
        if (r < static_cast<double>(range.Min) || r > static_cast<double>(range.Max))
            RaiseOutOfRange(def, FloatToText(value), range);
        SetIntValue(def, static_cast<std::int64_t>(r), "", cell);
        break;
    }
    case TValueKind::vkFloat:
        SetFloatValue(def, value, cell);
        break;
    default:
        SetTextValue(def, FloatToText(value), cell);
        break;
    }
}

void BooleanToCell(const TFieldDef& def, bool value, TCell& cell) {
    if (ValueKindOf(def.Type) == TValueKind::vkText)
        SetTextValue(def, value ? "True" : "False", cell);
    else
        IntegerToCell(def, value ? 1 : 0, cell);
}

void DateTimeToCell(const TFieldDef& def, text::TDateTime value, TCell& cell) {
    if (ValueKindOf(def.Type) == TValueKind::vkText)
        SetTextValue(def, DateTimeToText(value), cell);
    else
        FloatToCell(def, value, cell);
}

std::int64_t CellToInteger(const TFieldDef& def, const TCell& cell) {
    if (cell.Null)
        return 0;
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger:
        return cell.Int;
    case TValueKind::vkFloat: {
        const double r = std::round(cell.Float);
        if (std::fabs(r) >= 9.2e18)
            RaiseNotValid(def, FloatToText(cell.Float), "integer");
        return static_cast<std::int64_t>(r);
    }
    default: {
        const std::string_view t = text::TrimView(cell.Text);
        std::int64_t v = 0;
        if (t.empty())
            return 0;
        if (!ParseInt64(t, v))
            RaiseNotValid(def, cell.Text, "integer");
        return v;
    }
    }
}

double CellToFloat(const TFieldDef& def, const TCell& cell) {
    if (cell.Null)
        return 0;
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger:
        return static_cast<double>(cell.Int);
    case TValueKind::vkFloat:
        return cell.Float;
    default: {
        const std::string_view t = text::TrimView(cell.Text);
        double v = 0;
        if (t.empty())
            return 0;
        if (!ParseDouble(t, v))
            RaiseNotValid(def, cell.Text, "number");
        return v;
    }
    }
}

bool CellToBoolean(const TFieldDef& def, const TCell& cell) {
    if (cell.Null)
        return false;
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger:
        return cell.Int != 0;
    case TValueKind::vkFloat:
        return cell.Float != 0;
    default: {
        const std::string_view t = text::TrimView(cell.Text);
        bool b = false;
        if (t.empty())
            return false;
        if (!ParseBoolean(t, b))
            RaiseNotValid(def, cell.Text, "boolean");
        return b;
    }
    }
}

int CompareCells(TValueKind kind, const TCell& a, const TCell& b) {
    if (a.Null || b.Null)
        return a.Null == b.Null ? 0 : (a.Null ? -1 : 1);
    switch (kind) {
    case TValueKind::vkInteger:
        return a.Int < b.Int ? -1 : (a.Int > b.Int ? 1 : 0);
    case TValueKind::vkFloat:
        return a.Float < b.Float ? -1 : (a.Float > b.Float ? 1 : 0);
    default:
        return text::CompareText(a.Text, b.Text);
    }
}

bool TryTextToDate(std::string_view text, text::TDateTime& value) {
    return ParseDate(text::TrimView(text), value);
}

bool TryTextToTime(std::string_view text, text::TDateTime& value) {
    return ParseTime(text::TrimView(text), value);
}

bool TryTextToDateTime(std::string_view text, text::TDateTime& value) {
    const std::string_view t = text::TrimView(text);
    const std::size_t sep = t.find_first_of(" T");
    text::TDateTime date = 0, time = 0;
    if (sep == std::string_view::npos) {
        if (!ParseDate(t, date))
            return false;
    } else if (!ParseDate(t.substr(0, sep), date) ||
               !ParseTime(text::TrimView(t.substr(sep + 1)), time)) {
        return false;
    }
    value = date < 0 ? date - time : date + time;
    return true;
}

std::string DateToText(text::TDateTime value) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days + EpochShift, y, m, d);
    return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}

std::string TimeToText(text::TDateTime value) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    const std::int64_t s = ms / 1000;
    return Pad(s / 3600, 2) + ":" + Pad(s / 60 % 60, 2) + ":" + Pad(s % 60, 2);
}

std::string DateTimeToText(text::TDateTime value) {
    return DateToText(value) + " " + TimeToText(value);
}

std::string FloatToText(double value) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string_view FitToCodePageBytes(std::string_view utf8, std::size_t bytes) {
    // A code-page text is never longer than its UTF-8 form.
    if (utf8.size() <= bytes)
        return utf8;
    std::size_t used = 0, cut = 0;
    while (cut < utf8.size()) {
        std::size_t next = cut + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        const std::size_t width =
            next - cut == 1 ? 1 : text::ToCodePage(utf8.substr(cut, next - cut)).size();
        if (used + width > bytes)
            break;
        used += width;
        cut = next;
    }
    return utf8.substr(0, cut);
}

} // namespace data
