/*
 * Test doubles for the main-window link code. RecordingMain subclasses TfmMainLinks and turns each
 * window hook into a text entry in events, which tests search with Has and Count or read in order.
 * It also stands in for a HID device: it passes output reports to a simulated frame endpoint and
 * posts each reply back through hidChannel to HidCtlDeviceData. It counts socket writes and
 * delivered link frames while still forwarding both to the base class. ProcessorLog subscribes to
 * a simulated processor's log, keeps the received frames as hex text, and Codes pulls one byte out
 * of each frame.
 */
#pragma once
// A main-window connection share whose window hooks record what they are asked to do, and a
// simulated processor served over TCP, a pseudo-terminal or a fake HID device.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "links/TfmMainLinks.h"
#include "simulator/SimPty.h"
#include "simulator/SimSession.h"
#include "simulator/SimTcpServer.h"
#include "tests/links/LinkTestSupport.h"

namespace kova::links::test {

class RecordingMain : public TfmMainLinks {
public:
    explicit RecordingMain(platform::IClock& clock) : TfmMainLinks(clock) {}
    // The HID channel is closed before the links because the replies posted on it capture this.
    ~RecordingMain() override {
        hidChannel.close();
        CloseLinks();
    }

    std::vector<std::string> events;
    bool hasScanResult = true;
    bool dialogVisible = true;
    // One name per recall row, 22 rows in all; SetRecallPresetRowName drops any row outside 0 to
    // 21.
    std::vector<std::string> recallRows = std::vector<std::string>(22);

    // Events are matched as whole strings, such as "finish 1" or "scan bar 0".
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }

    void ShowDeviceIdLabel(const std::string& t) override { events.push_back("label " + t); }
    void SetLinkButtonCaption(const std::string& t) override { events.push_back("button " + t); }
    void SetConnectMenuCaption(const std::string& t) override { events.push_back("menu " + t); }
    void SetMainWindowTitle(const std::string& t) override { events.push_back("title " + t); }
    void EnterProgramFolder() override {}
    void ProgressPrepare(const std::string& s, int p, int m) override {
        events.push_back("progress " + s + " " + std::to_string(p) + "/" + std::to_string(m));
    }
    void ProgressSetPosition(int p) override { lastProgress = p; }
    void ProgressShowModal() override { events.push_back("progress shown"); }
    void ProgressClose() override { events.push_back("progress closed"); }
    void ShowInformationModal(const std::string& m) override { events.push_back("information " + m); }
    void ConnFinishAttempt(int r) override { events.push_back("finish " + std::to_string(r)); }
    void ConnReportLinkBroken() override { events.push_back("broken"); }
    bool ConnHasScanResult() const override { return hasScanResult; }
    bool ConnDialogVisible() const override { return dialogVisible; }
    void ConnHide() override { events.push_back("dialog hidden"); }
    void ConnShowModal() override { events.push_back("dialog shown"); }
    void ConnSetScanBar(int p) override { events.push_back("scan bar " + std::to_string(p)); }
    void OpenUnlockPrompt() override { events.push_back("unlock prompt"); }
    void SetUnlockVerdict(int v) override { events.push_back("verdict " + std::to_string(v)); }
    void HandleLevelReply(std::span<const std::uint8_t>) override { ++levelReplies; }
    void ResetLevelMeters() override { events.push_back("meters reset"); }
    void RefreshAllControls() override {
        events.push_back("refresh");
        // With disconnectOnRefresh set, the disconnect runs while a block is still being
        // delivered, and retiredInsideDelivery keeps how many links were retired at that moment
        // for the test to check.
        if (disconnectOnRefresh) {
            Disconnect();  // inside the delivery of the last block
            retiredInsideDelivery = RetiredLinkCount();
        }
    }
    std::size_t retiredInsideDelivery = 0;
    bool disconnectOnRefresh = false;
    void SetRecallPresetRowName(int row, std::string_view name) override {
        if (row >= 0 && row < 22) recallRows[row] = std::string(name);
    }

    // USB: a fake HID device whose reports reach a simulated processor.
    bool HasHidDevice() const override { return hid != nullptr; }
    // The report's first byte is dropped before the endpoint sees it. Each reply is zero-padded to
    // kHidReportDataSize, so a 3-byte reply arrives as a full-size report. The reply is posted
    // rather than handled at once, so it reaches HidCtlDeviceData later through hidChannel.
    // Without a device nothing is sent and false is returned.
    bool WriteHidOutputReport(std::span<const std::uint8_t> report) override {
        if (!hid) return false;
        std::vector<Bytes> replies = hid->Exchange(report.subspan(1));
        for (auto& r : replies) {
            r.resize(kHidReportDataSize, 0);
            platform::GuiDispatcher::post(hidChannel, [this, r] { HidCtlDeviceData(0, r.data(), r.size()); });
        }
        return true;
    }

    // Frames written to the socket and frames every link handed over, for the tests' check
    // that nothing is on its way before they let virtual time pass.
    void WriteSocket(const std::uint8_t* bytes, std::size_t length) override {
        ++socketWrites;
        TfmMainLinks::WriteSocket(bytes, length);
    }
    void DeliverLinkFrame(LLink& link, unsigned message, std::span<const std::uint8_t> frame,
                          std::uint32_t replyMillis) override {
        ++framesDelivered;
        TfmMainLinks::DeliverLinkFrame(link, message, frame, replyMillis);
    }
    // The counters are atomic so a test can read them from a thread other than the one counting.
    std::atomic<unsigned> socketWrites{0};
    std::atomic<unsigned> framesDelivered{0};

    // Stays -1 until the first ProgressSetPosition call.
    int lastProgress = -1;
    int levelReplies = 0;
    sim::SimFrameEndpoint* hid = nullptr;
    platform::DispatchChannel hidChannel;
};

// Processor log: the frames it received, as hex lines.
class ProcessorLog {
public:
    // Only lines starting with "RX " are kept, without that prefix. The sink captures this, so the
    // log must stay alive and in place as long as the processor may call it.
    explicit ProcessorLog(sim::SimProcessor& p) {
        p.SetLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            if (line.rfind("RX ", 0) == 0) received_.push_back(line.substr(3));
        });
    }
    std::vector<std::string> Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Command codes (byte 5) of the frames received, in order.
    std::vector<int> Codes() const {
        // At three characters per byte, byte 5 starts at character 15, so a line beginning "00 11
        // 22 33 44 2A" yields 42. Lines shorter than 17 characters are skipped.
        std::vector<int> codes;
        for (const auto& l : Received())
            if (l.size() >= 17) codes.push_back(std::stoi(l.substr(15, 2), nullptr, 16));
        return codes;
    }

private:
    // Guards received_ between the sink appending and Received copying; it is mutable so the const
    // readers can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

}  // namespace kova::links::test
