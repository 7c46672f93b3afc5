#pragma once
// The main window's TCP client socket: non-blocking, its events (connecting, connected, data to
// read, error) delivered on the GUI thread through socket notifiers; writes may come from any
// thread (the network link's I/O thread writes through it). Bytes written while the connection
// is still being made are kept and sent as soon as it is up.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QSocketNotifier;

namespace kova::links {

class ClientSocket {
public:
    ClientSocket();
    ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    // Address (dotted IPv4 text) and port of the processor; used by the next Activate.
    void SetAddress(const std::string& address);
    const std::string& Address() const { return address_; }
    void SetPort(std::uint16_t port) { port_ = port; }
    std::uint16_t Port() const { return port_; }

    // Starts connecting (GUI thread); does nothing when already active. False when the address
    // is not valid or no socket can be made (the error event is not raised for that).
    bool Activate();
    // Closes the connection (GUI thread).
    void Deactivate();
    bool Active() const;
    bool Connected() const;

    // Writes all bytes (any thread); while connecting they wait in a buffer. Returns false when
    // the socket is not active or the write failed.
    bool Send(const std::uint8_t* bytes, std::size_t length);
    // Reads what has arrived (GUI thread, from the OnRead handler): at most max bytes.
    std::vector<std::uint8_t> ReceiveAvailable(std::size_t max = 4096);
    // Hands the reading of the connected socket to another thread (GUI thread): returns a
    // duplicate descriptor (close-on-exec, the caller closes it) and stops the OnRead events,
    // so that received bytes go straight to that thread. -1 when not connected.
    int HandOffReading();
    // Takes the reading back after the thread that read has stopped (GUI thread).
    void ResumeReading();
    // Closes the socket when the peer has closed the connection or it broke (GUI thread, for
    // the thread that read the socket and found it closed). True when it did.
    bool DeactivateIfClosed();
    // The remote address text ("127.0.0.1") of the connected socket.
    std::string RemoteAddress() const;

    // Event handlers, called on the GUI thread.
    std::function<void()> OnConnecting;
    std::function<void()> OnConnect;
    std::function<void()> OnRead;
    std::function<void(int error)> OnError;
    // An established connection ended: the peer closed it, or it broke. The socket is
    // inactive by then.
    std::function<void()> OnDisconnect;

private:
    void HandleReadable();
    void HandleWritable();
    void CloseLocked();
    bool FlushLocked();

    std::string address_ = "127.0.0.1";
    std::uint16_t port_ = 9761;

    mutable std::mutex mutex_;  // fd_, state, pending_
    int fd_ = -1;
    bool connected_ = false;
    std::vector<std::uint8_t> pending_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
};

}  // namespace kova::links
