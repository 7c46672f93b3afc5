#include "links/LLink.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "links/MergeKey.h"
#include "protocol/LCmd.h"

namespace kova::links {

namespace {
std::atomic<LinkId> g_nextLinkId{1};
}

LLink::LLink(LinkOwner& owner, LinkKind kind, std::size_t txCapacity,
             FrameAssembler::ZeroLength zeroLength)
    : owner_(owner),
      kind_(kind),
      id_(g_nextLinkId.fetch_add(1)),
      txCapacity_(txCapacity),
      clock_(owner.LinkClock()),
      stopEvent_(std::make_unique<platform::AutoResetEvent>()),
      txEvent_(std::make_unique<platform::AutoResetEvent>()),
      rxEvent_(std::make_unique<platform::AutoResetEvent>()),
      keepAliveId_(owner.GetDeviceId()),
      assembler_(zeroLength) {
    txBuffer_.reserve(txCapacity);
}

LLink::~LLink() {
    // The derived classes close the link in their destructors (their write routines must not run
    // once they are gone); this is the last guard against freeing a running thread.
    if (thread_.joinable()) {
        Close();
        if (thread_.joinable()) thread_.join();
    }
}

bool LLink::Open() {
    if (running_.load() || thread_.joinable() || stopping_.load()) return false;
    keepAliveTicker_ = std::make_unique<platform::Timer>(clock_, [this] { KeepAliveTimer(); });
    keepAliveTicker_->start(KeepAliveInterval, platform::TimerKind::Periodic);
    if (!OpenTransport()) {
        keepAliveTicker_.reset();
        return false;
    }
    {
        std::lock_guard lock(endMutex_);
        threadEnded_ = false;
    }
    running_ = true;
    try {
        thread_ = std::thread(&LLink::ThreadMain, this);
    } catch (...) {
        running_ = false;
        CloseTransport();
        keepAliveTicker_.reset();
        return false;
    }
    return true;
}

bool LLink::Close() {
    if (keepAliveTicker_) keepAliveTicker_->stop();
    {
        std::lock_guard lock(stateMutex_);
        queue_.clear();
    }
    if (!thread_.joinable()) {
        if (!stopping_.exchange(true)) CloseTransport();
        keepAliveTicker_.reset();
        return true;
    }
    stopping_ = true;
    // A delivery of this link waiting for the GUI thread returns now, so the thread can end.
    channel_.close();
    owner_.CancelLinkDeliveries(*this);
    stopEvent_->Set();
    if (platform::GuiDispatcher::isGuiThread() && channel_.callRunning()) {
        // Called from inside a frame this link delivered: its thread cannot end before that call
        // returns. The owner reaps the link later (Reap) and keeps it alive until then.
        return false;
    }
    bool ended;
    {
        std::unique_lock lock(endMutex_);
        ended = endCv_.wait_for(lock, std::chrono::milliseconds(5000), [this] { return threadEnded_; });
    }
    if (!ended) owner_.PostLinkError(*this, LINK_ERR_CLOSE_TIMEOUT, 0);
    thread_.join();
    CloseTransport();
    keepAliveTicker_.reset();
    return true;
}

bool LLink::Reap() {
    if (!thread_.joinable()) return true;
    {
        std::lock_guard lock(endMutex_);
        if (!threadEnded_) return false;
    }
    thread_.join();
    CloseTransport();
    keepAliveTicker_.reset();
    return true;
}

void LLink::ThreadMain() {
    for (;;) {
        std::uint32_t timeout;
        {
            std::lock_guard lock(stateMutex_);
            timeout = waitTimeout_;
            if (held_) {
                // Wake when the settle time of the held frame ends.
                const platform::Millis left = SettleEndLocked() - clock_.now();
                timeout = std::uint32_t(std::clamp<platform::Millis>(left, 0, timeout));
            }
        }
        platform::AutoResetEvent* events[] = {rxEvent_.get(), txEvent_.get(), stopEvent_.get()};
        const int r = platform::WaitAnyOrReadable(std::span<platform::AutoResetEvent* const>(events),
                                                  WatchedDescriptor(), timeout, clock_);
        if (stopping_.load()) break;
        if (r == 0) {
            // Read before the feed: every byte received before the loss is fed by this pass.
            const bool lost = transportLost_.load();
            FeedReceived();
            if (lost) {
                EndAfterTransportLoss();
                break;
            }
        } else if (r == 1) {
            WritePending();
        } else if (r == 3) {
            DescriptorReadable();
        } else if (r == platform::kWaitTimeout) {
            OnWaitTimeout();
        } else {
            break;  // stop, or a failed wait
        }
        bool settled;
        {
            std::lock_guard lock(stateMutex_);
            settled = held_ && SettleEndLocked() <= clock_.now();
        }
        if (settled && !stopping_.load()) SendNext();
    }
    // A frame handed over just before the close still goes out (the disconnect command of an
    // idle link reaches the processor); after a lost transport nothing is written.
    const bool lost = transportLost_.load();
    if (!lost) WritePending();
    std::vector<std::uint8_t> last;
    {
        std::lock_guard lock(stateMutex_);
        last.swap(finalFrame_);
    }
    if (!last.empty() && !lost) {
        OnFrameHandedOver(last.data(), last.size());
        platform::CriticalSectionLock lock(Lock);
        WriteOut(last.data(), last.size());
    }
    running_ = false;
    {
        std::lock_guard lock(endMutex_);
        threadEnded_ = true;
    }
    endCv_.notify_all();
}

void LLink::TransportLost(int code) {
    if (transportLost_.load()) return;
    transportLossCode_ = code;
    transportLost_ = true;
    rxEvent_->Set();
}

void LLink::EndAfterTransportLoss() {
    stopping_ = true;  // from now on nothing is queued, handed over or written
    int detail = 0;
    {
        std::lock_guard lock(stateMutex_);
        queue_.clear();
        finalFrame_.clear();
        txPending_ = false;
        outstanding_ = false;
        retryCount_ = 0;
        detail = txBuffer_.size() > 3 ? txBuffer_[3] : 0;
    }
    Notify(transportLossCode_.load(), detail);
}

void LLink::FeedReceived() {
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(stateMutex_);
        bytes.swap(rxPending_);
    }
    std::vector<std::vector<std::uint8_t>> frames;
    {
        platform::CriticalSectionLock lock(Lock);
        assembler_.Feed(bytes, [&](std::span<const std::uint8_t> f) { frames.emplace_back(f.begin(), f.end()); });
    }
    for (const auto& f : frames) {
        if (stopping_.load()) return;
        DeliverFrame(f);
    }
}

