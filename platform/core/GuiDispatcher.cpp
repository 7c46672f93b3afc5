#include "platform/core/GuiDispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <algorithm>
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

    void finish(Stage s) {
        std::lock_guard lock(mutex);
        stage = s;
        cv.notify_all();
    }

    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    Stage stage = Stage::Pending;  // guarded by mutex
};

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

// Lives on the GUI thread and drains the queue when its event arrives.
class Receiver : public QObject {
public:
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

protected:
    void customEvent(QEvent* event) override;
};

// The queue. Our own mutex guards it (rather than handing our data through Qt's queue), so that
// what a caller hands over is ordered by a lock ThreadSanitizer can see; Qt only carries a
// contentless wake-up event.
struct Queue {
    std::mutex mutex;
    std::deque<Item> items;
    bool wakePending = false;
    Receiver* receiver = nullptr;
};

Queue& TheQueue() {
    static Queue* queue = new Queue;  // kept for the program's life: workers may still post
    return *queue;
}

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

void Receiver::customEvent(QEvent*) {
    // Only our wake-up events come here. The event is not looked at before our lock is taken:
    // it was allocated under that lock, so ThreadSanitizer sees its hand-off (and its deletion
    // by Qt afterwards) ordered by the lock, although Qt's own queue locking is invisible to it.
    Queue& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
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

// Queues an item and makes sure a wake-up event is on its way. False without an application.
bool Enqueue(Item item) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    Queue& q = TheQueue();
    Receiver* receiver = nullptr;
    QEvent* wake = nullptr;
    {
        std::lock_guard lock(q.mutex);
        if (!q.receiver) {
            q.receiver = new Receiver;
            if (q.receiver->thread() != app->thread()) q.receiver->moveToThread(app->thread());
        }
        q.items.push_back(std::move(item));
        if (!q.wakePending) {
            q.wakePending = true;
            receiver = q.receiver;
            wake = new QEvent(Receiver::eventType());  // allocated under the lock, see customEvent
        }
    }
    if (wake) QCoreApplication::postEvent(receiver, wake);
    return true;
}

// Blocks until the call has run or was cancelled; true when it ran.
bool AwaitCall(SendCall& call) {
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
