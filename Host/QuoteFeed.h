#pragma once
// Drives the simulated exchange's dynamic quotes from the event loop at a steady rate.

#include "Host/SimulatedExchange.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QuoteFeed final : public QObject {
public:
    // A few quotes per ware and second by default.
    static constexpr double DefaultPerWarePerSecond = 3;
    static constexpr double MaxPerSecond = 100000;

    explicit QuoteFeed(SimulatedExchange& exchange, QObject* parent = nullptr);

    // Quotes per second over all wares, 0 stops the feed; clipped to MaxPerSecond.
    void SetRate(double perSecond);
    double Rate() const { return rate_; }
    std::uint64_t Pushed() const { return pushed_; }

private:
    void Tick();

    SimulatedExchange& exchange_;
    QTimer timer_;
    QElapsedTimer clock_;
    double rate_ = 0;
    double owed_ = 0;
    std::uint64_t pushed_ = 0;
};
