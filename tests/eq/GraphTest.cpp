// The response graph: properties and ranges, plot list, mapping, labels, layout, markers,
// captions and fill, and the cached drawing against the uncached one.
#include "eq/EqScenes.h"
#include "eq/LMyFFTDrawPhase.h"
#include "eq/response/CurveUpdates.h"
#include "platform/gui/ClassRegistry.h"
#include "tests/support/GuiTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include <cmath>

namespace kova::eq {
namespace {

QRgb Rgb(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct ShownGraph {
  std::unique_ptr<LMyFFTDrawPhase> g = std::make_unique<LMyFFTDrawPhase>();
  explicit ShownGraph(bool channel = true, int width = 1070) {
    g->setAttribute(Qt::WA_DontShowOnScreen, true);
    if (channel) SetUpChannelGraph(*g, width);
    g->show();
  }
  LMyFFTDrawPhase* operator->() { return g.get(); }
  // A pixel of the plot area as presented.
  QRgb Curve(int x, int y) const {
    const TRect r = g->CurvePageRect();
    return g->PresentedImage().pixel(r.Left + x, r.Top + y);
  }
};

TEST(Graph, DeclaredDefaultsMatchTheConstructor) {
  LMyFFTDrawPhase g;
  const QStringList wrong = CheckDeclaredDefaults(&g);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(",")).toStdString();
  EXPECT_EQ(g.Width(), 500);
  EXPECT_EQ(g.Height(), 250);
  EXPECT_EQ(g.AxisLabelFont()->Color(), clYellow);
  EXPECT_EQ(g.PlotTitleFont()->Color(), clLime);
  RegisterEqKit();
  EXPECT_TRUE(ClassRegistry::Instance().IsRegistered(QStringLiteral("LMyFFTDrawPhase")));
}

TEST(Graph, PropertyClampsAndAutoScale) {
  LMyFFTDrawPhase g;
  g.SetPointSize(0);
  EXPECT_EQ(g.PointSize(), 1);
  g.SetPointSize(25);
  EXPECT_EQ(g.PointSize(), 10);
  g.SetHorzTickLength(5000);
  EXPECT_EQ(g.HorzTickLength(), g.Width());
  g.SetVertTickLength(-4);
  EXPECT_EQ(g.VertTickLength(), 0);
  g.SetVertTickLength(5000);
  EXPECT_EQ(g.VertTickLength(), g.Height());
  g.SetNumHorzGrid(-3);
  EXPECT_EQ(g.NumHorzGrid(), 0);

  g.FindYMaxMin();
  EXPECT_EQ(g.YMin(), -1);
  EXPECT_EQ(g.YMax(), 1);
  const std::vector<double> flat(10, 5.0);
  g.FFTDraw(flat.data(), 10, 1, clRed, 0);
  EXPECT_EQ(g.YMin(), 5);
  EXPECT_EQ(g.YMax(), 6);
  g.SetYAxisFormat(FftEnums::Log);
  EXPECT_EQ(g.YMin(), 5);
  EXPECT_EQ(g.YMax(), 50);
  // A log axis cannot take bounds at or below 0.
  g.SetYAutoScale(false);
  g.SetYMax(-3);
  EXPECT_EQ(g.YMax(), 10);
  EXPECT_EQ(g.YMin(), 5);
  g.SetYMin(-1);
  EXPECT_DOUBLE_EQ(g.YMin(), 0.1);
}

TEST(Graph, PlotListRules) {
  LMyFFTDrawPhase g;
  const std::vector<double> a(4, 1.0), b(4, 2.0), c(3, 3.0);
  EXPECT_FALSE(g.FFTDraw(a.data(), 4, 7, clRed, 0));
  EXPECT_FALSE(g.FFTDraw(b.data(), 4, 8, clBlue, 2));
  EXPECT_TRUE(g.FFTDraw(c.data(), 3, 7, clLime, 1));  // replaced: keeps red, style 0
  TColor colour;
  int style = -1, n = 0;
  ASSERT_TRUE(g.GetPlotColor(colour, 7));
  ASSERT_TRUE(g.GetPlotStyle(style, 7));
  ASSERT_TRUE(g.GetPlotNumPoints(n, 7));
  EXPECT_EQ(colour, clRed);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(n, 3);
  std::vector<double> y(3);
  ASSERT_TRUE(g.GetPlotY(y.data(), 7));
  EXPECT_EQ(y, c);
  // Newest at the head: 8 then 7; a copied list holds them the other way round.
  ASSERT_EQ(g.PlotList().Members().size(), 2u);
  EXPECT_EQ(g.PlotList().Members()[0]->MemberId, 8);
  LMyFFTDrawPhase copy;
  copy.AssignPlotData(&g);
  EXPECT_EQ(copy.PlotList().Members()[0]->MemberId, 7);
  EXPECT_FALSE(g.RemovePlot(99));
  EXPECT_FALSE(g.GetPlotColor(colour, 99));
  EXPECT_TRUE(g.RemovePlot(7));
  EXPECT_EQ(g.PlotList().Members().size(), 1u);
  // The x range of the third form.
  const std::vector<double> five(5, 0.0);
  g.FFTDraw(five.data(), 5, 10.0, 20.0, 9, clRed, 0);
  std::vector<double> x(5);
  g.GetPlotX(x.data(), 9);
  EXPECT_EQ(x, std::vector<double>({10, 12.5, 15, 17.5, 20}));
}

TEST(Graph, MappingTable) {
  ShownGraph s;
  const double W = s->GetPlotWidth(), H = s->GetPlotHeight();
  ASSERT_GT(W, 900);
  ASSERT_GT(H, 200);
  EXPECT_DOUBLE_EQ(s->ScreenX(966), 0);
  EXPECT_DOUBLE_EQ(s->ScreenX(3840), W);
  EXPECT_DOUBLE_EQ(s->ScreenX(2403), W / 2);
  EXPECT_DOUBLE_EQ(s->ScreenY(18), 0);
  EXPECT_DOUBLE_EQ(s->ScreenY(-18), H);
  EXPECT_DOUBLE_EQ(s->ScreenY(0), H / 2);
  s->SetYAxisFormat(FftEnums::Log);  // bounds repaired to 18 .. 1.8
  EXPECT_DOUBLE_EQ(s->ScreenY(18), 0);
  EXPECT_DOUBLE_EQ(s->ScreenY(1.8), H);
  EXPECT_DOUBLE_EQ(s->ScreenY(-5), s->ScreenY(0.18));  // 0 or less: a tenth of the lower bound
  // Without y labels and title the plot area starts 30 pixels left of the control.
  s->SetShowYLabel(false);
  EXPECT_EQ(s->CurvePageRect().Left, -30);
}

// A column of the plot area holds a vertical grid line when most of its pixels have that colour.
bool VerticalLineAt(const ShownGraph& s, int x, TColor colour) {
  int hits = 0;
  for (int y = 5; y < s.g->GetPlotHeight() - 5; ++y) hits += s.Curve(x, y) == Rgb(colour);
  return hits > s.g->GetPlotHeight() / 2;
}

TEST(Graph, FrequencyGridFollowsSampleRateAndIsOnePixelWide) {
  ShownGraph s;
  const std::vector<double> total(4096, -20.0);  // below the range: no curve in the way
  s->FFTDraw(total.data(), 4096, 12, clRed, 0);
  s->UpdateCurvePage();
  const int x96 = int(s->ScreenX(4096 * std::log10(20000.0) / std::log10(48000.0)));
  EXPECT_NEAR(4096 * std::log10(20000.0) / std::log10(48000.0), 3763, 1);
  EXPECT_TRUE(VerticalLineAt(s, x96, s->GridColor()));  // 2 x 10 kHz: a grid colour line
  const int xk = int(s->ScreenX(4096 * 3.0 / std::log10(48000.0)));
  EXPECT_TRUE(VerticalLineAt(s, xk, s->AxisColor()));
  EXPECT_FALSE(VerticalLineAt(s, xk + 1, s->AxisColor()));  // width 1 even after a plot drew with 2
  EXPECT_FALSE(VerticalLineAt(s, xk - 1, s->AxisColor()));
  s->SetSampleRate(FftEnums::n192000);
  s->Redraw();
  const int x192 = int(s->ScreenX(4096 * std::log10(20000.0) / std::log10(72000.0)));
  EXPECT_NEAR(4096 * std::log10(20000.0) / std::log10(72000.0), 3627, 1);
  EXPECT_TRUE(VerticalLineAt(s, x192, s->GridColor()));
  EXPECT_FALSE(VerticalLineAt(s, x96, s->GridColor()));
}

// Non-background pixels of the frequency label page around a label position.
int LabelInk(const ShownGraph& s, double hz, double topFrequency) {
  const TRect r = s.g->XLabelPageRect();
  const int x = int(s.g->ScreenX(4096 * std::log10(hz) / std::log10(topFrequency)));
  int ink = 0;
  for (int dx = -8; dx <= 8; ++dx)
    for (int y = 0; y < r.Height(); ++y) {
      const int px = r.Left + x + dx;
      if (px >= 0 && px < s.g->PresentedImage().width() && s.g->PresentedImage().pixel(px, r.Top + y) != qRgb(0, 0, 0))
        ++ink;
    }
  return ink;
}

TEST(Graph, FrequencyLabelsByWidth) {
  ShownGraph wide(true, 800), narrow(true, 799);
  EXPECT_GT(LabelInk(wide, 50, 48000), 0);
  EXPECT_GT(LabelInk(wide, 5000, 48000), 0);
  EXPECT_EQ(LabelInk(narrow, 50, 48000), 0);
  EXPECT_EQ(LabelInk(narrow, 5000, 48000), 0);
  EXPECT_GT(LabelInk(narrow, 1000, 48000), 0);
  EXPECT_GT(LabelInk(narrow, 10000, 48000), 0);
  EXPECT_EQ(LabelInk(narrow, 20000, 48000), 0);
  EXPECT_GT(LabelInk(wide, 20000, 48000), 0);
  kovatest::RenderAndSave(wide.g.get(), QStringLiteral("eq/graph_800"));
  kovatest::RenderAndSave(narrow.g.get(), QStringLiteral("eq/graph_799"));
}

QStringList Texts(const std::vector<LMyFFTDrawPhase::AxisLabel>& labels) {
  QStringList out;
  for (const auto& l : labels) out << l.text;
  return out;
}

TEST(Graph, LabelSets) {
  ShownGraph s;
  EXPECT_EQ(Texts(s->XAxisLabels()), QStringList({"20Hz", "100Hz", "1KHz", "10KHz", "20KHz", "50Hz", "200Hz", "500Hz",
                                                  "2KHz", "5KHz"}));
  EXPECT_EQ(Texts(s->YAxisLabels()), QStringList({"+18dB", "-18dB", "-12dB", "-6dB", "0dB", "+6dB", "+12dB"}));
  SetGraphView(*s.g, true);
  EXPECT_EQ(Texts(s->YAxisLabels()), QStringList({"+180", "-180", "-90", "0", "+90"}));
  s->SetNumHorzGrid(0);
  EXPECT_EQ(Texts(s->YAxisLabels()), QStringList({"+180", "-180"}));
  s->SetNumHorzGrid(10);
  EXPECT_EQ(s->YAxisLabels().size(), 2u + 5u);
  s->SetYMax(-2);
  s->SetYMin(-20);
  EXPECT_FALSE(Texts(s->YAxisLabels()).at(0).startsWith(QLatin1Char('+')));
  ShownGraph narrow(true, 530);
  EXPECT_EQ(Texts(narrow->XAxisLabels()), QStringList({"20Hz", "100Hz", "1KHz", "10KHz"}));
  SetGraphView(*narrow.g, true);
  narrow->UpdateCurvePage();
  kovatest::RenderAndSave(narrow.g.get(), QStringLiteral("eq/graph_phase_530"));
}

TEST(Graph, CaptionLinesPerDisplayCode) {
  using L = std::vector<std::pair<int, QString>>;
  auto lines = [](int code, double gain, float freq, double q, bool repaint) {
    L out;
    for (const auto& l : LMyFFTDrawPhase::CaptionLines(code, gain, freq, q, repaint)) out.emplace_back(l.dy, l.text);
    return out;
  };
  EXPECT_EQ(lines(0, 6, 1000, 1.41, false), L({{20, "Q:1.41"}, {33, "1.00KHz"}, {46, " 6.0dB"}}));
  EXPECT_EQ(lines(0, -6, 1000, 1.41, false), L({{-69, "Q:1.41"}, {-56, "1.00KHz"}, {-43, "-6.0dB"}}));
  EXPECT_EQ(lines(-3, 0, 999.9f, 1, false), L({{-69, "Q:1.00"}, {-56, "999.9Hz"}, {-43, " 0.0dB"}}));
  EXPECT_EQ(lines(4, 3, 20158, 12.7, false), L({{20, "Q:12.70"}, {33, "20.16KHz"}}));
  EXPECT_EQ(lines(5, 0, 50, 0.05, false), L({{-43, "50.0Hz"}}));
  EXPECT_EQ(lines(11, 2, 50, 0.05, false), L({{20, "50.0Hz"}}));
  EXPECT_TRUE(lines(7, 0, 50, 1, false).empty());
  EXPECT_EQ(lines(7, 0, 50, 1, true).size(), 2u);
  EXPECT_TRUE(lines(12, 0, 50, 1, false).empty());
  EXPECT_EQ(lines(12, 0, 50, 1, true).size(), 2u);
}

// Mean brightness of the plot area between the 0 line and the bottom, away from the curve.
int BelowZeroLine(ShownGraph& s) {
  const int x = s->GetPlotWidth() / 2;
  return qGray(s.Curve(x, int(s->ScreenY(-12))));
}

TEST(Graph, FillClosesToTheZeroLineOrTheBottom) {
  for (int code : {0, 5}) {
    ShownGraph s;
    s->SetShowHorzGrid(false);
    Plot p(s.g.get());
    p.Block(0).SetBand(9, 1000, 0.5, FILTER_PEAK);
    p.DrawTotal(0);
    p.ShowBandDetail(code, 0, 9, 0.5f, true);
    s->UpdateCurvePage();
    const int below = BelowZeroLine(s);
    if (code == 0) EXPECT_EQ(below, 0) << "peak fill reaches only the 0 line";
    else EXPECT_GT(below, 0) << "high-pass fill reaches the bottom";
    // One fixed opacity however often the plot area is presented.
    const int x = s->GetPlotWidth() / 2, y = int(s->ScreenY(4));
    const QRgb once = s.Curve(x, y);
    EXPECT_NE(once, qRgb(0, 0, 0));
    for (int i = 0; i < 5; ++i) s->UpdateCurvePage();
    EXPECT_EQ(s.Curve(x, y), once);
    p.ShowBandDetail(code, 0, 9, 0.5f, false);
    s->Redraw();
    EXPECT_EQ(s.Curve(x, y), qRgb(0, 0, 0));
  }
}

TEST(Graph, LayoutSwitchesPartsOffWhenTooSmall) {
  ShownGraph s(false);
  s->SetShowPlotTitle(true);
  s->SetShowXTitle(true);
  s->SetBounds(0, 0, 300, 30);
  s->ResizePaintPage();
  EXPECT_FALSE(s->ShowPlotTitle());
  EXPECT_FALSE(s->ShowXLabel());
  EXPECT_FALSE(s->ShowXTitle());
  EXPECT_TRUE(s->ShowYLabel());
  // Under 10 pixels nothing fits: the layout stops and the pages keep their bounds.
  const TRect before = s->CurvePageRect();
  s->SetBounds(0, 0, 300, 6);
  s->ResizePaintPage();
  EXPECT_EQ(s->CurvePageRect().Height(), before.Height());
  // Narrower than the labels: the y labels go.
  s->SetBounds(0, 0, 20, 200);
  s->ResizePaintPage();
  EXPECT_FALSE(s->ShowYLabel());
}

TEST(Graph, HiddenGraphDrawsOnceWhenShown) {
  LMyFFTDrawPhase g;
  g.setAttribute(Qt::WA_DontShowOnScreen, true);
  SetUpChannelGraph(g);
  Plot p(&g);
  FillSampleChannel(p, 2);
  g.UpdateCurvePage();
  EXPECT_TRUE(g.PresentedImage().isNull() || g.PresentedImage().pixel(500, 100) == qRgb(0, 0, 0));
  g.show();
  const TRect r = g.CurvePageRect();
  const QRgb colour = Rgb(TColorOf(CurveColors[2]));
  int hits = 0;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) hits += g.PresentedImage().pixel(r.Left + x, r.Top + y) == colour;
  EXPECT_GT(hits, 500);
}

// Showing or resizing a graph lays it out at once and draws it (OnPaint) at its next paint: a
// graph under an opaque page is laid out but never drawn; input and a read of the presented
// image draw a pending graph first.
TEST(Graph, DrawingWaitsForThePaint) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen, true);
  window.resize(600, 300);
  auto* under = new LMyFFTDrawPhase(nullptr, &window);
  auto* top = new LMyFFTDrawPhase(nullptr, &window);
  int underDrawn = 0, topDrawn = 0;
  under->SetOnPaint(TNotifyEvent([&](QObject*) { ++underDrawn; }));
  top->SetOnPaint(TNotifyEvent([&](QObject*) { ++topDrawn; }));
  for (LMyFFTDrawPhase* g : {under, top}) {
    g->setAttribute(Qt::WA_OpaquePaintEvent, true);
    g->SetBounds(0, 0, 500, 250);
  }
  top->raise();
  window.show();
  EXPECT_GT(under->GetPlotWidth(), 0);  // laid out
  EXPECT_EQ(underDrawn + topDrawn, 0);
  (void)RenderWidget(&window);
  EXPECT_EQ(topDrawn, 1);
  EXPECT_EQ(underDrawn, 0);
  (void)RenderWidget(&window);
  EXPECT_EQ(topDrawn, 1);  // nothing pending: the picture is shown again

  // A resize lays out at once; the image read draws first and has the new size.
  top->SetBounds(0, 0, 560, 280);
  EXPECT_EQ(topDrawn, 1);
  EXPECT_EQ(top->PresentedImage().size(), QSize(560, 280));
  EXPECT_EQ(topDrawn, 2);

  // Input reaches a drawn graph.
  top->SetBounds(0, 0, 540, 270);
  QTest::mouseMove(top, QPoint(200, 100));
  EXPECT_EQ(topDrawn, 3);
  EXPECT_EQ(underDrawn, 0);
}

