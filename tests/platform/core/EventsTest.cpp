#include "platform/core/Events.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <span>
#include <thread>
#include <vector>

#include "platform/core/CriticalSection.h"

using namespace kova::platform;

namespace {

// Runs f on a thread and gives its result.
template <typename F>
auto Async(F f) {
    return std::async(std::launch::async, std::move(f));
}

template <typename T>
bool Ready(const std::future<T>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

TEST(AutoResetEvent, SignalStaysUntilOneWaitTakesIt) {
    AutoResetEvent e;
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    e.Set();  // two sets before a wait count once
    EXPECT_TRUE(e.IsSet());
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0));

    e.Set();
    e.Reset();
    EXPECT_FALSE(e.Wait(0));

    AutoResetEvent initially(true);
    EXPECT_TRUE(initially.Wait(0));
    EXPECT_FALSE(initially.Wait(0));
}

TEST(AutoResetEvent, WaitAnyTakesFirstSignalledInGivenOrder) {
    struct Case {
        bool rx, tx, stop;
        std::vector<int> results;  // successive WaitAny results until a time-out
    };
    const Case cases[] = {
        {false, false, false, {kWaitTimeout}},
        {true, true, true, {0, 1, 2, kWaitTimeout}},
        {false, true, true, {1, 2, kWaitTimeout}},
        {true, false, true, {0, 2, kWaitTimeout}},
        {false, false, true, {2, kWaitTimeout}},
    };
    for (const Case& c : cases) {
        AutoResetEvent rx, tx, stop;
        if (c.rx) rx.Set();
        if (c.tx) tx.Set();
        if (c.stop) stop.Set();
        std::vector<int> got;
        for (;;) {
            got.push_back(WaitAny({&rx, &tx, &stop}, 0));
            if (got.back() == kWaitTimeout) break;
        }
        EXPECT_EQ(got, c.results) << c.rx << c.tx << c.stop;
    }
}

TEST(AutoResetEventThreads, SetWakesWaiterOnAnotherThread) {
    AutoResetEvent a, b;
    auto waiter = Async([&] { return WaitAny({&a, &b}, kInfinite); });
    b.Set();
    EXPECT_EQ(waiter.get(), 1);
    EXPECT_FALSE(b.IsSet());
    EXPECT_FALSE(a.IsSet());
}

TEST(AutoResetEventThreads, RealClockWaitTimesOut) {
    AutoResetEvent a;
    EXPECT_EQ(WaitAny({&a}, 5), kWaitTimeout);
    EXPECT_FALSE(a.Wait(1));
}

