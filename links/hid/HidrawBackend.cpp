/*
 * Presents the program's HID.dll and SetupApi.dll entry points on top of Linux hidraw nodes and
 * sysfs. A single HidrawSystem maps each open file descriptor to an OpenNode: Open fills it in,
 * Close removes it, and Read, the identification calls and the ioctls look it up. Enumeration
 * copies /sys/class/hidraw into numbered sets that the SetupApi entries read by position or by
 * DevInst and later destroy. Each device-change registration gets its own HotplugWatcher thread,
 * owned by Notifications. HidrawModule builds each module once and hands it out by library name,
 * and SetHidrawRoots moves both roots under a mutex.
 */
#include "links/hid/HidrawBackend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "links/hid/HidBinding.h"
#include "links/hid/ReportDescriptor.h"

namespace kova::links::hid {
namespace fs = std::filesystem;

// Scans newline-separated KEY=VALUE lines and returns the value of the first line whose text
// before '=' is exactly the key, or empty when there is none. The '=' test keeps key "HID" from
// matching "HID_ID=...". A line "KEY=" gives an empty value.
std::string UeventField(std::string_view uevent, std::string_view key) {
    std::size_t pos = 0;
    while (pos < uevent.size()) {
        std::size_t end = uevent.find('\n', pos);
        if (end == std::string_view::npos) end = uevent.size();
        std::string_view line = uevent.substr(pos, end - pos);
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
        // On the last line end equals the size, so pos goes one past it and the loop ends.
        pos = end + 1;
    }
    return {};
}

// HID_ID holds bus:vendor:product in hex, and each field is cut to 16 bits:
// "0003:00000168:00000821" gives vendor 0x0168 and product 0x0821. If HID_ID is missing, sscanf
// sees an empty string, returns false and leaves both outputs untouched.
bool ParseHidId(std::string_view uevent, std::uint16_t& vendor, std::uint16_t& product) {
    const std::string id = UeventField(uevent, "HID_ID");
    unsigned bus = 0, v = 0, p = 0;
    if (std::sscanf(id.c_str(), "%x:%x:%x", &bus, &v, &p) != 3) return false;
    vendor = static_cast<std::uint16_t>(v);
    product = static_cast<std::uint16_t>(p);
    return true;
}

namespace {

// Guards classRoot and nodeRoot, because SetHidrawRoots can change them while watcher threads read
// them. ClassRoot and NodeRoot return copies, so callers never hold the lock.
std::mutex rootsMutex;
std::string classRoot = "/sys/class/hidraw";
std::string nodeRoot = "/dev";

std::string ClassRoot() {
    std::lock_guard lock(rootsMutex);
    return classRoot;
}
std::string NodeRoot() {
    std::lock_guard lock(rootsMutex);
    return nodeRoot;
}

// An unopenable file and an empty file both give an empty string, and callers treat the two the
// same.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only trailing newline, CR and space are removed, which strips the line end that sysfs attribute
// files carry.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// UTF-8 to UTF-16 (enough for device strings; invalid bytes become U+FFFD).
std::u16string Utf16(std::string_view s) {
    // The lead byte picks the length: 110xxxxx is two bytes, 1110xxxx three and 11110xxx four. Any
    // other byte, or a sequence cut short by the end of the text, becomes U+FFFD and advances one
    // byte. Example: C3 A9 gives (0x03<<6)|0x29 = 0xE9.
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            n = 3;
        } else if ((c >> 3) == 30 && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            n = 4;
        }
        i += n;
        // A code point above the BMP becomes a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
        // which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Copies a string with its terminator into a caller's buffer of `bytes` bytes; false when it
// does not fit.
bool PutString(const std::u16string& s, char16_t* buffer, std::uint32_t bytes) {
    // The byte count includes the terminator, so "abc" needs (3+1)*2 = 8 bytes. A null buffer
    // fails.
    if (!buffer || (s.size() + 1) * 2 > bytes) return false;
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = 0;
    return true;
}

// A sysfs file found in the device's directory or one of its ancestors (the USB device's
// manufacturer, product, bcdDevice).
std::string AncestorAttribute(const fs::path& deviceDir, const char* name) {
    // Resolving the link first lets parent_path climb the real device hierarchy rather than the
    // class folder. At most six levels are tried, starting at the device itself and stopping at
    // the root, and the first level that has the file wins. A failed resolve or no match gives an
    // empty string.
    std::error_code ec;
    fs::path p = fs::canonical(deviceDir, ec);
    if (ec) return {};
    for (int depth = 0; depth < 6 && !p.empty() && p != p.root_path(); ++depth, p = p.parent_path()) {
        if (fs::exists(p / name, ec)) return Trim(ReadText(p / name));
    }
    return {};
}

// Sequential device instance numbers, keyed by the device's sysfs path.
std::uint32_t DevInstFor(const std::string& devicePath) {
    // This process-wide map is never pruned and its numbers are never reused. The first new path
    // gets 1 and the next new one 2, and a path seen again keeps its old number.
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t> ids;
    static std::uint32_t next = 1;
    std::lock_guard lock(mutex);
    auto [it, inserted] = ids.try_emplace(devicePath, next);
    if (inserted) ++next;
    return it->second;
}

// Per-handle facts captured once in Open and copied out by Node. numbered says whether the report
// descriptor uses report IDs, and readable records whether read access was asked for.
struct OpenNode {
    fs::path sysDir;  // /sys/class/hidraw/hidrawN/device
    bool numbered = false;
    bool readable = false;
};

// The process-wide backend state shared by both modules. Their entry points capture the instance
// by reference, which is valid because it is a function-local static.
class HidrawSystem {
public:
    static HidrawSystem& instance() {
        static HidrawSystem s;
        return s;
    }

