// Cut-filter synthesis, PEQ rows and the curve refreshes from the parameter model; the response
// printer's arguments.
#include "eq/response/CurveUpdates.h"
#include "eq/response/ResponseTool.h"
#include "protocol/LUnitControl.h"
#include "protocol/ValueScales.h"
#include "tests/eq/response/RecordingGraph.h"
#include "tests/protocol/FakeMainWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace kova::eq {
namespace {

using testing::RecordingGraph;

const ResponseArray& Synth(Plot& p, bool hp, int slope, double hz = 1000) {
  SynthesizeCutFilter(p, hp, slope, hz, kHighPassBlock);
  return p.Block(hp ? kHighPassBlock : kLowPassBlock).Response();
}

TEST(CutFilter, ButterworthTwelveAndLinkwitzRileyTwentyFour) {
  Plot p(nullptr);
  const ResponseArray bw = Synth(p, true, 3);
  EXPECT_NEAR(bw[2625], -3.01, 0.005);
  const ResponseArray lk = Synth(p, true, 10);
  for (int i = 0; i < kResponsePoints; ++i) ASSERT_EQ(lk[i], 2 * bw[i]) << i;
  EXPECT_NEAR(lk[2625], -6.02, 0.01);
  // Low-pass mirror: -3 dB at the corner, 0 far below.
  const ResponseArray& lp = Synth(p, false, 3);
  EXPECT_NEAR(lp[2625], -3.01, 0.005);
  EXPECT_NEAR(lp[0], 0.0, 1e-6);
}

TEST(CutFilter, EverySlopeIsFiniteAndFallsPastTheCorner) {
  for (bool hp : {true, false})
    for (int slope = 1; slope <= 20; ++slope)
      for (int fi : {0, 300}) {
        Plot p(nullptr);
        const double hz = protocol::IndexToFrequency(fi);
        const ResponseArray& r = Synth(p, hp, slope, hz);
        for (int i = 0; i < kResponsePoints; ++i) ASSERT_TRUE(std::isfinite(r[i])) << slope << " " << i;
        // Two octaves past the corner every slope attenuates by at least 6 dB per octave less the
        // Bessel softness; well inside the pass band it is near 0.
        const double past = hp ? hz / 4 : hz * 4;
        const int ip = int(std::lround(AxisPosition(past)));
        if (ip > 0 && ip < kResponsePoints) {
          EXPECT_LT(r[ip], -6.0) << hp << " slope " << slope;
        }
        Plot pp(nullptr);
        pp.SetPhaseMode(true);
        const ResponseArray& ph = Synth(pp, hp, slope, hz);
        for (int i = 0; i < kResponsePoints; ++i) ASSERT_TRUE(std::isfinite(ph[i])) << slope << " " << i;
      }
}

TEST(CutFilter, SwitchingSlopesLeavesNoTrace) {
  Plot p(nullptr), fresh(nullptr);
  Synth(p, true, 18);  // BW -48: four second-order sections
  const ResponseArray& after = Synth(p, true, 5);  // LK -12: two first-order sections
  const ResponseArray& clean = Synth(fresh, true, 5);
  EXPECT_EQ(after, clean);
  for (int n = 15; n <= 17; ++n) EXPECT_EQ(p.Block(n).Type(), FILTER_FLAT);
  // The composite itself carries the type of the last filter section, for the marker.
  EXPECT_EQ(p.Block(kHighPassBlock).Type(), FILTER_HP1_PROTO);
}

TEST(CutFilter, HighAndLowPassDoNotDisturbEachOther) {
  Plot p(nullptr), lpOnly(nullptr);
  const ResponseArray hp = Synth(p, true, 8, 80);
  Synth(p, false, 16, 12000);
  EXPECT_EQ(p.Block(kHighPassBlock).Response(), hp);
  EXPECT_EQ(p.Block(kLowPassBlock).Response(), Synth(lpOnly, false, 16, 12000));
}

TEST(CutFilter, BypassAndOutOfRangeSlopesAreFlatWithTheirMarker) {
  for (int slope : {0, 21, 300}) {
    RecordingGraph g;
    Plot p(&g);
    Synth(p, true, 12, 500);  // something to replace
    const ResponseArray& r = Synth(p, true, slope, 500);
    for (double v : r) ASSERT_EQ(v, 0.0) << slope;
    const auto& m = g.markers.at(kHighPassBlock);
    EXPECT_EQ(m.kind, kMarkerHighPass);
    EXPECT_EQ(m.y, 0.0);
    EXPECT_DOUBLE_EQ(m.x, AxisPosition(500));
    EXPECT_EQ(m.freq, 500);
  }
  RecordingGraph g;
  Plot p(&g);
  Synth(p, false, 1, 2000);  // BW -6: the composite itself is the first-order section
  EXPECT_EQ(g.markers.at(kLowPassBlock).kind, kMarkerLowPass);
  EXPECT_EQ(p.Block(kLowPassBlock).Type(), FILTER_LP1_PROTO);
  EXPECT_NEAR(p.Block(kLowPassBlock).Response()[int(std::lround(AxisPosition(2000)))], -3.01, 0.02);
}

TEST(PeqRows, BypassedRowIsFlatWithItsMarkerAtItsGain) {
  RecordingGraph g;
  Plot p(&g);
  ApplyPeqBand(p, 2, 4.5, 630, 1.4, 0, false);
  EXPECT_NEAR(p.Block(2).Response()[int(std::lround(AxisPosition(630)))], 4.5, 0.01);
  ApplyPeqBand(p, 2, 4.5, 630, 1.4, 0, true);
  for (double v : p.Block(2).Response()) ASSERT_EQ(v, 0.0);
  EXPECT_EQ(g.markers.at(2).y, 4.5);
  EXPECT_EQ(g.markers.at(2).kind, kMarkerBand);
  EXPECT_EQ(g.markers.at(2).type, FILTER_FLAT);
  // PEQ type 3 (Low Pass) is code 5, type 4 (High Pass) code 4; an unknown type is flat.
  ApplyPeqBand(p, 0, 0, 1000, 0.71, 3, false);
  EXPECT_EQ(p.Block(0).Type(), FILTER_LP2_Q);
  ApplyPeqBand(p, 0, 0, 1000, 0.71, 9, false);
  EXPECT_EQ(p.Block(0).Type(), FILTER_FLAT);
}

TEST(CurveUpdates, CutFiltersFromTheModel) {
  protocol::testing::FakeMainWindow window;
  protocol::LUnitControl unit(window);
  const protocol::CutFilter hp{3, 140}, lp{10, 250};
  unit.SetHighPass(9, hp.Word(), lp.Word());
  unit.SetLowPass(9, hp.Word(), lp.Word());
  RecordingGraph g;
  Plot p(&g), want(nullptr);
  UpdateHighPassCurve(p, unit, 9);
  UpdateLowPassCurve(p, unit, 9);
  const float hpHz = static_cast<float>(protocol::IndexToFrequency(140));
  const float lpHz = static_cast<float>(protocol::IndexToFrequency(250));
  EXPECT_EQ(p.Block(kHighPassBlock).Frequency(), double(hpHz));
  EXPECT_EQ(p.Block(kLowPassBlock).Frequency(), double(lpHz));
  SynthesizeCutFilter(want, true, 3, hpHz, kHighPassBlock);
  SynthesizeCutFilter(want, false, 10, lpHz, kHighPassBlock);
  EXPECT_EQ(p.Block(kHighPassBlock).Response(), want.Block(kHighPassBlock).Response());
  EXPECT_EQ(p.Block(kLowPassBlock).Response(), want.Block(kLowPassBlock).Response());
  want.DrawTotal(9);
  EXPECT_EQ(g.curves.at(kTotalBlock).y,
            std::vector<double>(want.Block(kTotalBlock).Response().begin(), want.Block(kTotalBlock).Response().end()));
  EXPECT_EQ(g.curves.at(kTotalBlock).colour, CurveColors[9]);
}

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = RunResponseTool(args, out, err);
  return {status, out.str(), err.str()};
}

