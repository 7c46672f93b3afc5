// Merging never changes what the processor ends with. Random edits (gain, mute, phantom power
// and preamp, PEQ bands, the effect matrix with the automix and camera masks, delays, channel
// linking) are made faster than a simulated processor answers (5 to 20 ms per reply, in virtual
// time), so the send queue fills and merges. After each burst the processor's parameter block
// must equal that of a second processor that received every frame unmerged and in order, and
// the editor's own model.
#include "protocol/PresetImage.h"
#include "tests/links/VirtualLinkSupport.h"

namespace kova::links::test {
namespace {

// Empty when equal, else the offsets of the first differing bytes of the two preset images.
std::string Difference(const protocol::ParameterBlock& a, const protocol::ParameterBlock& b) {
    if (a == b) return {};
    const auto x = protocol::SerializePresetImage(a), y = protocol::SerializePresetImage(b);
    std::string d;
    for (std::size_t i = 0; i < x.size() && d.size() < 200; ++i)
        if (x[i] != y[i]) d += std::to_string(i) + ":" + std::to_string(x[i]) + "/" + std::to_string(y[i]) + " ";
    return d.empty() ? "outside the image" : d;
}

class MergeOrderTest : public VirtualLinkTest, public ::testing::WithParamInterface<unsigned> {
protected:
    sim::SimProcessor reference;  // every frame, unmerged, in order
    std::size_t fed = 0;

    void FeedReference() {
        for (; fed < main->sent.size(); ++fed) reference.HandleFrame(main->sent[fed]);
    }
};

INSTANTIATE_TEST_SUITE_P(Seeds, MergeOrderTest, ::testing::Range(1u, 9u));

TEST_P(MergeOrderTest, ProcessorEndsAsIfEveryFrameWereSentInOrder) {
    Connect();
    FeedReference();
    ASSERT_EQ(Difference(proc.Parameters(), reference.Parameters()), "");
    std::mt19937 rng(GetParam() * 7919u);
    // Called on the link thread only: its own generator.
    main->replyDelay = [r = std::mt19937(GetParam()), dist = std::uniform_int_distribution<unsigned>(5, 20)]() mutable {
        return dist(r);
    };
    const unsigned framesBefore = proc.Stats().framesReceived;
    const std::size_t sentBefore = main->sent.size();
    constexpr int kSequences = 50;  // per seed: 400 in all
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE(sequence);
        std::uniform_int_distribution<int> edits(4, 40), gap(0, 4);
        for (int i = edits(rng); i > 0; --i) {
            RandomEdit(*main->UnitControl, rng);
            Run([] { return false; }, gap(rng));
        }
        ASSERT_TRUE(Run([&] { return Idle(); }, 60'000));
        FeedReference();
        ASSERT_EQ(Difference(proc.Parameters(), reference.Parameters()), "");
        ASSERT_EQ(Difference(proc.Parameters(), main->UnitControl->Params), "");
    }
    // The queue did merge: the processor got fewer frames than the editor made.
    EXPECT_LT(proc.Stats().framesReceived - framesBefore, main->sent.size() - sentBefore);
    EXPECT_TRUE(main->Online);
}

}  // namespace
}  // namespace kova::links::test
