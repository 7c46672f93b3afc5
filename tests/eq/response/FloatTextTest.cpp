/*
 * Checks FormatFloat, which turns a double into text from a format, a precision in significant
 * digits and a digits count. The first test pins the texts that the response graph's axis labels
 * produce, along with the corner cases of each format. The second test checks that the C library's
 * locale does not change the result.
 */
#include "eq/response/FloatText.h"

#include <gtest/gtest.h>

#include "tests/eq/response/CommaLocale.h"
#include <cmath>

namespace kova::eq {
namespace {

TEST(FloatText, LabelTextsOfTheResponseGraph) {
  using F = FloatTextFormat;
  const struct {
    double v;
    F f;
    int precision, digits;
    const char* text;
  } cases[] = {
      // Frequency labels (general, 4, 4): 10^L and 10^L / 1000.
      {std::pow(10.0, 1.301029996), F::General, 4, 4, "20"},
      {std::pow(10.0, 2.0), F::General, 4, 4, "100"},
      {std::pow(10.0, 3.0) * 0.001, F::General, 4, 4, "1"},
      {std::pow(10.0, 4.301029996) * 0.001, F::General, 4, 4, "20"},
      {std::pow(10.0, 1.698970004), F::General, 4, 4, "50"},
      {std::pow(10.0, 3.698970004) * 0.001, F::General, 4, 4, "5"},
      // Value labels (general, 5, 4).
      {18, F::General, 5, 4, "18"},
      {-12, F::General, 5, 4, "-12"},
      {180, F::General, 5, 4, "180"},
      {-90, F::General, 5, 4, "-90"},
      {0, F::General, 5, 4, "0"},
      {2.5, F::General, 5, 4, "2.5"},
      {0.000123, F::General, 5, 4, "0.000123"},
      {0.0000031416, F::General, 5, 4, "3.1416E-0006"},
      {314159.265, F::General, 5, 4, "3.1416E+0005"},
      {31415.9265, F::General, 5, 4, "31416"},
      {3.14159265e100, F::General, 5, 0, "3.1416E+100"},
      {-1.5e-7, F::General, 3, 2, "-1.5E-07"},
      {3.14159, F::Exponent, 4, 2, "3.142E+00"},
      {-31415.9, F::Exponent, 3, 0, "-3.14E+4"},
      {3.14159, F::Fixed, 5, 2, "3.14"},
      {-0.004, F::Fixed, 5, 2, "0.00"},
      {123456.5, F::Fixed, 4, 1, "1.235E+5"},
      {1234567.891, F::Number, 10, 2, "1,234,567.89"},
      {-1234.5, F::Currency, 10, 2, "-$1,234.50"},
      {NAN, F::General, 4, 4, "NAN"},
      {-INFINITY, F::General, 4, 4, "-INF"},
  };
  // The frequency rows divide by 1000 above 1 kHz, so 10^4.301 becomes "20". The four-digit
  // precision must absorb the pow error so the label stays a whole number.
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.v, c.f, c.precision, c.digits), c.text) << c.v;
}

// Under a comma-decimal locale the decimal point stays a dot, and Number still groups thousands
// with a comma.
TEST(FloatText, DecimalPointIgnoresTheLocale) {
  testing::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale available";
  EXPECT_EQ(FormatFloat(2.5, FloatTextFormat::General, 5, 4), "2.5");
  EXPECT_EQ(FormatFloat(1234.5, FloatTextFormat::Number, 9, 1), "1,234.5");
}

}  // namespace
}  // namespace kova::eq
