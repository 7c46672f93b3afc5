// Multi-step operations of the main window: store, recall, factory reset, the memory mode, and
// the acknowledge step that advances them (and the whole-unit transfers of TfmMainFiles.cpp).
//
// Each step may only be sent once the processor has acknowledged the previous one. An
// acknowledge carries no payload, so the step asks the link which frame the acknowledge answers
// (AnsweredCode): only the acknowledge of the operation's own command advances it. An
// acknowledge of anything else (a fader edit sent just before, a keep-alive) leaves the
// operation where it is.
//
// One operation at a time: while one runs (a channel copy or link change waiting for its
// acknowledges or its re-read included), every other is refused with the information window
// (RefusedWhileAnotherRuns), since it would take over the acknowledges of the first.
//
// No operation waits without end: the operation watchdog (tmOperationWatch) runs while one is in
// progress and is restarted with the link's whole retry time each time the operation moves on: a
// reply that the operation waits for arrives (AwaitedReply). Anything else the processor answers
// (the level poll, keep-alives, edits made meanwhile) is no progress. An operation that makes no
// progress for that long ends through the link-error path, exactly as a frame the link gave up on:
// the connection is closed and the connection window reports the broken link. The link itself
// reports a frame that stays unanswered; the watchdog also ends an operation whose frames are
// answered but whose awaited replies stopped coming (an acknowledge of the wrong command, a reply
// with another code than its step waits for).
#include <algorithm>
#include <cstdio>

#include "links/TfmMainLinks.h"
#include "protocol/Commands.h"

