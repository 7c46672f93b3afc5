#pragma once
// Messages, error codes and the owner interface shared by every link.
//
// A link (network, USB HID or serial) carries command frames between the main window and one
// processor. Its I/O thread reaches the main window only through the LinkOwner interface below:
// a received frame is handed over synchronously (the I/O thread waits until the main window has
// handled it), a failure is posted (queued) and handled later on the GUI thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/Clock.h"

namespace kova::links {

// Window-message numbers of the two ways from a link thread to the GUI thread.
inline constexpr unsigned WM_LINK_FRAME = 0x550;
inline constexpr unsigned WM_LINK_ERROR = 0x551;
// Sent by the serial link in place of WM_LINK_FRAME when its port does not run at 115200 baud.
inline constexpr unsigned WM_LINK_FRAME_OTHER_BAUD = 0x552;

// Link error codes (wParam of WM_LINK_ERROR).
inline constexpr int LINK_ERR_NO_REPLY = 0;
inline constexpr int LINK_ERR_COMM_EVENT = 1;
inline constexpr int LINK_ERR_CLOSE_TIMEOUT = 5;
inline constexpr int LINK_ERR_WAIT_FAILED = 6;
// The other end closed the connection (network link): the link has ended at once, without
// waiting for its time-outs; frames still queued were dropped unsent.
inline constexpr int LINK_ERR_PEER_CLOSED = 7;

enum class LinkKind { Net, Usb, Com };

// Every link object gets a number of its own that is never reused, so that a message of a link
// that has since been closed (and perhaps freed) is recognised and ignored.
using LinkId = std::uint64_t;

class LLink;

// What a link needs of its owner (the main window). The write and log routines are called on the
// link's I/O thread; DeliverLinkFrame and PostLinkError too.
class LinkOwner {
public:
    virtual ~LinkOwner() = default;

    // Time source for waits, the keep-alive timer and the reply-time counter.
    virtual platform::IClock& LinkClock() = 0;

    // Synchronous hand-over of one received frame (WM_LINK_FRAME, or WM_LINK_FRAME_OTHER_BAUD):
    // returns after the GUI thread has handled it, or at once when the link is being closed.
    virtual void DeliverLinkFrame(LLink& link, unsigned message, std::span<const std::uint8_t> frame,
                                  std::uint32_t replyMillis) = 0;
    // Queued report of a failure (WM_LINK_ERROR with code and detail).
    virtual void PostLinkError(LLink& link, int code, int detail) = 0;
    // Called by Close before it stops the I/O thread: a delivery of this link that waits for the
    // GUI thread must return now (the link is going away).
    virtual void CancelLinkDeliveries(LLink& link) = 0;

    // Write routines of the network and USB links (I/O thread, under the link's write lock).
    virtual void WriteSocket(const std::uint8_t* bytes, std::size_t length) = 0;
    virtual void WriteHidReport(const std::uint8_t* bytes, std::size_t length) = 0;
    // Traffic lines of the serial link (I/O thread).
    virtual void LogComWrite(const std::uint8_t* bytes, std::size_t length) = 0;
    virtual void LogComRead(const std::uint8_t* bytes, std::size_t length) = 0;

    // The network link reads its socket itself (I/O thread): the traffic line of bytes read, and
    // the socket found closed by the peer (the link then ends as after TransportLost).
    virtual void LogNetRead(const std::uint8_t* /*bytes*/, std::size_t /*length*/) {}
    virtual void NetSocketClosed() {}

    // The device ID a new link starts its keep-alive frames with.
    virtual int GetDeviceId() const = 0;

    // A traffic-monitor note about a received frame that the link handles itself (I/O thread):
    // mark is "XOR? " for a frame whose XOR byte is wrong (it is used all the same), "SURPLUS "
    // for a second answer to a resent frame, "UNPAIRED " for a reply that answers nothing sent.
    virtual void LogLinkNote(LLink& /*link*/, std::string_view /*mark*/, std::span<const std::uint8_t> /*frame*/) {}
};

}  // namespace kova::links
