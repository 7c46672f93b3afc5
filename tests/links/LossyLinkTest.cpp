// Every operation against a processor that loses replies, or answers one later than the link's
// time-out, in virtual time. Each lost or late reply may cost one resend and the wait for it,
// and nothing more: the frames after it are written once each, the operation completes on the
// same connection, and the processor ends equal to the editor's model. Each operation is run
// twice, on a fault-free processor and on the faulty one, and the two are compared.
#include <atomic>

#include "protocol/PresetFile.h"
#include "tests/links/VirtualLinkSupport.h"
#include "tests/support/ChangedSettings.h"

namespace kova::links::test {
namespace {

constexpr platform::Millis kLimit = 60 * 60 * 1000;
// Bytes of a memory that the download of a unit file writes (0..1261).
constexpr std::size_t kDownloadedBytes = 1262;

enum class Operation { StateRead, PresetPush, Store, Recall, UnitUpload, UnitDownload, EditBurst };

const char* Name(Operation op) {
    switch (op) {
        case Operation::StateRead: return "StateRead";
        case Operation::PresetPush: return "PresetPush";
        case Operation::Store: return "Store";
        case Operation::Recall: return "Recall";
        case Operation::UnitUpload: return "UnitUpload";
        case Operation::UnitDownload: return "UnitDownload";
        case Operation::EditBurst: return "EditBurst";
    }
    return "?";
}

// Which replies the processor loses or delays: every Nth written frame's reply is lost, or
// every tenth frame's reply is lost and late by turns (late: 1.5 time-outs after its frame).
struct Faults {
    const char* name;
    unsigned dropEvery;
    bool alternate;
};

struct Outcome {
    platform::Millis elapsed = 0;
    unsigned writes = 0;
    bool done = false;
    LinkId link = 0;  // the connection the operation started on
};

class LossyRig : public VirtualRig {
public:
    std::atomic<unsigned> lost{0}, late{0};
    std::atomic<std::uint32_t> timeout{0};  // the link's time-out when a reply was lost or late