TEST(Graph, NonFiniteValuesAreSkippedAndTheLineResumes) {
  ShownGraph s;
  std::vector<double> y(4096, 3.0);
  for (int i = 2000; i < 2100; ++i) y[i] = -INFINITY;
  y[2200] = NAN;
  y[2300] = 1e300;
  s->FFTDraw(y.data(), 4096, 12, clRed, 0);
  s->UpdateCurvePage();
  kovatest::RenderAndSave(s.g.get(), QStringLiteral("eq/graph_nonfinite"));
  const int xAfter = int(s->ScreenX(2500)), yLine = int(s->ScreenY(3));
  EXPECT_EQ(s.Curve(xAfter, yLine), Rgb(clRed));
  const int xBefore = int(s->ScreenX(1500));
  EXPECT_EQ(s.Curve(xBefore, yLine), Rgb(clRed));
}

// The scripted sequence of a channel page, drawn with and without the caches.
QImage Script(bool caching) {
  ShownGraph s;
  s->SetCaching(caching);
  Plot p(s.g.get());
  FillSampleChannel(p, 4);
  s->UpdateCurvePage();
  // Overlays of two other channels, a band edit, a marker hidden, a text caption.
  ResponseArray other = p.Block(kTotalBlock).Response();
  for (double& v : other) v = -v * 0.5;
  p.Block(18).MutableResponse() = other;
  p.ShowBlockCurve(18, CurveColors[1]);
  for (double& v : other) v += 4;
  p.Block(19).MutableResponse() = other;
  p.ShowBlockCurve(19, CurveColors[2]);
  for (int step = 0; step < 5; ++step) {
    ApplyPeqBand(p, 1, -7.5 + 3 * step, 400 + 150 * step, 2.0, 0, false);
    p.DrawTotal(4);
    p.ShowBandDetail(0, 1, float(-7.5 + 3 * step), 2.0f, true);
    s->UpdateCurvePage();
  }
  s->DrawBlock(0.0, 3000.0, clWhite, 30, true, 0);
  s->DrawTextA(400, 80, 20, clRed, "Tahoma", "BYPASS");
  p.HideCurve(18);
  s->SetYMax(12);
  s->UpdateCurvePage();
  SynthesizeCutFilter(p, true, 19, 120, kHighPassBlock);
  p.DrawTotal(4);
  s->UpdateCurvePage();
  return s->PresentedImage().copy();
}

