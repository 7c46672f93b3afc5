// The simulated processor over its transports (in-memory pipe, pseudo-terminal, loopback TCP)
// and as the kova-sim program: host conversations checked byte by byte, and the faults.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "simulator/SimHidDevice.h"
#include "simulator/SimPipe.h"
#include "simulator/SimPty.h"
#include "simulator/SimTcpServer.h"
#include "tests/simulator/Conversations.h"

namespace kova::sim::test {
namespace {

using namespace std::chrono_literals;
// Upper bound on every blocking wait. A passing test returns long before it.
constexpr auto kWait = 5000ms;  // generous: only reached when something is broken

// The host side of a byte-stream connection.
class HostStream {
 public:
  virtual ~HostStream() = default;
  virtual void Write(const Bytes& bytes) = 0;
  // Exactly count bytes, or fewer at end of stream or after kWait.
  virtual Bytes Read(std::size_t count) = 0;
  // True when the processor closed its side.
  virtual bool AtEnd() = 0;

  // Reads the 5-byte header, whose byte 4 is LEN, then LEN+3 more bytes: code and payload (LEN
  // bytes) plus the 10 03 XOR trailer. An ack with LEN 1 reads 5 then 4, 9 bytes in all. A short
  // header is returned as is.
  Bytes ReadFrame() {
    Bytes frame = Read(5);
    if (frame.size() < 5) return frame;
    const Bytes rest = Read(std::size_t{frame[4]} + 3);
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
  }
  // Writes one frame and reads one reply. The lambda captures this, so it must not outlive the
  // HostStream.
  Exchange AsExchange() {
    return [this](const Bytes& frame) {
      Write(frame);
      return ReadFrame();
    };
  }
};

class PipeHost : public HostStream {
 public:
  explicit PipeHost(SimPipe& pipe) : pipe_(pipe) {}
  void Write(const Bytes& bytes) override { pipe_.HostWrite(bytes); }
  Bytes Read(std::size_t count) override { return pipe_.HostReadExact(count, kWait); }
  bool AtEnd() override { return pipe_.WaitClosed(kWait); }

 private:
  SimPipe& pipe_;
};

// Owns a file descriptor and closes it on destruction. A descriptor of -1, from a failed open or
// connect, makes every write stop and every read return empty.
class FdHost : public HostStream {
 public:
  explicit FdHost(int fd) : fd_(fd) {}
  ~FdHost() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void Write(const Bytes& bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      // A failed or zero-length write silently abandons the rest of the bytes.
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  Bytes Read(std::size_t count) override {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // Polls with the time left before the single deadline, so one Read never waits longer than
    // kWait in total.
    while (out.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
      std::uint8_t buffer[512];
      // Reads no more than still wanted, so bytes of a following frame stay in the descriptor for
      // the next Read.
      const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - out.size()));
      // Zero means the peer closed. An error is treated the same way and ends all later reads.
      if (n <= 0) {
        end_ = true;
        break;
      }
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }
  // Waits up to kWait for end of stream by reading one byte. A byte that does arrive is consumed,
  // so call this only when no more data is expected.
  bool AtEnd() override {
    if (!end_) Read(1);
    return end_;
  }

