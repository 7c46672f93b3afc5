/*
 * Wraps a non-blocking IPv4 TCP socket whose events come through two Qt socket notifiers in the
 * event loop. Activate starts the connect, and the write notifier reports once when it ends;
 * HandleWritable then decides success or failure and flushes bytes that Send queued meanwhile.
 * mutex_ guards fd_, connected_ and pending_, so Send can run on another thread. Every user
 * handler is called outside the lock. Failures and peer closes go through Deactivate, which resets
 * all state.
 */
#include "links/ClientSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace kova::links {

ClientSocket::ClientSocket() = default;

ClientSocket::~ClientSocket() { Deactivate(); }

void ClientSocket::SetAddress(const std::string& address) { address_ = address; }

bool ClientSocket::Active() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

bool ClientSocket::Connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

bool ClientSocket::Activate() {
    {
        std::lock_guard lock(mutex_);
        // Already connecting or connected: the current attempt is kept.
        if (fd_ >= 0) return true;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    // Only dotted IPv4 text parses. A host name fails here, and Activate returns false without
    // raising OnError.
    if (::inet_pton(AF_INET, address_.c_str(), &addr.sin_addr) != 1) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (OnConnecting) OnConnecting();
    // A non-blocking connect normally fails with EINPROGRESS. A result of 0 means it finished at
    // once, and HandleWritable is then called directly below.
    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (r != 0 && errno != EINPROGRESS) {
        const int error = errno;
        ::close(fd);
        if (OnError) OnError(error);
        return true;  // a failed connection shows only as missing replies
    }
    {
        std::lock_guard lock(mutex_);
        fd_ = fd;
        connected_ = false;
        pending_.clear();
    }
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { HandleReadable(); });
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { HandleWritable(); });
    if (r == 0) HandleWritable();
    return true;
}

// Runs from the write notifier when the connect ends, or directly after an immediate connect. A
// connected socket stays writable, so the notifier is switched off on the first report, and
// nothing here switches it back on.
void ClientSocket::HandleWritable() {
    // The connection attempt has finished.
    if (writeNotifier_) writeNotifier_->setEnabled(false);
    int error = 0;
    bool nowConnected = false;
    {
        std::lock_guard lock(mutex_);
        // Nothing to do if the socket has since closed or the connection was already confirmed.
        if (fd_ < 0 || connected_) return;
        socklen_t len = sizeof error;
        // SO_ERROR holds the outcome of the pending connect: 0 means established, otherwise it is
        // the errno the connect failed with.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
        if (error == 0) {
            connected_ = true;
            nowConnected = true;
            // Bytes that Send queued while connecting leave now, under the same lock.
            FlushLocked();
        }
    }
    if (nowConnected) {
        if (OnConnect) OnConnect();
    } else {
        // Deactivate takes the mutex itself, so it is called only after the lock scope has ended.
        Deactivate();
        if (OnError) OnError(error);
    }
}

void ClientSocket::HandleReadable() {
    if (OnRead) OnRead();
}

std::vector<std::uint8_t> ClientSocket::ReceiveAvailable(std::size_t max) {
    // The buffer is sized to max, then shrunk to what recv returned. With max 4096 and 100 bytes
    // waiting, the result holds 100 bytes.
    std::vector<std::uint8_t> out(max);
    bool closed = false;
    bool wasConnected = false;
    int error = 0;
    std::size_t got = 0;
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0) return {};
        wasConnected = connected_;
        for (;;) {
            const ssize_t n = ::recv(fd_, out.data(), out.size(), 0);
            if (n > 0) {
                got = static_cast<std::size_t>(n);
                break;
            }
            if (n < 0 && errno == EINTR) continue;
            // A return of 0 is an orderly close by the peer (error 0). Any error other than
            // EAGAIN/EWOULDBLOCK ends the socket. EAGAIN alone just gives an empty result.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                closed = true;
                error = n == 0 ? 0 : errno;
            }
            break;
        }
    }
    out.resize(got);
    if (closed) {
        Deactivate();
        // An established connection that ends was closed by the peer (or broke); a connection
        // attempt that fails here (refused) is an error like one seen by HandleWritable.
        if (wasConnected) {
            if (OnDisconnect) OnDisconnect();
        } else if (OnError) {
            OnError(error);
        }
    }
    return out;
}

bool ClientSocket::Send(const std::uint8_t* bytes, std::size_t length) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return false;
    // Bytes are appended even while connecting and wait in pending_ until HandleWritable flushes
    // them.
    pending_.insert(pending_.end(), bytes, bytes + length);
    if (!connected_) return true;
    return FlushLocked();
}

bool ClientSocket::FlushLocked() {
    std::size_t done = 0;
    int waits = 0;
    while (done < pending_.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(fd_, pending_.data() + done, pending_.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waits++ < 10) {
            // A full send buffer gets up to 10 waits of 100 ms each. After that, or on any other
            // error, the whole buffer is dropped and false returned.
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        pending_.clear();
        return false;
    }
    pending_.clear();
    return true;
}

void ClientSocket::Deactivate() {
    // May run inside a notifier's own signal: the notifiers are switched off, cut loose and
    // deleted later by the event loop.
    for (auto* n : {&readNotifier_, &writeNotifier_}) {
        if (!*n) continue;
        (*n)->setEnabled(false);
        QObject::disconnect(n->get(), nullptr, nullptr, nullptr);
        // release hands over ownership without deleting, so the notifier outlives this call;
        // deleteLater leaves its deletion to the event loop.
        n->release()->deleteLater();
    }
    std::lock_guard lock(mutex_);
    CloseLocked();
}

void ClientSocket::CloseLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
    pending_.clear();
}

int ClientSocket::HandOffReading() {
    int copy = -1;
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0 || !connected_) return -1;
        // The duplicate shares the connection, so bytes read through it are no longer seen by
        // ReceiveAvailable.
        copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    }
    // OnRead is silenced only when duplication succeeded. On failure -1 is returned and reading
    // stays here.
    if (copy >= 0 && readNotifier_) readNotifier_->setEnabled(false);
    return copy;
}

void ClientSocket::ResumeReading() {
    if (readNotifier_) readNotifier_->setEnabled(true);
}

bool ClientSocket::DeactivateIfClosed() {
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0) return false;
        // POLLRDHUP reports that the peer shut down its writing side; POLLHUP and POLLERR are
        // reported without being asked for. The zero timeout makes this a check, not a wait.
        pollfd p{fd_, POLLRDHUP, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return false;
    }
    Deactivate();
    return true;
}

std::string ClientSocket::RemoteAddress() const {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return {};
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // getpeername fails on a socket that is not yet connected, which gives an empty string.
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    return text;
}

}  // namespace kova::links
