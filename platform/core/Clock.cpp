/*
 * Implements the clocks declared in Clock.h. A Parker is one thread's wait point: a flag and
 * condition variable, or a poll() on a watched descriptor plus an eventfd that wake() writes to.
 * RealClock keeps started timers in an id map under a mutex and arms each one as a Qt timer on a
 * single GUI-thread QObject; fired Qt ids map back to entries through a second map. VirtualClock
 * keeps timers in a set ordered by (due, seq) and a list of parked sleepers, and advance() walks
 * both in time order on the caller's thread. Timer wraps one id on any IClock, and
 * CounterSpanMillis turns counter readings into milliseconds.
 */
#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <limits>

#include "platform/core/GuiDispatcher.h"

namespace kova::platform {

// ---- Parker -----------------------------------------------------------------------------------

Parker::~Parker() {
    // wakeFd is made lazily by watchDescriptor(), so it is still -1 when no descriptor was ever
    // watched.
    if (wakeFd >= 0) ::close(wakeFd);
}

void Parker::wake() {
    int fd;
    {
        std::lock_guard lock(mutex);
        flag = true;
        fd = wakeFd;  // once made, it stays open as long as the Parker lives
    }
    if (fd >= 0) {
        const std::uint64_t one = 1;
        // This adds 1 to the eventfd counter, making it readable so that a poll() in pollWatched()
        // returns. If the write fails because the counter is full, the counter is already nonzero
        // and readable, so the result can be ignored.
        [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
    }
    // Notified after unlocking, so the woken thread does not block on the mutex at once. The
    // caller holds a shared_ptr to the Parker, so it outlives this call.
    cv.notify_all();
}

bool Parker::woken() const {
    std::lock_guard lock(mutex);
    return flag;
}

void Parker::clear() {
    std::lock_guard lock(mutex);
    flag = false;
}

// The event descriptor is created at most once, under the mutex, and only when a real descriptor
// is to be watched. Passing -1 just stops watching. If eventfd() fails, watchFd becomes -1, so
// park() falls back to the condition variable.
bool Parker::watchDescriptor(int fd) {
    bool ok = true;
    if (fd >= 0) {
        std::lock_guard lock(mutex);
        if (wakeFd < 0) wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ok = wakeFd >= 0;
    }
    // This is written without the lock because only the parking thread reads or changes watchFd.
    watchFd = ok ? fd : -1;
    return ok;
}

void Parker::pollWatched(int timeoutMs) {
    int wake;
    {
        std::lock_guard lock(mutex);
        // A wake that came before this call has already set the flag, so there is no need to poll.
        // This is how an early wake is not lost.
        if (flag) return;
        wake = wakeFd;
    }
    pollfd fds[2] = {{watchFd, POLLIN, 0}, {wake, POLLIN, 0}};
    const int r = ::poll(fds, 2, timeoutMs);
    std::lock_guard lock(mutex);
    if (r > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count;
        // Reading an eventfd resets its counter to 0. Without this read, the next poll would
        // return at once. The flag was already set by wake().
        [[maybe_unused]] auto n = ::read(wake, &count, sizeof count);
    }
    // Readable, closed by the peer or failed: the waiting thread looks at it.
    if (r > 0 && fds[0].revents) {
        flag = true;
        readable = true;
    }
}

bool Parker::takeReadable() {
    std::lock_guard lock(mutex);
    // This returns the note and clears it in one step under the lock.
    return std::exchange(readable, false);
}

// ---- RealClock --------------------------------------------------------------------------------

namespace {

// Runs fn now when on the GUI thread, else queues it there.
void RunOnGui(std::function<void()> fn) {
    // On the GUI thread fn runs synchronously, so startTimer() has armed the Qt timer before it
    // returns.
    if (GuiDispatcher::isGuiThread()) {
        fn();
    } else {
        GuiDispatcher::post(std::move(fn));
    }
}

}  // namespace

class TimerHost;

// timers holds every started, unfinished timer by id. byQtId maps each armed Qt timer id back to
// its entry. Both are guarded by mutex. When a Qt timer fires and its id is no longer in byQtId,
// that Qt timer is killed.
struct RealClock::Impl {
    struct Entry {
        Millis interval;
        TimerKind kind;
        std::shared_ptr<std::function<void()>> fn;
        int qtId = 0;  // 0 until the Qt timer runs
    };

    void arm(TimerId id);        // GUI thread
    void fired(int qtId);        // GUI thread
    static void kill(int qtId);  // GUI thread

    std::mutex mutex;
    TimerId nextId = 1;
    std::map<TimerId, Entry> timers;
    std::map<int, TimerId> byQtId;
};

// Receives the Qt timer events of RealClock's timers on the GUI thread.
class TimerHost : public QObject {
public:
    explicit TimerHost(RealClock::Impl* impl) : impl_(impl) {}

protected:
    void timerEvent(QTimerEvent* event) override { impl_->fired(event->timerId()); }

private:
    RealClock::Impl* impl_;
};

namespace {

// The GUI thread's timer host: created on first use there and kept for the program's life.
TimerHost* Host(RealClock::Impl* impl) {
    // The host is built once, with the impl of the first caller; later arguments are ignored.
    // kill() passes nullptr, which works because a nonzero qtId came from arm(), so the host
    // already exists.
    static TimerHost* host = new TimerHost(impl);
    return host;
}

}  // namespace

void RealClock::Impl::arm(TimerId id) {
    TimerHost* host = Host(this);
    std::lock_guard lock(mutex);
    auto it = timers.find(id);
    // The entry may have been stopped before this posted arm ran, or may already be armed. In both
    // cases there is nothing to do.
    if (it == timers.end() || it->second.qtId != 0) return;
    // Qt's timer interval is an int, so a longer interval is cut down. For example, 2^40 ms
    // becomes INT_MAX ms, which is about 24.8 days.
    const Millis ms = std::clamp<Millis>(it->second.interval, 0, std::numeric_limits<int>::max());
    const int qtId = host->startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
    if (qtId == 0) return;
    it->second.qtId = qtId;
    byQtId[qtId] = id;
}

void RealClock::Impl::kill(int qtId) {
    if (qtId != 0) Host(nullptr)->killTimer(qtId);
}

// fn is copied as a shared_ptr under the lock and called after unlocking. This lets the callback
// start or stop timers, which take the mutex, and keeps the function alive even if the callback
// stops its own timer.
void RealClock::Impl::fired(int qtId) {
    std::shared_ptr<std::function<void()>> fn;
    bool finished = false;
    {
        std::lock_guard lock(mutex);
        auto q = byQtId.find(qtId);
        if (q == byQtId.end()) {
            finished = true;  // stopped meanwhile: make sure the Qt timer is gone
        } else {
            auto it = timers.find(q->second);
            fn = it->second.fn;
            // A one-shot is erased before its call, so timerActive() is already false inside the
            // callback.
            if (it->second.kind == TimerKind::OneShot) {
                timers.erase(it);
                byQtId.erase(q);
                finished = true;
            }
        }
    }
    if (finished) kill(qtId);
    if (fn) (*fn)();
}

RealClock::RealClock() : impl_(new Impl) {}
RealClock::~RealClock() { delete impl_; }

RealClock& RealClock::instance() {
    // Never destroyed: timers and waits may still refer to it while the program ends.
    static RealClock* clock = new RealClock;
    return *clock;
}

Millis RealClock::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TimerId RealClock::startTimer(Millis interval, TimerKind kind, std::function<void()> fn) {
    // A periodic interval of -5 becomes 1, so a 0 ms timer cannot spin. A one-shot interval of -5
    // becomes 0.
    if (kind == TimerKind::Periodic) interval = std::max<Millis>(interval, 1);
    interval = std::max<Millis>(interval, 0);
    TimerId id;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->nextId++;
        // The entry is registered before arming is posted. A stopTimer() that comes in between
        // erases it, and arm() then finds nothing to do.
        impl_->timers[id] = Impl::Entry{interval, kind,
                                        std::make_shared<std::function<void()>>(std::move(fn))};
    }
    Impl* impl = impl_;
    // The raw impl pointer stays valid because instance() never destroys its clock.
    RunOnGui([impl, id] { impl->arm(id); });
    return id;
}

void RealClock::stopTimer(TimerId id) {
    int qtId = 0;
    {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->timers.find(id);
        if (it == impl_->timers.end()) return;
        // A qtId of 0 means the timer is not armed yet, so only the map entry has to go.
        qtId = it->second.qtId;
        impl_->timers.erase(it);
        if (qtId != 0) impl_->byQtId.erase(qtId);
    }
    if (qtId != 0) RunOnGui([qtId] { Impl::kill(qtId); });
}

bool RealClock::timerActive(TimerId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->timers.count(id) != 0;
}

void RealClock::park(const std::shared_ptr<Parker>& parker, Millis deadline) {
    if (parker->watchFd >= 0) {
        // For example, a deadline 500 ms ahead gives poll(500). With no deadline, or more than
        // INT_MAX ms left, the poll has no limit. The caller re-checks its condition afterwards
        // either way.
        const Millis left = deadline == kNoDeadline ? -1 : deadline - now();
        if (deadline != kNoDeadline && left <= 0) return;
        parker->pollWatched(left < 0 || left > std::numeric_limits<int>::max()
                                ? -1
                                : static_cast<int>(left));
        return;
    }
    std::unique_lock lock(parker->mutex);
    if (parker->flag) return;
    // A deadline beyond ~30 years is treated as none, which also keeps the conversion to
    // steady_clock's nanoseconds from overflowing.
    constexpr Millis kFar = Millis(1000) * 60 * 60 * 24 * 365 * 30;
    const Millis current = now();
    if (deadline == kNoDeadline || deadline - current > kFar) {
        parker->cv.wait(lock, [&] { return parker->flag; });
        return;
    }
    if (deadline <= current) return;
    // now() counts milliseconds since steady_clock's epoch, so the deadline maps straight back to
    // a steady_clock time_point.
    const auto until = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline));
    parker->cv.wait_until(lock, until, [&] { return parker->flag; });
}

