/*
 * Lets the protocol targets drive a model with no window: each command is serialised, a framed one
 * must parse back without error or the process traps, and the count of commands is kept.
 */
#pragma once
// Main-window services that serialise every command (as the send path does) and drop it.
#include "protocol/MainWindowServices.h"

namespace kova::protocol::fuzzing {

class NullMainWindow : public IMainWindowServices {
 public:
  void SendCommand(const LCmd& command, bool, bool framed) override {
    const CommandFrame frame = LCmd::Serialize(command, framed);
    LCmd back;
    if (framed && LCmd::Parse(frame.span(), true, back) != FrameError::None) __builtin_trap();
    ++sent;
  }
  bool IsUpdating() const override { return false; }
  int GetDeviceId() const override { return 1; }
  void MarkCurveDirty(int) override {}
  void SetStorePresetRowName(int, std::string_view) override {}
  void SetRecallPresetRowName(int, std::string_view) override {}
  std::optional<std::string> RunSaveUnitDialog() override { return std::nullopt; }
  // Counts every command, framed or not; preset_file_fuzz requires exactly 284 after one preset
  // load.
  long sent = 0;
};

}  // namespace kova::protocol::fuzzing
