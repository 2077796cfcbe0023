#pragma once
// The drawing and property helpers that every control of the kit shares: frame lines and bevel
// rings, the edit frame, thick sides, the dotted frame, the shaded face of the flat controls,
// arrow and drop-down glyphs, the parent's background under a transparent control, small
// helpers over published properties, and the tag text language of the kit's captions.

#include "Platform/Text/DateTime.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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
// Each channel raised by `by`, stopping at 255: the result stays a literal colour.
vcl::TColor LightenColor(vcl::TColor color, int by);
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
// Stores a property's new value; answers whether it changed.
template <class T> bool StoreChanged(T& field, T value) {
    if (field == value)
        return false;
    field = value;
    return true;
}
// Sets the published value when there is a component that publishes it.
void SetPublishedOrd(vcl::TComponent* component, std::string_view name, std::int64_t value);

// Tag text --------------------------------------------------------------------------------------
//
// A caption with inline tags, in any letter case: "<B>", "<I>" and "<U>" make the style bold,
// italic or underlined, each replacing the others, and "</F>" plain; "<RED>", "<GREEN>", "<BLUE>"
// and "<BLACK>" take the colours of the UI colour settings as they are when the tag is met,
// "<YELLOW>", "<PURPLE>" and "<$BBGGRR>" (hexadecimal) colours of their own; every colour tag
// keeps the colour it replaces in one slot, which "</C>" takes back; "<BR>" breaks the line.
// Other tags are swallowed; a tag that the text ends inside is text.

// The syntax, which the painter, the stripper and the log filter share: `onText` gets each piece
// of text between tags, `onTag` each complete tag from "<" to ">", `onOpenTag` the tag the text
// ends inside. A "<" inside a tag drops the tag begun before it; a ">" outside tags is text.
template <class OnText, class OnTag, class OnOpenTag>
void WalkTaggedText(std::string_view text, OnText&& onText, OnTag&& onTag, OnOpenTag&& onOpenTag) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            onText(text.substr(pos));
            return;
        }
        if (open > pos)
            onText(text.substr(pos, open - pos));
        const std::size_t end = text.find_first_of("<>", open + 1);
        if (end == std::string_view::npos) {
            onOpenTag(text.substr(open));
            return;
        }
        if (text[end] == '>')
            onTag(text.substr(open, end + 1 - open));
        pos = text[end] == '>' ? end + 1 : end;
    }
}

// The colour "</C>" gives back before any colour tag.
inline constexpr vcl::TColor TagTextFirstSavedColor = 0x9C5500;

// One piece of a tagged text as the painter meets it: text in a style and colour, or a line break
// (no text), which takes the height of the style current where it stands.
struct TTaggedRun {
    std::string_view Text;
    bool LineBreak = false;
    vcl::TFontStyles Style = 0;
    vcl::TColor Color = 0;
};

// Where the tags leave the style and the colour.
struct TTagTextEnd {
    vcl::TFontStyles Style = 0;
    vcl::TColor Color = 0;
};

// Applies the tags from the style and colour given, handing over each run and line break in
// order; the texts of the runs lie in `text`.
TTagTextEnd ForEachTaggedRun(std::string_view text, vcl::TFontStyles style, vcl::TColor color,
                             const std::function<void(const TTaggedRun&)>& onRun);

// Paints the text with its tags applied from the rectangle's top-left corner in the canvas's font
// and brush. A run that does not fit before the right edge is cut after as many code-page bytes
// as widths of "A" fit, never inside a character, and goes on at the left edge one line lower
// (the height of "|" plus `lineSpacing`); at least one character goes on a line. Nothing is
// clipped. The canvas's font keeps the style and colour the tags leave.
void PaintTaggedText(vcl::TCanvas& canvas, std::string_view text, const vcl::TRect& rect,
                     int lineSpacing);

// The text without its tags, every "<BR>" as CR LF, a tag that the text ends inside kept as text.
std::string StripTextTags(std::string_view text);

} // namespace n7
