#include "platform/core/GuiDispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kova::platform {

namespace {

// One send() in flight.
struct SendCall {
    enum class Stage { Pending, Running, Done, Cancelled };

    explicit SendCall(std::function<void()> f) : fn(std::move(f)) {}

    // The caller holds a shared_ptr to the call, so it outlives the notification, which comes
    // after unlocking: the woken sender does not then block on the mutex at once (on one core
    // that would be two more thread switches per call).
    void finish(Stage s) {
        {
            std::lock_guard lock(mutex);
            stage = s;
        }
        ended.store(true, std::memory_order_release);
        cv.notify_all();
    }

    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    Stage stage = Stage::Pending;  // guarded by mutex
    std::atomic<bool> ended{false};  // set by finish(), for a sender that waits without sleeping
};

// How long a sender looks for its call to end before it sleeps. A reply handler on the GUI
// thread usually takes a few microseconds: a sender that went to sleep for it would cost a
// wake-up of its own per reply (most of the time a link spends per frame goes to wake-ups). Only
// where another processor can run the GUI thread meanwhile.
constexpr auto kSendSpin = std::chrono::microseconds(50);

bool SpinPays() {
    static const bool pays = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return ::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
    }();
    return pays;
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

struct DispatchChannel::State {
    std::mutex mutex;
    bool closed = false;
    std::vector<std::shared_ptr<SendCall>> pending;  // sends not started yet
    int running = 0;                                 // sent calls running on the GUI thread
};

namespace {

// A queued call: a post, or a send waiting to start; either of them possibly tied to a channel.
struct Item {
    std::function<void()> fn;                        // for posts
    std::shared_ptr<SendCall> call;                  // for sends
    std::shared_ptr<DispatchChannel::State> channel; // may be null
};

// The queue. Our own mutex guards it, and a worker wakes the GUI thread by writing to an
// eventfd that a QSocketNotifier on the GUI thread watches. No Qt object is touched by the
// worker: Qt's own cross-thread event queue is guarded by futex-based locks that
// ThreadSanitizer cannot see, so posting through it would show up as races inside Qt.
struct Queue {
    std::mutex mutex;
    std::deque<Item> items;
    bool wakePending = false;
    int wakeFd = -1;                    // eventfd, kept for the program's life
    QSocketNotifier* notifier = nullptr;  // GUI thread; exists while an application does
};

Queue& TheQueue() {
    static Queue* queue = [] {
        auto* q = new Queue;  // kept for the program's life: workers may still post
        q->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        return q;
    }();
    return *queue;
}

void RunQueuedItems();

// Makes the GUI thread's notifier fire; any thread.
void Wake(const Queue& q) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(q.wakeFd, &one, sizeof one);
}

// Creates the GUI thread's notifier; called on the GUI thread.
void AttachNotifier() {
    Queue& q = TheQueue();
    if (q.wakeFd < 0) return;
    bool wake = false;
    {
        std::lock_guard lock(q.mutex);
        if (q.notifier) return;
        q.notifier = new QSocketNotifier(q.wakeFd, QSocketNotifier::Read);
        QObject::connect(q.notifier, &QSocketNotifier::activated, [] { RunQueuedItems(); });
        wake = !q.items.empty();  // queued before the application existed
        q.wakePending = wake;
    }
    if (wake) Wake(q);
}

// Removes the notifier while the application's event dispatcher still exists.
void DetachNotifier() {
    Queue& q = TheQueue();
    QSocketNotifier* notifier = nullptr;
    {
        std::lock_guard lock(q.mutex);
        std::swap(notifier, q.notifier);
        q.wakePending = false;
    }
    delete notifier;
}

void OnApplicationStarted() {
    AttachNotifier();
    qAddPostRoutine(DetachNotifier);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(OnApplicationStarted)

namespace {

// Runs one call on the GUI thread, respecting its channel.
void RunItem(Item& item) {
    if (item.call) {
        if (item.channel) {
            std::lock_guard lock(item.channel->mutex);
            if (item.channel->closed) return;  // close() has cancelled it
            std::erase(item.channel->pending, item.call);
            ++item.channel->running;
        }
        {
            std::lock_guard lock(item.call->mutex);
            item.call->stage = SendCall::Stage::Running;
        }
        item.call->fn();
        if (item.channel) {
            std::lock_guard lock(item.channel->mutex);
            --item.channel->running;
        }
        item.call->finish(SendCall::Stage::Done);
        return;
    }
    if (item.channel) {
        std::lock_guard lock(item.channel->mutex);
        if (item.channel->closed) return;
    }
    item.fn();
}

void RunQueuedItems() {
    Queue& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(q.wakeFd, &count, sizeof count);
        q.wakePending = false;
    }
    // One item at a time, so that a call that runs a nested event loop lets the later items run
    // inside it in their order.
    for (;;) {
        Item item;
        {
            std::lock_guard lock(q.mutex);
            if (q.items.empty()) break;
            item = std::move(q.items.front());
            q.items.pop_front();
        }
        RunItem(item);
    }
}

// Queues an item and makes sure a wake-up is on its way. False without an application.
bool Enqueue(Item item) {
    if (!QCoreApplication::instance()) return false;
    Queue& q = TheQueue();
    if (q.wakeFd < 0) return false;
    bool wake = false;
    {
        std::lock_guard lock(q.mutex);
        q.items.push_back(std::move(item));
        if (!q.wakePending && q.notifier) {
            q.wakePending = true;
            wake = true;
        }
    }
    if (wake) Wake(q);
    return true;
}

// Blocks until the call has run or was cancelled; true when it ran.
bool AwaitCall(SendCall& call) {
    if (SpinPays()) {
        const auto until = std::chrono::steady_clock::now() + kSendSpin;
        for (int i = 1; !call.ended.load(std::memory_order_acquire); ++i) {
            CpuRelax();
            if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
    }
    std::unique_lock lock(call.mutex);
    call.cv.wait(lock, [&] {
        return call.stage == SendCall::Stage::Done || call.stage == SendCall::Stage::Cancelled;
    });
    return call.stage == SendCall::Stage::Done;
}

}  // namespace

// ---- DispatchChannel --------------------------------------------------------------------------

DispatchChannel::DispatchChannel() : state_(std::make_shared<State>()) {}

DispatchChannel::~DispatchChannel() { close(); }

void DispatchChannel::close() {
    std::vector<std::shared_ptr<SendCall>> cancelled;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        cancelled.swap(state_->pending);
    }
    for (const auto& call : cancelled) call->finish(SendCall::Stage::Cancelled);
}

bool DispatchChannel::closed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
}

