// LMyFFTDrawPhase: the response graph. Curves of 4096 points on a logarithmic frequency axis,
// with frequency and value labels, grid, axis lines, band markers with captions, a translucent
// fill under the selected band's curve, a text caption and a cursor line.
//
// The graph paints into off-screen pages (TPaintPage) and copies whole pages to the control;
// paintEvent only shows what was copied. The plot area page (CurvePage) is a base picture that
// holds what is drawn "at once" (grid, curves, the one-pixel band markers drawn by DrawBlock, the
// fill, text and cursor line drawn by their setters); the four repaint layers (markers, cursor
// line, text caption, selected-band caption and fill) are drawn onto each presented copy of it,
// never into the base, so the translucent fill has one fixed opacity. While the control is
// hidden, drawing requests only mark it; it lays out and redraws once when shown.
#pragma once

#include "eq/response/FloatText.h"
#include "eq/response/Plot.h"
#include "platform/gui/Controls.h"

#include <QImage>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace FftEnums {
Q_NAMESPACE
enum TMyAxisStyle { Box, Centered, CenteredBox, LB, None };
Q_ENUM_NS(TMyAxisStyle)
enum TMyAxisFormat { Linear, Log };
Q_ENUM_NS(TMyAxisFormat)
enum TStringFloatFormat { sffGeneral, sffExponent, sffFixed, sffNumber, sffCurrency };
Q_ENUM_NS(TStringFloatFormat)
enum TFFTNumber { n256, n512, n1024, n2048, n4096 };
Q_ENUM_NS(TFFTNumber)
enum TSampleRate { n48000, n96000, n192000 };
Q_ENUM_NS(TSampleRate)
}  // namespace FftEnums

class TGPGraphicsPath;

