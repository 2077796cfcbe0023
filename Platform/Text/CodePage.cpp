#include "Platform/Text/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace text {
namespace {

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The name in capitals without '-' and '_', so that "gbk", "GBK" and "utf_8" compare as meant.
std::string NormalName(std::string_view name) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_')
            n += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return n;
}

// How many bytes from the start are ASCII.
std::size_t AsciiPrefix(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const int high =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (high != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && !(static_cast<unsigned char>(p[i]) & 0x80))
        ++i;
    return i;
}

bool IsAscii(std::string_view bytes) {
    return AsciiPrefix(bytes.data(), bytes.size()) == bytes.size();
}

// Converts all of `in` with an open descriptor; an input sequence that cannot be converted is
// replaced (and `replaced` set). When the input is UTF-8 a whole character is skipped, otherwise
// one byte.
std::string ConvertWith(iconv_t cd, std::string_view in, std::string_view replacement,
                        bool inputIsUtf8, bool* replaced = nullptr) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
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
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst);
    return out;
}

const iconv_t NoDescriptor = reinterpret_cast<iconv_t>(-1);

// The descriptors a thread has opened, kept open for its next texts (a descriptor serves one
// thread at a time).
class TDescriptors {
public:
    TDescriptors() = default;
    TDescriptors(const TDescriptors&) = delete;
    TDescriptors& operator=(const TDescriptors&) = delete;
    ~TDescriptors() {
        for (const TEntry& e : entries_)
            if (e.Cd != NoDescriptor)
                iconv_close(e.Cd);
    }
    // NoDescriptor when iconv does not know one of the names.
    iconv_t Get(std::string_view to, std::string_view from) {
        for (const TEntry& e : entries_)
            if (e.To == to && e.From == from)
                return e.Cd;
        const std::string t(to), f(from);
        entries_.push_back({t, f, iconv_open(t.c_str(), f.c_str())});
        return entries_.back().Cd;
    }

private:
    struct TEntry {
        std::string To, From;
        iconv_t Cd;
    };
    std::vector<TEntry> entries_;
};

iconv_t Descriptor(std::string_view to, std::string_view from) {
    thread_local TDescriptors descriptors;
    return descriptors.Get(to, from);
}

