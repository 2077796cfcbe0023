/*
 * Checks when a timer runs, that its ticks reach the handler through the Qt event loop, and that
 * it goes with its owner. Ticks arrive only while a test processes events, so each test pumps the
 * loop itself, and a plain owner component takes the place of a form.
 */
#include "Platform/Vcl/Timers.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

using namespace vcl;

TEST(TimerTest, RunsOnlyWhenEnabledWithAHandlerAndAPositiveInterval) {
    vcltest::App();
    auto owner = CreateOwnerless<TComponent>();
    auto* t = Create<TTimer>(owner.get());
    EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(t->Interval(), 1000);
    EXPECT_FALSE(t->Running()); // no handler yet
    int ticks = 0;
    t->SetOnTimer([&](TComponent* sender) {
        EXPECT_EQ(sender, t);
        ++ticks;
    });
    EXPECT_TRUE(t->Running());
    // Zero and negative intervals stop the timer without clearing Enabled or the handler, so a
    // positive interval alone sets it running again below.
    for (int interval : {0, -5}) {
        t->SetInterval(interval);
        EXPECT_FALSE(t->Running()) << interval;
    }
    t->SetInterval(5);
    EXPECT_TRUE(t->Running());
    vcltest::RunUntil([&] { return ticks >= 2; });
    EXPECT_GE(ticks, 2);
    t->SetEnabled(false);
    EXPECT_FALSE(t->Running());
    const int stopped = ticks;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    EXPECT_EQ(ticks, stopped);
}

TEST(TimerTest, EnablingARunningTimerDoesNotRestartIt) {
    vcltest::App();
    auto owner = CreateOwnerless<TComponent>();
    auto* t = Create<TTimer>(owner.get());
    int ticks = 0;
    t->SetOnTimer([&](TComponent*) { ++ticks; });
    t->SetInterval(60);
    QElapsedTimer clock;
    clock.start();
    // Enabling again and again, faster than the interval: the ticks still come.
    vcltest::RunUntil([&] {
        t->SetEnabled(true);
        return ticks >= 3;
    });
    // RunUntil also gives up after its guard time, so the count has to be checked afterwards.
    EXPECT_GE(ticks, 3);
}

TEST(TimerTest, FreedWithItsOwner) {
    vcltest::App();
    auto owner = CreateOwnerless<TComponent>();
    auto* t = Create<TTimer>(owner.get());
    t->SetInterval(1);
    int ticks = 0;
    t->SetOnTimer([&](TComponent*) { ++ticks; });
    // No events are processed before this, so not one tick can have been delivered while the timer
    // was alive. From here on t dangles.
    owner.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ticks, 0);
}
