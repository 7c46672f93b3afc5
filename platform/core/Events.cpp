#include "platform/core/Events.h"

#include <poll.h>

#include <algorithm>

namespace kova::platform {

AutoResetEvent::AutoResetEvent(bool initiallySignalled) : signalled_(initiallySignalled) {}

AutoResetEvent::~AutoResetEvent() = default;

void AutoResetEvent::Set() {
    // The waiters are woken after unlocking, so that a woken thread does not block on the
    // event's lock at once (on one core: two more thread switches). A waiter that has left in
    // between only finds its Parker woken once more, which every wait allows for.
    std::vector<std::shared_ptr<Parker>> wake;
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
        wake = waiters_;
    }
    for (const auto& parker : wake) parker->wake();
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool AutoResetEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

bool AutoResetEvent::Wait(Millis timeout, IClock& clock) {
    AutoResetEvent* self = this;
    return WaitAny(std::span<AutoResetEvent* const>(&self, 1), timeout, clock) == 0;
}

bool AutoResetEvent::tryTake() {
    std::lock_guard lock(mutex_);
    if (!signalled_) return false;
    signalled_ = false;
    return true;
}

void AutoResetEvent::addWaiter(const std::shared_ptr<Parker>& parker) {
    std::lock_guard lock(mutex_);
    waiters_.push_back(parker);
}

void AutoResetEvent::removeWaiter(const Parker* parker) {
    std::lock_guard lock(mutex_);
    std::erase_if(waiters_, [&](const std::shared_ptr<Parker>& p) { return p.get() == parker; });
}

int WaitAny(std::span<AutoResetEvent* const> events, Millis timeout, IClock& clock) {
    return WaitAnyOrReadable(events, -1, timeout, clock);
}

int WaitAnyOrReadable(std::span<AutoResetEvent* const> events, int fd, Millis timeout, IClock& clock) {
    const int fdIndex = static_cast<int>(events.size());
    auto takeEvent = [&]() -> int {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->tryTake()) return static_cast<int>(i);
        }
        return kWaitTimeout;
    };
    auto readableNow = [&] {
        pollfd p{fd, POLLIN, 0};
        return fd >= 0 && ::poll(&p, 1, 0) > 0 && p.revents;
    };
    // The fast path: something is signalled already, or the caller only looks. The descriptor is
    // not looked at before parking: the park's own poll returns at once when it is readable, so
    // a wait costs one poll rather than three.
    if (int i = takeEvent(); i != kWaitTimeout) return i;
    if (timeout == 0) return readableNow() ? fdIndex : kWaitTimeout;

    Millis deadline = kNoDeadline;
    if (timeout > 0) {
        const Millis start = clock.now();
        deadline = timeout >= kNoDeadline - start ? kNoDeadline : start + timeout;
    }

    // One parking place per thread, reused: after a wait returns no event or clock refers to it.
    thread_local const std::shared_ptr<Parker> parker = std::make_shared<Parker>();
    if (fd >= 0 && !parker->watchDescriptor(fd)) fd = -1;
    parker->takeReadable();  // a note left by an earlier wait says nothing about this one
    for (AutoResetEvent* e : events) e->addWaiter(parker);
    int result = kWaitTimeout;
    bool readable = false;
    for (;;) {
        // Clear first, then look: a Set() after the look sets the flag again and park() returns.
        parker->clear();
        result = takeEvent();
        if (result != kWaitTimeout) break;
        if (readable) {
            result = fdIndex;
            break;
        }
        if (deadline != kNoDeadline && clock.now() >= deadline) {
            // Bytes that came just as the time ran out are taken rather than a time-out.
            if (readableNow()) result = fdIndex;
            break;
        }
        clock.park(parker, deadline);
        readable = fd >= 0 && parker->takeReadable();
    }
    for (AutoResetEvent* e : events) e->removeWaiter(parker.get());
    parker->watchDescriptor(-1);
    return result;
}

int WaitAny(std::initializer_list<AutoResetEvent*> events, Millis timeout, IClock& clock) {
    return WaitAny(std::span<AutoResetEvent* const>(events.begin(), events.size()), timeout, clock);
}

}  // namespace kova::platform
