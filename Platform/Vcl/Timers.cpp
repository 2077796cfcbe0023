/*
 * Drives a component's tick handler from a QTimer. Each setter stores its value and leaves it to
 * UpdateTimer to start, restart or stop the QTimer. A timeout passes through the guard into Timer,
 * which tests the switch and the handler again before calling.
 */
#include "Platform/Vcl/Timers.h"

#include "Platform/Win/HandlerGuard.h"

#include <QTimer>

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { win::Guarded([this] { Timer(); }); });
}

TTimer::~TTimer() {
    timer_->stop();
}

bool TTimer::Running() const {
    return timer_->isActive();
}

// Without restart, an active QTimer keeps its phase: a handler swapped 400 ms into a 1000 ms
// interval is called 600 ms later.
void TTimer::UpdateTimer(bool restart) {
    const bool wanted = enabled_ && interval_ > 0 && onTimer_;
    if (!wanted) {
        timer_->stop();
        return;
    }
    if (restart || !timer_->isActive())
        timer_->start(interval_);
}

void TTimer::SetEnabled(bool value) {
    if (value == enabled_)
        return;
    enabled_ = value;
    UpdateTimer(false);
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    UpdateTimer(true);
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    // An empty handler stops the ticking here, and the first real one starts it if the other
    // conditions hold.
    UpdateTimer(false);
}

void TTimer::Timer() {
    if (enabled_ && onTimer_) {
        // the handler may replace itself or free the timer's owner's data: call a copy
        const TNotifyEvent handler = onTimer_;
        handler(this);
    }
}

std::optional<std::int64_t> TTimer::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Enabled"))
        return enabled_;
    if (text::SameText(name, "Interval"))
        return interval_;
    return TComponent::GetOrdProp(name);
}

bool TTimer::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Enabled"))
        SetEnabled(value != 0);
    else if (text::SameText(name, "Interval"))
        SetInterval(static_cast<int>(value));
    else
        return TComponent::SetOrdProp(name, value);
    return true;
}

} // namespace vcl