namespace kova::eq {

using FftEnums::TFFTNumber;
using FftEnums::TMyAxisFormat;
using FftEnums::TMyAxisStyle;
using FftEnums::TSampleRate;
using FftEnums::TStringFloatFormat;
// 0 line, 1 filled squares, 2 hollow squares, 3 line with filled squares, 4 line with hollow ones.
using TMyPlotStyle = int;

// One plot: x and y values (axis units), colour, style, id.
struct TPlotListMember {
  std::vector<double> XValues, YValues;
  TColor MemberColor = clBlack;
  TMyPlotStyle MemberStyle = 0;
  int NumPoints = 0;
  int MemberId = 0;
  // Drawing cache: the pixel path for one mapping, and a counter of changes to the member.
  std::uint64_t Version = 0;
  std::uint64_t PathKey = 0;
  std::vector<QPoint> Path;  // in drawing order; a point with `move` set starts a new line
  std::vector<char> PathMoves;
  // The x values' pixels for one mapping (they change far less often than the y values: a
  // response curve keeps its frequency points), and a counter of changes to the x values.
  std::uint64_t XVersion = 0;
  std::uint64_t XPixelKey = 0;
  std::vector<int> XPixels;
  std::vector<char> XPixelOk;
};

// The plots, newest first (index 0 is the head).
class TPlotList {
public:
  TPlotList() = default;
  // A copy holds the members in reverse order (each copied member goes to the head).
  TPlotList(const TPlotList& other);
  TPlotList& operator=(const TPlotList&) = delete;
  // Replaces the members by copies of the other list's, in reverse order.
  void AssignCopyOf(const TPlotList& other);
  bool AddOrReplace(const double* x, const double* y, int n, int id, TColor colour, TMyPlotStyle style);
  TPlotListMember* Find(int id);
  const TPlotListMember* Find(int id) const;
  bool Remove(int id);
  void Append(const TPlotList& other);
  void Clear() { members_.clear(); }
  const std::vector<std::unique_ptr<TPlotListMember>>& Members() const { return members_; }
  bool Empty() const { return members_.empty(); }

private:
  std::vector<std::unique_ptr<TPlotListMember>> members_;
};

// One off-screen page: a bitmap and the rectangle it occupies on the control. The bitmap (white
// at first) and its canvas are made when the page is first drawn on or read, so that a graph
// that is laid out but never shown holds no pictures.
struct TPaintPage {
  TPaintPage();
  TRect DestRect;
  TRect SourceRect;
  // A new size drops the bitmap; the next drawing makes it again.
  void SetBounds(int left, int top, int right, int bottom);
  void Clear(TColor colour);
  void SetFont(const TFont* font);
  // The canvas on the bitmap (made on first use).
  TCanvas* Canvas();
  // The bitmap (made on first use; null when the page has no area).
  QImage& Bitmap() const;
  // A canvas with the page's font for measuring text; it draws nowhere and makes no bitmap.
  TCanvas* Measure() const;
  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  mutable QImage bitmap_;
  mutable bool made_ = false;
  int width_ = 0, height_ = 0;
  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<TFont> font_;
};

// The graph's fonts start lime (titles, coordinates) or yellow (labels); their declared
// defaults say so.
class TGraphTitleFont : public TFont {
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_CLASSINFO("default:Color", "clLime")
public:
  explicit TGraphTitleFont(QObject* parent = nullptr) : TFont(parent) { SetColor(clLime); }
};

class TGraphLabelFont : public TFont {
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_CLASSINFO("default:Color", "clYellow")
public:
  explicit TGraphLabelFont(QObject* parent = nullptr) : TFont(parent) { SetColor(clYellow); }
};

class LMyFFTDrawPhase : public TCustomControl, public IResponseGraph {
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(bool AutoRedraw READ AutoRedraw WRITE SetAutoRedraw)
  Q_PROPERTY(TColor AxisColor READ AxisColor WRITE SetAxisColor)
  Q_PROPERTY(FftEnums::TMyAxisStyle AxisStyle READ AxisStyle WRITE SetAxisStyle)
  Q_PROPERTY(FftEnums::TMyAxisFormat XAxisFormat READ XAxisFormat WRITE SetXAxisFormat)
  Q_PROPERTY(FftEnums::TMyAxisFormat YAxisFormat READ YAxisFormat WRITE SetYAxisFormat)
  Q_PROPERTY(bool ShowXLabel READ ShowXLabel WRITE SetShowXLabel)
  Q_PROPERTY(bool ShowYLabel READ ShowYLabel WRITE SetShowYLabel)
  Q_PROPERTY(bool ShowCoordinates READ ShowCoordinates WRITE SetShowCoordinates)
  Q_PROPERTY(bool YAutoScale READ YAutoScale WRITE SetYAutoScale)
  Q_PROPERTY(bool XAutoScale READ XAutoScale WRITE SetXAutoScale)
  Q_PROPERTY(bool MouseControl READ MouseControl WRITE SetMouseControl)
  Q_PROPERTY(int PointSize READ PointSize WRITE SetPointSize)
  Q_PROPERTY(double YLabelScale READ YLabelScale WRITE SetYLabelScale)
  Q_PROPERTY(double YMax READ YMax WRITE SetYMax)
  Q_PROPERTY(double YMin READ YMin WRITE SetYMin)
  Q_PROPERTY(double XMax READ XMax WRITE SetXMax)
  Q_PROPERTY(double XMin READ XMin WRITE SetXMin)
  Q_PROPERTY(double MouseX READ MouseX STORED false)
  Q_PROPERTY(double MouseY READ MouseY STORED false)
  Q_PROPERTY(int XLabelPrecision READ XLabelPrecision WRITE SetXLabelPrecision)
  Q_PROPERTY(int YLabelPrecision READ YLabelPrecision WRITE SetYLabelPrecision)
  Q_PROPERTY(int XLabelDigits READ XLabelDigits WRITE SetXLabelDigits)
  Q_PROPERTY(int YLabelDigits READ YLabelDigits WRITE SetYLabelDigits)
  Q_PROPERTY(FftEnums::TStringFloatFormat YLabelFormat READ YLabelFormat WRITE SetYLabelFormat)
  Q_PROPERTY(FftEnums::TStringFloatFormat XLabelFormat READ XLabelFormat WRITE SetXLabelFormat)
  Q_PROPERTY(bool ShowVertGrid READ ShowVertGrid WRITE SetShowVertGrid)
  Q_PROPERTY(bool ShowHorzGrid READ ShowHorzGrid WRITE SetShowHorzGrid)
  Q_PROPERTY(int NumVertGrid READ NumVertGrid WRITE SetNumVertGrid)
  Q_PROPERTY(int NumHorzGrid READ NumHorzGrid WRITE SetNumHorzGrid)
  Q_PROPERTY(bool ShowVertTicks READ ShowVertTicks WRITE SetShowVertTicks)
  Q_PROPERTY(bool ShowHorzTicks READ ShowHorzTicks WRITE SetShowHorzTicks)
  Q_PROPERTY(int VertTickLength READ VertTickLength WRITE SetVertTickLength)
  Q_PROPERTY(int HorzTickLength READ HorzTickLength WRITE SetHorzTickLength)
  Q_PROPERTY(TColor GridColor READ GridColor WRITE SetGridColor)
  Q_PROPERTY(bool ShowXTitle READ ShowXTitle WRITE SetShowXTitle)
  Q_PROPERTY(bool ShowYTitle READ ShowYTitle WRITE SetShowYTitle)
  Q_PROPERTY(bool ShowPlotTitle READ ShowPlotTitle WRITE SetShowPlotTitle)
  Q_PROPERTY(QString XTitle READ XTitle WRITE SetXTitle)
  Q_PROPERTY(QString YTitle READ YTitle WRITE SetYTitle)
  Q_PROPERTY(QString YLabel READ YLabel WRITE SetYLabel)
  Q_PROPERTY(QString PlotTitle READ PlotTitle WRITE SetPlotTitle)
  Q_PROPERTY(TFont* PlotTitleFont READ PlotTitleFont WRITE SetPlotTitleFont)
  Q_PROPERTY(TFont* AxisTitleFont READ AxisTitleFont WRITE SetAxisTitleFont)
  Q_PROPERTY(TFont* AxisLabelFont READ AxisLabelFont WRITE SetAxisLabelFont)
  Q_PROPERTY(TFont* MouseCoordFont READ MouseCoordFont WRITE SetMouseCoordFont)
  Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
  Q_PROPERTY(TNotifyEvent OnPaint READ OnPaint WRITE SetOnPaint)
  Q_PROPERTY(FftEnums::TFFTNumber FFTNuimber READ FFTNuimber WRITE SetFFTNuimber)
  Q_PROPERTY(FftEnums::TSampleRate SampleRate READ SampleRate WRITE SetSampleRate)
  Q_CLASSINFO("default:Color", "clBlack")
  Q_CLASSINFO("default:AutoRedraw", "True")
  Q_CLASSINFO("default:AxisColor", "35840")
  Q_CLASSINFO("default:AxisStyle", "CenteredBox")
  Q_CLASSINFO("default:XAxisFormat", "Linear")
  Q_CLASSINFO("default:YAxisFormat", "Linear")
  Q_CLASSINFO("default:ShowXLabel", "True")
  Q_CLASSINFO("default:ShowYLabel", "True")
  Q_CLASSINFO("default:ShowCoordinates", "True")
  Q_CLASSINFO("default:YAutoScale", "True")
  Q_CLASSINFO("default:XAutoScale", "True")
  Q_CLASSINFO("default:MouseControl", "True")
  Q_CLASSINFO("default:PointSize", "2")
  Q_CLASSINFO("default:YLabelScale", "1")
  Q_CLASSINFO("default:YMax", "18")
  Q_CLASSINFO("default:YMin", "-18")
  Q_CLASSINFO("default:XMax", "4130")
  Q_CLASSINFO("default:XMin", "1030")
  Q_CLASSINFO("default:XLabelPrecision", "4")
  Q_CLASSINFO("default:YLabelPrecision", "5")
  Q_CLASSINFO("default:XLabelDigits", "4")
  Q_CLASSINFO("default:YLabelDigits", "4")
  Q_CLASSINFO("default:YLabelFormat", "sffGeneral")
  Q_CLASSINFO("default:XLabelFormat", "sffGeneral")
  Q_CLASSINFO("default:ShowVertGrid", "True")
  Q_CLASSINFO("default:ShowHorzGrid", "True")
  Q_CLASSINFO("default:NumVertGrid", "10")
  Q_CLASSINFO("default:NumHorzGrid", "11")
  Q_CLASSINFO("default:ShowVertTicks", "True")
  Q_CLASSINFO("default:ShowHorzTicks", "True")
  Q_CLASSINFO("default:VertTickLength", "0")
  Q_CLASSINFO("default:HorzTickLength", "0")
  Q_CLASSINFO("default:GridColor", "18432")
  Q_CLASSINFO("default:ShowXTitle", "False")
  Q_CLASSINFO("default:ShowYTitle", "False")
  Q_CLASSINFO("default:ShowPlotTitle", "False")
  Q_CLASSINFO("default:XTitle", "'Frequency '")
  Q_CLASSINFO("default:YTitle", "'dB'")
  Q_CLASSINFO("default:YLabel", "'dB'")
  Q_CLASSINFO("default:PlotTitle", "'Frequency Response'")
  Q_CLASSINFO("default:FFTNuimber", "n4096")
  Q_CLASSINFO("default:SampleRate", "n48000")

public:
  static constexpr int kMarkerSlots = 50;