void LLink::WritePending() {
    std::vector<std::uint8_t> out;
    {
        std::lock_guard lock(stateMutex_);
        retryCount_ = 0;
        if (!txPending_) return;
        txPending_ = false;
        outstanding_ = true;
        txWrites_ = 1;
        firstWriteAt_ = lastWriteAt_ = clock_.now();
        out = txBuffer_;
    }
    platform::CriticalSectionLock lock(Lock);
    WriteOut(out.data(), out.size());
}

void LLink::OnWaitTimeout() {
    std::vector<std::uint8_t> resend;
    bool report = false;
    int detail = 0;
    {
        std::lock_guard lock(stateMutex_);
        if (!outstanding_) {
            // Nothing unanswered: a quiet link is not a lost one, and a frame already answered
            // is never written again.
            retryCount_ = 0;
            return;
        }
        if (kind_ == LinkKind::Com && spareResends_ > 0) {
            --spareResends_;
            resend = txBuffer_;
            ++txWrites_;
        } else if (retryCount_ < maxRetries_) {
            resend = txBuffer_;
            ++retryCount_;
            ++txWrites_;
            graceCount_ = 0;
        } else if (kind_ == LinkKind::Usb && graceCount_ <= 3) {
            ++graceCount_;
            return;
        } else {
            retryCount_ = 0;
            outstanding_ = false;
            // Given up, but every write of it may still be answered late.
            if (txWrites_ > 0) surplus_.push_back({ExpectedReply(txBuffer_), txWrites_, platform::kNoDeadline});
            if (surplus_.size() > kSurplusLimit) surplus_.pop_front();
            txWrites_ = 0;
            detail = txBuffer_.size() > 3 ? txBuffer_[3] : 0;
            if (!txBuffer_.empty()) txBuffer_[0] = 0;
            report = true;
        }
    }
    if (!resend.empty()) {
        {
            std::lock_guard state(stateMutex_);
            lastWriteAt_ = clock_.now();
        }
        platform::CriticalSectionLock lock(Lock);
        WriteOut(resend.data(), resend.size());
    }
    if (report) Notify(LINK_ERR_NO_REPLY, detail);
}

