// The response graph: band markers and their captions, the text caption, the cursor line, and
// exploring with the mouse (pan, stretch, zoom, coordinates).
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

// ---------------------------------------------------------------- markers and captions

void LMyFFTDrawPhase::SetBlockPosition(double px, double py, int band) {
  // The band index is checked by at(), so a band outside the arrays throws std::out_of_range and
  // nothing is stored. The unrounded screen position is kept next to its truncated pixel, and a
  // NaN coordinate becomes -CanvasFarPixels through TruncPixel.
  blockScreenX_.at(band) = px;
  blockScreenY_.at(band) = py;
  blockPos_.at(band) = TPoint(TruncPixel(px), TruncPixel(py));
}

// Stores the values that BlockPaint later turns into the caption of a circle marker; nothing is
// drawn here.
void LMyFFTDrawPhase::SetBlockParameter(int band, double freq, double gain, double q, int type) {
  blockFreq_.at(band) = freq;
  blockGain_.at(band) = gain;
  blockQ_.at(band) = q;
  blockType_.at(band) = type;
}

// Draws one marker at pixel (px, py): kinds 0 and 1 are a 6 x 6 square or circle with the
// one-based slot number above it, kinds 2 and 3 a square labelled LPF or HPF, and kinds 4 to 6 a
// lettered circle drawn only in the plain variant. Any other kind draws nothing but still changes
// the pen, brush and font settings.
void LMyFFTDrawPhase::DrawMarkerShape(TCanvas* c, int px, int py, int kind, int slot, TColor colour, int penWidth) {
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(penWidth);
  c->Pen()->SetColor(colour);
  // The hatch takes the marker's colour; texts are written without a background.
  c->Brush()->SetColor(colour);
  c->Brush()->SetStyle(bsCross);
  c->SetBkMode(bmTransparent);
  const QString face = textFont_.isEmpty() ? c->Font()->Name() : textFont_;
  c->Font()->SetName(face);
  c->Font()->SetColor(clWhite);
  switch (kind) {
    case 0:
    case 1:
      if (kind == 0) c->Rectangle(px - 3, py - 3, px + 3, py + 3);
      else c->Ellipse(px - 3, py - 3, px + 3, py + 3);
      c->Font()->SetSize(11);
      c->SetBkMode(bmTransparent);
      // The slot is zero-based and the label one-based, so slot 0 shows "1", 23 pixels above the
      // marker's centre.
      c->TextOut(px - 3, py - 23, QString::number(slot + 1));
      break;
    case 2:
    case 3:
      c->Rectangle(px - 3, py - 3, px + 3, py + 3);
      c->Font()->SetSize(8);
      c->SetBkMode(bmTransparent);
      c->TextOut(px - 8, py - 20, kind == 2 ? QStringLiteral("LPF") : QStringLiteral("HPF"));
      // The 8-point label would otherwise leave its size on the canvas font; a textSize_ of 0 or
      // less keeps 8.
      if (textSize_ > 0) c->Font()->SetSize(textSize_);
      break;
    case 4:
    case 5:
    case 6:
      // Letter markers of the plain graph (low, mid, high); the font size stays as set.
      if (variant_ != Variant::Plain) break;
      c->Ellipse(px - 3, py - 3, px + 3, py + 3);
      c->Font()->SetSize(11);
      c->SetBkMode(bmTransparent);
      c->TextOut(px - 3, py - 23, kind == 4 ? QStringLiteral("L") : kind == 5 ? QStringLiteral("M") : QStringLiteral("H"));
      break;
    default: break;
  }
  // The brush goes back to solid so that later fills on this canvas are not cross-hatched.
  c->Brush()->SetStyle(bsSolid);
}

// Takes y before x. The marker is drawn at once with pen width 1, while BlockPaint redraws it with
// width 5. Kind and hidden are stored only after this drawing, so a hidden marker is still drawn
// here once.
void LMyFFTDrawPhase::DrawBlock(double y, double x, TColor colour, int band, bool hidden, int kind) {
  blockX_.at(band) = x;
  blockY_.at(band) = y;
  blockColor_.at(band) = colour;
  SetBlockPosition(ScreenX(x), ScreenY(y), band);
  if (Showing() && curvePage_.Canvas())
    DrawMarkerShape(curvePage_.Canvas(), TruncPixel(ScreenX(x)), TruncPixel(ScreenY(y)), kind, band, colour, 1);
  blockKind_.at(band) = kind;
  blockHidden_.at(band) = hidden;
}

void LMyFFTDrawPhase::DrawBlock(double y, double x, ColorRef colour, int band, bool hidden, int kind) {
  DrawBlock(y, x, TColorOf(colour), band, hidden, kind);
}

