/*
 * Keeps a bounded, mutex-guarded list of traffic lines, taken only while the monitor is visible,
 * and passes each accepted line to an optional listener; FormatTrafficLine builds those lines as a
 * prefix followed by hex bytes.
 */
#include "links/TrafficMonitor.h"

namespace kova::links {

std::string FormatTrafficLine(std::string_view prefix, std::span<const std::uint8_t> bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(prefix.size() + bytes.size() * 3);
    line.append(prefix);
    for (std::uint8_t b : bytes) {
        // Each byte becomes two uppercase hex digits and a space, so 0x5A gives "5A " and every
        // line ends in a space.
        line.push_back(kHex[b >> 4]);
        line.push_back(kHex[b & 0x0F]);
        line.push_back(' ');
    }
    return line;
}

void TrafficMonitor::SetVisible(bool visible) {
    std::lock_guard lock(mutex_);
    visible_ = visible;
}

bool TrafficMonitor::IsVisible() const {
    std::lock_guard lock(mutex_);
    return visible_;
}

bool TrafficMonitor::AddLine(std::string line) {
    Listener listener;
    {
        std::lock_guard lock(mutex_);
        if (!visible_) return false;
        // When full, the oldest tenth is dropped in one erase instead of one line per call.
        if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 10);
        lines_.push_back(line);
        listener = listener_;
    }
    // Called outside the lock with the copy taken under it, so SetListener may replace the
    // listener meanwhile.
    if (listener) listener(line);
    return true;
}

void TrafficMonitor::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<std::string> TrafficMonitor::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t TrafficMonitor::LineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void TrafficMonitor::SetListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

}  // namespace kova::links
