#pragma once
// The main window's share of the device links and connection control. TfmMain (mainwindow/)
// derives from this class. It holds the open links, the client socket, the connection flags, the
// pending multi-step operation and the device ID; it is the only way out to the processor
// (SendCommand), receives every reply (Dispatch -> HandleReply) and link failure
// (Dispatch -> HandleLinkLost), runs the connection handshake, and joins the network and USB
// links to their transports (WriteSocket, ClientSocketRead, WriteHidReport, HidCtlDeviceData).
//
// What belongs to the windows (labels, buttons, the progress, information and connection
// windows, meters, control refresh, preset lists) is reached through the virtual hooks in the
// "Hooks" section; the defaults do nothing, so that this class runs and is tested without a GUI.
//
// Threads: everything here runs on the GUI thread except the routines the links call from their
// I/O threads (the LinkOwner interface: WriteSocket, WriteHidReport, LogComWrite, LogComRead,
// DeliverLinkFrame, PostLinkError), which touch only the guarded traffic monitor, the guarded
// last-frame copy and the socket.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "links/ClientSocket.h"
#include "links/LComm.h"
#include "links/LNet.h"
#include "links/LinkTypes.h"
#include "links/TrafficMonitor.h"
#include "platform/core/Clock.h"
#include "platform/core/GuiDispatcher.h"
#include "protocol/LCmd.h"
#include "protocol/LUnitControl.h"
#include "protocol/MainWindowServices.h"

namespace kova::links {

// TfmMain::PendingOperation: the multi-step operation that the next acknowledge advances.
inline constexpr int PENDING_NONE = 0;
inline constexpr int PENDING_RECALL = 1;
inline constexpr int PENDING_STORE = 2;
inline constexpr int PENDING_FACTORY_RESET = 3;
inline constexpr int PENDING_PRESET_READ = 4;
inline constexpr int PENDING_UNIT_SLOT = 5;
inline constexpr int PENDING_REREAD = 6;
inline constexpr int PENDING_PANEL_LOCK = 8;
inline constexpr int PENDING_STORE_CONFIRM = 9;
inline constexpr int PENDING_UNIT_DOWNLOAD = 10;

// TfmMain::BulkMode while a loaded preset file is pushed setting by setting.
inline constexpr int BULK_FILE_PUSH = 12;

// Settings a loaded preset file sends (LUnitControl::LoadPreset), each acknowledged.
inline constexpr int PRESET_LOAD_COMMAND_COUNT = 284;
// Slot images a whole-unit file supplies to the download (numbered 1..22); presets 1..21.
inline constexpr int UNIT_SLOT_IMAGE_COUNT = 22;

// File dialog filters.
inline constexpr std::string_view kPresetFileFilter = "*.prs";
inline constexpr std::string_view kUnitFileFilter = "*.unt";

inline constexpr std::uint16_t kProcessorPort = 9761;
inline constexpr const char* kDefaultProcessorAddress = "127.0.0.1";
// The model text a processor must answer with: its type, and type plus version.
inline constexpr std::string_view kModelPrefix = "KOVA";
inline constexpr std::string_view kModelVersionPrefix = "KOVA V013";

// One message from a link to the main window (WM_LINK_FRAME or WM_LINK_ERROR).
struct LinkMessage {
    unsigned Msg = 0;
    LinkId Link = 0;                  // the link that sent it
    std::vector<std::uint8_t> Frame;  // WM_LINK_FRAME: the received frame (a copy)
    // WM_LINK_FRAME: the frame this reply answers (the link's outstanding frame when the reply
    // arrived); empty when nothing was outstanding.
    std::vector<std::uint8_t> Answered;
    int WParam = 0;                   // WM_LINK_ERROR: the error code
    std::uint32_t LParam = 0;         // WM_LINK_FRAME: reply time in ms; WM_LINK_ERROR: detail
};

class TfmMainLinks : public LinkOwner, public protocol::IMainWindowServices {
public:
    explicit TfmMainLinks(platform::IClock& clock = platform::RealClock::instance());
    // Closes the links. A derived window whose hooks the link threads may call must call
    // CloseLinks() at the start of its own destructor (the threads must not reach a half-
    // destroyed object).
    ~TfmMainLinks() override;