// Redraws every slot from its stored data values, mapped again through the current ranges, so
// markers follow a pan or zoom. Only a visible circle marker (kind 1) gets a caption, and only
// while parameterDisplay_ is on and it is not at the place of the caption DrawParam already shows.
void LMyFFTDrawPhase::BlockPaint(TCanvas* c) {
  const int W = curvePage_.Width(), H = curvePage_.Height();
  for (int i = 0; i < kMarkerSlots; ++i) {
    if (blockHidden_[i]) continue;
    const int px = TruncPixel(ScreenX(blockX_[i])), py = TruncPixel(ScreenY(blockY_[i]));
    // A marker and any caption of it stay within 100 pixels of its place: far outside the page
    // there is nothing to draw.
    if (px < -100 || px > W + 100 || py < -100 || py > H + 100) continue;
    DrawMarkerShape(c, px, py, blockKind_[i], i, blockColor_[i], 5);
    if (blockKind_[i] == 1 && parameterDisplay_ && (blockX_[i] != paramX_ || blockY_[i] != paramGain_)) {
      const int type = static_cast<int>(blockType_[i]);
      // The filter type becomes a caption code one lower (type 3 gives code 2), except outside the
      // plain variant, where the two all-pass types map to codes 5 and 6.
      const int code = variant_ == Variant::Plain ? type - 1
                       : type == FILTER_ALLPASS1      ? 5
                       : type == FILTER_ALLPASS2      ? 6
                                                      : type - 1;
      ShowParam(c, code, blockGain_[i], blockX_[i], static_cast<float>(blockFreq_[i]), blockQ_[i], clWhite, false);
    }
    // Markers are drawn with width 5; the pen goes back to 1 for whatever is drawn next.
    c->Pen()->SetWidth(1);
  }
}

// Codes 0 to 2 give three lines (Q, frequency, gain), codes 3, 4 and 6 give Q and frequency, codes
// 7 to 9 and 12 upward do so only on repaint, and codes 5, 10 and 11 give frequency alone; any
// other code gives no lines. At a gain of 0 or below the lines go above the point (offsets -69,
// -56, -43, 13 pixels apart), otherwise below it (20, 33, 46).
std::vector<LMyFFTDrawPhase::CaptionLine> LMyFFTDrawPhase::CaptionLines(int code, double gain, float freq, double q,
                                                                      bool fromRepaint) {
  const bool three = code <= 2;
  const bool qFreq = code == 3 || code == 4 || code == 6 ||
                     (fromRepaint && (code == 7 || code == 8 || code == 9 || code >= 12));
  const bool freqOnly = code == 5 || code == 10 || code == 11;
  if (!three && !qFreq && !freqOnly) return {};
  // printf-style texts; the C library's printf would follow the locale's decimal point.
  const auto fixed = [](double v, int width, int decimals) {
    QString t = QString::fromStdString(FormatFloat(v, FloatTextFormat::Fixed, 15, decimals));
    return t.rightJustified(width, QLatin1Char(' '));
  };
  // Frequencies from 1000 up are shown in kilohertz with two decimals, so 1500 is written as 1.5
  // with the KHz suffix.
  const QString freqText = freq < 1000 ? fixed(freq, 4, 1) + QStringLiteral("Hz")
                                       : fixed(double(freq) * 0.001, 4, 2) + QStringLiteral("KHz");
  const QString qText = QStringLiteral("Q:") + fixed(q, 4, 2);
  const QString gainText = fixed(gain, 4, 1) + QStringLiteral("dB");
  const bool above = gain <= 0;
  if (three)
    return {{above ? -69 : 20, qText}, {above ? -56 : 33, freqText}, {above ? -43 : 46, gainText}};
  if (qFreq) return {{above ? -69 : 20, qText}, {above ? -56 : 33, freqText}};
  return {{above ? -43 : 20, freqText}};
}

// Index 0 of the full caption is the Q line, 1 the frequency and 2 the gain. With HpLp6dB, codes
// 3, 5 and 7 keep only the frequency; the other codes above 2 keep Q and frequency at their usual
// offsets.
std::vector<LMyFFTDrawPhase::CaptionLine> LMyFFTDrawPhase::VariantCaptionLines(int code, double gain, float freq,
                                                                             double q, bool fromRepaint) const {
  if (variant_ == Variant::Phase) return CaptionLines(code, gain, freq, q, fromRepaint);
  // The other classes pick their lines from the full three-line caption (Q, frequency, gain).
  const std::vector<CaptionLine> all = CaptionLines(0, gain, freq, q, false);
  const bool above = gain <= 0;
  if (variant_ == Variant::HpLp6dB) {
    if (code <= 2) return all;
    if (code == 3 || code == 5 || code == 7) return {{above ? -43 : 20, all[1].text}};
    return {all[0], all[1]};
  }
  if (code == 0) return all;
  if (code <= 2) {
    // With a gain of 0 or below, the frequency and gain pair starts 56 pixels above the point on
    // repaint and 46 otherwise.
    const int top = above ? (fromRepaint ? -56 : -46) : 20;
    return {{top, all[1].text}, {top + 13, all[2].text}};
  }
  return {{above ? -43 : 20, all[1].text}};
}

