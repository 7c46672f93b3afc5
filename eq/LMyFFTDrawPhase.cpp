// The response graph: plot list, pages, construction, properties, the redraw chain and the
// control's events (layout and axes, curve drawing, markers and mouse input live beside it).
#include "eq/LMyFFTDrawPhase.h"
#include "eq/LMyFFTDrawPhaseDetail.h"
#include "kits/styled/GdipApi.h"
#include "platform/gui/Application.h"
#include "platform/gui/ClassRegistry.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kova::eq {

using namespace graph_detail;

// ---------------------------------------------------------------- TPlotList

TPlotList::TPlotList(const TPlotList& other) { AssignCopyOf(other); }

// Replaces the whole list with deep copies of the other list's members; their Version fields are
// not copied, so callers stamp fresh ones.
void TPlotList::AssignCopyOf(const TPlotList& other) {
  members_.clear();
  for (const auto& m : other.members_) {
    auto copy = std::make_unique<TPlotListMember>();
    copy->XValues = m->XValues;
    copy->YValues = m->YValues;
    copy->MemberColor = m->MemberColor;
    copy->MemberStyle = m->MemberStyle;
    copy->NumPoints = m->NumPoints;
    copy->MemberId = m->MemberId;
    members_.insert(members_.begin(), std::move(copy));
  }
}

// Returns true when the id already existed; in that case the colour and style are kept, and only
// the points change.
bool TPlotList::AddOrReplace(const double* x, const double* y, int n, int id, TColor colour, TMyPlotStyle style) {
  // A negative count becomes 0, so the member ends up empty and no points are read.
  n = std::max(0, n);
  if (TPlotListMember* m = Find(id)) {
    // XVersion rises only when the count or an x value differs, so a change to y alone keeps the
    // x-based work; the counts are compared first, so equal never reads past the stored values.
    if (m->NumPoints != n || !std::equal(x, x + n, m->XValues.begin())) {
      m->XValues.assign(x, x + n);
      ++m->XVersion;
    }
    m->YValues.assign(y, y + n);
    m->NumPoints = n;
    return true;
  }
  auto m = std::make_unique<TPlotListMember>();
  m->XValues.assign(x, x + n);
  m->YValues.assign(y, y + n);
  m->NumPoints = n;
  m->MemberColor = colour;
  m->MemberStyle = style;
  m->MemberId = id;
  // New members go to the front of the list.
  members_.insert(members_.begin(), std::move(m));
  return false;
}

TPlotListMember* TPlotList::Find(int id) {
  for (auto& m : members_)
    if (m->MemberId == id) return m.get();
  return nullptr;
}

const TPlotListMember* TPlotList::Find(int id) const {
  for (const auto& m : members_)
    if (m->MemberId == id) return m.get();
  return nullptr;
}

// Removes only the first member with this id and reports whether one was found.
bool TPlotList::Remove(int id) {
  for (auto it = members_.begin(); it != members_.end(); ++it)
    if ((*it)->MemberId == id) {
      members_.erase(it);
      return true;
    }
  return false;
}

void TPlotList::Append(const TPlotList& other) {
  for (const auto& m : other.members_)
    AddOrReplace(m->XValues.data(), m->YValues.data(), m->NumPoints, m->MemberId, m->MemberColor, m->MemberStyle);
}

// ---------------------------------------------------------------- TPaintPage

TPaintPage::TPaintPage() : font_(std::make_unique<TFont>()) {}

void TPaintPage::SetBounds(int left, int top, int right, int bottom) {
  // Reversed edges give a 0-size page instead of a negative one.
  const int w = std::max(0, right - left), h = std::max(0, bottom - top);
  if (w != width_ || h != height_) {
    // The canvas is dropped before its image so it never points at a bitmap of the old size; the
    // bitmap is made again on first use.
    canvas_.reset();
    bitmap_ = QImage();
    made_ = false;
    width_ = w;
    height_ = h;
  }
  // SourceRect is always page-local from 0,0, and DestRect places the page inside the control.
  SourceRect = TRect(0, 0, w, h);
  DestRect = TRect(left, top, right, bottom);
}

