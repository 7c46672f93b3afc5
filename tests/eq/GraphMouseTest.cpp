// Exploring the response graph with the mouse (pan, stretch, rubber-band zoom, rescale, the
// coordinate box) through real mouse events, and the two further graph classes.
#include "eq/EqScenes.h"
#include "eq/LMyFFTDrawPhase.h"
#include "eq/LMyFFTDrawVariants.h"
#include "platform/gui/ClassRegistry.h"
#include "tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace kova::eq {
namespace {

// A hosting window that wants the graph's own mouse handling passes the framework's events on.
template <class Graph = LMyFFTDrawPhase>
class ExploringGraph : public Graph {
public:
  int downs = 0, moves = 0, ups = 0, doubles = 0;
  ExploringGraph() {
    this->SetOnMouseDown(TMouseEvent([this](QObject*, TMouseButton, TShiftState, int, int) { ++downs; }));
    this->SetOnMouseMove(TMouseMoveEvent([this](QObject*, TShiftState, int, int) { ++moves; }));
    this->SetOnMouseUp(TMouseEvent([this](QObject*, TMouseButton, TShiftState, int, int) { ++ups; }));
    this->SetOnDblClick(TNotifyEvent([this](QObject*) { ++doubles; }));
  }

protected:
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override { this->MouseDown1(b, s, x, y); }
  void MouseMove(TShiftState s, int x, int y) override { this->MouseMove1(s, x, y); }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override { this->MouseUp1(b, s, x, y); }
  void DblClick() override { this->DblClick1(); }
};

// A move with no button held (QTest moves the cursor instead, which an off-screen widget never
// sees).
void Hover(QWidget* w, QPoint p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A channel graph (966..3840 linear, -18..18) whose plot area is 1000 pixels wide.
struct Explorer {
  std::unique_ptr<ExploringGraph<>> g = std::make_unique<ExploringGraph<>>();
  Explorer() {
    g->setAttribute(Qt::WA_DontShowOnScreen, true);
    SetUpChannelGraph(*g, 1070);
    g->show();
    g->SetBounds(0, 0, g->CurvePageRect().Left + 1000 + 10, 255);
    EXPECT_EQ(g->GetPlotWidth(), 1000);
  }
  ExploringGraph<>* operator->() { return g.get(); }
  // Control coordinates of a point of the plot area.
  QPoint At(int x, int y) const { return QPoint(g->CurvePageRect().Left + x, g->CurvePageRect().Top + y); }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(g.get(), Qt::LeftButton, mods, from);
    QTest::mouseMove(g.get(), to);
    QTest::mouseRelease(g.get(), Qt::LeftButton, mods, to);
  }
};

TEST(GraphMouse, DragGestures) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    int dx, dy;
    double xMin, xMax, yMin, yMax;  // expected after the drag; NaN for "unchanged"
  };
  Explorer probe;
  const double ay = 10 * 36.0 / probe->GetPlotHeight();
  const Case cases[] = {
      {"pan right", Qt::NoModifier, 10, 0, 937.26, 3811.26, -18, 18},
      {"pan down", Qt::NoModifier, 0, 10, 966, 3840, -18 + ay, 18 + ay},
      {"shift pans", Qt::ShiftModifier, 10, 0, 937.26, 3811.26, -18, 18},
      {"ctrl+shift pans", Qt::ShiftModifier | Qt::ControlModifier, 10, 0, 937.26, 3811.26, -18, 18},
      {"alt stretches", Qt::AltModifier, 10, 10, 994.74, 3811.26, -18 - ay, 18 + ay},
  };
  for (const Case& c : cases) {
    Explorer e;
    const QPoint from = e.At(300, 60);
    e.Drag(from, from + QPoint(c.dx, c.dy), c.mods);
    EXPECT_NEAR(e->XMin(), c.xMin, 1e-9) << c.name;
    EXPECT_NEAR(e->XMax(), c.xMax, 1e-9) << c.name;
    EXPECT_NEAR(e->YMin(), c.yMin, 1e-9) << c.name;
    EXPECT_NEAR(e->YMax(), c.yMax, 1e-9) << c.name;
    EXPECT_FALSE(e->Panning() || e->Stretching() || e->Zooming()) << c.name;
    // The framework's own events still fire.
    EXPECT_EQ(e->downs, 1) << c.name;
    EXPECT_GE(e->moves, 1) << c.name;
    EXPECT_EQ(e->ups, 1) << c.name;
  }
}

