// The band table's formats, rounding rules and entry checks.
#include "eq/response/BandText.h"
#include "protocol/ValueScales.h"
#include "tests/eq/response/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kova::eq {
namespace {

// BandFrequencyText takes Hz and pads short results: 5 becomes " 5.0Hz". BandGainText drops
// trailing zeros, so 12 gives "12dB" while 1.25 keeps both decimals. -0.0 prints without a sign.
TEST(BandText, Formats) {
  EXPECT_EQ(BandFrequencyText(1000), "1.00KHz");
  EXPECT_EQ(BandFrequencyText(protocol::IndexToFrequency(300)), "20.16KHz");
  EXPECT_EQ(BandFrequencyText(99.2), "99.2Hz");
  EXPECT_EQ(BandFrequencyText(protocol::IndexToFrequency(0)), "19.7Hz");
  EXPECT_EQ(BandFrequencyText(5), " 5.0Hz");
  EXPECT_EQ(BandQText(0), "0.40");
  EXPECT_EQ(BandQText(20), "1.26");
  EXPECT_EQ(BandQText(100), "128.00");
  EXPECT_EQ(BandGainText(0), "0dB");
  EXPECT_EQ(BandGainText(-1.5), "-1.5dB");
  EXPECT_EQ(BandGainText(12), "12dB");
  EXPECT_EQ(BandGainText(1.25), "1.25dB");
  EXPECT_EQ(BandGainText(34 / 10.0), "3.4dB");
  EXPECT_EQ(BandGainText(-0.0), "0dB");
}

TEST(BandText, RoundingRules) {
  // FrequencyPositionOf counts FREQ_GRID_BASE steps from 1000 Hz. Ties go to the even position:
  // 12.5 gives 12, 123.5 gives 124, and -0.5 gives 0.
  const double base = protocol::FREQ_GRID_BASE;
  const struct {
    double t;
    int position;
  } steps[] = {{0, 0}, {12.6, 13}, {12.5, 12}, {-12.7, -13}, {123.5, 124}, {12.96, 13}, {-0.7, -1}, {-0.5, 0}};
  for (const auto& s : steps) EXPECT_EQ(FrequencyPositionOf(1000 * std::pow(base, s.t)), s.position) << s.t;
  // Input is in dB and the result is in tenths: 1.26 gives 13, while 1.25 stays at 12.
  EXPECT_EQ(GainPositionOfHundredths(1.26), 13);
  EXPECT_EQ(GainPositionOfHundredths(1.25), 12);
  EXPECT_EQ(GainPositionOfHundredths(-1.26), -13);
  EXPECT_EQ(GainPositionOfHundredths(-1.25), -12);
  EXPECT_EQ(GainPositionOfHundredths(-1.2), -12);
  // When the flag is set, the value is read as kHz, so 1 becomes index 170. Indices are clamped to
  // 0..300, and zero or negative input gives 0.
  EXPECT_EQ(FrequencyValueToIndex(1, true), 170);
  EXPECT_EQ(FrequencyValueToIndex(0, false), 0);
  EXPECT_EQ(FrequencyValueToIndex(-5, false), 0);
  EXPECT_EQ(FrequencyValueToIndex(1e9, false), 300);
  // Exactly half a step stays down.
  EXPECT_EQ(FrequencyValueToIndex(1000 * std::pow(base, 0.25), false), 170);
  EXPECT_EQ(FrequencyValueToIndex(1000 * std::pow(base, 0.75), false), 171);
}

TEST(BandText, LeadingNumber) {
  // LeadingNumber reads only a dot-decimal prefix, so "1,5" stops at the comma. A trailing dot is
  // allowed, and text with no digits gives 0.
  EXPECT_EQ(LeadingNumber("1,5"), 1);
  EXPECT_EQ(LeadingNumber("2.5x"), 2.5);
  EXPECT_EQ(LeadingNumber(".5"), 0.5);
  EXPECT_EQ(LeadingNumber("1."), 1);
  EXPECT_EQ(LeadingNumber("-3"), -3);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
}

// (text, leaving the box) -> the stored position, or rejected; also under a comma locale.
void CheckEntries() {
  using O = std::optional<int>;
  // A k or K suffix scales by 1000, and bare numbers are Hz clamped to 0..300. "2,5k" reads 2 and
  // then applies the k. Zero, negative or malformed entries give nullopt.
  const struct {
    const char* text;
    O index;
  } freq[] = {{"1kHz", 170}, {"1000", 170}, {"1KHZ", 170}, {"10", 0}, {"20000", 300}, {"2,5k", 200},  // read as 2 kHz
              {"0", O()},    {"abc", O()},  {"1.2.3", O()}, {".", O()}, {"", O()},      {"-5", O()}};
  for (const auto& f : freq) EXPECT_EQ(ParseFrequencyEntry(f.text), f.index) << f.text;
  // "0" is refused while typing but "0.0" is not. "200" clamps to index 100 in both modes, and
  // "1,3" reads as 1.
  const struct {
    const char* text;
    bool leaving;
    O index;
  } q[] = {{"200", true, 100}, {"0.1", true, 0}, {"0.0", false, 0}, {"0.0", true, 0}, {"1.26", false, 20},
           {"1,3", false, protocol::QToIndex(1)}, {"0", false, O()}, {"", true, O()}, {"1.2.3", false, O()},
           {"200", false, 100}};
  for (const auto& e : q) EXPECT_EQ(ParseQEntry(e.text, e.leaving), e.index) << e.text << " " << e.leaving;
  // Tenths are truncated, not rounded, so 3.456 gives 34. The value is clamped to ±120. Unlike
  // LeadingNumber, "5." is rejected.
  const struct {
    const char* text;
    O position;
  } gain[] = {{"3.456dB", 34}, {"-20", -120}, {"20", 120}, {"5.", O()}, {"--1", O()}, {"-", O()},
              {".", O()},      {"", O()},     {"1,5", 10}, {"2.3", 23}, {"-0.3dB", -3}, {"x", O()}};
  for (const auto& g : gain) EXPECT_EQ(ParseGainEntry(g.text), g.position) << g.text;
}

TEST(BandText, TypedEntries) { CheckEntries(); }

TEST(BandText, TypedEntriesUnderACommaLocale) {
  testing::ScopedCommaLocale comma;
  // Skipping avoids a false pass when no comma locale could be set or built.
  if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale available";
  CheckEntries();
  EXPECT_EQ(BandFrequencyText(99.2), "99.2Hz");
  EXPECT_EQ(BandQText(20), "1.26");
}

}  // namespace
}  // namespace kova::eq