// Writes the chosen lines in 8-point text, 20 pixels left of the mapped point (x, gain), each at
// its own vertical offset, then restores textSize_ if one is set.
void LMyFFTDrawPhase::ShowParam(TCanvas* c, int code, double gain, double x, float freq, double q, TColor colour,
                                bool fromRepaint) {
  const std::vector<CaptionLine> lines = VariantCaptionLines(code, gain, freq, q, fromRepaint);
  if (lines.empty()) return;
  const int px = TruncPixel(ScreenX(x)), py = TruncPixel(ScreenY(gain));
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(colour);
  c->Pen()->SetWidth(1);
  c->Font()->SetColor(colour);
  c->Font()->SetSize(8);
  c->SetBkMode(bmTransparent);
  for (const CaptionLine& line : lines) c->TextOut(px - 20, py + line.dy, line.text);
  if (textSize_ > 0) c->Font()->SetSize(textSize_);
}

// The stored code and gain also decide the closing lines and the cache key of the band's fill, and
// CuveDisplayPaint shows the stored caption again on each repaint.
void LMyFFTDrawPhase::DrawParam(int code, double gain, double x, float freq, double q, TColor colour) {
  paramCode_ = code;
  paramGain_ = gain;
  paramX_ = x;
  paramFreq_ = freq;
  paramQ_ = q;
  paramColor_ = colour;
  if (Showing() && curvePage_.Canvas()) ShowParam(curvePage_.Canvas(), code, gain, x, freq, q, colour, false);
}

void LMyFFTDrawPhase::DrawParam(int code, double gain, double x, float freq, double q, ColorRef colour) {
  DrawParam(code, gain, x, freq, q, TColorOf(colour));
}

// On repaint the caption is built with fromRepaint set, and the fill covers all kResponsePoints
// values without blending the closing lines into the outline.
void LMyFFTDrawPhase::CuveDisplayPaint(TCanvas* c) {
  if (!curveDisplay_) return;
  ShowParam(c, paramCode_, paramGain_, paramX_, paramFreq_, paramQ_, paramColor_, true);
  DrawFill(c, curveY_.data(), kResponsePoints, false);
}

// Size, colour and font name are set on the canvas font and stay there after the text is written;
// an empty caption writes nothing.
void LMyFFTDrawPhase::DrawCaptionText(TCanvas* c) {
  if (textSize_ > 0) c->Font()->SetSize(textSize_);
  c->Font()->SetColor(textColor_);
  if (!textFont_.isEmpty()) c->Font()->SetName(textFont_);
  c->SetBkMode(bmTransparent);
  if (!textValue_.isEmpty()) c->TextOut(textX_, textY_, textValue_);
}

// A null text or font name becomes an empty string. An empty font name keeps the canvas font, here
// and in DrawMarkerShape, and a size of 0 or less keeps the canvas font's size.
void LMyFFTDrawPhase::DrawTextA(int x, int y, int size, TColor colour, const char* fontName, const char* text) {
  textValue_ = Utf8(text);
  textX_ = x;
  textY_ = y;
  textSize_ = size;
  textColor_ = colour;
  textFont_ = Utf8(fontName);
  if (Showing() && curvePage_.Canvas()) DrawCaptionText(curvePage_.Canvas());
}

void LMyFFTDrawPhase::TextPaint(TCanvas* c) { DrawCaptionText(c); }

// A vertical red line runs from the top to 10 pixels above the control's bottom, dashed when drawn
// at once and dotted on repaint. The optional yellow square sits at y = -3 in data units, and
// linePixelX_ is updated only when the square is drawn.
void LMyFFTDrawPhase::DrawCursorLine(TCanvas* c, bool dotted) {
  const int px = TruncPixel(ScreenX(lineX_));
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(dotted ? psDot : psDash);
  c->Pen()->SetColor(clRed);
  c->MoveTo(px, 0);
  c->LineTo(px, Height() - 10);
  c->Pen()->SetStyle(psSolid);
  if (lineSquare_) {
    const int py = TruncPixel(ScreenY(-3.0));
    c->Pen()->SetColor(clYellow);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(px - 4, py - 4, px + 4, py + 4);
    c->Brush()->SetStyle(bsSolid);
    linePixelX_ = px;
  }
}

