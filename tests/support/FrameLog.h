#pragma once
// The frames a simulated processor received, in order, taken from its log ("RX 10 02 ..." per
// received frame) as byte vectors. The log sink runs on the processor's thread, so the list is
// guarded; the test reads copies. Header only; the test links kova_simulator.
#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/SimProcessor.h"

namespace kova::test {

class FrameLog {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit FrameLog(sim::SimProcessor& p) {
        p.SetLogSink([this](const std::string& line) {
            if (line.rfind("RX ", 0) != 0) return;
            Bytes f;
            for (std::size_t i = 3; i + 1 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])); i += 3)
                f.push_back(std::uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
            std::lock_guard lock(mutex_);
            frames_.push_back(f);
        });
    }
    std::vector<Bytes> Frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // Frames with this command code.
    std::vector<Bytes> WithCode(int code) const {
        std::vector<Bytes> out;
        for (const auto& f : Frames())
            if (f.size() > 5 && f[5] == code) out.push_back(f);
        return out;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        frames_.clear();
    }
    // Code and payload of a frame.
    static int Code(const Bytes& f) { return f.size() > 5 ? f[5] : -1; }
    static Bytes Payload(const Bytes& f) { return f.size() > 9 ? Bytes(f.begin() + 6, f.end() - 3) : Bytes{}; }

private:
    mutable std::mutex mutex_;
    std::vector<Bytes> frames_;
};

}  // namespace kova::test