    // Presets and files the operations use, then a fault-free connection.
    void Prepare(Operation op) {
        auto block = proc.Parameters();
        block.Inputs[4].Gain = 55;
        block.Outputs[1].Delay = 96;
        proc.SetParameters(block);
        proc.HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 3)));
        if (op == Operation::UnitDownload) {
            // A second stored preset that differs from the first in every setting.
            proc.SetParameters(kovatest::EveryPresetFieldChanged());
            proc.HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 12)));
        }
        block.Inputs[4].Gain = 66;
        proc.SetParameters(block);
        main->HidDataClick();
        if (op == Operation::StateRead) return;
        Connect();
        if (op == Operation::PresetPush) {
            auto pushed = protocol::DefaultParameterBlock();
            pushed.Inputs[5].Gain = 31;
            pushed.Outputs[2].Delay = 700;
            pushed.Effect.Automix.ChannelMask = 0x15;
            WriteAll(Path("push.prs"), protocol::BuildPresetFile(pushed));
        }
        if (op == Operation::UnitDownload) {
            main->unitSavePath = Path("unit");
            main->UploadUnit();
            ASSERT_TRUE(Run([&] { return main->Has("ask save unit"); }, kLimit));
            ASSERT_TRUE(Run([&] { return main->LevelPollEnabled(); }, kLimit));
            main->StopLevelPoll();
            ASSERT_TRUE(Run([&] { return Idle(); }, kLimit));
            // The processor moves on from the file: memory 3 holds other settings, memory 5 is
            // taken and the unit information changes, so that only the download brings the
            // file's memories back.
            auto other = proc.Parameters();
            other.Inputs[0].Gain = 7;
            other.Outputs[6].Delay = 1234;
            proc.SetParameters(other);
            proc.HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 3)));
            proc.HandleFrame(Frame(protocol::CM_MCS_CMD(1, protocol::CMD_STORE_PRESET, 5)));
            const std::uint8_t info[18] = {0x5A, 0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            proc.HandleFrame(Frame(protocol::CM_MCS_WRITE_EEPROM(1, 1, 18, info)));
        }
    }

    // What a processor holds after the download of the unit file at path: the file's memories
    // (every byte the download carries) and no others, its unit information, and the factory
    // settings live (the download starts with a factory reset; the restart recalls memory 1
    // only in the memory mode that asks for it).
    void ExpectProcessorHoldsUnitFile(const std::string& path) {
        protocol::UnitFileContents file;
        ASSERT_TRUE(protocol::ReadUnitFile(path, file).ok()) << path;
        int used = 0;
        for (int p = 1; p <= protocol::PRESET_COUNT; ++p) {
            const protocol::PresetSlotRecord& record = file.SlotImages[std::size_t(p - 1)];
            const bool inFile = record[1] == 0xFF;
            used += inFile;
            EXPECT_EQ(proc.PresetUsed(p), inFile) << "memory " << p;
            if (!inFile) continue;
            // The memory's bytes 0..1261: the record's bytes 1..1262.
            const Bytes memory = proc.PresetMemory(p);
            const Bytes carried(record.begin() + 1, record.begin() + 1 + kDownloadedBytes);
            ASSERT_GE(memory.size(), kDownloadedBytes);
            for (std::size_t i = 0; i < kDownloadedBytes; ++i)
                if (memory[i] != carried[i]) {
                    ADD_FAILURE() << "memory " << p << " differs from the file from byte " << i << " on (block "
                                  << i / protocol::TRANSFER_BLOCK_SIZE << "): " << int(memory[i]) << " instead of "
                                  << int(carried[i]);
                    break;
                }
        }
        EXPECT_EQ(used, 2) << "the file's memories: 3 and 12";
        const Bytes eeprom = proc.Eeprom();
        ASSERT_GE(eeprom.size(), protocol::UNIT_INFO_SIZE);
        EXPECT_TRUE(std::equal(file.UnitInfo.begin() + 1, file.UnitInfo.end(), eeprom.begin() + 1))
            << "the unit information (bytes 1-18) is the file's";
        auto live = protocol::DefaultParameterBlock();
        if (live.MemoryMode == 2 && proc.PresetUsed(1)) {
            const Bytes first = proc.PresetMemory(1);
            protocol::ReadPresetImage(std::span<const std::uint8_t, protocol::PRESET_IMAGE_SIZE>(first.data() + 2,
                                                                                           protocol::PRESET_IMAGE_SIZE),
                                      live);
        }
        EXPECT_TRUE(proc.Parameters() == live) << "the live settings after the restart";
    }

    // Faults from the operation's second frame on, so that a short operation meets one too.
    void Inject(const Faults& f) {
        const unsigned base = main->writes.load() + 2;
        PlanFaults([this, f, base](unsigned written, std::uint32_t timeout) {
            const unsigned write = written + 10 * std::max(f.dropEvery, 2u) - base;
            sim::FaultOptions o;
            const unsigned before = lost + late;
            if (f.dropEvery && write % f.dropEvery == 0) {
                o.dropEvery = 1;
                ++lost;
            } else if (f.alternate && write % 10 == 0) {
                if ((write / 10) % 2) {
                    o.dropEvery = 1;
                    ++lost;
                } else {
                    o.delayMs = timeout * 3 / 2;
                    ++late;
                }
            }
            if (lost + late != before) this->timeout = std::max(this->timeout.load(), timeout);
            return o;
        });
    }

    // Starts the operation and runs it to its end; the time and the frames written from its start.
    Outcome Perform(Operation op, const Faults* faults) {
        Outcome out;
        if (op == Operation::StateRead) {
            main->ConnectUsb();
            if (!Run([&] { return main->Online; }, 10'000)) return out;
        }
        if (faults) Inject(*faults);
        if (main->ActiveLink()) out.link = main->ActiveLink()->Id();
        const platform::Millis start = clock.now();
        const unsigned writes = main->writes.load();
        std::function<bool()> done;
        switch (op) {
            case Operation::StateRead: done = [&] { return main->LevelPollEnabled(); }; break;
            case Operation::PresetPush:
                main->openPath = Path("push.prs");
                main->OpenPresetFile();
                done = [&] { return main->BulkMode == 0 && main->LevelPollEnabled(); };
                break;
            case Operation::Store:
                main->UnitControl->SetGain(4, 123);
                if (!main->StorePreset(6, "Lossy store")) return out;
                done = [&] { return main->PendingOperation == PENDING_NONE && main->LevelPollEnabled(); };
                break;
            case Operation::Recall:
                if (!main->RecallPreset(3)) return out;
                done = [&] { return main->LevelPollEnabled(); };
                break;
            case Operation::UnitUpload:
                main->unitSavePath = Path("up");
                main->UploadUnit();
                done = [&] { return main->Has("ask save unit") && main->LevelPollEnabled(); };
                break;
            case Operation::UnitDownload:
                main->openPath = Path("unit.unt");
                main->DownloadUnit();
                // Its planned end: the restart, and the link closing 300 ms after the last block.
                done = [&] { return proc.RestartCount() > 0 && main->ActiveLink() == nullptr; };
                break;
            case Operation::EditBurst: {
                std::mt19937 rng(4242);
                for (int i = 0; i < 200; ++i) RandomEdit(*main->UnitControl, rng);
                done = [&] { return Idle(); };
                break;
            }
        }
        out.done = Run(done, kLimit);
        out.elapsed = clock.now() - start;
        out.writes = main->writes.load() - writes;
        return out;
    }
};

using Param = std::tuple<Operation, Faults>;

class LossyLinkTest : public ::testing::TestWithParam<Param> {};

TEST_P(LossyLinkTest, EachLostOrLateReplyCostsOneResend) {
    const auto [op, faults] = GetParam();
    Outcome clean;
    {
        LossyRig reference;
        reference.Prepare(op);
        clean = reference.Perform(op, nullptr);
        ASSERT_TRUE(clean.done);
        if (op == Operation::UnitDownload) {
            SCOPED_TRACE("without faults");
            reference.ExpectProcessorHoldsUnitFile(reference.Path("unit.unt"));
        }
    }
    LossyRig rig;
    rig.Prepare(op);
    const Outcome faulty = rig.Perform(op, &faults);
    ASSERT_TRUE(faulty.done) << "lost " << rig.lost << ", late " << rig.late;
    const unsigned lost = rig.lost.load(), late = rig.late.load();
    SCOPED_TRACE(testing::Message() << "lost " << lost << ", late " << late << ", writes " << faulty.writes << " vs "
                                    << clean.writes << ", " << faulty.elapsed << " ms vs " << clean.elapsed << " ms");
    EXPECT_GT(lost + late, 0u);
    // At most one resend per lost or late reply.
    EXPECT_LE(faulty.writes, clean.writes + lost + late);
    // A lost reply costs a time-out and the settle time after the resend's answer; a late one
    // the time it is late (nothing can answer its frame before it comes, and the resend's answer
    // follows it at once).
    const platform::Millis timeout = rig.timeout.load();
    const platform::Millis bound =
        clean.elapsed + lost * (timeout + timeout / LLink::kSettleDivisor) + late * (timeout * 3 / 2);
    EXPECT_LE(faulty.elapsed, bound);
    if (op == Operation::UnitDownload) {
        // The planned end, not a lost link, and the processor holds the file's memories.
        EXPECT_EQ(rig.proc.RestartCount(), 1u);
        rig.ExpectProcessorHoldsUnitFile(rig.Path("unit.unt"));
        return;
    }
    EXPECT_FALSE(rig.Broken());
    EXPECT_TRUE(rig.main->Online);
    ASSERT_NE(rig.main->ActiveLink(), nullptr);
    EXPECT_EQ(rig.main->ActiveLink()->Id(), faulty.link);
    EXPECT_TRUE(rig.main->UnitControl->Params == rig.proc.Parameters());
    if (op == Operation::PresetPush) {
        EXPECT_EQ(rig.proc.Parameters().Outputs[2].Delay, 700);
    }
    if (op == Operation::Recall) {
        EXPECT_EQ(rig.proc.Parameters().Inputs[4].Gain, 55);
    }
    if (op == Operation::Store) {
        EXPECT_TRUE(rig.proc.PresetUsed(7));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LossyLinkTest,
    ::testing::Combine(::testing::Values(Operation::StateRead, Operation::PresetPush, Operation::Store,
                                         Operation::Recall, Operation::UnitUpload, Operation::UnitDownload,
                                         Operation::EditBurst),
                       ::testing::Values(Faults{"Drop7", 7, false}, Faults{"Drop20", 20, false},
                                         Faults{"Drop50", 50, false}, Faults{"DropAndLate", 0, true})),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace kova::links::test
