#pragma once
// A borderless window that drops down from a control as a Qt pop-up: it takes the keys while it
// shows and goes when the user clicks elsewhere. However it goes (a click elsewhere, its own code
// hiding it), it loses the activation once: it hides and closes, and OnClose tells the owner.

#include "Platform/Vcl/Forms.h"

#include <QPointer>

namespace vcl {

class TPopupForm : public TCustomForm {
    VCL_CLASS(TPopupForm, TCustomForm)
public:
    explicit TPopupForm(TComponent* owner);

    // Shows the form with its top-left corner at the screen point, moved as little as needed to
    // lie within the available area of the screen that holds the point.
    void ShowAt(TPoint screenPoint);
    // Shows the form dropped down from the control (see DropDownPoint).
    void DropDownFrom(const TControl& control);

    // Where a pop-up of `size` goes when it drops down from a control whose outside on the screen
    // is `anchor`: just below, left edges aligned; above when it would pass the bottom of the
    // area; right edges aligned when it would pass the right; then within the area on every edge.
    static TPoint DropDownPoint(const TRect& anchor, TSize size, const TRect& area);
    // The available area (without task bars) of the screen holding the point, else the primary's.
    static TRect ScreenAreaAt(TPoint screenPoint);

protected:
    // The pop-up lost the activation: it hides and closes.
    virtual void PopupDeactivated();
    void hideEvent(QHideEvent* event) override;
    // While it shows, the pop-up holds the mouse: a press outside it is a click elsewhere.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The window that was active before the pop-up showed becomes active again.
    void ReturnActivation();

    bool popped_ = false;
    QPointer<QWidget> returnTo_;
};

} // namespace vcl
