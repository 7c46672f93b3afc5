/*
 * Manages the socket the network link reads on its I/O thread. WatchSocket parks a descriptor
 * under socketMutex_ and wakes the thread. WatchedDescriptor adopts it before the next wait, and
 * DescriptorReadable reads the waiting bytes without blocking and feeds them into the pipeline.
 * End of stream or a read error closes the socket, tells the owner and reports the transport as
 * lost. Closing the transport closes both descriptors.
 */
#include "links/LNet.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kova::links {

LNet::~LNet() { CloseDescriptors(); }

void LNet::WatchSocket(int fd) {
    if (fd < 0) return;
    {
        std::lock_guard lock(socketMutex_);
        // A descriptor handed over earlier but not yet taken by the I/O thread is replaced, so it
        // is closed here.
        if (handedFd_ >= 0) ::close(handedFd_);
        handedFd_ = fd;
    }
    WakeIoThread();
}

int LNet::WatchedDescriptor() {
    // Once stopping, no descriptor is offered, and a handed one stays parked until
    // CloseDescriptors.
    if (stopping_.load()) return -1;
    std::lock_guard lock(socketMutex_);
    if (handedFd_ >= 0) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = handedFd_;
        handedFd_ = -1;
    }
    return fd_;
}

void LNet::DescriptorReadable() {
    if (fd_ < 0 || stopping_.load()) return;
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            Owner().LogNetRead(buffer, static_cast<std::size_t>(n));
            ReceiveOnIoThread(buffer, static_cast<std::size_t>(n));
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break;
    }
    // The peer closed the connection, or it broke: every byte before it has been delivered.
    // The owner closes its socket; the link ends through the link-error path.
    {
        std::lock_guard lock(socketMutex_);
        ::close(fd_);
        fd_ = -1;
    }
    Owner().NetSocketClosed();
    TransportLost(LINK_ERR_PEER_CLOSED);
}

void LNet::CloseTransport() { CloseDescriptors(); }

void LNet::CloseDescriptors() {
    std::lock_guard lock(socketMutex_);
    for (int* fd : {&handedFd_, &fd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

}  // namespace kova::links
