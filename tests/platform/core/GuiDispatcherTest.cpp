#include "platform/core/GuiDispatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Events.h"

using namespace kova::platform;

namespace {

bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Lets the GUI thread run what is queued so far.
void Drain() {
    bool done = false;
    GuiDispatcher::post([&] { done = true; });
    ASSERT_TRUE(GuiDispatcher::processEventsUntil([&] { return done; }));
}

}  // namespace

TEST(GuiDispatcher, SendOnGuiThreadRunsAtOnce) {
    ASSERT_TRUE(GuiDispatcher::isGuiThread());
    std::vector<int> order;
    GuiDispatcher::post([&] { order.push_back(2); });
    EXPECT_TRUE(GuiDispatcher::send([&] { order.push_back(1); }));
    DispatchChannel channel;
    EXPECT_TRUE(GuiDispatcher::send(channel, [&] {
        EXPECT_TRUE(channel.callRunning());
        // A call that sends again runs the inner call at once too.
        EXPECT_TRUE(GuiDispatcher::send([&] { order.push_back(3); }));
    }));
    EXPECT_FALSE(channel.callRunning());
    EXPECT_EQ(order, (std::vector<int>{1, 3}));  // the post waits for the event loop
    Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

TEST(GuiDispatcherThreads, WorkerPostsAndSendsRunOnGuiThreadInOrder) {
    std::vector<int> order;  // only touched on the GUI thread
    std::atomic<bool> allOnGui{true};
    std::atomic<bool> sent{false};
    std::atomic<int> sendResult{-1};
    std::thread worker([&] {
        EXPECT_FALSE(GuiDispatcher::isGuiThread());
        for (int i = 0; i < 50; ++i) {
            GuiDispatcher::post([&, i] {
                if (!OnGuiThread()) allOnGui = false;
                order.push_back(i);
            });
        }
        DispatchChannel channel;
        const bool ok = GuiDispatcher::send(channel, [&] {
            if (!OnGuiThread()) allOnGui = false;
            order.push_back(50);
        });
        // send() returned only after the call ran, and everything posted before it ran first.
        sendResult = ok ? 1 : 0;
        sent = true;
    });
    ASSERT_TRUE(GuiDispatcher::processEventsUntil([&] { return sent.load(); }));
    worker.join();
    EXPECT_EQ(sendResult.load(), 1);
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnGui.load());
}

TEST(GuiDispatcherThreads, ManyWorkersSendConcurrently) {
    constexpr int kWorkers = 4, kSends = 200;
    long total = 0;  // only touched on the GUI thread
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            DispatchChannel channel;
            for (int i = 0; i < kSends; ++i) {
                long before = -1;
                ASSERT_TRUE(GuiDispatcher::send(channel, [&] { before = total++; }));
                ASSERT_GE(before, 0);  // the call ran before send() returned
            }
            ++finished;
        });
    }
    ASSERT_TRUE(GuiDispatcher::processEventsUntil([&] { return finished.load() == kWorkers; }));
    for (auto& t : workers) t.join();
    EXPECT_EQ(total, kWorkers * kSends);
}

// The GUI thread keeps serving its queue (as a busy GUI thread does, without blocking in the
// event loop) while a worker posts and sends: what the worker hands over must be ordered by
// locks ThreadSanitizer sees, not only by Qt's internal ones.
TEST(GuiDispatcherThreads, BusyGuiThreadServesWorker) {
    std::atomic<bool> done{false};
    long counter = 0;  // only touched on the GUI thread
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i) {
            GuiDispatcher::post([&] { ++counter; });
            GuiDispatcher::send([&] { ++counter; });
        }
        done = true;
    });
    while (!done.load()) QCoreApplication::processEvents();
    worker.join();
    Drain();
    EXPECT_EQ(counter, 600);
}

// The shutdown rule: the GUI thread closes the worker's channel before it joins the worker, so
// a worker blocked in send() is released and the join cannot deadlock.
TEST(GuiDispatcherThreads, ClosingChannelReleasesWorkerBlockedInSend) {
    DispatchChannel channel;
    AutoResetEvent stop;
    std::atomic<int> ran{0};
    std::atomic<int> sendResult{-1};
    std::atomic<int> laterSendResult{-1};
    std::thread worker([&] {
        // The GUI thread does not serve its queue here: this send blocks until the close.
        sendResult = GuiDispatcher::send(channel, [&] { ++ran; }) ? 1 : 0;
        laterSendResult = GuiDispatcher::send(channel, [&] { ++ran; }) ? 1 : 0;
        GuiDispatcher::post(channel, [&] { ++ran; });
        stop.Wait(kInfinite);
    });
    while (channel.pendingSends() == 0) std::this_thread::yield();  // blocked in send()
    channel.close();
    stop.Set();
    worker.join();  // returns: the worker is not left waiting for this thread
    EXPECT_EQ(sendResult.load(), 0);
    EXPECT_EQ(laterSendResult.load(), 0);
    EXPECT_EQ(channel.pendingSends(), 0u);
    Drain();
    EXPECT_EQ(ran.load(), 0);  // nothing of a closed channel ever runs
}

TEST(GuiDispatcherThreads, PostsQueuedBeforeCloseAreSkipped) {
    DispatchChannel channel;
    std::atomic<int> ran{0};
    std::thread([&] {
        GuiDispatcher::post(channel, [&] { ++ran; });
        GuiDispatcher::post([&] { ran += 10; });  // not tied to the channel
    }).join();
    channel.close();
    Drain();
    EXPECT_EQ(ran.load(), 10);
}

// A GUI-side call that closes the channel of the worker that sent it (a handler that decides
// to close the link): the running call finishes and its send() succeeds; the worker's next
// send fails, so the GUI thread can then join it.
TEST(GuiDispatcherThreads, CloseFromInsideTheSentCall) {
    DispatchChannel channel;
    std::atomic<int> first{-1}, second{-1};
    std::atomic<bool> done{false};
    bool runningSeen = false;
    std::thread worker([&] {
        first = GuiDispatcher::send(channel, [&] {
            runningSeen = channel.callRunning();
            channel.close();
        }) ? 1 : 0;
        second = GuiDispatcher::send(channel, [] {}) ? 1 : 0;
        done = true;
    });
    ASSERT_TRUE(GuiDispatcher::processEventsUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(runningSeen);
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 0);
    EXPECT_FALSE(channel.callRunning());
}
