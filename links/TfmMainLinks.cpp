#include "links/TfmMainLinks.h"

#include "links/ReplyMatch.h"
#include "protocol/LinkGroups.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/GuiDispatcher.h"
#include "protocol/Commands.h"
#include "texts/TextCatalog.h"

namespace kova::links {

using namespace kova::protocol;
using platform::TimerKind;

std::size_t MinimumReplyPayload(std::uint8_t code) {
    switch (code) {
        case CMD_GET_CURRENT_PRESET: return 1;
        case CMD_READ_EEPROM: return 1;
        case CMD_GET_PRESET_TABLE: return PRESET_COUNT;
        case CMD_PARAMETER_BLOCK_REPLY: return 1;
        case CMD_DOWNLOAD: return 1;
        case CMD_READ_PRESET_BLOCK: return 1;
        case CMD_GET_PRESET_NAME: return 15;
        case CMD_GET_STATUS: return 6;
        case CMD_PASS_SUBMIT: return 1;
        case CMD_GET_LEVELS: return LEVEL_REPORT_SIZE;
        case CMD_GATE_LEVELS: return GATE_LEVEL_REPORT_SIZE;
        case CMD_GET_IP: return 4;
        default: return 0;
    }
}

TfmMainLinks::TfmMainLinks(platform::IClock& clock)
    : tmDisconnect(clock, [this] { tmDisconnectTimer(); }),
      tmProcessShow(clock, [this] {
          tmProcessShow.stop();
          ProgressShowModal();
      }),
      tmLockPrompt(clock, [this] {
          tmLockPrompt.stop();
          OpenUnlockPrompt();
      }),
      tmComScan(clock, [this] { tmComScanTimer(); }),
      tmInLevelDet(clock, [this] { SendSimple(DeviceId, CMD_GET_LEVELS, false); }),
      tmUpload(clock, [this] { tmUploadTimer(); }),
      tmOperationWatch(clock, [this] { tmOperationWatchTimer(); }),
      clock_(clock) {
    UnitControl = std::make_unique<LUnitControl>(*this);
    ClientSocket.SetPort(kProcessorPort);
    ClientSocket.SetAddress(kDefaultProcessorAddress);
    ClientSocket.OnConnecting = [this] { ClientSocketConnecting(); };
    ClientSocket.OnConnect = [this] { ClientSocketConnect(); };
    ClientSocket.OnRead = [this] { ClientSocketRead(); };
    ClientSocket.OnError = [this](int e) { ClientSocketError(e); };
    ClientSocket.OnDisconnect = [this] { ClientSocketDisconnect(); };
}

TfmMainLinks::~TfmMainLinks() {
    CloseLinks();
    selfChannel_.close();
    // Their channels are closed, so their threads end; the link destructors join them.
    retired_.clear();
}

void TfmMainLinks::CloseLinks() {
    tmInLevelDet.stop();
    DiscardLink(ComLink);
    DiscardLink(UsbLink);
    DiscardLink(NetLink);
    // Retired links whose threads have ended are freed; one still inside a delivery on this
    // thread's stack waits for the next reap.
    std::erase_if(retired_, [](const std::unique_ptr<LLink>& l) { return l->Reap(); });
    ClientSocket.Deactivate();
}

LLink* TfmMainLinks::ActiveLink() const {
    if (ComLink) return ComLink.get();
    if (UsbLink) return UsbLink.get();
    if (NetLink) return NetLink.get();
    return nullptr;
}

bool TfmMainLinks::IsCurrentLink(LinkId id) const {
    return (ComLink && ComLink->Id() == id) || (UsbLink && UsbLink->Id() == id) ||
           (NetLink && NetLink->Id() == id);
}

// ---------------------------------------------------------------- send path

void TfmMainLinks::SendCommand(const LCmd& command, bool noMerge, bool framed) {
    LLink* link = ActiveLink();
    if (!link) return;
    const CommandFrame frame = LCmd::Serialize(command, framed);
    link->EnqueueFrame(frame.span(), noMerge);
}

void TfmMainLinks::SendSimple(int id, int code, bool noMerge) { SendCommand(CM_MCS_CMD(id, code), noMerge); }

void TfmMainLinks::SendSimple(int id, int code, int b0, bool noMerge) {
    SendCommand(CM_MCS_CMD(id, code, b0), noMerge);
}

// ---------------------------------------------------------------- link messages

void TfmMainLinks::DeliverLinkFrame(LLink& link, unsigned message, std::span<const std::uint8_t> frame,
                                    std::uint32_t replyMillis) {
    LinkMessage m;
    m.Msg = message;
    m.Link = link.Id();
    m.Frame.assign(frame.begin(), frame.end());
    // On the I/O thread, inside the delivery: the outstanding frame cannot change now.
    m.Answered = link.AnsweredFrame();
    m.LParam = replyMillis;
    platform::GuiDispatcher::send(link.Channel(), [this, m = std::move(m)] { Dispatch(m); });
}

void TfmMainLinks::PostLinkError(LLink& link, int code, int detail) {
    LinkMessage m;
    m.Msg = WM_LINK_ERROR;
    m.Link = link.Id();
    m.WParam = code;
    m.LParam = static_cast<std::uint32_t>(detail);
    platform::GuiDispatcher::post(link.Channel(), [this, m = std::move(m)] { Dispatch(m); });
}

void TfmMainLinks::CancelLinkDeliveries(LLink& link) { link.Channel().close(); }

void TfmMainLinks::Dispatch(const LinkMessage& message) {
    switch (message.Msg) {
        case WM_LINK_FRAME:
            // A frame of a link that has been closed in the meantime is not processed.
            if (IsCurrentLink(message.Link)) HandleReply(message);
            break;
        case WM_LINK_ERROR:
            HandleLinkLost(message);
            break;
        default:
            break;  // WM_LINK_FRAME_OTHER_BAUD: handled by no window
    }
}

void TfmMainLinks::HandleReply(const LinkMessage& message) {
    // Whatever the reply does, the operation watchdog looks at the operation afterwards; only a
    // reply that the running operation waits for counts as it moving on.
    struct WatchScope {
        TfmMainLinks& self;
        bool awaited = false;
        ~WatchScope() { self.WatchOperation(awaited); }
    } watchScope{*this};
    LCmd reply;
    // The XOR byte does not decide (the link notes a wrong one in the traffic monitor).
    bool xorWrong = false;
    const FrameError error = ParseReceivedFrame(message.Frame, reply, xorWrong);
    if (error != FrameError::None) {
        AddTrafficLine(std::string("DROP (") + FrameErrorText(error) + ") ", message.Frame);
        return;
    }
    if ((ComLink || NetLink) && reply.GetId() != DeviceId) {
        // Another processor answered: abandon this candidate.
        tmComScan.start(1, TimerKind::OneShot);
        return;
    }
    if (UsbLink && TakesReplyId(message, reply.GetId())) SetDeviceId(reply.GetId());

    const std::vector<std::uint8_t> payloadCopy(reply.GetPayload().begin(), reply.GetPayload().end());
    const std::span<const std::uint8_t> payload(payloadCopy);
    const std::uint8_t code = reply.GetCode();
    // The handlers ask which command this reply answers (AnsweredCode).
    struct AnsweredScope {
        const std::vector<std::uint8_t>*& slot;
        ~AnsweredScope() { slot = nullptr; }
    } answeredScope{answered_};
    answered_ = &message.Answered;
    if (payload.size() < MinimumReplyPayload(code)) {
        AddTrafficLine("DROP (short reply) ", message.Frame);
        return;
    }
    watchScope.awaited = AwaitedReply(code);
    switch (code) {
        case CMD_ACK: HandleAcknowledge(payload); break;
        case CMD_CONNECT: HandleConnectReply(payload); break;
        case CMD_GET_MODEL:
            ConnFinishAttempt(1);
            HandleIdentityReply(payload);
            break;
        case CMD_GET_CURRENT_PRESET: HandleCurrentPresetReply(payload); break;
        case CMD_READ_EEPROM: HandleUnitInfoReply(payload); break;
        case CMD_GET_PRESET_TABLE: HandlePresetTableReply(payload); break;
        case CMD_PARAMETER_BLOCK_REPLY: HandleParameterBlockReply(payload); break;
        case CMD_DOWNLOAD: HandleDownloadBlockReply(payload); break;
        case CMD_READ_PRESET_BLOCK: HandlePresetBlockReply(payload); break;
        case CMD_GET_PRESET_NAME: HandlePresetNameReply(payload); break;
        case CMD_GET_STATUS: HandleStatusReply(payload); break;
        case CMD_PASS_SUBMIT:
            if (payload[0] == 0) {
                if (payload.size() < 2) {
                    AddTrafficLine("DROP (short reply) ", message.Frame);
                    break;
                }
                SetUnlockVerdict(payload[1]);
            }
            break;
        case CMD_GET_LEVELS:
            HandleLevelReply(payload);
            if (BulkMode == BULK_FILE_PUSH) FinishFilePush();
            break;
        case CMD_GATE_LEVELS: HandleGateLevelReply(payload); break;
        case CMD_GET_IP: HandleDeviceIpReply(payload); break;
        default: break;
    }
}

void TfmMainLinks::HandleLinkLost(const LinkMessage& message) {
    // An error of a link that is no longer open (closed, replaced) has no effect.
    if (!IsCurrentLink(message.Link)) return;
    if ((message.WParam == LINK_ERR_NO_REPLY || message.WParam == LINK_ERR_PEER_CLOSED) && Connecting) {
        // The connect attempt got no answer, or the processor closed the connection.
        DiscardFirstLink(false);
        Connecting = false;
        ResetOperations();
        ConnFinishAttempt(0);
    }
    if (Online) {
        // Taken before the connection's state is reset below.
        const std::string interrupted = InterruptedTransferText();
        if (ConnHasScanResult()) {
            Disconnect();
        } else {
            // Lost before the model reply recorded a scan result, where Disconnect does nothing:
            // the link is gone all the same.
            Online = false;
            Connected = false;
            ResetOperations();
            DiscardFirstLink(true);
            StopLevelPoll();
            ResetLevelMeters();
        }
        if (!interrupted.empty()) {
            // Said before the connection dialog comes up: the processor may now hold a half-
            // written preset or unit, and only the user knows whether to send it again.
            ProgressClose();
            ShowInformationModal(interrupted);
        }
        ShowLinkBroken();
    }
}

std::string TfmMainLinks::InterruptedTransferText() const {
    const char* key = nullptr;
    if (BulkMode == BULK_FILE_PUSH)
        key = "SID_INFO_PUSH_BROKEN";
    else if (transfer_ == Transfer::Download)
        key = "SID_INFO_DOWNLOAD_BROKEN";
    if (!key) return {};
    std::string text = LookupText(key);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, transferFile_);
    return text;
}