    // ---- files ----
    HidHandle Open(const std::string& path, std::uint32_t access) {
        // The node is always opened non-blocking, so Read's poll decides how long to wait and
        // Write can wait on EAGAIN itself. The handle handed back is the descriptor itself.
        int flags = O_CLOEXEC | O_NONBLOCK;
        if ((access & kAccessRead) && (access & kAccessWrite)) flags |= O_RDWR;
        else if (access & kAccessWrite) flags |= O_WRONLY;
        else if (access & kAccessRead) flags |= O_RDONLY;
        else flags |= O_PATH;  // no access rights: enough to identify the node
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) return kInvalidHandle;
        OpenNode node;
        // The sysfs folder comes from the node's file name: "/dev/hidraw3" becomes
        // "<classRoot>/hidraw3/device".
        node.sysDir = fs::path(ClassRoot()) / fs::path(path).filename() / "device";
        node.readable = (access & kAccessRead) != 0;
        const std::string rd = ReadText(node.sysDir / "report_descriptor");
        // The descriptor is parsed once here, only to learn whether reports carry an ID byte. An
        // unreadable descriptor is passed on as an empty span.
        const auto pp = ParseReportDescriptor(std::span(reinterpret_cast<const std::uint8_t*>(rd.data()), rd.size()));
        node.numbered = pp.NumberedReports;
        std::lock_guard lock(mutex_);
        nodes_[fd] = node;
        return fd;
    }
    // The entry is erased before the descriptor is closed. If the order were reversed, another
    // thread's Open could receive the freed number and register it, and this erase would then
    // remove that new entry.
    void Close(HidHandle h) {
        if (h < 0) return;
        {
            std::lock_guard lock(mutex_);
            nodes_.erase(static_cast<int>(h));
        }
        ::close(static_cast<int>(h));
    }
    // Copies the entry out under the lock, so callers use it without holding mutex_.
    bool Node(HidHandle h, OpenNode& out) const {
        std::lock_guard lock(mutex_);
        auto it = nodes_.find(static_cast<int>(h));
        if (it == nodes_.end()) return false;
        out = it->second;
        return true;
    }