void LMyFFTDrawPhase::DrawLine(double x, TColor colour, bool square) {
  lineX_ = x;
  lineColor_ = colour;
  lineSquare_ = square;
  lineOn_ = true;
  if (Showing() && curvePage_.Canvas()) DrawCursorLine(curvePage_.Canvas(), false);
}

void LMyFFTDrawPhase::LinePaint(TCanvas* c) {
  if (lineOn_) DrawCursorLine(c, true);
}


// ---------------------------------------------------------------- exploring with the mouse

double LMyFFTDrawPhase::PlotX(double x) const {
  // Turns a widget x back into a data value, measured from the page's left edge. Linear example:
  // range 0 to 100, W 200, left 10, so x = 110 gives 50. Log example: log range 1 to 4 and W 300,
  // so 100 pixels in gives 10^2 = 100. Any other axis format gives 0.
  const double W = curvePage_.Width(), left = curvePage_.DestRect.Left;
  if (W <= 0) return xMin_;
  if (xAxisFormat_ == FftEnums::Linear) return xMin_ + (x - left) * (xMax_ - xMin_) / W;
  if (xAxisFormat_ == FftEnums::Log) return std::pow(10.0, logXMin_ + (x - left) * (logXMax_ - logXMin_) / W);
  return 0;
}

double LMyFFTDrawPhase::PlotY(double y) const {
  // Screen y grows downward, so the page's bottom (top + H) maps to yMin_ and its top to yMax_.
  const double H = curvePage_.Height(), top = curvePage_.DestRect.Top;
  if (H <= 0) return yMin_;
  if (yAxisFormat_ == FftEnums::Linear) return yMin_ + (top + H - y) * (yMax_ - yMin_) / H;
  if (yAxisFormat_ == FftEnums::Log) return std::pow(10.0, logYMin_ + (top + H - y) * (logYMax_ - logYMin_) / H);
  return 0;
}

// The rubber band in NOT mode on the shown picture: drawing it twice restores the pixels.
void LMyFFTDrawPhase::DrawZoomRect() {
  if (!zoomRect_ || screen_.isNull()) return;
  TCanvas c(&screen_);
  c.Brush()->SetStyle(bsClear);
  c.Pen()->SetColor(clBlack);
  c.Pen()->SetStyle(psDot);
  c.Pen()->SetWidth(1);
  c.Pen()->SetMode(pmNot);
  c.SetBkMode(bmTransparent);
  c.Rectangle(zoomRect_->Left, zoomRect_->Top, zoomRect_->Right, zoomRect_->Bottom);
  c.Pen()->SetMode(pmCopy);
  // The update rectangle is widened by one pixel on every side so that the outline's own pixels
  // are repainted.
  update(ToQRect(*zoomRect_).adjusted(-1, -1, 1, 1));
}

// Ends the gesture in progress as a release does: the rubber band is erased and, while mouse
// control is on, becomes the new range.
void LMyFFTDrawPhase::EndGesture() {
  panning_ = stretching_ = false;
  if (zoomRect_) {
    DrawZoomRect();
    const TRect r = *zoomRect_;
    zoomRect_.reset();
    // The rectangle's bottom edge gives the new y minimum and its top edge the maximum, because
    // screen y grows downward.
    if (zooming_ && mouseControl_) SetXYMinMax(PlotX(r.Left), PlotX(r.Right), PlotY(r.Bottom), PlotY(r.Top));
  }
  zooming_ = false;
}

void LMyFFTDrawPhase::hideEvent(QHideEvent* e) {
  TCustomControl::hideEvent(e);
  // A release that never comes (the graph was hidden under the pressed button) ends the gesture.
  GuardedCall([this] { EndGesture(); });
}

void LMyFFTDrawPhase::MouseDown1(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) {
    // One gesture at a time: a press while another is still open (its release was lost) ends it.
    if (panning_ || stretching_ || zooming_) EndGesture();
    // The whole shift set decides: any extra key makes the drag a pan.
    if (shift == (TShiftState(ssAlt) | ssLeft) || shift == (TShiftState(ssAlt) | ssRight)) stretching_ = true;
    else if (shift == (TShiftState(ssCtrl) | ssLeft)) zooming_ = true;
    else panning_ = true;
  }
  if (zooming_ && mouseControl_) {
    // The rubber band starts as a 2 x 2 rectangle at the press point; the anchor stays fixed while
    // the mouse moves.
    zoomRect_ = TRect(x, y, x + 2, y + 2);
    zoomAnchorX_ = x;
    zoomAnchorY_ = y;
    DrawZoomRect();
  }
  lastMouseX_ = x;
  lastMouseY_ = y;
}

