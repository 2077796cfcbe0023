#include "Host/QuoteFeed.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int TickMs = 20;
}

QuoteFeed::QuoteFeed(SimulatedExchange& exchange, QObject* parent)
    : QObject(parent), exchange_(exchange) {
    timer_.setInterval(TickMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    SetRate(DefaultPerWarePerSecond * static_cast<double>(exchange_.WareCount()));
}

void QuoteFeed::SetRate(double perSecond) {
    rate_ = std::clamp(perSecond, 0.0, MaxPerSecond);
    owed_ = 0;
    if (rate_ <= 0) {
        timer_.stop();
        return;
    }
    clock_.start();
    if (!timer_.isActive())
        timer_.start();
}

void QuoteFeed::Tick() {
    // what the elapsed time owes, so a late tick catches up instead of slowing the feed
    owed_ += rate_ * static_cast<double>(clock_.restart()) / 1000.0;
    owed_ = std::min(owed_, rate_); // never more than a second's worth at once
    const auto count = static_cast<std::size_t>(std::floor(owed_));
    if (count == 0)
        return;
    owed_ -= static_cast<double>(count);
    exchange_.PushDynamicQuotes(count);
    pushed_ += count;
}