  explicit LMyFFTDrawPhase(IComponent* owner = nullptr, QWidget* parent = nullptr);
  ~LMyFFTDrawPhase() override;

  // ---- properties ----
  bool AutoRedraw() const { return autoRedraw_; }
  virtual void SetAutoRedraw(bool v);
  TColor AxisColor() const { return axisColor_; }
  virtual void SetAxisColor(TColor v);
  TMyAxisStyle AxisStyle() const { return axisStyle_; }
  virtual void SetAxisStyle(TMyAxisStyle v);
  TMyAxisFormat XAxisFormat() const { return xAxisFormat_; }
  virtual void SetXAxisFormat(TMyAxisFormat v);
  TMyAxisFormat YAxisFormat() const { return yAxisFormat_; }
  virtual void SetYAxisFormat(TMyAxisFormat v);
  bool ShowXLabel() const { return showXLabel_; }
  virtual void SetShowXLabel(bool v);
  bool ShowYLabel() const { return showYLabel_; }
  virtual void SetShowYLabel(bool v);
  bool ShowCoordinates() const { return showCoordinates_; }
  virtual void SetShowCoordinates(bool v);
  bool YAutoScale() const { return yAutoScale_; }
  virtual void SetYAutoScale(bool v);
  bool XAutoScale() const { return xAutoScale_; }
  virtual void SetXAutoScale(bool v);
  bool MouseControl() const { return mouseControl_; }
  void SetMouseControl(bool v) { mouseControl_ = v; }
  int PointSize() const { return pointSize_; }
  virtual void SetPointSize(int v);
  double YLabelScale() const { return yLabelScale_; }
  virtual void SetYLabelScale(double v);
  double YMax() const { return yMax_; }
  virtual void SetYMax(double v);
  double YMin() const { return yMin_; }
  virtual void SetYMin(double v);
  double XMax() const { return xMax_; }
  virtual void SetXMax(double v);
  double XMin() const { return xMin_; }
  virtual void SetXMin(double v);
  double MouseX() const { return mouseX_; }
  double MouseY() const { return mouseY_; }
  int XLabelPrecision() const { return xLabelPrecision_; }
  virtual void SetXLabelPrecision(int v);
  int YLabelPrecision() const { return yLabelPrecision_; }
  virtual void SetYLabelPrecision(int v);
  int XLabelDigits() const { return xLabelDigits_; }
  virtual void SetXLabelDigits(int v);
  int YLabelDigits() const { return yLabelDigits_; }
  virtual void SetYLabelDigits(int v);
  TStringFloatFormat YLabelFormat() const { return yLabelFormat_; }
  virtual void SetYLabelFormat(TStringFloatFormat v);
  TStringFloatFormat XLabelFormat() const { return xLabelFormat_; }
  virtual void SetXLabelFormat(TStringFloatFormat v);
  bool ShowVertGrid() const { return showVertGrid_; }
  virtual void SetShowVertGrid(bool v);
  bool ShowHorzGrid() const { return showHorzGrid_; }
  virtual void SetShowHorzGrid(bool v);
  int NumVertGrid() const { return numVertGrid_; }
  virtual void SetNumVertGrid(int v);
  int NumHorzGrid() const { return numHorzGrid_; }
  virtual void SetNumHorzGrid(int v);
  bool ShowVertTicks() const { return showVertTicks_; }
  virtual void SetShowVertTicks(bool v);
  bool ShowHorzTicks() const { return showHorzTicks_; }
  virtual void SetShowHorzTicks(bool v);
  int VertTickLength() const { return vertTickLength_; }
  virtual void SetVertTickLength(int v);
  int HorzTickLength() const { return horzTickLength_; }
  virtual void SetHorzTickLength(int v);
  TColor GridColor() const { return gridColor_; }
  virtual void SetGridColor(TColor v);
  bool ShowXTitle() const { return showXTitle_; }
  virtual void SetShowXTitle(bool v);
  bool ShowYTitle() const { return showYTitle_; }
  virtual void SetShowYTitle(bool v);
  bool ShowPlotTitle() const { return showPlotTitle_; }
  virtual void SetShowPlotTitle(bool v);
  const QString& XTitle() const { return xTitle_; }
  virtual void SetXTitle(const QString& v);
  const QString& YTitle() const { return yTitle_; }
  virtual void SetYTitle(const QString& v);
  const QString& YLabel() const { return yLabel_; }
  virtual void SetYLabel(const QString& v);
  const QString& PlotTitle() const { return plotTitle_; }
  virtual void SetPlotTitle(const QString& v);
  TFont* PlotTitleFont() const { return plotTitleFont_.get(); }
  virtual void SetPlotTitleFont(TFont* f);
  TFont* AxisTitleFont() const { return axisTitleFont_.get(); }
  virtual void SetAxisTitleFont(TFont* f);
  TFont* AxisLabelFont() const { return axisLabelFont_.get(); }
  virtual void SetAxisLabelFont(TFont* f);
  TFont* MouseCoordFont() const { return mouseCoordFont_.get(); }
  virtual void SetMouseCoordFont(TFont* f);
  TNotifyEvent OnChange() const { return onChange_; }
  void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
  TNotifyEvent OnPaint() const { return onPaint_; }
  void SetOnPaint(const TNotifyEvent& e) { onPaint_ = e; }
  TFFTNumber FFTNuimber() const { return fftNumber_; }
  void SetFFTNuimber(TFFTNumber v) { fftNumber_ = v; }
  TSampleRate SampleRate() const { return sampleRate_; }
  void SetSampleRate(TSampleRate v) { sampleRate_ = v; }
  void SetLineSize(int v) {
    if (v != lineSize_) lineSize_ = v;
  }