    // Closes and frees the serial, USB and network links and the socket, and stops the level
    // poll (TfmMain::FormClose after a confirmed exit; the destructors).
    void CloseLinks();
    TfmMainLinks(const TfmMainLinks&) = delete;
    TfmMainLinks& operator=(const TfmMainLinks&) = delete;

    // ---- Connection state (GUI thread) ----
    std::unique_ptr<LCommProc> ComLink;
    std::unique_ptr<LUsbProc> UsbLink;
    std::unique_ptr<LNetProc> NetLink;
    int DeviceId = 1;
    bool Connecting = false;
    bool Online = false;
    bool Connected = false;
    int CurrentPreset = 0;
    int PendingOperation = PENDING_NONE;
    int BulkMode = 0;
    int ReadPresetSlot = 0;
    int DownloadSlot = 0;
    bool UiUpdateGuard = false;
    std::uint32_t DeviceIp = 0x7F000001;  // a.b.c.d with a in the most significant byte
    std::string ComPortName;              // the serial port's device path
    links::ClientSocket ClientSocket;
    // The parameter model (TfmMain::UnitControl).
    std::unique_ptr<protocol::LUnitControl> UnitControl;
    // Model of the traffic monitor window (fmHidData).
    TrafficMonitor HidData;

    // The serial link if open, else the USB link, else the network link, else null.
    LLink* ActiveLink() const;

    // ---- Send path ----
    void SendCommand(const protocol::LCmd& command, bool noMerge, bool framed = true) override;
    int GetDeviceId() const override { return DeviceId; }
    void SetUiUpdateGuard(bool flag) { UiUpdateGuard = flag; }
    bool IsUpdating() const override { return UiUpdateGuard; }
    bool IsOnline() const { return Online; }

    // ---- Reply dispatch ----
    void Dispatch(const LinkMessage& message);
    void HandleReply(const LinkMessage& message);
    void HandleLinkLost(const LinkMessage& message);

    // ---- Forwarders to the active link ----
    void SetLinkTimeout(std::uint32_t milliseconds);
    void SetLinkRetries(int count);
    void SetKeepAliveSuppressed(bool flag);
    // The page navigation sets 1 on an open serial link before it rebuilds a page: the next
    // time-out then resends without counting towards a no-reply report.
    void SetComSpareResends(int count);
    // Adopts a device ID of 1..250 that differs from the current one: label, network-setup
    // window, keep-alive address of the active link.
    void SetDeviceId(int id);
    // The ID windows' change of the device ID: adopts id (SetDeviceId) and, with send set, tells
    // the processor (CMD_SET_ID [id], addressed to the new ID, merging forbidden). Over USB,
    // where a reply's ID is taken as the processor's, the replies to frames written before the
    // processor acknowledged the change still carry the old ID: from the send until a frame
    // written after that acknowledge is answered, no reply's ID is taken, and the replaced ID is
    // not taken again on this connection (a late answer from before the change).
    void ChangeDeviceId(int id, bool send);

    // ---- Connection ----
    void ConnectCom();
    void ConnectUsb();
    void ConnectNet();
    void Disconnect();
    void HandleConnectReply(std::span<const std::uint8_t> payload);
    void HandleIdentityReply(std::span<const std::uint8_t> payload);
    void HandleStatusReply(std::span<const std::uint8_t> payload);
    void HandlePresetTableReply(std::span<const std::uint8_t> payload);
    void HandleCurrentPresetReply(std::span<const std::uint8_t> payload);
    void HandleDeviceIpReply(std::span<const std::uint8_t> payload);
    void HandlePresetNameReply(std::span<const std::uint8_t> payload);
    void HandleParameterBlockReply(std::span<const std::uint8_t> payload);
    // The window title while connected (or the plain title when not).
    std::string ConnectedTitle() const;

    // ---- Channel copy and link change (the re-read of the whole state after them) ----
    // Nothing when source equals destination. Online: sends CMD_COPY_CHANNEL [source][destination]
    // (merging forbidden); with refresh set, then one for each other member of the destination's
    // link group in ascending order, each after the previous acknowledge, and the last
    // acknowledge re-reads the state (PENDING_REREAD). With refresh set (the copy window) the copy
    // is an operation: while another runs it is refused (RefusedWhileAnotherRuns) and nothing is
    // sent. Without refresh (the link window) it is a step of a link change, whose caller asks
    // first. Offline: copies in the model onto every channel of the destination's link group,
    // then reloads every control when refresh is set.
    void CopyChannel(int source, int destination, bool refresh);
    // Online: stops the level poll, makes the acknowledge re-read the state, sends CMD_KEEPALIVE
    // (merging forbidden) and focuses the connection button. Offline: reloads every control. The
    // link window asks RefusedWhileAnotherRuns before the first step of its link change.
    void ApplyLinkChange();