// UTF-8 bytes of a code point of the basic plane, packed: the bytes in memory order in the low
// three bytes, their count in the high byte.
std::uint32_t PackedUtf8(std::uint32_t cp) {
    std::uint8_t b[4] = {};
    std::uint32_t n;
    if (cp < 0x80) {
        b[0] = static_cast<std::uint8_t>(cp);
        n = 1;
    } else if (cp < 0x800) {
        b[0] = static_cast<std::uint8_t>(0xC0 | cp >> 6);
        b[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
        n = 2;
    } else {
        b[0] = static_cast<std::uint8_t>(0xE0 | cp >> 12);
        b[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        b[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
        n = 3;
    }
    std::uint32_t packed = 0;
    std::memcpy(&packed, b, 3);
    return (packed & 0x00FFFFFF) | n << 24;
}

constexpr std::uint32_t PackedReplacement = 0x03BDBFEF; // U+FFFD

// The mapping of a code page that keeps ASCII and writes every other character of the basic plane
// in one or two bytes (GBK, CP936, GB2312, Big5 ...), taken from iconv once: by first byte and
// pair of bytes for reading, by code point for writing. Looking a character up in them gives what
// iconv gives, without a call per text.
struct TPairTables {
    enum TKind : std::uint8_t { Invalid, Ascii, Single, Lead };
    std::array<TKind, 256> Kind{};
    // packed UTF-8 of a single byte, and of a lead and a trail at (lead - 0x80) * 256 + trail;
    // 0 where iconv refuses them
    std::array<std::uint32_t, 256> Singles{};
    std::vector<std::uint32_t> Pairs = std::vector<std::uint32_t>(128 * 256, 0);
    // the code-page bytes of each code point below 0x10000: lead * 256 + trail, or the one byte;
    // 0 where the code page has no such character, Dropped where iconv writes nothing for it
    static constexpr std::uint16_t Dropped = 0xFFFF;
    std::vector<std::uint16_t> Bytes = std::vector<std::uint16_t>(0x10000, 0);
    // Beyond the basic plane iconv writes nothing for the tag characters and has none of the
    // others ('?').
    static constexpr std::uint32_t TagsFirst = 0xE0000, TagsLast = 0xE007F;
    bool TagsDropped = false;
};

enum class TOneResult { Converted, Incomplete, Refused };

// One conversion of `in` alone by iconv.
TOneResult ConvertOne(iconv_t cd, const char* in, std::size_t n, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t srcLeft = n;
    char buf[16];
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.assign(buf, dst);
    if (r != static_cast<std::size_t>(-1) && srcLeft == 0)
        return TOneResult::Converted;
    return r == static_cast<std::size_t>(-1) && errno == EINVAL ? TOneResult::Incomplete
                                                                : TOneResult::Refused;
}

// The code point of a UTF-8 text holding exactly one character of the basic plane; false else.
bool OneBasicCharacter(std::string_view u, std::uint32_t& cp) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(u[i]));
    };
    if (u.size() == 1 && b(0) < 0x80)
        cp = b(0);
    else if (u.size() == 2 && b(0) >= 0xC2 && b(0) < 0xE0)
        cp = (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    else if (u.size() == 3 && b(0) >= 0xE0 && b(0) < 0xF0)
        cp = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    else
        return false;
    return true;
}

std::unique_ptr<TPairTables> BuildPairTables(const std::string& name) {
    const iconv_t reader = iconv_open("UTF-8", name.c_str());
    if (reader == NoDescriptor)
        return nullptr;
    const iconv_t writer = iconv_open(name.c_str(), "UTF-8");
    if (writer == NoDescriptor) {
        iconv_close(reader);
        return nullptr;
    }
    auto t = std::make_unique<TPairTables>();
    const auto build = [&] {
        std::string out;
        std::uint32_t cp = 0;
        for (unsigned b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const TOneResult r = ConvertOne(reader, &c, 1, out);
            if (b < 0x80) {
                if (r != TOneResult::Converted || out != std::string_view(&c, 1))
                    return false; // not a code page that keeps ASCII
                t->Kind[b] = TPairTables::Ascii;
            } else if (r == TOneResult::Incomplete) {
                t->Kind[b] = TPairTables::Lead;
            } else if (r == TOneResult::Converted) {
                if (!OneBasicCharacter(out, cp))
                    return false;
                t->Kind[b] = TPairTables::Single;
                t->Singles[b] = PackedUtf8(cp);
            }
        }
        for (unsigned lead = 0x80; lead < 256; ++lead) {
            if (t->Kind[lead] != TPairTables::Lead)
                continue;
            for (unsigned trail = 0; trail < 256; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const TOneResult r = ConvertOne(reader, pair, 2, out);
                if (r == TOneResult::Incomplete)
                    return false; // a longer sequence: not a code page of pairs
                if (r != TOneResult::Converted)
                    continue;
                if (!OneBasicCharacter(out, cp))
                    return false;
                t->Pairs[(lead - 0x80) * 256 + trail] = PackedUtf8(cp);
            }
        }
        for (cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000)
                continue;
            const std::uint32_t packed = PackedUtf8(cp);
            char utf8[4];
            std::memcpy(utf8, &packed, 4);
            if (ConvertOne(writer, utf8, packed >> 24, out) != TOneResult::Converted)
                continue;
            if (out.empty())
                t->Bytes[cp] = TPairTables::Dropped;
            else if (out.size() == 1 && out[0] != '\0')
                t->Bytes[cp] = static_cast<unsigned char>(out[0]);
            else if (out.size() == 2 && static_cast<unsigned char>(out[0]) >= 0x80)
                t->Bytes[cp] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                          static_cast<unsigned char>(out[1]));
            else
                return false;
        }
        // beyond the basic plane: the tag characters all alike, the others not at all, as far
        // as some of every plane tell
        const auto beyond = [&](std::uint32_t c) {
            char utf8[4] = {
                static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
            return ConvertOne(writer, utf8, 4, out);
        };
        t->TagsDropped = beyond(TPairTables::TagsFirst) == TOneResult::Converted && out.empty();
        for (std::uint32_t c = TPairTables::TagsFirst; c <= TPairTables::TagsLast; ++c)
            if ((beyond(c) == TOneResult::Converted && out.empty()) != t->TagsDropped)
                return false;
        for (std::uint32_t c = 0x10000; c < 0x110000; c += 0x1001)
            if ((c < TPairTables::TagsFirst || c > TPairTables::TagsLast) &&
                beyond(c) != TOneResult::Refused)
                return false;
        return true;
    };
    const bool ok = build();
    iconv_close(reader);
    iconv_close(writer);
    return ok ? std::move(t) : nullptr;
}