void TfmMainLinks::ShowLinkBroken() {
    ConnSetScanBar(0);
    ConnReportLinkBroken();
    ConnShowModal();
}

// ---------------------------------------------------------------- forwarders

void TfmMainLinks::SetLinkTimeout(std::uint32_t milliseconds) {
    if (LLink* link = ActiveLink()) link->SetTimeout(milliseconds);
}

void TfmMainLinks::SetLinkRetries(int count) {
    if (LLink* link = ActiveLink()) link->SetRetries(count);
}

void TfmMainLinks::SetKeepAliveSuppressed(bool flag) {
    if (LLink* link = ActiveLink()) link->SetKeepAliveSuppressed(flag);
}

void TfmMainLinks::SetComSpareResends(int count) {
    if (ComLink) ComLink->SetSpareResends(count);
}

void TfmMainLinks::SetDeviceId(int id) {
    if (id == DeviceId || id < 1 || id > 250) return;
    DeviceId = id;
    ShowDeviceIdLabel("ID : " + std::to_string(id));
    NetworkSetupShowDeviceId();
    if (LLink* link = ActiveLink()) link->SetDeviceId(id);
}

void TfmMainLinks::ChangeDeviceId(int id, bool send) {
    const int replaced = DeviceId;
    SetDeviceId(id);
    if (!send) return;
    if (UsbLink && ActiveLink() == UsbLink.get() && DeviceId != replaced) {
        idChange_ = IdChange::Sent;
        replacedId_ = replaced;
    }
    SendCommand(CM_MCS_CMD(DeviceId, CMD_SET_ID, id), true);
}

