#include "Platform/Vcl/StdCtrls.h"

#include "Platform/Vcl/Canvas.h"

namespace vcl {

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    // The label fills its own background, unless transparent.
    SetFillsBackground(false);
    SetBounds(0, 0, 65, 17);
    AdjustBounds();
}

unsigned TCustomLabel::TextFlags() const {
    unsigned flags = DT_EXPANDTABS;
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    if (alignment_ == taCenter)
        flags |= DT_CENTER;
    else if (alignment_ == taRightJustify)
        flags |= DT_RIGHT;
    return flags;
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

TRect TCustomLabel::MeasureText(std::string_view text) {
    TBitmap measure(1, 1);
    measure.Canvas().Font().Assign(Font());
    TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
    measure.Canvas().DrawText(text.empty() ? std::string_view("W") : text, r,
                              TextFlags() | DT_CALCRECT);
    if (text.empty())
        r.Right = r.Left;
    return r;
}

void TCustomLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    const TRect r = MeasureText(GetLabelText());
    const int width = r.Width();
    if (wordWrap_)
        SetBounds(Left(), Top(), Width(), r.Height());
    else if (alignment_ == taRightJustify)
        SetBounds(Left() + Width() - width, Top(), width, r.Height());
    else
        SetBounds(Left(), Top(), width, r.Height());
}

void TCustomLabel::Paint() {
    TCanvas& c = Canvas();
    if (!transparent_) {
        c.Brush().SetColor(Color());
        c.FillRect(ClientRect());
    }
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    if (!Enabled())
        c.Font().SetColor(clGrayText);
    const std::string text = GetLabelText();
    TRect r = ClientRect();
    if (layout_ != tlTop) {
        TRect calc = r;
        c.DrawText(text, calc, TextFlags() | DT_CALCRECT);
        const int offset =
            layout_ == tlCenter ? (r.Height() - calc.Height()) / 2 : r.Height() - calc.Height();
        r.Top += offset;
    }
    c.DrawText(text, r, TextFlags());
}

void TCustomLabel::CaptionChanged() {
    AdjustBounds();
    TGraphicControl::CaptionChanged();
}

void TCustomLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment value) {
    alignment_ = value;
    update();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    layout_ = value;
    update();
}

void TCustomLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    update();
}

void TCustomLabel::SetTransparent(bool value) {
    transparent_ = value;
    update();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    AdjustBounds();
    update();
}

std::optional<std::int64_t> TCustomLabel::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Transparent"))
        return transparent_;
    if (text::SameText(name, "AutoSize"))
        return autoSize_;
    if (text::SameText(name, "WordWrap"))
        return wordWrap_;
    return TGraphicControl::GetOrdProp(name);
}

bool TCustomLabel::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Transparent"))
        SetTransparent(value != 0);
    else if (text::SameText(name, "AutoSize"))
        SetAutoSize(value != 0);
    else if (text::SameText(name, "WordWrap"))
        SetWordWrap(value != 0);
    else
        return TGraphicControl::SetOrdProp(name, value);
    return true;
}

} // namespace vcl
