/*
 * Turns text, numbers, booleans and dates into the cell of a typed field and back, with
 * ValueKindOf deciding whether the cell's Int, Float or Text holds the value. Dates and times are
 * doubles: whole days from 1899-12-30 plus a fraction of a day. Text is first tried against a few
 * plain forms, and what those refuse goes on to fuller parsers. The Quick functions stop after the
 * plain forms and return false, while TextToCell raises EDatabaseError for text that does not fit
 * the field. Empty text and a null cell stand for each other in both directions.
 */
#include "Platform/Data/FieldValue.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace data {

namespace {

// 24 * 60 * 60 * 1000; it converts between the fraction of a day in a date-time and whole
// milliseconds.
constexpr double MsPerDay = 86400000.0;

// The word for an error message. The date kinds and boolean need their own cases, because
// ValueKindOf would class them with plain numbers and integers.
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

// ---- Digits read a word at a time ----
// A text of up to 16 bytes is loaded into one word, its first byte lowest, and its characters
// are checked and combined there with a few word operations instead of a branch per character.
static_assert(std::endian::native == std::endian::little,
              "texts are loaded as little-endian words");

__extension__ using TWideWord = unsigned __int128;

// All ones divided by 0xFF is a word with 1 in each byte, so the product repeats `b` in each byte
// without a carry.
template <typename W> constexpr W EachByte(std::uint8_t b) {
    return ~W{0} / 0xFF * b;
}

// The copy allows a load from an address of any alignment; a cast pointer would not.
template <typename T> T LoadRaw(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The `n` bytes at `p` (1 to the word's size) with zeros above them, read with loads that stay
// inside the text; where two loads overlap, a byte is OR'd with itself.
template <typename W> [[gnu::always_inline]] inline W LoadBytes(const char* p, std::size_t n) {
    if constexpr (sizeof(W) > 8) {
        if (n <= 8)
            return LoadBytes<std::uint64_t>(p, n);
        // For 11 bytes the second load takes bytes 3 to 10 and is shifted up by 24 bits, so bytes
        // 3 to 7 land on their own copies from the first load.
        return W{LoadRaw<std::uint64_t>(p)} | W{LoadRaw<std::uint64_t>(p + n - 8)} << (8 * (n - 8));
    } else {
        if (n >= 4)
            return LoadRaw<std::uint32_t>(p) | std::uint64_t{LoadRaw<std::uint32_t>(p + n - 4)}
                                                   << (8 * n - 32);
        // For one to three bytes the indexes 0, n / 2 and n - 1 reach each byte: with n = 2 they
        // are 0, 1 and 1, with n = 1 all three are 0.
        const std::uint64_t first = static_cast<unsigned char>(p[0]),
                            middle = static_cast<unsigned char>(p[n / 2]),
                            last = static_cast<unsigned char>(p[n - 1]);
        return first | middle << (8 * (n / 2)) | last << (8 * (n - 1));
    }
}

// The top bit of each byte above 9. A byte that carries into the next has its own top bit set
// already, and the carry can only mark the next byte too.
template <typename W> W BytesAboveNine(W w) {
    // 9 + 0x76 is 0x7F and 10 + 0x76 is 0x80, so the addition sets the top bit from 10 on. OR-ing
    // `w` back in keeps the mark for bytes of 0x80 and more, whose sum may wrap.
    return ((w + EachByte<W>(0x76)) | w) & EachByte<W>(0x80);
}

// The number of eight digit values (0 to 9), the first in the lowest byte: pairs, then fours,
// then all eight, each step a multiply-add of neighbours that carries nothing between lanes.
[[gnu::always_inline]] inline std::uint64_t EightDigits(std::uint64_t w) {
    // For the digits 1 to 8 the lanes become 12, 34, 56, 78, then 1234 and 5678, then 12345678.
    // Each mask drops the lanes in between, which hold sums of the wrong neighbours.
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFULL;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFULL;
    return (w * 10000 + (w >> 32)) & 0xFFFFFFFFULL;
}

// The number the `n` digits at `p` write (1 to the word's size), or false for any other byte.
template <typename W>
[[gnu::always_inline]] inline bool ReadDigits(const char* p, std::size_t n, std::uint64_t& number) {
    // the digits at the top of the word, so that the first is its highest place; the zeros
    // shifted in below them are leading zeros
    const W digits = (LoadBytes<W>(p, n) ^ EachByte<W>('0')) << (8 * (sizeof(W) - n));
    // XOR with '0' gives 0 to 9 for the ten digits and more for every other byte. "42" in an
    // eight-byte word becomes six zeros, 4 and 2, which reads as 42. `n` must not be 0, since the
    // shift would then be as wide as the word.
    if (BytesAboveNine(digits) != 0)
        return false;
    // The low half holds the first eight digits, so it is worth 10^8 times the high half.
    if constexpr (sizeof(W) > 8)
        number = EightDigits(static_cast<std::uint64_t>(digits)) * 100000000 +
                 EightDigits(static_cast<std::uint64_t>(digits >> 64));
    else
        number = EightDigits(digits);
    return true;
}

// Up to eight characters fit the 64-bit word, which spares short numbers the 128-bit arithmetic.
[[gnu::always_inline]] inline bool ReadDigits(const char* p, std::size_t n, std::uint64_t& number) {
    return n <= 8 ? ReadDigits<std::uint64_t>(p, n, number) : ReadDigits<TWideWord>(p, n, number);
}

// "[-]digits" of 1 to 18 digits.
[[gnu::always_inline]] inline bool TryPlainInteger(std::string_view s, std::int64_t& value) {
    const bool negative = !s.empty() && s.front() == '-';
    const char* p = s.data() + negative;
    std::size_t n = s.size() - negative;
    // A lone "-" or an empty text stops here, which also keeps ReadDigits from a zero length.
    // Eighteen digits stay below 2^63, so neither the sum nor the negation below can overflow;
    // longer texts are left to ParseInt64.
    if (n == 0 || n > 18)
        return false;
    std::uint64_t head = 0, number = 0;
    // One word holds 16 digits, so the first one or two of a longer text are read apart.
    // "12345678901234567" gives a head of 1, worth 10^16, and 2345678901234567 for the rest.
    if (n > 16) {
        if (!ReadDigits(p, n - 16, head))
            return false;
        head *= 10000000000000000ULL;
        p += n - 16;
        n = 16;
    }
    if (!ReadDigits(p, n, number))
        return false;
    const auto v = static_cast<std::int64_t>(head + number);
    value = negative ? -v : v;
    return true;
}

// "True" or "False", as table files write booleans.
[[gnu::always_inline]] inline bool TryPlainBoolean(std::string_view s, std::int64_t& value) {
    // fixed-length compares, which need no library call
    if (s.size() == 4 && std::memcmp(s.data(), "True", 4) == 0)
        return value = 1, true;
    if (s.size() == 5 && std::memcmp(s.data(), "False", 5) == 0)
        return value = 0, true;
    // Other spellings and letter cases are left to ParseBoolean.
    return false;
}

// "[-]digits[.digits]" of up to 15 digits. The mantissa and the power of ten of the places are
// exact doubles, so one division rounds correctly, as a full parse would. (Read a character at a
// time: the branches of these short texts predict well, and a word-wide reader with a point
// to take out costs more.)
[[gnu::always_inline]] inline bool TryPlainDecimal(std::string_view s, double& value) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    // This also bounds the mantissa: at most 16 digits are summed before the exact count is
    // checked, far below the limit of 64 bits.
    if (end - p > 16) // 15 digits and the point
        return false;
    std::int64_t m = 0;
    const char* const whole = p;
    unsigned digit = 0;
    // The subtraction is unsigned, so a character below '0' wraps to a huge number and the one
    // comparison rejects both sides of the digit range.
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
    // The digits are counted together, so "5." and ".5" pass while "." and "-" do not. A text of
    // 16 digits without a point got past the length check and is refused here.
    if (wholeDigits + fraction == 0 || wholeDigits + fraction > 15)
        return false;
    // "-12.50" has the mantissa 1250 and two places: 1250 / 100 is 12.5, then the sign is applied.
    // Negating the double rather than the integer lets "-0" keep its sign.
    double v = static_cast<double>(m);
    if (fraction > 0)
        v /= powers[fraction];
    value = negative ? -v : v;
    return true;
}

[[noreturn]] void RaiseNotValid(const TFieldDef& def, std::string_view text,
                                std::string_view word) {
    throw EDatabaseError("'" + std::string(text) + "' is not a valid " + std::string(word) +
                         " value for field '" + def.Name + "'");
}

// `value` is the input as the message should show it, which may differ in form from the number
// that was tested.
[[noreturn]] void RaiseOutOfRange(const TFieldDef& def, std::string_view value, TRange range) {
    throw EDatabaseError(std::string(value) + " is not a valid value for field '" + def.Name +
                         "'. The allowed range is " + std::to_string(range.Min) + " to " +
                         std::to_string(range.Max));
}

// The plain form is tried first; from_chars then takes what it refuses, such as a number of 19
// digits.
bool ParseInt64(std::string_view s, std::int64_t& value) {
    if (TryPlainInteger(s, value))
        return true;
    // from_chars accepts no leading plus sign, so one is removed beforehand.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A number too large for 64 bits sets `ec`, and characters left after the digits show as `end`
    // short of the text's end; both make the parse fail.
    return ec == std::errc() && end == s.data() + s.size();
}

// Texts beyond the plain form, such as "1e5" or more than 15 digits, go through from_chars.
bool ParseDouble(std::string_view s, double& value) {
    if (TryPlainDecimal(s, value))
        return true;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::string_view digits = s;
    // The sign is set aside for the check of the first character only; `s` keeps it for
    // from_chars.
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

// `value` stays as it was when no word matches.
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
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are first lowered by 399 to round down. An
    // era is 400 years or 146097 days, after which the calendar repeats.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31,
    // 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01, where era 0 begins, to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, through the same eras and years that begin in March.
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days gathered so far, so that dividing by 365 gives a year
    // of the era from 0 to 399, even on the last day of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 are March to December, 10 and 11 are January and February, which also get back
    // the year taken off in the other direction.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Day zero of a date-time, counted from 1970-01-01: -25569. Subtracting it turns days since 1970
// into date-time days, and adding it goes back.
const std::int64_t EpochShift = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must be 1 to 12, as it indexes the table.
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
    // On failure `s` is left whole, but `value` already holds the digits that were read.
    if (n < minDigits)
        return false;
    s.remove_prefix(n);
    return true;
}

// The order of the tests matters: the month's range is settled before DaysInMonth uses it as an
// index.
bool MakeDate(int y, int m, int d, text::TDateTime& value) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 ||
        d > static_cast<int>(DaysInMonth(y, static_cast<unsigned>(m))))
        return false;
    // 1970-01-01 gives 0 + 25569 = 25569, and dates before 1899-12-30 come out negative.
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

// The eight bytes at `p` against a pattern of digits ('0') and fixed characters: the digits'
// values where each '0' stands, or false when a byte does not fit.
bool MatchDigits(const char* p, const char (&pattern)[9], std::uint64_t& digits) {
    std::uint64_t fixed = 0; // the bytes of the fixed characters
    for (unsigned i = 0; i < 8; ++i)
        if (pattern[i] != '0')
            fixed |= std::uint64_t{0xFF} << (8 * i);
    // XOR leaves the digit's value where the pattern has '0', and zero where a fixed character
    // matches.
    digits = LoadRaw<std::uint64_t>(p) ^ LoadRaw<std::uint64_t>(pattern);
    // Fixed characters need their own test because a wrong one may differ by a small amount: '/'
    // against '-' gives 2, which BytesAboveNine lets pass.
    return (BytesAboveNine(digits) | (digits & fixed)) == 0;
}

int DigitAt(std::uint64_t digits, unsigned i) {
    return static_cast<int>(digits >> (8 * i) & 0xFF);
}

// The year and month of "yyyy-mm-" at `p`.
bool ParseIsoMonth(const char* p, int& y, int& m) {
    std::uint64_t d = 0;
    if (!MatchDigits(p, "0000-00-", d))
        return false;
    // Bytes 4 and 7 are the dashes. The ranges are not checked here, so month 13 gets through and
    // is stopped by MakeDate.
    y = DigitAt(d, 0) * 1000 + DigitAt(d, 1) * 100 + DigitAt(d, 2) * 10 + DigitAt(d, 3);
    m = DigitAt(d, 5) * 10 + DigitAt(d, 6);
    return true;
}

// "yyyy-mm-dd" at `p`.
bool ParseIsoDate(const char* p, text::TDateTime& value) {
    int y = 0, m = 0;
    // The two digits of the day lie beyond the eight bytes matched, so the caller must have made
    // sure of ten.
    const int d = TwoDigits(p + 8);
    return ParseIsoMonth(p, y, m) && d >= 0 && MakeDate(y, m, d, value);
}

// "hh:nn:ss" at `p`.
[[gnu::always_inline]] inline bool ParseIsoTime(const char* p, text::TDateTime& value) {
    std::uint64_t d = 0;
    if (!MatchDigits(p, "00:00:00", d))
        return false;
    const int h = DigitAt(d, 0) * 10 + DigitAt(d, 1), n = DigitAt(d, 3) * 10 + DigitAt(d, 4),
              sec = DigitAt(d, 6) * 10 + DigitAt(d, 7);
    // "06:00:00" is 21600000 ms, or 0.25 of a day; the largest value, 86399000 ms, fits an int.
    if (h > 23 || n > 59 || sec > 59)
        return false;
    // the milliseconds are a whole number, exact as a double, as when summed in doubles
    value = static_cast<double>((h * 3600 + n * 60 + sec) * 1000) / MsPerDay;
    return true;
}

bool ParseDate(std::string_view s, text::TDateTime& value) {
    int y = 0, m = 0, d = 0;
    // Ten characters with dashes in these places can be no other accepted form, so the result is
    // final.
    if (s.size() == 10 && s[4] == '-' && s[7] == '-')
        return ParseIsoDate(s.data(), value);
    if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string_view::npos) {
        std::string_view t = s;
        // The text is known to be eight digits, so these reads cannot fail and their results are
        // not tested.
        ReadNumber(t, 4, 4, y);
        ReadNumber(t, 2, 2, m);
        ReadNumber(t, 2, 2, d);
        return MakeDate(y, m, d, value);
    }
    // The loose form takes one or two digits for month and day, as in "2024-3-5" or "2024/03/05".
    if (!ReadNumber(s, 4, 4, y) || s.empty() || (s.front() != '-' && s.front() != '/'))
        return false;
    const char sep = s.front();
    s.remove_prefix(1);
    // The second separator must equal the first, so "2024/3-5" is refused.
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
    // Six digits are hours, minutes and seconds without colons; being exactly six, they leave
    // nothing for the parts below.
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
    // Both branches meet here for the ranges and for leftover characters; the colon form read
    // above has made its own checks.
    if (!s.empty() || h > 23 || n > 59 || sec > 59)
        return false;
    value = ((h * 3600.0 + n * 60.0 + sec) * 1000.0 + ms) / MsPerDay;
    return true;
}