    // Returns the number of bytes placed in the buffer. It returns 0 on time-out, EINTR or no
    // data, and a negated error code on failure, with ENODEV mapped to ERROR_DEVICE_NOT_CONNECTED.
    // An unknown handle or zero length also gives not-connected, and a negative time-out is polled
    // as 0.
    int Read(HidHandle h, std::uint8_t* buffer, std::uint32_t length, int timeoutMs) {
        OpenNode node;
        if (!Node(h, node) || length == 0) return -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        pollfd p{static_cast<int>(h), POLLIN, 0};
        const int r = ::poll(&p, 1, std::max(timeoutMs, 0));
        if (r == 0) return 0;
        if (r < 0) return errno == EINTR ? 0 : -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        // Unnumbered reports are read one byte in and given a leading 0. A 3-byte report read into
        // a 64-byte buffer lands in buffer[1..3], and the call returns 4.
        std::uint8_t* target = node.numbered ? buffer : buffer + 1;
        const std::uint32_t room = node.numbered ? length : length - 1;
        const ssize_t n = ::read(static_cast<int>(h), target, room);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return 0;
            return -static_cast<int>(errno == ENODEV ? ERROR_DEVICE_NOT_CONNECTED : static_cast<std::uint32_t>(errno));
        }
        if (node.numbered) return static_cast<int>(n);
        buffer[0] = 0;
        return static_cast<int>(n) + 1;
    }

    // The report is written unchanged. EINTR retries at once. EAGAIN waits up to 1000 ms for
    // POLLOUT and retries; if that poll times out or fails, the negated errno is returned. Success
    // returns the count that write reported.
    int Write(HidHandle h, const std::uint8_t* report, std::uint32_t length) {
        if (h < 0 || length == 0) return -static_cast<int>(ERROR_DEVICE_NOT_CONNECTED);
        for (;;) {
            const ssize_t n = ::write(static_cast<int>(h), report, length);
            if (n >= 0) return static_cast<int>(n);
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{static_cast<int>(h), POLLOUT, 0};
                if (::poll(&p, 1, 1000) > 0) continue;
            }
            return -static_cast<int>(errno == ENODEV ? ERROR_DEVICE_NOT_CONNECTED : static_cast<std::uint32_t>(errno));
        }
    }

    // ---- identification ----
    bool Attributes(HidHandle h, HIDD_ATTRIBUTES& a) {
        OpenNode node;
        if (!Node(h, node)) return false;
        std::uint16_t v = 0, p = 0;
        if (!ParseHidId(ReadText(node.sysDir / "uevent"), v, p)) return false;
        // VersionNumber comes from bcdDevice read as hex, so "0110" gives 0x0110. A missing
        // bcdDevice gives 0, but a missing HID_ID fails the whole call.
        a.Size = 12;
        a.VendorID = v;
        a.ProductID = p;
        const std::string bcd = AncestorAttribute(node.sysDir, "bcdDevice");
        a.VersionNumber = static_cast<std::uint16_t>(bcd.empty() ? 0 : std::strtoul(bcd.c_str(), nullptr, 16));
        return true;
    }
    // which selects the string. 0 is the USB manufacturer. 1 is the USB product, falling back to
    // HID_NAME. 2 is HID_UNIQ. Any other value, an empty string or a buffer too small gives false.
    bool String(HidHandle h, int which, char16_t* buffer, std::uint32_t bytes) {
        OpenNode node;
        if (!Node(h, node)) return false;
        const std::string uevent = ReadText(node.sysDir / "uevent");
        std::string s;
        if (which == 0) s = AncestorAttribute(node.sysDir, "manufacturer");
        if (which == 1) {
            s = AncestorAttribute(node.sysDir, "product");
            if (s.empty()) s = UeventField(uevent, "HID_NAME");
        }
        if (which == 2) s = UeventField(uevent, "HID_UNIQ");
        if (s.empty()) return false;
        return PutString(Utf16(s), buffer, bytes);
    }
    // The descriptor is read again on every call. The new object belongs to the caller, and
    // HidD_FreePreparsedData deletes it. When no descriptor can be read, the call returns false
    // and pp is left unchanged.
    bool Preparsed(HidHandle h, HidPreparsedData*& pp) {
        OpenNode node;
        if (!Node(h, node)) return false;
        const std::string rd = ReadText(node.sysDir / "report_descriptor");
        if (rd.empty()) return false;
        pp = new HidPreparsedData(
            ParseReportDescriptor(std::span(reinterpret_cast<const std::uint8_t*>(rd.data()), rd.size())));
        return true;
    }
    bool Ioctl(HidHandle h, unsigned long request, std::uint8_t* buffer) {
        OpenNode node;
        // Only handles registered by Open reach the ioctl. The request already encodes the buffer
        // length.
        if (!Node(h, node)) return false;
        return ::ioctl(static_cast<int>(h), request, buffer) >= 0;
    }

    // ---- enumeration ----
    struct Entry {
        std::string node;  // /dev/hidrawN
        fs::path sysDir;
        std::uint32_t devInst;
    };
    // Each call makes a new set id; ids start at 1 and are never reused. The set lives until
    // DestroySet. An unreadable class folder still yields a valid, empty set.
    DevInfoSet Snapshot() {
        std::vector<std::pair<int, Entry>> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(ClassRoot(), ec)) {
            const std::string name = e.path().filename().string();
            // rfind at position 0 is a prefix test. atoi then takes the digits after "hidraw", so
            // sorting is numeric and hidraw10 follows hidraw2, which string order would not give.
            if (name.rfind("hidraw", 0) != 0) continue;
            const int number = std::atoi(name.c_str() + 6);
            std::error_code ec2;
            const fs::path dev = fs::canonical(e.path() / "device", ec2);
            // An entry whose device link cannot be resolved is left out. It could not get a
            // DevInst and would have no sysfs folder to read.
            if (ec2) continue;
            found.push_back({number, Entry{(fs::path(NodeRoot()) / name).string(), e.path() / "device", DevInstFor(dev.string())}});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Entry> entries;
        for (auto& f : found) entries.push_back(std::move(f.second));
        std::lock_guard lock(mutex_);
        const DevInfoSet id = nextSet_++;
        sets_[id] = std::move(entries);
        return id;
    }
    // Returns a copy of the entry at that position. An index past the end returns false, which is
    // how SetupDiEnumDeviceInterfaces reports the end of the list.
    bool SetEntry(DevInfoSet set, std::uint32_t index, Entry& out) const {
        std::lock_guard lock(mutex_);
        auto it = sets_.find(set);
        if (it == sets_.end() || index >= it->second.size()) return false;
        out = it->second[index];
        return true;
    }
    // Linear search that returns the first entry with that DevInst. Within one snapshot, each
    // canonical path appears once.
    bool EntryByDevInst(DevInfoSet set, std::uint32_t devInst, Entry& out) const {
        std::lock_guard lock(mutex_);
        auto it = sets_.find(set);
        if (it == sets_.end()) return false;
        for (const auto& e : it->second)
            if (e.devInst == devInst) {
                out = e;
                return true;
            }
        return false;
    }
    bool DestroySet(DevInfoSet set) {
        std::lock_guard lock(mutex_);
        return sets_.erase(set) > 0;
    }

