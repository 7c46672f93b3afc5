// Writes the generated seed inputs of the fuzz targets into a source tree's fuzz folder:
//
//   kova_fuzz_seeds <repository>/fuzz
//
// Everything comes from our own code: host frames built with the command classes, the replies
// the simulated processor gives to them, preset and unit files written by the file writers from
// the simulated processor's state, and report descriptors of the processor's USB interface and
// of two common devices with reports holding reply frames.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Commands.h"
#include "protocol/LCmd.h"
#include "protocol/PresetFile.h"
#include "simulator/SimProcessor.h"
#include "simulator/SimSession.h"

using namespace kova;
using namespace kova::protocol;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

constexpr int kId = 1;

Bytes FrameOf(const LCmd& command) { return LCmd::Serialize(command, true).ToVector(); }

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) Append(out, p);
    return out;
}

void Write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::printf("%6zu %s\n", bytes.size(), path.c_str());
}

Bytes Name(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A host session with the simulated processor: the host frames sent and the replies received.
struct Session {
    sim::SimProcessor processor;
    sim::SimFrameEndpoint endpoint{processor};
    Bytes host, replies;

    void Send(const LCmd& command) {
        const Bytes frame = FrameOf(command);
        Append(host, frame);
        for (const Bytes& reply : endpoint.Exchange(frame)) Append(replies, reply);
    }
    // The host frames and replies since the last call.
    std::pair<Bytes, Bytes> Take() {
        std::pair<Bytes, Bytes> out{host, replies};
        host.clear();
        replies.clear();
        return out;
    }
};

Bytes Prefixed(std::initializer_list<std::uint8_t> prefix, const Bytes& rest) {
    Bytes out(prefix);
    Append(out, rest);
    return out;
}

// A report descriptor of the processor's kind: vendor page, 64-byte input and output reports.
Bytes VendorDescriptor() {
    return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
            0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

// A hid_reports input: the descriptor, then one record per report.
Bytes HidInput(const Bytes& descriptor, const std::vector<Bytes>& reports) {
    Bytes out = {static_cast<std::uint8_t>(descriptor.size()), static_cast<std::uint8_t>(descriptor.size() >> 8)};
    Append(out, descriptor);
    for (const Bytes& r : reports) {
        out.push_back(static_cast<std::uint8_t>(r.size()));
        Append(out, r);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kova_fuzz_seeds <repository>/fuzz\n");
        return 2;
    }
    const fs::path root = argv[1];
    Session s;

    // The connection handshake and the whole-state read, as the editor runs them.
    for (int code : {CMD_CONNECT, CMD_GET_MODEL, CMD_GET_STATUS, CMD_GET_PRESET_TABLE, CMD_GET_CURRENT_PRESET, CMD_GET_IP})
        s.Send(CM_MCS_CMD(kId, code));
    for (int n = 0; n < 21; ++n) s.Send(CM_MCS_CMD(kId, CMD_GET_PRESET_NAME, n));
    const auto [handshakeHost, handshakeReplies] = s.Take();
    for (int n = 0; n <= TRANSFER_LAST_BLOCK; ++n) s.Send(CM_MCS_CMD(kId, CMD_READ_PARAMETERS, n));
    const auto [readHost, readReplies] = s.Take();

    // Edits of every kind of channel setting, then the level poll and a keep-alive.
    for (int ch = 0; ch < 16; ch += 3) {
        s.Send(CM_MCS_GAIN(kId, ch, 200 + ch));
        s.Send(CM_MCS_MUTE(kId, ch, ch & 1));
        s.Send(CM_MCS_POLARITY(kId, ch, 1));
        s.Send(CM_MCS_DELAY(kId, ch, 480 * ch));
        s.Send(CM_MCS_PEQ(kId, ch, ch % 8, 0x01230456u + ch, 0x0102u, 0));
        s.Send(CM_MCS_MATRIX(kId, ch, 0x5Au + ch));
        s.Send(CM_MCS_CHANNEL_NAME(kId, ch, Name("Mic " + std::to_string(ch))));
    }
    s.Send(CM_MCS_CMD(kId, CMD_PHANTOM, 0, 1));
    s.Send(CM_MCS_CMD(kId, CMD_PREAMP, 0, 3));
    s.Send(CM_MCS_MIX_GATE(kId, 18, 0x11223344u, 0x55667788u, 7));
    const auto [editHost, editReplies] = s.Take();
    for (int k = 0; k < 3; ++k) s.Send(CM_MCS_CMD(kId, CMD_GET_LEVELS));
    s.Send(CM_MCS_CMD(kId, CMD_KEEPALIVE));
    const auto [levelHost, levelReplies] = s.Take();

    // Store under a name into memories 2 and 5, recall memory 2, read memory 5 back.
    for (int p : {2, 5}) {
        s.Send(CM_MCS_PRESETNAME(kId, Name("Fuzz seed " + std::to_string(p))));
        s.Send(CM_MCS_CMD(kId, CMD_STORE_PRESET, p - 1));
    }
    const auto [storeHost, storeReplies] = s.Take();
    s.Send(CM_MCS_CMD(kId, CMD_RECALL_PRESET, 1));
    const auto [recallHost, recallReplies] = s.Take();
    s.Send(CM_MCS_CMD(kId, CMD_SELECT_PRESET, 4));
    for (int n = 0; n <= TRANSFER_LAST_BLOCK; ++n) s.Send(CM_MCS_CMD(kId, CMD_READ_PRESET_BLOCK, n));
    const auto [presetHost, presetReplies] = s.Take();

    // The files of that state.
    const ParameterBlock edited = s.processor.Parameters();
    Write(root / "protocol/corpus/preset_file/edited.prs", BuildPresetFile(edited));
    UnitInfoBytes info{};
    for (std::size_t i = 0; i < info.size(); ++i) info[i] = static_cast<std::uint8_t>(i + 1);
    std::vector<std::uint8_t> used(21, 0);
    std::vector<PresetMemoryRecord> memories(21);
    for (int p = 1; p <= 21; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        used[i] = s.processor.PresetUsed(p) ? 1 : 0;
        const Bytes memory = s.processor.PresetMemory(p);
        memories[i][0] = static_cast<std::uint8_t>(p);
        std::copy_n(memory.begin(), PRESET_SLOT_RECORD_SIZE, memories[i].begin() + 1);
    }
    Write(root / "protocol/corpus/unit_file/stored.unt", BuildUnitFile(info, used, memories));
    Write(root / "protocol/corpus/unit_file/empty.unt", BuildUnitFile(info, std::vector<std::uint8_t>(21, 0), memories));

    // A whole-unit download of memory 2: reset, the memory header, the blocks of one memory.
    const PresetSlotRecord record = BuildPresetSlotRecord(2, true, memories[1]);
    const Bytes image(record.begin(), record.end());
    s.Send(CM_MCS_CMD(kId, CMD_FACTORY_DEFAULT));
    s.Send(CM_MCS_WRITE_EEPROM(kId, 1, 18, std::span(info).subspan(1, 18)));
    for (int n = 0; n <= TRANSFER_LAST_BLOCK; ++n) {
        const std::size_t from = 1 + TRANSFER_BLOCK_SIZE * static_cast<std::size_t>(n);
        const std::size_t count = std::min(TRANSFER_BLOCK_SIZE, image.size() - from);
        s.Send(CM_MCS_DOWNLOAD(kId, 1, n, static_cast<int>(count), std::span(image).subspan(from, count)));
    }
    const auto [downloadHost, downloadReplies] = s.Take();

    // The simulator's host streams: [read size][frames].
    Write(root / "simulator/corpus/stream/handshake", Prefixed({0x07}, handshakeHost));
    Write(root / "simulator/corpus/stream/read", Prefixed({0x0F}, readHost));
    Write(root / "simulator/corpus/stream/edits", Prefixed({0x03}, editHost));
    Write(root / "simulator/corpus/stream/presets", Prefixed({0x0F}, Cat({storeHost, recallHost, presetHost})));
    Write(root / "simulator/corpus/stream/download", Prefixed({0x0F}, downloadHost));

    // The editor's reply streams: [state][operation and slot][replies]. State bit 0 online,
    // bit 1 connecting; the operation index is the target's own table.
    Write(root / "links/corpus/reply_stream/handshake", Prefixed({0x02, 0x00}, handshakeReplies));
    Write(root / "links/corpus/reply_stream/read", Prefixed({0x01, 0x06}, readReplies));
    Write(root / "links/corpus/reply_stream/edits", Prefixed({0x01, 0x00}, Cat({editReplies, levelReplies})));
    Write(root / "links/corpus/reply_stream/store", Prefixed({0x09, 0x22}, storeReplies));
    Write(root / "links/corpus/reply_stream/recall", Prefixed({0x09, 0x21}, Cat({recallReplies, readReplies})));
    Write(root / "links/corpus/reply_stream/preset_read", Prefixed({0x29, 0x54}, presetReplies));
    Write(root / "links/corpus/reply_stream/download", Prefixed({0x01, 0x19}, downloadReplies));

    // USB: the processor's interface with reply frames as 64-byte input reports (and a short one),
    // a boot keyboard and a joystick with values and buttons.
    std::vector<Bytes> reports;
    for (std::size_t at = 0; at < handshakeReplies.size() && reports.size() < 6;) {
        const std::size_t len = handshakeReplies[at + 4] + 8u;
        Bytes r(65, 0);
        std::copy_n(handshakeReplies.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(len, 64), r.begin() + 1);
        reports.push_back(r);
        at += len;
    }
    reports.push_back(Bytes(reports.front().begin(), reports.front().begin() + 7));
    Write(root / "links/hid/corpus/hid_reports/processor", HidInput(VendorDescriptor(), reports));
    const Bytes keyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25,
                            0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05,
                            0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91,
                            0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65,
                            0x81, 0x00, 0xC0};
    Write(root / "links/hid/corpus/hid_reports/keyboard",
          HidInput(keyboard, {{0, 0x02, 0, 0x04, 0x05, 0, 0, 0, 0}, {0x05}, {0, 0x81, 0, 0x1E, 0, 0, 0, 0, 0x65}}));
    const Bytes joystick = {0x05, 0x01, 0x09, 0x04, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x30, 0x15, 0x81, 0x25, 0x7F, 0x35,
                            0x00, 0x46, 0xE8, 0x03, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x09, 0x31, 0x15, 0x00, 0x26,
                            0xFF, 0x00, 0x35, 0x00, 0x45, 0x00, 0x81, 0x02, 0x06, 0x00, 0xFF, 0x09, 0x20, 0x95, 0x04,
                            0x81, 0x02, 0x85, 0x02, 0x05, 0x09, 0x19, 0x01, 0x29, 0x04, 0x15, 0x00, 0x25, 0x01, 0x75,
                            0x01, 0x95, 0x04, 0x81, 0x02, 0x95, 0x04, 0x81, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x85, 0x03,
                            0x09, 0x32, 0x75, 0x10, 0x95, 0x01, 0xB1, 0x02, 0xC0, 0xC0};
    Write(root / "links/hid/corpus/hid_reports/joystick",
          HidInput(joystick, {{1, 0x81, 200, 1, 2, 3, 4}, {2, 0x0F, 0, 0, 0, 0, 0}, {1, 0x7F, 0, 0xFF, 0xFF, 0, 0}}));
    return 0;
}
