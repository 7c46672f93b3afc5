#pragma once
// The preset file (".prs") and the whole-unit file (".unt"): layouts, checks, file names and
// safe writing.
//
// Preset file, exactly 1278 bytes: PRESET_FILE_MAGIC, the 1260-byte preset image, CR LF.
// Unit file, 26789 bytes: PRESET_FILE_MAGIC, the 19-byte UnitInfo, then for memories 1-21 a
// 1272-byte slot record followed by CR LF. A slot record of a memory in use is [p][the first
// 1271 bytes of the memory]; of an empty memory, 1272 bytes 0x64.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/PresetImage.h"

namespace kova::protocol {

inline constexpr std::string_view PRESET_FILE_MAGIC = "****ZUVOR013****";
inline constexpr std::size_t PRESET_FILE_MAGIC_SIZE = 16;
inline constexpr std::size_t PRESET_FILE_SIZE = 1278;
inline constexpr std::size_t UNIT_INFO_SIZE = 19;
inline constexpr std::size_t PRESET_SLOT_RECORD_SIZE = 1272;
inline constexpr std::size_t UNIT_FILE_RECORD_STRIDE = PRESET_SLOT_RECORD_SIZE + 2;
inline constexpr std::size_t UNIT_FILE_HEADER_SIZE = PRESET_FILE_MAGIC_SIZE + UNIT_INFO_SIZE;  // 35
inline constexpr std::size_t UNIT_FILE_SIZE = UNIT_FILE_HEADER_SIZE + 21 * UNIT_FILE_RECORD_STRIDE;  // 26789
// The smallest unit file the download accepts: magic, UnitInfo and 21 records without line ends.
inline constexpr std::size_t UNIT_FILE_MIN_SIZE = UNIT_FILE_HEADER_SIZE + 21 * PRESET_SLOT_RECORD_SIZE;  // 26747
inline constexpr std::uint8_t EMPTY_SLOT_FILL = 0x64;
// Slot images a unit file can fill (numbered 1..22 by the download).
inline constexpr std::size_t UNIT_FILE_MAX_SLOT_IMAGES = 22;

// Message keys of the text catalogue.
inline constexpr std::string_view SID_INFO_ERROR_FILE = "SID_INFO_ERROR_FILE";
inline constexpr std::string_view SID_INFO_ERROR_DOWNLAOD = "SID_INFO_ERROR_DOWNLAOD";

using UnitInfoBytes = std::array<std::uint8_t, UNIT_INFO_SIZE>;
using PresetSlotRecord = std::array<std::uint8_t, PRESET_SLOT_RECORD_SIZE>;
// A stored preset memory as the model keeps it: [memory number][1272 bytes read from it].
using PresetMemoryRecord = std::array<std::uint8_t, 1 + PRESET_SLOT_RECORD_SIZE>;

enum class FileStatus { Ok, Cancelled, Failed };

// Outcome of a file operation. On failure messageKey is the catalogue key to show and
// systemMessage the operating system's reason (may be empty).
struct FileResult {
  FileStatus status = FileStatus::Ok;
  std::string messageKey;
  std::string systemMessage;
  std::string path;  // the file actually written or read
  bool ok() const { return status == FileStatus::Ok; }
};

// File name rule of the save operations: when the last path component ends in "." + ext in any
// case, that ending becomes lower case; otherwise "." + ext is appended. Folders are never
// touched. ext is given without the point ("prs", "unt").
std::string ApplyFileExtension(std::string_view path, std::string_view ext);

// Writes bytes to path through a temporary file in the same folder that is renamed over the
// old file, so the old file survives a failed write. Failure: SID_INFO_ERROR_FILE.
FileResult WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);
// Reads a whole file; failure: messageKey as given.
FileResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string_view failureKey,
                         std::size_t maxSize);

// Preset file content: magic, image of block, CR LF (1278 bytes).
std::vector<std::uint8_t> BuildPresetFile(const ParameterBlock& block);
// Checks size (exactly 1278) and magic; on success image receives the 1262 bytes after the
// magic (the image and its CR LF), as LUnitControl::LoadPreset takes them.
FileResult ParsePresetFile(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& image);
FileResult ReadPresetFile(const std::string& path, std::vector<std::uint8_t>& image);
// Saves block as a preset file under ApplyFileExtension(chosenPath, "prs").
FileResult SavePresetFile(const std::string& chosenPath, const ParameterBlock& block);

// The slot record of memory p (1-21) for the unit file.
PresetSlotRecord BuildPresetSlotRecord(int p, bool used, const PresetMemoryRecord& memory);
std::vector<std::uint8_t> BuildUnitFile(const UnitInfoBytes& unitInfo, std::span<const std::uint8_t> slotUsed,
                                        std::span<const PresetMemoryRecord> memories);

// A unit file as the download reads it.
struct UnitFileContents {
  UnitInfoBytes UnitInfo{};
  // Slot images 1..22 (index 0 = image 1): [slot number][0xFF when in use][stored image...].
  // Bytes the file does not supply are 0.
  std::array<PresetSlotRecord, UNIT_FILE_MAX_SLOT_IMAGES> SlotImages{};
  std::size_t ImageCount = 0;  // images the file supplied bytes for
};
// Checks size (at least 26747) and magic (SID_INFO_ERROR_DOWNLAOD otherwise) and cuts the rest
// into 1274-byte records; bytes beyond the 22nd image are ignored.
FileResult ParseUnitFile(std::span<const std::uint8_t> file, UnitFileContents& out);
FileResult ReadUnitFile(const std::string& path, UnitFileContents& out);

}  // namespace kova::protocol
