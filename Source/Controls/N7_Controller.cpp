/*
 * Keeps one set of colours and frame settings and pushes it into the linked controls by published
 * property name. A setter stores its value and calls UpdateControls, which does nothing while an
 * update is open and otherwise runs UpdateControl on the linked controls. Linking a control,
 * closing the last update and finishing loading push the whole set. TN7ControllerLink is the
 * control's end of the connection and keeps the controller's list in step with its own pointer.
 */
#include "Controls/N7_Controller.h"

#include "Platform/Vcl/Controls.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace n7 {

using namespace vcl;

TN7FrameController::TN7FrameController(TComponent* owner) : TComponent(owner) {}

// The linked controls hear of the end through their free notification and drop their links.
TN7FrameController::~TN7FrameController() = default;

void TN7FrameController::AddControl(TComponent* control) {
    // Null and already linked controls are ignored, so a control sits in the list once and gets
    // one push per change.
    if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end())
        return;
    controls_.push_back(control);
    FreeNotification(control);
    UpdateControl(control, ukAll);
}

void TN7FrameController::RemoveControl(TComponent* control) {
    // The notification is dropped only when the control really was in the list.
    if (std::erase(controls_, control) > 0)
        RemoveFreeNotification(control);
}

void TN7FrameController::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The component is being destroyed, so its pointer leaves the list before a later push could
    // use it.
    if (operation == opRemove)
        std::erase(controls_, component);
}

void TN7FrameController::EndUpdate() {
    // Updates nest: after two BeginUpdate calls the first EndUpdate leaves 1 and pushes nothing,
    // the second reaches 0 and pushes. Resetting to 0 keeps a surplus call from leaving a negative
    // count that would swallow the next BeginUpdate.
    if (--updateCount_ <= 0) {
        updateCount_ = 0;
        UpdateControls(ukAll);
    }
}

void TN7FrameController::UpdateControl(TComponent* component, int kind) {
    auto* control = dynamic_cast<TControl*>(component);
    if (!control)
        return;
    const auto push = [control](std::string_view name, std::int64_t value) {
        SetPublishedOrd(control, name, value);
    };
    switch (kind) {
    case ukAll:
        push("ParentColor", parentColor_);
        // An own colour is sent only when the controls are not to follow their parent's.
        if (!parentColor_)
            push("Color", color_);
        push("DisabledColor", disabledColor_);
        push("FocusColor", focusColor_);
        push("FlatButtonColor", flatButtonColor_);
        push("FlatButtons", flatButtons_);
        push("FrameColor", frameColor_);
        push("FrameHotColor", frameHotColor_);
        push("FrameHotTrack", frameHotTrack_);
        // Sides go last because a kit control sets its sides to AllSides when FrameHotTrack is
        // turned on. The call goes through the ukFrameSides case so that changeSides_ is respected
        // here too.
        UpdateControl(control, ukFrameSides);
        break;
    case ukColor:
        push("Color", color_);
        break;
    case ukFocusColor:
        push("FocusColor", focusColor_);
        break;
    case ukDisabledColor:
        push("DisabledColor", disabledColor_);
        break;
    case ukParentColor:
        push("ParentColor", parentColor_);
        break;
    case ukFlatButtonColor:
        push("FlatButtonColor", flatButtonColor_);
        break;
    case ukFrameColor:
        push("FrameColor", frameColor_);
        break;
    case ukFrameHotColor:
        push("FrameHotColor", frameHotColor_);
        break;
    case ukFrameHotTrack:
        push("FrameHotTrack", frameHotTrack_);
        break;
    case ukFrameSides:
        if (changeSides_)
            push("FrameSides", frameSides_);
        break;
    default:
        break;
    }
}

void TN7FrameController::UpdateControls(int kind) {
    if (updateCount_ > 0)
        return;
    // A pushed setting may make a control unlink itself: walk a copy.
    const std::vector<TComponent*> controls = controls_;
    // Searching the live list again skips a control that left it during this very loop; its
    // pointer in the copy may no longer be usable.
    for (TComponent* c : controls)
        if (std::find(controls_.begin(), controls_.end(), c) != controls_.end())
            UpdateControl(c, kind);
}

void TN7FrameController::SetColor(TColor value) {
    if (value == color_)
        return;
    if (color_ == focusColor_)
        focusColor_ = value; // moves along, pushed with the next full push
    color_ = value;
    // An explicit colour ends following the parent. If the flag stayed on, the next full push
    // would leave Color out.
    parentColor_ = false;
    UpdateControls(ukColor);
}

void TN7FrameController::SetParentColor(bool value) {
    if (value == parentColor_)
        return;
    parentColor_ = value;
    UpdateControls(ukParentColor);
    // Controls that stop following their parent need the stored colour back, so Color follows the
    // ParentColor push.
    if (!value)
        UpdateControls(ukColor);
}

void TN7FrameController::SetFlatButtonColor(TColor value) {
    if (StoreChanged(flatButtonColor_, value))
        UpdateControls(ukFlatButtonColor);
}

void TN7FrameController::SetDisabledColor(TColor value) {
    if (StoreChanged(disabledColor_, value))
        UpdateControls(ukDisabledColor);
}

void TN7FrameController::SetFocusColor(TColor value) {
    if (StoreChanged(focusColor_, value))
        UpdateControls(ukFocusColor);
}