void LLink::DeliverFrame(std::span<const std::uint8_t> frame) {
    std::int64_t start, frequency;
    {
        std::lock_guard lock(stateMutex_);
        start = sendStart_;
        frequency = counterFrequency_;
    }
    const std::uint32_t ms = platform::CounterSpanMillis(start, clock_.counterTicks(), frequency);
    const unsigned message = BeforeDeliver(frame);
    // Only the length, the start and the 10 03 end pair decide whether a frame is sound; a
    // wrong XOR byte is noted and the frame used all the same. A frame that fails the checks is
    // handed over for the traffic monitor, but it answers nothing: the outstanding frame stays
    // unanswered and is resent on the time-out.
    protocol::LCmd parsed;
    bool xorWrong = false;
    const bool valid = ParseReceivedFrame(frame, parsed, xorWrong) == protocol::FrameError::None;
    if (valid && xorWrong) owner_.LogLinkNote(*this, "XOR? ", frame);
    ReplyKind kind = ReplyKind::Unsolicited;
    if (valid) {
        std::lock_guard lock(stateMutex_);
        kind = ClassifyLocked(parsed);
        answering_ = kind == ReplyKind::Answer;
    }
    if (kind == ReplyKind::Surplus || kind == ReplyKind::Unpaired) {
        owner_.LogLinkNote(*this, kind == ReplyKind::Surplus ? "SURPLUS " : "UNPAIRED ", frame);
        bool held;
        {
            std::lock_guard lock(stateMutex_);
            held = held_;
        }
        // The last surplus answer a held frame waited for ends its settle time at once.
        if (held && kind == ReplyKind::Surplus && !stopping_.load()) SendNext();
        return;
    }
    owner_.DeliverLinkFrame(*this, message, frame, ms);
    {
        std::lock_guard lock(stateMutex_);
        answering_ = false;
    }
    if (stopping_.load() || kind != ReplyKind::Answer) return;
    SendNext();
}

LLink::ReplyKind LLink::ClassifyLocked(const protocol::LCmd& reply) {
    const int code = reply.GetCode();
    const int echo = ReplyEcho(reply);
    // A frame handed over by EnqueueFrame and not yet written cannot have been answered.
    const bool waiting = outstanding_ && !txPending_;
    const ReplyExpectation tx = waiting ? ExpectedReply(txBuffer_) : ReplyExpectation{};
    const platform::Millis now = clock_.now();
    DropSettledSurplusLocked(now);
    // The oldest surplus answer this reply may be; the processor answers in order, so the
    // answers to earlier writes come before the answer to the outstanding frame.
    auto surplus = surplus_.end();
    for (auto it = surplus_.begin(); it != surplus_.end(); ++it) {
        if (!AnswersByCode(it->expect, code)) continue;
        if (echo >= 0 && it->expect.echo >= 0 && echo != it->expect.echo) continue;
        surplus = it;
        break;
    }
    bool answer = waiting && AnswersByCode(tx, code);
    if (answer && surplus != surplus_.end()) {
        // Both fit by code. A repeated number tells them apart; an acknowledge cannot be told
        // apart and is taken for the earlier frame's surplus answer (the outstanding frame is
        // resent if its own answer then fails to come).
        answer = echo >= 0 && echo == tx.echo && surplus->expect.echo != echo;
    }
    if (answer) {
        // Every surplus answer due before this one has come or is lost.
        surplus_.clear();
        if (txWrites_ > 1) {
            // An answer as soon after the last resend as the processor answered the last frame
            // written once is taken for that resend's own: the first answer was lost, or comes
            // within the settle time. An answer later than that shows a slow processor that
            // answered the first write: the resends' answers may then take as long again, so
            // the settle time is longer by the time between the first and the last write (at
            // least one time-out) and a second settle time.
            const platform::Millis settle = waitTimeout_ / kSettleDivisor;
            const bool prompt = now - lastWriteAt_ <= 2 * promptLatency_ + settle / 4;
            const platform::Millis slow =
                prompt ? 0 : std::max<platform::Millis>(lastWriteAt_ - firstWriteAt_, waitTimeout_) + settle;
            surplus_.push_back({tx, txWrites_ - 1, now + settle + slow});
        } else {
            promptLatency_ = now - firstWriteAt_;
        }
        return ReplyKind::Answer;
    }
    if (surplus != surplus_.end()) {
        if (--surplus->count <= 0) surplus_.erase(surplus);
        return ReplyKind::Surplus;
    }
    return IsUnsolicitedReply(code) ? ReplyKind::Unsolicited : ReplyKind::Unpaired;
}

