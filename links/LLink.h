#pragma once
// The common core of every link: an I/O thread with its receive, transmit and stop events, the
// transmit buffer with resends on time-out, and the command pipeline (send queue with merging of
// like frames, keep-alive, frame assembler, delivery of complete frames to the owner).
//
// LNet/LNetProc (network), LUsb/LUsbProc (USB HID) and LComm/LCommProc (serial) derive from it
// and differ only in how a frame is written out, where received bytes come from, and a few time-out
// rules (see LinkKind and the derived classes).
//
// Threads
// -------
// GUI thread: Open, Close, EnqueueFrame, the keep-alive timer, the setters, Receive (USB, and the
// network before its socket is connected). I/O thread: the wait loop, reading the network socket
// (WatchedDescriptor), FeedReceived -> assembler -> DeliverFrame -> SendNext, and every write. The pipeline state (queue, busy flag, merge targets, transmit buffer, outstanding frame,
// received bytes, retry counts) is shared by both and guarded by one mutex; the write lock
// (`Lock`) serialises write-outs and is never held while a frame is delivered, so the GUI thread
// can always take it.
//
// Pipeline
// --------
// One frame is outstanding at a time. An idle link writes a frame at once; a busy link queues it.
// A mergeable frame removes the queued, not yet sent frame with the same merge key (MergeKey.h)
// that stands after the last frame that may not be merged, and is itself appended at the tail:
// the queue never changes the order in which frames reach the processor, it only leaves out a
// value that a later frame of the same key overwrites, so the processor ends in the state it
// would reach if every frame were sent.
//
// Replies (ReplyMatch.h): a received frame answers the outstanding frame only when its code is
// one that frame is answered with. The answer is delivered, clears the outstanding frame and
// sends the next queued one. A frame written n times (resends) may be answered n times; the
// n - 1 surplus answers are absorbed with a traffic note. Unsolicited reports (gate levels) and
// invalid frames are delivered without advancing the queue; any other reply that answers
// nothing sent is absorbed with a note. A time-out resends only a frame still unanswered, up to
// MaxRetries, and then posts LINK_ERR_NO_REPLY.
//
// Settle time: when a resent frame is answered, the link cannot know whether the answer was to
// the first write (late; the resend's answer is still to come) or to the resend (the first
// answer was lost; nothing more comes). An acknowledge names nothing, so a surplus acknowledge
// and the next frame's own acknowledge look the same. The link therefore holds the next frame
// for a settle time (a quarter of the time-out) in which a reply that fits the surplus is
// absorbed; the held frame goes out as soon as every surplus answer has come or the settle time
// has run out. An answer that came later after the resend than the processor takes to answer
// shows a slow processor answering the first write; the resend's answer may take as long, so the
// settle time then also covers the time between the first and the last write (at least one
// time-out). Then the surplus expectation is dropped, and a reply answers the next frame. A
// next frame whose answer cannot be confused with the surplus one (another reply code, or
// another repeated number) is not held. So a lost reply costs one time-out and one settle time,
// and the frames after it are written once each.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "links/FrameAssembler.h"
#include "links/LinkTypes.h"
#include "links/ReplyMatch.h"
#include "platform/core/Clock.h"
#include "platform/core/CriticalSection.h"
#include "platform/core/Events.h"
#include "platform/core/GuiDispatcher.h"

namespace kova::links {

class LLink {
public:
    virtual ~LLink();
    LLink(const LLink&) = delete;
    LLink& operator=(const LLink&) = delete;

    LinkKind Kind() const { return kind_; }
    LinkId Id() const { return id_; }
    LinkOwner& Owner() const { return owner_; }
    // The channel through which this link's I/O thread reaches the GUI thread; closed by Close.
    platform::DispatchChannel& Channel() { return channel_; }

    // Starts the I/O thread; false when the link already runs or cannot start. A link is opened
    // once: after Close it is discarded.
    virtual bool Open();
    // Stops the I/O thread and releases the events. Returns true when the thread has ended; false
    // only when Close is called from inside a delivery of this very link (the thread then ends as
    // soon as that delivery returns; see Reap). Never blocks against the GUI thread.
    bool Close();
    // After a Close that returned false: joins the thread if it has ended; true when it has.
    bool Reap();
    bool IsRunning() const { return running_.load(); }
    // True when the thread has been joined or was never started (the object may be deleted).
    bool ThreadEnded() const { return !thread_.joinable(); }

