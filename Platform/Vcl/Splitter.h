#pragma once
// A splitter with two panes and a bar between them that the user drags; its position can be
// held as a percentage of its size, so the panes keep their shares when it is resized.

#include "Platform/Vcl/Controls.h"

namespace vcl {

// orVertical: one pane above the other; orHorizontal: side by side.
enum class TOrientation { orHorizontal, orVertical };
using enum TOrientation;

class TRzSplitterPane : public TWinControl {
    VCL_CLASS(TRzSplitterPane, TWinControl)
public:
    explicit TRzSplitterPane(TComponent* owner);
};

class TRzSplitter : public TCustomControl {
    VCL_CLASS(TRzSplitter, TCustomControl)
public:
    explicit TRzSplitter(TComponent* owner);

    TRzSplitterPane* UpperLeft() const { return upperLeft_; }
    TRzSplitterPane* LowerRight() const { return lowerRight_; }

    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation value);
    // The size of the upper (or left) pane in pixels.
    int Position() const { return position_; }
    void SetPosition(int pixels);
    int PositionPercent() const { return percent_; }
    void SetPositionPercent(int percent);
    bool UsePercent() const { return usePercent_; }
    void SetUsePercent(bool value);
    int SplitterWidth() const { return splitterWidth_; }
    void SetSplitterWidth(int value);
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value) { flatColor_ = value; }
    TColor HotSpotHighlight() const { return hotSpotHighlight_; }
    void SetHotSpotHighlight(TColor value) { hotSpotHighlight_ = value; }
    // Where the bar lies, in the splitter's coordinates; empty when a pane is hidden.
    TRect BarRect() const;

    // After the position changed (dragged, set, or kept as a percentage through a resize).
    TNotifyEvent OnChange;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void AlignControls(TRect rect) override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int Extent() const;
    void Changed(int oldPosition);

    TRzSplitterPane* upperLeft_ = nullptr;
    TRzSplitterPane* lowerRight_ = nullptr;
    TOrientation orientation_ = orHorizontal;
    int position_ = 100;
    int percent_ = 50;
    bool usePercent_ = false;
    int splitterWidth_ = 4;
    TColor flatColor_ = clBtnShadow;
    TColor hotSpotHighlight_ = clWindow;
    bool dragging_ = false;
    int grabOffset_ = 0;
};

} // namespace vcl