void LMyFFTDrawPhase::MouseMove1(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  // A move without the left button means the release was lost (a modal window or another
  // control took it): end the gesture as the release would, so hovering never pans.
  if ((panning_ || stretching_ || zooming_) && !(shift & ssLeft)) EndGesture();
  const int dx = x - lastMouseX_, dy = y - lastMouseY_;
  lastMouseX_ = x;
  lastMouseY_ = y;
  // Before the first layout there is no plot area to measure a movement against.
  if (!HasPlotArea()) return;
  const double W = curvePage_.Width(), H = curvePage_.Height();
  const bool logX = xAxisFormat_ == FftEnums::Log, logY = yAxisFormat_ == FftEnums::Log;
  // Pixel steps become data steps, or decades on a log axis. Linear example: range 0 to 100, W
  // 200, a 20-pixel drag right gives ax = 10; panning makes it -10 to 90, while stretching makes
  // it 10 to 90.
  const double ax = dx * (logX ? logXMax_ - logXMin_ : xMax_ - xMin_) / W;
  const double ay = dy * (logY ? logYMax_ - logYMin_ : yMax_ - yMin_) / H;
  if (mouseControl_) {
    if (panning_ || stretching_) {
      // Panning moves the picture with the mouse; stretching widens y and narrows x when the
      // drag goes right and down.
      const double sy = panning_ ? 1 : -1;
      const double fx = std::pow(10.0, ax), fy = std::pow(10.0, ay);
      double nxMin, nxMax, nyMin, nyMax;
      if (logX) {
        nxMin = panning_ ? xMin_ / fx : xMin_ * fx;
        nxMax = xMax_ / fx;
      } else {
        nxMin = panning_ ? xMin_ - ax : xMin_ + ax;
        nxMax = xMax_ - ax;
      }
      if (logY) {
        nyMin = panning_ ? yMin_ * fy : yMin_ / fy;
        nyMax = yMax_ * fy;
      } else {
        // Dragging down by ay shifts both y limits up when panning, so the curves follow the
        // mouse; stretching lowers the minimum and raises the maximum.
        nyMin = yMin_ + sy * ay;
        nyMax = yMax_ + ay;
      }
      SetXYMinMax(nxMin, nxMax, nyMin, nyMax);
      // With autoRedraw_ off, the graph and both axis labels are redrawn here after the new range
      // is set.
      if (!autoRedraw_) {
        DrawAllPlots();
        DrawXAxisLabels();
        DrawYAxisLabels();
      }
    }
    if (zooming_ && zoomRect_) {
      // The old band is drawn again to erase it, then the new one, normalised from the anchor, is
      // drawn.
      DrawZoomRect();
      const int left = std::min(zoomAnchorX_, x), top = std::min(zoomAnchorY_, y);
      zoomRect_ = TRect(left, top, left + std::abs(x - zoomAnchorX_), top + std::abs(y - zoomAnchorY_));
      DrawZoomRect();
    }
  }
  // The coordinates under the mouse are tracked on every move, but shown only while no pan or
  // stretch is in progress.
  mouseX_ = PlotX(x);
  mouseY_ = PlotY(y);
  if (!panning_ && !stretching_) DrawMouseCoord();
}

void LMyFFTDrawPhase::MouseUp1(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  EndGesture();
}

// With mouse control on, a double click fits the y and then the x range again and redraws plots
// and labels.
void LMyFFTDrawPhase::DblClick1() {
  TCustomControl::DblClick();
  if (!mouseControl_) return;
  FindYMaxMin();
  FindXMaxMin();
  DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::DrawMouseCoord() {
  if (!showCoordinates_ || !Showing() || coordPage_.Bitmap().isNull()) return;
  coordPage_.SetFont(mouseCoordFont_.get());
  coordPage_.Clear(Color());
  TCanvas* c = coordPage_.Canvas();
  if (!c) return;
  c->SetBkMode(bmTransparent);
  const QString yText = QStringLiteral("y = ") + FormatY(mouseY_);
  c->TextOut(0, 0, QStringLiteral("x = ") + FormatX(mouseX_));
  // The y line sits below the x line by the text's height plus 3 pixels.
  c->TextOut(0, c->TextHeight(yText) + 3, yText);
  UpdatePaintPage(PageId::Coord);
}

}  // namespace kova::eq
