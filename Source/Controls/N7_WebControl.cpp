/*
 * Paints a caption cell and a value cell into an off-screen bitmap, then copies the finished face
 * to the control. The setters store a value and ask for a repaint if it changed; the drawing
 * itself is left to Paint. Paint fills the background, adds the caption cell unless its width is
 * 0, then the value cell, and draws the frame last so that it lies over both. The cell painters
 * and AdjustClientRect work out their edges separately from captionWidth_ and frameSides_, so
 * their arithmetic has to stay in step. Access by property name ends in the same setters.
 */
#include "Controls/N7_WebControl.h"

#include "Platform/Vcl/Canvas.h"

namespace n7 {

using namespace vcl;

namespace {

// Anything other than centred or right-justified, even a number outside the enumeration, gives
// DT_LEFT.
unsigned AlignmentFlag(TAlignment alignment) {
    switch (alignment) {
    case taCenter:
        return DT_CENTER;
    case taRightJustify:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

// A left-aligned text moves right by the margin, a right-aligned one left by it.
TRect WithMargin(TRect r, TAlignment alignment, int margin) {
    // Centred text keeps its rectangle, so the margin has no effect on it. Left-aligned with
    // margin 10, a rectangle from 104 to 248 becomes 114 to 248.
    if (alignment == taLeftJustify)
        r.Left += margin;
    else if (alignment == taRightJustify)
        r.Right -= margin;
    return r;
}

} // namespace

TN7LabelGrid::TN7LabelGrid(TComponent* owner)
    : TCustomControl(owner), valueFont_(std::make_unique<TFont>()) {
    SetFillsBackground(false); // the whole face is painted
    SetBounds(0, 0, 250, 28);
    SetColor(0xFFFFFF);
    // ValueFont() hands the font out by reference, so this callback is how the control learns of a
    // change made there.
    valueFont_->OnChange = [this] { Invalidate(); };
}

TN7LabelGrid::~TN7LabelGrid() {
    // The font outlives this body, as members are destroyed after it. Without its callback it can
    // no longer call Invalidate on a control being torn down.
    valueFont_->OnChange = nullptr;
}

void TN7LabelGrid::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // A controller may be destroyed before this control; passing the removal on lets the link let
    // go of it.
    if (operation == opRemove)
        controller_.Forget(component);
}

void TN7LabelGrid::SetFrameController(TN7FrameController* value) {
    controller_.Set(value);
}

void TN7LabelGrid::SetFocusColor(TColor value) {
    if (StoreChanged(focusColor_, value))
        Invalidate();
}

void TN7LabelGrid::SetFrameColor(TColor value) {
    if (StoreChanged(frameColor_, value))
        Invalidate();
}

void TN7LabelGrid::SetFrameSides(TSides value) {
    // Bits outside AllSides are dropped before the comparison, so a value that differs just in
    // those counts as unchanged.
    if (!StoreChanged(frameSides_, static_cast<TSides>(value & AllSides)))
        return;
    Realign(); // the client area moved with the frame
    Invalidate();
}

void TN7LabelGrid::SetCaptionWidth(int value) {
    if (StoreChanged(captionWidth_, value))
        Invalidate();
}

void TN7LabelGrid::SetCaptionMargin(int value) {
    if (StoreChanged(captionMargin_, value))
        Invalidate();
}

void TN7LabelGrid::SetCaptionAlignMent(TAlignment value) {
    if (StoreChanged(captionAlignment_, value))
        Invalidate();
}

void TN7LabelGrid::SetValue(std::string_view value) {
    if (value == value_)
        return;
    value_ = value;
    Invalidate();
}

void TN7LabelGrid::SetValueAlignment(TAlignment value) {
    if (StoreChanged(valueAlignment_, value))
        Invalidate();
}

void TN7LabelGrid::SetValueMargin(int value) {
    if (StoreChanged(valueMargin_, value))
        Invalidate();
}

void TN7LabelGrid::SetValueLayout(TTextLayout value) {
    if (StoreChanged(valueLayout_, value))
        Invalidate();
}

void TN7LabelGrid::SetWordWrap(bool value) {
    if (StoreChanged(wordWrap_, value))
        Invalidate();
}

void TN7LabelGrid::SetDisabledColor(TColor value) {
    if (StoreChanged(disabledColor_, value))
        Invalidate();
}

TRect TN7LabelGrid::AdjustClientRect() const {
    TRect r = ClientRect();
    // The same left edge as in PaintValueCell: with caption width 100 and a left frame it is 102,
    // one past the divider at 101.
    r.Left = captionWidth_ + 1 + ((frameSides_ & sdLeft) ? 1 : 0);
    if (frameSides_ & sdRight)
        --r.Right;
    if (frameSides_ & sdTop)
        ++r.Top;
    if (frameSides_ & sdBottom)
        --r.Bottom;
    return r;
}

void TN7LabelGrid::PaintCaptionCell(TCanvas& c) {
    TRect r = ClientRect();
    // The right edge is exclusive: with width 100 the fill ends at column 100 and the divider
    // takes column 101.
    r.Right = captionWidth_ + 1;
    if (frameSides_ & sdLeft)
        ++r.Left;
    if (frameSides_ & sdTop)
        ++r.Top;
    if (frameSides_ & sdBottom)
        --r.Bottom;
    c.Brush().SetColor(focusColor_);
    c.FillRect(r);
    c.Pen().SetColor(frameColor_);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    c.MoveTo(captionWidth_ + 1, 0);
    // LineTo leaves out its end point, so ending at Height() still reaches the last row.
    c.LineTo(captionWidth_ + 1, Height());
    --r.Right;
    r = WithMargin(InflateRect(r, -2, -2), captionAlignment_, captionMargin_);
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsClear);
    // DT_VCENTER takes effect only together with DT_SINGLELINE, so a caption stays on one line.
    c.DrawText(Caption(), r, AlignmentFlag(captionAlignment_) | DT_VCENTER | DT_SINGLELINE);
}

void TN7LabelGrid::PaintValueCell(TCanvas& c) {
    TRect r = ClientRect();
    r.Left = captionWidth_ + 1 + ((frameSides_ & sdLeft) ? 1 : 0);
    if (frameSides_ & sdTop)
        ++r.Top;
    if (frameSides_ & sdBottom)
        --r.Bottom;
    c.Font().Assign(*valueFont_);
    c.Brush().SetStyle(bsClear);
    const unsigned flags =
        (wordWrap_ ? DT_WORDBREAK : 0u) | DT_EXPANDTABS | AlignmentFlag(valueAlignment_);
    r = WithMargin(InflateRect(r, -2, -2), valueAlignment_, valueMargin_);
    const std::string value = GetValue();
    // A value that may wrap can't use DT_VCENTER, so DT_CALCRECT first measures it without
    // drawing. In a height of 28 with a top frame the text starts at 3; if it is 13 high,
    // measured.Bottom is 16 and room is 12. Centred, it moves down 6, less 1, to row 8; at the
    // bottom it moves 12, less 1, to row 14 and ends just above the frame row 27. Text taller than
    // the control makes room negative and moves up.
    if (valueLayout_ != tlTop) {
        TRect measured = r;
        c.DrawText(value, measured, flags | DT_CALCRECT);
        const int room = Height() - measured.Bottom;
        r = OffsetRect(r, 0, valueLayout_ == tlCenter ? room / 2 : room);
        --r.Top;
    }
    c.DrawText(value, r, flags);
}

void TN7LabelGrid::Paint() {
    TBitmap face(Width(), Height());
    TCanvas& c = face.Canvas();
    c.Brush().SetColor(Enabled() ? Color() : disabledColor_);
    c.FillRect(ClientRect());
    if (captionWidth_ != 0)
        PaintCaptionCell(c);
    PaintValueCell(c);
    PaintThickSides(c, ClientRect(), frameColor_, frameSides_, 1);
    Canvas().Draw(0, 0, face);
}

std::optional<std::int64_t> TN7LabelGrid::GetOrdProp(std::string_view name) const {
    const auto is = [name](std::string_view n) { return text::SameText(name, n); };
    if (is("FocusColor"))
        return focusColor_;
    if (is("FrameColor"))
        return frameColor_;
    if (is("FrameSides"))
        return frameSides_;
    if (is("DisabledColor"))
        return disabledColor_;
    if (is("CaptionWidth"))
        return captionWidth_;
    if (is("CaptionMargin"))
        return captionMargin_;
    if (is("ValueMargin"))
        return valueMargin_;
    if (is("WordWrap"))
        return wordWrap_;
    if (is("CaptionAlignMent"))
        return static_cast<std::int64_t>(captionAlignment_);
    if (is("ValueAlignment"))
        return static_cast<std::int64_t>(valueAlignment_);
    if (is("ValueLayout"))
        return static_cast<std::int64_t>(valueLayout_);
    return TCustomControl::GetOrdProp(name);
}

bool TN7LabelGrid::SetOrdProp(std::string_view name, std::int64_t value) {
    const auto is = [name](std::string_view n) { return text::SameText(name, n); };
    // Colours and sizes are narrowed to int here; FrameSides is cast from the full value and
    // masked by its setter.
    const auto number = static_cast<int>(value);
    if (is("FocusColor"))
        SetFocusColor(number);
    else if (is("FrameColor"))
        SetFrameColor(number);
    else if (is("FrameSides"))
        SetFrameSides(static_cast<TSides>(value));
    else if (is("DisabledColor"))
        SetDisabledColor(number);
    else if (is("CaptionWidth"))
        SetCaptionWidth(number);
    else if (is("CaptionMargin"))
        SetCaptionMargin(number);
    else if (is("ValueMargin"))
        SetValueMargin(number);
    else if (is("WordWrap"))
        SetWordWrap(value != 0);
    else if (is("CaptionAlignMent"))
        SetCaptionAlignMent(static_cast<TAlignment>(value));
    else if (is("ValueAlignment"))
        SetValueAlignment(static_cast<TAlignment>(value));
    else if (is("ValueLayout"))
        SetValueLayout(static_cast<TTextLayout>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    // True says that the name was known, not that the value changed.
    return true;
}

} // namespace n7