TEST(Graph, CachedPictureEqualsUncached) {
  const QImage cached = Script(true), plain = Script(false);
  ASSERT_EQ(cached.size(), plain.size());
  int diff = 0;
  for (int y = 0; y < cached.height(); ++y)
    for (int x = 0; x < cached.width(); ++x) diff += cached.pixel(x, y) != plain.pixel(x, y);
  EXPECT_EQ(diff, 0);
}

// The selected band's fill kept from one drawing to the next follows what shapes it: a new
// closing (code), the gain's side, the value range; each presented picture equals the one drawn
// with the caches off.
std::vector<QImage> FillScript(bool caching) {
  ShownGraph s;
  s->SetCaching(caching);
  Plot p(s.g.get());
  FillSampleChannel(p, 4);
  std::vector<QImage> shots;
  const auto shot = [&] {
    s->UpdateCurvePage();
    shots.push_back(s->PresentedImage().copy());
  };
  p.ShowBandDetail(0, 1, -7.5f, 2.0f, true);
  shot();
  for (int code : {1, 2, 5}) {
    s->DrawParam(code, -7.5, AxisPosition(400), 400.0f, 2.0, clYellow);
    shot();
  }
  s->DrawParam(1, 6.0, AxisPosition(400), 400.0f, 2.0, clYellow);
  shot();
  s->SetYMax(12);
  shot();
  s->SetYMin(-30);
  shot();
  return shots;
}

TEST(Graph, KeptFillFollowsCodeGainSideAndRange) {
  const std::vector<QImage> cached = FillScript(true), plain = FillScript(false);
  ASSERT_EQ(cached.size(), plain.size());
  for (std::size_t k = 0; k < cached.size(); ++k) {
    ASSERT_EQ(cached[k].size(), plain[k].size());
    int diff = 0;
    for (int y = 0; y < cached[k].height(); ++y)
      for (int x = 0; x < cached[k].width(); ++x) diff += cached[k].pixel(x, y) != plain[k].pixel(x, y);
    EXPECT_EQ(diff, 0) << "picture " << k;
  }
  // The fill closed to the bottom (code 5) and each range change give new pictures (codes 0-2
  // close along the 0 line; their extra closing lines lie left of the page).
  for (std::size_t k : {3u, 5u, 6u}) EXPECT_NE(cached[k], cached[k - 1]) << "picture " << k;
}

}  // namespace
}  // namespace kova::eq