QImage& TPaintPage::Bitmap() const {
  // The bitmap is made only once for each size; a 0-size page stays a null image, so later draws
  // and copies skip it.
  if (!made_) {
    made_ = true;
    if (width_ > 0 && height_ > 0) {
      bitmap_ = QImage(width_, height_, QImage::Format_RGB32);
      bitmap_.fill(Qt::white);
    }
  }
  return bitmap_;
}

TCanvas* TPaintPage::Canvas() {
  if (!canvas_) {
    // The canvas draws into the page's bitmap and uses the page's own font copy.
    canvas_ = std::make_unique<TCanvas>(&Bitmap());
    canvas_->SetFont(font_.get());
  }
  return canvas_.get();
}

TCanvas* TPaintPage::Measure() const {
  // One 1x1 canvas shared by all pages, used only for measuring text; the font is set on each call
  // because pages differ.
  static QImage* image = new QImage(1, 1, QImage::Format_RGB32);
  static TCanvas* canvas = new TCanvas(image);
  canvas->SetFont(font_.get());
  return canvas;
}

void TPaintPage::Clear(TColor colour) {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(colour);
  c->FillRect(SourceRect);
}

void TPaintPage::SetFont(const TFont* font) {
  // The page keeps its own copy of the font, so the caller's font may change or go away
  // afterwards.
  font_->Assign(font);
  if (canvas_) canvas_->SetFont(font);
}

// ---------------------------------------------------------------- construction

LMyFFTDrawPhase::LMyFFTDrawPhase(IComponent* owner, QWidget* parent)
    : LMyFFTDrawPhase(owner, parent, Variant::Phase) {}

// Every page starts at 0 x 0 with no bitmap until the first layout, and the control starts at 500
// x 250.
LMyFFTDrawPhase::LMyFFTDrawPhase(IComponent* owner, QWidget* parent, Variant variant)
    : TCustomControl(owner, parent),
      plotTitleFont_(std::make_unique<TGraphTitleFont>()),
      axisTitleFont_(std::make_unique<TGraphTitleFont>()),
      axisLabelFont_(std::make_unique<TGraphLabelFont>()),
      mouseCoordFont_(std::make_unique<TGraphTitleFont>()) {
  // Pages start empty; the first layout gives them their bounds.
  for (TPaintPage* p : {&curvePage_, &xLabelPage_, &yLabelPage_, &plotTitlePage_, &xTitlePage_, &yTitlePage_,
                        &marginPage_, &yTitleTextPage_, &coordPage_})
    p->SetBounds(0, 0, 0, 0);
  variant_ = variant;
  SetColor(clBlack);
  SetBounds(Left(), Top(), 500, 250);
  // The framework reports moves without a button too (hover and the coordinate box read them).
  setMouseTracking(true);
}

LMyFFTDrawPhase::~LMyFFTDrawPhase() = default;

void LMyFFTDrawPhase::Change() { onChange_(this); }

// ---------------------------------------------------------------- properties

void LMyFFTDrawPhase::RedrawStep(void (LMyFFTDrawPhase::*step)()) {
  // With auto redraw off, setters only store; SetAutoRedraw(true) later catches up with one full
  // Redraw.
  if (autoRedraw_) (this->*step)();
}