std::vector<double> Values(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  int index;
  std::string value;
  while (in >> index >> value) {
    EXPECT_EQ(index, int(v.size()));
    v.push_back(std::strtod(value.c_str(), nullptr));
  }
  return v;
}

TEST(ResponseTool, PrintsOneBlockOrTheTotal) {
  // One band: its own section, as the band table's row would set it.
  ToolRun r = RunTool({"--band", "180,170,16,0"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<double> v = Values(r.out);
  ASSERT_EQ(v.size(), 4096u);
  EXPECT_NEAR(v[2625], 6.0, 0.001);
  // %.17g prints the values so that they read back exactly.
  Plot p(nullptr);
  ApplyPeqBand(p, 0, (180 - 120) * 0.1, 1000, protocol::QTable[16], 0, false);
  for (int i = 0; i < kResponsePoints; ++i) ASSERT_EQ(v[i], p.Block(0).Response()[i]);

  r = RunTool({"--hp", "170,3"});
  v = Values(r.out);
  EXPECT_NEAR(v[2625], -3.01, 0.005);

  // Several: the total.
  r = RunTool({"--band", "180,170,16,0", "--band", "60,170,16,0,b", "--hp", "170,0"});
  v = Values(r.out);
  EXPECT_NEAR(v[2625], 6.0, 0.001);

  r = RunTool({"--phase", "--section", "4,1000,0.7071,0"});
  v = Values(r.out);
  ASSERT_EQ(v.size(), 4096u);
  EXPECT_NEAR(v[2625], 9.0, 0.01);  // a high-pass is 90 degrees ahead at its corner

  r = RunTool({"--section", "16,1000,0.05,0,1.3617,0.618"});
  EXPECT_EQ(r.status, 0);
  r = RunTool({});
  EXPECT_EQ(Values(r.out), std::vector<double>(4096, 0.0));
}

TEST(ResponseTool, RejectsBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--band", "241,170,16,0"}, {"--band", "120,301,16,0"}, {"--band", "120,170,101,0"},
      {"--band", "120,170,16,7"}, {"--band", "120,170,16"},   {"--band", "120,170,16,0,x"},
      {"--band", "1x,170,16,0"},  {"--hp", "170"},            {"--lp", "-1,3"},
      {"--section", "0,1000,1,0"}, {"--section", "18,1000,1,0"}, {"--section", "1,abc,1,0"},
      {"--section", "1,1000,1,0", "--band", "120,170,16,0"}, {"--frobnicate"}, {"--band"},
      {"--band", "1,1,1,1", "--band", "1,1,1,1", "--band", "1,1,1,1", "--band", "1,1,1,1", "--band", "1,1,1,1",
       "--band", "1,1,1,1", "--band", "1,1,1,1", "--band", "1,1,1,1"},
  };
  // Finite numbers for which the calculator gives no finite response (NaN or infinite points):
  // refused alike, nothing printed.
  const std::vector<std::vector<std::string>> noFiniteResponse = {
      {"--section", "1,0,0,0"},                     // a peak at 0 Hz of Q 0
      {"--phase", "--section", "1,0,0,0"},          // its phase
      {"--section", "1,1e308,1e-300,1e308"},        // beyond what the arithmetic holds
      {"--phase", "--section", "1,1e308,1e-300,1e308"},
      {"--section", "2,1000,0,6"},                  // a shelf of Q 0
      {"--section", "1,1000,1,1e308"},              // a gain whose amplitude overflows
      {"--section", "16,1000,1,0,1e300,1"},         // C0 beyond single precision
      {"--section", "16,1000,1,0,1,-1e39"},         // C1 beyond single precision
  };
  std::vector<std::vector<std::string>> refused = bad;
  refused.insert(refused.end(), noFiniteResponse.begin(), noFiniteResponse.end());
  for (const auto& args : refused) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    const ToolRun r = RunTool(args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_TRUE(r.out.empty()) << shown << r.out.substr(0, 40);
    EXPECT_NE(r.err.find("usage"), std::string::npos) << shown;
  }
  // A slope above 20 is accepted and drawn as bypass.
  EXPECT_EQ(Values(RunTool({"--lp", "100,25"}).out), std::vector<double>(4096, 0.0));
  // Extreme sections that still have a finite response are printed.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--section", "1,1e-300,1,0"}, {"--section", "1,48000,1,6"}, {"--phase", "--section", "4,1e-300,0.7071,0"}}) {
    const ToolRun r = RunTool(args);
    EXPECT_EQ(r.status, 0) << args.back() << r.err;
    const std::vector<double> v = Values(r.out);
    ASSERT_EQ(v.size(), 4096u) << args.back();
    for (double x : v) ASSERT_TRUE(std::isfinite(x)) << args.back();
  }
}

}  // namespace
}  // namespace kova::eq
