#pragma once
// The program's own HID library on Linux: "HID.dll" and "SetupApi.dll" as modules of named entry
// points (ModuleLoader.h, HidBinding.h) over hidraw and sysfs.
//
// - Enumeration: the hidraw nodes listed in /sys/class/hidraw, in node-number order; a device
//   keeps its DevInst while it stays plugged in (keyed by its sysfs device path, which is new
//   after every re-plug).
// - Attributes: HID_ID of the device's uevent (bus:vendor:product) and the USB device's bcdDevice.
// - Capabilities: the report descriptor (sysfs report_descriptor) parsed for the input, output
//   and feature report lengths (report ID byte counted).
// - Reads: poll + read on the node; hidraw gives unnumbered reports without their report ID
//   byte, so a 0 is put in front of them: every report handed up starts with its report ID.
// - Writes: the report as it is (hidraw takes report ID 0 for an unnumbered report).
// - Feature, input and output reports through the hidraw ioctls; strings from sysfs.
// - Device changes: inotify on /dev for hidraw nodes appearing or going (settled for half a
//   second, so that udev has set the node's permissions), and a rescan every two seconds.
#include <memory>
#include <string>
#include <string_view>

#include "links/hid/ModuleLoader.h"

namespace kova::links::hid {

// The module for "HID.dll" or "SetupApi.dll" (case-insensitive), null for any other name, and
// null for both while the environment variable KOVA_HID_LIBRARY_ABSENT is set (not "0"): test
// runs of windows that own a device controller set it, so that they never open the machine's
// own hidraw nodes.
std::shared_ptr<const HidModule> HidrawModule(std::string_view libraryName);

// Helpers of the hidraw module, exposed for tests on files of their own making.
// Fields of a uevent text: HID_ID "0003:00000168:00000821" gives bus, vendor and product.
bool ParseHidId(std::string_view uevent, std::uint16_t& vendor, std::uint16_t& product);
std::string UeventField(std::string_view uevent, std::string_view key);

// Where the module looks for hidraw devices: the sysfs class folder (/sys/class/hidraw) and the
// device-node folder (/dev). Tests point them at a tree of their own.
void SetHidrawRoots(std::string classFolder, std::string nodeFolder);

}  // namespace kova::links::hid
