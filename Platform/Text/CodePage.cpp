#include "Platform/Text/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace text {
namespace {

struct CodePageSetting {
    std::mutex mutex;
    std::string name = "GBK";
};

CodePageSetting& Setting() {
    static CodePageSetting setting;
    return setting;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool IsUtf8Name(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_')
            n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return n == "UTF8";
}

// Code pages in which every byte below 0x80 is that ASCII character, so pure ASCII text needs no
// conversion either way.
bool IsAsciiSuperset(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_')
            n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return n == "UTF8" || n == "GBK" || n == "GB2312" || n == "GB18030" || n == "CP936" ||
           n == "EUCCN" || n == "ASCII" || n == "USASCII";
}

bool IsAscii(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // eight bytes at a time; the high bit of any of them marks a non-ASCII byte
    for (; i + 32 <= n; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes.data() + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull)
            return false;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(bytes[i]) & 0x80)
            return false;
    return true;
}

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (Ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; an input sequence that cannot be converted is replaced (and
    // `replaced` set). When the input is UTF-8 a whole character is skipped, otherwise one byte.
    std::string Convert(std::string_view in, std::string_view replacement, bool inputIsUtf8,
                        bool* replaced = nullptr) {
        std::string out;
        out.reserve(in.size() * 3 / 2 + 4);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char buf[4096];
        while (srcLeft > 0) {
            char* dst = buf;
            std::size_t dstLeft = sizeof buf;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, dst);
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG)
                    continue;
                // EILSEQ, or EINVAL for a sequence cut at the end.
                std::size_t skip = inputIsUtf8 ? Utf8Length(static_cast<unsigned char>(*src)) : 1;
                skip = std::min(skip, srcLeft);
                out += replacement;
                if (replaced)
                    *replaced = true;
                src += skip;
                srcLeft -= skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, dst);
        return out;
    }

private:
    iconv_t cd_;
};

bool IsValidUtf8Bytewise(std::string_view bytes) {
    // Well-formed sequences by their lead byte (RFC 3629): the range of the second byte excludes
    // overlong forms, surrogates and code points past U+10FFFF; later bytes are 80..BF.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Runs of the common three-byte form (most CJK characters): E1..EC or EE..EF, then two
        // bytes 80..BF.
        if (c >= 0xE1 && c <= 0xEF && c != 0xED && end - p >= 3) {
            while (end - p >= 3 && p[0] >= 0xE1 && p[0] <= 0xEF && p[0] != 0xED) {
                if (((p[1] & 0xC0) ^ 0x80) | ((p[2] & 0xC0) ^ 0x80))
                    return false;
                p += 3;
            }
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < len || p[1] < lo || p[1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += len;
    }
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
// Thirty-two bytes at a time (AVX2): each byte is classified by table look-ups on its own high
// nibble and on both nibbles of the byte before it; the three answers ANDed leave a bit set
// exactly where the pair of bytes breaks a rule. Continuations that must follow a three- or
// four-byte lead are found from the bytes two and three places back.
namespace utf8check {
constexpr std::uint8_t TooShort = 1 << 0;     // a lead not followed by a continuation
constexpr std::uint8_t TooLong = 1 << 1;      // a continuation after ASCII
constexpr std::uint8_t Overlong3 = 1 << 2;    // E0 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;     // F4 90..BF, F5..FF
constexpr std::uint8_t Surrogate = 1 << 4;    // ED A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5;    // C0, C1
constexpr std::uint8_t TooLarge1000 = 1 << 6; // F5..FF 80..8F
constexpr std::uint8_t Overlong4 = 1 << 6;    // F0 80..8F
constexpr std::uint8_t TwoConts = 1 << 7;     // a continuation after a continuation
constexpr std::uint8_t Carry = TooShort | TooLong | TwoConts;

#define JX_AVX2 __attribute__((target("avx2")))

// The same sixteen-byte table in both halves: the byte shuffle looks up within each half.
JX_AVX2 inline __m256i Lookup(__m256i nibbles, const std::uint8_t* t) {
    return _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t))), nibbles);
}

