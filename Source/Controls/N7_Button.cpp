#include "Controls/N7_Button.h"

#include "Platform/Vcl/Canvas.h"

namespace n7 {

using namespace vcl;

TN7BitBtn::TN7BitBtn(TComponent* owner) : TCustomControl(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TN7BitBtn::SetFlatButtonColor(TColor value) {
    flatButtonColor_ = value;
    Invalidate();
}

void TN7BitBtn::SetFrameColor(TColor value) {
    frameColor_ = value;
    Invalidate();
}

void TN7BitBtn::SetRoundStyle(bool value) {
    roundStyle_ = value;
    Invalidate();
}

void TN7BitBtn::Click() {
    TCustomControl::Click();
    if (modalResult_ != mrNone)
        if (TCustomForm* form = ParentForm())
            form->SetModalResult(modalResult_);
}

void TN7BitBtn::KeyDown(std::uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (key == VK_RETURN || key == VK_SPACE) {
        key = 0;
        Click();
    }
}

void TN7BitBtn::MouseEnter() {
    hot_ = true;
    Invalidate();
    TCustomControl::MouseEnter();
}

void TN7BitBtn::MouseLeave() {
    hot_ = false;
    Invalidate();
    TCustomControl::MouseLeave();
}

void TN7BitBtn::Paint() {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    const int h = Height();
    // The face runs from Color at the top to FlatButtonColor at the bottom.
    for (int y = 0; y < h; ++y) {
        const TColor a = ColorToRGB(Color()), b = ColorToRGB(flatButtonColor_);
        auto mix = [&](int shift) {
            const int x = static_cast<int>((a >> shift) & 0xFF);
            const int z = static_cast<int>((b >> shift) & 0xFF);
            return static_cast<TColor>(x + (z - x) * y / std::max(1, h - 1)) << shift;
        };
        c.Brush().SetColor(mix(0) | mix(8) | mix(16));
        c.FillRect(Rect(0, y, Width(), y + 1));
    }
    c.Brush().SetColor(hot_ && frameHotTrack_ ? frameHotColor_ : frameColor_);
    c.FrameRect(r);
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    TRect t = r;
    c.DrawText(Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

std::optional<std::int64_t> TN7BitBtn::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "ModalResult"))
        return modalResult_;
    if (text::SameText(name, "Cancel"))
        return cancel_;
    if (text::SameText(name, "FlatButtonColor"))
        return flatButtonColor_;
    if (text::SameText(name, "FrameColor"))
        return frameColor_;
    if (text::SameText(name, "FrameHotColor"))
        return frameHotColor_;
    if (text::SameText(name, "FrameHotTrack"))
        return frameHotTrack_;
    if (text::SameText(name, "RoundStyle"))
        return roundStyle_;
    return TCustomControl::GetOrdProp(name);
}

bool TN7BitBtn::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "ModalResult"))
        modalResult_ = static_cast<TModalResult>(value);
    else if (text::SameText(name, "Cancel"))
        cancel_ = value != 0;
    else if (text::SameText(name, "FlatButtonColor"))
        SetFlatButtonColor(static_cast<TColor>(value));
    else if (text::SameText(name, "FrameColor"))
        SetFrameColor(static_cast<TColor>(value));
    else if (text::SameText(name, "FrameHotColor"))
        frameHotColor_ = static_cast<TColor>(value);
    else if (text::SameText(name, "FrameHotTrack"))
        frameHotTrack_ = value != 0;
    else if (text::SameText(name, "RoundStyle"))
        SetRoundStyle(value != 0);
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

} // namespace n7
