/*
 * Draws a panel with two nested borders and a group box with a caption set into its frame, and
 * works out the area each leaves for child controls. For the panel, InsideBorder is the one
 * measure of border thickness, used both by AdjustClientRect for layout and by PaintBorder for
 * drawing, so the two agree. Changes that affect the inner area realign the children; changes of
 * colour only repaint. The panel's border and flat colour properties can also be read and set by
 * name as ordinals.
 */
#include "Platform/Vcl/RzPanel.h"

#include "Platform/Vcl/Canvas.h"

#include <QFontMetrics>

#include <algorithm>

namespace vcl {

TRzPanel::TRzPanel(TComponent* owner) : TCustomPanel(owner) {
    SetBevelOuter(bvNone);
}

void TRzPanel::SetBorderOuter(TFrameStyleEx value) {
    borderOuter_ = value;
    // A style can change the border's thickness and with it the room for the children.
    Realign();
    update();
}

void TRzPanel::SetBorderInner(TFrameStyleEx value) {
    borderInner_ = value;
    Realign();
    update();
}

void TRzPanel::SetFlatColor(TColor value) {
    flatColor_ = value;
    update();
}

void TRzPanel::SetFlatColorAdjustment(int value) {
    flatColorAdjustment_ = std::clamp(value, 0, 100);
    update();
}

// Moves each channel the given percentage of its way to 255: at 50, a channel of 100 becomes 100 +
// 155 * 50 / 100 = 177. 100 gives white. The percentage must lie in 0 to 100, which
// SetFlatColorAdjustment ensures for the panel.
TColor AdjustFlatColor(TColor color, int percent) {
    // Resolves system colours first, since the channels can only be taken from a real RGB value.
    const TColor c = ColorToRGB(color);
    if (percent == 0)
        return c;
    const auto lighter = [percent](std::uint8_t v) {
        return static_cast<std::uint8_t>(v + (255 - v) * percent / 100);
    };
    return RGB(lighter(GetRValue(c)), lighter(GetGValue(c)), lighter(GetBValue(c)));
}

TColor TRzPanel::FlatFrameColor() const {
    return AdjustFlatColor(flatColor_, flatColorAdjustment_);
}

TRect TRzPanel::InsideBorder(TRect r, TFrameStyleEx style) const {
    if (style == fsNone)
        return r;
    // The flat frame is one pixel wide whatever the bevel width.
    const int w = style == fsFlat ? 1 : BevelWidth();
    r = InflateRect(r, -w, -w);
    // Where the borders are wider than the rectangle, it ends up empty, not inverted: a width of 3
    // with a bevel of 2 gives Left 2 and Right 1, and Right is raised to 2.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

// Fills four strips between the outer and inner rectangles and returns the inner one for the next
// step of painting. Styles other than raised, lowered and status use the flat colour on all sides.
TRect TRzPanel::PaintBorder(TCanvas& c, TRect r, TFrameStyleEx style) const {
    TColor topLeft = FlatFrameColor(), bottomRight = topLeft;
    if (style == fsRaised) {
        topLeft = clBtnHighlight;
        bottomRight = clBtnShadow;
    } else if (style == fsLowered || style == fsStatus) {
        topLeft = clBtnShadow;
        bottomRight = clBtnHighlight;
    }
    const TRect inner = InsideBorder(r, style);
    if (style == fsNone)
        return inner;
    c.Brush().SetColor(topLeft);
    c.FillRect(Rect(r.Left, r.Top, r.Right, inner.Top));
    c.FillRect(Rect(r.Left, r.Top, inner.Left, r.Bottom));
    // Drawn second, so the top-right and bottom-left corners, which the strips share, take this
    // colour.
    c.Brush().SetColor(bottomRight);
    c.FillRect(Rect(r.Left, inner.Bottom, r.Right, r.Bottom));
    c.FillRect(Rect(inner.Right, r.Top, r.Right, r.Bottom));
    return inner;
}

// Must take the same steps as Paint: outer border, gap of BorderWidth, inner border. With two flat
// borders and a gap of 2, the children start 4 pixels in.
TRect TRzPanel::AdjustClientRect() const {
    TRect r = InsideBorder(ClientRect(), borderOuter_);
    r = InflateRect(r, -BorderWidth(), -BorderWidth());
    return InsideBorder(r, borderInner_);
}

void TRzPanel::Paint() {
    TCanvas& c = Canvas();
    TRect r = PaintBorder(c, ClientRect(), borderOuter_);
    c.Brush().SetColor(Color());
    // Filled before the inner border is drawn, so the gap between the borders gets the panel's
    // colour too.
    c.FillRect(r);
    r = PaintBorder(c, InflateRect(r, -BorderWidth(), -BorderWidth()), borderInner_);
    PaintCaption(c, r);
}

std::optional<std::int64_t> TRzPanel::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "BorderOuter"))
        return static_cast<std::int64_t>(borderOuter_);
    if (text::SameText(name, "BorderInner"))
        return static_cast<std::int64_t>(borderInner_);
    if (text::SameText(name, "FlatColor"))
        return flatColor_;
    if (text::SameText(name, "FlatColorAdjustment"))
        return flatColorAdjustment_;
    return TCustomPanel::GetOrdProp(name);
}

