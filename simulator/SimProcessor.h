#pragma once
// A simulated KOVA processor, for tests and for trying the editor without hardware.
//
// API in short:
//   SimProcessor proc({.deviceId = 1, .model = "KOVA V013 SIM", .password = ""});
//   std::vector<Bytes> replies = proc.HandleFrame(frameBytes);  // one host frame in, replies out
//     - a frame addressed to another device ID is ignored (no reply); 255 reaches every device;
//       CMD_SET_ID is also taken when it is addressed to the new ID it carries;
//     - a frame with a bad length, start, end or XOR is logged and ignored (no reply);
//     - every command gets exactly one reply frame (ACK for the settings), except that every
//       gateReportEvery-th level reply is followed by an unsolicited gate level report (65).
//   proc.Tick() moves the simulated signal levels one step (each CMD_GET_LEVELS also does).
//   proc.SetLogSink(fn) receives one line per received frame ("RX 10 02 ...") and per problem.
//   Parameters(), PresetUsed(p), PresetName(p), DeviceId(), ... read the device state; all
//   members are thread-safe (one processor may serve several transports at once).
//
// Transports that carry frames to it (each on its own thread): SimPipe (in-memory byte pipe,
// SimPipe.h), SimPty (pseudo-terminal master, SimPty.h), SimTcpServer (loopback TCP,
// SimTcpServer.h), SimHidDevice (output and input reports of a USB HID device, SimHidDevice.h)
// and SimFrameEndpoint (frame by frame without a thread, SimSession.h). Faults (dropped,
// delayed, corrupted and split replies, closing, silence) are set with FaultOptions
// (SimSession.h), at construction or later with SetFaults.
//
// Replies that the editor does not read are the simulator's own choice: CMD_DISCONNECT is
// answered with code 17 and no payload; the status reply has 8 bytes (device ID, current
// preset, memory mode, 0, 0, lock flag, 0, 0); a preset memory not in use reports the name
// "Default Preset"; the memory header (UnitInfo) is opaque bytes that a download writes back.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "protocol/ParameterBlock.h"
#include "simulator/SimFrameAssembler.h"

namespace kova::sim {

struct SimConfig {
  std::uint8_t deviceId = 1;                // 1-250
  std::string model = "KOVA V013 SIM";      // text of the model reply
  std::string password{};                   // empty: no operation lock; else 4 characters, locked
  std::array<std::uint8_t, 4> ip{127, 0, 0, 1};  // the address the processor reports (a.b.c.d)
  unsigned gateReportEvery = 0;             // 0: no unsolicited gate level reports
};

struct SimStats {
  unsigned framesReceived = 0;   // whole frames handed to HandleFrame
  unsigned badFrames = 0;        // refused: length, start, end or checksum wrong
  unsigned foreignFrames = 0;    // addressed to another device
  unsigned unknownCommands = 0;  // codes the processor does not know, or payloads too short
  unsigned repliesMade = 0;
};

class SimProcessor {
 public:
  // Bytes of one preset memory: [0xFF when in use][0][1260-byte preset image][14 bytes of the
  // live words at store time]; served in 26 blocks like the parameter dump.
  static constexpr std::size_t kMemorySize = 1276;
  static constexpr std::size_t kEepromSize = 256;
  static constexpr std::size_t kUnitInfoSize = 19;
  static constexpr std::size_t kLevelReportSize = 55;
  static constexpr std::size_t kGateReportSize = 24;

  using LogSink = std::function<void(const std::string& line)>;

  explicit SimProcessor(SimConfig config = {});

  // One whole frame from the host; returns the reply frames in order (usually one).
  std::vector<Bytes> HandleFrame(std::span<const std::uint8_t> frame);

  // Moves the simulated signal levels on by the given number of steps.
  void Tick(unsigned steps = 1);

  void SetLogSink(LogSink sink);
  void Log(const std::string& line) const;

  // State, read and written under the processor's lock.
  protocol::ParameterBlock Parameters() const;
  void SetParameters(const protocol::ParameterBlock& block);
  std::uint8_t DeviceId() const;
  void SetDeviceId(std::uint8_t id);                     // 1-250; others are ignored
  std::array<std::uint8_t, 4> IpAddress() const;
  std::string Model() const;
  void SetModel(const std::string& model);
  bool LockEngaged() const;          // a password is set
  std::string Password() const;
  // Engages the operation lock with a password of up to 4 characters; empty lifts it.
  void SetPassword(const std::string& password);
  std::uint8_t CurrentPreset() const;
  bool PresetUsed(int preset) const;                     // preset 1-21
  protocol::PresetNameArray PresetName(int preset) const; // preset 1-21
  Bytes PresetMemory(int preset) const;                  // kMemorySize bytes, preset 1-21
  Bytes Eeprom() const;
  unsigned RestartCount() const;     // CMD_MCU_RESET received
  SimStats Stats() const;

  // The level report (55 bytes) and gate level report (24 bytes) of the current step.
  Bytes LevelReport() const;
  Bytes GateLevelReport() const;

  // A frame as the processor sends it: 10 02 deviceId 00 LEN code payload 10 03 XOR.
  static Bytes ReplyFrame(std::uint8_t deviceId, std::uint8_t code, std::span<const std::uint8_t> payload);
  // The three bytes of a level (linear amplitude; 0 or less is silence FF FF FF).
  static std::array<std::uint8_t, 3> PackLevel(float amplitude);

 private:
  struct Memory {
    Bytes bytes = Bytes(kMemorySize, 0);
  };

  std::vector<Bytes> Dispatch(std::uint8_t code, std::span<const std::uint8_t> payload);
  bool ApplySetting(std::uint8_t code, std::span<const std::uint8_t> p);
  void FactoryReset();
  void Restart();
  void StoreMemory(int preset);
  void RecallMemory(int preset);
  Bytes DumpBytes() const;
  Bytes LevelReportLocked() const;
  Bytes GateLevelReportLocked() const;
  float InputLevel(int input) const;
  Bytes Reply(std::uint8_t code, std::span<const std::uint8_t> payload = {});

  mutable std::mutex mutex_;
  SimConfig config_;
  protocol::ParameterBlock params_;
  std::array<Memory, 21> memories_{};
  Bytes eeprom_;
  std::uint8_t currentPreset_ = 1;
  int selectedPreset_ = 1;     // the memory CMD_READ_PRESET_BLOCK reads
  bool sessionUnlocked_ = false;
  unsigned tick_ = 0;
  unsigned levelReplies_ = 0;
  unsigned restarts_ = 0;
  SimStats stats_;
  LogSink log_;
  mutable std::mutex logMutex_;
};

}  // namespace kova::sim
