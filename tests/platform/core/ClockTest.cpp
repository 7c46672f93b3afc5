/*
 * Tests the clock layer. VirtualClock is a manually advanced clock whose timers fire inside
 * advance() in due-time order. Timer wraps one timer id that can be restarted or stopped.
 * CounterSpanMillis turns performance-counter ticks into milliseconds. RealClock delivers timers
 * on the GUI thread, which these tests pump with GuiDispatcher::processEventsUntil, and its park
 * blocks until a Parker is woken or a deadline passes. The thread tests rely on stopTimer not
 * returning while that timer's callback is still running.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/GuiDispatcher.h"

using namespace kova::platform;

TEST(VirtualClock, TimersFireInOrderAtTheirDueTime) {
    VirtualClock clock(100);
    std::vector<std::pair<std::string, Millis>> log;
    // note captures each label by value, so every callback logs its own label together with the
    // clock time at the moment it fires.
    auto note = [&](std::string what) { return [&, what] { log.emplace_back(what, clock.now()); }; };
    clock.startTimer(50, TimerKind::OneShot, note("b"));
    clock.startTimer(20, TimerKind::Periodic, note("p"));
    clock.startTimer(50, TimerKind::OneShot, note("c"));  // same due time as b: after b
    const TimerId stopped = clock.startTimer(30, TimerKind::OneShot, note("never"));
    clock.stopTimer(stopped);
    EXPECT_FALSE(clock.timerActive(stopped));

    // Advancing from 100 to 165 fires p at 120, 140 and 160, and fires b then c at 150 in the
    // order they were started; the timer due at 130 was stopped first.
    clock.advance(65);
    EXPECT_EQ(clock.now(), 165);
    const std::vector<std::pair<std::string, Millis>> expected = {
        {"p", 120}, {"p", 140}, {"b", 150}, {"c", 150}, {"p", 160}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(clock.activeTimers(), 1u);  // the one-shots are done, the periodic one runs on
}

TEST(VirtualClock, CallbacksMayStartAndStopTimers) {
    VirtualClock clock;
    std::vector<std::pair<std::string, Millis>> log;
    TimerId periodic = 0;
    int ticks = 0;
    // Callbacks only run inside advance, so periodic already holds the returned id when the third
    // tick stops its own timer.
    periodic = clock.startTimer(10, TimerKind::Periodic, [&] {
        log.emplace_back("tick", clock.now());
        if (++ticks == 3) clock.stopTimer(periodic);  // stops itself
    });
    clock.startTimer(15, TimerKind::OneShot, [&] {
        log.emplace_back("chain", clock.now());
        // The chained timer is due at 15+5=20, the same time as the second tick, and is logged
        // after that tick, which was scheduled earlier.
        clock.startTimer(5, TimerKind::OneShot, [&] { log.emplace_back("chained", clock.now()); });
    });
    // After three ticks the periodic timer has stopped itself, so nothing else fires up to 100 and
    // no timer remains active.
    clock.advance(100);
    const std::vector<std::pair<std::string, Millis>> expected = {
        {"tick", 10}, {"chain", 15}, {"tick", 20}, {"chained", 20}, {"tick", 30}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST(VirtualClock, TimerRestartGivesAFullInterval) {
    // The keep-alive pattern: every use restarts the 2000 ms ticker.
    VirtualClock clock;
    std::vector<Millis> fired;
    Timer ticker(clock, [&] { fired.push_back(clock.now()); });
    ticker.start(2000);
    clock.advance(1500);
    // The next fire is due at 1500+2000=3500, not at the original 2000.
    ticker.start(2000);  // restart at 1500
    clock.advance(1999);
    EXPECT_TRUE(fired.empty());
    // Reaching 3500 fires the timer once, and the following 2000 ms fire it again at 5500.
    clock.advance(1);
    clock.advance(2000);
    EXPECT_EQ(fired, (std::vector<Millis>{3500, 5500}));
    EXPECT_TRUE(ticker.active());
    ticker.stop();
    EXPECT_FALSE(ticker.active());
    clock.advance(10000);
    EXPECT_EQ(fired.size(), 2u);

    Timer once(clock, [&] { fired.push_back(-1); });
    once.start(10, TimerKind::OneShot);
    clock.advance(10);
    EXPECT_FALSE(once.active());
    {
        Timer dropped(clock, [&] { fired.push_back(-2); });
        dropped.start(10);
    }
    clock.advance(100);  // a destroyed Timer never fires
    EXPECT_EQ(fired.back(), -1);
    EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST(VirtualClock, CounterFollowsVirtualTime) {
    VirtualClock clock(5);
    const auto start = clock.counterTicks();
    clock.advance(1234);
    // The clock starts at 5 rather than 0, which shows that only the span matters: 1234 ms of
    // advance converts back to exactly 1234.
    EXPECT_EQ(CounterSpanMillis(start, clock.counterTicks(), clock.counterFrequency()), 1234u);
}

TEST(VirtualClockThreads, StopTimerWaitsForCallbackRunningElsewhere) {
    VirtualClock clock;
    std::atomic<bool> inCallback{false};
    std::atomic<bool> release{false};
    bool callbackDone = false;  // written by the callback, read after stopTimer returns
    const TimerId id = clock.startTimer(10, TimerKind::Periodic, [&] {
        inCallback = true;
        while (!release.load()) std::this_thread::yield();
        callbackDone = true;
    });
    // advance runs the callback on the advancer thread; the main thread waits until the callback
    // has started spinning before it launches the stopper.
    std::thread advancer([&] { clock.advance(10); });
    while (!inCallback.load()) std::this_thread::yield();
    std::thread stopper([&] {
        clock.stopTimer(id);
        // The stopper may wait in stopTimer until release lets the callback finish, so
        // callbackDone must already be true here.
        EXPECT_TRUE(callbackDone);
    });
    release = true;
    stopper.join();
    advancer.join();
    EXPECT_FALSE(clock.timerActive(id));
}

TEST(PerformanceCounter, SpanInMillisecondsTruncatesAndSaturates) {
    struct Case {
        std::int64_t start, end, frequency;
        std::uint32_t ms;
    };
    // Worked cases: 1'999'999 ticks at 1 GHz is 1.999999 ms, truncated to 1. The largest int64
    // span at 1 GHz is about 9.2e12 ms, which saturates at 0xFFFFFFFF.
    const Case cases[] = {
        {0, 0, 1000, 0},
        {100, 50, 1000, 0},                                      // never negative
        {0, 1'999'999, 1'000'000'000, 1},                        // truncated
        {10, 10 + 3'000'000'000, 1'000'000'000, 3000},
        {0, 0xFFFFFFFFLL * 1'000'000, 1'000'000, 0xFFFFFFFFu},   // exactly the limit
        {0, 0x7FFFFFFFFFFFFFFFLL, 1'000'000'000, 0xFFFFFFFFu},   // no overflow on the way
        {0, 500, 0, 0},                                          // no frequency
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CounterSpanMillis(c.start, c.end, c.frequency), c.ms) << c.start << " " << c.end;
    }
    // A frequency of 1e9 means the counter counts nanoseconds, and successive queries never go
    // backwards.
    EXPECT_EQ(PerformanceCounter::Frequency(), 1'000'000'000);
    const auto a = PerformanceCounter::Query();
    EXPECT_GE(PerformanceCounter::Query(), a);
}

TEST(RealClockThreads, TimersFireOnTheGuiThread) {
    IClock& clock = RealClock::instance();
    QThread* gui = QCoreApplication::instance()->thread();
    std::atomic<int> oneShot{0}, periodic{0}, fromWorker{0};
    std::atomic<bool> allOnGui{true};
    auto onGui = [&] {
        if (QThread::currentThread() != gui) allOnGui = false;
    };
    const TimerId once = clock.startTimer(1, TimerKind::OneShot, [&] { onGui(); ++oneShot; });
    const TimerId every = clock.startTimer(1, TimerKind::Periodic, [&] { onGui(); ++periodic; });
    TimerId started = 0;
    std::thread([&] {
        // This timer is started from a worker thread, yet onGui still requires its callback to run
        // on the GUI thread.
        started = clock.startTimer(1, TimerKind::OneShot, [&] { onGui(); ++fromWorker; });
    }).join();
    ASSERT_TRUE(GuiDispatcher::processEventsUntil(
        [&] { return oneShot > 0 && periodic >= 3 && fromWorker > 0; }));
    clock.stopTimer(every);
    const int ticks = periodic.load();
    // Pumps events for 20 ms with a predicate that is never true, giving the stopped periodic
    // timer a chance to fire again if stopping had failed.
    GuiDispatcher::processEventsUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_EQ(periodic.load(), ticks);  // stopped on the GUI thread: no further call
    EXPECT_EQ(oneShot.load(), 1);
    EXPECT_EQ(fromWorker.load(), 1);
    EXPECT_TRUE(allOnGui.load());
    EXPECT_FALSE(clock.timerActive(once));
    EXPECT_FALSE(clock.timerActive(started));
}

TEST(RealClockThreads, ParkReturnsOnWakeOrDeadline) {
    IClock& clock = RealClock::instance();
    auto parker = std::make_shared<Parker>();
    parker->wake();
    // The wake flag is already set, so park returns without waiting.
    clock.park(parker, kNoDeadline);  // already woken: returns at once
    parker->clear();
    const Millis deadline = clock.now() + 3;
    while (clock.now() < deadline) clock.park(parker, deadline);
    EXPECT_FALSE(parker->woken());

    // A wake from another thread must end a park that has no deadline, and the woken flag stays
    // set afterwards.
    std::thread waker([&] { parker->wake(); });
    clock.park(parker, kNoDeadline);
    waker.join();
    EXPECT_TRUE(parker->woken());
}