 private:
  int fd_;
  bool end_ = false;
};

// Opens the pseudo-terminal's slave side in raw mode, so the line discipline neither echoes nor
// translates any byte of a frame.
int OpenPtySlave(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

// Connects to the loopback address on the given port. Returns -1 if socket creation or connect
// fails.
int ConnectTcp(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One transport with the processor behind it, opened for a test.
enum class Kind { Pipe, Pty, Tcp };

// Members are destroyed in reverse order, so the log, its mutex and the processor outlive the
// transports built on them.
struct Rig {
  std::mutex logMutex;  // first: the transports log while they stop
  std::vector<std::string> log;
  SimProcessor processor;
  std::unique_ptr<SimPipe> pipe;
  std::unique_ptr<SimPty> pty;
  std::unique_ptr<SimTcpServer> tcp;
  std::unique_ptr<HostStream> host;

  // The sink locks because Logged reads the log on the test thread while transports may append to
  // it.
  Rig(Kind kind, FaultOptions faults = {}, SimConfig config = {}) : processor(config) {
    processor.SetLogSink([this](const std::string& line) {
      std::lock_guard lock(logMutex);
      log.push_back(line);
    });
    std::string error;
    switch (kind) {
      case Kind::Pipe:
        pipe = std::make_unique<SimPipe>(processor, faults);
        host = std::make_unique<PipeHost>(*pipe);
        break;
      case Kind::Pty:
        pty = std::make_unique<SimPty>(processor, faults);
        // A failed Start is recorded but the test goes on. The host then gets a descriptor of -1
        // and sees empty replies.
        EXPECT_TRUE(pty->Start(&error)) << error;
        host = std::make_unique<FdHost>(OpenPtySlave(pty->SlavePath()));
        break;
      case Kind::Tcp:
        tcp = std::make_unique<SimTcpServer>(processor, faults);
        // Port 0 lets the system pick a free port, which Port() reports afterwards.
        EXPECT_TRUE(tcp->Start("127.0.0.1", 0, &error)) << error;
        host = std::make_unique<FdHost>(ConnectTcp(tcp->Port()));
        break;
    }
  }
  bool Logged(const std::string& text) {
    std::lock_guard lock(logMutex);
    for (const auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Pipe: return "Pipe";
    case Kind::Pty: return "Pty";
    case Kind::Tcp: return "Tcp";
  }
  return "Unknown";
}
// Test names and printed parameters (CTest shows the printed one) name the stream.
std::string KindName(const testing::TestParamInfo<Kind>& info) { return NameOf(info.param); }
// Found by gtest through argument-dependent lookup to print a parameter as its transport name.
void PrintTo(Kind kind, std::ostream* os) { *os << NameOf(kind); }

class SimTransport : public testing::TestWithParam<Kind> {};

// Plays a full host session over each transport, checking the processor's state after each phase.
TEST_P(SimTransport, HandshakeEditStoreRecallUploadDownload) {
  Rig rig(GetParam());
  const Exchange x = rig.host->AsExchange();
  const Bytes dump = PlayHandshake(x);
  EXPECT_EQ(dump.size(), p::PARAMETER_DUMP_SIZE);
  PlayEdit(x);
  EXPECT_EQ(rig.processor.Parameters().Inputs[0].Gain, 300);
  EXPECT_EQ(rig.processor.Parameters().OutputMutes, 0x02);
  PlayStoreRecall(x);
  EXPECT_TRUE(rig.processor.PresetUsed(3));

  const UnitImage unit = PlayUpload(x);
  EXPECT_FALSE(unit.memories[2].empty());
  const Bytes stored = rig.processor.PresetMemory(3);
  // PlayDownload restores everything after a reset, so the preset stored before must be used and
  // equal again afterwards.
  PlayDownload(x, unit);  // factory reset, then everything back
  EXPECT_TRUE(rig.processor.PresetUsed(3));
  const Bytes restored = rig.processor.PresetMemory(3);
  EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 1262, restored.begin()));
  EXPECT_TRUE(rig.Logged("RX 10 02 00 01 01 10 10 03 11")) << "the connect frame is logged as hex";
}

TEST_P(SimTransport, ForeignAndBadFramesAreIgnored) {
  Rig rig(GetParam());
  const Bytes bad = Flip(HostFrame(p::CM_MCS_GAIN(1, 0, 300)), -1, 1);
  rig.host->Write(HostFrame(p::CM_MCS_GAIN(2, 0, 300)));
  rig.host->Write(bad);
  rig.host->Write(FromHex("55 AA 10 02 00 01 F7"));  // garbage and a false start
  // The valid request after the junk is answered exactly. This shows the processor resynchronised
  // and the earlier frames left no trace.
  EXPECT_EQ(Hex(rig.host->AsExchange()(HostFrame(1, p::CMD_GET_CURRENT_PRESET))), Hex(DeviceFrame(1, 20, {1})));
  // Gain stays 0 because neither gain frame was applied: one has a foreign device ID, the other a
  // bad checksum.
  EXPECT_EQ(rig.processor.Parameters().Inputs[0].Gain, 0);
  // Garbage bytes are not counted as frames. They only appear in the log as skipped.
  EXPECT_EQ(rig.processor.Stats().foreignFrames, 1u);
  EXPECT_EQ(rig.processor.Stats().badFrames, 1u);
  EXPECT_TRUE(rig.Logged("wrong XOR byte"));
  EXPECT_TRUE(rig.Logged("skipped"));
}

TEST_P(SimTransport, CloseAfterEndsTheConnection) {
  Rig rig(GetParam(), {.closeAfter = 2});
  const Exchange x = rig.host->AsExchange();
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_CONNECT))), Hex(DeviceFrame(1, 16)));
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_KEEPALIVE))), Hex(Ack()));
  // The server closes its side after the second frame's reply.
  EXPECT_TRUE(rig.host->AtEnd());
}