// Output gathered in a buffer on the stack and appended a piece at a time.
class TOutput {
public:
    explicit TOutput(std::string& out) : out_(out) {}
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;
    ~TOutput() { Flush(); }

    void Put(const char* p, std::size_t n) {
        if (n > sizeof buf_ - used_) {
            Flush();
            if (n > sizeof buf_) {
                out_.append(p, n);
                return;
            }
        }
        std::memcpy(buf_ + used_, p, n);
        used_ += n;
    }
    // Room for `n` bytes at the returned place; Commit says how many were written.
    char* Room(std::size_t n) {
        if (n > sizeof buf_ - used_)
            Flush();
        return buf_ + used_;
    }
    void Commit(std::size_t n) { used_ += n; }
    void Flush() {
        out_.append(buf_, used_);
        used_ = 0;
    }

private:
    std::string& out_;
    std::size_t used_ = 0;
    char buf_[8192];
};

// The code page's bytes in UTF-8, appended to `out`; as iconv with the replacement of
// ConvertWith does it.
void ReadPairs(const TPairTables& t, std::string_view in, std::string& out) {
    TOutput o(out);
    const char* p = in.data();
    const char* const end = p + in.size();
    while (p < end) {
        const std::size_t ascii = AsciiPrefix(p, static_cast<std::size_t>(end - p));
        o.Put(p, ascii);
        p += ascii;
        // a run of characters above ASCII
        while (p < end && (static_cast<unsigned char>(*p) & 0x80)) {
            const auto c = static_cast<unsigned char>(*p);
            std::uint32_t packed = PackedReplacement;
            std::size_t used = 1;
            if (t.Kind[c] == TPairTables::Lead) {
                if (end - p >= 2) {
                    const std::uint32_t pair =
                        t.Pairs[(c - 0x80u) * 256 + static_cast<unsigned char>(p[1])];
                    if (pair != 0) {
                        packed = pair;
                        used = 2;
                    }
                }
            } else if (t.Kind[c] == TPairTables::Single) {
                packed = t.Singles[c];
            }
            std::memcpy(o.Room(4), &packed, 4);
            o.Commit(packed >> 24);
            p += used;
        }
    }
}

// Whether every byte above ASCII is a character of the code page alone or with the next byte, so
// that reading the text replaces nothing.
bool PairsAreCharacters(const TPairTables& t, std::string_view in) {
    const char* p = in.data();
    const char* const end = p + in.size();
    while (p < end) {
        p += AsciiPrefix(p, static_cast<std::size_t>(end - p));
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p);
        if (t.Kind[c] == TPairTables::Single) {
            ++p;
        } else if (t.Kind[c] == TPairTables::Lead && end - p >= 2 &&
                   t.Pairs[(c - 0x80u) * 256 + static_cast<unsigned char>(p[1])] != 0) {
            p += 2;
        } else {
            return false;
        }
    }
    return true;
}

// The code point of a well-formed UTF-8 sequence of `len` bytes at `p`; false when it is not one.
bool DecodeUtf8(const unsigned char* p, std::size_t len, std::size_t left, std::uint32_t& cp) {
    if (left < len)
        return false;
    const unsigned c = p[0];
    unsigned char lo = 0x80, hi = 0xBF;
    switch (len) {
    case 2:
        if (c < 0xC2)
            return false;
        break;
    case 3:
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
        break;
    case 4:
        if (c > 0xF4)
            return false;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
        break;
    default:
        return false;
    }
    if (p[1] < lo || p[1] > hi)
        return false;
    for (std::size_t k = 2; k < len; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return false;
    if (len == 2)
        cp = (c & 0x1F) << 6 | (p[1] & 0x3F);
    else if (len == 3)
        cp = (c & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3F);
    else
        cp = (c & 0x07) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3F);
    return true;
}