    // ---- Multi-step operations (TfmMainOperations.cpp) ----
    // Stores the live settings as preset slot + 1 (slot 0..20) under name (14 bytes; shorter
    // names are padded with blanks); the preset lists show the name once the processor has
    // acknowledged the store. Online only: offline, with a slot out of range, or while another
    // operation runs (RefusedWhileAnotherRuns), nothing is sent and false is returned.
    bool StorePreset(int slot, std::string_view name);
    // Recalls the preset number given (sent as it is) and reads the settings back. Online only,
    // and not while another operation runs; false when nothing was done.
    bool RecallPreset(int number);
    // Returns the processor to factory defaults and restarts it; the link closes 300 ms after
    // the acknowledge. Online only, and not while another operation runs.
    bool SendFactoryReset();
    // True while an operation runs (online): the state read of the handshake (and of a new
    // connection after a rescan), a recall or the read after it, a store, a factory reset, a
    // preset-file push, a whole-unit upload or download, a channel copy or link change waiting
    // for its acknowledges and the re-read after it. A second operation started then would take
    // over the acknowledges of the first: it is refused, nothing sent.
    bool OperationBlocksAnother() const;
    // Where an operation asks whether it may start: while OperationBlocksAnother holds, the
    // information window says that another operation is still running and true is returned (the
    // caller sends nothing); otherwise false, nothing shown.
    bool RefusedWhileAnotherRuns();
    // Memory-mode menu items Memorize (tag 0), Forget (1), U01 (2): the tick, the model, and
    // CMD_MEMORY_MODE [tag] while online.
    void MemorizeClick(int tag);
    // The code of the command the reply now being handled answers; -1 when it answers none
    // (or outside a reply).
    int AnsweredCode() const;

    // ---- Preset files and whole-unit transfers (TfmMainFiles.cpp) ----
    // Menu Open: update guard on, OpenPresetFile, guard off, response plots repainted.
    void OpenClick();
    // Asks for a ".prs" file, checks it and loads it into the model; online it also pushes
    // every setting to the processor with the progress window up. False, and nothing asked,
    // loaded or sent, while another operation runs, before or after the file dialog
    // (RefusedWhileAnotherRuns).
    bool OpenPresetFile();
    // Asks for a file name and writes the live settings as a ".prs" file.
    void SavePresetFile();
    // Reads the information block and every stored preset into a ".unt" file (online only).
    // False when it did not start (offline, nothing stored, or another operation runs).
    bool UploadUnit();
    // Asks for a ".unt" file, checks all of it, and writes it into the processor (online only).
    // False when it did not start (offline, no file, a refused file, or another operation runs).
    bool DownloadUnit();
    // Selects stored preset slot (1-based) for reading (upload).
    void RequestPresetImage(int slot);
    // Sends the first block of the next slot image in use, or ends the download.
    void DownloadNextSlot();
    // Whole-unit download data read from the file.
    protocol::UnitInfoBytes UnitInfo{};
    std::array<protocol::PresetSlotRecord, UNIT_SLOT_IMAGE_COUNT> PresetSlotImages{};  // index 0 = image 1
    std::array<std::uint8_t, protocol::TRANSFER_BLOCK_SIZE> DownloadChunk{};
    // Why the last file was refused (shown under the catalogue message); empty when none was.
    std::string LastFileError;
    // Acknowledges counted during a preset-file push.
    int FilePushAcks() const { return filePushAcks_; }
    // Ends whatever operation, transfer or push is in progress (the connection ended or a new
    // attempt starts); nothing is sent.
    void ResetOperations();
    // True while an operation waits for the processor (OperationBlocksAnother), but not while
    // the handshake waits for the user at the unlock prompt: the operation watchdog runs then.
    bool OperationInProgress() const;

    // ---- Level poll (tmInLevelDet, 300 ms) ----
    void StartLevelPoll();
    void StopLevelPoll();
    bool LevelPollEnabled() const;
    static constexpr platform::Millis kLevelPollInterval = 300;