bool TfmMainLinks::TakesReplyId(const LinkMessage& message, int id) {
    if (idChange_ != IdChange::None) {
        const bool answersSetId = message.Answered.size() > 5 && message.Answered[5] == CMD_SET_ID;
        if (answersSetId) idChange_ = IdChange::Acknowledged;
        // Until then only replies to frames written before the acknowledge, its own included
        // (it may come from the old ID), or unsolicited reports, which answer no frame.
        if (answersSetId || idChange_ == IdChange::Sent || message.Answered.empty()) return false;
        idChange_ = IdChange::None;  // the answer to a frame written after the acknowledge
    }
    return id != replacedId_;
}

// ---------------------------------------------------------------- links

bool TfmMainLinks::DiscardLinkObject(std::unique_ptr<LLink> link) {
    if (!link) return true;
    if (link->Close()) return true;  // thread ended: freed here
    // Closed from inside one of its own deliveries: keep it until its thread has ended.
    retired_.push_back(std::move(link));
    if (!reapPosted_) {
        reapPosted_ = true;
        platform::GuiDispatcher::post(selfChannel_, [this] { ReapRetired(); });
    }
    return false;
}

void TfmMainLinks::ReapRetired() {
    reapPosted_ = false;
    std::erase_if(retired_, [](const std::unique_ptr<LLink>& l) { return l->Reap(); });
    if (retired_.empty() && deactivateSocketAfterReap_) {
        // The retired network link has written its last frame; a new network link opened since
        // keeps the socket.
        deactivateSocketAfterReap_ = false;
        if (!NetLink) ClientSocket.Deactivate();
    }
    if (!retired_.empty()) {
        reapPosted_ = true;
        platform::GuiDispatcher::post(selfChannel_, [this] { ReapRetired(); });
    }
}