void TN7FrameController::SetFrameColor(TColor value) {
    if (StoreChanged(frameColor_, value))
        UpdateControls(ukFrameColor);
}

void TN7FrameController::SetFrameHotColor(TColor value) {
    if (StoreChanged(frameHotColor_, value))
        UpdateControls(ukFrameHotColor);
}

void TN7FrameController::SetFrameHotTrack(bool value) {
    if (!StoreChanged(frameHotTrack_, value))
        return;
    // While loading, the stored sides are left alone, so a FrameSides value that was read earlier
    // survives.
    if (value && !Loading())
        frameSides_ = AllSides; // not pushed
    UpdateControls(ukFrameHotTrack);
}

void TN7FrameController::SetFrameSides(TSides value) {
    // Bits beyond the four sides are cut off before the comparison: 31 becomes 15, which counts as
    // no change when all sides are already set.
    if (StoreChanged(frameSides_, static_cast<TSides>(value & AllSides)))
        UpdateControls(ukFrameSides);
}

void TN7FrameController::SetChangeSides(bool value) {
    // Turning it off pushes nothing; the controls keep the sides they have.
    if (StoreChanged(changeSides_, value) && value)
        UpdateControls(ukFrameSides);
}

void TN7FrameController::Assign(const TComponent& source) {
    const auto* other = dynamic_cast<const TN7FrameController*>(&source);
    if (!other)
        throw std::invalid_argument("Cannot assign a " + std::string(source.ClassName()) +
                                    " to a " + std::string(ClassName()));
    // The open update mutes the setters, and EndUpdate sends the whole set once. The order
    // matters: SetColor may move the focus colour and clears ParentColor, and SetFrameHotTrack may
    // reset the sides, so FocusColor, ParentColor and FrameSides are copied after the setters that
    // disturb them.
    BeginUpdate();
    SetColor(other->color_);
    SetDisabledColor(other->disabledColor_);
    SetFlatButtonColor(other->flatButtonColor_);
    SetFocusColor(other->focusColor_);
    SetFrameColor(other->frameColor_);
    SetFrameHotColor(other->frameHotColor_);
    SetFrameHotTrack(other->frameHotTrack_);
    SetFrameSides(other->frameSides_);
    SetParentColor(other->parentColor_);
    EndUpdate();
}

void TN7FrameController::Loaded() {
    TComponent::Loaded();
    // A full push after loading gives the linked controls the final settings, whatever order they
    // were read in.
    UpdateControls(ukAll);
}

std::optional<std::int64_t> TN7FrameController::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "Color"))
        return color_;
    if (SameText(name, "ParentColor"))
        return parentColor_;
    if (SameText(name, "FlatButtonColor"))
        return flatButtonColor_;
    if (SameText(name, "DisabledColor"))
        return disabledColor_;
    if (SameText(name, "FocusColor"))
        return focusColor_;
    if (SameText(name, "FrameColor"))
        return frameColor_;
    if (SameText(name, "FrameHotColor"))
        return frameHotColor_;
    if (SameText(name, "FrameHotTrack"))
        return frameHotTrack_;
    if (SameText(name, "FrameSides"))
        return frameSides_;
    if (SameText(name, "ChangeSides"))
        return changeSides_;
    return TComponent::GetOrdProp(name);
}

bool TN7FrameController::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    const auto color = static_cast<TColor>(value);
    if (SameText(name, "Color"))
        SetColor(color);
    else if (SameText(name, "ParentColor"))
        SetParentColor(value != 0);
    else if (SameText(name, "FlatButtonColor"))
        SetFlatButtonColor(color);
    else if (SameText(name, "DisabledColor"))
        SetDisabledColor(color);
    else if (SameText(name, "FocusColor"))
        SetFocusColor(color);
    else if (SameText(name, "FrameColor"))
        SetFrameColor(color);
    else if (SameText(name, "FrameHotColor"))
        SetFrameHotColor(color);
    else if (SameText(name, "FrameHotTrack"))
        SetFrameHotTrack(value != 0);
    else if (SameText(name, "FrameSides"))
        SetFrameSides(static_cast<TSides>(value));
    else if (SameText(name, "ChangeSides"))
        SetChangeSides(value != 0);
    else
        return TComponent::SetOrdProp(name, value);
    return true;
}

// TN7ControllerLink -----------------------------------------------------------------------------

void TN7ControllerLink::Set(TN7FrameController* controller) {
    if (controller == controller_)
        return;
    // The old controller is left completely before the new one is stored, so the control is never
    // in two lists through this link.
    if (controller_) {
        controller_->RemoveControl(&control_);
        controller_->RemoveFreeNotification(&control_);
    }
    // Stored before AddControl, which pushes settings at once: a control that asks for its
    // controller during the push finds the new one.
    controller_ = controller;
    if (controller_) {
        controller_->AddControl(&control_);
        controller_->FreeNotification(&control_);
    }
}

bool TN7ControllerLink::Forget(const TComponent* component) {
    if (!controller_ || component != controller_)
        return false;
    // Only the pointer is dropped. The controller is already on its way out, so RemoveControl must
    // not be called on it.
    controller_ = nullptr;
    return true;
}

} // namespace n7