void LLink::SendNext() {
    std::vector<std::uint8_t> out;
    {
        std::lock_guard lock(stateMutex_);
        // A frame handed over by EnqueueFrame and not yet written cannot have been answered.
        if (txPending_) return;
        outstanding_ = false;
        txWrites_ = 0;
        held_ = HoldForSettleLocked(clock_.now());
        if (held_) return;  // busy_ stays set: a frame enqueued now waits in the queue too
        if (queue_.empty()) {
            busy_ = false;
            return;
        }
        QueuedFrame next = std::move(queue_.front());
        queue_.pop_front();
        HandOverLocked(next.bytes);
        outstanding_ = true;
        retryCount_ = 0;
        txWrites_ = 1;
        firstWriteAt_ = lastWriteAt_ = clock_.now();
        out = txBuffer_;
    }
    platform::CriticalSectionLock lock(Lock);
    WriteOut(out.data(), out.size());
}

namespace {
// Whether one reply code could answer both expectations.
bool SharesCode(const ReplyExpectation& a, const ReplyExpectation& b) {
    return AnswersByCode(a, b.code) || AnswersByCode(a, b.alt);
}
}  // namespace

void LLink::DropSettledSurplusLocked(platform::Millis now) {
    std::erase_if(surplus_, [now](const Surplus& s) { return s.until <= now; });
}

platform::Millis LLink::SettleEndLocked() const {
    platform::Millis end = platform::kNoDeadline;
    bool running = false;
    for (const Surplus& s : surplus_) {
        if (s.until == platform::kNoDeadline) continue;
        end = std::min(end, s.until);
        running = true;
    }
    // No settle time left: it is over now.
    return running ? end : std::numeric_limits<platform::Millis>::min();
}

bool LLink::HoldForSettleLocked(platform::Millis now) {
    DropSettledSurplusLocked(now);
    bool settling = false;
    for (const Surplus& s : surplus_) settling = settling || s.until != platform::kNoDeadline;
    if (!settling) return false;
    // Nothing queued yet: hold, so that a frame enqueued during the settle time waits too.
    if (queue_.empty()) return true;
    const ReplyExpectation next = ExpectedReply(queue_.front().bytes);
    // A command whose answer nothing reads (the restart, the disconnect, ...) goes out at once:
    // a surplus acknowledge taken for its answer changes nothing, and a step timed after it (the
    // restart's disconnect 300 ms later) must not find it still waiting.
    if (next.alt >= 0) return false;
    for (const Surplus& s : surplus_) {
        if (s.until == platform::kNoDeadline || !SharesCode(next, s.expect)) continue;
        // Replies that repeat a number tell the two apart when the numbers differ.
        const bool numbered = next.echo >= 0 && s.expect.echo >= 0 && next.echo != s.expect.echo;
        if (!numbered) return true;
    }
    return false;
}

void LLink::HandOverLocked(std::span<const std::uint8_t> frame) {
    txBuffer_.assign(frame.begin(), frame.end());
    sendStart_ = clock_.counterTicks();
    counterFrequency_ = clock_.counterFrequency();
    // Reported once per frame, before it can go out; a resend of the same buffer is not.
    OnFrameHandedOver(txBuffer_.data(), txBuffer_.size());
}

void LLink::EnqueueFrame(std::span<const std::uint8_t> frame, bool noMerge) {
    if (!running_.load() || stopping_.load()) return;
    if (frame.empty() || frame.size() > txCapacity_) return;
    bool signal = false;
    {
        std::lock_guard lock(stateMutex_);
        if (!busy_) {
            busy_ = true;
            HandOverLocked(frame);
            txPending_ = true;
            signal = true;
        } else if (noMerge) {
            queue_.push_back({{frame.begin(), frame.end()}, std::nullopt});
        } else {
            const auto key = MergeKeyOf(frame);
            if (key) {
                // Look back through the frames queued with merging allowed since the last frame
                // that may not be merged; the one setting the same parameter is left out, and
                // the new value goes to the tail, behind every frame queued before it. (Replacing
                // it in place would move the new value ahead of those frames.) At most one such
                // frame is queued, so the queue stays bounded while a fader moves.
                for (auto it = queue_.rbegin(); it != queue_.rend() && it->key; ++it) {
                    if (*it->key == *key) {
                        queue_.erase(std::next(it).base());
                        break;
                    }
                }
            }
            queue_.push_back({{frame.begin(), frame.end()}, key});
        }
        prevCode_ = frame.size() > 5 ? frame[5] : 0;
    }
    if (signal) txEvent_->Set();
    // Restarted after the hand-over, so that an edit on an idle link reaches the I/O thread
    // without waiting for the timer's bookkeeping.
    if (keepAliveTicker_) keepAliveTicker_->start(KeepAliveInterval, platform::TimerKind::Periodic);
}

