/*
 * Implements IMainWindowServices by recording every call in public vectors and answering queries
 * from public fields. A test drives LUnitControl, then reads sent, dirty and the preset rows.
 * Setting updating, deviceId or savePath beforehand changes what the model sees.
 */
#pragma once
// Recording stand-in for the main window's services.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/LCmd.h"
#include "protocol/MainWindowServices.h"

namespace kova::protocol::testing {

class FakeMainWindow : public IMainWindowServices {
 public:
  struct Sent {
    LCmd command;
    bool noMerge;
    bool framed;
    // Re-serialises the recorded command with its own framed flag, giving the hex a receiver would
    // get.
    std::string Hex() const { return ToHex(LCmd::Serialize(command, framed).span()); }
  };

  void SendCommand(const LCmd& command, bool noMerge, bool framed) override {
    sent.push_back({command, noMerge, framed});
  }
  bool IsUpdating() const override { return updating; }
  int GetDeviceId() const override { return deviceId; }
  void MarkCurveDirty(int channel) override { dirty.push_back(channel); }
  void SetStorePresetRowName(int row, std::string_view name) override { storeRows.emplace_back(row, name); }
  void SetRecallPresetRowName(int row, std::string_view name) override { recallRows.emplace_back(row, name); }
  // With savePath left empty the dialog reports no choice, and the run counter still counts the
  // call.
  std::optional<std::string> RunSaveUnitDialog() override {
    ++saveDialogRuns;
    return savePath;
  }

  std::vector<Sent> sent;
  bool updating = false;
  int deviceId = 1;
  std::vector<int> dirty;
  std::vector<std::pair<int, std::string>> storeRows, recallRows;
  std::optional<std::string> savePath;
  int saveDialogRuns = 0;
};

}  // namespace kova::protocol::testing
