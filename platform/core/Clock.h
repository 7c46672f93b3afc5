#pragma once
// Time for the rest of the program: a monotonic millisecond clock, one-shot and periodic timers,
// blocking waits with a deadline, and the high-resolution counter.
//
// Design
// ------
// Everything that depends on the passage of time takes an IClock&. Production code uses
// RealClock::instance(): steady_clock time, timers that fire on the Qt main thread, waits that
// block on a condition variable with a deadline. Tests use a VirtualClock: time stands still
// until the test calls advance(ms), which fires due timers in order on the calling thread and
// wakes every thread whose wait deadline has been reached. A link's I/O thread that waits "up to
// 800 ms for an event" therefore times out exactly when the test advances the virtual time past
// its deadline, and a test of a 15-second time-out runs in microseconds.
//
// Blocking waits go through a Parker: one thread's parking place (mutex, condition variable and
// a "woken" flag). A thread parks itself on its clock with IClock::park(parker, deadline); anyone
// may wake it with Parker::wake() (an AutoResetEvent does so when it is set, see Events.h), and
// the clock wakes it when the deadline comes: RealClock through the condition variable's own
// deadline, VirtualClock from advance(). park() returns on either cause (or spuriously); the
// caller re-checks its condition and compares now() with its deadline. The woken flag stays set
// until the caller clears it, so a wake that arrives before the thread parks is never lost.
//
// A Parker may also watch a file descriptor (watchFd, set by its own thread between waits): park()
// then returns as well when that descriptor becomes readable (or reports an error or hang-up), and
// sleeps in poll() rather than on the condition variable; wake() then also writes to the Parker's
// event descriptor (wakeFd), so that a wake still interrupts the poll.
//
// Threads: now(), park() and the counter may be called from any thread. Timer callbacks run on
// one thread: the Qt main thread for RealClock, the thread calling advance() for VirtualClock.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace kova::platform {

// Milliseconds of a clock's steady time, or a duration in milliseconds.
using Millis = std::int64_t;

// A deadline that never comes: park() then waits only for a wake.
inline constexpr Millis kNoDeadline = std::numeric_limits<Millis>::max();

using TimerId = std::uint64_t;  // 0 is never a valid timer
enum class TimerKind { OneShot, Periodic };

// One thread's parking place; see the design note above.
class Parker {
public:
    Parker() = default;
    ~Parker();
    Parker(const Parker&) = delete;
    Parker& operator=(const Parker&) = delete;

    // Sets the woken flag and wakes the parked thread. Any thread.
    void wake();
    // The woken flag; clear() before re-checking the condition the thread waits for.
    bool woken() const;
    void clear();

    // For clock implementations: the flag is guarded by mutex and signalled through cv.
    mutable std::mutex mutex;
    std::condition_variable cv;
    bool flag = false;  // guarded by mutex

    // Descriptor watching (see above). watchFd: only the parking thread changes it, between its
    // waits. wakeFd: created once by watchDescriptor(), guarded by mutex.
    int watchFd = -1;
    int wakeFd = -1;
    // Makes park() also return when fd is readable (-1: stop watching). The parking thread only.
    // False when the event descriptor cannot be made (then nothing is watched).
    bool watchDescriptor(int fd);
    // For clock implementations: sleeps in poll() on watchFd and wakeFd for at most timeoutMs
    // (negative: no limit); a readable watchFd counts as a wake (the flag is set) and is noted
    // for takeReadable(), so that the waiting thread need not poll the descriptor again.
    void pollWatched(int timeoutMs);
    // Whether the last pollWatched() found watchFd readable; clears the note. The parking thread.
    bool takeReadable();
    bool readable = false;  // guarded by mutex
};

class IClock {
public:
    virtual ~IClock() = default;

    // Steady time in milliseconds; never goes back.
    virtual Millis now() const = 0;

    // Starts a timer: fn runs `interval` ms from now (and, when periodic, every `interval` ms
    // after that until stopped). A periodic interval below 1 ms counts as 1 ms. Any thread.
    virtual TimerId startTimer(Millis interval, TimerKind kind, std::function<void()> fn) = 0;
    // Stops a timer; an unknown or finished id is ignored. No call of fn starts after this
    // returns. A call already running on the timer's thread may still be running when this is
    // called from another thread: VirtualClock then waits for it to end (unless called from
    // inside that callback); RealClock does not, so stop RealClock timers on the GUI thread when
    // the callback's data goes away with the timer.
    virtual void stopTimer(TimerId id) = 0;
    // True while the timer is started and has not finished (a one-shot finishes when it fires).
    virtual bool timerActive(TimerId id) const = 0;

    // Blocks the calling thread until parker is woken, the clock reaches `deadline` (a value of
    // now(); kNoDeadline waits for the wake only), or spuriously. Returns at once when the woken
    // flag is already set. Does not clear the flag.
    virtual void park(const std::shared_ptr<Parker>& parker, Millis deadline) = 0;

