/*
 * Draws the frames, bevels, shaded faces and arrow glyphs of the controls, supplies a few colour,
 * date and property helpers, and interprets a small tag markup for text. The frame routines build
 * on one side-line painter that returns the rectangle left inside, so rings nest by feeding the
 * result back in. They work on the caller's canvas and leave some pen settings changed. For tagged
 * text, a walker hands over pieces and tags in order, a running style and colour state is updated
 * by the tags, and text pieces and line breaks go to a callback as runs. Painting is one such
 * callback; stripping uses the walker directly and needs no state.
 */
#include "Controls/N7_Common.h"

#include "Controls/N7_HSLUtils.h"
#include "Controls/uUIColors.h"
#include "Platform/Data/FieldValue.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Forms.h"

#include <QFontMetrics>
#include <QImage>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace n7 {

using namespace vcl;

namespace {
void Line(TCanvas& c, int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

// The pen keeps its settings on the canvas between calls, so all three are set here; a leftover
// width or cleared style would otherwise spoil the lines.
void UsePlainPen(TCanvas& c, TColor color) {
    c.Pen().SetColor(color);
    c.Pen().SetWidth(1);
    c.Pen().SetStyle(psSolid);
}
} // namespace

// Right and Bottom lie one past the last pixel, hence the -1 on those sides. The lower-right
// colour is drawn second and so wins the corners both colours share.
TRect PaintSideLines(TCanvas& canvas, TRect r, TColor upperLeft, TColor lowerRight, TSides sides) {
    if (upperLeft != clNone) {
        UsePlainPen(canvas, upperLeft);
        if (sides & sdLeft)
            Line(canvas, r.Left, r.Top, r.Left, r.Bottom);
        if (sides & sdTop)
            Line(canvas, r.Left, r.Top, r.Right, r.Top);
    }
    if (lowerRight != clNone) {
        UsePlainPen(canvas, lowerRight);
        if (sides & sdRight)
            Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        if (sides & sdBottom)
            Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    }
    // The rectangle shrinks for every side asked for, even when its colour is clNone and nothing
    // was drawn, so the layout inside does not depend on the colours. With all sides (0,0,10,10)
    // becomes (1,1,9,9); with left and top only, (1,1,10,10).
    if (sides & sdLeft)
        ++r.Left;
    if (sides & sdTop)
        ++r.Top;
    if (sides & sdRight)
        --r.Right;
    if (sides & sdBottom)
        --r.Bottom;
    return r;
}

TRect PaintFrameLines(TCanvas& canvas, TRect rect, TColor color, TSides sides) {
    return PaintSideLines(canvas, rect, color, color, sides);
}

TRect PaintBevelRings(TCanvas& canvas, TRect rect, TColor upperLeft, TColor lowerRight,
                      TSides sides, int rings) {
    // Each ring starts from the rectangle the previous one left. A side left out of the set never
    // moves inward, so the neighbouring lines keep running to that edge; zero rings return the
    // rectangle unchanged.
    for (int i = 0; i < rings; ++i)
        rect = PaintSideLines(canvas, rect, upperLeft, lowerRight, sides);
    return rect;
}

void PaintEditFrame(TCanvas& canvas, int width, int height, bool flat, TSides sides,
                    TColor frameColor, TColor ringColor) {
    // The frame goes over the outer of the two rings, so it must come last. In the non-flat look
    // the inner ring keeps the ring colour, and so does the outer one on sides missing from the
    // set.
    const TRect r = Rect(0, 0, width, height);
    if (!flat)
        PaintBevelRings(canvas, r, ringColor, ringColor, AllSides, 2);
    PaintFrameLines(canvas, r, frameColor, sides);
}

// Grows inward from the edge: with thickness 2 the right side covers columns Right - 1 and Right -
// 2. Only the pen's style is put back afterwards; its colour and width stay as set here.
void PaintThickSides(TCanvas& canvas, const TRect& r, TColor color, TSides sides, int thickness) {
    if (color == clNone)
        return;
    const TPenStyle style = canvas.Pen().Style();
    UsePlainPen(canvas, color);
    for (int i = 0; i < thickness; ++i) {
        if (sides & sdLeft)
            Line(canvas, r.Left + i, r.Top, r.Left + i, r.Bottom);
        if (sides & sdTop)
            Line(canvas, r.Left, r.Top + i, r.Right, r.Top + i);
        if (sides & sdRight)
            Line(canvas, r.Right - 1 - i, r.Top, r.Right - 1 - i, r.Bottom);
        if (sides & sdBottom)
            Line(canvas, r.Left, r.Bottom - 1 - i, r.Right, r.Bottom - 1 - i);
    }
    canvas.Pen().SetStyle(style);
}

TRect PaintDottedFrame(TCanvas& canvas, const TRect& r) {
    // Every second pixel is set, starting one past the corner, so the top left pixel itself stays
    // untouched.
    for (int x = r.Left + 1; x < r.Right; x += 2) {
        canvas.SetPixel(x, r.Top, clBlack);
        canvas.SetPixel(x, r.Bottom - 1, clBlack);
    }
    for (int y = r.Top + 1; y < r.Bottom; y += 2) {
        canvas.SetPixel(r.Left, y, clBlack);
        canvas.SetPixel(r.Right - 1, y, clBlack);
    }
    return InflateRect(r, -1, -1);
}

TColor LightenColor(TColor c, int by) {
    // A system colour has to become plain RGB before its bytes can be split. Each channel is
    // capped by itself, so a bright one cannot carry into its neighbour: 0xF8 plus 0x0C gives
    // 0xFF.
    c = ColorToRGB(c);
    const auto up = [&](int shift) { return std::min(255, ((c >> shift) & 0xFF) + by) << shift; };
    return static_cast<TColor>(up(0) | up(8) | up(16));
}

// Fills the face, outlines it one pixel in with the end colour, then covers the inside with nested
// L-shaped lines from the top left corner, each lighter than the last until the end colour is
// reached.
void PaintShadedFace(TCanvas& canvas, TRect r, TColor fillColor, bool hot, TColor endColor,
                     TColor startColor) {
    fillColor = ColorToRGB(fillColor);
    endColor = ColorToRGB(endColor);
    canvas.Brush().SetColor(fillColor);
    canvas.FillRect(r);
    r = InflateRect(r, -1, -1);
    UsePlainPen(canvas, endColor);
    canvas.Rectangle(r);
    r = InflateRect(r, -1, -1);
    TColor pen = ColorToRGB(startColor);
    // A hot face starts three normal steps lighter and also climbs faster. From 0xC0C0C0 to
    // 0xF0F0F0 the normal lines run C0, CC, D8, E4, F0 in each channel, the hot ones E4, F2; the
    // last shade then repeats.
    if (hot)
        pen = LightenColor(pen, 3 * 0x0C);
    for (int i = 0; r.Top + i < r.Bottom; ++i) {
        const int x = std::min(r.Left + i, r.Right);
        canvas.Pen().SetColor(pen);
        Line(canvas, x, r.Top + i, x, r.Bottom);
        Line(canvas, x, r.Top + i, r.Right, r.Top + i);
        // The colours are compared as whole numbers, so the highest byte decides first, and the
        // last step may pass the end colour slightly.
        if (pen < endColor)
            pen = LightenColor(pen, hot ? 0x0E : 0x0C);
    }
}

namespace {
TColor GlyphColor(bool flat, bool enabled) {
    if (!enabled)
        return clBtnShadow;
    if (!flat)
        return clBlack;
    // The arrow pixel of the themed drop-down button; without visual styles nothing draws into
    // that bitmap and it stays white.
    const TColor themed = clWhite;
    // A white arrow would vanish on a window colour close to white, so a dark shadow colour
    // replaces it there.
    return ColorsClose(themed, clWindow) ? cl3DDkShadow : themed;
}

// Filled in the colour with the pen off; the pen is solid again and the brush colour as it was
// afterwards.
template <std::size_t N>
void FillGlyph(TCanvas& canvas, TColor color, const std::array<TPoint, N>& points) {
    // Callers spell out the point count, because it cannot be deduced from a braced list.
    const TColor brush = canvas.Brush().Color();
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetColor(color);
    canvas.Polygon(points);
    canvas.Pen().SetStyle(psSolid);
    canvas.Brush().SetColor(brush);
}

struct TGlyphCenter {
    int X, Y;
};
// Halves are rounded down, and the height is reduced by one first: a 16 by 16 rectangle at the
// origin has its centre at (8, 7), a 17 by 17 one at (8, 8).
TGlyphCenter CenterOf(const TRect& r) {
    return {r.Left + (r.Right - r.Left) / 2, r.Top + (r.Height() - 1) / 2};
}
} // namespace

// Finds an anchor point near the centre and places the corners relative to it. Non-flat arrows are
// plain triangles; flat ones have six points, which cut a notch into the base. A direction out of
// range draws nothing.
void PaintArrowGlyph(TCanvas& canvas, const TRect& rect, bool flat, bool enabled, bool pressed,
                     int direction) {
    if (direction < adUp || direction > adRight)
        return;
    const TGlyphCenter c = CenterOf(rect);
    const bool vertical = direction == adUp || direction == adDown;
    int x, y;
    if (!flat) {
        x = vertical ? c.X : c.X - 2;
        y = vertical ? c.Y + 2 : c.Y;
    } else {
        // Indexed by the direction constant, so the entries must stay in the order of those
        // constants.
        static constexpr int dx[] = {0, 0, -1, -3}, dy[] = {4, 2, 0, 0};
        x = c.X + dx[direction];
        y = c.Y + dy[direction];
    }
    // The glyph moves one pixel right and down with a pressed button, but not while disabled.
    if (enabled && pressed) {
        ++x;
        ++y;
    }
    const TColor color = GlyphColor(flat, enabled);
    if (!flat) {
        switch (direction) {
        case adUp:
            FillGlyph<3>(canvas, color, {{{x, y - 5}, {x + 4, y}, {x - 4, y}}});
            break;
        case adDown:
            // In a 17 by 17 rectangle, not pressed, the anchor is (8, 10) and the corners are (8,
            // 11), (5, 7) and (12, 7).
            FillGlyph<3>(canvas, color, {{{x, y + 1}, {x - 3, y - 3}, {x + 4, y - 3}}});
            break;
        case adLeft:
            FillGlyph<3>(canvas, color, {{{x, y}, {x + 4, y - 4}, {x + 4, y + 4}}});
            break;
        default:
            FillGlyph<3>(canvas, color, {{{x + 4, y}, {x, y + 4}, {x, y - 4}}});
            break;
        }
        return;
    }
    switch (direction) {
    case adUp:
        FillGlyph<6>(canvas, color,
                     {{{x, y - 5}, {x + 4, y}, {x + 1, y}, {x, y - 2}, {x - 1, y}, {x - 4, y}}});
        break;
    case adDown:
        FillGlyph<6>(
            canvas, color,
            {{{x, y}, {x - 3, y - 4}, {x, y - 4}, {x, y - 3}, {x + 1, y - 4}, {x + 4, y - 4}}});
        break;
    case adLeft:
        FillGlyph<6>(
            canvas, color,
            {{{x, y}, {x + 4, y - 4}, {x + 4, y - 1}, {x + 3, y}, {x + 4, y + 1}, {x + 4, y + 4}}});
        break;
    default:
        FillGlyph<6>(canvas, color,
                     {{{x + 4, y}, {x, y + 4}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x, y - 4}}});
        break;
    }
}

