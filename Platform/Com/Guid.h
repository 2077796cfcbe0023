/*
 * Turns the braced text into numeric parts, at compile time or at run time through the same
 * parser. Parse checks length and punctuation before HexField touches a digit, so its fixed
 * offsets stay inside the text. Malformed input comes back as nullopt from Parse and as a compile
 * error from MakeGUID.
 */
#pragma once
// Interface identifiers in the registry form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace com {

struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::array<std::uint8_t, 8> D4{};

    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;

    // Parses the braced form; nullopt for anything else.
    static constexpr std::optional<TGUID> Parse(std::string_view text);
    std::string ToString() const;
};

namespace detail {
// Accepts both letter cases; -1 marks a character that is not a hex digit.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The caller ensures that pos + len lies within the text and that len is at most 16, the digits a
// 64-bit value holds. "1F" gives 1, then 1 << 4 | 15 = 31.
constexpr std::optional<std::uint64_t> HexField(std::string_view text, std::size_t pos,
                                                std::size_t len) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < len; ++i) {
        const int d = HexDigit(text[pos + i]);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(d);
    }
    return value;
}
} // namespace detail

constexpr std::optional<TGUID> TGUID::Parse(std::string_view text) {
    // {8-4-4-4-12}: 38 characters with braces and hyphens at fixed places.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    const auto d1 = detail::HexField(text, 1, 8);
    const auto d2 = detail::HexField(text, 10, 4);
    const auto d3 = detail::HexField(text, 15, 4);
    if (!d1 || !d2 || !d3)
        return std::nullopt;
    TGUID g;
    g.D1 = static_cast<std::uint32_t>(*d1);
    g.D2 = static_cast<std::uint16_t>(*d2);
    g.D3 = static_cast<std::uint16_t>(*d3);
    // Starts of the eight digit pairs; the step from 22 to 25 passes the hyphen at 24.
    constexpr std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto b = detail::HexField(text, bytePos[i], 2);
        if (!b)
            return std::nullopt;
        g.D4[i] = static_cast<std::uint8_t>(*b);
    }
    return g;
}

// For identifiers written in the source: a malformed literal fails to compile.
consteval TGUID MakeGUID(std::string_view text) {
    // The throw below cannot be evaluated in a constant expression, which is what stops the build.
    const auto g = TGUID::Parse(text);
    if (!g)
        throw std::invalid_argument("malformed GUID literal");
    return *g;
}

} // namespace com
