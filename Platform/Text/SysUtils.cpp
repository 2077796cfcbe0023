#include "Platform/Text/SysUtils.h"

#include "Platform/Win/DebugOutput.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace text {

namespace {
constexpr std::string_view NotRegular = "is not a regular file";
}

int OpenForReading(const std::string& path, std::string& reason) {
    std::size_t size = 0;
    return OpenForReading(path, reason, size);
}

int OpenForReading(const std::string& path, std::string& reason, std::size_t& size) {
    // Not blocking: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : NotRegular;
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK is the only status flag it was opened with: clearing them all needs no query.
    ::fcntl(fd, F_SETFL, 0);
    size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    return fd;
}

namespace {
std::string NamedReason(const std::string& path, std::string_view reason) {
    return path + (reason == NotRegular ? " " : ": ") + std::string(reason);
}
} // namespace

int OpenRegularFile(const std::string& path, std::string& error) {
    std::string reason;
    const int fd = OpenForReading(path, reason);
    if (fd < 0)
        error = NamedReason(path, reason);
    return fd;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    const int fd = OpenForReading(path, reason);
    if (fd < 0)
        return false;
    bytes.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error) {
    std::string reason;
    if (ReadWholeFile(path, bytes, reason))
        return true;
    error = NamedReason(path, reason);
    return false;
}

bool ReadDataFile(const std::string& path, std::string& bytes) {
    std::string error;
    if (ReadRegularFile(path, bytes, error))
        return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 || errno != ENOENT)
        win::OutputDebugString(error);
    return false;
}

namespace {

#if defined(__SSE2__)
// Bit k set where byte k of the `Bytes` at `p` is `sep`; `anyHigh` tells whether a byte there
// has its top bit set.
template <std::size_t Bytes>
[[gnu::always_inline]] inline std::uint64_t SeparatorsIn(const char* p, __m128i sep,
                                                         bool& anyHigh) {
    std::uint64_t seps = 0;
    __m128i high = _mm_setzero_si128();
    for (std::size_t k = 0; k < Bytes / 16; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        seps |= static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, sep))))
                << (16 * k);
        high = _mm_or_si128(high, bytes);
    }
    anyHigh = _mm_movemask_epi8(high) != 0;
    return seps;
}

// Bit k set where byte k of the `Bytes` at `p` has its top bit set.
template <std::size_t Bytes> std::uint64_t HighBytesIn(const char* p) {
    std::uint64_t high = 0;
    for (std::size_t k = 0; k < Bytes / 16; ++k)
        high |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)))))
                << (16 * k);
    return high;
}

// Adds to `wide` the token of each byte in `high`, given the separators of the same bytes and
// `first`, the token the first of them belongs to; each token once, in order.
[[gnu::always_inline]] inline void MarkWide(std::uint64_t seps, std::uint64_t high,
                                            std::size_t first, std::vector<std::uint32_t>& wide) {
    high &= ~seps;
    while (high != 0) {
        const int at = std::countr_zero(high);
        const std::uint64_t below = (std::uint64_t{1} << at) - 1;
        const auto token = static_cast<std::uint32_t>(first + std::popcount(seps & below));
        if (wide.empty() || wide.back() != token)
            wide.push_back(token);
        // the rest of this token's bytes need no look
        const std::uint64_t after = seps & ~below;
        if (after == 0)
            break;
        const int end = std::countr_zero(after);
        high &= end == 63 ? 0 : ~((std::uint64_t{2} << end) - 1);
    }
}
#endif

// Writes the tokens of a block's separators eight at a time, whether the block holds as many or
// fewer: their count varies, and a loop that ended after each would be mispredicted. Entries past
// the real ones are overwritten later or lie past what the caller is answered.
template <bool MarksWide>
[[gnu::always_inline]] inline std::size_t Cut(std::string_view text, std::size_t& pos,
                                              char separator, std::string_view* out,
                                              std::size_t count, std::vector<std::uint32_t>* wide) {
    const char* const base = text.data();
    const std::size_t n = text.size();
    std::size_t start = pos, i = pos, found = 0;
    if (MarksWide)
        wide->clear();
#if defined(__SSE2__)
    // Blocks of 48 bytes: the top 16 bits of a block's mask are set, so the entries past the
    // block's separators are empty ones at its end, and no test is needed to keep them so.
    constexpr std::size_t Block = 48, Unrolled = 8;
    constexpr std::uint64_t Past = ~std::uint64_t{0} << Block;
    const __m128i sep = _mm_set1_epi8(separator);
    while (i + 64 <= n) { // the empty entries point up to 16 bytes past the block
        bool anyHigh;
        const std::uint64_t seps = SeparatorsIn<Block>(base + i, sep, anyHigh);
        const auto here = static_cast<std::size_t>(std::popcount(seps));
        if (count - found < std::max(Unrolled, here))
            break;
        if (MarksWide && anyHigh)
            MarkWide(seps, HighBytesIn<Block>(base + i), found, *wide);
        const char* const block = base + i;
        const char* from = base + start;
        std::uint64_t mask = seps | Past;
        std::string_view* const o = out + found;
        const auto put = [&](std::size_t k) {
            const char* const at = block + std::countr_zero(mask);
            o[k] = std::string_view(from, static_cast<std::size_t>(at - from));
            from = at + 1;
            mask &= mask - 1;
        };
        for (std::size_t k = 0; k < Unrolled; ++k)
            put(k);
        for (std::size_t k = Unrolled; k < here; ++k)
            put(k);
        found += here;
        if (seps != 0)
            start = i + 64 - static_cast<std::size_t>(std::countl_zero(seps));
        i += Block;
    }
    // the rest a block of sixteen, then a byte, at a time, stopping at the last token wanted
    for (; found < count && i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, sep)));
        if (MarksWide)
            if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes)); high != 0)
                MarkWide(mask, high, found, *wide);
        for (; mask != 0 && found < count; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
            out[found++] = std::string_view(base + start, at - start);
            start = at + 1;
        }
        if (found == count)
            break;
    }
