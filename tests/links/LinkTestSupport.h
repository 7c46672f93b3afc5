#pragma once
// Helpers of the link tests: frames, a recording link owner, waiting for another thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "links/LLink.h"
#include "links/LinkTypes.h"
#include "links/ReplyMatch.h"
#include "platform/core/Clock.h"
#include "platform/core/GuiDispatcher.h"
#include "protocol/Commands.h"
#include "protocol/LCmd.h"
#include "tests/support/FrameBytes.h"

namespace kova::links::test {

using Bytes = std::vector<std::uint8_t>;

// Polls pred in real time (at most limit) while serving the GUI queue; true when it held.
inline bool WaitFor(const std::function<bool()>& pred,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return platform::GuiDispatcher::processEventsUntil(pred, limit);
}

// Lets everything posted to the GUI thread so far run (the device-change notifications among
// it), then serves the queue a little longer for the threads' deliveries.
inline void Settle() {
    auto marker = std::make_shared<std::atomic<bool>>(false);
    platform::GuiDispatcher::post([marker] { marker->store(true); });
    WaitFor([&] { return marker->load(); });
    WaitFor([] { return false; }, std::chrono::milliseconds(10));
}

// A port on loopback where nothing listens.
inline std::uint16_t UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A command frame as the program sends it.
inline Bytes Frame(const protocol::LCmd& cmd) { return protocol::LCmd::Serialize(cmd, true).ToVector(); }
inline Bytes Cmd(int code, std::vector<int> payload = {}, int id = 1) { return kova::test::SpellFrame(true, id, code, payload); }
// A reply frame as the processor sends it (its own ID in byte 2).
inline Bytes Reply(int code, std::vector<int> payload = {}, int id = 1) { return kova::test::SpellFrame(false, id, code, payload); }
// The reply that answers a command frame: the code it is answered with, repeating the number it
// asks for where the reply does.
inline Bytes ReplyTo(const Bytes& command) {
    const ReplyExpectation e = ExpectedReply(command);
    return e.echo >= 0 ? Reply(e.code, {e.echo}) : Reply(e.code);
}

// A link owner that records what the link does. Frames are handed over on the I/O thread itself
// (no GUI thread involved) unless deliverThroughGui is set.
class RecordingOwner : public LinkOwner {
public:
    struct Write {
        platform::Millis at;
        Bytes bytes;
    };
    struct Error {
        int code, detail;
    };

    explicit RecordingOwner(platform::IClock& clock) : clock_(clock) {}

    platform::IClock& LinkClock() override { return clock_; }
    void DeliverLinkFrame(LLink& link, unsigned message, std::span<const std::uint8_t> frame,
                          std::uint32_t ms) override {
        {
            std::lock_guard lock(mutex_);
            delivered_.emplace_back(frame.begin(), frame.end());
            messages_.push_back(message);
            replyMillis_.push_back(ms);
        }
        if (deliverThroughGui) {
            Bytes copy(frame.begin(), frame.end());
            platform::GuiDispatcher::send(link.Channel(), [this, copy] {
                if (onGuiFrame) onGuiFrame(copy);
            });
        }
    }
    void PostLinkError(LLink&, int code, int detail) override {
        std::lock_guard lock(mutex_);
        errors_.push_back({code, detail});
    }
    void CancelLinkDeliveries(LLink& link) override { link.Channel().close(); }
    void WriteSocket(const std::uint8_t* b, std::size_t n) override { Record(b, n); }
    void WriteHidReport(const std::uint8_t* b, std::size_t n) override { Record(b, n); }
    void LogComWrite(const std::uint8_t* b, std::size_t n) override {
        std::lock_guard lock(mutex_);
        comLines_.push_back("W " + protocol::ToHex({b, n}));
    }
    void LogComRead(const std::uint8_t* b, std::size_t n) override {
        std::lock_guard lock(mutex_);
        comLines_.push_back("R " + protocol::ToHex({b, n}));
    }
    void LogLinkNote(LLink&, std::string_view mark, std::span<const std::uint8_t> frame) override {
        std::lock_guard lock(mutex_);
        notes_.push_back(std::string(mark) + protocol::ToHex(frame));
    }
    int GetDeviceId() const override { return deviceId; }

    std::vector<Write> Writes() const { std::lock_guard l(mutex_); return writes_; }
    std::size_t WriteCount() const { std::lock_guard l(mutex_); return writes_.size(); }
    std::vector<Bytes> Delivered() const { std::lock_guard l(mutex_); return delivered_; }
    std::vector<unsigned> Messages() const { std::lock_guard l(mutex_); return messages_; }
    std::vector<std::uint32_t> ReplyMillis() const { std::lock_guard l(mutex_); return replyMillis_; }
    std::vector<Error> Errors() const { std::lock_guard l(mutex_); return errors_; }
    std::vector<std::string> ComLines() const { std::lock_guard l(mutex_); return comLines_; }
    std::vector<std::string> Notes() const { std::lock_guard l(mutex_); return notes_; }

    int deviceId = 1;
    bool deliverThroughGui = false;
    std::function<void(const Bytes&)> onGuiFrame;

private:
    void Record(const std::uint8_t* b, std::size_t n) {
        std::lock_guard lock(mutex_);
        writes_.push_back({clock_.now(), Bytes(b, b + n)});
    }
    platform::IClock& clock_;
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    std::vector<Bytes> delivered_;
    std::vector<unsigned> messages_;
    std::vector<std::uint32_t> replyMillis_;
    std::vector<Error> errors_;
    std::vector<std::string> comLines_;
    std::vector<std::string> notes_;
};

}  // namespace kova::links::test
