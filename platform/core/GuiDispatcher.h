#pragma once
// Running code on the GUI thread (the thread of the QCoreApplication) from any thread: the way
// a link's I/O thread hands received frames (synchronously) and errors (queued) to the main
// window.
//
//   post(fn)  queues fn; it runs later on the GUI thread, in the order posted. Also from the GUI
//             thread itself (then it runs on a later turn of the event loop).
//   send(fn)  runs fn on the GUI thread and returns when it has run. From the GUI thread itself
//             fn runs at once, inside the call. Posted and sent calls share one queue, so a call
//             posted before a send runs before it.
//
// Shutting down a worker that may be blocked in send()
// -----------------------------------------------------
// A worker blocked in send() waits for the GUI thread; if the GUI thread meanwhile waits for the
// worker to end (joins it), neither moves. Every worker therefore sends through a DispatchChannel
// owned by whoever stops it, and the stopping side closes the channel before it waits:
//
//     channel.close();    // pending and future send()s of the worker return false at once,
//     stop.Set();         // without running their function
//     worker.join();      // cannot deadlock: the worker is not left blocked in send()
//
// A call that has already started to run on the GUI thread is not cut short: its send() returns
// true when the call ends. So the stopping side must not wait for the worker from inside a call
// that this worker sent (callRunning() tells it so); it must first return from that call.
// Posts through a closed channel are dropped, and queued posts of a channel closed before they
// run are skipped, so nothing runs on the GUI thread for a worker after its channel is closed.
// A report that must arrive whatever happens to the worker (one made by the closing side
// itself, say) is posted without a channel.
//
// Without a QCoreApplication nothing can run: post() drops the call and send() returns false.
// The functions must not throw.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace kova::platform {

class DispatchChannel {
public:
    DispatchChannel();
    ~DispatchChannel();  // closes
    DispatchChannel(const DispatchChannel&) = delete;
    DispatchChannel& operator=(const DispatchChannel&) = delete;

    // Closes the channel: sends waiting for the GUI thread return false without running their
    // function, later sends and posts return at once. Any thread; closing twice is harmless.
    void close();
    bool closed() const;
    // Sends waiting for the GUI thread to start them.
    std::size_t pendingSends() const;
    // True while a call sent through this channel runs on the GUI thread.
    bool callRunning() const;

    struct State;

private:
    friend class GuiDispatcher;
    std::shared_ptr<State> state_;
};

class GuiDispatcher {
public:
    // True on the thread of the QCoreApplication.
    static bool isGuiThread();

    static void post(std::function<void()> fn);
    static void post(DispatchChannel& channel, std::function<void()> fn);
    // True when fn has run; false when it did not (channel closed, no application).
    static bool send(std::function<void()> fn);
    static bool send(DispatchChannel& channel, std::function<void()> fn);

    // On the GUI thread: processes events until done() holds or realLimit has passed; returns
    // done(). For tests and for shutdown paths that must serve the GUI queue while they wait.
    static bool processEventsUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds realLimit = std::chrono::seconds(20));
};

}  // namespace kova::platform
