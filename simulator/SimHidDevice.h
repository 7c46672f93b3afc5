#pragma once
// The simulated processor as a USB HID device, report by report, for the fake HID device of
// the USB link's tests: the host writes output reports (report ID 0, the frame, zero filler)
// and reads input reports of the same form. A thread of its own delivers delayed replies.
//
// Faults as on the other transports, except that a report is never split; close-after makes
// the device "unplugged": writes fail and reads return nothing from then on.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>

#include "simulator/SimSession.h"

namespace kova::sim {

class SimHidDevice {
 public:
  static constexpr std::uint16_t kVendorId = 0x0168;
  static constexpr std::uint16_t kProductId = 0x0821;
  // Report ID byte and 64 data bytes, for input and output reports alike.
  static constexpr std::size_t kReportSize = 65;

  explicit SimHidDevice(SimProcessor& processor, FaultOptions options = {});
  ~SimHidDevice();
  SimHidDevice(const SimHidDevice&) = delete;
  SimHidDevice& operator=(const SimHidDevice&) = delete;

  // One output report: byte 0 the report ID, then the frame and filler. False once the device
  // is gone or when the report holds no frame start.
  bool WriteOutputReport(std::span<const std::uint8_t> report);
  // The next input report (kReportSize bytes: 0, the reply frame, zero filler), waiting up to
  // timeout; empty when none came or the device is gone.
  Bytes ReadInputReport(std::chrono::milliseconds timeout);

  // Close-after reached: the device has been unplugged.
  bool Gone() const;
  void SetFaults(const FaultOptions& options);
  SessionStats Stats() const;

 private:
  void Run();

  SimFrameEndpoint endpoint_;
  mutable std::mutex mutex_;
  std::condition_variable wakeThread_;
  std::condition_variable wakeHost_;
  std::deque<Bytes> inputReports_;
  bool gone_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kova::sim