    // The high-resolution counter on this clock's time base: ticks and ticks per second.
    virtual std::int64_t counterTicks() const = 0;
    virtual std::int64_t counterFrequency() const = 0;
};

// steady_clock time; timers run on the Qt main thread (they need a QCoreApplication and an
// event loop there; started from another thread they are handed to the main thread).
class RealClock final : public IClock {
public:
    static RealClock& instance();

    Millis now() const override;
    TimerId startTimer(Millis interval, TimerKind kind, std::function<void()> fn) override;
    void stopTimer(TimerId id) override;
    bool timerActive(TimerId id) const override;
    void park(const std::shared_ptr<Parker>& parker, Millis deadline) override;
    std::int64_t counterTicks() const override;       // steady_clock nanoseconds
    std::int64_t counterFrequency() const override;   // 1'000'000'000

    struct Impl;

private:
    RealClock();
    ~RealClock() override;
    Impl* impl_;
};

// Virtual time for tests. Time only moves in advance(). Timers fire on the thread that calls
// advance(), in order of due time (ties in the order they were started). Threads parked with a
// deadline are woken when advance() reaches it; a woken thread then runs concurrently, so a test
// that steps a thread through several waits advances to one deadline at a time and calls
// waitForSleepers() in between to let the thread park again.
class VirtualClock final : public IClock {
public:
    explicit VirtualClock(Millis start = 0);
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    Millis now() const override;
    TimerId startTimer(Millis interval, TimerKind kind, std::function<void()> fn) override;
    void stopTimer(TimerId id) override;
    bool timerActive(TimerId id) const override;
    void park(const std::shared_ptr<Parker>& parker, Millis deadline) override;
    std::int64_t counterTicks() const override;       // virtual microseconds (now() * 1000)
    std::int64_t counterFrequency() const override;   // 1'000'000

    // Moves time forward by ms (negative counts as 0), stopping at each due timer and each
    // sleeper deadline in order: time is set to that moment, the timer's callback runs or the
    // sleepers are woken, and the walk goes on. Timers started by a callback fire in the same
    // walk when due within it. Not to be called from a timer callback.
    void advance(Millis ms);

    // Threads parked on this clock that have not been woken yet (by a wake or a deadline).
    std::size_t sleepers() const;
    // Blocks (in real time, at most realLimit) until at least n threads are sleepers; true when
    // they are. For tests that must know a thread has started its wait before advancing time.
    bool waitForSleepers(std::size_t n,
                         std::chrono::milliseconds realLimit = std::chrono::seconds(20)) const;
    // The deadline of the earliest sleeper, or kNoDeadline.
    Millis nextSleeperDeadline() const;
    // When the earliest started timer is due, or kNoDeadline.
    Millis nextTimerDue() const;
    // Started, unfinished timers.
    std::size_t activeTimers() const;

private:
    struct Entry {
        Millis interval;
        TimerKind kind;
        std::shared_ptr<std::function<void()>> fn;
        Millis due;
        std::uint64_t seq;
    };
    struct Sleeper {
        std::shared_ptr<Parker> parker;
        Millis deadline;
    };

    void wakeDue(std::unique_lock<std::mutex>& lock);
    std::size_t countSleepersLocked() const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;  // sleepers or the firing timer changed
    Millis now_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    std::map<TimerId, Entry> timers_;
    std::set<std::pair<std::pair<Millis, std::uint64_t>, TimerId>> order_;  // (due, seq) -> id
    std::vector<Sleeper> sleepers_;
    TimerId firing_ = 0;              // timer whose callback runs now
    std::thread::id firingThread_;
    std::mutex advanceMutex_;         // one advance() at a time
};

// An owned timer on a clock: stopped when destroyed. start() restarts it with a full interval.
// Use it from the thread its callbacks run on (see IClock::stopTimer).
class Timer {
public:
    Timer(IClock& clock, std::function<void()> fn);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start(Millis interval, TimerKind kind = TimerKind::Periodic);
    void stop();
    bool active() const;

private:
    IClock& clock_;
    std::shared_ptr<std::function<void()>> fn_;
    TimerId id_ = 0;
};

// The machine's high-resolution counter (RealClock's): ticks, and ticks per second. Code that
// must be testable in virtual time uses IClock::counterTicks()/counterFrequency() instead.
struct PerformanceCounter {
    static std::int64_t Query();
    static std::int64_t Frequency();
};

// Whole milliseconds between two counter readings of one frequency, truncated; a negative span
// gives 0 and a span of 0xFFFFFFFF ms or more gives 0xFFFFFFFF.
std::uint32_t CounterSpanMillis(std::int64_t start, std::int64_t end, std::int64_t frequency);

}  // namespace kova::platform