namespace kova::links {

using namespace kova::protocol;
using platform::TimerKind;

namespace {

// The command whose acknowledge advances each pending operation (-1: none does).
int AwaitedCode(int pending) {
    switch (pending) {
        case PENDING_RECALL: return CMD_RECALL_PRESET;
        case PENDING_STORE: return CMD_PRESET_NAME;
        case PENDING_STORE_CONFIRM: return CMD_STORE_PRESET;
        case PENDING_FACTORY_RESET: return CMD_FACTORY_DEFAULT;
        case PENDING_PRESET_READ: return CMD_SELECT_PRESET;
        case PENDING_UNIT_DOWNLOAD: return CMD_FACTORY_DEFAULT;
        case PENDING_UNIT_SLOT: return CMD_WRITE_EEPROM;
        default: return -1;
    }
}

// Whether the acknowledge of the command answered (-1: of none) moves the pending operation on.
bool AcknowledgeMovesOn(int pending, int answered) {
    if (answered < 0) return false;
    // A copy or link change: its own command, the channel copy or the link change's keep-alive.
    if (pending == PENDING_REREAD) return answered == CMD_COPY_CHANNEL || answered == CMD_KEEPALIVE;
    return answered == AwaitedCode(pending);
}

// Whether an acknowledge counts as one setting of a preset-file push: it answers a command, and
// not a keep-alive.
bool CountsForPush(int answered) { return answered >= 0 && answered != CMD_KEEPALIVE; }

}  // namespace

int TfmMainLinks::AnsweredCode() const {
    if (!answered_ || answered_->size() < 6) return -1;
    return (*answered_)[5];
}

void TfmMainLinks::ResetOperations() {
    PendingOperation = PENDING_NONE;
    copyQueue_.clear();
    BulkMode = 0;
    filePushAcks_ = 0;
    transfer_ = Transfer::None;
    stateRead_ = false;
    tmOperationWatch.stop();
    // An ID change belongs to its connection: the next one takes the processor's ID afresh.
    idChange_ = IdChange::None;
    replacedId_ = 0;
}

// ---------------------------------------------------------------- operation watchdog

bool TfmMainLinks::OperationBlocksAnother() const {
    if (!Online) return false;
    // The unlock prompt's wait belongs to the handshake, whose state read counts below.
    const bool pending = PendingOperation != PENDING_NONE && PendingOperation != PENDING_PANEL_LOCK;
    return pending || stateRead_ || BulkMode == BULK_FILE_PUSH || transfer_ != Transfer::None;
}

bool TfmMainLinks::OperationInProgress() const {
    // Not the handshake waiting for the user at the unlock prompt.
    return PendingOperation != PENDING_PANEL_LOCK && OperationBlocksAnother();
}

bool TfmMainLinks::RefusedWhileAnotherRuns() {
    if (!OperationBlocksAnother()) return false;
    // The window that asked (a preset window, the factory-default window, the link window) may
    // close as after an operation that started, and the main window may be live (the state read
    // before its progress window, a channel copy or link change and its re-read, a factory
    // reset): without a word the user would take the refused operation for made.
    ShowInformationModal(LookupText("SID_INFO_OPERATION_RUNNING"));
    return true;
}

bool TfmMainLinks::AwaitedReply(std::uint8_t code) const {
    const int answered = AnsweredCode();
    switch (code) {
        case CMD_ACK:
            if (PendingOperation != PENDING_NONE) return AcknowledgeMovesOn(PendingOperation, answered);
            return BulkMode == BULK_FILE_PUSH && CountsForPush(answered);
        case CMD_GET_LEVELS:
            // The end marker of a preset-file push (FinishFilePush); a level poll is no step.
            return BulkMode == BULK_FILE_PUSH && answered == CMD_GET_LEVELS;
        case CMD_GET_MODEL:
        case CMD_GET_STATUS:
        case CMD_GET_PRESET_TABLE:
        case CMD_GET_CURRENT_PRESET:
        case CMD_GET_IP:
        case CMD_GET_PRESET_NAME:
        case CMD_PARAMETER_BLOCK_REPLY:
            return stateRead_;
        case CMD_READ_EEPROM:
        case CMD_READ_PRESET_BLOCK:
            return transfer_ == Transfer::Upload;
        case CMD_DOWNLOAD:
            return transfer_ == Transfer::Download;
        default:
            return false;
    }
}

void TfmMainLinks::WatchOperation(bool progressed) {
    LLink* link = ActiveLink();
    if (!link || !OperationInProgress()) {
        tmOperationWatch.stop();
        return;
    }
    if (progressed || !tmOperationWatch.active())
        tmOperationWatch.start(std::max<platform::Millis>(link->RetryTime(), 1), TimerKind::OneShot);
}

void TfmMainLinks::tmOperationWatchTimer() {
    tmOperationWatch.stop();
    LLink* link = ActiveLink();
    if (!link || !OperationInProgress()) return;
    AddTrafficLine("STALLED (no progress within the retry time) ", {});
    // The same report as a frame the link gave up on, through the same path.
    PostLinkError(*link, LINK_ERR_NO_REPLY, DeviceId);
}

// ---------------------------------------------------------------- acknowledge step

void TfmMainLinks::HandleAcknowledge(std::span<const std::uint8_t>) {
    const int answered = AnsweredCode();
    const int pending = PendingOperation;
    if (pending == PENDING_NONE) {
        // A preset file being pushed: each acknowledged setting moves the progress bar.
        if (BulkMode == BULK_FILE_PUSH && CountsForPush(answered)) {
            ++filePushAcks_;
            ProgressSetPosition(std::min(filePushAcks_, PRESET_LOAD_COMMAND_COUNT));
        }
        return;
    }
    // PENDING_PANEL_LOCK waits for the unlock prompt, not for an acknowledge: it ends when the
    // handshake resumes (preset table reply) or the connection ends.
    if (!AcknowledgeMovesOn(pending, answered)) return;
    if (pending == PENDING_REREAD) {
        if (answered == CMD_COPY_CHANNEL && !copyQueue_.empty()) {
            // The next member of the destination's link group.
            const int next = copyQueue_.front();
            copyQueue_.erase(copyQueue_.begin());
            SendCommand(CM_MCS_CMD(DeviceId, CMD_COPY_CHANNEL, copySource_, next), true);
            return;
        }
        PendingOperation = PENDING_NONE;
        stateRead_ = true;
        SetLinkTimeout(5000);
        SendSimple(DeviceId, CMD_GET_PRESET_TABLE, true);
        return;
    }
    switch (pending) {
        case PENDING_RECALL:
            // The parameter blocks that follow run as the end of the handshake: progress per
            // block, reload of every control, level poll on.
            PendingOperation = PENDING_NONE;
            stateRead_ = true;
            SetLinkTimeout(5000);
            SendSimple(DeviceId, CMD_READ_PARAMETERS, 0, true);
            break;
        case PENDING_STORE:
            PendingOperation = PENDING_STORE_CONFIRM;
            SetLinkTimeout(10000);
            SendSimple(DeviceId, CMD_STORE_PRESET, CurrentPreset, true);
            ProgressSetPosition(1);
            break;
        case PENDING_STORE_CONFIRM:
            PendingOperation = PENDING_NONE;
            SendSimple(DeviceId, CMD_KEEPALIVE, false);
            // The processor holds the preset now: only now do the lists show its name.
            SetRecallPresetRowName(CurrentPreset, storedName_);
            SetStorePresetRowName(CurrentPreset - 1, storedName_);
            ProgressSetPosition(2);
            ProgressClose();
            StartLevelPoll();
            break;
        case PENDING_FACTORY_RESET:
            PendingOperation = PENDING_NONE;
            SetLinkTimeout(5000);
            SendCommand(CM_MCS_MCU_RESET(DeviceId), true);
            // The processor restarts; the USB device stays held for the next connection. The
            // link is closed 300 ms later and the connection dialog reports it broken, ready for
            // a new scan.
            restartPlanned_ = true;
            tmDisconnect.start(300, TimerKind::OneShot);
            break;
        case PENDING_PRESET_READ:
            PendingOperation = PENDING_NONE;
            SetLinkTimeout(5000);
            SendSimple(DeviceId, CMD_READ_PRESET_BLOCK, 0, true);
            break;
        case PENDING_UNIT_DOWNLOAD:
            PendingOperation = PENDING_UNIT_SLOT;
            SendCommand(CM_MCS_WRITE_EEPROM(DeviceId, 1, 18, std::span(UnitInfo).subspan(1, 18)), true);
            break;
        case PENDING_UNIT_SLOT:
            PendingOperation = PENDING_NONE;
            DownloadNextSlot();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- store, recall, reset

bool TfmMainLinks::StorePreset(int slot, std::string_view name) {
    if (!Online || slot < 0 || slot >= PRESET_COUNT || RefusedWhileAnotherRuns()) return false;
    PendingOperation = PENDING_STORE;
    StopLevelPoll();
    ResetLevelMeters();

    CurrentPreset = slot + 1;
    UnitControl->SetPresetSlotUsed(slot);
    std::array<std::uint8_t, PRESET_NAME_SIZE> padded;
    padded.fill(' ');
    std::copy_n(name.begin(), std::min(name.size(), padded.size()), padded.begin());
    UnitControl->SetPresetName(padded);
    storedName_.assign(padded.begin(), padded.end());

    char number[8];
    std::snprintf(number, sizeof number, "U%02d", slot + 1);
    ShowPresetNumberLabel(number);
    ShowPresetNameLabel(std::string(padded.begin(), padded.end()));

    SetLinkTimeout(10000);
    const auto& live = UnitControl->GetPresetName();
    SendCommand(CM_MCS_PRESETNAME(DeviceId, std::span(live.data(), live.size())), true);

    ProgressPrepare(LookupText("SID_STORE_PRESET"), 0, 2);
    WatchOperation(true);
    ProgressShowModal();
    return true;
}

bool TfmMainLinks::RecallPreset(int number) {
    if (!Online || RefusedWhileAnotherRuns()) return false;
    PendingOperation = PENDING_RECALL;
    StopLevelPoll();
    ResetLevelMeters();
    SetLinkTimeout(10000);
    CurrentPreset = number;
    SendSimple(DeviceId, CMD_RECALL_PRESET, number, true);
    ProgressPrepare(LookupText("SID_LOAD_PRESET"), 0, TRANSFER_BLOCK_COUNT);
    WatchOperation(true);
    ProgressShowModal();
    return true;
}

bool TfmMainLinks::SendFactoryReset() {
    if (!Online || RefusedWhileAnotherRuns()) return false;
    PendingOperation = PENDING_FACTORY_RESET;
    StopLevelPoll();
    ResetLevelMeters();
    SetLinkTimeout(10000);
    SendSimple(DeviceId, CMD_FACTORY_DEFAULT, true);
    WatchOperation(true);
    return true;
}

void TfmMainLinks::MemorizeClick(int tag) {
    SetMemoryModeChecked(tag);
    UnitControl->SetMemoryMode(static_cast<std::uint16_t>(tag));
    if (!Online) return;
    SendSimple(DeviceId, CMD_MEMORY_MODE, tag, true);
    SetLinkTimeout(10000);
}

}  // namespace kova::links