// Drop and corrupt count replies: every 2nd is dropped (2 and 4) and every 3rd corrupted (3).
// Split writes are rejoined by ReadFrame.
TEST_P(SimTransport, FaultsOnTheWire) {
  Rig rig(GetParam(), {.dropEvery = 2, .corruptEvery = 3, .split = true});
  const Exchange x = rig.host->AsExchange();
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_GET_CURRENT_PRESET))), Hex(DeviceFrame(1, 20, {1})));  // reply 1
  // A dropped reply is never read, so its request is written without an exchange.
  rig.host->Write(HostFrame(1, p::CMD_GET_IP));                                             // reply 2: dropped
  const Bytes corrupted = Flip(DeviceFrame(1, 16), -1, 0xFF);                               // reply 3: corrupted
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_CONNECT))), Hex(corrupted));
  rig.host->Write(HostFrame(1, p::CMD_KEEPALIVE));                                          // reply 4: dropped
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_GET_CURRENT_PRESET))), Hex(DeviceFrame(1, 20, {1})));  // reply 5
  EXPECT_EQ(rig.processor.Stats().framesReceived, 5u);
}

TEST_P(SimTransport, DelayedRepliesArrive) {
  Rig rig(GetParam(), {.delayMs = 30});
  const Exchange x = rig.host->AsExchange();
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_KEEPALIVE))), Hex(Ack()));
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_GET_IP))), Hex(DeviceFrame(1, 176, {127, 0, 0, 1})));
}

TEST_P(SimTransport, BurstLargerThanOneReadIsAnsweredWhole) {
  // More bytes at once than the processor reads in one go, ending in a part read: every frame
  // is answered in order, none is lost or cut between two reads.
  Rig rig(GetParam());
  // Each request frame is 9 bytes.
  constexpr int kFrames = 150;  // 1350 bytes
  Bytes burst;
  for (int i = 0; i < kFrames; ++i) {
    const Bytes frame = HostFrame(1, i % 2 ? p::CMD_KEEPALIVE : p::CMD_GET_CURRENT_PRESET);
    burst.insert(burst.end(), frame.begin(), frame.end());
  }
  rig.host->Write(burst);
  for (int i = 0; i < kFrames; ++i)
    ASSERT_EQ(Hex(rig.host->ReadFrame()), Hex(i % 2 ? Ack() : DeviceFrame(1, 20, {1}))) << "frame " << i;
  EXPECT_EQ(rig.processor.Stats().framesReceived, unsigned{kFrames});
  EXPECT_EQ(rig.processor.Stats().badFrames, 0u);
}

INSTANTIATE_TEST_SUITE_P(AllStreams, SimTransport, testing::Values(Kind::Pipe, Kind::Pty, Kind::Tcp), KindName);

TEST(SimPipe, SilentPipeTakesFramesAndAnswersNothing) {
  SimProcessor proc;
  SimPipe pipe(proc, {.silent = true});
  pipe.HostWrite(HostFrame(1, p::CMD_KEEPALIVE));
  // Waits on the received count, since a silent pipe gives no reply to wait for.
  ASSERT_TRUE(pipe.WaitFramesReceived(1, kWait));
  // A zero timeout only checks whether something is already queued.
  EXPECT_TRUE(pipe.HostRead(0ms).empty());
  pipe.SetFaults({});
  pipe.HostWrite(HostFrame(1, p::CMD_KEEPALIVE));
  EXPECT_EQ(pipe.HostReadFrame(kWait), Ack());
}

TEST(SimPipe, ReceiverCallbackGetsEachWrite) {
  SimProcessor proc;
  // With split on, the receiver callback must see each reply as two separate writes.
  SimPipe pipe(proc, {.split = true});
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Bytes> writes;
  // The callback may run off the test thread, so writes are guarded and the test waits on the
  // condition variable.
  pipe.SetHostReceiver([&](std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex);
    writes.emplace_back(bytes.begin(), bytes.end());
    cv.notify_all();
  });
  pipe.HostWrite(HostFrame(1, p::CMD_GET_IP));
  std::unique_lock lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, kWait, [&] { return writes.size() >= 2; }));
  Bytes joined = writes[0];
  joined.insert(joined.end(), writes[1].begin(), writes[1].end());
  EXPECT_EQ(joined, DeviceFrame(1, 176, {127, 0, 0, 1}));
}

