// kova-sim: the simulated processor as a program, so that the editor can be tried without
// hardware. Serves loopback TCP (default 127.0.0.1:9761) and, with --pty, a pseudo-terminal
// whose slave path it prints. Logs one line per received frame; stops on SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "simulator/SimProcessor.h"
#include "simulator/SimPty.h"
#include "simulator/SimTcpServer.h"

namespace {

// Printed for --help and after an unknown option.
const char kUsage[] =
    "usage: kova-sim [options]\n"
    "  --address A         loopback address to listen on (default 127.0.0.1)\n"
    "  --port N            TCP port (default 9761; 0 picks a free one)\n"
    "  --pty               also serve a pseudo-terminal and print its slave path\n"
    "  --device-id N       device ID 1-250 (default 1)\n"
    "  --model TEXT        model text of the model reply (default \"KOVA V013 SIM\")\n"
    "  --password XXXX     engage the operation lock with this password (1-4 characters)\n"
    "  --drop-every N      do not send every Nth reply\n"
    "  --delay-ms N        send every reply N ms late\n"
    "  --corrupt-every N   send every Nth reply with a wrong checksum\n"
    "  --split             write every reply in two parts\n"
    "  --close-after N     close a connection after N frames\n"
    "  --silent            answer nothing\n"
    "  --gate-report-every N  follow every Nth level reply with a gate level report\n";

// Digits only and at most nine of them, so stoul can neither overflow nor throw. Signs, spaces and
// hex are refused. Example: "65536" with max 65535 parses but returns false.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  out = std::stoul(text);
  return out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kova::sim;
  SimConfig config;
  FaultOptions faults;
  std::string address = "127.0.0.1";
  unsigned long port = kDefaultTcpPort;
  bool pty = false;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // value consumes the next argument by advancing i, so the loop then skips it. When the option
    // comes last, it reports the missing value and returns nullopt.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::cerr << "kova-sim: " << arg << " needs " << what << "\n";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    auto number = [&](unsigned long min, unsigned long max, unsigned long& out) {
      const auto v = value("a number");
      if (!v) return false;
      // The minimum is checked only after parsing. Example: "0" for --device-id parses, fails min
      // 1, and exits with status 2.
      if (!ParseNumber(*v, max, out) || out < min) {
        std::cerr << "kova-sim: " << arg << " takes a number from " << min << " to " << max << ", not \"" << *v << "\"\n";
        return false;
      }
      return true;
    };
    unsigned long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--address") {
      const auto v = value("an address");
      if (!v) return 2;
      address = *v;
    } else if (arg == "--port") {
      // Bounded to 65535 here, so the uint16_t cast at Start loses nothing.
      if (!number(0, 65535, port)) return 2;
    } else if (arg == "--pty") {
      pty = true;
    } else if (arg == "--device-id") {
      if (!number(1, 250, n)) return 2;
      config.deviceId = static_cast<std::uint8_t>(n);
    } else if (arg == "--model") {
      const auto v = value("a text");
      if (!v) return 2;
      config.model = *v;
    } else if (arg == "--password") {
      const auto v = value("a password");
      if (!v) return 2;
      // The length is counted in bytes of the argument, not in characters.
      if (v->empty() || v->size() > 4) {
        std::cerr << "kova-sim: the password has 1 to 4 characters\n";
        return 2;
      }
      config.password = *v;
    } else if (arg == "--drop-every") {
      if (!number(1, 1000000, n)) return 2;
      faults.dropEvery = static_cast<unsigned>(n);
    } else if (arg == "--delay-ms") {
      if (!number(0, 600000, n)) return 2;
      faults.delayMs = static_cast<unsigned>(n);
    } else if (arg == "--corrupt-every") {
      if (!number(1, 1000000, n)) return 2;
      faults.corruptEvery = static_cast<unsigned>(n);
    } else if (arg == "--split") {
      faults.split = true;
    } else if (arg == "--close-after") {
      if (!number(1, 1000000, n)) return 2;
      faults.closeAfter = static_cast<unsigned>(n);
    } else if (arg == "--silent") {
      faults.silent = true;
    } else if (arg == "--gate-report-every") {
      if (!number(1, 1000000, n)) return 2;
      config.gateReportEvery = static_cast<unsigned>(n);
    } else {
      std::cerr << "kova-sim: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }
  // Checked before anything starts, so a bad address exits with status 2 rather than the 1 that a
  // failed Start gives.
  if (!IsLoopbackAddress(address)) {
    std::cerr << "kova-sim: " << address << " is not a loopback address; the simulator listens on loopback only\n";
    return 2;
  }

  // The signals are taken by sigwait below; block them before any thread starts.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads created later inherit this mask. Neither signal is delivered to a server thread; both
  // stay pending until sigwait takes them.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a host that vanishes must not end the simulator

  SimProcessor processor(config);
  std::mutex outMutex;
  // Both serving threads log through this sink. outMutex keeps their lines whole and apart from
  // the lines main prints.
  processor.SetLogSink([&](const std::string& line) {
    std::lock_guard lock(outMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  });

  SimTcpServer tcp(processor, faults);
  std::string error;
  if (!tcp.Start(address, static_cast<std::uint16_t>(port), &error)) {
    std::cerr << "kova-sim: " << error << "\n";
    return 1;
  }
  // Declared even without --pty, so shutdown calls serial.Stop() in either case.
  SimPty serial(processor, faults);
  if (pty) {
    if (!serial.Start(&error)) {
      std::cerr << "kova-sim: " << error << "\n";
      return 1;
    }
    std::lock_guard lock(outMutex);
    std::fprintf(stdout, "pty %s\n", serial.SlavePath().c_str());
    std::fflush(stdout);
  }
  {
    std::lock_guard lock(outMutex);
    // tcp.Port() shows the port actually chosen when --port 0 was given.
    std::fprintf(stdout, "kova-sim: device %d, model \"%s\"%s, TCP %s:%u\n", config.deviceId, config.model.c_str(),
                 config.password.empty() ? "" : ", locked", address.c_str(), tcp.Port());
    std::fflush(stdout);
  }

  int signalNumber = 0;
  // Blocks until SIGINT or SIGTERM arrives. The signal number goes into the final message.
  sigwait(&stopSignals, &signalNumber);
  // Both serving threads end here, before the final line is printed. After this, no log line can
  // interleave with it.
  serial.Stop();
  tcp.Stop();
  std::lock_guard lock(outMutex);
  std::fprintf(stdout, "kova-sim: stopped by signal %d\n", signalNumber);
  return 0;
}
