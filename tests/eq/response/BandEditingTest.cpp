// The band editor's texts, the Q correction on type changes, the Q fader stop and the keys.
#include "eq/response/BandEditing.h"
#include "protocol/ValueScales.h"
#include "tests/eq/response/CommaLocale.h"

#include <gtest/gtest.h>

namespace kova::eq {
namespace {

// The texts come from the frequency index through IndexToFrequency, cast to float. Below 1 kHz
// they carry one decimal and a leading space. From 1 kHz up they switch to KHz with two decimals:
// index 170 gives "1.00KHz".
TEST(BandEditing, EditorTexts) {
  const auto freq = [](int index) { return EditorFrequencyText(static_cast<float>(protocol::IndexToFrequency(index))); };
  EXPECT_EQ(freq(0), " 19.7Hz");
  EXPECT_EQ(freq(170), "1.00KHz");
  EXPECT_EQ(freq(300), "20.16KHz");
  EXPECT_EQ(freq(100), " 198.4Hz");
  struct {
    int position;
    // Gain positions are tenths of a dB centred on 120. For example, 100 is (100-120)*0.1 = -2.0
    // dB, and the range runs from 0 (-12 dB) to 240 (+12 dB). Zero shows a plus sign.
    const char* text;
  } gains[] = {{120, "+0.0dB"}, {100, "-2.0dB"}, {0, "-12.0dB"}, {240, "+12.0dB"}, {119, "-0.1dB"}, {121, "+0.1dB"}};
  for (const auto& g : gains) EXPECT_EQ(EditorGainText(g.position), g.text) << g.position;
  // Q text looks up QTable by index and always shows two decimals.
  EXPECT_EQ(EditorQText(10), "0.71");
  EXPECT_EQ(EditorQText(35), "3.00");
  EXPECT_EQ(EditorQText(100), "128.00");
}

TEST(BandEditing, TextsIgnoreTheLocale) {
  // This test does not check Active, so on a machine without a comma locale it only checks the "C"
  // output.
  testing::ScopedCommaLocale comma;
  EXPECT_EQ(EditorGainText(100), "-2.0dB");
  EXPECT_EQ(EditorFrequencyText(1000.0f), "1.00KHz");
}

// ApplyQRule takes the new type, the model's current type, the current Q and the default Q index.
// It returns the Q to use, plus a Q index only when the row must be rewritten. An unchanged Q
// gives nullopt, so no needless row write happens.
TEST(BandEditing, QRuleTable) {
  const double q8 = 8.0, q071 = protocol::QTable[10];
  const int qIndex8 = protocol::QToIndex(8.0);
  const int defaultQ = 20;
  const double defaultQValue = protocol::QTable[defaultQ];
  struct Case {
    const char* name;
    int type, modelType;
    double q;
    double expectQ;
    std::optional<int> expectRow;
  } cases[] = {
      {"peak Q 8 becomes a low shelf", 1, 0, q8, q071, 10},
      {"back to peak takes the default Q", 0, 1, q071, defaultQValue, defaultQ},
      {"back to peak already at the default", 0, 1, defaultQValue, defaultQValue, std::nullopt},
      {"allpass from a shelf", 5, 2, q071, defaultQValue, defaultQ},
      {"shelf raised to Q 5 stops at 3.0", 1, 1, 5.0, 3.0, protocol::QToIndex(3.0)},
      {"shelf at exactly 3.0 stays", 2, 2, 3.0, 3.0, std::nullopt},
      {"high pass from a peak already at 0.71", 4, 0, q071, q071, std::nullopt},
      {"peak stays a peak", 0, 0, q8, q8, std::nullopt},
      {"peak at Q 8 may keep it", 6, 6, q8, q8, std::nullopt},
  };
  for (const Case& c : cases) {
    // Traced example: type 1 from type 0 at Q 8 drops to QTable[10], about 0.71, and asks for row
    // 10. Types 1 and 2 are capped at 3.0 only when above it.
    const QRuleResult r = ApplyQRule(c.type, c.modelType, c.q, defaultQ);
    EXPECT_DOUBLE_EQ(r.q, c.expectQ) << c.name;
    EXPECT_EQ(r.rowQIndex, c.expectRow) << c.name;
  }
  // Pins the cap at index 35 and shows Q 8 maps elsewhere, so the capping cases really move the
  // index.
  EXPECT_EQ(protocol::QToIndex(3.0), 35);
  EXPECT_NE(qIndex8, 35);
}

TEST(BandEditing, QFaderStopAndKeys) {
  // LimitQPosition caps types 1 to 4 at position 35 and leaves lower positions alone. Types 0, 5
  // and 6 are never capped.
  EXPECT_EQ(LimitQPosition(1, 60), 35);
  EXPECT_EQ(LimitQPosition(4, 36), 35);
  EXPECT_EQ(LimitQPosition(3, 35), 35);
  EXPECT_EQ(LimitQPosition(2, 12), 12);
  for (int peakLike : {0, 5, 6}) EXPECT_EQ(LimitQPosition(peakLike, 90), 90);

  struct {
    int key;
    std::optional<BandFader> fader;
    int delta;
  } keys[] = {{37, BandFader::Frequency, -1}, {39, BandFader::Frequency, 1}, {107, BandFader::Q, 1},
              {187, BandFader::Q, 1},         {109, BandFader::Q, -1},       {189, BandFader::Q, -1},
              {38, BandFader::Gain, 1},       {40, BandFader::Gain, -1},     {16, std::nullopt, 0},
              {65, std::nullopt, 0},          {13, std::nullopt, 0}};
  // BandEditorKey maps a key code to a fader and a step of +1 or -1. Q has two codes in each
  // direction. A code outside the map gives nullopt.
  for (const auto& k : keys) {
    const auto step = BandEditorKey(k.key);
    // The ASSERT ends the test on a mismatch, so step and k.fader are never dereferenced when
    // empty.
    ASSERT_EQ(step.has_value(), k.fader.has_value()) << k.key;
    if (!step) continue;
    EXPECT_EQ(step->fader, *k.fader) << k.key;
    EXPECT_EQ(step->delta, k.delta) << k.key;
  }
}

}  // namespace
}  // namespace kova::eq