bool TfmMainLinks::DiscardFirstLink(bool deactivateSocket) {
    if (ComLink) {
        DiscardLink(ComLink);
    } else if (UsbLink) {
        DiscardLink(UsbLink);
    } else if (NetLink) {
        const bool freed = DiscardLink(NetLink);
        if (deactivateSocket) {
            if (freed)
                ClientSocket.Deactivate();
            else
                deactivateSocketAfterReap_ = true;  // its thread still has to write
        }
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- connect attempts

void TfmMainLinks::ConnectCom() {
    Online = false;
    ResetOperations();
    DiscardLink(ComLink);
    ComLink = std::make_unique<LCommProc>(*this);
    if (!ComLink->Open(ComPortName, 115200, 8, 0, 0)) {
        DiscardLink(ComLink);
        ConnReportLinkBroken();
        return;
    }
    SetLinkTimeout(1000);
    SetLinkRetries(0);
    Connecting = true;
    SendSimple(DeviceId, CMD_CONNECT, true);
}

void TfmMainLinks::ConnectUsb() {
    Online = false;
    ResetOperations();
    DiscardLink(UsbLink);
    UsbLink = std::make_unique<LUsbProc>(*this);
    if (!UsbLink->Open()) {
        DiscardLink(UsbLink);
        ConnFinishAttempt(0);
        return;
    }
    SetLinkTimeout(100);
    SetLinkRetries(3);
    Connecting = true;
    SendSimple(DeviceId, CMD_CONNECT, true);
}

void TfmMainLinks::ConnectNet() {
    Online = false;
    ResetOperations();
    DiscardLink(NetLink);
    NetLink = std::make_unique<LNetProc>(*this);
    if (!NetLink->Open()) {
        DiscardLink(NetLink);
        ConnFinishAttempt(0);
        return;
    }
    ClientSocket.Activate();
    // Once connected the link reads the socket itself (also when it connected inside Activate).
    if (ClientSocket.Connected()) NetLink->WatchSocket(ClientSocket.HandOffReading());
    SetLinkTimeout(4000);
    SetLinkRetries(0);
    Connecting = true;
    SendSimple(DeviceId, CMD_CONNECT, true);
}

void TfmMainLinks::Disconnect() {
    if (!ConnHasScanResult()) return;
    // The disconnect command goes to ID 1. The link is closed right after; a busy link still
    // writes it as it closes, so that the processor hears it in every case.
    if (LLink* link = ActiveLink()) {
        const CommandFrame frame = LCmd::Serialize(CM_MCS_CMD(1, CMD_DISCONNECT), true);
        if (link->Busy())
            link->SendOnClose(frame.span());
        else
            link->EnqueueFrame(frame.span(), true);
    }
    EnterProgramFolder();
    Online = false;
    DiscardFirstLink(true);
    SetConnectMenuCaption(LookupText("SID_CONNECT"));
    SetLinkButtonCaption(LookupText("SID_OFFLINE"));
    SetMainWindowTitle(PlainWindowTitle());
    SetLinkControlsEnabled(true);
    SetLinkButtonDown(false);
    Connected = false;
    Connecting = false;
    // An operation pending when the connection ends must not be continued by an acknowledge of
    // a later connection; neither must a transfer or a preset-file push.
    ResetOperations();
    EnableMainWindow();
    StopLevelPoll();
    ResetLevelMeters();
}

void TfmMainLinks::tmDisconnectTimer() {
    tmDisconnect.stop();
    const bool restarted = std::exchange(restartPlanned_, false);
    if (ComLink || UsbLink || NetLink) {
        Disconnect();
        if (restarted)
            ShowLinkBroken();
        else
            ConnReportLinkBroken();
    }
}

void TfmMainLinks::tmComScanTimer() {
    tmComScan.stop();
    if (!ConnDialogVisible()) return;
    if (ComLink) {
        DiscardLink(ComLink);
        ConnFinishAttempt(0);
    }
    if (UsbLink) {
        DiscardLink(UsbLink);
        ConnFinishAttempt(0);
    }
    if (NetLink) {
        DiscardLink(NetLink);
        ConnFinishAttempt(0);
    }
    Connecting = false;
    ResetOperations();
}

// ---------------------------------------------------------------- handshake

void TfmMainLinks::HandleConnectReply(std::span<const std::uint8_t>) {
    Connecting = false;
    Online = true;
    PendingOperation = PENDING_NONE;
    stateRead_ = true;
    SendSimple(DeviceId, CMD_GET_MODEL, true);
    SetKeepAliveSuppressed(false);
    SetLinkTimeout(5000);
    SetLinkRetries(2);
}

void TfmMainLinks::HandleIdentityReply(std::span<const std::uint8_t> payload) {
    const std::string text(payload.begin(), payload.end());
    const char* refusal = nullptr;
    if (text.compare(0, kModelPrefix.size(), kModelPrefix) != 0 || text.size() < kModelPrefix.size())
        refusal = "SID_INFO_ERROR_UNIT";
    else if (text.size() < kModelVersionPrefix.size() ||
             text.compare(0, kModelVersionPrefix.size(), kModelVersionPrefix) != 0)
        refusal = "SID_INFO_ERROR_VERSION";
    if (refusal) {
        SendSimple(255, CMD_DISCONNECT, true);
        SetKeepAliveSuppressed(true);
        ConnHide();
        Online = false;
        ShowInformationModal(LookupText(refusal));
        tmDisconnect.start(300, TimerKind::OneShot);
        return;
    }
    SetLinkButtonCaption(LookupText("SID_ONLINE"));
    SetConnectMenuCaption(LookupText("SID_DISCONNECT"));
    SetMainWindowTitle(ConnectedTitle());
    SetLinkButtonDown(true);
    Connected = true;
    SendSimple(DeviceId, CMD_GET_STATUS, true);
}

void TfmMainLinks::HandleStatusReply(std::span<const std::uint8_t> payload) {
    if (payload[5] != 0) {
        PendingOperation = PENDING_PANEL_LOCK;
        tmLockPrompt.start(1000, TimerKind::OneShot);
        return;
    }
    SendSimple(DeviceId, CMD_GET_PRESET_TABLE, false);
}

void TfmMainLinks::HandlePresetTableReply(std::span<const std::uint8_t> payload) {
    // The handshake goes on (after an accepted unlock): the lock is no longer pending.
    if (PendingOperation == PENDING_PANEL_LOCK) PendingOperation = PENDING_NONE;
    SendSimple(DeviceId, CMD_GET_CURRENT_PRESET, true);
    UnitControl->SetPresetSlotFlags(payload);
    UnitControl->FillDefaultPresetNames();
    ProgressPrepare(LookupText("SID_UPLOAD_PARAMETER"), 0, TRANSFER_BLOCK_COUNT);
    tmProcessShow.start(100, TimerKind::OneShot);
}

void TfmMainLinks::HandleCurrentPresetReply(std::span<const std::uint8_t> payload) {
    CurrentPreset = payload[0];
    if (UsbLink)
        SendSimple(DeviceId, CMD_GET_IP, true);
    else
        SendSimple(DeviceId, CMD_GET_PRESET_NAME, 0, true);
}

void TfmMainLinks::HandleDeviceIpReply(std::span<const std::uint8_t> payload) {
    DeviceIp = (std::uint32_t{payload[0]} << 24) | (std::uint32_t{payload[1]} << 16) |
               (std::uint32_t{payload[2]} << 8) | payload[3];
    NetworkSetupApplyDeviceIp();
    SendSimple(DeviceId, CMD_GET_PRESET_NAME, 0, true);
}

void TfmMainLinks::HandlePresetNameReply(std::span<const std::uint8_t> payload) {
    const int n = payload[0];
    // Names 0..20 exist; a larger index is not a name of this processor.
    if (n >= PRESET_COUNT) return;
    UnitControl->ShowPresetName(n + 1, payload);
    if (n == CurrentPreset) UnitControl->SetPresetName(payload.subspan(1, 14));
    if (n + 1 >= PRESET_COUNT)
        SendSimple(DeviceId, CMD_READ_PARAMETERS, 0, true);
    else
        SendSimple(DeviceId, CMD_GET_PRESET_NAME, n + 1, true);
}

void TfmMainLinks::HandleParameterBlockReply(std::span<const std::uint8_t> payload) {
    const int n = payload[0];
    EnterProgramFolder();
    UnitControl->ReceiveParameterBlock(payload);
    if (n < TRANSFER_LAST_BLOCK) {
        ProgressSetPosition(n);
        SendSimple(DeviceId, CMD_READ_PARAMETERS, n + 1, true);
        return;
    }
    stateRead_ = false;
    ProgressSetPosition(TRANSFER_BLOCK_COUNT);
    ProgressClose();
    RefreshAllControls();
    StartLevelPoll();
    SetLinkControlsEnabled(true);
    SetLinkButtonDown(false);
    SetLinkButtonDown(true);
    SendSimple(DeviceId, CMD_KEEPALIVE, false);
#ifdef __GLIBC__
    // Start-up and the read leave freed memory behind (definitions read, replies decoded): hand
    // it back to the system now that the program settles into its steady state.
    malloc_trim(0);
#endif
}

std::string TfmMainLinks::ConnectedTitle() const {
    std::string title = PlainWindowTitle();
    if (!Connected && !Online) return title;
    title += "    Connected Port => ";
    if (NetLink) {
        char ip[32];
        std::snprintf(ip, sizeof ip, "%d.%d.%d.%d", int(DeviceIp >> 24 & 0xFF), int(DeviceIp >> 16 & 0xFF),
                      int(DeviceIp >> 8 & 0xFF), int(DeviceIp & 0xFF));
        title += "IP : ";
        title += ip;
    } else if (ComLink) {
        title += ComPortName;
    } else if (UsbLink) {
        title += "USB";
    }
    return title;
}

// ---------------------------------------------------------------- channel copy, link change

void TfmMainLinks::CopyChannel(int source, int destination, bool refresh) {
    if (source == destination) return;
    const int group = protocol::LinkGroupMask(destination, [this](int ch) { return UnitControl->GetLinkMask(ch); });
    if (Online) {
        // The processor copies onto the one channel each command names. A copy into a link
        // group must reach every member, or the group would hold differing members that the
        // next linked edit overwrites one from another: the destination first, then the other
        // members in ascending order, each sent once the previous one is acknowledged
        // (HandleAcknowledge); the acknowledge of the last starts the re-read. The link window
        // (refresh not set) copies onto a channel about to join a group: that channel alone.
        // The copy window's copy is an operation: not while another runs, whose acknowledges it
        // would take over (a copy already waiting among them, whose group it would cut short).
        // The link window's copies are steps of its link change, which it checked before its first.
        if (refresh && RefusedWhileAnotherRuns()) return;
        copyQueue_.clear();
        copySource_ = source;
        if (refresh) {
            PendingOperation = PENDING_REREAD;
            protocol::ForEachInGroup(destination, group, [&](int ch) {
                if (ch != destination && ch != source) copyQueue_.push_back(ch);
            });
        }
        SendCommand(CM_MCS_CMD(DeviceId, CMD_COPY_CHANNEL, source, destination), true);
        WatchOperation(true);
        return;
    }
    // Offline the model copies onto every channel of the destination's group.
    protocol::ForEachInGroup(destination, group, [&](int ch) { UnitControl->CopyChannel(source, ch); });
    if (refresh) RefreshAllControls();
}

void TfmMainLinks::ApplyLinkChange() {
    if (Online) {
        StopLevelPoll();
        PendingOperation = PENDING_REREAD;
        SendSimple(DeviceId, CMD_KEEPALIVE, true);
        WatchOperation(true);
        FocusLinkButton();
    } else {
        RefreshAllControls();
    }
}

// ---------------------------------------------------------------- level poll

void TfmMainLinks::StartLevelPoll() { tmInLevelDet.start(kLevelPollInterval, TimerKind::Periodic); }
void TfmMainLinks::StopLevelPoll() { tmInLevelDet.stop(); }
bool TfmMainLinks::LevelPollEnabled() const { return tmInLevelDet.active(); }

// ---------------------------------------------------------------- network endpoint

template <class Write>
bool TfmMainLinks::WriteAndList(Write&& write, std::string_view prefix, std::span<const std::uint8_t> bytes) {
    if (!HidData.IsVisible()) return write();
    std::lock_guard order(trafficOrderMutex_);
    const bool written = write();
    if (written && !bytes.empty()) AddTrafficLine(prefix, bytes);
    return written;
}

void TfmMainLinks::WriteSocket(const std::uint8_t* bytes, std::size_t length) {
    {
        std::lock_guard lock(netMutex_);
        lastNetFrameLength_ = static_cast<std::uint8_t>(std::min(length, lastNetFrame_.size()));
        std::copy(bytes, bytes + lastNetFrameLength_, lastNetFrame_.begin());
    }
    // The line shows frame bytes 1 to LEN + 7 (the leading 0x10 is left out). Like every
    // monitor line it is added before the bytes move on, so that a quick reply cannot be
    // listed ahead of the frame it answers.
    // The line is listed only when the socket took the bytes; a closed socket sends nothing.
    const std::size_t end = length > 4 ? std::min<std::size_t>(length, bytes[4] + 8u) : length;
    WriteAndList([&] { return ClientSocket.Send(bytes, length); }, "NET W ",
                 end > 1 ? std::span(bytes + 1, end - 1) : std::span<const std::uint8_t>());
}

std::vector<std::uint8_t> TfmMainLinks::LastNetFrame() const {
    std::lock_guard lock(netMutex_);
    return {lastNetFrame_.begin(), lastNetFrame_.begin() + lastNetFrameLength_};
}

void TfmMainLinks::ClientSocketRead() {
    const std::vector<std::uint8_t> data = ClientSocket.ReceiveAvailable();
    if (data.empty()) return;
    if (NetLink) {
        ListRead("NET R ", data);
        NetLink->Receive(data.data(), data.size());
    }
}

void TfmMainLinks::ClientSocketDisconnect() {
    // The processor closed the connection (or it broke): the network link ends now, through
    // the link-error path, after the replies that came before the close.
    if (NetLink) NetLink->TransportLost(LINK_ERR_PEER_CLOSED);
}

void TfmMainLinks::ClientSocketConnecting() { ConnSetScanLabel("Network Connecting"); }

void TfmMainLinks::ClientSocketConnect() {
    ConnSetScanLabel("Connecting IP:" + ClientSocket.RemoteAddress());
    // The network link reads the socket itself: a reply then wakes only its I/O thread.
    if (NetLink) NetLink->WatchSocket(ClientSocket.HandOffReading());
}

void TfmMainLinks::LogNetRead(const std::uint8_t* bytes, std::size_t length) {
    ListRead("NET R ", std::span(bytes, length));
}

void TfmMainLinks::NetSocketClosed() {
    // From the network link's I/O thread: the socket is closed on the GUI thread, before the
    // link's error (posted after this) is handled.
    platform::GuiDispatcher::post(selfChannel_, [this] { ClientSocket.DeactivateIfClosed(); });
}

void TfmMainLinks::ClientSocketError(int) {
    // Swallowed: a failed connection shows only as missing replies.
}

void TfmMainLinks::OpenSocketForScan() { ClientSocket.Activate(); }

void TfmMainLinks::NetworkSetupApplyDeviceIp() {
    char ip[32];
    std::snprintf(ip, sizeof ip, "%d.%d.%d.%d", int(DeviceIp >> 24 & 0xFF), int(DeviceIp >> 16 & 0xFF),
                  int(DeviceIp >> 8 & 0xFF), int(DeviceIp & 0xFF));
    ClientSocket.SetAddress(ip);
}

// ---------------------------------------------------------------- USB endpoint

void TfmMainLinks::WriteHidReport(const std::uint8_t* bytes, std::size_t length) {
    // One frame per output report: report ID 0, the frame, zero filler.
    if (length > kHidReportDataSize || !HasHidDevice()) return;
    std::array<std::uint8_t, kHidReportDataSize + 1> report{};
    std::copy(bytes, bytes + length, report.begin() + 1);
    const std::size_t frameBytes = length > 4 ? std::min<std::size_t>(length, bytes[4] + 8u) : length;
    // Listed only when the report was written.
    WriteAndList([&] { return WriteHidOutputReport(report); }, "USB W 00  ", std::span(bytes, frameBytes));
}

void TfmMainLinks::HidCtlDeviceData(std::uint8_t reportId, const std::uint8_t* data, std::size_t size) {
    // The frame's LEN (data byte 4) says how many data bytes belong to it; the rest is filler.
    std::size_t n = size;
    if (size > 4) n = std::min<std::size_t>(size, data[4] + 8u);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "USB R %02X  ", reportId);
    if (!UsbLink) return;
    ListRead(prefix, std::span(data, n));
    UsbLink->Receive(data, n);
}

// ---------------------------------------------------------------- serial traffic

void TfmMainLinks::LogComWrite(const std::uint8_t* bytes, std::size_t length) {
    AddTrafficLine("COM W ", std::span(bytes, length));
}

void TfmMainLinks::LogComRead(const std::uint8_t* bytes, std::size_t length) {
    AddTrafficLine("COM R ", std::span(bytes, length));
}

void TfmMainLinks::LogLinkNote(LLink&, std::string_view mark, std::span<const std::uint8_t> frame) {
    AddTrafficLine(mark, frame);
}

void TfmMainLinks::AddTrafficLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
    if (!HidData.IsVisible()) return;
    HidData.AddLine(FormatTrafficLine(prefix, bytes));
}

void TfmMainLinks::ListRead(std::string_view prefix, std::span<const std::uint8_t> bytes) {
    if (!HidData.IsVisible()) return;
    std::lock_guard order(trafficOrderMutex_);
    AddTrafficLine(prefix, bytes);
}

// ---------------------------------------------------------------- default hooks

std::string TfmMainLinks::LookupText(std::string_view key) const { return texts::EnglishCatalog().Text(key); }

std::string TfmMainLinks::PlainWindowTitle() const { return "KOVA DSP Processor Editor V1.3"; }

void TfmMainLinks::EnterProgramFolder() {
    if (QCoreApplication::instance()) QDir::setCurrent(QCoreApplication::applicationDirPath());
}

}  // namespace kova::links
