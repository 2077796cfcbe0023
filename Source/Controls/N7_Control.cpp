/*
 * Paints a caption that carries inline tags and sizes itself from the same caption with the tags
 * removed. AdjustBounds measures the stripped text, while Paint hands the raw caption to the tag
 * painter, so both must use the same spacing. Setting a property stores the value, then resizes or
 * invalidates.
 */
#include "Controls/N7_Control.h"

#include "Controls/N7_Common.h"
#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace n7 {

using namespace vcl;

TN7HTMLLabel::TN7HTMLLabel(TComponent* owner) : TCustomLabel(owner) {
    SetSpacing(4);
}

std::string TN7HTMLLabel::GetLabelText() {
    stripped_ = StripTextTags(Caption());
    return stripped_;
}

void TN7HTMLLabel::SetBlinking(bool value) {
    if (value == blinking_)
        return;
    blinking_ = value;
    Invalidate();
}

void TN7HTMLLabel::SetSpacing(int value) {
    if (value == spacing_)
        return;
    spacing_ = value;
    AdjustBounds();
    // with AutoSize the new bounds repaint
    if (!AutoSize())
        Invalidate();
}

void TN7HTMLLabel::AdjustBounds() {
    if (spacing_ == 0) {
        TCustomLabel::AdjustBounds();
        return;
    }
    if (Loading() || !AutoSize())
        return;
    const std::string text = GetLabelText();
    const TRect r = MeasureText(text);
    // StripTextTags turns a "<BR>" into CR LF, so counting '\r' counts the breaks: two breaks with
    // spacing 4 add 8 pixels to the height.
    const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\r'));
    const int width = r.Right;
    // Right-justified text keeps its right edge: at Left 100 and Width 80, a new width of 50 gives
    // Left 130.
    const int left = Alignment() == taRightJustify ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, r.Bottom + breaks * spacing_);
}

void TN7HTMLLabel::Paint() {
    TCanvas& c = Canvas();
    c.Font().Assign(Font());
    if (!Transparent()) {
        c.Brush().SetColor(Color());
        c.FillRect(ClientRect());
    }
    c.Brush().SetStyle(bsClear);
    TRect r = ClientRect();
    if (Layout() != tlTop) {
        TRect calc = r;
        // DT_CALCRECT only measures, so the offset is known before anything is drawn.
        c.DrawText(GetLabelText(), calc, TextFlags() | DT_CALCRECT);
        const int offset =
            Layout() == tlCenter ? (Height() - calc.Bottom) / 2 : Height() - calc.Bottom;
        r = OffsetRect(r, 0, offset);
    }
    if (!blinking_)
        PaintTaggedText(c, Caption(), r, spacing_);
}

std::optional<std::int64_t> TN7HTMLLabel::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Blinking"))
        return blinking_;
    if (text::SameText(name, "Spacing"))
        return spacing_;
    return TCustomLabel::GetOrdProp(name);
}

bool TN7HTMLLabel::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Blinking"))
        SetBlinking(value != 0);
    else if (text::SameText(name, "Spacing"))
        SetSpacing(static_cast<int>(value));
    else
        return TCustomLabel::SetOrdProp(name, value);
    return true;
}

} // namespace n7