    // ---- Network endpoint ----
    void WriteSocket(const std::uint8_t* bytes, std::size_t length) override;
    // The socket's read event: every byte read goes to the network link, which reassembles the
    // frames.
    void ClientSocketRead();
    void ClientSocketConnecting();
    void ClientSocketConnect();
    void ClientSocketError(int error);
    // The peer closed the connection: the network link ends at once (LINK_ERR_PEER_CLOSED), so
    // the connection ends as after any link error ("Link Broken", then the connection window).
    void ClientSocketDisconnect();
    void OpenSocketForScan();
    // Copy of the last frame written to the socket (TfmMain::LastNetFrame, 70 bytes).
    std::vector<std::uint8_t> LastNetFrame() const;

    // ---- USB endpoint (protocol side; the HID controller lives in links/hid) ----
    void WriteHidReport(const std::uint8_t* bytes, std::size_t length) override;
    // An input report's data (after its report ID) arrived.
    void HidCtlDeviceData(std::uint8_t reportId, const std::uint8_t* data, std::size_t size);
    static constexpr std::size_t kHidReportDataSize = 64;

    // ---- Serial traffic lines ----
    void LogComWrite(const std::uint8_t* bytes, std::size_t length) override;
    void LogComRead(const std::uint8_t* bytes, std::size_t length) override;
    void LogNetRead(const std::uint8_t* bytes, std::size_t length) override;
    void NetSocketClosed() override;
    void LogLinkNote(LLink& link, std::string_view mark, std::span<const std::uint8_t> frame) override;

    // ---- Traffic monitor (TfmMain::HidDataClick shows it; its "Clear" empties it) ----
    void HidDataClick() { HidData.SetVisible(true); }

    // ---- LinkOwner ----
    platform::IClock& LinkClock() override { return clock_; }
    void DeliverLinkFrame(LLink& link, unsigned message, std::span<const std::uint8_t> frame,
                          std::uint32_t replyMillis) override;
    void PostLinkError(LLink& link, int code, int detail) override;
    void CancelLinkDeliveries(LLink& link) override;

    // Links closed from inside their own delivery wait here until their thread has ended.
    std::size_t RetiredLinkCount() const { return retired_.size(); }

    // ---- Timers of this share of the main window ----
    platform::Timer tmDisconnect;   // 300 ms: Disconnect and report the broken link
    platform::Timer tmProcessShow;  // 100 ms: show the progress window
    platform::Timer tmLockPrompt;   // 1000 ms: open the unlock prompt
    platform::Timer tmComScan;      // 1 ms: abandon a candidate that answered with another ID
    platform::Timer tmInLevelDet;   // 300 ms periodic: the level poll
    platform::Timer tmUpload;       // 300 ms: write the ".unt" file after an upload
    // Operation watchdog: restarted with the link's whole retry time whenever an operation in
    // progress moves on; when it fires, the stalled operation ends through the link-error path
    // (as if the link had reported a missing reply), so that no operation waits without end.
    platform::Timer tmOperationWatch;

    void tmDisconnectTimer();
    void tmComScanTimer();
    void tmUploadTimer();
    void tmOperationWatchTimer();