TEST(GraphMouse, LogAxisPanDividesByTheMovedDecades) {
  Explorer e;
  e->SetXAxisFormat(FftEnums::Log);
  e->SetXYMinMax(10, 10000, -18, 18);
  e.Drag(e.At(500, 60), e.At(510, 60));
  const double f = std::pow(10.0, 10 * 3.0 / 1000);
  EXPECT_NEAR(e->XMin(), 10 / f, 1e-9);
  EXPECT_NEAR(e->XMax(), 10000 / f, 1e-6);
}

TEST(GraphMouse, RubberBandZoom) {
  Explorer e;
  const QImage before = e->PresentedImage().copy();
  const QPoint a(100, 50), b(60, 80);
  const double x0 = e->PlotX(60), x1 = e->PlotX(100), y0 = e->PlotY(80), y1 = e->PlotY(50);
  QTest::mousePress(e.g.get(), Qt::LeftButton, Qt::ControlModifier, a);
  ASSERT_TRUE(e->Zooming());
  ASSERT_TRUE(e->ZoomRect().has_value());
  QTest::mouseMove(e.g.get(), b);
  ASSERT_TRUE(e->ZoomRect().has_value());
  EXPECT_EQ(*e->ZoomRect(), TRect(60, 50, 100, 80));
  const QImage during = e->PresentedImage().copy();
  // The band inverts the pixels it covers; the first, tiny band is gone again.
  int inverted = 0;
  for (int x = 60; x < 100; ++x)
    if (during.pixel(x, 50) == (~before.pixel(x, 50) | 0xFF000000u)) ++inverted;
  EXPECT_GT(inverted, 10);
  EXPECT_EQ(during.pixel(101, 51), before.pixel(101, 51));
  EXPECT_EQ(during.pixel(80, 65), before.pixel(80, 65));  // inside stays untouched
  kovatest::RenderAndSave(e.g.get(), QStringLiteral("eq_graph_rubber_band"));
  QTest::mouseRelease(e.g.get(), Qt::LeftButton, Qt::ControlModifier, b);
  EXPECT_DOUBLE_EQ(e->XMin(), x0);
  EXPECT_DOUBLE_EQ(e->XMax(), x1);
  EXPECT_DOUBLE_EQ(e->YMin(), y0);
  EXPECT_DOUBLE_EQ(e->YMax(), y1);
  EXPECT_FALSE(e->ZoomRect().has_value());
  EXPECT_FALSE(e->Zooming());
  kovatest::RenderAndSave(e.g.get(), QStringLiteral("eq_graph_zoomed"));
}

TEST(GraphMouse, MouseControlOffKeepsRangesAndCoordinatesFollowOnlyTheHover) {
  Explorer e;
  e->SetMouseControl(false);
  const TRect box = e->CoordPageRect();
  ASSERT_GT(box.Width(), 0);
  auto boxPixels = [&] { return e->PresentedImage().copy(ToQRect(box)); };
  Hover(e.g.get(), e.At(200, 40));
  EXPECT_NEAR(e->MouseX(), e->PlotX(e.At(200, 40).x()), 1e-9);
  const QImage hover1 = boxPixels();
  Hover(e.g.get(), e.At(700, 120));
  const QImage hover2 = boxPixels();
  EXPECT_NE(hover1, hover2);
  // A zoom gesture while off has no band, also when switched on during the drag.
  QTest::mousePress(e.g.get(), Qt::LeftButton, Qt::ControlModifier, e.At(100, 50));
  EXPECT_FALSE(e->ZoomRect().has_value());
  e->SetMouseControl(true);
  QTest::mouseMove(e.g.get(), e.At(50, 90));
  QTest::mouseRelease(e.g.get(), Qt::LeftButton, Qt::ControlModifier, e.At(50, 90));
  EXPECT_EQ(e->XMin(), 966);
  EXPECT_EQ(e->XMax(), 3840);
  e->SetMouseControl(false);
  // A plain drag still counts as panning: the box stands still, the ranges too.
  const QImage atStart = boxPixels();
  e.Drag(e.At(300, 60), e.At(400, 100));
  EXPECT_EQ(boxPixels(), atStart);
  EXPECT_EQ(e->XMin(), 966);
  EXPECT_EQ(e->YMax(), 18);
  // Without ShowCoordinates no box is drawn.
  Explorer quiet;
  quiet->SetShowCoordinates(false);
  const QImage before = quiet->PresentedImage().copy();
  Hover(quiet.g.get(), quiet.At(200, 40));
  Hover(quiet.g.get(), quiet.At(600, 140));
  EXPECT_EQ(quiet->PresentedImage(), before);
}