// Unlike the general arrow, this one shifts when pressed even if disabled. In a 17 by 17 rectangle
// the unpressed tip lies at (8, 10), or at (8, 12) in the flat look.
void PaintDropDownGlyph(TCanvas& canvas, const TRect& rect, bool flat, bool enabled, bool pressed) {
    const TGlyphCenter c = CenterOf(rect);
    int x = c.X, y = c.Y + (flat ? 4 : 2);
    if (pressed) {
        ++x;
        ++y;
    }
    const TColor color = GlyphColor(flat, enabled);
    if (!flat)
        FillGlyph<3>(canvas, color, {{{x, y}, {x - 3, y - 4}, {x + 4, y - 4}}});
    else
        FillGlyph<6>(
            canvas, color,
            {{{x, y}, {x - 4, y - 5}, {x - 3, y - 7}, {x, y - 3}, {x + 3, y - 7}, {x + 5, y - 5}}});
}

TRect CenterRectIn(const TRect& r, int width, int height) {
    // A size larger than the rectangle overhangs it on both sides: width 14 in 0 to 10 starts at
    // -2.
    return Bounds((r.Left + r.Right - width) / 2, (r.Top + r.Bottom - height) / 2, width, height);
}

void PaintParentBackground(TControl* control, TCanvas& canvas, bool invalidateParent) {
    if (!control || !control->Parent())
        return;
    TWinControl* parent = control->Parent();
    // Only the part of the control inside its parent has a background to copy; both rectangles are
    // in the parent's coordinates.
    const TRect area =
        IntersectRect(control->BoundsRect(), Rect(0, 0, parent->Width(), parent->Height()));
    if (!area.IsEmpty()) {
        QImage image(area.Width(), area.Height(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the parent's colour goes in first, for whatever
        // the background rendering leaves unpainted.
        image.fill(ToQColor(parent->Color()));
        // Without the flag for drawing children, the control itself and its siblings stay out of
        // the picture.
        parent->render(&image, QPoint(), QRegion(area.Left, area.Top, area.Width(), area.Height()),
                       QWidget::DrawWindowBackground);
        TBitmap bitmap;
        bitmap.Assign(image);
        // Converts back to the control's own coordinates: a control at Left -5 gets the image at x
        // = 5.
        canvas.Draw(area.Left - control->Left(), area.Top - control->Top(), bitmap);
    }
    if (invalidateParent && !dynamic_cast<TCustomControl*>(parent) &&
        !dynamic_cast<TCustomForm*>(parent))
        parent->Invalidate();
}

int FontLineHeight(const TFont& font) {
    return QFontMetrics(ToQFont(font)).height() + 2;
}

text::TDateTime TextToDateOrToday(std::string_view value) {
    const std::string_view t = text::TrimView(value);
    const text::TDateTime today = std::floor(text::Now());
    // What an unfilled date mask leaves after trimming: "  -  -    " becomes "-  -". These count
    // as no date, and text that cannot be parsed gives today as well.
    if (t.empty() || t == "-  -" || t == "/  /")
        return today;
    text::TDateTime date = 0;
    return data::TryTextToDateTime(t, date) ? date : today;
}

TColor ParentColorOf(const TControl* control, TColor fallback) {
    if (!control || !control->Parent())
        return fallback;
    // The colour is read by property name, so a parent that publishes none yields the fallback.
    const auto color = control->Parent()->GetOrdProp("Color");
    return color ? static_cast<TColor>(*color) : fallback;
}

void RepaintTransparentChildren(TWinControl* control) {
    if (!control)
        return;
    // Only direct children are visited, and one without the property counts as opaque.
    for (TControl* child : control->ControlList())
        if (child->GetOrdProp("Transparent").value_or(0) != 0)
            child->Invalidate();
}

void SetPublishedOrd(TComponent* component, std::string_view name, std::int64_t value) {
    if (component && component->HasOrdProp(name))
        component->SetOrdProp(name, value);
}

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
        // Testing after each digit keeps the value from overflowing however long the text is, and
        // still admits leading zeros.
        if (value > 0xFFFFFF)
            return std::nullopt;
    }
    return static_cast<TColor>(value);
}

