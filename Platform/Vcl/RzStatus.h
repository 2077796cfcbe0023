#pragma once
// The Raize marquee status pane: its caption runs across it from right to left, a few pixels every
// ScrollDelay milliseconds, and comes in again from the right once it has left on the left. A flat
// frame of one pixel lies around the pane.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Timers.h"

namespace vcl {

class TRzMarqueeStatus : public TCustomControl {
    VCL_CLASS(TRzMarqueeStatus, TCustomControl)
public:
    explicit TRzMarqueeStatus(TComponent* owner);

    // Milliseconds between two steps.
    int ScrollDelay() const { return scrollDelay_; }
    void SetScrollDelay(int milliseconds);
    // Pixels a step moves the text.
    int ScrollAmount() const { return scrollAmount_; }
    void SetScrollAmount(int pixels) { scrollAmount_ = pixels; }
    // Whether the text runs; a stopped pane keeps the text where it stands.
    bool Active() const { return active_; }
    void SetActive(bool value);

    // The inside of the frame, behind the text; clNone: the control's Color.
    TColor FillColor() const { return fillColor_; }
    void SetFillColor(TColor value);
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value);
    // Percent by which the frame is lightened; 0 draws FlatColor as it is.
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int value);

    // Where the text starts, from the left edge.
    int TextLeft() const { return textLeft_; }
    int TextWidth();
    // One step, as a tick of the timer takes it.
    void Step();
    TTimer& Timer() { return *timer_; }

protected:
    void Paint() override;
    void CaptionChanged() override;
    void FontChanged() override;
    void Resize() override;

private:
    void UpdateTimer();

    TTimer* timer_ = nullptr;
    int scrollDelay_ = 10;
    int scrollAmount_ = 1;
    bool active_ = true;
    TColor fillColor_ = clNone;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    int textLeft_ = 0;
    int textWidth_ = -1; // -1 until measured
};

} // namespace vcl