std::int64_t RealClock::counterTicks() const { return PerformanceCounter::Query(); }
std::int64_t RealClock::counterFrequency() const { return PerformanceCounter::Frequency(); }

// ---- VirtualClock -----------------------------------------------------------------------------

VirtualClock::VirtualClock(Millis start) : now_(start) {}

VirtualClock::~VirtualClock() = default;

Millis VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

TimerId VirtualClock::startTimer(Millis interval, TimerKind kind, std::function<void()> fn) {
    if (kind == TimerKind::Periodic) interval = std::max<Millis>(interval, 1);
    interval = std::max<Millis>(interval, 0);
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    const std::uint64_t seq = nextSeq_++;
    // seq breaks ties between equal due times in start order. A one-shot of 0 ms is due at now_
    // and fires even on advance(0).
    const Millis due = now_ + interval;
    timers_[id] = Entry{interval, kind, std::make_shared<std::function<void()>>(std::move(fn)), due, seq};
    order_.insert({{due, seq}, id});
    return id;
}

void VirtualClock::stopTimer(TimerId id) {
    std::unique_lock lock(mutex_);
    auto it = timers_.find(id);
    if (it != timers_.end()) {
        // The set is keyed by (due, seq) and id, so the entry's stored values are needed to find
        // its element.
        order_.erase({{it->second.due, it->second.seq}, id});
        timers_.erase(it);
    }
    // A callback of this timer running on another thread ends before stopTimer returns.
    if (firing_ == id && firingThread_ != std::this_thread::get_id()) {
        // Waiting releases mutex_ so advance() can finish the callback and notify. The thread
        // check keeps a callback that stops its own timer from waiting on itself.
        changed_.wait(lock, [&] { return firing_ != id; });
    }
}

