#pragma once
// Auto-reset events and waiting on several of them at once, for the links' I/O threads.
//
// An AutoResetEvent is either signalled or not. Set() signals it; a wait that finds it signalled
// takes the signal (the event is unsignalled again) and returns. Set() with nobody waiting leaves
// the event signalled until one wait takes it; several Set() calls before a wait count once.
//
// WaitAny(events, timeout, clock) returns the index of the first signalled event in the order
// given, taking only that event's signal, so a caller passing (receive, transmit, stop) gets
// receive before transmit before stop when several are signalled; or kWaitTimeout when none was
// signalled within `timeout` ms of `clock` (0: just look; negative: wait without a time limit).
//
// How it works: each event has its own mutex guarding its signalled flag and a list of the
// Parkers (Clock.h) of threads waiting on it. A waiter first tries to take an event in order; if
// none is signalled it registers its Parker on every event, looks again (a Set() between the two
// looks is seen by the second look or wakes the Parker), and parks on the clock with its
// deadline. Set() marks the event and wakes every registered Parker; each woken waiter looks
// again in order, so of two threads waiting on one event exactly one takes each Set(). No lock is
// held while another is taken, so there is no lock order to get wrong. With a VirtualClock the
// wait times out when advance() passes its deadline, never in real time.
//
// WaitAnyOrReadable waits the same way and also for a file descriptor to become readable (or to
// report an error or hang-up): it returns events.size() for the descriptor when no event is
// signalled, so the thread that waits on a socket sleeps in one place with its events.
//
// An event must outlive every wait on it. Events are neither copied nor moved.
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/core/Clock.h"

namespace kova::platform {

inline constexpr int kWaitTimeout = -1;  // WaitAny: no event was signalled in time
inline constexpr Millis kInfinite = -1;  // a timeout that never expires

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySignalled = false);
    ~AutoResetEvent();
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Signals the event and wakes its waiters. Any thread.
    void Set();
    // Unsignals the event.
    void Reset();
    // Waits up to timeout ms of clock for the event and takes its signal. True when taken.
    bool Wait(Millis timeout, IClock& clock = RealClock::instance());
    // Whether the event is signalled right now (does not take the signal).
    bool IsSet() const;

private:
    friend int WaitAnyOrReadable(std::span<AutoResetEvent* const>, int, Millis, IClock&);
    bool tryTake();
    void addWaiter(const std::shared_ptr<Parker>& parker);
    void removeWaiter(const Parker* parker);

    mutable std::mutex mutex_;
    bool signalled_;
    std::vector<std::shared_ptr<Parker>> waiters_;
};

// See the note at the top. Null pointers in events are not allowed.
int WaitAny(std::span<AutoResetEvent* const> events, Millis timeout,
            IClock& clock = RealClock::instance());
int WaitAny(std::initializer_list<AutoResetEvent*> events, Millis timeout,
            IClock& clock = RealClock::instance());
// See the note at the top; fd < 0 waits as WaitAny does.
int WaitAnyOrReadable(std::span<AutoResetEvent* const> events, int fd, Millis timeout,
                      IClock& clock = RealClock::instance());

}  // namespace kova::platform