  // Fires OnChange (nothing inside the control calls it).
  virtual void Change();

  // ---- plots ----
  bool FFTDraw(const double* y, int n, int id, TColor colour, TMyPlotStyle style);
  bool FFTDraw(const double* x, const double* y, int n, int id, TColor colour, TMyPlotStyle style);
  bool FFTDraw(const double* y, int n, double xmin, double xmax, int id, TColor colour, TMyPlotStyle style);
  bool RemovePlot(int id) override;
  bool SetPlotColor(TColor colour, int id);
  bool SetPlotStyle(TMyPlotStyle style, int id);
  bool GetPlotStyle(TMyPlotStyle& out, int id) const;
  bool GetPlotColor(TColor& out, int id) const;
  bool GetPlotNumPoints(int& out, int id) const;
  bool GetPlotX(double* out, int id) const;
  bool GetPlotY(double* out, int id) const;
  const TPlotList& PlotList() const { return plotList_; }

  // Copies of another graph.
  void AssignPlot(const LMyFFTDrawPhase* other);
  void AssignPlotData(const LMyFFTDrawPhase* other);
  void AppendPlotData(const LMyFFTDrawPhase* other);
  void AssignPlotProperties(const LMyFFTDrawPhase* other);

  // ---- mapping and sizes (CurvePage pixels) ----
  double ScreenX(double x) const;
  double ScreenY(double y) const;
  double FFTScreenX(double x) const { return ScreenX(x); }
  double FFTScreenY(double y) const { return ScreenY(y); }
  int GetPlotWidth() const { return curvePage_.Width(); }
  int GetPlotHeight() const { return curvePage_.Height(); }
  bool SetPlotWidth(int w);
  void SetXYMinMax(double xmin, double xmax, double ymin, double ymax);
  void FindXMaxMin();
  void FindYMaxMin();
  void CompareMaxMin();
  void CalculateLogMaxMin();