// The block shifted by `n` bytes towards its end, with the last bytes of the block before
// coming in (alignr works within each half, so the halves are joined first).
template <int N> JX_AVX2 inline __m256i Earlier(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

JX_AVX2 inline __m256i BlockErrors(__m256i input, __m256i previous) {
    alignas(16) static constexpr std::uint8_t firstHigh[16] = {TooLong,
                                                               TooLong,
                                                               TooLong,
                                                               TooLong,
                                                               TooLong,
                                                               TooLong,
                                                               TooLong,
                                                               TooLong,
                                                               TwoConts,
                                                               TwoConts,
                                                               TwoConts,
                                                               TwoConts,
                                                               TooShort | Overlong2,
                                                               TooShort,
                                                               TooShort | Overlong3 | Surrogate,
                                                               TooShort | TooLarge | TooLarge1000 |
                                                                   Overlong4};
    alignas(16) static constexpr std::uint8_t firstLow[16] = {
        Carry | Overlong3 | Overlong2 | Overlong4,
        Carry | Overlong2,
        Carry,
        Carry,
        Carry | TooLarge,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000 | Surrogate,
        Carry | TooLarge | TooLarge1000,
        Carry | TooLarge | TooLarge1000};
    alignas(16) static constexpr std::uint8_t secondHigh[16] = {
        TooShort,
        TooShort,
        TooShort,
        TooShort,
        TooShort,
        TooShort,
        TooShort,
        TooShort,
        TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,
        TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge,
        TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
        TooLong | Overlong2 | TwoConts | Surrogate | TooLarge,
        TooShort,
        TooShort,
        TooShort,
        TooShort};
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i prev1 = Earlier<1>(input, previous);
    const __m256i prev1High = _mm256_and_si256(_mm256_srli_epi16(prev1, 4), lowNibble);
    const __m256i prev1Low = _mm256_and_si256(prev1, lowNibble);
    const __m256i inputHigh = _mm256_and_si256(_mm256_srli_epi16(input, 4), lowNibble);
    const __m256i special =
        _mm256_and_si256(_mm256_and_si256(Lookup(prev1High, firstHigh), Lookup(prev1Low, firstLow)),
                         Lookup(inputHigh, secondHigh));
    const __m256i third = _mm256_subs_epu8(Earlier<2>(input, previous),
                                           _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(Earlier<3>(input, previous),
                                            _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, special);
}

// Non-zero where the block ends inside a sequence.
JX_AVX2 inline __m256i Incomplete(__m256i input) {
    const __m256i last =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                         static_cast<char>(0xDF), static_cast<char>(0xBF));
    return _mm256_subs_epu8(input, last);
}

JX_AVX2 inline bool NoErrors(__m256i errors) {
    return _mm256_testz_si256(errors, errors) != 0;
}

struct TUtf8State {
    __m256i Previous, Errors, Incomplete;
};

JX_AVX2 inline void CheckBlock(TUtf8State& s, __m256i input) {
    if (_mm256_movemask_epi8(input) == 0) {
        s.Errors = _mm256_or_si256(s.Errors, s.Incomplete);
        s.Incomplete = _mm256_setzero_si256();
    } else {
        s.Errors = _mm256_or_si256(s.Errors, BlockErrors(input, s.Previous));
        s.Incomplete = Incomplete(input);
    }
    s.Previous = input;
}

JX_AVX2 bool IsValidUtf8Blocks(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    TUtf8State s{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (; end - p >= 128; p += 128) {
        for (int k = 0; k < 4; ++k)
            CheckBlock(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)));
        if (!NoErrors(s.Errors))
            return false;
    }
    for (; end - p >= 32; p += 32)
        CheckBlock(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    if (p < end) {
        // The rest, padded with NULs: a sequence cut by the end meets a NUL and fails.
        alignas(32) char tail[32] = {};
        std::memcpy(tail, p, static_cast<std::size_t>(end - p));
        CheckBlock(s, _mm256_load_si256(reinterpret_cast<const __m256i*>(tail)));
    }
    return NoErrors(_mm256_or_si256(s.Errors, s.Incomplete));
}
#undef JX_AVX2
} // namespace utf8check
#endif

} // namespace

std::string SystemCodePage() {
    auto& s = Setting();
    std::lock_guard lock(s.mutex);
    return s.name;
}

bool SetSystemCodePage(std::string_view name) {
    const std::string n(name);
    Iconv probe(n, "UTF-8");
    if (!probe.Ok())
        return false;
    auto& s = Setting();
    std::lock_guard lock(s.mutex);
    s.name = n;
    return true;
}