TEST(AutoResetEventThreads, TimeOutComesOnlyWhenVirtualTimePassesDeadline) {
    VirtualClock clock(1000);
    AutoResetEvent rx, tx, stop;
    auto waiter = Async([&] {
        const int r = WaitAny({&rx, &tx, &stop}, 800, clock);
        return std::make_pair(r, clock.now());
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    EXPECT_EQ(clock.nextSleeperDeadline(), 1800);
    clock.advance(799);
    EXPECT_EQ(clock.sleepers(), 1u);
    EXPECT_FALSE(Ready(waiter));
    clock.advance(1);
    EXPECT_EQ(waiter.get(), std::make_pair(kWaitTimeout, Millis(1800)));
}

TEST(AutoResetEventThreads, InfiniteVirtualWaitIgnoresTimeAndWakesOnSet) {
    VirtualClock clock;
    AutoResetEvent e;
    auto waiter = Async([&] { return e.Wait(kInfinite, clock); });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(1'000'000'000);
    EXPECT_FALSE(Ready(waiter));
    e.Set();
    EXPECT_TRUE(waiter.get());
}

// Two threads wait on one event: each Set() releases exactly one of them.
TEST(AutoResetEventThreads, EachSetReleasesExactlyOneWaiter) {
    VirtualClock clock;  // infinite waits; the clock only tells when both threads sleep
    AutoResetEvent e;
    std::atomic<int> released{0};
    auto waitOnce = [&] {
        EXPECT_TRUE(e.Wait(kInfinite, clock));
        ++released;
    };
    std::thread t1(waitOnce), t2(waitOnce);
    ASSERT_TRUE(clock.waitForSleepers(2));
    e.Set();
    ASSERT_TRUE(clock.waitForSleepers(1));  // the other one sleeps again
    // The released thread may still be on its way out; the sleeping one has not been released.
    while (released.load() != 1) std::this_thread::yield();
    EXPECT_FALSE(e.IsSet());
    e.Set();
    t1.join();
    t2.join();
    EXPECT_EQ(released.load(), 2);
}

// Ping-pong: neither side may lose a Set(), or the test hangs (and CTest's limit fails it).
TEST(AutoResetEventThreads, PingPongLosesNoSignal) {
    AutoResetEvent ping, pong, stop;
    constexpr int kRounds = 2000;
    int seen = 0;  // written by the echo thread, read after join
    std::thread echo([&] {
        for (;;) {
            const int r = WaitAny({&ping, &stop}, kInfinite);
            if (r == 1) return;
            ++seen;
            pong.Set();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        ping.Set();
        ASSERT_TRUE(pong.Wait(kInfinite));
    }
    stop.Set();
    echo.join();
    EXPECT_EQ(seen, kRounds);
}

// The shape of a link's I/O thread: wait for (receive, transmit, stop) at most 800 ms, count
// time-outs. Driven entirely in virtual time.
TEST(AutoResetEventThreads, IoLoopInVirtualTime) {
    VirtualClock clock;
    AutoResetEvent rx, tx, stop;
    struct Step {
        int result;
        Millis at;
    };
    std::vector<Step> steps;  // read after join
    std::atomic<int> handled{0};
    std::thread io([&] {
        for (;;) {
            const int r = WaitAny({&rx, &tx, &stop}, 800, clock);
            steps.push_back({r, clock.now()});
            ++handled;
            if (r == 2) return;
        }
    });
    auto settle = [&](int n) {
        while (handled.load() < n) std::this_thread::yield();
        ASSERT_TRUE(clock.waitForSleepers(1));
    };
    settle(0);
    clock.advance(800);  // time-out at 800
    settle(1);
    clock.advance(300);
    tx.Set();  // transmit at 1100
    settle(2);
    clock.advance(799);  // the wait restarted at 1100: no time-out before 1900
    EXPECT_EQ(handled.load(), 2);
    rx.Set();
    tx.Set();
    stop.Set();  // all three at once: receive, transmit, stop in that order
    io.join();
    const std::vector<std::pair<int, Millis>> expected = {
        {kWaitTimeout, 800}, {1, 1100}, {0, 1899}, {1, 1899}, {2, 1899}};
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].result, expected[i].first) << i;
        EXPECT_EQ(steps[i].at, expected[i].second) << i;
    }
}

// A wait that also watches a descriptor (a pipe here, a socket in the network link): bytes or a
// hang-up end it with events.size(); a signalled event still comes first; a Set() wakes a thread
// sleeping in poll(); the time-out follows the clock, virtual or real.
TEST(AutoResetEventThreads, WaitAnyOrReadableWatchesADescriptor) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    AutoResetEvent rx, tx;
    AutoResetEvent* events[] = {&rx, &tx};
    const std::span<AutoResetEvent* const> both(events);
    auto feed = [&] { ASSERT_EQ(::write(fds[1], "x", 1), 1); };
    auto drain = [&] {
        char c;
        while (::read(fds[0], &c, 1) == 1) {
        }
    };
    {
        // Virtual time: readable bytes wake the sleeper; no time passes.
        VirtualClock clock;
        auto waiter = Async([&] { return WaitAnyOrReadable(both, fds[0], 800, clock); });
        ASSERT_TRUE(clock.waitForSleepers(1));
        EXPECT_FALSE(Ready(waiter));
        feed();
        EXPECT_EQ(waiter.get(), 2);
        EXPECT_EQ(clock.now(), 0);
        // Still readable, but a signalled event is taken first; then the descriptor.
        tx.Set();
        EXPECT_EQ(WaitAnyOrReadable(both, fds[0], 800, clock), 1);
        EXPECT_EQ(WaitAnyOrReadable(both, fds[0], 0, clock), 2);
        drain();
        // Nothing readable: only the deadline ends the wait, and a Set() wakes it before that.
        auto timing = Async([&] {
            const int r = WaitAnyOrReadable(both, fds[0], 800, clock);
            return std::make_pair(r, clock.now());
        });
        ASSERT_TRUE(clock.waitForSleepers(1));
        clock.advance(799);
        EXPECT_FALSE(Ready(timing));
        clock.advance(1);
        EXPECT_EQ(timing.get(), std::make_pair(kWaitTimeout, Millis(800)));
        auto woken = Async([&] { return WaitAnyOrReadable(both, fds[0], kInfinite, clock); });
        ASSERT_TRUE(clock.waitForSleepers(1));
        rx.Set();
        EXPECT_EQ(woken.get(), 0);
    }
    // Real time: a time-out, a Set() from another thread, then the writer's hang-up.
    EXPECT_EQ(WaitAnyOrReadable(both, fds[0], 5), kWaitTimeout);
    auto real = Async([&] { return WaitAnyOrReadable(both, fds[0], 10'000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tx.Set();
    EXPECT_EQ(real.get(), 1);
    ::close(fds[1]);
    EXPECT_EQ(WaitAnyOrReadable(both, fds[0], 10'000), 2);
    ::close(fds[0]);
    // Without a descriptor it is WaitAny.
    rx.Set();
    EXPECT_EQ(WaitAnyOrReadable(both, -1, 0), 0);
}

TEST(CriticalSection, ReentrantAndExclusive) {
    CriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());  // the holder may enter again
    cs.Leave();
    EXPECT_FALSE(Async([&] { return cs.TryEnter(); }).get());  // others may not
    cs.Leave();
    EXPECT_TRUE(Async([&] {
                    const bool ok = cs.TryEnter();
                    if (ok) cs.Leave();
                    return ok;
                }).get());
}

TEST(CriticalSectionThreads, GuardsSharedCounter) {
    CriticalSection cs;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                CriticalSectionLock lock(cs);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 20000);
}