  // ---- redraw chain ----
  void Redraw();
  void DrawPlotsAndLabels();
  void DrawPlotsAndLabelsNoUpdate();
  void DrawAllPlots();
  void UpdateCurvePage();
  void RedrawScreen();
  void ClearPlot();
  void ResizePaintPage();

  // ---- axes, grid, labels, titles ----
  void DrawAxis();
  void DrawGrid();
  void DrawTicks();
  void DrawXAxisLabels();
  void DrawYAxisLabels();
  void DrawTitles();
  // The labels as drawn: text and the axis value they belong to; y labels are placed at the top,
  // ending at the bottom, or centred on their grid line.
  struct AxisLabel {
    enum Place { Top, Bottom, Centred };
    QString text;
    double value;
    Place place;
  };
  std::vector<AxisLabel> XAxisLabels() const;
  std::vector<AxisLabel> YAxisLabels() const;

  // ---- markers, captions, fill, text, cursor line ----
  void DrawBlock(double y, double x, TColor colour, int band, bool hidden, int kind);
  void SetBlockParameter(int band, double freq, double gain, double q, int type) override;
  void SetBlockPosition(double px, double py, int band);
  TPoint GetBlockPos(int band) const { return blockPos_.at(band); }
  void SetParameterDisplay(bool on) { parameterDisplay_ = on; }
  bool ParameterDisplay() const { return parameterDisplay_; }
  void DrawParam(int code, double gain, double x, float freq, double q, TColor colour);
  void DrawCurveFill(int code, const double* y, int n) override;
  void SetCurveDisplay(bool on) override { curveDisplay_ = on; }
  bool CurveDisplay() const { return curveDisplay_; }
  void DrawTextA(int x, int y, int size, TColor colour, const char* fontName, const char* text);
  // The text DrawTextA last put across the plot ("" when none).
  const QString& DrawnText() const { return textValue_; }
  void DrawLine(double x, TColor colour, bool square);

