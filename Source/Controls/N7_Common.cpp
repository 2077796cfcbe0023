#include "Controls/N7_Common.h"

#include "Controls/uUIColors.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <cstdint>
#include <optional>

namespace n7 {

using namespace vcl;

// Tag text --------------------------------------------------------------------------------------

namespace {

// The colour of a "<$...>" tag: hexadecimal digits after the "$"; nothing for any other text, and
// for a value above $FFFFFF, which would name a system colour.
std::optional<TColor> TagColor(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const char u = text::AsciiUpper(c);
        const int d = c >= '0' && c <= '9' ? c - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
        if (value > 0xFFFFFF)
            return std::nullopt;
    }
    return static_cast<TColor>(value);
}

struct TTagState {
    TFontStyles Style = 0;
    TColor Color = 0;
    TColor Saved = TagTextFirstSavedColor;

    void SetColor(TColor color) {
        Saved = Color;
        Color = color;
    }
};

// One complete tag; answers whether it breaks the line.
bool ApplyTextTag(std::string_view tag, TTagState& state) {
    struct TNamedTag {
        std::string_view Tag;
        TFontStyles Style;
    };
    static constexpr TNamedTag styles[] = {
        {"<B>", fsBold}, {"<I>", fsItalic}, {"<U>", fsUnderline}, {"</F>", 0}};
    for (const TNamedTag& s : styles)
        if (text::SameText(tag, s.Tag)) {
            state.Style = s.Style;
            return false;
        }
    if (text::SameText(tag, "<BR>"))
        return true;
    if (text::SameText(tag, "</C>"))
        state.Color = state.Saved;
    else if (text::SameText(tag, "<RED>"))
        state.SetColor(UIColors.UI_COLOR_RED);
    else if (text::SameText(tag, "<GREEN>"))
        state.SetColor(UIColors.UI_COLOR_GREEN);
    else if (text::SameText(tag, "<BLUE>"))
        state.SetColor(UIColors.UI_COLOR_BLUE);
    else if (text::SameText(tag, "<BLACK>"))
        state.SetColor(UIColors.UI_COLOR_BLACK);
    else if (text::SameText(tag, "<YELLOW>"))
        state.SetColor(0x00FFFF);
    else if (text::SameText(tag, "<PURPLE>"))
        state.SetColor(0x800080);
    else if (tag.size() >= 3 && tag[1] == '$')
        state.SetColor(TagColor(tag.substr(2, tag.size() - 3)).value_or(state.Color));
    return false;
}

// Where the painter stands.
struct TPen {
    int X;
    int Y;
    int Left;
    int Right;
    int LineSpacing;
};

void NewLine(TCanvas& canvas, TPen& pen) {
    pen.Y += canvas.TextHeight("|") + pen.LineSpacing;
    pen.X = pen.Left;
}

// How much of a run that does not fit goes on this line: as many code-page bytes as widths of
// "A" fit into the room left, never cutting a character; at the start of a line at least one
// character, so that a rectangle narrower than one character still comes to an end.
std::size_t WrappedRunCut(std::string_view run, int room, int widthOfA, bool lineStart) {
    if (widthOfA <= 0)
        return run.size();
    const std::size_t bytes = room > 0 ? static_cast<std::size_t>(room / widthOfA) : 0;
    std::size_t cut = text::CodePagePrefixLength(run, bytes);
    // a character takes four bytes at most
    for (std::size_t one = 1; cut == 0 && lineStart && one <= 4; ++one)
        cut = text::CodePagePrefixLength(run, one);
    return cut;
}

void PaintWrappedRun(TCanvas& canvas, std::string_view run, TPen& pen) {
    while (!run.empty()) {
        const int width = canvas.TextWidth(run);
        if (pen.X + width <= pen.Right) {
            canvas.TextOut(pen.X, pen.Y, run);
            pen.X += width;
            return;
        }
        const std::size_t cut =
            WrappedRunCut(run, pen.Right - pen.X, canvas.TextWidth("A"), pen.X == pen.Left);
        if (cut > 0)
            canvas.TextOut(pen.X, pen.Y, run.substr(0, cut));
        run.remove_prefix(cut);
        NewLine(canvas, pen);
    }
}

} // namespace

TTagTextEnd ForEachTaggedRun(std::string_view text, TFontStyles style, TColor color,
                             const std::function<void(const TTaggedRun&)>& onRun) {
    TTagState state{style, color};
    const auto runOf = [&](std::string_view piece) {
        onRun(TTaggedRun{piece, false, state.Style, state.Color});
    };
    WalkTaggedText(
        text, runOf,
        [&](std::string_view tag) {
            if (ApplyTextTag(tag, state))
                onRun(TTaggedRun{{}, true, state.Style, state.Color});
        },
        runOf);
    return {state.Style, state.Color};
}

void PaintTaggedText(TCanvas& canvas, std::string_view text, const TRect& rect, int lineSpacing) {
    TPen pen{rect.Left, rect.Top, rect.Left, rect.Right, lineSpacing};
    TFont& font = canvas.Font();
    const TTagTextEnd end =
        ForEachTaggedRun(text, font.Style(), font.Color(), [&](const TTaggedRun& run) {
            font.SetStyle(run.Style);
            font.SetColor(run.Color);
            if (run.LineBreak)
                NewLine(canvas, pen);
            else
                PaintWrappedRun(canvas, run.Text, pen);
        });
    font.SetStyle(end.Style);
    font.SetColor(end.Color);
}

std::string StripTextTags(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    const auto keep = [&](std::string_view piece) { result += piece; };
    WalkTaggedText(
        text, keep,
        [&](std::string_view tag) {
            if (text::SameText(tag, "<BR>"))
                result += "\r\n";
        },
        keep);
    return result;
}

} // namespace n7