// Whole days and milliseconds of the day; the time of a date before 1899-12-30 counts forward.
void SplitDateTime(text::TDateTime value, std::int64_t& days, std::int64_t& ms) {
    // Truncating toward zero keeps the day of a negative value: -1.25 is day -1, 1899-12-29, at
    // 06:00.
    const double whole = std::trunc(value);
    ms = std::llround(std::fabs(value - whole) * MsPerDay);
    days = static_cast<std::int64_t>(whole);
    // Rounding can reach a full day: 2.9999999999 becomes day 3 with 0 ms, so that no text shows
    // 24:00:00.
    if (ms >= static_cast<std::int64_t>(MsPerDay)) {
        ms -= static_cast<std::int64_t>(MsPerDay);
        days += value < 0 ? -1 : 1;
    }
}

// A value wider than `width` is not cut; the buffer holds any 64-bit number with its sign.
std::string Pad(std::int64_t v, int width) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    return buf;
}

// Empty text makes the cell null, so a text field does not tell the two apart. Only ftString with
// a positive size is shortened; memo and the other text kinds keep their full length.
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

// The range is tested before the cell is touched, so an exception leaves the old value in place.
// `shown` serves the error message alone.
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
        // Dropping the day and the sign matches how SplitDateTime reads a time: -1.25 becomes
        // 0.25, or 06:00.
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

