#pragma once
// The quote field table: 64 records of field name, value, length and kind, and the position of
// WAREID with its bit in a 64-bit field mask (bit 63 for the first field).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct TMarketFieldRcd {
    std::string_view Name;
    std::int32_t Value;
    std::int32_t Length;
    std::int32_t Kind;
};

inline constexpr std::size_t MarketFieldCount = 64;
extern const std::array<TMarketFieldRcd, MarketFieldCount> MarketFields;

// Where WAREID stands in the table, and its bit: bit 63 shifted right by that position.
extern const std::size_t WareIDFieldIndex;
extern const std::uint64_t WareIDFieldMask;