    // The one entry for sending (GUI thread). A frame handed over while the link is not running,
    // an empty frame and one larger than the transmit buffer are dropped.
    void EnqueueFrame(std::span<const std::uint8_t> frame, bool noMerge);
    void EnqueueFrame(const std::vector<std::uint8_t>& frame, bool noMerge) {
        EnqueueFrame(std::span<const std::uint8_t>(frame), noMerge);
    }
    // Received bytes (GUI thread for network and USB, the port reader for serial): appended to
    // the receive buffer and fed by the I/O thread. Never overwrites bytes not yet fed.
    void Receive(const std::uint8_t* bytes, std::size_t length);
    // A frame the I/O thread writes as its last act when the link is closed, whether or not the
    // link is busy then (the disconnect command). GUI thread.
    void SendOnClose(std::span<const std::uint8_t> frame);
    // The transport has gone for good (the peer closed the connection). Bytes received before
    // this call are still fed and delivered; then the I/O thread drops the queue and the frame
    // on close, writes nothing more, posts WM_LINK_ERROR with code and ends. The owner then
    // closes the link as after any link error. Any thread; only the first call counts.
    void TransportLost(int code);

    void SetTimeout(std::uint32_t milliseconds);
    std::uint32_t GetTimeout() const;
    void SetRetries(int count);
    int GetRetries() const;
    void SetKeepAliveSuppressed(bool flag);
    bool KeepAliveSuppressed() const;
    void SetDeviceId(int id);
    int KeepAliveId() const;

    // The keep-alive timer's handler (GUI thread): after KeepAliveInterval ms without a send, an
    // idle, unsuppressed link sends CMD_KEEPALIVE.
    void KeepAliveTimer();
    static constexpr platform::Millis KeepAliveInterval = 2000;

    // Inspection, for the main window and for tests (any thread).
    bool Busy() const;
    std::size_t QueueLength() const;
    std::vector<std::vector<std::uint8_t>> QueuedFrames() const;
    // The frame last handed to the base layer for writing, and whether it is still unanswered.
    std::vector<std::uint8_t> TxFrame() const;
    bool Outstanding() const;
    // The frame a reply received now answers: the outstanding frame while its answer is being
    // delivered, else empty (an unsolicited report, an invalid frame). Meant for the I/O thread
    // while it delivers a reply, when the outstanding frame cannot change.
    std::vector<std::uint8_t> AnsweredFrame() const;
    int RetryCount() const;
    // The settle time is the time-out divided by this.
    static constexpr int kSettleDivisor = 4;
    // How long an unanswered frame is waited for before the link reports it (time-out times the
    // writes and silent time-outs allowed), at the current time-out and retry settings.
    platform::Millis RetryTime() const;

    // Capacity of the transmit buffer: 128 bytes (network, USB) or 1024 (serial).
    std::size_t TxCapacity() const { return txCapacity_; }
    // Received bytes the link holds at most before it feeds them; further bytes are dropped.
    static constexpr std::size_t kRxLimit = 64 * 1024;

protected:
    LLink(LinkOwner& owner, LinkKind kind, std::size_t txCapacity, FrameAssembler::ZeroLength zeroLength);

    // Kind-specific parts.
    virtual bool OpenTransport() { return true; }
    virtual void CloseTransport() {}
    // Writes one frame to the transport (I/O thread, under Lock).
    virtual void WriteOut(const std::uint8_t* bytes, std::size_t length) = 0;
    // A frame was copied into the transmit buffer, or is the frame written on close (serial: its
    // traffic line). Called once per frame, before it is written; resends do not call it. May
    // run with the pipeline state locked: it must not call back into the link.
    virtual void OnFrameHandedOver(const std::uint8_t*, std::size_t) {}
    // Traffic line and message number of a received frame (serial: "COM R" line, baud check).
    virtual unsigned BeforeDeliver(std::span<const std::uint8_t>) { return WM_LINK_FRAME; }
    // WaitTimeout the keep-alive sets: 5000 ms (network, USB) or 2000 ms (serial).
    virtual std::uint32_t KeepAliveWaitTimeout() const { return 5000; }

    // Posts WM_LINK_ERROR to the owner.
    void Notify(int code, int detail);

    // A descriptor the I/O thread waits on beside its events, so that received bytes reach it
    // without a detour through another thread (network). Asked before every wait (I/O thread);
    // -1: none. DescriptorReadable runs on the I/O thread when it is readable, hung up or failed.
    virtual int WatchedDescriptor() { return -1; }
    virtual void DescriptorReadable() {}
    // Bytes the I/O thread has read itself: fed and delivered at once, after any bytes received
    // before them (I/O thread).
    void ReceiveOnIoThread(const std::uint8_t* bytes, std::size_t length);
    // Makes the I/O thread wait again, asking WatchedDescriptor anew. Any thread.
    void WakeIoThread() { rxEvent_->Set(); }

