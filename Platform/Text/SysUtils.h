#pragma once
// Text helpers with the platform's rules: trimming removes every byte up to blank (0x00-0x20),
// case folding touches ASCII letters only.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace text {

constexpr bool IsTrimByte(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Inline and without bounds checks: they run for every value of a grid row.
inline std::string_view TrimLeftView(std::string_view s) {
    const char* b = s.data();
    const char* const e = b + s.size();
    while (b < e && IsTrimByte(*b))
        ++b;
    return {b, static_cast<std::size_t>(e - b)};
}
inline std::string_view TrimRightView(std::string_view s) {
    const char* const b = s.data();
    const char* e = b + s.size();
    while (e > b && IsTrimByte(e[-1]))
        --e;
    return {b, static_cast<std::size_t>(e - b)};
}
inline std::string_view TrimView(std::string_view s) {
    return TrimRightView(TrimLeftView(s));
}
inline std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}
inline std::string TrimLeft(std::string_view s) {
    return std::string(TrimLeftView(s));
}
inline std::string TrimRight(std::string_view s) {
    return std::string(TrimRightView(s));
}

// Cuts up to `count` tokens from `text` at `pos` on into `out`: each ends at the next separator,
// which is consumed. Answers how many it found (fewer when the text ends first); `pos` moves past
// the last one. `out` has room for `count`; entries past the answer may have been written.
std::size_t CutTokens(std::string_view text, std::size_t& pos, char separator,
                      std::string_view* out, std::size_t count);
// The same, and `wide` holds the places in `out` of the tokens that hold a byte above ASCII, in
// order (the separator is ASCII).
std::size_t CutTokens(std::string_view text, std::size_t& pos, char separator,
                      std::string_view* out, std::size_t count, std::vector<std::uint32_t>& wide);

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// <0, 0, >0 comparing byte by byte after ASCII upper-casing.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);

// Hash and equality without regard to ASCII case, for unordered containers keyed by names.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept;
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return SameText(a, b);
    }
};
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return CompareText(a, b) < 0;
    }
};

// The platform's conversion error ("'%s' is not a valid integer value" and its kin).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files that the program reads are regular files: a FIFO, a device or a folder would block the
// read or never end it. OpenForReading opens one for reading and answers its descriptor, or -1
// with why in `reason` ("is not a regular file", or the system's reason, "Is a directory" for a
// folder).
int OpenForReading(const std::string& path, std::string& reason);
// The same, with the file's size as the open descriptor's status gives it.
int OpenForReading(const std::string& path, std::string& reason, std::size_t& size);
// The same with an `error` that names the file ("<file> is not a regular file").
int OpenRegularFile(const std::string& path, std::string& error);
// The whole regular file; false with why in `reason` (as OpenForReading says it).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason);
// The same with an `error` that names the file.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error);
// The same for a data file that may be missing: a missing file answers false quietly, any other
// failure is said on the debugger output.
bool ReadDataFile(const std::string& path, std::string& bytes);

// Numbers in texts always use "." whatever the process locale. Blanks (bytes up to 32) around the
// number are allowed; anything else makes the text not a number. Integers may be written in
// hexadecimal after "$" or "0x".
bool TryStrToInt64(std::string_view s, std::int64_t& value);
bool TryStrToInt(std::string_view s, std::int32_t& value);
std::int32_t StrToInt(std::string_view s); // raises EConvertError
std::int32_t StrToIntDef(std::string_view s, std::int32_t defaultValue);
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloat(std::string_view s); // raises EConvertError
double StrToFloatDef(std::string_view s, double defaultValue);

} // namespace text