bool VirtualClock::timerActive(TimerId id) const {
    std::lock_guard lock(mutex_);
    return timers_.count(id) != 0;
}

std::size_t VirtualClock::activeTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void VirtualClock::park(const std::shared_ptr<Parker>& parker, Millis deadline) {
    {
        std::lock_guard lock(mutex_);
        // Locks are always taken as mutex_ then the Parker's mutex, the same order wakeDue() and
        // countSleepersLocked() use.
        if (deadline <= now_) return;
        {
            std::lock_guard pl(parker->mutex);
            if (parker->flag) return;
        }
        // The sleeper is added under mutex_, so an advance() running concurrently either sees it
        // or ran fully before it.
        sleepers_.push_back(Sleeper{parker, deadline});
        changed_.notify_all();
    }
    {
        // Woken by a wake(), or by advance() reaching the deadline (it removes the sleeper).
        if (parker->watchFd >= 0) {
            // No poll timeout is set because the virtual deadline arrives as a wake() from
            // advance().
            parker->pollWatched(-1);
        } else {
            std::unique_lock pl(parker->mutex);
            parker->cv.wait(pl, [&] { return parker->flag; });
        }
    }
    std::lock_guard lock(mutex_);
    // A sleeper woken by a direct wake() is still listed, so it removes itself here. Removing one
    // that advance() already dropped does nothing.
    std::erase_if(sleepers_, [&](const Sleeper& s) { return s.parker == parker; });
    changed_.notify_all();
}