private:
    // Guards nodes_, sets_ and nextSet_. It is mutable so the const lookups can lock it.
    mutable std::mutex mutex_;
    std::map<int, OpenNode> nodes_;
    std::map<DevInfoSet, std::vector<Entry>> sets_;
    DevInfoSet nextSet_ = 1;
};

// Watches /dev for hidraw nodes and calls back when they may have changed.
class HotplugWatcher {
public:
    // The eventfd is the stop signal, and inotify reports creation, deletion and attribute changes
    // in the node folder. If inotify cannot be set up, the thread only rescans on its timer. The
    // first fingerprint is taken before the thread starts, so the first rescan fires only on a
    // real change. The thread starts last because Run uses every member.
    explicit HotplugWatcher(std::function<void()> callback) : callback_(std::move(callback)) {
        stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        inotifyFd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (inotifyFd_ >= 0) ::inotify_add_watch(inotifyFd_, NodeRoot().c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB);
        fingerprint_ = Fingerprint();
        thread_ = std::thread([this] { Run(); });
    }
    // Writing to the eventfd wakes Run's poll, and join returns once Run has seen it. Only then
    // are the descriptors closed, so Run never polls a closed one. A failed write is ignored.
    ~HotplugWatcher() {
        const std::uint64_t one = 1;
        if (::write(stopFd_, &one, sizeof one) < 0) {
        }
        thread_.join();
        if (inotifyFd_ >= 0) ::close(inotifyFd_);
        ::close(stopFd_);
    }

private:
    // One "name=resolved device path" line per class-folder entry, sorted so directory order does
    // not matter. A re-plugged device gets a new sysfs path, so the text changes even when the
    // hidraw name is reused. A failed resolve contributes an empty path.
    static std::string Fingerprint() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(ClassRoot(), ec)) {
            std::error_code ec2;
            names.push_back(e.path().filename().string() + "=" + fs::canonical(e.path() / "device", ec2).string());
        }
        std::sort(names.begin(), names.end());
        std::string s;
        for (auto& n : names) s += n + "\n";
        return s;
    }
    void Run() {
        bool settling = false;
        for (;;) {
            pollfd p[2] = {{stopFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
            // The wait is 2000 ms for the periodic rescan and 500 ms while settling after a hidraw
            // event. Without inotify, only the stop descriptor is polled.
            const int r = ::poll(p, inotifyFd_ >= 0 ? 2 : 1, settling ? 500 : 2000);
            if (r > 0 && (p[0].revents & POLLIN)) return;
            if (r > 0 && inotifyFd_ >= 0 && (p[1].revents & POLLIN)) {
                alignas(inotify_event) char buf[4096];
                bool hidraw = false;
                ssize_t n;
                // The inotify descriptor is non-blocking, so this drains every queued event and
                // stops when read fails with EAGAIN. Each record is the header followed by len
                // bytes of name.
                while ((n = ::read(inotifyFd_, buf, sizeof buf)) > 0) {
                    for (char* q = buf; q < buf + n;) {
                        auto* ev = reinterpret_cast<inotify_event*>(q);
                        // Only names starting with "hidraw" count. Events for other entries in the
                        // node folder are drained and otherwise ignored.
                        if (ev->len > 0 && std::strncmp(ev->name, "hidraw", 6) == 0) hidraw = true;
                        q += sizeof(inotify_event) + ev->len;
                    }
                }
                if (hidraw) settling = true;  // let udev finish with the node first
                // Any inotify wake-up goes back to poll and restarts the current wait. After a
                // burst of hidraw events, the callback therefore comes 500 ms after the last one.
                continue;
            }
            // Time-out: settled after an event, or the periodic rescan.
            const bool wasSettling = settling;
            // After settling, the callback fires even when the fingerprint is unchanged, as with
            // an attribute-only change such as new permissions. A plain rescan fires only on a
            // difference. The callback runs on this watcher thread.
            settling = false;
            std::string now = Fingerprint();
            if (wasSettling || now != fingerprint_) {
                fingerprint_ = std::move(now);
                callback_();
            }
        }
    }

    std::function<void()> callback_;
    int stopFd_ = -1;
    int inotifyFd_ = -1;
    std::string fingerprint_;
    std::thread thread_;
};

// Owns one watcher, and so one thread, per registration, keyed by ids that start at 1.
class Notifications {
public:
    static Notifications& instance() {
        static Notifications n;
        return n;
    }
    std::uint64_t Register(std::function<void()> cb) {
        std::lock_guard lock(mutex_);
        const std::uint64_t id = next_++;
        watchers_[id] = std::make_unique<HotplugWatcher>(std::move(cb));
        return id;
    }
    // An unknown id is ignored. The watcher is destroyed when w goes out of scope, after the lock
    // is released. Its destructor joins a thread that may be inside a callback, and a callback
    // that calls Register or Unregister would otherwise wait forever on mutex_.
    void Unregister(std::uint64_t id) {
        std::unique_ptr<HotplugWatcher> w;
        {
            std::lock_guard lock(mutex_);
            auto it = watchers_.find(id);
            if (it == watchers_.end()) return;
            w = std::move(it->second);
            watchers_.erase(it);
        }
    }

private:
    std::mutex mutex_;
    std::map<std::uint64_t, std::unique_ptr<HotplugWatcher>> watchers_;
    std::uint64_t next_ = 1;
};

// Registry property as the SetupAPI gives it: UTF-16 text with terminator, a list of texts
// ending with an empty one, or a 32-bit number.
bool PutProperty(const std::vector<std::u16string>& texts, bool list, std::uint8_t* buffer, std::uint32_t size,
                 std::uint32_t& required) {
    // Without list, only the first text is written with its terminator. With list, every text is
    // terminated and one more terminator closes the list. {"HID\VID_0168&PID_0821","HID_DEVICE"}
    // as a list is 21+1+10+1+1 = 34 units, so required is 68. required is set even when the buffer
    // is null or short, so callers can size a buffer.
    std::u16string all;
    for (const auto& t : texts) {
        all += t;
        all.push_back(0);
        if (!list) break;
    }
    if (list) all.push_back(0);
    required = static_cast<std::uint32_t>(all.size() * 2);
    if (!buffer || size < required) return false;
    std::memcpy(buffer, all.data(), required);
    return true;
}

// Every entry point is a lambda. Those that need the backend capture the HidrawSystem singleton by
// reference, which stays valid for the program's life.
std::shared_ptr<const HidModule> MakeHidModule() {
    auto m = std::make_shared<HidModule>();
    auto& sys = HidrawSystem::instance();
    m->Add<sig::HidD_Hello>("HidD_Hello", [](char*, std::uint32_t) { return 0u; });
    m->Add<sig::HidD_GetHidGuid>("HidD_GetHidGuid", [](HidGuid& g) { g = kPublishedHidGuid; });
    m->Add<sig::HidD_GetPreparsedData>("HidD_GetPreparsedData",
                                       [&sys](HidHandle h, HidPreparsedData*& pp) { return sys.Preparsed(h, pp); });
    m->Add<sig::HidD_FreePreparsedData>("HidD_FreePreparsedData", [](HidPreparsedData* pp) {
        // Deleting null does nothing, so a null pointer only yields false.
        delete pp;
        return pp != nullptr;
    });
    m->Add<sig::HidD_Configuration>("HidD_GetConfiguration",
                                    [](HidHandle, HIDD_CONFIGURATION&, std::uint32_t) { return false; });
    m->Add<sig::HidD_Configuration>("HidD_SetConfiguration",
                                    [](HidHandle, HIDD_CONFIGURATION&, std::uint32_t) { return false; });
    // Reads until read returns 0 or fails, which on the non-blocking descriptor includes EAGAIN
    // once the queue is empty. Handles opened without read access fail.
    m->Add<sig::HidD_FlushQueue>("HidD_FlushQueue", [&sys](HidHandle h) {
        OpenNode node;
        if (!sys.Node(h, node) || !node.readable) return false;
        std::uint8_t buf[4096];
        while (::read(static_cast<int>(h), buf, sizeof buf) > 0) {
        }
        return true;
    });
    m->Add<sig::HidD_Report>("HidD_GetFeature", [&sys](HidHandle h, std::uint8_t* b, std::uint32_t n) {
        // HIDIOCGFEATURE(n) encodes the length n into the request. As hidraw expects, the first
        // byte of the buffer holds the report number. Zero length is rejected before any request
        // is built.
        return n > 0 && sys.Ioctl(h, HIDIOCGFEATURE(n), b);
    });
    m->Add<sig::HidD_Report>("HidD_SetFeature", [&sys](HidHandle h, std::uint8_t* b, std::uint32_t n) {
        return n > 0 && sys.Ioctl(h, HIDIOCSFEATURE(n), b);
    });
    m->Add<sig::HidD_Report>("HidD_GetInputReport", [&sys](HidHandle h, std::uint8_t* b, std::uint32_t n) {
        return n > 0 && sys.Ioctl(h, HIDIOCGINPUT(n), b);
    });
    m->Add<sig::HidD_Report>("HidD_SetOutputReport", [&sys](HidHandle h, std::uint8_t* b, std::uint32_t n) {
        return n > 0 && sys.Ioctl(h, HIDIOCSOUTPUT(n), b);
    });
    // hidraw keeps a fixed list of 64 reports per reader and lets nobody change it.
    m->Add<sig::HidD_GetNumInputBuffers>("HidD_GetNumInputBuffers", [&sys](HidHandle h, std::uint32_t& n) {
        OpenNode node;
        if (!sys.Node(h, node)) return false;
        // A fixed answer for any handle registered by Open.
        n = 64;
        return true;
    });
    m->Add<sig::HidD_SetNumInputBuffers>("HidD_SetNumInputBuffers", [](HidHandle, std::uint32_t) { return false; });
    m->Add<sig::HidD_GetAttributes>("HidD_GetAttributes",
                                    [&sys](HidHandle h, HIDD_ATTRIBUTES& a) { return sys.Attributes(h, a); });
    m->Add<sig::HidD_String>("HidD_GetManufacturerString",
                             [&sys](HidHandle h, char16_t* b, std::uint32_t n) { return sys.String(h, 0, b, n); });
    m->Add<sig::HidD_String>("HidD_GetProductString",
                             [&sys](HidHandle h, char16_t* b, std::uint32_t n) { return sys.String(h, 1, b, n); });
    m->Add<sig::HidD_String>("HidD_GetSerialNumberString",
                             [&sys](HidHandle h, char16_t* b, std::uint32_t n) { return sys.String(h, 2, b, n); });
    m->Add<sig::HidD_GetPhysicalDescriptor>("HidD_GetPhysicalDescriptor",
                                            [](HidHandle, std::uint8_t*, std::uint32_t, std::uint32_t& error) {
                                                error = ERROR_NOT_SUPPORTED;
                                                return false;
                                            });
    m->Add<sig::HidD_GetIndexedString>("HidD_GetIndexedString",
                                       [&sys](HidHandle h, std::uint32_t index, char16_t* b, std::uint32_t n) {
                                           OpenNode node;
                                           // Only the language list (string 0) is known: US English.
                                           if (!sys.Node(h, node) || index != 0) return false;
                                           // The answer is one code unit plus the terminator, so
                                           // it needs a buffer of at least 4 bytes.
                                           return PutString(std::u16string(1, char16_t(0x0409)), b, n);
                                       });
    AddReportParsingEntries(*m);
    m->Add<sig::CreateFile>("CreateFile",
                            [&sys](const std::string& path, std::uint32_t access) { return sys.Open(path, access); });
    m->Add<sig::ReadFile>("ReadFile", [&sys](HidHandle h, std::uint8_t* b, std::uint32_t n, int timeout) {
        return sys.Read(h, b, n, timeout);
    });
    m->Add<sig::WriteFile>("WriteFile",
                           [&sys](HidHandle h, const std::uint8_t* b, std::uint32_t n) { return sys.Write(h, b, n); });
    m->Add<sig::CloseHandle>("CloseHandle", [&sys](HidHandle h) { sys.Close(h); });
    // Reads wait in slices of the read thread's sleep time, so there is nothing to cancel.
    m->Add<sig::CancelIo>("CancelIo", [](HidHandle h) { return h >= 0; });
    m->Add<sig::RegisterDeviceNotification>("RegisterDeviceNotification", [](std::function<void()> cb) {
        // The callback will run on that registration's own watcher thread, never on the caller's.
        return Notifications::instance().Register(std::move(cb));
    });
    m->Add<sig::UnregisterDeviceNotification>("UnregisterDeviceNotification",
                                              [](std::uint64_t id) { Notifications::instance().Unregister(id); });
    return m;
}

// The SetupApi entries work on device-info sets taken by Snapshot. An entry is found by its
// position when enumerating and by its DevInst when reading properties.
std::shared_ptr<const HidModule> MakeSetupApiModule() {
    auto m = std::make_shared<HidModule>();
    auto& sys = HidrawSystem::instance();
    m->Add<sig::SetupDiGetClassDevs>("SetupDiGetClassDevs", [&sys](const HidGuid& guid, std::uint32_t) -> DevInfoSet {
        // Any other GUID gets set id 0, which Snapshot never issues.
        if (!(guid == kPublishedHidGuid)) return 0;
        return sys.Snapshot();
    });
    m->Add<sig::SetupDiEnumDeviceInterfaces>(
        "SetupDiEnumDeviceInterfaces",
        [&sys](DevInfoSet set, const HidGuid&, std::uint32_t index, DeviceInterfaceData& data) {
            HidrawSystem::Entry e;
            if (!sys.SetEntry(set, index, e)) return false;
            // Only the position is recorded. The detail call looks the entry up again by that
            // index.
            data.Index = index;
            return true;
        });
    m->Add<sig::SetupDiGetDeviceInterfaceDetailA>(
        "SetupDiGetDeviceInterfaceDetailA",
        [&sys](DevInfoSet set, const DeviceInterfaceData& data, std::string& path, DevInfoData& info) {
            HidrawSystem::Entry e;
            if (!sys.SetEntry(set, data.Index, e)) return false;
            path = e.node;
            info.DevInst = e.devInst;
            return true;
        });
    m->Add<sig::SetupDiDestroyDeviceInfoList>("SetupDiDestroyDeviceInfoList",
                                              [&sys](DevInfoSet set) { return sys.DestroySet(set); });
    m->Add<sig::SetupDiGetDeviceRegistryProperty>(
        "SetupDiGetDeviceRegistryProperty",
        [&sys](DevInfoSet set, const DevInfoData& info, std::uint32_t property, std::uint8_t* buffer,
               std::uint32_t size, std::uint32_t& required) {
            HidrawSystem::Entry e;
            required = 0;
            // required is reset first, so every failure before PutProperty reports 0 bytes needed,
            // including an empty HID_NAME, manufacturer, DRIVER or HID_PHYS.
            if (!sys.EntryByDevInst(set, info.DevInst, e)) return false;
            const std::string uevent = ReadText(e.sysDir / "uevent");
            std::uint16_t v = 0, p = 0;
            ParseHidId(uevent, v, p);
            char hw[64];
            // A missing HID_ID leaves both numbers 0, giving "HID\VID_0000&PID_0000". Vendor 0x168
            // and product 0x821 give "HID\VID_0168&PID_0821".
            std::snprintf(hw, sizeof hw, "HID\\VID_%04X&PID_%04X", v, p);
            std::error_code ec;
            switch (property) {
                case SPDRP_DEVICEDESC:
                case SPDRP_FRIENDLYNAME: {
                    const std::string name = UeventField(uevent, "HID_NAME");
                    return !name.empty() && PutProperty({Utf16(name)}, false, buffer, size, required);
                }
                case SPDRP_HARDWAREID: return PutProperty({Utf16(hw), u"HID_DEVICE"}, true, buffer, size, required);
                case SPDRP_CLASS: return PutProperty({u"HIDClass"}, false, buffer, size, required);
                case SPDRP_MFG: {
                    const std::string mfg = AncestorAttribute(e.sysDir, "manufacturer");
                    return !mfg.empty() && PutProperty({Utf16(mfg)}, false, buffer, size, required);
                }
                case SPDRP_SERVICE: {
                    const std::string drv = UeventField(uevent, "DRIVER");
                    return !drv.empty() && PutProperty({Utf16(drv)}, false, buffer, size, required);
                }
                case SPDRP_LOCATION_INFORMATION: {
                    const std::string phys = UeventField(uevent, "HID_PHYS");
                    return !phys.empty() && PutProperty({Utf16(phys)}, false, buffer, size, required);
                }
                case SPDRP_PHYSICAL_DEVICE_OBJECT_NAME:
                    // A failed resolve gives an empty text. The call then still succeeds with just
                    // a terminator, so required is 2.
                    return PutProperty({Utf16(fs::canonical(e.sysDir, ec).string())}, false, buffer, size, required);
                case SPDRP_ENUMERATOR_NAME: return PutProperty({u"HID"}, false, buffer, size, required);
                default: return false;
            }
        });
    return m;
}

}  // namespace

// Takes effect for later lookups only. Open handles keep the sysfs folder computed at open, and
// running watchers keep their inotify watch on the old node folder.
void SetHidrawRoots(std::string classFolder, std::string nodeFolder) {
    std::lock_guard lock(rootsMutex);
    classRoot = std::move(classFolder);
    nodeRoot = std::move(nodeFolder);
}

std::shared_ptr<const HidModule> HidrawModule(std::string_view libraryName) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    // Test runs of windows that own a device controller set this so that the machine's own
    // hidraw nodes are never opened: the library is then absent.
    if (const char* absent = std::getenv("KOVA_HID_LIBRARY_ABSENT"); absent && *absent && *absent != '0') return nullptr;
    // Each module is built once and shared by every later call and every loaded handle. The
    // comparison is case-insensitive, so "HID.DLL" also gets hid.
    static const std::shared_ptr<const HidModule> hid = MakeHidModule();
    static const std::shared_ptr<const HidModule> setup = MakeSetupApiModule();
    const std::string name = lower(libraryName);
    if (name == "hid.dll") return hid;
    if (name == "setupapi.dll") return setup;
    return nullptr;
}

}  // namespace kova::links::hid