struct TTagState {
    TFontStyles Style = 0;
    TColor Color = 0;
    // Only one earlier colour is remembered. After "<RED><BLUE></C>" the colour is red again, and
    // a second "</C>" leaves it red.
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
            // A style tag replaces the style instead of adding to it: "<B><I>" gives italic only,
            // and "</F>" clears everything.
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
struct TTagPen {
    int X;
    int Y;
    int Left;
    int Right;
    int LineSpacing;
};

void NewLine(TCanvas& canvas, TTagPen& pen) {
    // The line height comes from the font in force at the break, so it can differ from line to
    // line.
    pen.Y += canvas.TextHeight("|") + pen.LineSpacing;
    pen.X = pen.Left;
}

// How much of a run that does not fit goes on this line: as many code-page bytes as widths of
// "A" fit into the room left, never cutting a character; at the start of a line at least one
// character, so that a rectangle narrower than one character still comes to an end.
std::size_t WrappedRunCut(std::string_view run, int room, int widthOfA, bool lineStart) {
    if (widthOfA <= 0)
        return run.size();
    // The width of "A" stands for every character, so this is an estimate: room 50 and width 8
    // give 6 bytes.
    const std::size_t bytes = room > 0 ? static_cast<std::size_t>(room / widthOfA) : 0;
    std::size_t cut = text::CodePagePrefixLength(run, bytes);
    // a character takes four bytes at most
    for (std::size_t one = 1; cut == 0 && lineStart && one <= 4; ++one)
        cut = text::CodePagePrefixLength(run, one);
    return cut;
}

void PaintWrappedRun(TCanvas& canvas, std::string_view run, TTagPen& pen) {
    // Wraps by width alone, without looking for word ends. When nothing fits in the middle of a
    // line the cut is zero and only the line changes; the next round is at a line start, where at
    // least one character is taken, so the loop ends.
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

// Each run carries the style and colour in force when it is reached; a line break arrives as a run
// with empty text. The final state is returned because tags after the last run reach no callback.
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
    // Only the left, top and right of the rectangle are used; lines may run past its bottom.
    TTagPen pen{rect.Left, rect.Top, rect.Left, rect.Right, lineSpacing};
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
    // The font keeps the state the text ended in, including tags that no run followed, so a caller
    // who needs the earlier style and colour must save them.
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
            // A line break tag becomes a carriage return and line feed; every other tag is
            // dropped, known or not.
            if (text::SameText(tag, "<BR>"))
                result += "\r\n";
        },
        keep);
    return result;
}

} // namespace n7
