#pragma once
// The tag text language of the kit's captions: its painter and its stripper.

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Graphics.h"
#include "Platform/Vcl/Types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace n7 {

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