// The choice made here must be the same for writing and reading a cell, since it names the member
// that holds the value. Types without a case, such as blobs and memos, are kept as text.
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
    // Indexed by the number of the type, so the order must follow TFieldType; a number past the
    // end gives "Unknown".
    static constexpr std::string_view names[] = {
        "Unknown", "String",   "Smallint", "Integer", "Word", "Boolean",
        "Float",   "Currency", "BCD",      "Date",    "Time", "DateTime",
        "Bytes",   "VarBytes", "AutoInc",  "Blob",    "Memo"};
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(names) ? names[i] : names[0];
}

// Text fields take the text with its spaces, while the other kinds trim it first and treat blank
// text as null. Parsing is complete before the cell is written, so refused text leaves it
// unchanged.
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
            // The message quotes the text as it was given, not the trimmed view.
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

// A false result means that the text is not in one of these forms, not that it is invalid. `value`
// may have been overwritten by then and counts only when the result is true.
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
        // The time is subtracted before day zero, because the fraction counts forward from the
        // day: 1899-12-29 06:00 is -1 - 0.25 = -1.25.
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

namespace {

// The day of "yyyy-mm-dd" at `p`; a day of the month last read needs only its own two digits.
[[gnu::always_inline]] inline bool ReadDay(TQuickDateReader::TMonth& month, const char* p,
                                           double& value) {
    // The eight bytes "yyyy-mm-" serve as the key as they stand; when they equal the last ones,
    // the month needs no parsing or checking.
    const auto key = LoadRaw<std::uint64_t>(p);
    if (key != month.Key) {
        int y = 0, m = 0;
        text::TDateTime first = 0;
        // A failed read leaves the remembered month intact for the next text.
        if (!ParseIsoMonth(p, y, m) || !MakeDate(y, m, 1, first))
            return false;
        // The day before the first is kept, so that adding the day gives the date. For 2024-03 the
        // first is 45352, DayZero is 45351, and day 15 gives 45366.
        month = {key, static_cast<std::int64_t>(first) - 1,
                 static_cast<int>(DaysInMonth(y, static_cast<unsigned>(m)))};
    }
    const int d = TwoDigits(p + 8);
    // TwoDigits returns -1 for other characters, which the lower bound rejects along with day 00.
    if (d < 1 || d > month.Days)
        return false;
    // whole days, exact as doubles: the same value as reading the date alone
    value = static_cast<double>(month.DayZero + d);
    return true;
}

// A date or time kind's text as QuickTextToDate reads it, the forms that start with
// "yyyy-mm-dd" through the month last read.
[[gnu::always_inline]] inline bool ReadDateText(const TFieldDef& def,
                                                TQuickDateReader::TMonth& month,
                                                std::string_view text, double& value) {
    if (def.Type == TFieldType::ftDate && text.size() == 10 && ReadDay(month, text.data(), value))
        return true;
    if (def.Type == TFieldType::ftDateTime && text.size() == 19 && text[10] == ' ') {
        text::TDateTime date = 0, time = 0;
        if (ReadDay(month, text.data(), date) && ParseIsoTime(text.data() + 11, time)) {
            // KindValue is not needed here: it leaves a date-time as it is, and a date from
            // ReadDay is already whole.
            value = date < 0 ? date - time : date + time;
            return true;
        }
    }
    // Times and the other date forms are read here. A text refused above comes through again and
    // is refused by the same rules.
    return QuickTextToDate(def, text, value);
}

// `value` is written even when it lies outside the range, so it counts only when the result is
// true.
[[gnu::always_inline]] inline bool TryPlainIntegerIn(TRange range, std::string_view text,
                                                     std::int64_t& value) {
    return TryPlainInteger(text, value) && value >= range.Min && value <= range.Max;
}

[[gnu::always_inline]] inline bool TryPlainCurrency(std::string_view text, double& value) {
    if (!TryPlainDecimal(text, value))
        return false;
    // The same rounding as in KindValue, so that the quick path and TextToCell give equal values.
    value = RoundCurrency(value);
    return true;
}

// How many of the texts `read` reads, one after another, into `values`.
template <typename T, typename F>
std::size_t ReadWhile(const std::string_view* texts, std::size_t stride, std::size_t count,
                      T* values, F&& read) {
    std::size_t i = 0;
    // The stride counts texts, which lets one column be read out of rows laid end to end. Reading
    // stops at the first refusal, so the result is also the index of that text, and its slot in
    // `values` may hold a partial result.
    while (i < count && read(texts[i * stride], values[i]))
        ++i;
    return i;
}

} // namespace

