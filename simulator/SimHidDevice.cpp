/*
 * Wraps a SimFrameEndpoint in HID reports, with mutex_ guarding the endpoint, the input report
 * queue and the flags. A host write hands the frame to the endpoint and wakes the thread. Run
 * turns every due reply into an input report, marks the device gone once the endpoint wants to
 * close, wakes readers, and sleeps until the endpoint's next deadline or the next write.
 */
#include "simulator/SimHidDevice.h"

#include <algorithm>

namespace kova::sim {

SimHidDevice::SimHidDevice(SimProcessor& processor, FaultOptions options) : endpoint_(processor, options) {
  thread_ = std::thread([this] { Run(); });
}

SimHidDevice::~SimHidDevice() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wakeThread_.notify_all();
  thread_.join();
}

bool SimHidDevice::WriteOutputReport(std::span<const std::uint8_t> report) {
  {
    std::lock_guard lock(mutex_);
    if (gone_ || report.size() < 2) return false;
    // Byte 0, the report ID, is dropped; the filler behind the frame goes to the endpoint too.
    endpoint_.OnFrame(report.subspan(1), SimClock::now());
  }
  wakeThread_.notify_all();
  return true;
}

Bytes SimHidDevice::ReadInputReport(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  wakeHost_.wait_for(lock, timeout, [&] { return !inputReports_.empty() || gone_; });
  if (inputReports_.empty()) return {};
  Bytes report = std::move(inputReports_.front());
  inputReports_.pop_front();
  return report;
}

bool SimHidDevice::Gone() const {
  std::lock_guard lock(mutex_);
  return gone_;
}

void SimHidDevice::SetFaults(const FaultOptions& options) {
  {
    std::lock_guard lock(mutex_);
    endpoint_.SetFaults(options);
  }
  wakeThread_.notify_all();
}

SessionStats SimHidDevice::Stats() const {
  std::lock_guard lock(mutex_);
  return endpoint_.Stats();
}

void SimHidDevice::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    for (auto& frame : endpoint_.TakeDue(SimClock::now())) {
      Bytes report(kReportSize, 0);
      // The frame fills the report from offset 1, cut to 64 bytes; the rest stays zero.
      std::copy_n(frame.begin(), std::min(frame.size(), kReportSize - 1), report.begin() + 1);
      inputReports_.push_back(std::move(report));
    }
    if (endpoint_.WantsClose() && !gone_) gone_ = true;
    wakeHost_.notify_all();
    const auto next = endpoint_.NextDeadline();
    if (next) {
      wakeThread_.wait_until(lock, *next);
    } else {
      wakeThread_.wait(lock);
    }
  }
}

}  // namespace kova::sim