template <class T>
void LMyFFTDrawPhase::Store(T& field, T v, void (LMyFFTDrawPhase::*then)()) {
  field = v;
  (this->*then)();
}
// Re-applying the current show flag lays out and redraws, because a new label format can change
// the label's width.
void LMyFFTDrawPhase::RelabelX() { SetShowXLabel(showXLabel_); }
void LMyFFTDrawPhase::RelabelY() { SetShowYLabel(showYLabel_); }
void LMyFFTDrawPhase::BoundsChanged() {
  CompareMaxMin();
  CalculateLogMaxMin();
  // The range is checked and its logarithms recomputed before the redraw, so the drawing uses the
  // new bounds.
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::RedrawPlots() { RedrawStep(&LMyFFTDrawPhase::DrawAllPlots); }
void LMyFFTDrawPhase::LayoutAndRedraw() {
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

void LMyFFTDrawPhase::SetAutoRedraw(bool v) {
  autoRedraw_ = v;
  if (v) Redraw();
}

void LMyFFTDrawPhase::SetAxisColor(TColor v) {
  axisColor_ = v;
  // The axis is drawn straight onto the curve page whenever the graph is visible, even with auto
  // redraw off.
  if (Showing()) DrawAxisOn(curvePage_.Canvas());
}

void LMyFFTDrawPhase::SetAxisStyle(TMyAxisStyle v) {
  axisStyle_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::ApplyLogFormat(bool xAxis) {
  double& mx = xAxis ? xMax_ : yMax_;
  double& mn = xAxis ? xMin_ : yMin_;
  // A log axis needs positive bounds; for example max 0 becomes 10 and 1 (logs 1 and 0), and max
  // 1000 with min 0 gets min 100 (logs 3 and 2).
  if (mx <= 0) {
    mx = 10;
    mn = 1;
  } else if (mn <= 0) {
    mn = mx * 0.1;
  }
  (xAxis ? logXMax_ : logYMax_) = std::log10(mx);
  (xAxis ? logXMin_ : logYMin_) = std::log10(mn);
}

void LMyFFTDrawPhase::SetYAxisFormat(TMyAxisFormat v) {
  yAxisFormat_ = v;
  // The range is found again before the log fix, so the fix applies to the newly found bounds.
  FindYMaxMin();
  if (v == FftEnums::Log) ApplyLogFormat(false);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetXAxisFormat(TMyAxisFormat v) {
  xAxisFormat_ = v;
  FindXMaxMin();
  if (v == FftEnums::Log) ApplyLogFormat(true);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetYLabelFormat(TStringFloatFormat v) { Store(yLabelFormat_, v, &LMyFFTDrawPhase::RelabelY); }
void LMyFFTDrawPhase::SetXLabelFormat(TStringFloatFormat v) { Store(xLabelFormat_, v, &LMyFFTDrawPhase::RelabelX); }
void LMyFFTDrawPhase::SetYLabelPrecision(int v) { Store(yLabelPrecision_, v, &LMyFFTDrawPhase::RelabelY); }
void LMyFFTDrawPhase::SetXLabelPrecision(int v) { Store(xLabelPrecision_, v, &LMyFFTDrawPhase::RelabelX); }
void LMyFFTDrawPhase::SetYLabelDigits(int v) { Store(yLabelDigits_, v, &LMyFFTDrawPhase::RelabelY); }
void LMyFFTDrawPhase::SetXLabelDigits(int v) { Store(xLabelDigits_, v, &LMyFFTDrawPhase::RelabelX); }

void LMyFFTDrawPhase::SetShowXLabel(bool v) { Store(showXLabel_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }

void LMyFFTDrawPhase::SetShowYLabel(bool v) { Store(showYLabel_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }

void LMyFFTDrawPhase::SetShowCoordinates(bool v) {
  showCoordinates_ = v;
  // The coordinate page is cleared and pushed so no old coordinate text remains, then the plots
  // are drawn again.
  if (Showing() && autoRedraw_) {
    coordPage_.Clear(Color());
    UpdatePaintPage(PageId::Coord);
    DrawAllPlots();
  }
}

void LMyFFTDrawPhase::SetYAutoScale(bool v) {
  yAutoScale_ = v;
  FindYMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetXAutoScale(bool v) {
  xAutoScale_ = v;
  FindXMaxMin();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetYLabelScale(double v) {
  yLabelScale_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}

void LMyFFTDrawPhase::SetYMax(double v) { Store(yMax_, v, &LMyFFTDrawPhase::BoundsChanged); }
void LMyFFTDrawPhase::SetYMin(double v) { Store(yMin_, v, &LMyFFTDrawPhase::BoundsChanged); }
void LMyFFTDrawPhase::SetXMax(double v) { Store(xMax_, v, &LMyFFTDrawPhase::BoundsChanged); }
void LMyFFTDrawPhase::SetXMin(double v) { Store(xMin_, v, &LMyFFTDrawPhase::BoundsChanged); }

void LMyFFTDrawPhase::SetPointSize(int v) {
  // For example 0 becomes 1 and 25 becomes 10.
  pointSize_ = std::clamp(v, 1, 10);
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}

void LMyFFTDrawPhase::SetShowHorzGrid(bool v) { Store(showHorzGrid_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetShowVertGrid(bool v) { Store(showVertGrid_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetShowHorzTicks(bool v) { Store(showHorzTicks_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetShowVertTicks(bool v) { Store(showVertTicks_, v, &LMyFFTDrawPhase::RedrawPlots); }
void LMyFFTDrawPhase::SetHorzTickLength(int v) {
  // Tick lengths stay between 0 and the control's size; a 0-size control gives 0.
  horzTickLength_ = std::clamp(v, 0, std::max(0, Width()));
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}
void LMyFFTDrawPhase::SetVertTickLength(int v) {
  vertTickLength_ = std::clamp(v, 0, std::max(0, Height()));
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}
void LMyFFTDrawPhase::SetNumHorzGrid(int v) {
  // Negative grid counts become 0.
  numHorzGrid_ = std::max(0, v);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::SetNumVertGrid(int v) {
  numVertGrid_ = std::max(0, v);
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::SetGridColor(TColor v) {
  gridColor_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
}

void LMyFFTDrawPhase::SetShowXTitle(bool v) { Store(showXTitle_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }
void LMyFFTDrawPhase::SetShowYTitle(bool v) { Store(showYTitle_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }
void LMyFFTDrawPhase::SetShowPlotTitle(bool v) { Store(showPlotTitle_, v, &LMyFFTDrawPhase::LayoutAndRedraw); }
void LMyFFTDrawPhase::SetXTitle(const QString& v) {
  xTitle_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawTitles);
}
void LMyFFTDrawPhase::SetYTitle(const QString& v) {
  yTitle_ = v;
  // The y title changes the layout, so the pages are resized before the titles are drawn; an x
  // title change does not resize.
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::DrawTitles);
}
void LMyFFTDrawPhase::SetYLabel(const QString& v) {
  yLabel_ = v;
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabels);
}
void LMyFFTDrawPhase::SetPlotTitle(const QString& v) {
  plotTitle_ = v;
  RedrawStep(&LMyFFTDrawPhase::DrawTitles);
}

// A font setter: the font takes f's attributes, the pages that draw with it take the font, and
// the page sizes follow before the given redraw step.
template <class... Pages>
void LMyFFTDrawPhase::FontChanged(TFont& font, TFont* f, void (LMyFFTDrawPhase::*step)(), Pages&... pages) {
  // The fold expression gives the new font to each listed page, so pages not listed keep their own
  // copy.
  font.Assign(f);
  (pages.SetFont(&font), ...);
  ResizePaintPage();
  RedrawStep(step);
}

void LMyFFTDrawPhase::SetPlotTitleFont(TFont* f) {
  FontChanged(*plotTitleFont_, f, &LMyFFTDrawPhase::Redraw, plotTitlePage_);
}
void LMyFFTDrawPhase::SetAxisTitleFont(TFont* f) {
  FontChanged(*axisTitleFont_, f, &LMyFFTDrawPhase::Redraw, xTitlePage_, yTitlePage_);
}
void LMyFFTDrawPhase::SetAxisLabelFont(TFont* f) {
  FontChanged(*axisLabelFont_, f, &LMyFFTDrawPhase::Redraw, xLabelPage_, yLabelPage_);
}
void LMyFFTDrawPhase::SetMouseCoordFont(TFont* f) {
  FontChanged(*mouseCoordFont_, f, &LMyFFTDrawPhase::DrawPlotsAndLabels, coordPage_);
}

void LMyFFTDrawPhase::SetCaching(bool on) {
  caching_ = on;
  // Turning caching on or off clears the stored keys and layer members, so the next draw rebuilds
  // them.
  gridLayerKey_ = plotLayerKey_ = xLabelKey_ = yLabelKey_ = 0;
  plotLayerMembers_.clear();
}

// ---------------------------------------------------------------- plots

void LMyFFTDrawPhase::AfterPlotChange() {
  FindXMaxMin();
  FindYMaxMin();
  // Draws into the pages without presenting the curve page, so after a plot change callers present
  // it, for example with UpdateCurvePage.
  RedrawStep(&LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate);
}

bool LMyFFTDrawPhase::FFTDraw(const double* y, int n, int id, TColor colour, TMyPlotStyle style) {
  std::vector<double> x(static_cast<std::size_t>(std::max(0, n)));
  // X values here are the indices 0 to n - 1.
  for (int i = 0; i < n; ++i) x[i] = i;
  return FFTDraw(x.data(), y, n, id, colour, style);
}

bool LMyFFTDrawPhase::FFTDraw(const double* x, const double* y, int n, int id, TColor colour, TMyPlotStyle style) {
  const bool existed = plotList_.AddOrReplace(x, y, n, id, colour, style);
  // Each change takes a new number from nextVersion_, so a plot that was redrawn never shares a
  // version with its earlier state.
  plotList_.Find(id)->Version = nextVersion_++;
  AfterPlotChange();
  return existed;
}

bool LMyFFTDrawPhase::FFTDraw(const double* y, int n, double xmin, double xmax, int id, TColor colour,
                              TMyPlotStyle style) {
  std::vector<double> x(static_cast<std::size_t>(std::max(0, n)));
  // The points are evenly spaced from xmin to xmax; for example n 5 over 0-100 gives 0, 25, 50, 75
  // and 100.
  for (int i = 0; i < n; ++i) x[i] = xmin + i * (xmax - xmin) / (n - 1);
  return FFTDraw(x.data(), y, n, id, colour, style);
}

bool LMyFFTDrawPhase::FFTDraw(const double* y, int n, int id, ColorRef colour, int style) {
  return FFTDraw(y, n, id, TColorOf(colour), style);
}

bool LMyFFTDrawPhase::RemovePlot(int id) {
  if (!plotList_.Remove(id)) return false;
  AfterPlotChange();
  return true;
}

bool LMyFFTDrawPhase::SetPlotColor(TColor colour, int id) {
  TPlotListMember* m = plotList_.Find(id);
  if (!m) return false;
  m->MemberColor = colour;
  m->Version = nextVersion_++;
  // Only this plot is drawn again over the curve page, then every shown page is presented.
  if (Showing()) DrawOnePlot(*m, curvePage_.Canvas());
  RedrawScreen();
  return true;
}

bool LMyFFTDrawPhase::SetPlotStyle(TMyPlotStyle style, int id) {
  TPlotListMember* m = plotList_.Find(id);
  if (!m) return false;
  m->MemberStyle = style;
  m->Version = nextVersion_++;
  RedrawStep(&LMyFFTDrawPhase::DrawAllPlots);
  return true;
}

// For a missing id these getters leave out unchanged and return false.
bool LMyFFTDrawPhase::GetPlotStyle(TMyPlotStyle& out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) out = m->MemberStyle;
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotColor(TColor& out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) out = m->MemberColor;
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotNumPoints(int& out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) out = m->NumPoints;
  return m != nullptr;
}
// out must have room for the plot's NumPoints values.
bool LMyFFTDrawPhase::GetPlotX(double* out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) std::copy(m->XValues.begin(), m->XValues.end(), out);
  return m != nullptr;
}
bool LMyFFTDrawPhase::GetPlotY(double* out, int id) const {
  const TPlotListMember* m = plotList_.Find(id);
  if (m) std::copy(m->YValues.begin(), m->YValues.end(), out);
  return m != nullptr;
}

void LMyFFTDrawPhase::AssignPlotProperties(const LMyFFTDrawPhase* o) {
  // Fields are copied directly instead of through the setters, so nothing redraws until the single
  // step at the end.
  autoRedraw_ = o->autoRedraw_;
  axisColor_ = o->axisColor_;
  axisStyle_ = o->axisStyle_;
  xAxisFormat_ = o->xAxisFormat_;
  yAxisFormat_ = o->yAxisFormat_;
  showXLabel_ = o->showXLabel_;
  showYLabel_ = o->showYLabel_;
  showCoordinates_ = o->showCoordinates_;
  yAutoScale_ = o->yAutoScale_;
  xAutoScale_ = o->xAutoScale_;
  yLabelScale_ = o->yLabelScale_;
  yMax_ = o->yMax_;
  yMin_ = o->yMin_;
  xMax_ = o->xMax_;
  xMin_ = o->xMin_;
  xLabelPrecision_ = o->xLabelPrecision_;
  yLabelPrecision_ = o->yLabelPrecision_;
  xLabelDigits_ = o->xLabelDigits_;
  yLabelDigits_ = o->yLabelDigits_;
  yLabelFormat_ = o->yLabelFormat_;
  xLabelFormat_ = o->xLabelFormat_;
  pointSize_ = o->pointSize_;
  showVertGrid_ = o->showVertGrid_;
  showHorzGrid_ = o->showHorzGrid_;
  showVertTicks_ = o->showVertTicks_;
  showHorzTicks_ = o->showHorzTicks_;
  vertTickLength_ = o->vertTickLength_;
  horzTickLength_ = o->horzTickLength_;
  numHorzGrid_ = o->numHorzGrid_;
  numVertGrid_ = o->numVertGrid_;
  gridColor_ = o->gridColor_;
  mouseControl_ = o->mouseControl_;
  showXTitle_ = o->showXTitle_;
  showYTitle_ = o->showYTitle_;
  showPlotTitle_ = o->showPlotTitle_;
  xTitle_ = o->xTitle_;
  yTitle_ = o->yTitle_;
  yLabel_ = o->yLabel_;
  plotTitle_ = o->plotTitle_;
  // Fonts are copied by value into this graph's own font objects.
  plotTitleFont_->Assign(o->plotTitleFont_.get());
  axisTitleFont_->Assign(o->axisTitleFont_.get());
  axisLabelFont_->Assign(o->axisLabelFont_.get());
  mouseCoordFont_->Assign(o->mouseCoordFont_.get());
  fftNumber_ = o->fftNumber_;
  logXMin_ = o->logXMin_;
  logXMax_ = o->logXMax_;
  logYMin_ = o->logYMin_;
  logYMax_ = o->logYMax_;
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

void LMyFFTDrawPhase::AssignPlotData(const LMyFFTDrawPhase* other) {
  plotList_.AssignCopyOf(other->plotList_);
  PlotListReplaced();
}

void LMyFFTDrawPhase::AppendPlotData(const LMyFFTDrawPhase* other) {
  plotList_.Append(other->plotList_);
  PlotListReplaced();
}

// After the plot list took another graph's plots: every plot drawn anew, ranges and page from it.
void LMyFFTDrawPhase::PlotListReplaced() {
  // Every member gets a new version so that all of them are drawn anew, even those whose data did
  // not change.
  for (const auto& m : plotList_.Members()) m->Version = nextVersion_++;
  FindXMaxMin();
  FindYMaxMin();
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

void LMyFFTDrawPhase::AssignPlot(const LMyFFTDrawPhase* other) {
  plotList_.AssignCopyOf(other->plotList_);
  // The versions are stamped before the properties are taken, so the closing redraw draws every
  // plot with the other graph's settings.
  for (const auto& m : plotList_.Members()) m->Version = nextVersion_++;
  AssignPlotProperties(other);
  FindXMaxMin();
  FindYMaxMin();
  ResizePaintPage();
  RedrawStep(&LMyFFTDrawPhase::Redraw);
}

// ---------------------------------------------------------------- pages and layout

TPaintPage& LMyFFTDrawPhase::Page(PageId id) {
  switch (id) {
    case PageId::Curve: return curvePage_;
    case PageId::XLabel: return xLabelPage_;
    case PageId::YLabel: return yLabelPage_;
    case PageId::PlotTitle: return plotTitlePage_;
    case PageId::XTitle: return xTitlePage_;
    case PageId::YTitle: return yTitlePage_;
    case PageId::Margin: return marginPage_;
    case PageId::YTitleText: return yTitleTextPage_;
    case PageId::Coord: return coordPage_;
  }
  // Reached only for a value outside the enum; it falls back to the curve page.
  return curvePage_;
}

bool LMyFFTDrawPhase::Showing() const { return isVisible(); }

QString LMyFFTDrawPhase::FormatX(double v) const {
  return QString::fromStdString(FormatFloat(v, ToFormat(xLabelFormat_), xLabelPrecision_, xLabelDigits_));
}
QString LMyFFTDrawPhase::FormatY(double v) const {
  return QString::fromStdString(FormatFloat(v, ToFormat(yLabelFormat_), yLabelPrecision_, yLabelDigits_));
}

void LMyFFTDrawPhase::EnsureScreen() {
  if (screen_.size() == size()) return;
  screen_ = QImage(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
  // The low byte of Color() is red, so the colour is unpacked red, green, blue from the low byte
  // up.
  screen_.fill(QColor(Color() & 0xFF, (Color() >> 8) & 0xFF, (Color() >> 16) & 0xFF));
}

void LMyFFTDrawPhase::UpdatePaintPage(PageId id) {
  // Nothing is copied while hidden; pendingShow_ records that a present was skipped.
  if (!Showing()) {
    pendingShow_ = true;
    return;
  }
  TPaintPage& page = Page(id);
  // A 0-size page has no bitmap, so there is nothing to copy.
  if (page.Bitmap().isNull()) return;
  EnsureScreen();
  CopyPixels(page.Bitmap(), screen_, page.DestRect.Left, page.DestRect.Top);
  if (id == PageId::Curve) {
    // The repaint layers go onto the presented copy of the plot area, never into the base.
    TCanvas c(&screen_);
    // The origin offset lets the layers paint in page coordinates, and the clip keeps them inside
    // the page.
    c.SetWindowOrg(-page.DestRect.Left, -page.DestRect.Top);
    c.SetClipRect(page.SourceRect);
    BlockPaint(&c);
    if (lineOn_) LinePaint(&c);
    TextPaint(&c);
    CuveDisplayPaint(&c);
  }
  // Inside a paint of the whole graph the image is presented right after.
  if (!inPaintEvent_) update(QRect(page.DestRect.Left, page.DestRect.Top, page.Width(), page.Height()));
}

const QImage& LMyFFTDrawPhase::PresentedImage() {
  RunPendingPaintGraph();
  EnsureScreen();
  return screen_;
}

void LMyFFTDrawPhase::LayoutIfResized() {
  // The layout is skipped only when both the size last seen and the laid-out size still match the
  // control.
  if (Width() == lastWidth_ && Height() == lastHeight_ && laidOutSize_ == size()) return;
  lastWidth_ = Width();
  lastHeight_ = Height();
  ResizePaintPage();
}

// The layout follows the size at once (positions and sizes read from the graph stay right); the
// drawing waits for the next paint or input.
void LMyFFTDrawPhase::RequestPaintGraph() {
  if (!Showing()) return;
  LayoutIfResized();
  // Drawing is deferred and runs at the next paint or input, so several resizes in a row cost one
  // drawing.
  paintGraphPending_ = true;
  update();
}

void LMyFFTDrawPhase::RunPendingPaintGraph() {
  if (paintGraphPending_) GuardedCall([this] { PaintGraph(); });
}

bool LMyFFTDrawPhase::event(QEvent* e) {
  // Input works on the drawing the user sees: it is brought up to date first.
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      RunPendingPaintGraph();
      break;
    default:
      break;
  }
  return TCustomControl::event(e);
}

void LMyFFTDrawPhase::paintEvent(QPaintEvent* e) {
  // A paint of the whole graph presents everything the pending drawing changes.
  inPaintEvent_ = e->region() == QRegion(rect());
  RunPendingPaintGraph();
  inPaintEvent_ = false;
  EnsureScreen();
  QPainter p(this);
  const QRect r = e->rect();
  // Only the damaged part of the composed screen image is copied to the widget.
  p.drawImage(r.topLeft(), screen_, r);
}

void LMyFFTDrawPhase::showEvent(QShowEvent* e) {
  TCustomControl::showEvent(e);
  GuardedCall([this] { RequestPaintGraph(); });
}

void LMyFFTDrawPhase::Resized() {
  TCustomControl::Resized();
  RequestPaintGraph();
}

void LMyFFTDrawPhase::PaintGraph() {
  if (!Showing()) return;
  // The flag is cleared first, so a request made during the drawing is kept for the next paint.
  paintGraphPending_ = false;
  LayoutIfResized();
  pendingShow_ = false;
  Redraw();
  // The paint callback runs after the full redraw, so it sees finished pages.
  onPaint_(this);
}

// ---------------------------------------------------------------- redraw chain

void LMyFFTDrawPhase::Redraw() {
  DrawPlotsAndLabels();
  DrawTitles();
}

void LMyFFTDrawPhase::DrawPlotsAndLabels() {
  // Plots and both label pages are drawn first, then only the curve page is presented.
  DrawPlotsAndLabelsNoUpdate();
  UpdatePaintPage(PageId::Curve);
}

void LMyFFTDrawPhase::DrawPlotsAndLabelsNoUpdate() {
  DrawAllPlots();
  DrawXAxisLabels();
  DrawYAxisLabels();
}

void LMyFFTDrawPhase::UpdateCurvePage() { UpdatePaintPage(PageId::Curve); }

void LMyFFTDrawPhase::RedrawScreen() {
  // Hidden labels and titles are not presented; the margin and curve pages always are.
  if (showXLabel_) UpdatePaintPage(PageId::XLabel);
  if (showXTitle_) UpdatePaintPage(PageId::XTitle);
  if (showYLabel_) UpdatePaintPage(PageId::YLabel);
  if (showYTitle_) UpdatePaintPage(PageId::YTitle);
  if (showPlotTitle_) UpdatePaintPage(PageId::PlotTitle);
  UpdatePaintPage(PageId::Margin);
  UpdatePaintPage(PageId::Curve);
}

void LMyFFTDrawPhase::ClearPlot() {
  if (showXLabel_) xLabelPage_.Clear(Color());
  if (showXTitle_) xTitlePage_.Clear(Color());
  if (showYLabel_) yLabelPage_.Clear(Color());
  if (showYTitle_) {
    yTitlePage_.Clear(Color());
    yTitleTextPage_.Clear(Color());
  }
  if (showPlotTitle_) plotTitlePage_.Clear(Color());
  marginPage_.Clear(Color());
  curvePage_.Clear(Color());
  // The label keys are reset, so the next label draw does not skip the labels just cleared.
  xLabelKey_ = yLabelKey_ = 0;
}

}  // namespace kova::eq
