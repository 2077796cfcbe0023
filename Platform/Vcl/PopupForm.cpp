#include "Platform/Vcl/PopupForm.h"

#include "Platform/Win/HandlerGuard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace vcl {

TPopupForm::TPopupForm(TComponent* owner) : TCustomForm(owner) {
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

TRect TPopupForm::ScreenAreaAt(TPoint screenPoint) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(screenPoint.X, screenPoint.Y));
    if (!screen)
        return ScreenWorkArea();
    const QRect r = screen->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

namespace {
// The top-left corner that keeps a rectangle of `size` within the area; where it cannot fit, its
// top-left corner shows.
TPoint KeptWithin(TPoint p, TSize size, const TRect& area) {
    return {std::max(area.Left, std::min(p.X, area.Right - size.cx)),
            std::max(area.Top, std::min(p.Y, area.Bottom - size.cy))};
}
} // namespace

TPoint TPopupForm::DropDownPoint(const TRect& anchor, TSize size, const TRect& area) {
    TPoint p{anchor.Left, anchor.Bottom};
    if (p.Y + size.cy > area.Bottom)
        p.Y = anchor.Top - size.cy;
    if (p.X + size.cx > area.Right)
        p.X = anchor.Right - size.cx;
    return KeptWithin(p, size, area);
}

void TPopupForm::ShowAt(TPoint screenPoint) {
    const TPoint p = KeptWithin(screenPoint, {Width(), Height()}, ScreenAreaAt(screenPoint));
    SetBounds(p.X, p.Y, Width(), Height());
    popped_ = true;
    if (QWidget* active = QApplication::activeWindow(); active != this)
        returnTo_ = active;
    SetVisible(true);
    activateWindow();
    // Keys go to the pop-up's focus: the control it shows (its focus proxy), else itself.
    if (QWidget* focus = focusProxy() ? focusProxy() : this; focus->focusPolicy() != Qt::NoFocus)
        focus->setFocus(Qt::PopupFocusReason);
}

void TPopupForm::DropDownFrom(const TControl& control) {
    const TPoint origin = control.ClientToScreen({0, 0});
    const TRect anchor = Bounds(origin.X, origin.Y, control.Width(), control.Height());
    const TPoint p = DropDownPoint(anchor, {Width(), Height()}, ScreenAreaAt(origin));
    ShowAt(p);
}

void TPopupForm::PopupDeactivated() {
    Close();
}

void TPopupForm::hideEvent(QHideEvent* event) {
    TCustomForm::hideEvent(event);
    if (!popped_ || Destroying())
        return;
    popped_ = false;
    ReturnActivation();
    PopupDeactivated();
}

void TPopupForm::ReturnActivation() {
    // Once the hiding is done; a window system that gave the activation back already, or a user
    // who went to another window, is left as it is.
    QMetaObject::invokeMethod(
        this,
        [this, back = std::exchange(returnTo_, nullptr)] {
            win::Guarded([&] {
                const QWidget* active = QApplication::activeWindow();
                if (back && back->isVisible() && !isVisible() && (!active || active == this))
                    back->activateWindow();
            });
        },
        Qt::QueuedConnection);
}

void TPopupForm::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        event->accept();
        close();
        return;
    }
    TCustomForm::mousePressEvent(event);
}

} // namespace vcl
