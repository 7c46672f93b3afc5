// The framework timer of the styled kit's splash screen and progress bar: an interval, an
// enabled switch and a handler, run on the kit's clock. The clock is the program's real clock;
// tests install a virtual clock so that time-outs and animations run in virtual time.
#pragma once

#include "platform/core/Clock.h"

#include <functional>
#include <memory>

// The clock kit timers start on from now on (nullptr: the real clock).
void SetSkKitClock(kova::platform::IClock* clock);
kova::platform::IClock& SkKitClock();

class TSkTimer {
public:
    explicit TSkTimer(std::function<void()> onTimer, int interval = 1000, bool enabled = false);
    ~TSkTimer();
    TSkTimer(const TSkTimer&) = delete;
    TSkTimer& operator=(const TSkTimer&) = delete;

    int Interval() const { return interval_; }
    // A new interval restarts a running timer.
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void SetOnTimer(std::function<void()> fn) { onTimer_ = std::move(fn); }

private:
    void Start();
    void Stop();
    std::function<void()> onTimer_;
    int interval_;
    bool enabled_ = false;
    kova::platform::IClock* clock_ = nullptr;
    kova::platform::TimerId id_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
