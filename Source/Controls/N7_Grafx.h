#pragma once
// The kit's gradient painter and its transparent glyph painter.

#include "Platform/Vcl/Canvas.h"

#include <vector>

namespace n7 {

enum class TGradientDirection {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox
};
using enum TGradientDirection;

// The gradient from `startColor` to `stopColor` over the rectangle (see TGradientDirection's
// pictures in the kit's panels and buttons): with gdHorizontalEnd the top row is the start colour
// and the bottom row the stop colour. `colorStep` 1 ends every band where its colour changes; a
// larger step makes bands of at least (255 div step + 1 above 8, else step) rows.
void PaintGradientArea(vcl::TCanvas& canvas, const vcl::TRect& rect, TGradientDirection direction,
                       int colorStep, vcl::TColor stopColor, vcl::TColor startColor);

// The colours of `steps` steps from `from` (first) to `to` (last), both ends exact, each channel
// the whole part of its linear blend; equal neighbours are merged into bands of at least the
// least band length of `colorStep`.
std::vector<vcl::TColor> GradientSteps(vcl::TColor from, vcl::TColor to, int steps, int colorStep);

// The source part of the bitmap, stretched into the destination, pixels of `transparentColor`
// leaving the canvas as it was.
void PaintGlyphTransparent(vcl::TCanvas& canvas, const vcl::TBitmap& bitmap, const vcl::TRect& dest,
                           vcl::TColor transparentColor, const vcl::TRect& source);

} // namespace n7
