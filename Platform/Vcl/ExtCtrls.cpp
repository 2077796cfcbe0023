/*
 * Draws a panel as nested rings (outer bevel, border, inner bevel) around its face and caption,
 * and an image from a bitmap the control owns. Panel setters store their value and ask for a
 * repaint; those that can change the ring widths also call Realign, because AdjustClientRect works
 * out the inner area from the same fields that Paint uses. The two must agree on the total inset,
 * or children would overlap the rings.
 */
#include "Platform/Vcl/ExtCtrls.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace vcl {

// TCustomPanel ----------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
    bevelOuter_ = value;
    Realign();
    update();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
    bevelInner_ = value;
    Realign();
    update();
}

void TCustomPanel::SetBevelWidth(int value) {
    // At least 1: a bevel is switched off by its cut, bvNone, and not by its width.
    bevelWidth_ = std::max(1, value);
    Realign();
    update();
}

void TCustomPanel::SetBorderWidth(int value) {
    borderWidth_ = std::max(0, value);
    Realign();
    update();
}

void TCustomPanel::SetAlignment(TAlignment value) {
    // Alignment only moves the caption, so a repaint is enough.
    alignment_ = value;
    update();
}

void TCustomPanel::SetShowCaption(bool value) {
    showCaption_ = value;
    update();
}

// A border of 2 with a raised outer bevel of width 1 and no inner bevel gives an inset of 3 on
// each side. bvSpace counts too, since it takes up room although it is drawn in the face colour.
TRect TCustomPanel::AdjustClientRect() const {
    int inset = borderWidth_;
    if (bevelOuter_ != bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != bvNone)
        inset += bevelWidth_;
    return InflateRect(ClientRect(), -inset, -inset);
}

namespace {
// Bevel rings: upper-left in one colour, lower-right in the other; answers the inner rectangle.
TRect Frame3D(TCanvas& canvas, TRect r, TColor topLeft, TColor bottomRight, int width) {
    // Each pass draws a ring one pixel thick and shrinks the rectangle by it, stopping early when
    // nothing is left. Right and Bottom lie just outside the rectangle, hence the - 1. The second
    // colour is drawn last and so takes the two corners both colours share.
    for (int i = 0; i < width && !r.IsEmpty(); ++i) {
        canvas.Brush().SetColor(topLeft);
        canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
        canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
        canvas.Brush().SetColor(bottomRight);
        canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
        canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
        r = InflateRect(r, -1, -1);
    }
    return r;
}

TRect Bevel(TCanvas& canvas, TRect r, TBevelCut cut, TColor face, int width) {
    switch (cut) {
    case bvRaised:
        return Frame3D(canvas, r, clBtnHighlight, clBtnShadow, width);
    case bvLowered:
        return Frame3D(canvas, r, clBtnShadow, clBtnHighlight, width);
    case bvSpace:
        return Frame3D(canvas, r, face, face, width);
    default:
        return r;
    }
}
} // namespace

void TCustomPanel::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    r = Bevel(c, r, bevelOuter_, Color(), bevelWidth_);
    // The border is a ring in the face colour, needed because the fill below covers only what lies
    // inside the rings. A border of 0 leaves the rectangle as it is.
    r = Frame3D(c, r, Color(), Color(), borderWidth_);
    r = Bevel(c, r, bevelInner_, Color(), bevelWidth_);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    PaintCaption(c, r);
}

void TCustomPanel::PaintCaption(TCanvas& c, TRect r) {
    if (!showCaption_ || Caption().empty())
        return;
    // A clear brush keeps the text from painting a background of its own over the face.
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    unsigned align = 0;
    if (alignment_ == taCenter)
        align = DT_CENTER;
    else if (alignment_ == taRightJustify)
        align = DT_RIGHT;
    // DT_VCENTER works only together with DT_SINGLELINE, so a caption with line breaks has to be
    // measured and moved down by hand.
    if (Caption().find_first_of("\r\n") == std::string::npos) {
        c.DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | align);
        return;
    }
    // a caption of several lines is centred as a block
    TRect block = r;
    // DT_CALCRECT measures without drawing and changes the rectangle it is given, hence the copy.
    // Text 40 high in a rectangle of 100 starts 30 lower; text that is too high starts at the top.
    const int height = c.DrawText(Caption(), block, DT_CALCRECT | align);
    r.Top += std::max(0, (r.Height() - height) / 2);
    c.DrawText(Caption(), r, align);
}

std::optional<std::int64_t> TCustomPanel::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "BevelOuter"))
        return static_cast<std::int64_t>(bevelOuter_);
    if (text::SameText(name, "BevelInner"))
        return static_cast<std::int64_t>(bevelInner_);
    if (text::SameText(name, "BevelWidth"))
        return bevelWidth_;
    if (text::SameText(name, "BorderWidth"))
        return borderWidth_;
    return TCustomControl::GetOrdProp(name);
}

bool TCustomPanel::SetOrdProp(std::string_view name, std::int64_t value) {
    // A number outside the enum, such as 4, is not cast but goes on to the base class. The widths
    // need no such test, as their setters raise low values to the minimum.
    const bool cut = value >= 0 && value <= static_cast<int>(bvSpace);
    if (text::SameText(name, "BevelOuter") && cut)
        SetBevelOuter(static_cast<TBevelCut>(value));
    else if (text::SameText(name, "BevelInner") && cut)
        SetBevelInner(static_cast<TBevelCut>(value));
    else if (text::SameText(name, "BevelWidth"))
        SetBevelWidth(static_cast<int>(value));
    else if (text::SameText(name, "BorderWidth"))
        SetBorderWidth(static_cast<int>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

// TImage
// ---------------------------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TBitmap>()) {
    SetFillsBackground(false);
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetStretch(bool value) {
    stretch_ = value;
    update();
}

void TImage::SetCenter(bool value) {
    center_ = value;
    update();
}

bool TImage::Transparent() const {
    // The flag lives in the bitmap alone; the control keeps no copy that could differ from it.
    return picture_->Transparent();
}

void TImage::SetTransparent(bool value) {
    picture_->SetTransparent(value);
    update();
}

void TImage::Paint() {
    if (picture_->Width() == 0 || picture_->Height() == 0)
        return;
    TCanvas& c = Canvas();
    // Stretching fills the whole control, so the centre setting has no effect with it.
    if (stretch_) {
        c.StretchDraw(ClientRect(), *picture_);
        return;
    }
    // A picture larger than the control gets a negative offset and overhangs evenly: 205 in a
    // width of 105 starts at -50.
    const int x = center_ ? (Width() - picture_->Width()) / 2 : 0;
    const int y = center_ ? (Height() - picture_->Height()) / 2 : 0;
    c.Draw(x, y, *picture_);
}

} // namespace vcl