std::size_t DispatchChannel::pendingSends() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

bool DispatchChannel::callRunning() const {
    std::lock_guard lock(state_->mutex);
    return state_->running > 0;
}

// ---- GuiDispatcher ----------------------------------------------------------------------------

bool GuiDispatcher::isGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void GuiDispatcher::post(std::function<void()> fn) { Enqueue(Item{std::move(fn), nullptr, nullptr}); }

void GuiDispatcher::post(DispatchChannel& channel, std::function<void()> fn) {
    if (channel.closed()) return;
    Enqueue(Item{std::move(fn), nullptr, channel.state_});
}

bool GuiDispatcher::send(std::function<void()> fn) {
    if (isGuiThread()) {
        fn();
        return true;
    }
    auto call = std::make_shared<SendCall>(std::move(fn));
    if (!Enqueue(Item{{}, call, nullptr})) return false;
    return AwaitCall(*call);
}

bool GuiDispatcher::send(DispatchChannel& channel, std::function<void()> fn) {
    const auto& state = channel.state_;
    if (isGuiThread()) {
        {
            std::lock_guard lock(state->mutex);
            if (state->closed) return false;
            ++state->running;
        }
        fn();
        std::lock_guard lock(state->mutex);
        --state->running;
        return true;
    }
    auto call = std::make_shared<SendCall>(std::move(fn));
    {
        std::lock_guard lock(state->mutex);
        if (state->closed) return false;
        state->pending.push_back(call);
    }
    if (!Enqueue(Item{{}, call, state})) {
        std::lock_guard lock(state->mutex);
        std::erase(state->pending, call);
        return false;
    }
    return AwaitCall(*call);
}

bool GuiDispatcher::processEventsUntil(const std::function<bool()>& done,
                                       std::chrono::milliseconds realLimit) {
    const auto end = std::chrono::steady_clock::now() + realLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace kova::platform
