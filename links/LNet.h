#pragma once
// The network link: frames are written through the owner's WriteSocket. Received bytes are read
// by the link's I/O thread itself from the socket the owner hands it once connected
// (WatchSocket), so a reply wakes only that thread; until then (and without a socket) they are
// pushed in by the owner's socket read handler (Receive). LNet is the base layer, LNetProc the
// object the main window creates.
#include <mutex>

#include "links/LLink.h"

namespace kova::links {

class LNet : public LLink {
public:
    static constexpr std::size_t kTxBufferSize = 128;

protected:
    explicit LNet(LinkOwner& owner, LinkKind kind = LinkKind::Net)
        : LLink(owner, kind, kTxBufferSize, FrameAssembler::ZeroLength::Discard) {}
    ~LNet() override;
    void WriteOut(const std::uint8_t* bytes, std::size_t length) override {
        Owner().WriteSocket(bytes, length);
    }
    void CloseTransport() override;
    int WatchedDescriptor() override;
    void DescriptorReadable() override;

public:
    // Gives the link a connected socket descriptor to read from (the link closes it). Any
    // thread; a descriptor given earlier is closed. Ignored when fd < 0.
    void WatchSocket(int fd);

private:
    void CloseDescriptors();

    std::mutex socketMutex_;
    int handedFd_ = -1;  // given by WatchSocket, not yet taken by the I/O thread (socketMutex_)
    int fd_ = -1;        // the socket the I/O thread reads (I/O thread; after it, Close)
};

class LNetProc final : public LNet {
public:
    explicit LNetProc(LinkOwner& owner) : LNet(owner) {}
    ~LNetProc() override { Close(); }
};

// The USB HID link: as the network link, but it writes through the owner's WriteHidReport, its
// received bytes come from the HID input-report handler, and after its retries are spent it lets
// four further time-outs pass before it reports the processor as silent.
class LUsb : public LLink {
public:
    static constexpr std::size_t kTxBufferSize = 128;

protected:
    explicit LUsb(LinkOwner& owner)
        : LLink(owner, LinkKind::Usb, kTxBufferSize, FrameAssembler::ZeroLength::Discard) {}
    void WriteOut(const std::uint8_t* bytes, std::size_t length) override {
        Owner().WriteHidReport(bytes, length);
    }
};

class LUsbProc final : public LUsb {
public:
    explicit LUsbProc(LinkOwner& owner) : LUsb(owner) {}
    ~LUsbProc() override { Close(); }
};

}  // namespace kova::links
