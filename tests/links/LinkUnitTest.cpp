// Pure parts of the links: the frame assembler, merge keys, traffic lines, the serial port list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "links/FrameAssembler.h"
#include "links/LComm.h"
#include "links/MergeKey.h"
#include "links/TfmMainLinks.h"
#include "links/TrafficMonitor.h"
#include "tests/links/LinkTestSupport.h"

namespace kova::links::test {
namespace {

std::vector<Bytes> Assemble(FrameAssembler::ZeroLength mode, const Bytes& input) {
    FrameAssembler a(mode);
    std::vector<Bytes> out;
    a.Feed(input, [&](std::span<const std::uint8_t> f) { out.emplace_back(f.begin(), f.end()); });
    return out;
}

TEST(FrameAssembler, CutsTheStreamByLength) {
    const Bytes keepAlive = {0x10, 0x02, 0x00, 0x01, 0x01, 0x12, 0x10, 0x03, 0x13};
    // A doubled 10 before the start pair is dropped.
    Bytes in = {0x10};
    in.insert(in.end(), keepAlive.begin(), keepAlive.end());
    EXPECT_EQ(Assemble(FrameAssembler::ZeroLength::Discard, in), std::vector<Bytes>{keepAlive});
    // Leading bytes other than 10 are dropped; a 10 not followed by 02 does not start a frame.
    in = {0x00, 0x55, 0x03, 0x10, 0x99};
    in.insert(in.end(), keepAlive.begin(), keepAlive.end());
    EXPECT_EQ(Assemble(FrameAssembler::ZeroLength::Discard, in), std::vector<Bytes>{keepAlive});
    // LEN 3: 11 bytes; no escaping, payload bytes 10 02 10 03 are data.
    const Bytes eleven = {0x10, 0x02, 0x01, 0x00, 0x03, 0x24, 0x10, 0x02, 0x10, 0x03, 0x00};
    EXPECT_EQ(Assemble(FrameAssembler::ZeroLength::Discard, eleven), std::vector<Bytes>{eleven});
    // Two frames back to back.
    in = keepAlive;
    in.insert(in.end(), eleven.begin(), eleven.end());
    EXPECT_EQ(Assemble(FrameAssembler::ZeroLength::Discard, in), (std::vector<Bytes>{keepAlive, eleven}));
}

TEST(FrameAssembler, ZeroLengthFrame) {
    const Bytes zero = {0x10, 0x02, 0x01, 0x00, 0x00, 0x10, 0x03, 0x12};
    EXPECT_EQ(Assemble(FrameAssembler::ZeroLength::DeliverAt8, zero), std::vector<Bytes>{zero});
    EXPECT_TRUE(Assemble(FrameAssembler::ZeroLength::Discard, zero).empty());
    // Byte-by-byte feeding never collects more than one frame's worth.
    FrameAssembler a(FrameAssembler::ZeroLength::Discard);
    for (int i = 0; i < 10000; ++i) a.Push(static_cast<std::uint8_t>(i * 7));
    EXPECT_LE(a.Pending(), 263u);
}

TEST(MergeKey, SameParameterSameKey) {
    auto key = [](const Bytes& f) { return MergeKeyOf(f); };
    EXPECT_EQ(key(Cmd(51, {3, 2, 1, 1})), key(Cmd(51, {3, 2, 9, 9})));
    EXPECT_NE(key(Cmd(51, {3, 2, 1, 1})), key(Cmd(51, {3, 1, 1, 1})));
    EXPECT_NE(key(Cmd(51, {3, 2, 1, 1})), key(Cmd(51, {4, 2, 1, 1})));
    EXPECT_NE(key(Cmd(52, {3, 0, 0})), key(Cmd(53, {3, 0})));
    EXPECT_EQ(key(Cmd(100, {18, 1, 2})), key(Cmd(100, {18, 5, 6})));
    EXPECT_NE(key(Cmd(100, {18, 1, 2})), key(Cmd(100, {19, 1, 2})));
    EXPECT_EQ(key(Cmd(96, {1, 2})), key(Cmd(96, {3, 4})));
    // Order-sensitive and unknown codes, and frames missing their target byte: never merged.
    EXPECT_FALSE(key(Cmd(59, {0, 3})));
    EXPECT_FALSE(key(Cmd(42, {0, 1})));
    EXPECT_FALSE(key(Cmd(200, {0})));
    EXPECT_FALSE(key(Cmd(52)));
    EXPECT_FALSE(key(Cmd(51, {3})));
    // Effects beyond their own parameter: the effect matrix, a preamp set to line.
    EXPECT_FALSE(key(Cmd(58, {18, 5, 0})));
    EXPECT_EQ(key(Cmd(58, {9, 5, 0})), key(Cmd(58, {9, 1, 0})));
    EXPECT_FALSE(key(Cmd(85, {2, 0})));
    EXPECT_EQ(key(Cmd(85, {2, 1})), key(Cmd(85, {2, 3})));
}

// What answers each kind of command: its reply code (or a second one), and the number the
// reply repeats.
TEST(ReplyMatch, ExpectedReplyByCommand) {
    struct Case {
        Bytes command;
        int code, alt, echo;
    };
    const Case cases[] = {
        {Cmd(52, {0, 1, 0}), 1, -1, -1},   // a setting: the acknowledge
        {Cmd(32, {3}), 1, -1, -1},         // an operation step
        {Cmd(36, {3}), 1, -1, -1},         // preset selection: acknowledged, not code 36
        {Cmd(16), 16, -1, -1},             // queries: their own code
        {Cmd(64), 64, -1, -1},
        {Cmd(39, {7}), 36, -1, 7},         // parameter block 7: reply 36 repeating 7
        {Cmd(40, {25}), 40, -1, 25},
        {Cmd(41, {20}), 41, -1, 20},
        {Cmd(37, {4, 2, 1}), 37, -1, 4},   // download block 4 of slot 2
        {Cmd(18), 1, 18, -1},              // reply not read: the acknowledge or its own code
        {Cmd(17, {}, 255), 1, 17, -1},
        {Bytes{0x10, 0x02}, -1, -1, -1},   // not a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(protocol::ToHex(c.command));
        const ReplyExpectation e = ExpectedReply(c.command);
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.alt, c.alt);
        EXPECT_EQ(e.echo, c.echo);
    }
    EXPECT_TRUE(IsUnsolicitedReply(protocol::CMD_GATE_LEVELS));
    EXPECT_FALSE(IsUnsolicitedReply(protocol::CMD_ACK));
}

TEST(TrafficMonitor, LinesOnlyWhileVisible) {
    TrafficMonitor m;
    const Bytes keepAlive = {0x10, 0x02, 0x00, 0x01, 0x01, 0x12, 0x10, 0x03, 0x13};
    EXPECT_EQ(FormatTrafficLine("COM W ", keepAlive), "COM W 10 02 00 01 01 12 10 03 13 ");
    EXPECT_FALSE(m.AddLine("x"));
    m.SetVisible(true);
    std::vector<std::string> heard;
    m.SetListener([&](const std::string& l) { heard.push_back(l); });
    EXPECT_TRUE(m.AddLine("a"));
    EXPECT_TRUE(m.AddLine("b"));
    EXPECT_EQ(m.Lines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(heard, m.Lines());
    m.Clear();
    EXPECT_EQ(m.LineCount(), 0u);
}

TEST(SerialPortList, DevicesOnlyInNaturalOrder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("kova-tty-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyS0", "tty1", "ptmx", "ttyACM1"}) {
        fs::create_directories(root / name);
        // Virtual consoles and ptys have no device entry.
        if (std::string(name) != "tty1" && std::string(name) != "ptmx")
            fs::create_directories(root / name / "device");
    }
    EXPECT_EQ(ListSerialPorts(root.string(), "/dev"),
              (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
    fs::remove_all(root);
    EXPECT_TRUE(ListSerialPorts(root.string()).empty());
}

TEST(SerialPort, RefusesRatesOutsideTheRangeAndMissingPorts) {
    EXPECT_EQ(OpenSerialPort("/dev/null", 1199, 8, 0, 0), -1);
    EXPECT_EQ(OpenSerialPort("/dev/null", 128001, 8, 0, 0), -1);
    EXPECT_EQ(OpenSerialPort("/nonexistent/port", 115200, 8, 0, 0), -1);
    EXPECT_EQ(OpenSerialPort("", 115200, 8, 0, 0), -1);
}

TEST(ReplyPayload, HandlersDeclareWhatTheyRead) {
    EXPECT_EQ(MinimumReplyPayload(41), 15u);
    EXPECT_EQ(MinimumReplyPayload(44), 6u);
    EXPECT_EQ(MinimumReplyPayload(34), 21u);
    EXPECT_EQ(MinimumReplyPayload(64), 55u);
    EXPECT_EQ(MinimumReplyPayload(65), 24u);  // a short gate level reply is dropped like a level reply
    EXPECT_EQ(MinimumReplyPayload(176), 4u);
    EXPECT_EQ(MinimumReplyPayload(19), 0u);  // a short model text is refused, not dropped
    EXPECT_EQ(MinimumReplyPayload(1), 0u);
}

}  // namespace
}  // namespace kova::links::test