TEST(SimTcpServer, ServesSeveralClientsAndRefusesOtherAddresses) {
  SimProcessor proc({.deviceId = 4});
  SimTcpServer server(proc);
  std::string error;
  // A non-loopback address is refused with an error that mentions loopback. localhost is accepted.
  EXPECT_FALSE(server.Start("192.168.1.10", 0, &error));
  EXPECT_NE(error.find("loopback"), std::string::npos);
  ASSERT_TRUE(server.Start("localhost", 0, &error)) << error;
  ASSERT_NE(server.Port(), 0);
  FdHost a(ConnectTcp(server.Port()));
  FdHost b(ConnectTcp(server.Port()));
  // The second client is answered first, so clients are served independently of connection order.
  EXPECT_EQ(Hex(b.AsExchange()(HostFrame(4, p::CMD_KEEPALIVE))), Hex(Ack(4)));
  EXPECT_EQ(Hex(a.AsExchange()(HostFrame(p::CM_MCS_GAIN(4, 18, 200)))), Hex(Ack(4)));
  EXPECT_EQ(proc.Parameters().Effect.Gain, 200);
  EXPECT_EQ(server.ConnectionsAccepted(), 2u);
  // Stopping must close the connections still open, which the first client sees as end of stream.
  server.Stop();  // with both clients still connected
  EXPECT_TRUE(a.AtEnd());
}

TEST(SimTcpServer, HostThatVanishesBeforeItsReplyHarmsNothing) {
  SimProcessor proc;
  SimTcpServer server(proc, {.delayMs = 30, .split = true});
  std::string error;
  ASSERT_TRUE(server.Start("127.0.0.1", 0, &error)) << error;
  {
    FdHost gone(ConnectTcp(server.Port()));
    gone.Write(HostFrame(1, p::CMD_KEEPALIVE));
    gone.Write(HostFrame(1, p::CMD_GET_IP));
  }  // closed before the replies leave: writing them meets a reset connection
  // Waits until the server counts both replies as sent, so the writes to the closed connection
  // have happened before a new client is tried.
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (server.Stats().repliesSent < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  FdHost next(ConnectTcp(server.Port()));
  EXPECT_EQ(Hex(next.AsExchange()(HostFrame(1, p::CMD_KEEPALIVE))), Hex(Ack()));
}

TEST(SimPty, HostMayCloseAndReopenTheLine) {
  SimProcessor proc;
  SimPty pty(proc);
  std::string error;
  ASSERT_TRUE(pty.Start(&error)) << error;
  // rfind at position 0 is a prefix test on the slave path.
  ASSERT_EQ(pty.SlavePath().rfind("/dev/pts/", 0), 0u) << pty.SlavePath();
  // Each round closes the slave when host goes out of scope. The processor must keep serving the
  // line after the host reopens it.
  for (int round = 0; round < 2; ++round) {
    FdHost host(OpenPtySlave(pty.SlavePath()));
    EXPECT_EQ(Hex(host.AsExchange()(HostFrame(1, p::CMD_KEEPALIVE))), Hex(Ack())) << "round " << round;
  }
  EXPECT_FALSE(pty.Closed());
  EXPECT_EQ(pty.Stats().framesReceived, 2u);
}

// Output report: 0, the frame, zero filler; the reply frame is cut from the input report by
// its own LEN.
Exchange HidExchange(SimHidDevice& device) {
  // Byte 0 of each report is the report ID 0 and the frame starts at byte 1. The reply is cut as
  // LEN+8 bytes, with LEN at report byte 5: an ack with LEN 1 gives 9 bytes.
  return [&device](const Bytes& frame) {
    Bytes report(SimHidDevice::kReportSize, 0);
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    EXPECT_TRUE(device.WriteOutputReport(report));
    const Bytes input = device.ReadInputReport(kWait);
    // A short, missing or unexpected report is passed back whole, so the comparison shows what
    // came.
    if (input.size() != SimHidDevice::kReportSize || input[0] != 0) return input;
    return Bytes(input.begin() + 1, input.begin() + 1 + input[5] + 8);
  };
}

TEST(SimHidDevice, ConversationReportByReport) {
  SimProcessor proc;
  SimHidDevice device(proc);
  const Exchange x = HidExchange(device);
  PlayHandshake(x);
  PlayEdit(x);
  PlayStoreRecall(x);
  const UnitImage unit = PlayUpload(x);
  PlayDownload(x, unit);
  EXPECT_TRUE(proc.PresetUsed(3));
}

TEST(SimHidDevice, FaultsAndUnplug) {
  SimProcessor proc;
  // Drop, delay and closeAfter together: reply 2 vanishes, reply 3 arrives after the delay, then
  // the device disappears.
  SimHidDevice device(proc, {.dropEvery = 2, .delayMs = 20, .closeAfter = 3});
  const Exchange x = HidExchange(device);
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_KEEPALIVE))), Hex(Ack()));
  Bytes report(SimHidDevice::kReportSize, 0);
  const Bytes frame = HostFrame(1, p::CMD_GET_IP);
  std::copy(frame.begin(), frame.end(), report.begin() + 1);
  EXPECT_TRUE(device.WriteOutputReport(report));  // reply 2 is dropped
  EXPECT_EQ(Hex(x(HostFrame(1, p::CMD_CONNECT))), Hex(DeviceFrame(1, 16)));
  EXPECT_TRUE(device.Gone());
  // Once gone, the device refuses writes and its reads return nothing at once.
  EXPECT_FALSE(device.WriteOutputReport(report));
  EXPECT_TRUE(device.ReadInputReport(0ms).empty());
  EXPECT_EQ(device.Stats().framesReceived, 3u);
}

