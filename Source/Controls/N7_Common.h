#pragma once
// The drawing and property helpers that every control of the kit shares: frame lines and bevel
// rings, the edit frame, thick sides, the dotted frame, the shaded face of the flat controls,
// arrow and drop-down glyphs, the parent's background under a transparent control, and small
// helpers over published properties.

#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"

#include <cstdint>
#include <string_view>

namespace n7 {

// The sides of a kit control's frame; bit 0 left, 1 top, 2 right, 3 bottom.
enum TSide : std::uint8_t { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
using TSides = std::uint8_t;
inline constexpr TSides AllSides = sdLeft | sdTop | sdRight | sdBottom;

// Where an arrow glyph points.
enum TArrowDirection : int { adUp = 0, adDown = 1, adLeft = 2, adRight = 3 };

// One-pixel lines on the chosen sides: left and top in `upperLeft`, right (at right - 1) and
// bottom (at bottom - 1) in `lowerRight`; a colour of clNone skips its lines. Answers the
// rectangle less one pixel on each chosen side, drawn or not.
vcl::TRect PaintSideLines(vcl::TCanvas& canvas, vcl::TRect rect, vcl::TColor upperLeft,
                          vcl::TColor lowerRight, TSides sides);
vcl::TRect PaintFrameLines(vcl::TCanvas& canvas, vcl::TRect rect, vcl::TColor color,
                           TSides sides = AllSides);
// `rings` nested PaintSideLines; answers the innermost rectangle.
vcl::TRect PaintBevelRings(vcl::TCanvas& canvas, vcl::TRect rect, vcl::TColor upperLeft,
                           vcl::TColor lowerRight, TSides sides, int rings);
// A kit edit's frame on (0, 0, width, height): unless flat, two rings in `ringColor` on every
// side; then lines in `frameColor` on the chosen sides.
void PaintEditFrame(vcl::TCanvas& canvas, int width, int height, bool flat, TSides sides,
                    vcl::TColor frameColor, vcl::TColor ringColor);
// `thickness` lines inward from each chosen side; nothing for clNone.
void PaintThickSides(vcl::TCanvas& canvas, const vcl::TRect& rect, vcl::TColor color, TSides sides,
                     int thickness);
// Every second pixel of the edges black, starting with the second; answers the rectangle less one
// pixel on every side.
vcl::TRect PaintDottedFrame(vcl::TCanvas& canvas, const vcl::TRect& rect);
// The face of the flat controls: filled, outlined in the end colour one pixel in, then lightening
// diagonally from the top-left corner, from the start colour (three steps lighter when hot)
// towards the end colour.
void PaintShadedFace(vcl::TCanvas& canvas, vcl::TRect rect, vcl::TColor fillColor, bool hot,
                     vcl::TColor endColor, vcl::TColor startColor);
// The arrow of an arrow button (a TArrowDirection; other values draw nothing).
void PaintArrowGlyph(vcl::TCanvas& canvas, const vcl::TRect& rect, bool flat, bool enabled,
                     bool pressed, int direction);
void PaintDropDownGlyph(vcl::TCanvas& canvas, const vcl::TRect& rect, bool flat, bool enabled,
                        bool pressed);
// A rectangle of that size in the middle of `rect`.
vcl::TRect CenterRectIn(const vcl::TRect& rect, int width, int height);

// The parent's background and own painting (not its other children) under the control, into the
// canvas at the control's origin. With `invalidateParent` a parent that is neither a painted
// control nor a form is repainted as well.
void PaintParentBackground(vcl::TControl* control, vcl::TCanvas& canvas, bool invalidateParent);

// The font's cell height plus 2.
int FontLineHeight(const vcl::TFont& font);
// The date of a text; today for an empty text, the empty masks "-  -" and "/  /", and a text
// that reads as no date.
text::TDateTime TextToDateOrToday(std::string_view text);
// The parent's published Color, or the fallback without a parent.
vcl::TColor ParentColorOf(const vcl::TControl* control, vcl::TColor fallback);
// Repaints each direct child whose published Transparent is on.
void RepaintTransparentChildren(vcl::TWinControl* control);
// Sets the published value when there is a component that publishes it.
void SetPublishedOrd(vcl::TComponent* component, std::string_view name, std::int64_t value);

} // namespace n7
