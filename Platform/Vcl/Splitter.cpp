/*
 * Lays out two panes with a draggable bar between them. The setters store their value and call
 * Realign; AlignControls then turns position_ into the bounds of the panes. With usePercent_ set,
 * percent_ is the lasting value and position_ is worked out from it at each layout; otherwise
 * position_ itself is kept, within limits. Dragging goes through SetPosition like a change by the
 * program, and Changed reports a position that differs from the one before.
 */
#include "Platform/Vcl/Splitter.h"

#include "Platform/Vcl/Canvas.h"

#include <algorithm>

namespace vcl {

TRzSplitterPane::TRzSplitterPane(TComponent* owner) : TWinControl(owner) {
    // Custom alignment: the splitter lays the panes out, and hears when one shows or hides.
    SetAlign(alCustom);
}

TRzSplitter::TRzSplitter(TComponent* owner) : TCustomControl(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 100);
    // The panes belong to the splitter, whoever owns the splitter.
    upperLeft_ = Create<TRzSplitterPane>(this);
    upperLeft_->SetParent(this);
    lowerRight_ = Create<TRzSplitterPane>(this);
    lowerRight_->SetParent(this);
    setCursor(Qt::SplitHCursor);
    Realign();
}

int TRzSplitter::Extent() const {
    return orientation_ == orVertical ? Height() : Width();
}

// The position is not converted: in pixel mode the same number now counts along the other side,
// clamped to the new extent.
void TRzSplitter::SetOrientation(TOrientation value) {
    orientation_ = value;
    setCursor(value == orVertical ? Qt::SplitVCursor : Qt::SplitHCursor);
    Realign();
}

void TRzSplitter::Changed(int oldPosition) {
    if (position_ != oldPosition && OnChange)
        OnChange(this);
}

void TRzSplitter::SetPosition(int pixels) {
    const int old = position_;
    // The limit leaves room for the bar: an extent of 200 with a bar of 4 allows 0 to 196.
    position_ = std::clamp(pixels, 0, std::max(0, Extent() - splitterWidth_));
    // The layout reads percent_, so a drag must be stored there or the bar would spring back. It
    // snaps to whole percents: 51 of 200 gives (5100 + 100) / 200 = 26, and the layout puts the
    // bar at 52. An extent of 0 would divide by zero.
    if (usePercent_ && Extent() > 0)
        percent_ = (position_ * 100 + Extent() / 2) / Extent();
    Realign();
    Changed(old);
}

// Without usePercent_ the value is only stored; the bar stays where it is.
void TRzSplitter::SetPositionPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    Realign();
}

void TRzSplitter::SetUsePercent(bool value) {
    usePercent_ = value;
    Realign();
}

void TRzSplitter::SetSplitterWidth(int value) {
    splitterWidth_ = std::max(0, value);
    Realign();
}

TRect TRzSplitter::BarRect() const {
    // With a pane hidden there is no bar, and the empty rectangle keeps MouseDown from starting a
    // drag.
    if (!upperLeft_->Visible() || !lowerRight_->Visible())
        return {};
    return orientation_ == orVertical ? Rect(0, position_, Width(), position_ + splitterWidth_)
                                      : Rect(position_, 0, position_ + splitterWidth_, Height());
}

void TRzSplitter::AlignControls(TRect rect) {
    // A layout asked for before the constructor has made both panes has nothing to place.
    if (!upperLeft_ || !lowerRight_)
        return;
    const int old = position_;
    const int extent = Extent();
    // Working from the percent keeps the share when the size changes: 25 percent is 50 of 200 and
    // 75 of 300.
    if (usePercent_)
        position_ = (extent * percent_ + 50) / 100;
    position_ = std::clamp(position_, 0, std::max(0, extent - splitterWidth_));
    const bool first = upperLeft_->Visible(), second = lowerRight_->Visible();
    // A pane that is alone takes the whole area; position_ is kept for when the other shows again.
    if (first && !second) {
        upperLeft_->SetBoundsRect(rect);
    } else if (second && !first) {
        lowerRight_->SetBoundsRect(rect);
    } else if (orientation_ == orVertical) {
        upperLeft_->SetBounds(rect.Left, rect.Top, rect.Width(), position_);
        // The lower or right pane gets what is left after the bar, never less than 0.
        lowerRight_->SetBounds(rect.Left, rect.Top + position_ + splitterWidth_, rect.Width(),
                               std::max(0, rect.Height() - position_ - splitterWidth_));
    } else {
        upperLeft_->SetBounds(rect.Left, rect.Top, position_, rect.Height());
        lowerRight_->SetBounds(rect.Left + position_ + splitterWidth_, rect.Top,
                               std::max(0, rect.Width() - position_ - splitterWidth_),
                               rect.Height());
    }
    update();
    // Reports moves that come from the layout itself, such as a resize in percent mode or a clamp
    // after shrinking.
    Changed(old);
}

void TRzSplitter::Paint() {
    TCanvas& c = Canvas();
    // The panes lie on top, so what shows of this fill between them is the bar.
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
}

void TRzSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    const TRect bar = BarRect();
    if (button != mbLeft || bar.IsEmpty() || !bar.Contains({x, y}))
        return;
    dragging_ = true;
    // Remembers where in the bar it was gripped, so that it does not jump: a bar at 80 pressed at
    // 83 gives 3, and a move to 120 puts it at 117.
    grabOffset_ = (orientation_ == orVertical ? y : x) - position_;
}

void TRzSplitter::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (dragging_)
        SetPosition((orientation_ == orVertical ? y : x) - grabOffset_);
}

void TRzSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    // Releasing another button does not end the drag.
    if (button == mbLeft)
        dragging_ = false;
}

std::optional<std::int64_t> TRzSplitter::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Position"))
        return position_;
    if (text::SameText(name, "PositionPercent"))
        return percent_;
    if (text::SameText(name, "UsePercent"))
        return usePercent_;
    if (text::SameText(name, "SplitterWidth"))
        return splitterWidth_;
    if (text::SameText(name, "FlatColor"))
        return flatColor_;
    if (text::SameText(name, "HotSpotHighlight"))
        return hotSpotHighlight_;
    return TCustomControl::GetOrdProp(name);
}

bool TRzSplitter::SetOrdProp(std::string_view name, std::int64_t value) {
    const auto i = static_cast<int>(value);
    // Values go through the setters, so they are limited and laid out as from code: a
    // PositionPercent of 150 is stored as 100.
    if (text::SameText(name, "Position"))
        SetPosition(i);
    else if (text::SameText(name, "PositionPercent"))
        SetPositionPercent(i);
    else if (text::SameText(name, "UsePercent"))
        SetUsePercent(value != 0);
    else if (text::SameText(name, "SplitterWidth"))
        SetSplitterWidth(i);
    else if (text::SameText(name, "FlatColor"))
        SetFlatColor(static_cast<TColor>(value));
    else if (text::SameText(name, "HotSpotHighlight"))
        SetHotSpotHighlight(static_cast<TColor>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

} // namespace vcl
