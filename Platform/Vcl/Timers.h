#pragma once
// The platform's timer. No Qt header here: non-GUI units of the module use it too; ticks come
// from the running Qt event loop.

#include "Platform/Vcl/Classes.h"

#include <memory>

class QTimer;

namespace vcl {

// Ticks every Interval milliseconds while enabled, with a handler, and Interval above 0.
// Enabling a running timer leaves it running on its old schedule; a new interval restarts it.
class TTimer : public TComponent {
    VCL_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);
    // Whether ticks are coming.
    bool Running() const;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual void Timer();

private:
    void UpdateTimer(bool restart);

    bool enabled_ = true;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
    std::unique_ptr<QTimer> timer_;
};

} // namespace vcl
