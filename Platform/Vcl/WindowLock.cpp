/*
 * Suspends painting of a whole top-level window while a lock object lives, one window at a time
 * through a shared pointer.
 */
#include "Platform/Vcl/WindowLock.h"

namespace vcl {

namespace {
QPointer<QWidget>& Locked() {
    static QPointer<QWidget> window;
    return window;
}
} // namespace

TWindowUpdateLock::TWindowUpdateLock(QWidget* widget) {
    if (!widget || Locked())
        return;
    QWidget* window = widget->window();
    // If updates are already off, the destructor must not turn them on.
    if (!window->updatesEnabled())
        return;
    window_ = window;
    held_ = true;
    Locked() = window;
    window->setUpdatesEnabled(false);
}

TWindowUpdateLock::~TWindowUpdateLock() {
    if (!held_)
        return;
    Locked() = nullptr;
    if (window_) {
        window_->setUpdatesEnabled(true);
        window_->update();
    }
}

QWidget* LockedWindow() {
    return Locked();
}

} // namespace vcl
