// Preset files and whole-unit transfers of the main window's File menu: a preset file (".prs")
// is saved from the live settings or loaded into them (and, online, pushed to the processor
// setting by setting); a whole-unit file (".unt") is uploaded from the processor or downloaded
// into it. The file layouts are the parameter model's (protocol/PresetFile.h).
//
// Upload: information block (reply 25), then per stored preset CMD_SELECT_PRESET, its
// acknowledge, and 26 blocks of reply 40; the file is written 300 ms after the last block, outside
// the reply delivery. Download: the whole file is checked first; then CMD_FACTORY_DEFAULT, the
// information block, and per preset in use 26 CMD_DOWNLOAD blocks each answered by reply 37; then
// the processor restarts and the link is closed.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "links/TfmMainLinks.h"
#include "protocol/Commands.h"
#include "protocol/PresetFile.h"

namespace kova::links {

using namespace kova::protocol;
using platform::TimerKind;

namespace {

// Bytes of a slot image the download sends: 1..1262 (25 blocks of 50, one of 12).
constexpr std::size_t kDownloadedBytes = 1262;
constexpr std::size_t kLastBlockBytes = kDownloadedBytes - TRANSFER_LAST_BLOCK * TRANSFER_BLOCK_SIZE;  // 12
constexpr std::size_t kUnitFileMaxSize = UNIT_FILE_HEADER_SIZE + UNIT_SLOT_IMAGE_COUNT * UNIT_FILE_RECORD_STRIDE;
constexpr std::uint8_t kSlotInUse = 0xFF;

bool HasMagic(std::span<const std::uint8_t> file) {
    return file.size() >= PRESET_FILE_MAGIC_SIZE &&
           std::memcmp(file.data(), PRESET_FILE_MAGIC.data(), PRESET_FILE_MAGIC_SIZE) == 0;
}

std::string SizeReason(std::size_t size, const char* expectation) {
    return "The file holds " + std::to_string(size) + " bytes; " + expectation;
}

}  // namespace

void TfmMainLinks::ShowFileError(std::string_view key, const std::string& reason) {
    LastFileError = reason;
    std::string text = LookupText(key);
    if (!reason.empty()) text += "\n" + reason;
    ShowInformationModal(text);
}

bool TfmMainLinks::FileRefused(std::string_view key, const std::string& reason) {
    ShowFileError(key, reason);
    return false;
}

// ---------------------------------------------------------------- preset files

void TfmMainLinks::OpenClick() {
    SetUiUpdateGuard(true);
    OpenPresetFile();
    SetUiUpdateGuard(false);
    RepaintResponsePlots();
}

bool TfmMainLinks::OpenPresetFile() {
    // Loading a file into the settings while another operation reads or writes them would
    // leave the editor and the processor apart; the file is not even asked for.
    if (RefusedWhileAnotherRuns()) return false;
    const std::optional<std::string> path = AskOpenFileName(kPresetFileFilter);
    if (!path) return false;
    ClearEqSelection();

    std::vector<std::uint8_t> file;
    FileResult r = ReadWholeFile(*path, file, SID_INFO_ERROR_FILE, PRESET_FILE_SIZE);
    if (!r.ok()) return FileRefused(SID_INFO_ERROR_FILE, r.systemMessage);
    if (file.size() != PRESET_FILE_SIZE)
        return FileRefused(SID_INFO_ERROR_FILE, SizeReason(file.size(), "a preset file holds exactly 1278."));
    if (!HasMagic(file))
        return FileRefused(SID_INFO_ERROR_FILE, "The file does not begin with " + std::string(PRESET_FILE_MAGIC) + ".");
    std::vector<std::uint8_t> image;
    r = ParsePresetFile(file, image);
    if (!r.ok()) return FileRefused(SID_INFO_ERROR_FILE, r.systemMessage);
    LastFileError.clear();
    // The file dialog ran its own event loop: an operation may have started meanwhile.
    if (RefusedWhileAnotherRuns()) return false;

    // Only a push to a connected processor is tracked: offline nothing is sent, and no push
    // state may wait for a later connection.
    const bool push = Online;
    if (push) {
        BulkMode = BULK_FILE_PUSH;
        filePushAcks_ = 0;
        transferFile_ = std::filesystem::path(*path).filename().string();
        StopLevelPoll();
    }
    UnitControl->LoadPreset(image);
    if (push) {
        // The end marker behind all the settings: its level reply ends the push.
        SendSimple(DeviceId, CMD_GET_LEVELS, true);
        ProgressSetPosition(0);
        ProgressSetMax(PRESET_LOAD_COMMAND_COUNT);
        WatchOperation(true);
        ProgressShowModal();
    }
    const bool guard = UiUpdateGuard;
    SetUiUpdateGuard(true);
    RefreshAllControls();
    SetUiUpdateGuard(guard);
    return true;
}

void TfmMainLinks::FinishFilePush() {
    if (BulkMode != BULK_FILE_PUSH) return;
    // A level reply that answers a poll sent before the push, or that comes before every setting
    // was acknowledged, is not the end of the push.
    if (AnsweredCode() != CMD_GET_LEVELS || filePushAcks_ < PRESET_LOAD_COMMAND_COUNT) return;
    BulkMode = 0;
    filePushAcks_ = 0;
    SendSimple(DeviceId, CMD_KEEPALIVE, false);
    ProgressClose();
    StartLevelPoll();
}

void TfmMainLinks::SavePresetFile() {
    const std::optional<std::string> path = AskSaveFileName(kPresetFileFilter);
    if (path) {
        const FileResult r = protocol::SavePresetFile(*path, UnitControl->Params);
        if (!r.ok()) ShowFileError(SID_INFO_ERROR_FILE, r.path + ": " + r.systemMessage);
    }
    EnterProgramFolder();
}

// ---------------------------------------------------------------- whole-unit upload

bool TfmMainLinks::UploadUnit() {
    if (!Online) {
        ShowInformationModal(LookupText("SID_INFO_CON_FIRST"));
        return false;
    }
    if (RefusedWhileAnotherRuns()) return false;
    int used = 0;
    ReadPresetSlot = 255;
    for (int slot = 0; slot < PRESET_COUNT; ++slot) {
        if (!UnitControl->IsPresetSlotUsed(slot)) continue;
        if (used++ == 0) ReadPresetSlot = slot + 1;
    }
    if (used == 0) {
        ShowInformationModal(LookupText("SID_INFO_NO_SAVE_EXIST"));
        return false;
    }
    StopLevelPoll();
    ResetLevelMeters();
    transfer_ = Transfer::Upload;
    uploadSlotsDone_ = 0;
    SendCommand(CM_MCS_READ_EEPROM(DeviceId, 0, UNIT_INFO_SIZE), true);
    ProgressPrepare(LookupText("SID_UPLOAD_PRESET"), 0, used);
    WatchOperation(true);
    ProgressShowModal();
    return true;
}

void TfmMainLinks::HandleUnitInfoReply(std::span<const std::uint8_t> payload) {
    if (transfer_ != Transfer::Upload) return;
    UnitControl->SetUnitInfo(payload);
    RequestPresetImage(ReadPresetSlot);
}

void TfmMainLinks::RequestPresetImage(int slot) {
    PendingOperation = PENDING_PRESET_READ;
    SendSimple(DeviceId, CMD_SELECT_PRESET, slot, true);
}

void TfmMainLinks::HandlePresetBlockReply(std::span<const std::uint8_t> payload) {
    if (transfer_ != Transfer::Upload) return;
    const int n = payload[0];
    UnitControl->ReceivePresetBlock(ReadPresetSlot, payload);
    if (n < TRANSFER_LAST_BLOCK) {
        SendSimple(DeviceId, CMD_READ_PRESET_BLOCK, n + 1, true);
        return;
    }
    ++uploadSlotsDone_;
    do {
        ++ReadPresetSlot;
    } while (ReadPresetSlot < UNIT_SLOT_IMAGE_COUNT && !UnitControl->IsPresetSlotUsed(ReadPresetSlot - 1));
    if (ReadPresetSlot < UNIT_SLOT_IMAGE_COUNT) {
        ProgressSetPosition(uploadSlotsDone_);
        RequestPresetImage(ReadPresetSlot);
        return;
    }
    // Complete: the file is written by tmUpload, outside this reply delivery.
    transfer_ = Transfer::None;
    SendSimple(DeviceId, CMD_KEEPALIVE, false);
    ProgressSetPosition(uploadSlotsDone_);
    ProgressClose();
    tmUpload.start(300, TimerKind::OneShot);
    StartLevelPoll();
}

void TfmMainLinks::tmUploadTimer() {
    tmUpload.stop();
    const FileResult r = UnitControl->SaveUnitFile();
    if (r.status == FileStatus::Failed) ShowFileError(SID_INFO_ERROR_FILE, r.path + ": " + r.systemMessage);
    EnterProgramFolder();
    // The level poll's first request follows 300 ms from now.
    if (Online) StartLevelPoll();
}

// ---------------------------------------------------------------- whole-unit download

int TfmMainLinks::CheckUnitFile(std::span<const std::uint8_t> file) {
    auto refuse = [this](std::string reason) {
        LastFileError = std::move(reason);
        return -1;
    };
    if (file.size() < UNIT_FILE_MIN_SIZE)
        return refuse(SizeReason(file.size(), "a unit file holds at least 26747."));
    if (file.size() > kUnitFileMaxSize)
        return refuse("The file is longer than " + std::to_string(kUnitFileMaxSize) +
                      " bytes (22 records); it is not a unit file.");
    if (!HasMagic(file)) return refuse("The file does not begin with " + std::string(PRESET_FILE_MAGIC) + ".");

    UnitFileContents contents;
    const FileResult r = ParseUnitFile(file, contents);
    if (!r.ok()) return refuse(r.systemMessage);

    int presets = 0;
    for (int k = 1; k <= UNIT_SLOT_IMAGE_COUNT; ++k) {
        const PresetSlotRecord& image = contents.SlotImages[static_cast<std::size_t>(k - 1)];
        if (image[1] != kSlotInUse) continue;
        const std::string record = "Record " + std::to_string(k);
        if (k > PRESET_COUNT) return refuse(record + " holds a preset; a unit holds at most 21.");
        if (image[0] != k)
            return refuse(record + " names slot " + std::to_string(image[0]) + " instead of " + std::to_string(k) + ".");
        // The record must supply every byte the download sends (0..1262).
        const std::size_t start = UNIT_FILE_HEADER_SIZE + static_cast<std::size_t>(k - 1) * UNIT_FILE_RECORD_STRIDE;
        const std::size_t supplied = file.size() > start ? file.size() - start : 0;
        if (supplied < kDownloadedBytes + 1)
            return refuse(record + " is incomplete: " + std::to_string(supplied) + " of " +
                          std::to_string(kDownloadedBytes + 1) + " bytes.");
        ++presets;
    }
    UnitInfo = contents.UnitInfo;
    PresetSlotImages = contents.SlotImages;
    LastFileError.clear();
    return presets;
}

bool TfmMainLinks::DownloadUnit() {
    if (!Online) {
        ShowInformationModal(LookupText("SID_INFO_CON_FIRST"));
        return false;
    }
    if (RefusedWhileAnotherRuns()) return false;
    const std::optional<std::string> path = AskOpenFileName(kUnitFileFilter);
    if (!path) return false;
    std::vector<std::uint8_t> file;
    const FileResult r = ReadWholeFile(*path, file, SID_INFO_ERROR_DOWNLAOD, kUnitFileMaxSize);
    if (!r.ok()) return FileRefused(SID_INFO_ERROR_DOWNLAOD, r.systemMessage);
    // Everything is checked before the first command: a bad file must not even start the
    // factory reset that begins a download.
    const int presets = CheckUnitFile(file);
    if (presets < 0) return FileRefused(SID_INFO_ERROR_DOWNLAOD, LastFileError);
    // The file dialog ran its own event loop: an operation may have started meanwhile.
    if (!Online || RefusedWhileAnotherRuns()) return false;

    DownloadSlot = 1;
    downloadSlotsDone_ = 0;
    StopLevelPoll();
    ResetLevelMeters();
    SetLinkTimeout(10000);
    transfer_ = Transfer::Download;
    transferFile_ = std::filesystem::path(*path).filename().string();
    PendingOperation = PENDING_UNIT_DOWNLOAD;
    SendSimple(DeviceId, CMD_FACTORY_DEFAULT, true);

    DisableMainWindow();
    ProgressPrepare(LookupText("SID_DOWNLOAD_PRESET"), 0, presets);
    ProgressShow();
    WatchOperation(true);
    return true;
}

void TfmMainLinks::DownloadNextSlot() {
    if (transfer_ != Transfer::Download) return;
    for (; DownloadSlot <= UNIT_SLOT_IMAGE_COUNT; ++DownloadSlot) {
        const PresetSlotRecord& image = PresetSlotImages[static_cast<std::size_t>(DownloadSlot - 1)];
        if (image[1] != kSlotInUse) continue;
        std::copy_n(image.begin() + 1, TRANSFER_BLOCK_SIZE, DownloadChunk.begin());
        SendCommand(CM_MCS_DOWNLOAD(DeviceId, image[0] - 1, 0, TRANSFER_BLOCK_SIZE, DownloadChunk), true);
        return;
    }
    EndDownload();
}

void TfmMainLinks::HandleDownloadBlockReply(std::span<const std::uint8_t> payload) {
    if (transfer_ != Transfer::Download || DownloadSlot < 1 || DownloadSlot > UNIT_SLOT_IMAGE_COUNT) return;
    const int n = payload[0];
    const PresetSlotRecord& image = PresetSlotImages[static_cast<std::size_t>(DownloadSlot - 1)];
    if (n < TRANSFER_LAST_BLOCK - 1) {
        const std::size_t from = 1 + TRANSFER_BLOCK_SIZE * static_cast<std::size_t>(n + 1);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), TRANSFER_BLOCK_SIZE, DownloadChunk.begin());
        SendCommand(CM_MCS_DOWNLOAD(DeviceId, DownloadSlot - 1, n + 1, TRANSFER_BLOCK_SIZE, DownloadChunk), true);
        return;
    }
    if (n == TRANSFER_LAST_BLOCK - 1) {
        const std::size_t from = 1 + TRANSFER_BLOCK_SIZE * TRANSFER_LAST_BLOCK;  // 1251
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), kLastBlockBytes, DownloadChunk.begin());
        SendCommand(CM_MCS_DOWNLOAD(DeviceId, DownloadSlot - 1, TRANSFER_LAST_BLOCK, static_cast<int>(kLastBlockBytes),
                                    std::span(DownloadChunk).first(kLastBlockBytes)),
                    true);
        return;
    }
    ++DownloadSlot;
    ++downloadSlotsDone_;
    ProgressSetPosition(downloadSlotsDone_);
    if (DownloadSlot <= UNIT_SLOT_IMAGE_COUNT)
        DownloadNextSlot();
    else
        EndDownload();
}

void TfmMainLinks::EndDownload() {
    transfer_ = Transfer::None;
    ProgressHide();
    ProgressSetStatus("");
    EnableMainWindow();
    FocusMainWindow();
    // The processor restarts with what it received; the link is closed 300 ms later and the
    // connection dialog reports it broken, ready for a new scan.
    SendCommand(CM_MCS_MCU_RESET(DeviceId), true);
    restartPlanned_ = true;
    tmDisconnect.start(300, TimerKind::OneShot);
}

}  // namespace kova::links
