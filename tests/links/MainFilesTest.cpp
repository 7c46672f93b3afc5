// Preset files and whole-unit transfers against the simulated processor over TCP and a
// pseudo-terminal: save, open offline and online (the 284 settings in the order of the golden
// list), whole-unit upload and download byte for byte, and refusal of bad files of each kind
// with nothing sent.
#include <cstring>
#include <map>

#include "protocol/PresetImage.h"
#include "tests/links/MainOperationsTestSupport.h"

namespace kova::links::test {
namespace {

using protocol::PRESET_FILE_MAGIC;

// Reads the expected push, one hex line per command, skipping blank lines. If the data file is
// missing, it returns an empty list, and the size check in the online-open test then fails instead
// of passing quietly.
std::vector<std::string> GoldenPresetLoad() {
    std::ifstream f(std::string(KOVA_PROTOCOL_TEST_DATA) + "/load_default_preset.txt");
    std::vector<std::string> golden;
    for (std::string line; std::getline(f, line);)
        if (!line.empty()) golden.push_back(line);
    return golden;
}

Bytes PresetFileOf(const protocol::ParameterBlock& block) { return protocol::BuildPresetFile(block); }

// The model is compared through its serialized image rather than field by field, so the comparison
// covers exactly the bytes a preset file or transfer carries.
Bytes ImageOf(const protocol::ParameterBlock& block) {
    const auto image = protocol::SerializePresetImage(block);
    return Bytes(image.begin(), image.end());
}

// A whole-unit file built by hand: information block, and slot records for the presets given
// (each [p][FF][00][preset image][filler]); the others empty (0x64).
struct UnitFile {
    // The 19 information bytes follow the magic; with a 16-byte magic they end at offset 35, where
    // the first record starts.
    Bytes info = Bytes(19);
    std::map<int, Bytes> records;  // p -> 1272-byte record
    // The whole file: magic, information block, then each record followed by CR LF. With 21
    // records that is 35 + 21 * 1274 = 26789 bytes, which the download test checks against
    // UNIT_FILE_SIZE.
    Bytes bytes;
};

// Every slot from 1 to records gets a record, whether or not it holds a preset. Records for slots
// not listed stay filled with 0x64 and have no map entry.
UnitFile MakeUnitFile(const std::vector<int>& presets, int records = 21) {
    UnitFile u;
    for (int i = 0; i < 19; ++i) u.info[i] = static_cast<std::uint8_t>(0xA0 + i);
    u.bytes.assign(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end());
    u.bytes.insert(u.bytes.end(), u.info.begin(), u.info.end());
    for (int p = 1; p <= records; ++p) {
        Bytes rec(1272, 0x64);
        if (std::find(presets.begin(), presets.end(), p) != presets.end()) {
            auto block = protocol::DefaultParameterBlock();
            // Each preset gets a model of its own, so a transfer that mixes up slots shows. For
            // example, p = 3 sets Inputs[3].Gain to 13, and p = 21 sets Inputs[5].Gain to 31.
            block.Inputs[p % 8].Gain = static_cast<std::uint16_t>(10 + p);
            // The first name letter follows the slot too: p = 3 gives 'D'.
            block.PresetName[0] = static_cast<std::uint8_t>('A' + p);
            const Bytes image = ImageOf(block);
            rec[0] = static_cast<std::uint8_t>(p);
            rec[1] = 0xFF;
            rec[2] = 0;
            // The preset image starts at offset 3, after the slot number and the two marker bytes
            // set above.
            std::copy(image.begin(), image.end(), rec.begin() + 3);
            // The filler varies with position and slot, and is cut to 8 bits, so a record shifted
            // or cut short by a transfer cannot still compare equal.
            for (std::size_t i = 3 + image.size(); i < rec.size(); ++i) rec[i] = static_cast<std::uint8_t>(i * 7 + p);
            u.records[p] = rec;
        }
        u.bytes.insert(u.bytes.end(), rec.begin(), rec.end());
        // Unused records get the line end too, so record n always starts at 35 + (n - 1) * 1274.
        // The refusal cases patch bytes at those offsets.
        u.bytes.push_back(0x0D);
        u.bytes.push_back(0x0A);
    }
    return u;
}

// The bool parameter picks the link each transfer test connects over: false for TCP, true for the
// pseudo-terminal.
class FileTransferTest : public OperationsTest, public ::testing::WithParamInterface<bool> {};

// The names Tcp and Pty follow the parameter that Connect(GetParam()) receives.
INSTANTIATE_TEST_SUITE_P(Links, FileTransferTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Pty") : std::string("Tcp"); });

// ---------------------------------------------------------------- preset files

TEST_F(OperationsTest, SavePresetFileWritesTheLiveSettingsUnderALowerCaseExtension) {
    // A gain that differs from the default, so that the saved bytes are seen to come from the live
    // settings.
    main->UnitControl->Params.Inputs[3].Gain = 99;
    Bytes expected = main->UnitControl->SerializePreset();
    expected.push_back(0x0D);
    expected.push_back(0x0A);
    // The serialized preset plus CR LF: 1276 + 2 bytes. This equals the accepted preset file size,
    // which the refusal cases probe at 1277 and 1279.
    ASSERT_EQ(expected.size(), 1278u);
    // An upper-case extension is written as lower case; the next checks confirm that only the
    // lower-case name exists.
    main->savePath = Path("live.PRS");
    main->SavePresetFile();
    EXPECT_EQ(ReadAll(Path("live.prs")), expected);
    EXPECT_FALSE(std::filesystem::exists(Path("live.PRS")));
    // A name without an extension gets ".prs" appended.
    main->savePath = Path("plain");
    main->SavePresetFile();
    EXPECT_EQ(ReadAll(Path("plain.prs")), expected);
    EXPECT_TRUE(main->Has("ask save *.prs"));
    // Cancelled: nothing written. Unwritable: the message says why.
    main->savePath.reset();
    main->SavePresetFile();
    // Only the two files written above exist.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
    // A folder that does not exist makes the write fail.
    main->savePath = Path("missing/folder");
    main->SavePresetFile();
    ASSERT_FALSE(main->events.empty());
    EXPECT_EQ(main->events.back().rfind("information Open File Error !!\n", 0), 0u) << main->events.back();
}

TEST_F(OperationsTest, OpenPresetFileOfflineLoadsTheModelAndLeavesNoPushBehind) {
    auto block = protocol::DefaultParameterBlock();
    block.Inputs[6].Gain = 42;
    block.Outputs[2].Delay = 144;
    WriteAll(Path("a.prs"), PresetFileOf(block));
    main->openPath = Path("a.prs");
    main->OpenClick();
    EXPECT_EQ(ImageOf(main->UnitControl->Params), ImageOf(block));
    EXPECT_EQ(main->BulkMode, 0);
    EXPECT_FALSE(main->UiUpdateGuard);
    EXPECT_EQ(main->events, (std::vector<std::string>{"ask open *.prs", "eq selection cleared", "refresh guarded",
                                                      "plots repainted"}));
    // A later connection: its level replies find no push to end.
    MakeProcessor();
    Connect(false);
    main->StartLevelPoll();
    clock.advance(300);
    ASSERT_TRUE(WaitFor([&] { return main->levelReplies >= 1; }));
    EXPECT_EQ(main->Count("progress closed"), 1);  // the handshake's own
    EXPECT_EQ(main->BulkMode, 0);
    // Only the level poll's command follows the handshake: the offline open queued nothing to
    // send.
    EXPECT_EQ(CodesAfter(), (std::vector<int>{64}));
}

TEST_P(FileTransferTest, OpenPresetFileOnlinePushesEverySettingInOrder) {
    MakeProcessor();
    Connect(GetParam());
    WriteAll(Path("default.prs"), PresetFileOf(protocol::DefaultParameterBlock()));
    main->openPath = Path("default.prs");
    // A level poll already on its way when the push starts: its reply must not end the push.
    main->SendCommand(protocol::CM_MCS_CMD(1, protocol::CMD_GET_LEVELS), false);
    const std::size_t mark = main->events.size();
    main->OpenClick();
    // The push starts synchronously inside OpenClick; the wait below lets it run to the end and
    // the level poll resume.
    EXPECT_EQ(main->BulkMode, BULK_FILE_PUSH);
    ASSERT_TRUE(WaitFor([&] { return main->BulkMode == 0 && main->LevelPollEnabled() && Idle(); }));

    // Traffic order: the poll that was in flight, the 284 golden commands, then two closing
    // commands (codes 64 and 18) once the push is done.
    std::vector<std::string> expected = {Hex(Cmd(64))};
    const auto golden = GoldenPresetLoad();
    ASSERT_EQ(golden.size(), static_cast<std::size_t>(PRESET_LOAD_COMMAND_COUNT));
    expected.insert(expected.end(), golden.begin(), golden.end());
    expected.push_back(Hex(Cmd(64)));
    expected.push_back(Hex(Cmd(18)));
    EXPECT_EQ(After(), expected);
    // The processor ends up holding the file's settings.
    EXPECT_EQ(ImageOf(proc->Parameters()), ImageOf(protocol::DefaultParameterBlock()));

    // Progress: maximum 284, one step per acknowledge, closed at the end and not moved after.
    const auto ev = main->Since(mark);
    const auto max = std::find(ev.begin(), ev.end(), "max 284");
    ASSERT_NE(max, ev.end());
    const auto closed = std::find(ev.begin(), ev.end(), "progress closed");
    ASSERT_NE(closed, ev.end());
    // The last progress event before closing is the final step, 284 of 284.
    EXPECT_EQ(*(closed - 1), "position 284");
    // Counted between "max 284" and "progress closed": one position event per acknowledged
    // command.
    EXPECT_EQ(std::count_if(max, closed, [](const std::string& e) { return e.rfind("position ", 0) == 0; }),
              PRESET_LOAD_COMMAND_COUNT);
    EXPECT_EQ(std::count_if(closed, ev.end(), [](const std::string& e) { return e.rfind("position ", 0) == 0; }), 0);
    EXPECT_TRUE(main->Has("refresh guarded"));
    EXPECT_FALSE(main->UiUpdateGuard);
}

// A malformed preset file, the file content (or none), and a phrase the error message must
// contain.
struct PresetFileCase {
    const char* name;
    std::function<Bytes()> content;  // nullptr: no file at all
    const char* reason;
};

class PresetFileRefusalTest : public OperationsTest, public ::testing::WithParamInterface<PresetFileCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetFileRefusalTest,
    ::testing::Values(
        PresetFileCase{"OneByteShort",
                       [] { auto b = PresetFileOf(protocol::DefaultParameterBlock()); b.pop_back(); return b; },
                       "The file holds 1277 bytes"},
        PresetFileCase{"OneByteLong",
                       [] { auto b = PresetFileOf(protocol::DefaultParameterBlock()); b.push_back(0); return b; },
                       "The file holds 1279 bytes"},
        PresetFileCase{"WrongMagic",
                       [] { auto b = PresetFileOf(protocol::DefaultParameterBlock()); b[5] = 'X'; return b; },
                       "does not begin with ****ZUVOR013****"},
        PresetFileCase{"Empty", [] { return Bytes{}; }, "The file holds 0 bytes"},
        PresetFileCase{"Missing", nullptr, "No such file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case must be refused before anything reaches the processor, with the model left as it was.
TEST_P(PresetFileRefusalTest, BadPresetFileIsRefusedWithItsReasonAndNothingIsSent) {
    MakeProcessor();
    Connect(false);
    // The Missing case writes no file, so opening it fails with a no-such-file reason.
    if (GetParam().content) WriteAll(Path("bad.prs"), GetParam().content());
    const auto before = main->UnitControl->Params;
    main->openPath = Path("bad.prs");
    main->OpenClick();
    ASSERT_FALSE(main->events.empty());
    // The refusal message comes just before the final "plots repainted" event, so it is second
    // from last.
    const std::string shown = main->events[main->events.size() - 2];  // before "plots repainted"
    EXPECT_EQ(shown.rfind("information Open File Error !!\n", 0), 0u) << shown;
    EXPECT_NE(shown.find(GetParam().reason), std::string::npos) << shown;
    // The reason is also kept in LastFileError, apart from the message shown.
    EXPECT_NE(main->LastFileError.find(GetParam().reason), std::string::npos);
    EXPECT_TRUE(main->UnitControl->Params == before);
    EXPECT_EQ(main->BulkMode, 0);
    // No guarded refresh: the model was never replaced.
    EXPECT_FALSE(main->Has("refresh guarded"));
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(CodesAfter().empty());
}

// ---------------------------------------------------------------- whole-unit upload

TEST_P(FileTransferTest, UploadWritesTheProcessorsPresetsByteForByte) {
    // Only slots 2 and 5 hold presets, so the upload reads exactly two of them.
    MakeProcessor();
    StoreOnProcessor(2, [](protocol::ParameterBlock& p) { p.Inputs[1].Gain = 21; }, "Second");
    StoreOnProcessor(5, [](protocol::ParameterBlock& p) { p.Outputs[7].Delay = 480; }, "Fifth");
    // An information block of the processor's own.
    Bytes info(19);
    // Information bytes unlike MakeUnitFile's, written straight into the processor's EEPROM before
    // connecting, so that the file must have read them from the unit.
    for (int i = 0; i < 19; ++i) info[i] = static_cast<std::uint8_t>(0x30 + i);
    proc->HandleFrame(Frame(protocol::CM_MCS_WRITE_EEPROM(1, 0, 19, info)));
    Connect(GetParam());
    main->unitSavePath = Path("unit");
    main->UploadUnit();
    ASSERT_TRUE(WaitFor([&] { return main->tmUpload.active() && Idle(); }));
    // Expected codes: one information read (25), then for each stored preset a select (36) and 26
    // reads (40), then the closing 18. That is 1 + 2 * 27 + 1 = 56 commands.
    std::vector<int> codes = {25, 36};
    codes.insert(codes.end(), 26, 40);
    codes.push_back(36);
    codes.insert(codes.end(), 26, 40);
    codes.push_back(18);
    EXPECT_EQ(CodesAfter(), codes);
    EXPECT_EQ(After()[0], Hex(Cmd(25, {0, 0, 19})));
    // Index 1 is preset 2's select. Preset 5's select is at 1 + 1 + 26 = 28, after preset 2's 26
    // reads.
    EXPECT_EQ(After()[1], Hex(Cmd(36, {2})));
    EXPECT_EQ(After()[28], Hex(Cmd(36, {5})));
    EXPECT_TRUE(main->Has("progress Upload preset now , please wait... 0/2"));
    EXPECT_TRUE(main->Has("progress closed"));
    // The save dialog is deferred by a 300 ms timer, not opened from inside the reply handler.
    EXPECT_FALSE(main->Has("ask save unit"));  // not inside the reply delivery
    clock.advance(300);
    EXPECT_TRUE(main->Has("ask save unit"));

    Bytes expected(PRESET_FILE_MAGIC.begin(), PRESET_FILE_MAGIC.end());
    expected.insert(expected.end(), info.begin(), info.end());
    // The expected file: empty slots keep 0x64 filler; a stored slot holds its number followed by
    // the first 1271 bytes of that slot's memory.
    for (int p = 1; p <= 21; ++p) {
        Bytes rec(1272, 0x64);
        if (p == 2 || p == 5) {
            const Bytes memory = proc->PresetMemory(p);
            rec[0] = static_cast<std::uint8_t>(p);
            std::copy_n(memory.begin(), 1271, rec.begin() + 1);
        }
        expected.insert(expected.end(), rec.begin(), rec.end());
        expected.push_back(0x0D);
        expected.push_back(0x0A);
    }
    EXPECT_EQ(ReadAll(Path("unit.unt")), expected);
    EXPECT_TRUE(main->LevelPollEnabled());
}

// Without a connection, neither upload nor download sends anything. With a connection but no
// stored preset on the processor, the upload is refused before any command goes out.
TEST_F(OperationsTest, UploadNeedsAConnectionAndAStoredPreset) {
    main->UploadUnit();
    EXPECT_EQ(main->events, (std::vector<std::string>{"information You Must Connect First !!"}));
    main->events.clear();
    main->DownloadUnit();
    EXPECT_EQ(main->events, (std::vector<std::string>{"information You Must Connect First !!"}));
    MakeProcessor();
    Connect(false);
    main->UploadUnit();
    EXPECT_TRUE(main->Has("information No Saving Preset Exist !!"));
    EXPECT_TRUE(CodesAfter().empty());
    EXPECT_TRUE(Idle());
}

// ---------------------------------------------------------------- whole-unit download

TEST_P(FileTransferTest, DownloadWritesEveryPresetByteForByteThenRestartsAndDisconnects) {
    MakeProcessor();
    // Slot 1 is occupied before the download, and the download's factory reset must clear it.
    StoreOnProcessor(1, [](protocol::ParameterBlock& p) { p.Inputs[0].Gain = 3; }, "Old one");
    Connect(GetParam());
    const UnitFile u = MakeUnitFile({3, 21});
    // 26789 bytes: 21 records with line ends.
    ASSERT_EQ(u.bytes.size(), protocol::UNIT_FILE_SIZE);
    WriteAll(Path("in.unt"), u.bytes);
    main->openPath = Path("in.unt");
    const std::size_t mark = main->events.size();
    main->DownloadUnit();
    ASSERT_TRUE(WaitFor([&] { return main->tmDisconnect.active() && Idle(); }));

    // Expected codes: factory reset (35), the information write (26), 26 chunk writes (37) for
    // each of the two presets, and the closing 4.
    std::vector<int> codes = {35, 26};
    codes.insert(codes.end(), 52, 37);
    codes.push_back(4);
    EXPECT_EQ(CodesAfter(), codes);
    const auto& r3 = u.records.at(3);
    // Only information bytes 1 to 18 are written, at offset 1; byte 0 is left as it is, as the
    // EEPROM check below also shows.
    EXPECT_EQ(After()[1], Hex(Frame(protocol::CM_MCS_WRITE_EEPROM(1, 1, 18, std::span(u.info).subspan(1, 18)))));
    // The chunks address the slot from zero: preset 3 is slot index 2. Chunk 0 takes record bytes
    // 1 to 50.
    EXPECT_EQ(After()[2], Hex(Frame(protocol::CM_MCS_DOWNLOAD(1, 2, 0, 50, std::span(r3).subspan(1, 50)))));
    // The last chunk, index 25, starts at 1 + 25 * 50 = 1251 and carries the 12 remaining bytes,
    // which makes 1262 bytes per preset in 26 frames.
    EXPECT_EQ(After()[27], Hex(Frame(protocol::CM_MCS_DOWNLOAD(1, 2, 25, 12, std::span(r3).subspan(1251, 12)))));
    EXPECT_EQ(After()[28],
              Hex(Frame(protocol::CM_MCS_DOWNLOAD(1, 20, 0, 50, std::span(u.records.at(21)).subspan(1, 50)))));

    for (int p : {3, 21}) {
        SCOPED_TRACE(p);
        const Bytes memory = proc->PresetMemory(p);
        const auto& rec = u.records.at(p);
        // The bytes the download wrote for a preset: record bytes 1 to 1262, matched against the
        // start of the slot's memory.
        EXPECT_TRUE(std::equal(rec.begin() + 1, rec.begin() + 1263, memory.begin()));
        EXPECT_TRUE(proc->PresetUsed(p));
    }
    EXPECT_FALSE(proc->PresetUsed(1));  // the factory reset cleared it
    const Bytes eeprom = proc->Eeprom();
    EXPECT_TRUE(std::equal(u.info.begin() + 1, u.info.end(), eeprom.begin() + 1));
    EXPECT_EQ(proc->RestartCount(), 1u);
    EXPECT_EQ(main->Since(mark),
              (std::vector<std::string>{"ask open *.unt", "meters reset", "disabled",
                                        "progress Download preset now , please wait... 0/2",
                                        "progress shown modeless", "position 1", "position 2", "progress hidden",
                                        "enabled"}));
    // After 300 ms the link is closed, and one more frame goes out: the disconnect (code 17) to ID
    // 1.
    clock.advance(300);
    EXPECT_EQ(Link(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return CodesAfter().size() == codes.size() + 1; }));
    EXPECT_EQ(After().back(), Hex(Cmd(17, {}, 1)));
    // The restart ends the connection as a broken link: the connection dialog opens on it.
    const std::vector<std::string> tail = main->Since(mark);
    // The last three events show the restart handled as a broken link.
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(tail.end() - 3, tail.end()),
              (std::vector<std::string>{"scan bar 0", "broken", "dialog shown"}));
}

TEST_F(OperationsTest, DownloadOfAFileWithoutPresetsWritesTheInformationAndRestarts) {
    MakeProcessor();
    Connect(false);
    // The smallest file that passes the size test: 21 records without their line ends.
    UnitFile u = MakeUnitFile({});
    // 26747 bytes: 35 + 21 * 1272, so every record is present and only the final line ends are
    // missing.
    u.bytes.resize(protocol::UNIT_FILE_MIN_SIZE);
    WriteAll(Path("empty.unt"), u.bytes);
    main->openPath = Path("empty.unt");
    main->DownloadUnit();
    ASSERT_TRUE(WaitFor([&] { return main->tmDisconnect.active() && Idle(); }));
    // No preset chunks: only the reset, the information write and the closing command. The
    // progress counts 0 of 0.
    EXPECT_EQ(CodesAfter(), (std::vector<int>{35, 26, 4}));
    EXPECT_TRUE(main->Has("progress Download preset now , please wait... 0/0"));
}

// A malformed unit file, the file content (or none), and a phrase the download error must contain.
struct UnitFileCase {
    const char* name;
    std::function<Bytes()> content;  // nullptr: no file at all
    const char* reason;
};

class UnitFileRefusalTest : public OperationsTest, public ::testing::WithParamInterface<UnitFileCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitFileRefusalTest,
    ::testing::Values(
        UnitFileCase{"OneByteBelowTheMinimum",
                     [] { auto b = MakeUnitFile({}).bytes; b.resize(26746); return b; }, "holds 26746 bytes"},
        UnitFileCase{"LongerThan22Records",
                     [] { auto b = MakeUnitFile({1}).bytes; b.resize(35 + 22 * 1274 + 1, 0); return b; },
                     "longer than 28063 bytes"},
        UnitFileCase{"WrongMagic", [] { auto b = MakeUnitFile({1}).bytes; b[0] = '#'; return b; },
                     "does not begin with ****ZUVOR013****"},
        UnitFileCase{"RecordNamesAnotherSlot",
                     [] { auto b = MakeUnitFile({1, 4}).bytes; b[35 + 3 * 1274] = 9; return b; },
                     "Record 4 names slot 9 instead of 4"},
        UnitFileCase{"SlotNumberZero",
                     [] { auto b = MakeUnitFile({2}).bytes; b[35 + 1274] = 0; return b; },
                     "Record 2 names slot 0"},
        UnitFileCase{"TwentySecondPreset",
                     [] {
                         // A 22nd record without its line end, marked like a stored preset (slot
                         // number, then 0xFF). The file is then 26789 + 1272 = 28061 bytes, under
                         // the 28063 limit, so only the preset count refuses it.
                         auto b = MakeUnitFile({1}).bytes;
                         Bytes rec(1272, 0);
                         rec[0] = 22;
                         rec[1] = 0xFF;
                         b.insert(b.end(), rec.begin(), rec.end());
                         return b;
                     },
                     "Record 22 holds a preset; a unit holds at most 21"},
        UnitFileCase{"LastPresetCutShort",
                     [] { auto b = MakeUnitFile({1, 21}).bytes; b.resize(protocol::UNIT_FILE_MIN_SIZE); return b; },
                     "Record 21 is incomplete"},
        UnitFileCase{"Missing", nullptr, "No such file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every malformed unit file must be refused before the factory reset goes out, with no pending
// operation, no disabled window and no disconnect timer left behind.
TEST_P(UnitFileRefusalTest, BadUnitFileSendsNothingAndSaysWhy) {
    MakeProcessor();
    Connect(false);
    if (GetParam().content) WriteAll(Path("bad.unt"), GetParam().content());
    main->openPath = Path("bad.unt");
    main->DownloadUnit();
    ASSERT_FALSE(main->events.empty());
    // The refusal message is the last event.
    const std::string& shown = main->events.back();
    EXPECT_EQ(shown.rfind("information Download File Error !!\n", 0), 0u) << shown;
    EXPECT_NE(shown.find(GetParam().reason), std::string::npos) << shown;
    EXPECT_EQ(main->PendingOperation, PENDING_NONE);
    EXPECT_FALSE(main->Has("disabled"));
    EXPECT_FALSE(main->tmDisconnect.active());
    // Not even the factory reset that starts a download went out.
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(CodesAfter().empty());
    // The processor was never told to restart.
    EXPECT_EQ(proc->RestartCount(), 0u);
}

}  // namespace
}  // namespace kova::links::test