// --- The program --------------------------------------------------------------------------------

class Program {
 public:
  // Forks the program with its standard output on a pipe. The child execs the path from the build
  // macro and exits with 127 if exec fails.
  explicit Program(std::vector<std::string> args) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      static std::string program = KOVA_SIM_PROGRAM;
      argv.push_back(program.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  // Kills and reaps a child that was never stopped, so no process outlives the test.
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  // Reads output until a line contains text (or kWait passes); returns that line.
  std::string WaitForLine(const std::string& text) {
    // Takes complete lines from the buffer first and keeps any partial line for the next read.
    // Every line passed is kept in all_ for failure messages. Returns empty on timeout, end of
    // file or error.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      std::size_t nl;
      while ((nl = buffer_.find('\n')) != std::string::npos) {
        const std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        all_ += line + "\n";
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd pfd{out_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[512];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Sends the signal and waits. Signal 0 sends nothing, so Stop(0) just waits for the program to
  // exit by itself. The result is the exit status, or -1 if a signal ended it.
  int Stop(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Output() const { return all_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string all_;
};

TEST(KovaSimProgram, ServesTcpAndPtyLogsFramesAndStopsOnSignal) {
  // Both signals must end the program with exit status 0.
  for (int sig : {SIGTERM, SIGINT}) {
    Program program({"--port", "0", "--pty", "--device-id", "3", "--model", "KOVA V013 TEST", "--password", "12"});
    const std::string pty = program.WaitForLine("pty /dev/pts/");
    ASSERT_FALSE(pty.empty()) << program.Output();
    const std::string banner = program.WaitForLine("TCP 127.0.0.1:");
    ASSERT_FALSE(banner.empty()) << program.Output();
    // The port is the number after the last colon in the TCP banner line.
    const auto port = static_cast<std::uint16_t>(std::stoi(banner.substr(banner.rfind(':') + 1)));

    FdHost tcp(ConnectTcp(port));
    EXPECT_EQ(Hex(tcp.AsExchange()(HostFrame(3, p::CMD_GET_MODEL))),
              Hex(DeviceFrame(3, 19, FromHex("4B 4F 56 41 20 56 30 31 33 20 54 45 53 54"))));
    EXPECT_NE(PayloadOf(tcp.AsExchange()(HostFrame(3, p::CMD_GET_STATUS))).at(5), 0) << "locked by --password";
    EXPECT_FALSE(program.WaitForLine("RX 10 02 00 03 01 13 10 03 10").empty()) << program.Output();

    // substr(4) drops the "pty " prefix from the announced line to leave the slave path.
    FdHost serial(OpenPtySlave(pty.substr(4)));
    // Submitting the password over the pty reaches the same processor the TCP client just used.
    EXPECT_EQ(Hex(serial.AsExchange()(HostFrame(p::CM_MCS_PASS_SUBMIT(3, 0, "12")))), Hex(DeviceFrame(3, 45, {0, 1})));
    EXPECT_EQ(program.Stop(sig), 0);
  }
}

TEST(KovaSimProgram, RefusesBadOptions) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--address", "10.0.0.1"}, {"--device-id", "251"}, {"--password", "12345"}, {"--port", "x"}, {"--bogus"}}) {
    Program program(args);
    // Each bad option must make the program exit by itself with status 2, without serving.
    EXPECT_EQ(program.Stop(0), 2) << args[0];
  }
}

}  // namespace
}  // namespace kova::sim::test