    // Write lock: held around each write-out and while received bytes are fed to the assembler.
    platform::CriticalSection Lock;

    // Serial only: time-outs answered by an unconditional resend before retries count.
    void SetSpareResendsLocked(int count);
    int SpareResendsLocked() const;
    mutable std::mutex stateMutex_;

    // Set by Close before the thread is told to stop, or by the thread itself after a lost
    // transport; the thread then sends nothing more.
    std::atomic<bool> stopping_{false};

private:
    struct QueuedFrame {
        std::vector<std::uint8_t> bytes;
        std::optional<std::uint32_t> key;  // merge key when it was queued with merging allowed
    };

    void ThreadMain();
    // After TransportLost: drops what waits to be sent and reports the loss (I/O thread).
    void EndAfterTransportLoss();
    void FeedReceived();
    void WritePending();
    void OnWaitTimeout();
    void DeliverFrame(std::span<const std::uint8_t> frame);
    enum class ReplyKind { Answer, Surplus, Unsolicited, Unpaired };
    // Decides what a valid received frame is (stateMutex_ held) and does the bookkeeping of the
    // surplus answers.
    ReplyKind ClassifyLocked(const protocol::LCmd& reply);
    void SendNext();
    // While a resent frame's surplus answers may still come: whether the next frame waits for
    // them (stateMutex_ held). Drops the surplus expectations whose settle time is over.
    bool HoldForSettleLocked(platform::Millis now);
    void DropSettledSurplusLocked(platform::Millis now);
    // The end of the earliest running settle time; the lowest time when none runs (stateMutex_
    // held).
    platform::Millis SettleEndLocked() const;
    // Copies frame into the transmit buffer (stateMutex_ held); the caller then writes it.
    void HandOverLocked(std::span<const std::uint8_t> frame);

    LinkOwner& owner_;
    const LinkKind kind_;
    const LinkId id_;
    const std::size_t txCapacity_;
    platform::IClock& clock_;
    platform::DispatchChannel channel_;

    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> transportLost_{false};
    std::atomic<int> transportLossCode_{0};
    std::mutex endMutex_;
    std::condition_variable endCv_;
    bool threadEnded_ = false;  // guarded by endMutex_

    std::unique_ptr<platform::AutoResetEvent> stopEvent_, txEvent_, rxEvent_;
    std::unique_ptr<platform::Timer> keepAliveTicker_;

    // Guarded by stateMutex_:
    std::vector<std::uint8_t> txBuffer_;  // the frame last handed over (byte 0 = 0: none)
    bool txPending_ = false;              // handed over by EnqueueFrame, not yet written
    bool outstanding_ = false;            // written and not yet answered
    int retryCount_ = 0;
    int graceCount_ = 0;                  // USB: time-outs let pass after the retries
    int spareResends_ = 0;                // serial
    std::uint32_t waitTimeout_ = 800;
    int maxRetries_ = 2;
    bool keepAliveSuppressed_ = false;
    bool busy_ = false;
    int keepAliveId_;
    std::uint8_t prevCode_ = 0;
    std::deque<QueuedFrame> queue_;
    std::int64_t sendStart_ = 0;
    std::int64_t counterFrequency_ = 1;
    std::vector<std::uint8_t> rxPending_;
    std::vector<std::uint8_t> finalFrame_;
    int txWrites_ = 0;        // times the outstanding frame has been written
    bool answering_ = false;  // the frame being delivered answers txBuffer_
    // Answers still to come for frames answered or given up after resends, oldest first.
    struct Surplus {
        ReplyExpectation expect;
        int count;
        // Answered resends: the end of the settle time, after which the answers still missing
        // count as lost. Frames given up on: kNoDeadline (the link is being closed anyway).
        platform::Millis until;
    };
    std::deque<Surplus> surplus_;
    platform::Millis firstWriteAt_ = 0;  // when the outstanding frame was first written
    platform::Millis lastWriteAt_ = 0;   // and when last (resends)
    platform::Millis promptLatency_ = 0; // how long the last frame written once took to be answered
    bool held_ = false;  // the next frame waits for a settle time to end (busy_ stays set)
    static constexpr std::size_t kSurplusLimit = 16;

    // I/O thread only.
    FrameAssembler assembler_;
};

}  // namespace kova::links
