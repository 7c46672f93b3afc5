// Value scales: the edge values of every conversion, as tables.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "protocol/ValueScales.h"

using namespace kova::protocol;

// The table pins 0.1 dB per index with 0 dB at 120, and a fractional step dropped toward zero:
// 11.99 dB is 119.9 steps above the middle, kept as 119, giving 239; -0.05 and +0.05 both stay at
// 120.
TEST(ValueScales, PeqGainIndex) {
  const std::pair<double, int> cases[] = {{0, 120}, {-12, 0}, {12, 240}, {-0.05, 120}, {0.05, 120},
                                          {-0.1, 119}, {1.1, 131}, {-1.1, 109}, {11.99, 239}};
  for (auto [dB, index] : cases) EXPECT_EQ(GainToIndex(dB), index) << dB;
  EXPECT_NEAR(static_cast<double>(IndexToGain(0)), -12.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(IndexToGain(240)), 12.0, 1e-12);
  // Exact comparison: the middle index must give exactly zero, not a value within rounding of it.
  EXPECT_EQ(IndexToGain(120), 0.0L);
  EXPECT_EQ(GainToIndex(1e300), std::numeric_limits<int>::max());  // saturates, no overflow
}

// The expected values fit 30 steps per octave with 1000 Hz at 170, that is 1000·2^((i−170)/30);
// index 0 is then about 19.686 Hz and index 300 about 20158.74 Hz. Inputs round to the nearest
// step: 20 Hz lies about 0.69 steps above index 0, so it maps to 1.
TEST(ValueScales, FrequencyGrid) {
  const std::pair<double, int> cases[] = {{1000, 170}, {2000, 200}, {20000, 300}, {20, 1},  {19.69, 0},
                                          {500, 140},  {40.29, 31}, {7127.19, 255}, {20158.74, 300}};
  for (auto [hz, index] : cases) EXPECT_EQ(FrequencyToIndex(hz), index) << hz;
  EXPECT_NEAR(IndexToFrequency(0), 19.686, 0.001);
  EXPECT_NEAR(IndexToFrequency(300), 20158.74, 0.01);
  EXPECT_DOUBLE_EQ(IndexToFrequency(170), 1000.0);
  EXPECT_NEAR(IndexToFrequency(200), 2000.0, 1e-9);
  // Every grid frequency maps back to its own index.
  for (int i = 0; i <= 300; ++i) EXPECT_EQ(FrequencyToIndex(IndexToFrequency(i)), i);
  // Zero, negative and NaN inputs, which have no logarithm, all land on index 0.
  EXPECT_EQ(FrequencyToIndex(0), 0);
  EXPECT_EQ(FrequencyToIndex(-5), 0);
  EXPECT_EQ(FrequencyToIndex(std::nan("")), 0);
}

TEST(ValueScales, QIndex) {
  const std::pair<int, double> toQ[] = {{0, 0.4}, {16, 1.01}, {25, 1.69}, {100, 128}};
  for (auto [index, q] : toQ) EXPECT_DOUBLE_EQ(IndexToQ(index), q) << index;
  // Index 0x125 reads as 25.
  EXPECT_DOUBLE_EQ(IndexToQ(0x100 + 25), 1.69);  // low 8 bits only
  // Values between entries go to a near entry: 1.0 maps to 16, whose entry is 1.01, and 1.7 to 25,
  // whose entry is 1.69.
  const std::pair<double, int> toIndex[] = {{0.4, 0}, {1.0, 16}, {1.7, 25}, {3.0, 35}, {128, 100}};
  for (auto [q, index] : toIndex) EXPECT_EQ(QToIndex(q), index) << q;
  for (int i = 0; i <= 100; ++i) {
    EXPECT_EQ(QToIndex(QTable[i]), i) << "table value " << QTable[i];
    EXPECT_EQ(QToIndex(IndexToQ(i)), i) << "index " << i;
  }
  // Exact equality: entries 10 and 21 must be these double values, not merely near them.
  EXPECT_EQ(QTable[10], 0.71);
  EXPECT_EQ(QTable[21], 1.3);
  EXPECT_EQ(QToIndex(0), 0);
  EXPECT_EQ(QToIndex(-1), 0);
}

