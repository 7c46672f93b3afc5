#pragma once
// Model of the traffic monitor ("Hid Data" window): one line of hexadecimal bytes per frame
// written or received on any link. Lines are kept only while the monitor is visible; nothing is
// stored while it is hidden. The window itself (a list box and a "Clear" button) shows these
// lines; it registers a listener and marshals the notifications to the GUI thread itself.
//
// Lines are added from link I/O threads and from the GUI thread: every member is guarded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova::links {

// prefix followed by every byte as "%02X " (so the line ends with a space).
std::string FormatTrafficLine(std::string_view prefix, std::span<const std::uint8_t> bytes);

class TrafficMonitor {
public:
    using Listener = std::function<void(const std::string& line)>;

    // The window shows or hides; hiding keeps the lines already listed.
    void SetVisible(bool visible);
    bool IsVisible() const;

    // Adds a line when the monitor is visible; returns whether it was added. Any thread.
    bool AddLine(std::string line);
    // Empties the list (the "Clear" button).
    void Clear();

    std::vector<std::string> Lines() const;
    std::size_t LineCount() const;

    // Called (on the adding thread, outside the lock) for every line added. Set before links run.
    void SetListener(Listener listener);

    // The list keeps at most this many lines; the oldest go first.
    static constexpr std::size_t kMaxLines = 100000;

private:
    mutable std::mutex mutex_;
    bool visible_ = false;
    std::vector<std::string> lines_;
    Listener listener_;
};

}  // namespace kova::links