  // IResponseGraph (colours as 0x00BBGGRR).
  bool FFTDraw(const double* y, int n, int id, ColorRef colour, int style) override;
  void DrawBlock(double y, double x, ColorRef colour, int band, bool hidden, int kind) override;
  void DrawParam(int code, double gain, double x, float freq, double q, ColorRef colour) override;

  // The caption lines of a band (offset from the marker's y, text) for a display code; the
  // repaint of the selected band's caption also shows Q and frequency for codes 7-9 and 12 up.
  struct CaptionLine {
    int dy;
    QString text;
  };
  static std::vector<CaptionLine> CaptionLines(int code, double gain, float freq, double q, bool fromRepaint);
  // The same for the caption table of a graph class.
  std::vector<CaptionLine> VariantCaptionLines(int code, double gain, float freq, double q, bool fromRepaint) const;

  // Marker state for tests and the main window.
  double BlockX(int i) const { return blockX_.at(i); }
  double BlockY(int i) const { return blockY_.at(i); }
  int BlockKind(int i) const { return blockKind_.at(i); }
  bool BlockHidden(int i) const { return blockHidden_.at(i); }

  // The picture of the plot area as it was last presented, and the whole control as shown.
  // Brings a drawing that waits for the next paint up to date first.
  const QImage& PresentedImage();
  // The plot area's base picture (without the repaint layers).
  const QImage& CurvePageImage() const { return curvePage_.Bitmap(); }
  TRect CurvePageRect() const { return curvePage_.DestRect; }
  TRect XLabelPageRect() const { return xLabelPage_.DestRect; }
  TRect YLabelPageRect() const { return yLabelPage_.DestRect; }

  // Drawing caches (grid layer, plot pixel paths and the layer under a changed plot, unchanged
  // label pages). Off: every step draws from scratch. The pictures are the same either way.
  void SetCaching(bool on);
  bool Caching() const { return caching_; }

  // Runs what a repaint request runs: layout when the size changed, Redraw, OnPaint. Showing
  // the graph or changing its size lays it out and asks for the rest, which runs when the graph
  // is next painted, receives input or has its image read: a graph that another page covers is
  // not drawn.
  void PaintGraph();