// The month is carried from one call to the next, so texts in date order gain the most.
bool TQuickDateReader::Read(std::string_view text, double& value) {
    return ReadDateText(def_, month_, text, value);
}

// False sends the caller to the fuller path rather than reporting an error: "+5" and " 42 " are
// refused here, yet TextToCell accepts them for an integer field.
bool QuickTextToInteger(const TFieldDef& def, std::string_view text, std::int64_t& value) {
    if (def.Type == TFieldType::ftBoolean)
        return TryPlainBoolean(text, value);
    return TryPlainIntegerIn(IntegerRange(def.Type), text, value);
}

bool QuickTextToFloat(const TFieldDef& def, std::string_view text, double& value) {
    switch (def.Type) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return TryPlainDecimal(text, value);
    case TFieldType::ftCurrency:
        return TryPlainCurrency(text, value);
    default:
        return QuickTextToDate(def, text, value);
    }
}

std::size_t QuickReadColumn(const TFieldDef& def, const std::string_view* texts, std::size_t stride,
                            std::size_t count, std::int64_t* values) {
    if (def.Type == TFieldType::ftBoolean)
        return ReadWhile(texts, stride, count, values, TryPlainBoolean);
    // The range depends on the field alone, so it is looked up once for the whole column.
    const TRange range = IntegerRange(def.Type);
    return ReadWhile(texts, stride, count, values,
                     [range](std::string_view text, std::int64_t& value) {
                         return TryPlainIntegerIn(range, text, value);
                     });
}