void LLink::Receive(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length == 0 || !running_.load()) return;
    {
        std::lock_guard lock(stateMutex_);
        const std::size_t room = kRxLimit - std::min(kRxLimit, rxPending_.size());
        rxPending_.insert(rxPending_.end(), bytes, bytes + std::min(length, room));
    }
    rxEvent_->Set();
}

void LLink::ReceiveOnIoThread(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length == 0) return;
    {
        std::lock_guard lock(stateMutex_);
        const std::size_t room = kRxLimit - std::min(kRxLimit, rxPending_.size());
        rxPending_.insert(rxPending_.end(), bytes, bytes + std::min(length, room));
    }
    FeedReceived();
}

void LLink::SendOnClose(std::span<const std::uint8_t> frame) {
    if (frame.size() > txCapacity_) return;
    std::lock_guard lock(stateMutex_);
    finalFrame_.assign(frame.begin(), frame.end());
}

void LLink::KeepAliveTimer() {
    int id;
    {
        std::lock_guard lock(stateMutex_);
        if (busy_ || !queue_.empty() || keepAliveSuppressed_) return;
        waitTimeout_ = KeepAliveWaitTimeout();
        id = keepAliveId_;
    }
    const protocol::LCmd keepAlive(id & 0xFF, protocol::CMD_KEEPALIVE);
    const protocol::CommandFrame frame = protocol::LCmd::Serialize(keepAlive, true);
    EnqueueFrame(frame.span(), false);
}

void LLink::Notify(int code, int detail) { owner_.PostLinkError(*this, code, detail); }

void LLink::SetTimeout(std::uint32_t milliseconds) {
    std::lock_guard lock(stateMutex_);
    waitTimeout_ = milliseconds;
}
std::uint32_t LLink::GetTimeout() const {
    std::lock_guard lock(stateMutex_);
    return waitTimeout_;
}
void LLink::SetRetries(int count) {
    std::lock_guard lock(stateMutex_);
    maxRetries_ = count;
}
int LLink::GetRetries() const {
    std::lock_guard lock(stateMutex_);
    return maxRetries_;
}
void LLink::SetKeepAliveSuppressed(bool flag) {
    std::lock_guard lock(stateMutex_);
    keepAliveSuppressed_ = flag;
}
bool LLink::KeepAliveSuppressed() const {
    std::lock_guard lock(stateMutex_);
    return keepAliveSuppressed_;
}
void LLink::SetDeviceId(int id) {
    std::lock_guard lock(stateMutex_);
    keepAliveId_ = id;
}
int LLink::KeepAliveId() const {
    std::lock_guard lock(stateMutex_);
    return keepAliveId_;
}
void LLink::SetSpareResendsLocked(int count) {
    std::lock_guard lock(stateMutex_);
    spareResends_ = count;
}
int LLink::SpareResendsLocked() const {
    std::lock_guard lock(stateMutex_);
    return spareResends_;
}
bool LLink::Busy() const {
    std::lock_guard lock(stateMutex_);
    return busy_;
}
std::size_t LLink::QueueLength() const {
    std::lock_guard lock(stateMutex_);
    return queue_.size();
}
std::vector<std::vector<std::uint8_t>> LLink::QueuedFrames() const {
    std::lock_guard lock(stateMutex_);
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& q : queue_) out.push_back(q.bytes);
    return out;
}
std::vector<std::uint8_t> LLink::TxFrame() const {
    std::lock_guard lock(stateMutex_);
    return txBuffer_;
}
std::vector<std::uint8_t> LLink::AnsweredFrame() const {
    std::lock_guard lock(stateMutex_);
    if (!answering_ || !outstanding_) return {};
    return txBuffer_;
}
platform::Millis LLink::RetryTime() const {
    std::lock_guard lock(stateMutex_);
    int timeouts = maxRetries_ + 1 + std::max(spareResends_, 0);
    if (kind_ == LinkKind::Usb) timeouts += 4;  // the silent time-outs after the retries
    return platform::Millis{waitTimeout_} * std::max(timeouts, 1);
}
bool LLink::Outstanding() const {
    std::lock_guard lock(stateMutex_);
    return outstanding_;
}
int LLink::RetryCount() const {
    std::lock_guard lock(stateMutex_);
    return retryCount_;
}

}  // namespace kova::links
