#pragma once
// Colours as hue, saturation and lightness on the kit's 0 to 240 scale, and the closeness test
// the kit's glyphs use to keep a colour readable on the window colour.

#include "Platform/Vcl/Graphics.h"

#include <cstdint>

namespace n7 {

struct THueSatLum {
    std::uint8_t Hue = 0; // 240 can occur and is the same hue as 0
    std::uint8_t Saturation = 0;
    std::uint8_t Lightness = 0;
    friend bool operator==(const THueSatLum&, const THueSatLum&) = default;
};

struct TRGBParts {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const TRGBParts&, const TRGBParts&) = default;
};

// The channels of a colour, a system colour resolved first.
TRGBParts ColorToRGBParts(vcl::TColor color);
THueSatLum ColorToHueSatLum(vcl::TColor color);
// Hues less than 20 apart and lightnesses less than 60 apart; saturation does not count, and hue
// is not taken round the circle (239 and 1 are far apart).
bool ColorsClose(vcl::TColor a, vcl::TColor b);

} // namespace n7
