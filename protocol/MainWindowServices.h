#pragma once
// What the parameter model needs from the main window. The main window implements this
// interface; tests implement it with a recording fake.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/LCmd.h"

namespace kova::protocol {

class IMainWindowServices {
 public:
  virtual ~IMainWindowServices() = default;

  // Serialises the command and enqueues it on the active link (TfmMain::SendCommand). noMerge
  // forbids the link queue to replace a queued frame of the same code with this one; framed is
  // always set by the model. With no link open the command is dropped.
  virtual void SendCommand(const LCmd& command, bool noMerge, bool framed = true) = 0;
  // The main window's update guard (TfmMain::IsUpdating): true while it loads its controls from
  // the model; setters then store but send nothing.
  virtual bool IsUpdating() const = 0;
  // TfmMain::DeviceId, 1-250: the address of every command the model builds.
  virtual int GetDeviceId() const = 0;
  // TfmMain::MarkCurveDirty: the channel's response curves need redrawing.
  virtual void MarkCurveDirty(int channel) = 0;
  // TfmStorePreset::SetRowName (row 0-20) and TfmRecallPreset::SetRowName (row 0-21): name is
  // the 14 name bytes in the 8-bit codec, NUL bytes already turned into blanks.
  virtual void SetStorePresetRowName(int row, std::string_view name) = 0;
  virtual void SetRecallPresetRowName(int row, std::string_view name) = 0;
  // Runs the whole-unit save dialog (TfmMain::sdSaveUnit) modally; the chosen path (UTF-8, as
  // the file system takes it) or nothing when the user cancels.
  virtual std::optional<std::string> RunSaveUnitDialog() = 0;
};

}  // namespace kova::protocol