// UTF-8 in the code page's bytes, appended to `out`; a character the code page lacks, or a
// sequence that is no character, becomes '?', as with ConvertWith.
void WritePairs(const TPairTables& t, std::string_view in, std::string& out) {
    TOutput o(out);
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* const end = p + in.size();
    while (p < end) {
        const std::size_t ascii =
            AsciiPrefix(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
        o.Put(reinterpret_cast<const char*>(p), ascii);
        p += ascii;
        while (p < end && (*p & 0x80)) {
            const auto left = static_cast<std::size_t>(end - p);
            const std::size_t len = Utf8Length(*p);
            std::uint32_t cp = 0;
            char* dst = o.Room(2);
            const bool character = DecodeUtf8(p, len, left, cp);
            if (character && cp < 0x10000 && t.Bytes[cp] != 0) {
                const std::uint16_t bytes = t.Bytes[cp];
                if (bytes == TPairTables::Dropped) {
                } else if (bytes >= 0x100) {
                    dst[0] = static_cast<char>(bytes >> 8);
                    dst[1] = static_cast<char>(bytes & 0xFF);
                    o.Commit(2);
                } else {
                    dst[0] = static_cast<char>(bytes);
                    o.Commit(1);
                }
            } else if (!character || !t.TagsDropped || cp < TPairTables::TagsFirst ||
                       cp > TPairTables::TagsLast) {
                dst[0] = '?';
                o.Commit(1);
            }
            p += std::min(len, left);
        }
    }
}

// A code page by name: whether it is UTF-8 or keeps ASCII, and its pair tables, made on first use.
class TCodePage {
public:
    explicit TCodePage(std::string name) : name_(std::move(name)), normal_(NormalName(name_)) {}
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

    const std::string& Name() const { return name_; }
    bool IsUtf8() const { return normal_ == "UTF8"; }
    // Every byte below 0x80 is that ASCII character, so pure ASCII text needs no conversion.
    bool KeepsAscii() const {
        return IsUtf8() || normal_ == "GBK" || normal_ == "GB2312" || normal_ == "GB18030" ||
               normal_ == "CP936" || normal_ == "EUCCN" || normal_ == "ASCII" ||
               normal_ == "USASCII";
    }
    // Null for UTF-8 and for code pages that are not read in single bytes and pairs.
    const TPairTables* Pairs() const {
        std::call_once(once_, [this] {
            if (!IsUtf8())
                pairs_ = BuildPairTables(name_);
        });
        return pairs_.get();
    }

private:
    std::string name_, normal_;
    mutable std::once_flag once_;
    mutable std::unique_ptr<TPairTables> pairs_;
};

// An object made in place on first use and never destroyed, for what must outlive every static
// object: the log writer still converts texts while the static objects are destroyed at exit.
template <typename T> class TNeverDestroyed {
public:
    TNeverDestroyed() { ::new (static_cast<void*>(storage_)) T(); }
    TNeverDestroyed(const TNeverDestroyed&) = delete;
    TNeverDestroyed& operator=(const TNeverDestroyed&) = delete;
    T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

// Every code page asked for, kept for the life of the program (there are a few).
const TCodePage& CodePageNamed(std::string_view name) {
    thread_local const TCodePage* last = nullptr;
    if (last && last->Name() == name)
        return *last;
    struct TRegistry {
        std::mutex Mutex;
        std::vector<std::unique_ptr<TCodePage>> Pages;
    };
    static TNeverDestroyed<TRegistry> registry;
    TRegistry& r = registry.Get();
    std::lock_guard lock(r.Mutex);
    const auto it = std::find_if(r.Pages.begin(), r.Pages.end(),
                                 [&](const auto& page) { return page->Name() == name; });
    last = it != r.Pages.end()
               ? it->get()
               : r.Pages.emplace_back(std::make_unique<TCodePage>(std::string(name))).get();
    return *last;
}

std::atomic<const TCodePage*>& SystemPage() {
    static std::atomic<const TCodePage*> page{&CodePageNamed("GBK")};
    return page;
}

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
    return SystemPage().load()->Name();
}

bool SetSystemCodePage(std::string_view name) {
    const std::string n(name);
    const iconv_t probe = iconv_open(n.c_str(), "UTF-8");
    if (probe == NoDescriptor)
        return false;
    iconv_close(probe);
    SystemPage().store(&CodePageNamed(n));
    return true;
}

bool SystemCodePageIsUtf8() {
    return SystemPage().load()->IsUtf8();
}

namespace {

void AppendFromUtf8(std::string_view utf8, const TCodePage& page, std::string& out) {
    if (page.IsUtf8() || (page.KeepsAscii() && IsAscii(utf8))) {
        out += utf8;
        return;
    }
    if (const TPairTables* pairs = page.Pairs()) {
        WritePairs(*pairs, utf8, out);
        return;
    }
    const iconv_t cd = Descriptor(page.Name(), "UTF-8");
    out += cd == NoDescriptor ? std::string(utf8) : ConvertWith(cd, utf8, "?", true);
}

void AssignToUtf8(std::string_view bytes, const TCodePage& page, std::string& out) {
    if (page.KeepsAscii() && IsAscii(bytes)) {
        out.assign(bytes);
        return;
    }
    if (page.IsUtf8() && IsValidUtf8(bytes)) {
        out.assign(bytes);
        return;
    }
    if (const TPairTables* pairs = page.Pairs()) {
        out.clear();
        out.reserve(bytes.size() + bytes.size() / 2);
        ReadPairs(*pairs, bytes, out);
        return;
    }
    const iconv_t cd = Descriptor("UTF-8", page.Name());
    if (cd == NoDescriptor)
        out.assign(bytes);
    else
        out = ConvertWith(cd, bytes, "\xEF\xBF\xBD", page.IsUtf8());
}

} // namespace

std::string ConvertFromUtf8(std::string_view utf8, std::string_view encoding) {
    std::string out;
    AppendFromUtf8(utf8, CodePageNamed(encoding), out);
    return out;
}

std::string ConvertToUtf8(std::string_view bytes, std::string_view encoding) {
    std::string out;
    AssignToUtf8(bytes, CodePageNamed(encoding), out);
    return out;
}

std::string ToCodePage(std::string_view utf8) {
    std::string out;
    AppendFromUtf8(utf8, *SystemPage().load(), out);
    return out;
}

void AppendToCodePage(std::string_view utf8, std::string& out) {
    AppendFromUtf8(utf8, *SystemPage().load(), out);
}

std::string FromCodePage(std::string_view bytes) {
    std::string out;
    AssignToUtf8(bytes, *SystemPage().load(), out);
    return out;
}

void FromCodePage(std::string_view bytes, std::string& out) {
    AssignToUtf8(bytes, *SystemPage().load(), out);
}

std::string ConvertWithIconv(std::string_view bytes, std::string_view from, std::string_view to) {
    const iconv_t cd = Descriptor(to, from);
    if (cd == NoDescriptor)
        return std::string(bytes);
    return ConvertWith(cd, bytes, NormalName(to) == "UTF8" ? "\xEF\xBF\xBD" : "?",
                       NormalName(from) == "UTF8");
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
    const TCodePage& page = *SystemPage().load();
    if (page.IsUtf8())
        return IsValidUtf8(bytes);
    if (page.KeepsAscii() && IsAscii(bytes))
        return true;
    if (const TPairTables* pairs = page.Pairs())
        return PairsAreCharacters(*pairs, bytes);
    const iconv_t cd = Descriptor("UTF-8", page.Name());
    if (cd == NoDescriptor)
        return false;
    bool replaced = false;
    ConvertWith(cd, bytes, "", false, &replaced);
    return !replaced;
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
