/*
 * Builds, checks, reads and writes the preset file and the whole-unit file whose layouts the
 * header gives. Saving goes block → SerializePresetImage → BuildPresetFile → WriteFileReplacing,
 * with ApplyFileExtension fixing the name first. Loading goes ReadWholeFile → ParsePresetFile or
 * ParseUnitFile, and the Read* wrappers then put the path back on the result. Errors come back as
 * FileResult values made by Failure, each with a catalogue key and, where the system gave one, its
 * reason.
 */
#include "protocol/PresetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kova::protocol {

namespace {

// An err of 0 leaves systemMessage empty, which is how the parsers report a wrong layout. The path
// may also be empty; the Read* wrappers fill it in afterwards.
FileResult Failure(std::string_view key, std::string path, int err) {
  FileResult r;
  r.status = FileStatus::Failed;
  r.messageKey = std::string(key);
  if (err) r.systemMessage = std::strerror(err);
  r.path = std::move(path);
  return r;
}

// Lowers only ASCII A-Z, whatever the locale; every other byte passes through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (Lower(s[s.size() - suffix.size() + i]) != Lower(suffix[i])) return false;
  return true;
}

// The size test comes first so memcmp never reads past a file shorter than the magic.
bool HasMagic(std::span<const std::uint8_t> file) {
  return file.size() >= PRESET_FILE_MAGIC_SIZE &&
         std::memcmp(file.data(), PRESET_FILE_MAGIC.data(), PRESET_FILE_MAGIC_SIZE) == 0;
}

// Mode for a new file: the old file's mode, or what fopen would give (0666 less the umask).
mode_t ModeFor(const std::string& path) {
  struct stat st {};
  // Only the permission bits are kept, since fchmod takes a mode and not the file type bits of
  // st_mode.
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and restored at once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ApplyFileExtension(std::string_view path, std::string_view ext) {
  std::string dotExt = "." + std::string(ext);
  const std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string result(path);
  // The strict > keeps a name that is only the extension from being stripped to nothing, so ".prs"
  // becomes ".prs.prs". "Show.PRS" becomes "Show.prs", and "a.prs/b" becomes "a.prs/b.prs" because
  // only the last component is checked.
  if (name.size() > dotExt.size() && EndsWithNoCase(name, dotExt)) {
    result.resize(result.size() - dotExt.size());
  }
  for (char& c : dotExt) c = Lower(c);
  return result + dotExt;
}

FileResult WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in '/' names no file to write.
  if (base.empty()) return Failure(SID_INFO_ERROR_FILE, path, EISDIR);
  // The temporary ".<base>.XXXXXX" sits beside the target, so the rename stays within one folder.
  // Without a slash it is relative, just like path.
  std::string tmp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
  // Read before mkstemp, so the mode comes from the file being replaced and not from the new
  // temporary.
  const mode_t mode = ModeFor(path);

  // mkstemp rewrites the X's of tmp in place and creates the file with owner-only permissions,
  // which is why the fchmod below is needed.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return Failure(SID_INFO_ERROR_FILE, path, errno);
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return Failure(SID_INFO_ERROR_FILE, path, err);
  };
  std::size_t done = 0;
  // write may store fewer bytes than asked, so the loop repeats until all are written and retries
  // on EINTR.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, mode) != 0) return fail(errno);
  // The data is flushed to disk before the rename, so the target name never points at content that
  // has not yet been stored.
  if (::fsync(fd) != 0) return fail(errno);
  // close has already given up fd, so only the temporary is removed here instead of calling fail,
  // which would close it again.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Failure(SID_INFO_ERROR_FILE, path, err);
  }
  // Each earlier failure removes the temporary and leaves the old file as it was; only this rename
  // replaces it.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return Failure(SID_INFO_ERROR_FILE, path, err);
  }
  FileResult r;
  r.path = path;
  return r;
}

FileResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string_view failureKey,
                         std::size_t maxSize) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(failureKey, path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Failure(failureKey, path, err);
  }
  // Only regular files are read. A folder reports EISDIR, and anything else reports EINVAL.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failure(failureKey, path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return Failure(failureKey, path, err);
    }
    if (n == 0) break;
    // For example, with maxSize 1278, 1000 bytes held and 512 just read, 279 more are kept. That
    // gives 1279 bytes, and reading stops.
    if (out.size() + static_cast<std::size_t>(n) > maxSize) {
      // Larger than any file of this kind: keep one byte more than allowed so the size check fails.
      out.insert(out.end(), buf, buf + std::min<std::size_t>(static_cast<std::size_t>(n), maxSize + 1 - out.size()));
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  FileResult r;
  r.path = path;
  return r;
}

std::vector<std::uint8_t> BuildPresetFile(const ParameterBlock& block) {
  // 1278 = 16 magic + 1260 image + CR LF, so the three copies fill the vector exactly.
  std::vector<std::uint8_t> file(PRESET_FILE_SIZE);
  const auto image = SerializePresetImage(block);
  auto out = std::copy(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end(), file.begin());
  out = std::copy(image.begin(), image.end(), out);
  *out++ = 0x0D;
  *out = 0x0A;
  return file;
}