    // ================= Hooks: filled by the windows of later subsystems =================
    // Texts of the catalogue in the current language (TfmMain::LookupText).
    virtual std::string LookupText(std::string_view key) const;
    // Program title + " " + version.
    virtual std::string PlainWindowTitle() const;
    // Main window elements.
    virtual void ShowDeviceIdLabel(const std::string& /*text*/) {}      // lbShowIdNumber
    virtual void SetLinkButtonCaption(const std::string& /*text*/) {}   // pkbMenuLink
    virtual void SetLinkButtonDown(bool /*down*/) {}
    virtual void SetLinkControlsEnabled(bool /*enabled*/) {}            // pkbMenuLink + Connect
    virtual void SetConnectMenuCaption(const std::string& /*text*/) {}  // menu item Connect
    virtual void SetMainWindowTitle(const std::string& /*text*/) {}
    virtual void EnableMainWindow() {}
    virtual void DisableMainWindow() {}
    virtual void FocusMainWindow() {}
    virtual void FocusLinkButton() {}  // pkbMenuLink takes the keyboard focus
    // File dialogs: odOpenPreset / odOpenUnit (open) and sdSavePreset (save, asks before it
    // overwrites). The chosen path, or nothing when cancelled.
    virtual std::optional<std::string> AskOpenFileName(std::string_view /*filter*/) { return std::nullopt; }
    virtual std::optional<std::string> AskSaveFileName(std::string_view /*filter*/) { return std::nullopt; }
    // Preset-number label lbPstNum ("U01") and preset-name label lbPstName.
    virtual void ShowPresetNumberLabel(const std::string& /*text*/) {}
    virtual void ShowPresetNameLabel(const std::string& /*text*/) {}
    // Memory-mode menu: unchecks Memorize, Forget and U01 and checks the item with this tag.
    virtual void SetMemoryModeChecked(int /*tag*/) {}
    // Releases the selected EQ band of every channel strip (TfmMain::ClearEqSelection).
    virtual void ClearEqSelection() {}
    // Repaints the response plots fftDrawInA..InH, fftDrawOut1..Out8 after a preset file load.
    virtual void RepaintResponsePlots() {}
    // Makes the program's own folder the working directory.
    virtual void EnterProgramFolder();
    // Progress window (TfmProcess).
    virtual void ProgressPrepare(const std::string& /*status*/, int /*position*/, int /*maximum*/) {}
    virtual void ProgressSetPosition(int /*position*/) {}
    virtual void ProgressShowModal() {}
    virtual void ProgressClose() {}
    // Shown without waiting (the download), hidden, status text and maximum alone.
    virtual void ProgressShow() {}
    virtual void ProgressHide() {}
    virtual void ProgressSetStatus(const std::string& /*status*/) {}
    virtual void ProgressSetMax(int /*maximum*/) {}
    // Information window (TfmInformation), modal.
    virtual void ShowInformationModal(const std::string& /*message*/) {}
    // Connection dialog (TfmNetwork).
    virtual void ConnFinishAttempt(int /*result*/) {}
    virtual void ConnReportLinkBroken() {}
    virtual bool ConnHasScanResult() const { return true; }
    virtual bool ConnDialogVisible() const { return false; }
    virtual void ConnHide() {}
    virtual void ConnShowModal() {}
    virtual void ConnSetScanBar(int /*position*/) {}
    virtual void ConnSetScanLabel(const std::string& /*text*/) {}
    // Network-setup window: shows the device ID; shows and applies the device address.
    virtual void NetworkSetupShowDeviceId() {}
    virtual void NetworkSetupApplyDeviceIp();
    // Unlock prompt (TfmLockPassWord): opened by tmLockPrompt; the verdict of reply 45.
    virtual void OpenUnlockPrompt() {}
    virtual void SetUnlockVerdict(int /*verdict*/) {}
    // Meters and controls.
    virtual void HandleLevelReply(std::span<const std::uint8_t> /*payload*/) {}
    virtual void HandleGateLevelReply(std::span<const std::uint8_t> /*payload*/) {}
    virtual void ResetLevelMeters() {}
    virtual void RefreshAllControls() {}
    // Multi-step operations and transfers.
    virtual void HandleAcknowledge(std::span<const std::uint8_t> payload);
    virtual void HandleUnitInfoReply(std::span<const std::uint8_t> payload);
    virtual void HandleDownloadBlockReply(std::span<const std::uint8_t> payload);
    virtual void HandlePresetBlockReply(std::span<const std::uint8_t> payload);
    // A level reply while a preset file is pushed: ends the push when it answers the end marker.
    virtual void FinishFilePush();
    // USB HID device held by the main window, and the write of one output report.
    virtual bool HasHidDevice() const { return false; }
    virtual bool WriteHidOutputReport(std::span<const std::uint8_t> /*report*/) { return false; }
    // Parameter-model services.
    void MarkCurveDirty(int /*channel*/) override {}
    void SetStorePresetRowName(int /*row*/, std::string_view /*name*/) override {}
    void SetRecallPresetRowName(int /*row*/, std::string_view /*name*/) override {}
    std::optional<std::string> RunSaveUnitDialog() override { return std::nullopt; }

protected:
    // Closes a link and clears its field; the object is freed once its thread has ended.
    template <class T>
    bool DiscardLink(std::unique_ptr<T>& field) {
        const bool net = std::is_base_of_v<LNet, T> && field;
        std::unique_ptr<LLink> link(field.release());
        const bool freed = DiscardLinkObject(std::move(link));
        // The closed network link reads the socket no more: its events come here again.
        if (net) ClientSocket.ResumeReading();
        return freed;
    }
    // Closes and discards the first open link in the order serial, USB, network; false if none.
    bool DiscardFirstLink(bool deactivateSocket);
    // Adds a traffic line when the monitor is visible.
    void AddTrafficLine(std::string_view prefix, std::span<const std::uint8_t> bytes);
    // Runs write (a socket send or a report write, true when it succeeded) and lists the bytes
    // once it has succeeded; ListRead lists received bytes. While the monitor is visible both
    // hold trafficOrderMutex_, so that a quick reply is never listed ahead of its write.
    template <class Write>
    bool WriteAndList(Write&& write, std::string_view prefix, std::span<const std::uint8_t> bytes);
    void ListRead(std::string_view prefix, std::span<const std::uint8_t> bytes);

private:
    // True when the link was freed at once; false when it waits in retired_.
    bool DiscardLinkObject(std::unique_ptr<LLink> link);
    void ReapRetired();
    bool IsCurrentLink(LinkId id) const;
    void SendSimple(int id, int code, bool noMerge);
    void SendSimple(int id, int code, int b0, bool noMerge);
    // Shows a catalogue message, with the reason on a second line when there is one.
    void ShowFileError(std::string_view key, const std::string& reason);
    // ShowFileError, then false: a file operation that did not start.
    bool FileRefused(std::string_view key, const std::string& reason);
    // Checks a whole-unit file completely; on success fills UnitInfo and PresetSlotImages and
    // returns the number of presets it holds, else -1 with LastFileError set.
    int CheckUnitFile(std::span<const std::uint8_t> file);
    void EndDownload();
    // Whether the ID of a reply received over USB is taken as the processor's (ChangeDeviceId).
    bool TakesReplyId(const LinkMessage& message, int id);
    enum class IdChange { None, Sent, Acknowledged };
    IdChange idChange_ = IdChange::None;
    int replacedId_ = 0;  // the ID a change replaced on this connection; 0: none
    // The connection dialog, opened on "Link Broken" with its bar reset.
    void ShowLinkBroken();
    // Set when a whole-unit download or a factory reset restarted the processor: the disconnect
    // that follows opens the connection dialog instead of going OffLine without a word.
    bool restartPlanned_ = false;
    // The message that a transfer writing into the processor (a preset-file push, a whole-unit
    // download) was cut off and the processor may hold part of it; empty when none is under way.
    std::string InterruptedTransferText() const;
    // The name of the file being pushed or downloaded (its last path component).
    std::string transferFile_;
    // Starts, restarts (progressed) or stops the operation watchdog after a step.
    void WatchOperation(bool progressed);
    // Whether the reply being handled, of this code, is one the running operation waits for
    // (judged before its handler runs): the acknowledge of the command its step sent, a reply of
    // the state read, of an upload or a download, the level reply that ends a preset-file push.
    // Only these count as progress for the operation watchdog.
    bool AwaitedReply(std::uint8_t code) const;