std::size_t QuickReadColumn(const TFieldDef& def, const std::string_view* texts, std::size_t stride,
                            std::size_t count, double* values) {
    switch (def.Type) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return ReadWhile(texts, stride, count, values, TryPlainDecimal);
    case TFieldType::ftCurrency:
        return ReadWhile(texts, stride, count, values, TryPlainCurrency);
    default: {
        // The remembered month lives for this one call and is shared by the texts of the column.
        // Kinds that are not dates or times also come here and stop at the first text.
        TQuickDateReader::TMonth month;
        return ReadWhile(texts, stride, count, values,
                         [&def, &month](std::string_view text, double& value) {
                             return ReadDateText(def, month, text, value);
                         });
    }
    }
}

std::string CellToText(const TFieldDef& def, const TCell& cell) {
    if (cell.Null)
        return {};
    // Booleans and dates are picked out first, since by value kind they would print as bare
    // numbers.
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
        // For a date field the integer is a day number; for a time field no fraction is left, so
        // it becomes midnight.
        SetFloatValue(def, static_cast<double>(value), cell);
        break;
    default:
        SetTextValue(def, std::to_string(value), cell);
        break;
    }
}

void FloatToCell(const TFieldDef& def, double value, TCell& cell) {
    // Infinities and NaN are refused for every kind, text fields included, before any rounding or
    // cast.
    if (!std::isfinite(value))
        RaiseNotValid(def, FloatToText(value), KindWord(def.Type));
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger: {
        if (def.Type == TFieldType::ftBoolean) {
            SetIntValue(def, value != 0, "", cell);
            break;
        }
        const TRange range = IntegerRange(def.Type);
        // Halves round away from zero, 2.5 to 3 and -2.5 to -3. The range is compared in doubles
        // because casting a double beyond 64 bits is undefined.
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

// A number field gets 1 or 0 by way of IntegerToCell.
void BooleanToCell(const TFieldDef& def, bool value, TCell& cell) {
    if (ValueKindOf(def.Type) == TValueKind::vkText)
        SetTextValue(def, value ? "True" : "False", cell);
    else
        IntegerToCell(def, value ? 1 : 0, cell);
}

// Other kinds go through FloatToCell: a date field keeps the day, a time field the fraction, and
// an integer field the rounded number of days.
void DateTimeToCell(const TFieldDef& def, text::TDateTime value, TCell& cell) {
    if (ValueKindOf(def.Type) == TValueKind::vkText)
        SetTextValue(def, DateTimeToText(value), cell);
    else
        FloatToCell(def, value, cell);
}

// Null and blank text read as 0. A float cell of 2.5 gives 3, but the text "2.5" raises an error,
// because text must be a whole number as written.
std::int64_t CellToInteger(const TFieldDef& def, const TCell& cell) {
    if (cell.Null)
        return 0;
    switch (ValueKindOf(def.Type)) {
    case TValueKind::vkInteger:
        return cell.Int;
    case TValueKind::vkFloat: {
        const double r = std::round(cell.Float);
        // The bound lies just below 2^63, about 9.22e18, so the cast that follows stays in range.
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

// Null and blank text read as 0 here too; other text must parse as a whole, or an error is raised.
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

// Text is matched against the words of ParseBoolean, so a text cell of "2" raises an error where
// an integer cell of 2 is true.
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

// Two nulls are equal, and a null sorts before any value. Both cells must be of `kind`, since only
// that member is compared.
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
    // The first space or T divides the text. A date alone is midnight, but a time alone is
    // refused, and the time part is trimmed to allow extra spaces.
    const std::size_t sep = t.find_first_of(" T");
    text::TDateTime date = 0, time = 0;
    if (sep == std::string_view::npos) {
        if (!ParseDate(t, date))
            return false;
    } else if (!ParseDate(t.substr(0, sep), date) ||
               !ParseTime(text::TrimView(t.substr(sep + 1)), time)) {
        return false;
    }
    // Reached only when both parts have parsed, so a failed call leaves `value` unchanged.
    value = date < 0 ? date - time : date + time;
    return true;
}

std::string DateToText(text::TDateTime value) {
    std::int64_t days = 0, ms = 0;
    // The milliseconds are not printed, but rounding them can move the day, which keeps the date
    // in step with TimeToText.
    SplitDateTime(value, days, ms);
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days + EpochShift, y, m, d);
    return Pad(y, 4) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}

std::string TimeToText(text::TDateTime value) {
    std::int64_t days = 0, ms = 0;
    SplitDateTime(value, days, ms);
    // Part seconds are dropped, not rounded: 10:00:00.999 prints as 10:00:00.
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

// `bytes` counts bytes in the code page, not in UTF-8. The result is a view of the start of the
// caller's text, cut between characters, and is valid as long as that text is.
std::string_view FitToCodePageBytes(std::string_view utf8, std::size_t bytes) {
    // A code-page text is never longer than its UTF-8 form.
    if (utf8.size() <= bytes)
        return utf8;
    std::size_t used = 0, cut = 0;
    while (cut < utf8.size()) {
        std::size_t next = cut + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they stay with the byte before
        // them.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        // A single byte counts as one without being converted; longer characters are converted to
        // learn their width.
        const std::size_t width =
            next - cut == 1 ? 1 : text::ToCodePage(utf8.substr(cut, next - cut)).size();
        // In a code page that gives é one byte, "aéb" fits a size of 3 although its UTF-8 form has
        // four bytes. The first character that does not fit ends the text, even if a narrower one
        // follows.
        if (used + width > bytes)
            break;
        used += width;
        cut = next;
    }
    return utf8.substr(0, cut);
}

} // namespace data