FileResult ParsePresetFile(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& image) {
  image.clear();
  if (file.size() != PRESET_FILE_SIZE || !HasMagic(file)) return Failure(SID_INFO_ERROR_FILE, {}, 0);
  // The image receives everything after the magic, which is 1262 bytes including the CR LF.
  image.assign(file.begin() + PRESET_FILE_MAGIC_SIZE, file.end());
  return {};
}

FileResult ReadPresetFile(const std::string& path, std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> file;
  FileResult r = ReadWholeFile(path, file, SID_INFO_ERROR_FILE, PRESET_FILE_SIZE);
  if (!r.ok()) return r;
  // ParsePresetFile knows no path, so the path is set again after its result replaces r.
  r = ParsePresetFile(file, image);
  r.path = path;
  return r;
}

FileResult SavePresetFile(const std::string& chosenPath, const ParameterBlock& block) {
  return WriteFileReplacing(ApplyFileExtension(chosenPath, "prs"), BuildPresetFile(block));
}

PresetSlotRecord BuildPresetSlotRecord(int p, bool used, const PresetMemoryRecord& memory) {
  PresetSlotRecord rec;
  if (!used) {
    rec.fill(EMPTY_SLOT_FILL);
    return rec;
  }
  rec[0] = static_cast<std::uint8_t>(p);
  // memory[0] is the memory number, so bytes 1..1271 of the memory follow p, and its last byte is
  // not stored.
  std::copy_n(memory.begin() + 1, PRESET_SLOT_RECORD_SIZE - 1, rec.begin() + 1);
  return rec;
}

std::vector<std::uint8_t> BuildUnitFile(const UnitInfoBytes& unitInfo, std::span<const std::uint8_t> slotUsed,
                                        std::span<const PresetMemoryRecord> memories) {
  // Sized once and filled in place.
  std::vector<std::uint8_t> file(UNIT_FILE_SIZE);
  auto out = file.begin();
  out = std::copy(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end(), out);
  out = std::copy(unitInfo.begin(), unitInfo.end(), out);
  static const PresetMemoryRecord kEmpty{};
  for (int p = 1; p <= 21; ++p) {
    const std::size_t i = static_cast<std::size_t>(p - 1);
    // Memory p counts as used only when slotUsed marks it and memories has an entry for it. If
    // either span is short, the remaining memories become empty records.
    const bool used = i < slotUsed.size() && slotUsed[i] != 0 && i < memories.size();
    // kEmpty is passed only when used is false, and in that case BuildPresetSlotRecord reads
    // nothing from it.
    const auto rec = BuildPresetSlotRecord(p, used, used ? memories[i] : kEmpty);
    out = std::copy(rec.begin(), rec.end(), out);
    *out++ = 0x0D;
    *out++ = 0x0A;
  }
  // 35 header bytes + 21 × 1274 = 26789, so out ends exactly at file.end().
  return file;
}

FileResult ParseUnitFile(std::span<const std::uint8_t> file, UnitFileContents& out) {
  // The size check is only a lower bound, so longer files pass and are cut into records below.
  if (file.size() < UNIT_FILE_MIN_SIZE || !HasMagic(file)) return Failure(SID_INFO_ERROR_DOWNLAOD, {}, 0);
  std::copy_n(file.begin() + PRESET_FILE_MAGIC_SIZE, UNIT_INFO_SIZE, out.UnitInfo.begin());
  std::span<const std::uint8_t> rest = file.subspan(UNIT_FILE_HEADER_SIZE);
  out.ImageCount = 0;
  // Every image is zeroed, including those past the data, so nothing from an earlier call stays in
  // out.
  for (auto& image : out.SlotImages) {
    image.fill(0);
    if (rest.empty()) continue;
    const std::size_t n = std::min(rest.size(), PRESET_SLOT_RECORD_SIZE);
    std::copy_n(rest.begin(), n, image.begin());
    // Advances past one 1272-byte record and its two-byte line end, or to the end. A 26789-byte
    // file leaves 26754 = 21 × 1274 bytes: images 1-21 are filled, image 22 stays zero, and
    // ImageCount is 21.
    rest = rest.subspan(std::min(rest.size(), UNIT_FILE_RECORD_STRIDE));
    ++out.ImageCount;
  }
  return {};
}

FileResult ReadUnitFile(const std::string& path, UnitFileContents& out) {
  std::vector<std::uint8_t> file;
  FileResult r = ReadWholeFile(path, file, SID_INFO_ERROR_DOWNLAOD,
                               UNIT_FILE_HEADER_SIZE + UNIT_FILE_MAX_SLOT_IMAGES * UNIT_FILE_RECORD_STRIDE);
  if (!r.ok()) return r;
  r = ParseUnitFile(file, out);
  r.path = path;
  return r;
}

}  // namespace kova::protocol