  // ---- exploring with the mouse ----
  // A hosting window that wants panning (drag), stretching (Alt drag), rubber-band zoom (Ctrl
  // drag), rescale (double click) and the coordinate box passes its framework mouse events here;
  // each runs the framework's own processing of the event first.
  virtual void MouseMove1(TShiftState shift, int x, int y);
  virtual void MouseDown1(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp1(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DblClick1();
  // Control coordinates to axis values.
  double PlotX(double x) const;
  double PlotY(double y) const;
  // Redraws the coordinate box and shows it.
  void DrawMouseCoord();
  bool Panning() const { return panning_; }
  bool Stretching() const { return stretching_; }
  bool Zooming() const { return zooming_; }
  const std::optional<TRect>& ZoomRect() const { return zoomRect_; }
  const QImage& CoordPageImage() const { return coordPage_.Bitmap(); }
  TRect CoordPageRect() const { return coordPage_.DestRect; }

protected:
  // The registered graph classes share this implementation; they differ in the value labels,
  // the marker kinds and the band captions.
  enum class Variant { Phase, Plain, HpLp6dB };
  LMyFFTDrawPhase(IComponent* owner, QWidget* parent, Variant variant);
  Variant GraphVariant() const { return variant_; }

  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void Resized() override;

private:
  void LayoutIfResized();
  void RequestPaintGraph();
  void RunPendingPaintGraph();
  // Versions, ranges, page and redraw after the plot list took another graph's plots.
  void PlotListReplaced();
  enum class PageId { Curve, XLabel, YLabel, PlotTitle, XTitle, YTitle, Margin, YTitleText, Coord };
  TPaintPage& Page(PageId id);
  void UpdatePaintPage(PageId id);
  bool Showing() const;
  void RedrawStep(void (LMyFFTDrawPhase::*step)());
  template <class... Pages>
  void FontChanged(TFont& font, TFont* f, void (LMyFFTDrawPhase::*step)(), Pages&... pages);
  // Setter steps: store, then what the property's change asks for.
  template <class T>
  void Store(T& field, T v, void (LMyFFTDrawPhase::*then)());
  void RelabelX();
  void RelabelY();
  void BoundsChanged();
  void RedrawPlots();
  void LayoutAndRedraw();
  void Layout();
  void EnsureScreen();
  void DrawOnePlot(TPlotListMember& m, TCanvas* c);
  void BuildPath(TPlotListMember& m);
  void StrokePath(const TPlotListMember& m, TCanvas* c);
  void DrawGridTicksAxis(TCanvas* c);
  void DrawAxisOn(TCanvas* c);
  void DrawGridOn(TCanvas* c);
  void DrawTicksOn(TCanvas* c);
  static std::vector<double> LogGridValues(double logMin, double logMax, int n);
  std::vector<double> HorzGridValues() const;
  std::vector<std::pair<double, bool>> FrequencyGrid() const;
  std::uint64_t MappingKey() const;
  std::uint64_t GridKey() const;
  // The repaint layers, onto the presented copy of the plot area.
  void BlockPaint(TCanvas* c);
  void LinePaint(TCanvas* c);
  void TextPaint(TCanvas* c);
  void CuveDisplayPaint(TCanvas* c);
  void DrawMarkerShape(TCanvas* c, int px, int py, int kind, int slot, TColor colour, int penWidth);
  void ShowParam(TCanvas* c, int code, double gain, double x, float freq, double q, TColor colour, bool fromRepaint);
  void DrawFill(TCanvas* c, const double* y, int n, bool outlineClosing);
  void BuildFill(const double* y, int n, std::uint64_t key);
  void DrawCursorLine(TCanvas* c, bool dotted);
  void DrawCaptionText(TCanvas* c);
  void ApplyLogFormat(bool xAxis);
  void FindRange(bool xAxis);
  QString FormatX(double v) const;
  QString FormatY(double v) const;
  void AfterPlotChange();
  void DrawZoomRect();
  void EndGesture();
  bool HasPlotArea() const { return curvePage_.Width() > 0 && curvePage_.Height() > 0; }

  int lineSize_ = 0;
  TNotifyEvent onChange_, onPaint_;
  TPlotList plotList_;
  int lastWidth_ = 0, lastHeight_ = 0;
  bool autoRedraw_ = true;
  TColor axisColor_ = TColorOf(35840);
  TMyAxisStyle axisStyle_ = FftEnums::CenteredBox;
  TMyAxisFormat xAxisFormat_ = FftEnums::Linear, yAxisFormat_ = FftEnums::Linear;
  bool showXLabel_ = true, showYLabel_ = true, showCoordinates_ = true;
  bool yAutoScale_ = true, xAutoScale_ = true, mouseControl_ = true;
  int pointSize_ = 2;
  double yLabelScale_ = 1.0;
  double yMax_ = 18.0, yMin_ = -18.0, xMax_ = 4130.0, xMin_ = 1030.0;
  double mouseX_ = 0, mouseY_ = 0;
  int xLabelPrecision_ = 4, yLabelPrecision_ = 5, xLabelDigits_ = 4, yLabelDigits_ = 4;
  TStringFloatFormat yLabelFormat_ = FftEnums::sffGeneral, xLabelFormat_ = FftEnums::sffGeneral;
  bool showVertGrid_ = true, showHorzGrid_ = true;
  int numVertGrid_ = 10, numHorzGrid_ = 11;
  bool showVertTicks_ = true, showHorzTicks_ = true;
  int vertTickLength_ = 0, horzTickLength_ = 0;
  TColor gridColor_ = TColorOf(18432);
  bool showXTitle_ = false, showYTitle_ = false, showPlotTitle_ = false;
  QString xTitle_ = QStringLiteral("Frequency "), yTitle_ = QStringLiteral("dB"), yLabel_ = QStringLiteral("dB");
  QString plotTitle_ = QStringLiteral("Frequency Response");
  std::unique_ptr<TFont> plotTitleFont_, axisTitleFont_, axisLabelFont_, mouseCoordFont_;
  double logXMin_ = 0, logXMax_ = 0, logYMin_ = 0, logYMax_ = 0;

  TPaintPage curvePage_, xLabelPage_, yLabelPage_, plotTitlePage_, xTitlePage_, yTitlePage_, marginPage_,
      yTitleTextPage_, coordPage_;

  std::array<double, kMarkerSlots> blockX_{}, blockY_{}, blockFreq_{}, blockGain_{}, blockQ_{}, blockType_{};
  std::array<TColor, kMarkerSlots> blockColor_{};
  std::array<TPoint, kMarkerSlots> blockPos_{};
  std::array<double, kMarkerSlots> blockScreenX_{}, blockScreenY_{};
  std::array<bool, kMarkerSlots> blockHidden_{};
  std::array<int, kMarkerSlots> blockKind_{};
  bool curveDisplay_ = false;
  int paramCode_ = 0;
  double paramGain_ = 0, paramX_ = 0;
  float paramFreq_ = 0;
  double paramQ_ = 0;
  TColor paramColor_ = clBlack;
  std::vector<double> curveY_ = std::vector<double>(kResponsePoints, 0.0);
  // The selected band's fill geometry for one version of curveY_, one mapping and one closing:
  // the base page and each presented copy draw the same figure.
  struct FillGeometry {
    std::uint64_t key = 0;
    std::vector<QPoint> outline;         // the curve's pixels, then the closing lines' ends
    std::size_t curvePoints = 0;         // how many of the outline are the curve's
    std::shared_ptr<TGPGraphicsPath> path;
  };
  FillGeometry fill_;
  std::uint64_t fillVersion_ = 0;
  bool parameterDisplay_ = false;
  double lineX_ = 0;
  int linePixelX_ = 0;
  TColor lineColor_ = clBlack;
  bool lineSquare_ = false, lineOn_ = false;
  int textX_ = 0, textY_ = 0, textSize_ = 0;
  QString textFont_;
  TColor textColor_ = clBlack;
  QString textValue_;
  TFFTNumber fftNumber_ = FftEnums::n4096;
  TSampleRate sampleRate_ = FftEnums::n48000;

  // What the control shows: pages are copied here, paintEvent shows it. Made when first drawn.
  QImage screen_;
  // The size the pages were last laid out for.
  QSize laidOutSize_;
  bool pendingShow_ = false;
  // PaintGraph is asked for and has not run yet; it is running inside paintEvent.
  bool paintGraphPending_ = false, inPaintEvent_ = false;
  bool caching_ = true;
  // Grid, ticks and axis lines for one key; the plot area with the plots before the first
  // changed one, for a signature of the plots it holds.
  QImage gridLayer_;
  std::uint64_t gridLayerKey_ = 0;
  QImage plotLayer_;
  std::vector<std::pair<const TPlotListMember*, std::uint64_t>> plotLayerMembers_;
  std::uint64_t plotLayerKey_ = 0;
  std::uint64_t xLabelKey_ = 0, yLabelKey_ = 0;
  std::uint64_t nextVersion_ = 1;

  Variant variant_ = Variant::Phase;
  int lastMouseX_ = 0, lastMouseY_ = 0, zoomAnchorX_ = 0, zoomAnchorY_ = 0;
  bool panning_ = false, stretching_ = false, zooming_ = false;
  std::optional<TRect> zoomRect_;
};

// Registers the response graphs and band tables with the window-definition reader (once).
void RegisterEqKit();

}  // namespace kova::eq