TEST(GraphMouse, DoubleClickRescalesOnlyWithAutoScale) {
  Explorer e;
  std::vector<double> y(100);
  for (int i = 0; i < 100; ++i) y[i] = -5 + 0.1 * i;
  e->FFTDraw(y.data(), 100, 0, 99, 1, clRed, 0);
  QTest::mouseDClick(e.g.get(), Qt::LeftButton, {}, e.At(300, 60));
  EXPECT_EQ(e->doubles, 1);
  EXPECT_EQ(e->XMin(), 966);
  EXPECT_EQ(e->YMin(), -18);
  e->SetYAutoScale(true);
  e->SetXAutoScale(true);
  QTest::mouseDClick(e.g.get(), Qt::LeftButton, {}, e.At(300, 60));
  EXPECT_EQ(e->XMin(), 0);
  EXPECT_EQ(e->XMax(), 99);
  EXPECT_DOUBLE_EQ(e->YMin(), -5);
  EXPECT_NEAR(e->YMax(), 4.9, 1e-12);
}

TEST(GraphMouse, NoPlotAreaNoMovement) {
  ExploringGraph<> g;  // never shown: no layout yet
  g.SetXYMinMax(966, 3840, -18, 18);
  ASSERT_EQ(g.GetPlotWidth(), 0);
  QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&g, QPoint(40, 30));
  QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(g.XMin(), 966);
  EXPECT_EQ(g.YMax(), 18);
  EXPECT_TRUE(std::isfinite(g.MouseX()));
}

TEST(GraphMouse, LostReleaseEndsTheGesture) {
  {
    // A move that arrives with no button held: hovering never pans.
    Explorer e;
    QTest::mousePress(e.g.get(), Qt::LeftButton, {}, e.At(300, 60));
    ASSERT_TRUE(e->Panning());
    Hover(e.g.get(), e.At(340, 90));
    EXPECT_FALSE(e->Panning());
    EXPECT_EQ(e->XMin(), 966);
    EXPECT_EQ(e->YMax(), 18);
    QTest::mouseRelease(e.g.get(), Qt::LeftButton, {}, e.At(340, 90));
  }
  {
    // Hidden under the pressed button: the gesture ends; the band is applied as a release would.
    Explorer e;
    QTest::mousePress(e.g.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 50));
    QTest::mouseMove(e.g.get(), QPoint(60, 80));
    const double x0 = e->PlotX(60), x1 = e->PlotX(100);
    e->hide();
    EXPECT_FALSE(e->Zooming());
    EXPECT_FALSE(e->ZoomRect().has_value());
    EXPECT_DOUBLE_EQ(e->XMin(), x0);
    EXPECT_DOUBLE_EQ(e->XMax(), x1);
    e->show();
    QTest::mouseRelease(e.g.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(60, 80));
    EXPECT_DOUBLE_EQ(e->XMin(), x0);
  }
  {
    // A second press while a drag is open starts a fresh gesture: never two at once.
    Explorer e;
    QTest::mousePress(e.g.get(), Qt::LeftButton, {}, e.At(300, 60));
    QTest::mousePress(e.g.get(), Qt::LeftButton, Qt::AltModifier, e.At(300, 60));
    EXPECT_TRUE(e->Stretching());
    EXPECT_FALSE(e->Panning());
    QTest::mouseRelease(e.g.get(), Qt::LeftButton, Qt::AltModifier, e.At(300, 60));
  }
}

// ---------------------------------------------------------------- the further graph classes

struct VariantCase {
  int code;
  bool fromRepaint;
  double gain;
  std::vector<int> dy;
  std::vector<QString> prefixes;  // what each line starts with: "Q:", a frequency digit, or a gain
};

template <class Graph>
void CheckCaptions(const std::vector<VariantCase>& cases) {
  Graph g;
  for (const VariantCase& c : cases) {
    const auto lines = g.VariantCaptionLines(c.code, c.gain, 2500.0f, 1.41, c.fromRepaint);
    std::vector<int> dy;
    std::vector<QString> texts;
    for (const auto& l : lines) {
      dy.push_back(l.dy);
      texts.push_back(l.text.trimmed());
    }
    EXPECT_EQ(dy, c.dy) << "code " << c.code << " repaint " << c.fromRepaint;
    ASSERT_EQ(texts.size(), c.prefixes.size()) << "code " << c.code;
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_TRUE(texts[i].startsWith(c.prefixes[i]) || texts[i].endsWith(c.prefixes[i]))
          << "code " << c.code << ": " << texts[i].toStdString();
  }
}