bool SystemCodePageIsUtf8() {
    return IsUtf8Name(SystemCodePage());
}

std::string ConvertFromUtf8(std::string_view utf8, std::string_view encoding) {
    if (IsUtf8Name(encoding) || (IsAsciiSuperset(encoding) && IsAscii(utf8)))
        return std::string(utf8);
    Iconv cv(std::string(encoding), "UTF-8");
    if (!cv.Ok())
        return std::string(utf8);
    return cv.Convert(utf8, "?", true);
}

std::string ConvertToUtf8(std::string_view bytes, std::string_view encoding) {
    if (IsAsciiSuperset(encoding) && IsAscii(bytes))
        return std::string(bytes);
    if (IsUtf8Name(encoding)) {
        if (IsValidUtf8(bytes))
            return std::string(bytes);
    }
    Iconv cv("UTF-8", std::string(encoding));
    if (!cv.Ok())
        return std::string(bytes);
    return cv.Convert(bytes, "\xEF\xBF\xBD", IsUtf8Name(encoding));
}

std::string ToCodePage(std::string_view utf8) {
    return ConvertFromUtf8(utf8, SystemCodePage());
}

std::string FromCodePage(std::string_view bytes) {
    return ConvertToUtf8(bytes, SystemCodePage());
}

void FromCodePage(std::string_view bytes, std::string& out) {
    const std::string name = SystemCodePage();
    if (IsAsciiSuperset(name)) {
        // checked and copied a block at a time, while the block is still in the cache
        constexpr std::size_t Block = 64 * 1024;
        out.clear();
        out.reserve(bytes.size());
        std::size_t done = 0;
        while (done < bytes.size() && IsAscii(bytes.substr(done, Block))) {
            out.append(bytes.substr(done, Block));
            done += Block;
        }
        if (done >= bytes.size())
            return;
    }
    out = ConvertToUtf8(bytes, name);
}

bool IsValidUtf8(std::string_view bytes) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool blocks = __builtin_cpu_supports("avx2");
    if (blocks)
        return utf8check::IsValidUtf8Blocks(bytes);
#endif
    return IsValidUtf8Bytewise(bytes);
}

bool IsValidCodePageText(std::string_view bytes) {
    const std::string name = SystemCodePage();
    if (IsUtf8Name(name))
        return IsValidUtf8(bytes);
    if (IsAsciiSuperset(name) && IsAscii(bytes))
        return true;
    Iconv cv("UTF-8", name);
    bool replaced = false;
    if (cv.Ok())
        cv.Convert(bytes, "", false, &replaced);
    return cv.Ok() && !replaced;
}

TDecodedText DecodeFileText(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    TDecodedText d;
    if (bytes.starts_with(bom)) {
        d.HadBom = true;
        d.WasUtf8 = true;
        bytes.remove_prefix(bom.size());
        d.Text = IsValidUtf8(bytes) ? std::string(bytes) : ConvertToUtf8(bytes, "UTF-8");
        return d;
    }
    if (IsValidUtf8(bytes)) {
        d.WasUtf8 = true;
        d.Text = std::string(bytes);
        return d;
    }
    d.Text = FromCodePage(bytes);
    return d;
}

std::string EncodeFileText(std::string_view utf8, bool asUtf8, bool withBom) {
    if (asUtf8)
        return (withBom ? std::string("\xEF\xBB\xBF") : std::string()) + std::string(utf8);
    return ToCodePage(utf8);
}

std::size_t CodePagePrefixLength(std::string_view utf8, std::size_t bytes) {
    const bool utf8CodePage = SystemCodePageIsUtf8();
    std::size_t i = 0, used = 0;
    while (i < utf8.size()) {
        // One character: a lead byte and the continuation bytes that follow it, so that a broken
        // sequence is never split either.
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xC0) {
            const std::size_t most = std::min(Utf8Length(lead), utf8.size() - i);
            while (n < most && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
                ++n;
        }
        const std::size_t size = lead < 0x80 ? 1 : utf8CodePage ? n : 2;
        if (used + size > bytes)
            break;
        used += size;
        i += n;
    }
    return i;
}

} // namespace text
