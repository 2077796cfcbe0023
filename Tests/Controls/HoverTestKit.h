#pragma once
// What the tests of the hover-tracking controls drive by hand: the mouse cursor (through the
// cursor seam, which the controls poll), the enter, leave and wheel events a user's mouse sends,
// and the controls' own timers, ticked only when a running timer would tick.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Timers.h"
#include "Platform/Win/SystemMetrics.h"

#include <QApplication>
#include <QEnterEvent>
#include <QWheelEvent>

#include "Vcl/VclTestApp.h"

namespace hovertest {

// Puts the cursor where the test says while it lives.
class TCursor {
public:
    TCursor() { win::SetCursorPos(-10000, -10000); }
    ~TCursor() { win::ReleaseCursorPos(); }
    TCursor(const TCursor&) = delete;
    TCursor& operator=(const TCursor&) = delete;

    // Over the control's client point (x, y).
    void Over(const vcl::TControl& control, int x, int y) {
        const vcl::TPoint at = control.ClientToScreen({x, y});
        win::SetCursorPos(at.X, at.Y);
    }
};

// The control's own timer (it owns exactly one).
inline vcl::TTimer& TimerOf(const vcl::TComponent& control) {
    for (vcl::TComponent* c : control.ComponentList())
        if (auto* t = dynamic_cast<vcl::TTimer*>(c))
            return *t;
    throw std::logic_error("the control owns no timer");
}

// One tick, as the running timer would give it; nothing while the timer is off.
inline void Tick(vcl::TTimer& timer, int times = 1) {
    for (int i = 0; i < times && timer.Enabled(); ++i)
        timer.OnTimer()(&timer);
}

inline void Enter(QWidget& w, int x, int y) {
    const QPointF local(x, y);
    QEnterEvent e(local, local, w.mapToGlobal(local));
    QApplication::sendEvent(&w, &e);
}

inline void Leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

// A wheel turn of `delta` eighths of a degree (120 a notch; negative towards the user).
inline void Wheel(QWidget& w, int x, int y, int delta) {
    const QPointF local(x, y);
    QWheelEvent e(local, w.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

} // namespace hovertest