bool TRzPanel::SetOrdProp(std::string_view name, std::int64_t value) {
    // A number outside the styles is not cast to one; it falls through to the base class, as an
    // unknown name does.
    const bool style = value >= 0 && value <= static_cast<int>(fsStatus);
    if (text::SameText(name, "BorderOuter") && style)
        SetBorderOuter(static_cast<TFrameStyleEx>(value));
    else if (text::SameText(name, "BorderInner") && style)
        SetBorderInner(static_cast<TFrameStyleEx>(value));
    else if (text::SameText(name, "FlatColor"))
        SetFlatColor(static_cast<TColor>(value));
    else if (text::SameText(name, "FlatColorAdjustment"))
        SetFlatColorAdjustment(static_cast<int>(value));
    else
        return TCustomPanel::SetOrdProp(name, value);
    return true;
}

TRzGroupBox::TRzGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
}

void TRzGroupBox::SetGroupStyle(TGroupBoxStyle value) {
    StoreAndInvalidate(groupStyle_, value);
}

void TRzGroupBox::SetFlatColor(TColor value) {
    StoreAndInvalidate(flatColor_, value);
}

// Depends on the font alone, so an empty caption still takes its height.
int TRzGroupBox::CaptionHeight() const {
    return QFontMetrics(ToQFont(Font())).height();
}

TRect TRzGroupBox::AdjustClientRect() const {
    TRect r = ClientRect();
    r.Top += CaptionHeight();
    return InflateRect(r, -2, -2);
}

void TRzGroupBox::CaptionChanged() {
    TCustomControl::CaptionChanged();
    Realign();
}

void TRzGroupBox::FontChanged() {
    TCustomControl::FontChanged();
    // A new font changes the caption height and so the top of the children's area.
    Realign();
}

void TRzGroupBox::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    // The frame's top line runs through the middle of the caption: a height of 16 puts it at 8.
    const int top = CaptionHeight() / 2;
    const TRect frame = Rect(0, top, Width(), Height());
    const auto outline = [&c](const TRect& r, TColor color) {
        c.Brush().SetColor(color);
        c.FrameRect(r);
    };
    if (groupStyle_ == gsFlat) {
        outline(frame, flatColor_);
    } else {
        // The etched line: a shadow, and a highlight one pixel right and below.
        outline(Rect(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom), clBtnHighlight);
        // Drawn after the highlight, so the shadow wins where the two outlines cross.
        outline(Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1), clBtnShadow);
    }
    if (Caption().empty())
        return;
    // Set before TextWidth, so the measured width fits the font that is drawn.
    c.Font().Assign(Font());
    if (!Enabled())
        c.Font().SetColor(clGrayText); // the caption greys with the group, as its controls do
    const int width = c.TextWidth(Caption());
    c.Brush().SetColor(Color());
    // The filled box interrupts the frame line behind the caption. A text 50 wide gives 8 to 62;
    // in a group only 40 wide it stops at 38, short of the right edge.
    const TRect textRect = Rect(8, 0, std::min(Width() - 2, 8 + width + 4), CaptionHeight());
    c.FillRect(textRect);
    c.Brush().SetStyle(bsClear);
    TRect r = textRect;
    c.DrawText(Caption(), r, DT_SINGLELINE | DT_LEFT | DT_TOP);
    // Puts the brush back to solid for whatever is painted next on this canvas.
    c.Brush().SetStyle(bsSolid);
}

} // namespace vcl
