#pragma once
// The serial link: the link reads and writes the port itself (termios raw mode, no software flow
// control, no CR/LF translation, no signal characters; hardware flow control is left as the port
// had it). The link's I/O thread waits on the port beside its events and reads what arrives
// itself, so a reply wakes that one thread only. Every frame that enters the transmit buffer (once, however often it is
// resent) and every frame received is reported to the owner's traffic routines (LogComWrite,
// LogComRead). Closing drains what was written, so the disconnect command leaves the port.
#include <termios.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "links/LLink.h"

namespace kova::links {

class LComm : public LLink {
public:
    static constexpr std::size_t kTxBufferSize = 1024;

    // Opens the port (a device path such as /dev/ttyUSB0) at the given rate, byte size (5-8),
    // parity (0 none, 1 odd, 2 even, 3 mark, 4 space) and stop bits (0 one, 1 one and a half,
    // which the port runs as two, 2 two), then starts the link. False when the link already
    // runs, the rate lies outside 1200..128000 or is not a rate the port supports, the port
    // cannot be opened (absent, or held by another program: it is opened exclusively) or
    // refuses the settings.
    bool Open(const std::string& portPath, unsigned baudRate, int byteSize, int parity, int stopBits);
    bool Open() override { return false; }  // a serial link needs its port

    // Time-outs that resend the outstanding frame before retries are counted.
    void SetSpareResends(int count) { SetSpareResendsLocked(count); }
    int SpareResends() const { return SpareResendsLocked(); }

    const std::string& PortPath() const { return portPath_; }
    // The baud rate the port runs at now (0 when closed).
    unsigned CurrentBaudRate() const;
    // Frames written to the port so far, resends included (any thread; for tests).
    std::uint64_t FramesWritten() const { return framesWritten_.load(); }

protected:
    explicit LComm(LinkOwner& owner)
        : LLink(owner, LinkKind::Com, kTxBufferSize, FrameAssembler::ZeroLength::DeliverAt8) {}
    bool OpenTransport() override;
    void CloseTransport() override;
    void WriteOut(const std::uint8_t* bytes, std::size_t length) override;
    void OnFrameHandedOver(const std::uint8_t* bytes, std::size_t length) override;
    unsigned BeforeDeliver(std::span<const std::uint8_t> frame) override;
    std::uint32_t KeepAliveWaitTimeout() const override { return 2000; }
    int WatchedDescriptor() override;
    void DescriptorReadable() override;

private:
    std::string portPath_;
    unsigned baudRate_ = 115200;
    int byteSize_ = 8, parity_ = 0, stopBits_ = 0;
    int fd_ = -1;
    // The port has gone (hang-up, error): reported once, and no longer waited on (I/O thread).
    bool portGone_ = false;
    std::atomic<std::uint64_t> framesWritten_{0};
};

class LCommProc final : public LComm {
public:
    explicit LCommProc(LinkOwner& owner) : LComm(owner) {}
    ~LCommProc() override { Close(); }
};

// Sets raw mode and the rate, byte size, parity and stop bits (the codes of LComm::Open) in tio,
// keeping its hardware flow control as it was; software flow control is switched off. False for
// a rate outside 1200..128000 or not offered, or an unknown size, parity or stop-bit code.
bool ConfigureSerialTermios(termios& tio, unsigned baudRate, int byteSize, int parity, int stopBits);

// Opens and configures a serial port in raw mode (ConfigureSerialTermios); returns the file
// descriptor or -1. Used by LComm and by tests.
int OpenSerialPort(const std::string& path, unsigned baudRate, int byteSize, int parity, int stopBits);

// Waits until what was written to the port has been sent, as tcdrain does, but for a limited
// time (what the queued bytes need at baudRate, twice over, plus 100 ms, at most 2 s); output
// still queued then is discarded, so that a port held back by flow control cannot block its
// close. True when everything was sent.
bool DrainSerialOutput(int fd, unsigned baudRate);

// The machine's serial ports as device paths (/dev/ttyS0, /dev/ttyUSB0, ...): the entries of
// sysfsTtyDir (normally /sys/class/tty) that have a device behind them, in a stable order (by
// name, then by port number). Virtual terminals and pseudo-terminals have no device and are
// left out.
std::vector<std::string> ListSerialPorts(const std::string& sysfsTtyDir = "/sys/class/tty",
                                         const std::string& devDir = "/dev");

// The source of the port list, so that tests inject their own list and never touch the
// machine's ports.
using SerialPortLister = std::function<std::vector<std::string>()>;

}  // namespace kova::links