    enum class Transfer { None, Upload, Download };
    Transfer transfer_ = Transfer::None;
    int filePushAcks_ = 0;
    int uploadSlotsDone_ = 0;
    int downloadSlotsDone_ = 0;
    // The handshake's state read, or the read after a recall or a re-read, is under way.
    bool stateRead_ = false;
    // The 14-byte name of the store under way, shown in the preset lists once it is acknowledged.
    std::string storedName_;
    // A copy into a link group: the members still to be copied onto, and the source.
    std::vector<int> copyQueue_;
    int copySource_ = 0;
    // The frame the reply being handled answers (HandleReply).
    const std::vector<std::uint8_t>* answered_ = nullptr;

    platform::IClock& clock_;
    platform::DispatchChannel selfChannel_;  // this object's own posts; closed when it goes
    std::vector<std::unique_ptr<LLink>> retired_;
    bool reapPosted_ = false;
    bool deactivateSocketAfterReap_ = false;
    mutable std::mutex netMutex_;  // LastNetFrame
    // WriteAndList, ListRead.
    std::mutex trafficOrderMutex_;
    std::array<std::uint8_t, 70> lastNetFrame_{};
    std::uint8_t lastNetFrameLength_ = 0;
};

// The minimum payload a reply handler reads, by reply code (0 when it reads none).
std::size_t MinimumReplyPayload(std::uint8_t code);

}  // namespace kova::links