// The cases fit 48 samples per millisecond (680 ms is 32640) and a sound speed of 343.5 m/s: 1 m
// is 48000/343.5 ≈ 139.7 samples, kept as 139. Unit 2 (feet) gives 42 for 1 ft, and the unknown
// unit 7 behaves like milliseconds.
TEST(ValueScales, Delay) {
  struct Case {
    double value;
    int unit;
    int samples;
  } cases[] = {{680, 0, 32640}, {1, 1, 139}, {1, 2, 42}, {0, 0, 0}, {0.5, 0, 24}, {10, 1, 1397}, {1, 7, 48}};
  for (auto c : cases) EXPECT_EQ(DelayToSamples(c.value, c.unit), c.samples) << c.value << " unit " << c.unit;
  EXPECT_EQ(FormatDelay(32640, 0), "680.000 ms");
  EXPECT_EQ(FormatDelay(48, 0), "1.000 ms");
  EXPECT_EQ(FormatDelay(0, 1), "0.000 m");
  // 48000 samples are one second: 343.5 m, and 343.5 × 3.2808 = 1126.955 ft.
  EXPECT_EQ(FormatDelay(48000, 1), "343.500 m");
  EXPECT_EQ(FormatDelay(48000, 2), "1126.955 ft");
}

TEST(ValueScales, StripGain) {
  const std::pair<int, const char*> cases[] = {{80, "-20.0dB"}, {0, "-60.0dB"},  {400, "+12.0dB"}, {280, "+0.0dB"},
                                               {279, "-0.1dB"}, {79, "-20.5dB"}, {285, "+0.5dB"},  {81, "-19.9dB"}};
  for (auto [gain, text] : cases) EXPECT_EQ(FormatStripGain(gain), text) << gain;
  EXPECT_EQ(StripGainPosition(0), -280);
  EXPECT_EQ(StripGainFromPosition(120), 400);
  EXPECT_DOUBLE_EQ(StripGainDb(-280), -60.0);
  EXPECT_DOUBLE_EQ(StripGainDb(-200), -20.0);
}

// Only digits with a comma or a dot pass; signs, exponents and spaces fail, and the empty text
// passes.
TEST(ValueScales, NumericText) {
  EXPECT_TRUE(IsNumericText("12,5"));
  EXPECT_TRUE(IsNumericText("3.75"));
  EXPECT_TRUE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText("-3"));
  EXPECT_FALSE(IsNumericText("1e3"));
  EXPECT_FALSE(IsNumericText(" 1"));
}

// Texts and parsed values do not change with a locale whose decimal separator is a comma.
// When the machine has no such locale installed, one is compiled into a scratch folder.
TEST(ValueScales, IndependentOfLocale) {
  bool active = false;
  // setlocale returns null for a locale that is not installed, so the first name that loads wins.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_ALL, name)) {
      active = true;
      break;
    }
  std::string scratch;
  if (!active) {
    char tmpl[] = "/tmp/kova-locale-XXXXXX";
    if (::mkdtemp(tmpl)) {
      scratch = tmpl;
      // localedef builds the locale into the scratch folder; its output is discarded and only its
      // exit status decides.
      const std::string cmd = "localedef -i de_DE -f UTF-8 " + scratch + "/de_DE.UTF-8 >/dev/null 2>&1";
      // Only on success does LOCPATH point the C library at the scratch folder, where the name can
      // then load.
      if (std::system(cmd.c_str()) == 0) {
        ::setenv("LOCPATH", scratch.c_str(), 1);
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
      }
    }
  }
  // The checks run only where the decimal point really is a comma, since only then could a
  // locale-dependent format or parse differ.
  const bool comma = active && std::string(std::localeconv()->decimal_point) == ",";
  if (comma) {
    EXPECT_EQ(FormatStripGain(285), "+0.5dB");
    EXPECT_EQ(FormatDelay(72, 0), "1.500 ms");
    EXPECT_EQ(FormatFixed(0.25, 2), "0.25");
    EXPECT_DOUBLE_EQ(IndexToQ(25), 1.69);
    EXPECT_EQ(QToIndex(1.7), 25);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(QToIndex(IndexToQ(i)), i);
  }
  // The locale and LOCPATH are reset before the skip, because GTEST_SKIP leaves the test body and
  // later tests in this process must run under the C locale.
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  // The scratch folder, if one was made, is removed whether or not localedef succeeded.
  if (!scratch.empty()) std::system(("rm -rf " + scratch).c_str());
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma available";
}