TEST(GraphVariants, HpLp6dBCaptions) {
  const QString Q = QStringLiteral("Q:"), F = QStringLiteral("KHz"), G = QStringLiteral("dB");
  CheckCaptions<LMyFFTDrawHpLp6dB>({
      {0, false, -3, {-69, -56, -43}, {Q, F, G}},
      {2, true, 3, {20, 33, 46}, {Q, F, G}},
      {4, false, -3, {-69, -56}, {Q, F}},
      {4, true, -3, {-69, -56}, {Q, F}},
      {5, false, -3, {-43}, {F}},
      {5, true, 3, {20}, {F}},
      {7, true, -3, {-43}, {F}},
      {7, false, -3, {-43}, {F}},
      {9, false, 3, {20, 33}, {Q, F}},
  });
}

TEST(GraphVariants, PlainCaptionsAndLabels) {
  const QString Q = QStringLiteral("Q:"), F = QStringLiteral("KHz"), G = QStringLiteral("dB");
  CheckCaptions<LMyFFTDraw>({
      {0, false, -3, {-69, -56, -43}, {Q, F, G}},
      {1, false, -3, {-46, -33}, {F, G}},
      {1, true, -3, {-56, -43}, {F, G}},
      {2, false, 3, {20, 33}, {F, G}},
      {-1, true, 3, {20, 33}, {F, G}},
      {3, false, -3, {-43}, {F}},
      {16, true, 3, {20}, {F}},
  });
  // Phase values on a -18..18 range are still labelled in dB, without the scale.
  LMyFFTDraw g;
  SetGraphView(g, true);
  const auto labels = g.YAxisLabels();
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "+18dB");
  EXPECT_EQ(labels[1].text, "-18dB");
  LMyFFTDrawPhase phase;
  SetGraphView(phase, true);
  EXPECT_EQ(phase.YAxisLabels()[0].text, "+180");
  // The plain graph publishes neither value-label property; the other two graphs both.
  const struct {
    const QMetaObject* meta;
    bool labels;
  } classes[] = {{&LMyFFTDraw::staticMetaObject, false},
                 {&LMyFFTDrawPhase::staticMetaObject, true},
                 {&LMyFFTDrawHpLp6dB::staticMetaObject, true}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.meta->className());
    for (const char* name : {"YLabel", "YLabelScale"}) {
      EXPECT_EQ(PropertyRegistry::Instance().Find(c.meta, QString::fromLatin1(name)).isValid(), c.labels) << name;
      bool listed = false;
      for (const QMetaProperty& p : PropertyRegistry::Instance().Published(c.meta)) listed |= QByteArray(p.name()) == name;
      EXPECT_EQ(listed, c.labels) << name;
    }
    EXPECT_TRUE(PropertyRegistry::Instance().Find(c.meta, QStringLiteral("YMax")).isValid());
  }
  RegisterEqKit();
  EXPECT_TRUE(ClassRegistry::Instance().IsRegistered(QStringLiteral("LMyFFTDraw")));
  EXPECT_TRUE(ClassRegistry::Instance().IsRegistered(QStringLiteral("LMyFFTDrawHpLp6dB")));
}

// Counts white pixels in a rectangle of the presented plot area.
int WhitePixels(LMyFFTDrawPhase& g, int x0, int y0, int x1, int y1) {
  const QImage& image = g.PresentedImage();
  const TRect r = g.CurvePageRect();
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((image.pixel(r.Left + x, r.Top + y) & 0xFFFFFF) == 0xFFFFFF) ++n;
  return n;
}

TEST(GraphVariants, LetterMarkersOnlyOnThePlainGraph) {
  auto draw = [](LMyFFTDrawPhase& g) {
    g.setAttribute(Qt::WA_DontShowOnScreen, true);
    SetUpChannelGraph(g, 1070);
    g.show();
    g.DrawBlock(-9.0, 2300.0, clYellow, 20, false, 5);
    g.UpdateCurvePage();
    return g.GetBlockPos(20);
  };
  LMyFFTDraw plain;
  const TPoint p = draw(plain);
  LMyFFTDrawPhase phase;
  const TPoint q = draw(phase);
  ASSERT_EQ(p, q);
  // The letter sits above the marker: white text pixels there on the plain graph only.
  EXPECT_GT(WhitePixels(plain, p.X - 4, p.Y - 24, p.X + 12, p.Y - 6), 5);
  EXPECT_EQ(WhitePixels(phase, p.X - 4, p.Y - 24, p.X + 12, p.Y - 6), 0);
  kovatest::RenderAndSave(&plain, QStringLiteral("eq_plain_graph_letter_marker"));
}

}  // namespace
}  // namespace kova::eq
