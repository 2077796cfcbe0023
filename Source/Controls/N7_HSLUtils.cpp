/*
 * Turns a colour into red, green and blue parts, then into hue, saturation and lightness from 0 to
 * 240, the scale on which two colours are compared for closeness. Pure red gives hue 0, saturation
 * 240, lightness 120.
 */
#include "Controls/N7_HSLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace n7 {

using namespace vcl;

TRGBParts ColorToRGBParts(TColor color) {
    const TColor c = ColorToRGB(color);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

namespace {
// Scaled to 0..240 and rounded to the nearest, halves to the even neighbour.
std::uint8_t Scale240(double v) {
    return static_cast<std::uint8_t>(std::nearbyint(v * 240.0));
}
} // namespace

THueSatLum ColorToHueSatLum(TColor color) {
    const TRGBParts p = ColorToRGBParts(color);
    const double r = p.Red / 255.0, g = p.Green / 255.0, b = p.Blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    if (max != min) {
        const double d = max - min;
        s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
        if (r == max)
            h = (g - b) / d;
        else if (g == max)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        // Only the red branch can go negative, when blue exceeds green: -0.5 / 6 becomes about
        // 0.917, hue 220 after scaling.
        if (h < 0)
            h += 1;
    }
    return {Scale240(h), Scale240(s), Scale240(l)};
}

bool ColorsClose(TColor a, TColor b) {
    const THueSatLum x = ColorToHueSatLum(a), y = ColorToHueSatLum(b);
    return std::abs(x.Hue - y.Hue) < 20 && std::abs(x.Lightness - y.Lightness) < 60;
}

} // namespace n7