#endif
    for (; found < count && i < n; ++i) {
        if (base[i] == separator) {
            out[found++] = std::string_view(base + start, i - start);
            start = i + 1;
        } else if (MarksWide && static_cast<unsigned char>(base[i]) >= 0x80 &&
                   (wide->empty() || wide->back() != found)) {
            wide->push_back(static_cast<std::uint32_t>(found));
        }
    }
    if (MarksWide) // the token left open is not answered
        while (!wide->empty() && wide->back() >= found)
            wide->pop_back();
    pos = start;
    return found;
}

} // namespace

// Compiled for the processors of today too, where counting and finding bits are one instruction
// each; the one that suits the processor is taken when the program starts. Not under the thread
// checker: its runtime is not ready yet when that choice is made, while the program is loaded.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define JX_CLONED_FOR_NEWER_CPUS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define JX_CLONED_FOR_NEWER_CPUS
#endif

JX_CLONED_FOR_NEWER_CPUS
std::size_t CutTokens(std::string_view text, std::size_t& pos, char separator,
                      std::string_view* out, std::size_t count) {
    return Cut<false>(text, pos, separator, out, count, nullptr);
}

JX_CLONED_FOR_NEWER_CPUS
std::size_t CutTokens(std::string_view text, std::size_t& pos, char separator,
                      std::string_view* out, std::size_t count, std::vector<std::uint32_t>& wide) {
    return Cut<true>(text, pos, separator, out, count, &wide);
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = AsciiUpper(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = AsciiLower(c);
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

bool StartsText(std::string_view prefix, std::string_view s) {
    return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

std::size_t TextHash::operator()(std::string_view s) const noexcept {
    std::size_t h = 14695981039346656037ull; // FNV-1a over upper-cased bytes
    for (char c : s) {
        h ^= static_cast<unsigned char>(AsciiUpper(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool TryStrToInt64(std::string_view s, std::int64_t& value) {
    s = TrimView(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty())
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    constexpr auto maxPositive =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (base == 16 && !negative) {
        // hexadecimal texts may spell the bits of a negative number
        value = static_cast<std::int64_t>(magnitude);
        return true;
    }
    if (magnitude > maxPositive + (negative ? 1 : 0))
        return false;
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

bool TryStrToInt(std::string_view s, std::int32_t& value) {
    // Most texts are a few plain digits, which always fit.
    if (!s.empty() && s.size() <= 9) {
        std::int32_t n = 0;
        std::size_t i = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            n = n * 10 + (s[i] - '0');
        if (i == s.size()) {
            value = n;
            return true;
        }
    }
    std::int64_t v = 0;
    if (!TryStrToInt64(s, v))
        return false;
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        // "$FFFFFFFF" is -1, as a 32-bit value
        const std::string_view t = TrimView(s);
        const bool hex =
            !t.empty() && (t[0] == '$' || t.find_first_of("xX") != std::string_view::npos);
        if (!hex || v < 0 || v > 0xFFFFFFFFll)
            return false;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t StrToInt(std::string_view s) {
    std::int32_t v = 0;
    if (!TryStrToInt(s, v))
        throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t defaultValue) {
    std::int32_t v = 0;
    return TryStrToInt(s, v) ? v : defaultValue;
}

bool TryStrToFloat(std::string_view s, double& value) {
    s = TrimView(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // digits, an optional point with digits, an optional exponent; no "inf" or "nan"
    std::size_t i = 0, digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const std::size_t expStart = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j;
        if (j == expStart)
            return false;
        i = j;
    }
    if (i != s.size())
        return false;
    double v = 0;
    std::string buffer(s); // from_chars reads ".5" only as "0.5"
    if (buffer[0] == '.')
        buffer.insert(buffer.begin(), '0');
    const auto [end, ec] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), v);
    if (end != buffer.data() + buffer.size() || ec != std::errc())
        return false;
    if (!std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

double StrToFloat(std::string_view s) {
    double v = 0;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view s, double defaultValue) {
    double v = 0;
    return TryStrToFloat(s, v) ? v : defaultValue;
}

} // namespace text
