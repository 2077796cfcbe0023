#pragma once
// The Raize marquee status pane: its caption runs across it from right to left, a few pixels every
// ScrollDelay milliseconds, and comes in again from the right once it has left on the left.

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
    int textLeft_ = 0;
    int textWidth_ = -1; // -1 until measured
};

} // namespace vcl
