#pragma once
// Colour values: $00BBGGRR for a literal colour; a high byte of $FF names a system colour.

#include <cstdint>

namespace vcl {
using TColor = std::int32_t;
} // namespace vcl