// Each virtual millisecond is 1000 ticks, so 5 ms gives 5000 ticks.
std::int64_t VirtualClock::counterTicks() const { return now() * 1000; }
std::int64_t VirtualClock::counterFrequency() const { return 1'000'000; }

void VirtualClock::wakeDue(std::unique_lock<std::mutex>&) {
    // stable_partition moves sleepers with deadline <= now_ to the back and keeps their order. The
    // lock parameter shows that the caller holds mutex_.
    auto due = std::stable_partition(sleepers_.begin(), sleepers_.end(),
                                     [&](const Sleeper& s) { return s.deadline > now_; });
    for (auto it = due; it != sleepers_.end(); ++it) it->parker->wake();
    sleepers_.erase(due, sleepers_.end());
    changed_.notify_all();
}

void VirtualClock::advance(Millis ms) {
    // advanceMutex_ lets only one advance() walk at a time. It is taken before mutex_, which is
    // dropped during callbacks.
    std::lock_guard walk(advanceMutex_);
    std::unique_lock lock(mutex_);
    // Example: now 0, a periodic 300 ms timer and a sleeper due at 500. advance(700) fires the
    // timer at 300 (it is re-queued for 600), wakes the sleeper at 500, fires the timer at 600
    // (re-queued for 900), stops because 900 > 700, and leaves now_ at 700.
    const Millis target = now_ + std::max<Millis>(ms, 0);
    for (;;) {
        Millis nextSleeper = kNoDeadline;
        for (const Sleeper& s : sleepers_) nextSleeper = std::min(nextSleeper, s.deadline);
        const Millis nextTimer = order_.empty() ? kNoDeadline : order_.begin()->first.first;
        const Millis next = std::min(nextSleeper, nextTimer);
        if (next > target) break;
        now_ = std::max(now_, next);
        // On a tie, sleepers go first.
        if (nextSleeper <= nextTimer) {
            // Sleepers first: a thread and a timer due at the same moment both run; the thread
            // runs concurrently anyway.
            wakeDue(lock);
            continue;
        }
        const TimerId id = order_.begin()->second;
        order_.erase(order_.begin());
        // at() cannot miss here because order_ and timers_ are changed together under mutex_.
        Entry& entry = timers_.at(id);
        std::shared_ptr<std::function<void()>> fn = entry.fn;
        if (entry.kind == TimerKind::Periodic) {
            entry.due = now_ + entry.interval;
            // A fresh seq puts the re-queued timer after any timer already due at the same moment.
            entry.seq = nextSeq_++;
            order_.insert({{entry.due, entry.seq}, id});
        } else {
            timers_.erase(id);
        }
        firing_ = id;
        firingThread_ = std::this_thread::get_id();
        // The callback runs unlocked so it can start or stop timers. firing_ lets a stopTimer() on
        // another thread wait for it.
        lock.unlock();
        (*fn)();
        lock.lock();
        firing_ = 0;
        changed_.notify_all();
    }
    now_ = target;
    // Wakes any sleeper that parked during a callback with a deadline that is now reached.
    wakeDue(lock);
}

