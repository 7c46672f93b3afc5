/*
 * Runs a handler periodically on a replaceable clock. SkKitClock returns the installed clock, or
 * the real clock when none is installed. TSkTimer starts a periodic timer on that clock whenever
 * it is enabled with a positive interval, and stops or restarts it when the interval or the
 * enabled switch changes.
 */
#include "kits/styled/SkTimer.h"

namespace {
kova::platform::IClock* g_clock = nullptr;
}

void SetSkKitClock(kova::platform::IClock* clock) { g_clock = clock; }

kova::platform::IClock& SkKitClock() {
    return g_clock ? *g_clock : kova::platform::RealClock::instance();
}

TSkTimer::TSkTimer(std::function<void()> onTimer, int interval, bool enabled)
    : onTimer_(std::move(onTimer)), interval_(interval) {
    // enabled_ starts false, so true starts the timer here and false does nothing.
    SetEnabled(enabled);
}

// Clearing the shared flag first makes a tick already queued on the clock return without touching
// the destroyed object.
TSkTimer::~TSkTimer() {
    *alive_ = false;
    Stop();
}

void TSkTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) {
        Stop();
        Start();
    }
}

void TSkTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) Start();
    else Stop();
}

void TSkTimer::Start() {
    // A framework timer with interval 0 never fires.
    if (interval_ <= 0) return;
    // The clock is fetched at each start, so a clock installed later applies from the next start.
    clock_ = &SkKitClock();
    std::weak_ptr<bool> alive = alive_;
    id_ = clock_->startTimer(interval_, kova::platform::TimerKind::Periodic, [this, alive] {
        auto a = alive.lock();
        if (!a || !*a || !enabled_) return;
        // The handler may destroy this timer's owner; nothing of this object is used afterwards.
        auto fn = onTimer_;
        if (fn) fn();
    });
}

void TSkTimer::Stop() {
    if (id_ != 0 && clock_) clock_->stopTimer(id_);
    id_ = 0;
}
