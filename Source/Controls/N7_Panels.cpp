#include "Controls/N7_Panels.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace n7 {

using namespace vcl;

// TN7Container ----------------------------------------------------------------------------------

TN7Container::TN7Container(TComponent* owner) : TCustomControl(owner) {
    SetColor(clWindow);
    SetParentColor(true);
    SetBounds(0, 0, 250, 150);
}

void TN7Container::SetFrameWidth(int value) {
    frameWidth_ = std::max(0, value);
    Realign();
    Invalidate();
}

TRect TN7Container::AdjustClientRect() const {
    return InflateRect(ClientRect(), -frameWidth_, -frameWidth_);
}

void TN7Container::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
}

std::optional<std::int64_t> TN7Container::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "FrameWidth"))
        return frameWidth_;
    return TCustomControl::GetOrdProp(name);
}

bool TN7Container::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "FrameWidth"))
        SetFrameWidth(static_cast<int>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

// TN7Panel --------------------------------------------------------------------------------------

TN7Panel::TN7Panel(TComponent* owner) : TCustomPanel(owner) {}

void TN7Panel::SetGradient(bool value) {
    gradient_ = value;
    Invalidate();
}

void TN7Panel::SetGradientDirection(int value) {
    gradientDirection_ = value;
    Invalidate();
}

void TN7Panel::SetGradientColorStart(TColor value) {
    gradientStart_ = value;
    Invalidate();
}

void TN7Panel::SetGradientColorStop(TColor value) {
    gradientStop_ = value;
    Invalidate();
}

void TN7Panel::SetBorderColor(TColor value) {
    borderColor_ = value;
    Invalidate();
}

namespace {
int Channel(TColor c, int shift) {
    return static_cast<int>((ColorToRGB(c) >> shift) & 0xFF);
}
TColor Blend(TColor a, TColor b, int step, int steps) {
    auto mix = [&](int shift) {
        const int x = Channel(a, shift), y = Channel(b, shift);
        return static_cast<TColor>(x + (y - x) * step / std::max(1, steps)) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}
} // namespace

void TN7Panel::Paint() {
    if (!gradient_) {
        TCustomPanel::Paint();
        if (BevelOuter() != bvNone) {
            Canvas().Brush().SetColor(borderColor_);
            Canvas().FrameRect(ClientRect());
        }
        return;
    }
    TCanvas& c = Canvas();
    const int h = Height();
    for (int y = 0; y < h; ++y) {
        c.Brush().SetColor(Blend(gradientStart_, gradientStop_, y, h - 1));
        c.FillRect(Rect(0, y, Width(), y + 1));
    }
    if (!Caption().empty()) {
        c.Brush().SetStyle(bsClear);
        c.Font().Assign(Font());
        TRect r = InflateRect(ClientRect(), -2, 0);
        unsigned flags = DT_SINGLELINE | DT_VCENTER;
        if (Alignment() == taCenter)
            flags |= DT_CENTER;
        else if (Alignment() == taRightJustify)
            flags |= DT_RIGHT;
        c.DrawText(Caption(), r, flags);
    }
}

std::optional<std::int64_t> TN7Panel::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "GradientColorStart"))
        return gradientStart_;
    if (text::SameText(name, "GradientColorStop"))
        return gradientStop_;
    if (text::SameText(name, "GradientDirection"))
        return gradientDirection_;
    if (text::SameText(name, "BorderColor"))
        return borderColor_;
    return TCustomPanel::GetOrdProp(name);
}

bool TN7Panel::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "GradientColorStart"))
        SetGradientColorStart(static_cast<TColor>(value));
    else if (text::SameText(name, "GradientColorStop"))
        SetGradientColorStop(static_cast<TColor>(value));
    else if (text::SameText(name, "GradientDirection"))
        SetGradientDirection(static_cast<int>(value));
    else if (text::SameText(name, "BorderColor"))
        SetBorderColor(static_cast<TColor>(value));
    else
        return TCustomPanel::SetOrdProp(name, value);
    return true;
}

} // namespace n7