std::size_t VirtualClock::countSleepersLocked() const {
    std::size_t n = 0;
    for (const Sleeper& s : sleepers_) {
        std::lock_guard pl(s.parker->mutex);
        // A sleeper whose flag is set has been woken but has not removed itself yet, so it is not
        // counted.
        if (!s.parker->flag) ++n;
    }
    return n;
}

std::size_t VirtualClock::sleepers() const {
    std::lock_guard lock(mutex_);
    return countSleepersLocked();
}

bool VirtualClock::waitForSleepers(std::size_t n, std::chrono::milliseconds realLimit) const {
    std::unique_lock lock(mutex_);
    // Wakes by events do not notify changed_; poll now and then so that a count that drops
    // and rises again is still seen.
    const auto end = std::chrono::steady_clock::now() + realLimit;
    while (countSleepersLocked() < n) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // A short timed wait, so that counts changed only by wake() are still seen.
        changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

Millis VirtualClock::nextSleeperDeadline() const {
    std::lock_guard lock(mutex_);
    Millis next = kNoDeadline;
    for (const Sleeper& s : sleepers_) next = std::min(next, s.deadline);
    return next;
}

Millis VirtualClock::nextTimerDue() const {
    std::lock_guard lock(mutex_);
    return order_.empty() ? kNoDeadline : order_.begin()->first.first;
}

// ---- Timer ------------------------------------------------------------------------------------

Timer::Timer(IClock& clock, std::function<void()> fn)
    : clock_(clock), fn_(std::make_shared<std::function<void()>>(std::move(fn))) {}

Timer::~Timer() { stop(); }

void Timer::start(Millis interval, TimerKind kind) {
    stop();
    // The lambda shares fn_, so a callback already in flight keeps the function alive even after
    // this Timer is destroyed.
    id_ = clock_.startTimer(interval, kind, [fn = fn_] { (*fn)(); });
}

void Timer::stop() {
    if (id_ != 0) clock_.stopTimer(id_);
    id_ = 0;
}

// The clock is asked as well because a one-shot finishes by itself when it fires.
bool Timer::active() const { return id_ != 0 && clock_.timerActive(id_); }

// ---- counter ----------------------------------------------------------------------------------

std::int64_t PerformanceCounter::Query() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One tick is one nanosecond, matching Query()'s steady_clock nanoseconds.
std::int64_t PerformanceCounter::Frequency() { return 1'000'000'000; }

std::uint32_t CounterSpanMillis(std::int64_t start, std::int64_t end, std::int64_t frequency) {
    constexpr std::int64_t kMax = 0xFFFFFFFF;
    // Example: frequency 1e9 and span 2.5e9 give whole 2 and remainder 5e8·1000/1e9 = 500, so the
    // result is 2500 ms.
    if (frequency <= 0 || end <= start) return 0;
    // end - start cannot overflow for counters of one clock; split the product so that
    // (span * 1000) cannot either.
    const std::int64_t span = end - start;
    const std::int64_t whole = span / frequency;
    // At 4294968 whole seconds or more, the result would exceed 0xFFFFFFFF ms. Below that,
    // whole·1000 plus less than 1000 is clamped by the min below.
    if (whole >= kMax / 1000 + 1) return static_cast<std::uint32_t>(kMax);
    const std::int64_t ms = whole * 1000 + (span % frequency) * 1000 / frequency;
    return static_cast<std::uint32_t>(std::min(ms, kMax));
}

}  // namespace kova::platform
