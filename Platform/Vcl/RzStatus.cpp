#include "Platform/Vcl/RzStatus.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/RzPanel.h"

#include <QFontMetrics>

#include <algorithm>

namespace vcl {

TRzMarqueeStatus::TRzMarqueeStatus(TComponent* owner) : TCustomControl(owner) {
    SetFillsBackground(false); // Paint covers every pixel
    timer_ = Create<TTimer>(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(scrollDelay_);
    timer_->SetOnTimer([this](TComponent*) { Step(); });
    SetBounds(0, 0, 200, 20);
}

void TRzMarqueeStatus::SetScrollDelay(int milliseconds) {
    scrollDelay_ = milliseconds;
    timer_->SetInterval(milliseconds);
}

void TRzMarqueeStatus::SetFillColor(TColor value) {
    fillColor_ = value;
    update();
}

void TRzMarqueeStatus::SetFlatColor(TColor value) {
    flatColor_ = value;
    update();
}

void TRzMarqueeStatus::SetFlatColorAdjustment(int value) {
    flatColorAdjustment_ = std::clamp(value, 0, 100);
    update();
}

void TRzMarqueeStatus::SetActive(bool value) {
    active_ = value;
    UpdateTimer();
}

int TRzMarqueeStatus::TextWidth() {
    if (textWidth_ < 0)
        textWidth_ =
            QFontMetrics(ToQFont(Font())).horizontalAdvance(QString::fromStdString(Caption()));
    return textWidth_;
}

void TRzMarqueeStatus::Step() {
    textLeft_ -= scrollAmount_;
    if (textLeft_ + TextWidth() < 0)
        textLeft_ = Width();
    Invalidate();
}

void TRzMarqueeStatus::UpdateTimer() {
    timer_->SetEnabled(active_ && !Caption().empty());
}

void TRzMarqueeStatus::CaptionChanged() {
    // a new text runs on from where the old one stood; a text after none comes in from the right
    if (!timer_->Enabled())
        textLeft_ = Width();
    const bool running = timer_->Enabled();
    textWidth_ = -1;
    UpdateTimer();
    // a running text shows the new one with its next step
    if (!running)
        TCustomControl::CaptionChanged();
}

void TRzMarqueeStatus::FontChanged() {
    textWidth_ = -1;
    TCustomControl::FontChanged();
}

void TRzMarqueeStatus::Resize() {
    // text that was waiting beyond the old right edge comes in at the new one
    if (textLeft_ > Width())
        textLeft_ = Width();
    TCustomControl::Resize();
}

void TRzMarqueeStatus::Paint() {
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(AdjustFlatColor(flatColor_, flatColorAdjustment_));
    c.FrameRect(ClientRect());
    const TRect inside = InflateRect(ClientRect(), -1, -1);
    c.Brush().SetColor(fillColor_ == clNone ? Color() : fillColor_);
    c.FillRect(inside);
    if (Caption().empty())
        return;
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsClear);
    c.TextRect(inside, textLeft_, (Height() - c.TextHeight(Caption())) / 2, Caption());
}

} // namespace vcl
