/*
 * Models one plot axis: it holds the visible range as Min and Span, moves that range as tracking
 * data arrives, maps values to pixels and back, works out how much room its labels and title need,
 * builds and draws the tick list, and formats value texts for labels, cursors and legends.
 * CalcTicks runs CalcScaleRect first; that call fills scaleRect_, actualStart_, actualStop_ and
 * pixelsPerSpanUnit_, which every later mapping, hit test and drawing call reads. GetRequiredWidth
 * sets requiredWidth_, which Draw uses for a Cartesian axis's focus rectangle. min_, span_,
 * ticks_, majorIncrement_ and the month and year modes are shared state that the tick pass writes
 * and the drawing and text code read. Changes to Min and Span reach the host as events unless
 * SetMinSpan is batching them.
 */
#include "kits/instruments/plot/IkPlotAxis.h"

#include "kits/instruments/base/IkMath.h"
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotFormat.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Upper bound on the generated tick list and on the minor count; a tick pass that would pass it
// shows one middle tick instead.
constexpr int kMaxTicks = 5000;
// The longest step of a calendar scale, in months or years: a calendar scale shows a hundred
// years at most, and steps up to this keep its date arithmetic within the calendar.
constexpr int kMaxCalendarStep = 10000;
// A label precision (digits) far beyond the longest number text.
constexpr int kMaxPrecision = 1000000;

// Halves to the even neighbour (the default rounding mode).
long long RoundEven(double v) { return std::llround(std::nearbyint(v)); }

// A pixel offset limited to the axes' range (AxisFarPixels); NaN counts as far off the scale.
int ClampPixel(double v) {
    if (std::isnan(v)) return AxisFarPixels;
    return int(std::clamp<double>(v, -AxisFarPixels, AxisFarPixels));
}

double Log10(double v) { return double(ikLog10(v)); }
// The decade of v's size, truncated toward zero; an infinite v counts as 10^400 (a finite one
// lies within 10^-324 and 10^309).
int Decade(double v) { return int(std::clamp(std::trunc(Log10(std::fabs(v))), -400.0, 400.0)); }
double Pow10(double e) { return double(ikPower(10, e)); }

// Selects font into the canvas unless it is already there: every selection rebuilds the
// canvas's text metrics, and a tick pass measures many texts in the same font.
void SelectFont(TCanvas* canvas, const TFont* font) {
    // The canvas font counts as the same only when all eight compared properties match; any
    // difference triggers a full SetFont.
    const TFont* c = canvas->Font();
    if (c->Name() == font->Name() && c->Height() == font->Height() && c->Style() == font->Style() &&
        c->Color() == font->Color() && c->Charset() == font->Charset() && c->Pitch() == font->Pitch() &&
        c->Orientation() == font->Orientation() && c->Quality() == font->Quality())
        return;
    canvas->SetFont(font);
}

// Whole day numbers count days from a fixed epoch; floor sends a negative fraction to the earlier
// day, so -0.25 lands one day before the epoch.
QDate DayToDate(double day) { return QDate(1899, 12, 30).addDays(qint64(std::floor(day))); }
double DateToDay(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }
// The fraction of the day in [0,1); -0.25 gives 0.75, matching DayToDate's floor.
double TimeOfDay(double day) { return day - std::floor(day); }
}  // namespace

namespace {
// Older definitions stored the span as "Span_2"; it is read into Span and never written.
void RegisterOldAxisProperties() {
    // Float values are taken as they are and any other kind goes through ToInt; targets that are
    // not axes are ignored.
    PropertyRegistry::Instance().AddOldPropertyReader(
        &TIkPlotAxis::staticMetaObject, QStringLiteral("Span_2"), [](QObject* target, const KdfValue& value) {
            auto* axis = qobject_cast<TIkPlotAxis*>(target);
            if (!axis) return;
            axis->SetSpan(value.kind == KdfValue::Float ? value.number : double(value.ToInt()));
        });
}
}  // namespace

TIkPlotAxis::TIkPlotAxis(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                         const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotLayoutObject(owner, onChange, onInsert, onRemove, onRename),
      titleFont_(std::make_unique<TFont>()),
      labelsFont_(std::make_unique<TFont>()) {
    // A function-local static runs its initializer once, on the first axis constructed, so the
    // reader is registered one time only.
    static const bool oldPropertiesRegistered = (RegisterOldAxisProperties(), true);
    (void)oldPropertiesRegistered;
    titleFont_->SetColor(TColor(0xFFFFFF));
    titleFont_->SetName(QStringLiteral("Arial"));
    titleFont_->SetSize(10);
    titleFont_->SetStyle(GfxEnums::TFontStyles(GfxEnums::fsBold));
    labelsFont_->SetColor(TColor(0xFFFFFF));
    // Edits to either font go through Change, like edits to the axis's own properties.
    titleFont_->OnChange = TNotifyEvent([this](QObject*) { Change(); });
    labelsFont_->OnChange = TNotifyEvent([this](QObject*) { Change(); });
}

TIkPlotAxis::~TIkPlotAxis() = default;

TIkPlotXAxis::TIkPlotXAxis(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                           const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotAxis(owner, onChange, onInsert, onRemove, onRename) {
    SetHorizontal(true);
    // A line plot's time axis scrolls with the data; elsewhere it scales to it.
    SetTrackingStyle(owner && owner->inherits("TIkPlot") ? iptsScrollSmooth : iptsScaleMinMax);
    // The first tracked value aligns the range in Auto style, keeping it when the value already
    // lies inside.
    SetTrackingAlignFirstStyle(ipafsAuto);
}

// ---- properties

void TIkPlotAxis::SetMin(double v) {
    // A NaN leaves Min as it is, with no Change and no events.
    if (std::isnan(v)) return;
    // With Min within ±1e300 and Span at most 1e300, Max() = Min + Span stays finite.
    v = std::clamp(v, -1e300, 1e300);
    // A log scale keeps Min above 0, as switching to log does.
    if (scaleType_ == ipstLog10 && v <= 0) v = 1;
    // Only a real change marks the axis changed and notifies the host.
    if (v == min_) return;
    const double old = min_;
    min_ = v;
    Change();
    // While SetMinSpan batches, these per-setter events are held back and it sends a combined set
    // itself; the combined event here reports Span as unchanged.
    if (!blockMinSpanEvents_ && Host()) {
        Host()->DoAxisMinChange(this, old, v);
        Host()->DoAxisMinSpanChange(this, old, span_, v, span_);
    }
}

void TIkPlotAxis::SetSpan(double v) {
    if (std::isnan(v)) return;
    // Span stays positive: zero, negatives and tiny values become 1e-300, so the divisions by
    // span_ in mapping and tick code never divide by zero.
    v = std::clamp(v, 1e-300, 1e300);
    if (v == span_) return;
    const double old = span_;
    span_ = v;
    Change();
    if (!blockMinSpanEvents_ && Host()) {
        Host()->DoAxisSpanChange(this, old, v);
        Host()->DoAxisMinSpanChange(this, min_, old, min_, v);
    }
}

void TIkPlotAxis::SetMinSpan(double newMin, double newSpan) {
    // !(x > 0) also catches NaN, so a log scale gets 1 for any non-positive or NaN input.
    if (scaleType_ == ipstLog10) {
        if (!(newMin > 0)) newMin = 1;
        if (!(newSpan > 0)) newSpan = 1;
    }
    const double oldMin = min_, oldSpan = span_;
    const bool blocked = blockMinSpanEvents_;
    // Blocking stops SetMin and SetSpan from each firing events; the old flag is restored
    // afterwards, so a call made inside an outer batch stays silent.
    blockMinSpanEvents_ = true;
    SetMin(newMin);
    SetSpan(newSpan);
    blockMinSpanEvents_ = blocked;
    // Old and new values are compared after clamping, so a call that ends up changing nothing
    // fires nothing.
    if (!blocked && Host() && (oldMin != min_ || oldSpan != span_)) {
        if (oldMin != min_) Host()->DoAxisMinChange(this, oldMin, min_);
        if (oldSpan != span_) Host()->DoAxisSpanChange(this, oldSpan, span_);
        Host()->DoAxisMinSpanChange(this, oldMin, oldSpan, min_, span_);
    }
}

// ---- tracking

void TIkPlotAxis::UpdateResumeValues() {
    // Snapshot taken when tracking pauses, put back on resume when restoring is on.
    previousMin_ = min_;
    previousSpan_ = span_;
    previousLabelsMinLength_ = labels_.MinLength;
}

void TIkPlotAxis::SetTrackingEnabled(bool v) {
    if (v == trackingEnabled_) return;
    trackingEnabled_ = v;
    // With restoring on, pausing saves range and label min length and resuming restores them,
    // undoing range changes made while tracking was off.
    if (fRestoreValuesOnResume) {
        if (v) {
            SetMinSpan(previousMin_, previousSpan_);
            labels_.MinLength = previousLabelsMinLength_;
        } else {
            UpdateResumeValues();
        }
    }
    Change();
}

// Moves the range for each new data value per the tracking style; the very first value only aligns
// the range, then later values apply the style, the minimum span and the margins.
void TIkPlotAxis::NewTrackingData(double v) {
    if (!trackingEnabled_) return;
    // Min, Span and Max are read once so every branch works from the range before this value.
    const double m = min_, s = span_, M = Max();
    if (!firstAlignDone_) {
        firstAlignDone_ = true;
        double newMin = m;
        switch (fTrackingAlignFirstStyle) {
            case ipafsMin: newMin = v; break;
            case ipafsMax: newMin = v - s; break;
            // Example: range 0..10 with v = 15 moves Min to 15; v = 4 keeps Min at 0.
            case ipafsAuto: newMin = (m <= v && v <= M) ? m : v; break;
            // firstAlignDone_ is already set, so with no alignment the next value goes straight to
            // the tracking style.
            case ipafsNone: return;
        }
        SetMinSpan(newMin, s);
        return;
    }
    switch (fTrackingStyle) {
        case iptsScaleMinMax: {
            // Grows the span to reach a value above Max: 0..10 with v = 15 becomes 0..15.
            const double newSpan = v > M ? v - m : s;
            const double newMin = v < m ? v : m;
            SetMinSpan(newMin, newSpan);
            AlignToIncrement();
            break;
        }
        case iptsScaleMax:
            if (v > M) {
                // Only Max grows: 0..10 with v = 12 becomes 0..12.
                SetMinSpan(m, v - M + s);
                AlignToIncrement();
            }
            break;
        case iptsScaleMin:
            if (v < m) {
                // Only Min moves and Max stays put: 0..10 with v = -3 becomes -3..10.
                SetMinSpan(v, M - v);
                AlignToIncrement();
            }
            break;
        case iptsScrollSmooth:
        case iptsScrollPage: {
            // Smooth scrolling puts v at the edge; page scrolling jumps a whole span. Range 0..10
            // with v = 12 becomes 2..12 smoothly, or 10..20 paged.
            const bool smooth = fTrackingStyle == iptsScrollSmooth;
            double newMin = m, newSpan = s;
            if (v > M) {
                // With a nonzero compress limit the span first widens to v − Min, so a smooth
                // scroll keeps Min in place; once the current span is over the limit, the new span
                // is the limit.
                if (fTrackingScrollCompressMax != 0) {
                    if (v - m > newSpan) newSpan = v - m;
                    if (span_ > fTrackingScrollCompressMax) newSpan = fTrackingScrollCompressMax;
                }
                newMin = smooth ? v - newSpan : m + newSpan;
            } else if (v < m) {
                newMin = smooth ? v : m - newSpan;
            }
            SetMinSpan(newMin, newSpan);
            break;
        }
        case iptsExpandCollapse:
        case iptsExpandCollapseFast:
            // The Fast style differs only in the flag passed to FitTo.
            FitTo(fTrackingStyle == iptsExpandCollapseFast);
            AlignToIncrement();
            break;
        case iptsExpandMinMax: {
            double newMin = m, newSpan = s;
            // Each side grows to reach v: 0..10 with v = 13 gives 0..13, with v = -4 gives -4..10.
            if (v > M) newSpan = s + (v - M);
            if (v < m) {
                newSpan = m - v + s;
                newMin = v;
            }
            SetMinSpan(newMin, newSpan);
            AlignToIncrement();
            break;
        }
    }
    // A span under the minimum is widened around Mid(): span 2 with minimum 4 becomes Mid()-2 ..
    // Mid()+2.
    if (fTrackingSpanMinimum != 0 && span_ < fTrackingSpanMinimum)
        SetMinSpan(Mid() - fTrackingSpanMinimum / 2, fTrackingSpanMinimum);
    // Slides the range down until v sits the margin above Min: Min 0, margin 1, v 0.5 gives Min
    // -0.5.
    if (fTrackingMinMargin != 0 && v < min_ + fTrackingMinMargin)
        SetMinSpan(min_ - (min_ + fTrackingMinMargin - v), span_);
    // Grows the span so v sits the margin below Max: Max 10, margin 1, v 9.5 gives Max 10.5.
    if (fTrackingMaxMargin != 0 && v > Max() - fTrackingMaxMargin)
        SetMinSpan(min_, v - (Max() - fTrackingMaxMargin) + span_);
}

// Widens the range outward to whole multiples of the chosen tick increment: with increment 5,
// 3..17 becomes 0..20.
void TIkPlotAxis::AlignToIncrement() {
    if (fTrackingIncrementStyle == iptisMinimum) return;
    const double i = fTrackingIncrementStyle == iptisMajor ? majorIncrement_ : minorIncrement_;
    // Before any tick pass the increments are 0, so there is nothing to align to.
    if (!(i > 0)) return;
    double newMax = Max(), newMin = min_;
    if (newMax / i != std::trunc(newMax / i)) {
        // trunc rounds toward zero, so the result can fall below Max; one more step pushes it up.
        // 17/5 gives 15, then 20.
        newMax = std::trunc(Max() / i) * i;
        if (newMax < Max()) newMax += i;
    }
    if (newMin / i != std::trunc(newMin / i)) {
        // Same for Min, going down: -3/5 truncates to 0, which is above -3, so Min becomes -5.
        newMin = std::trunc(min_ / i) * i;
        if (newMin > min_) newMin -= i;
    }
    if (newMin != min_ || newMax != Max()) SetMinSpan(newMin, newMax - newMin);
}

void TIkPlotAxis::SetCartesianChildRefAxisName(const QString& v) {
    // A new name drops the cached axis and the miss marker, so the next lookup searches again.
    if (v == cartesianRefName_) return;
    cartesianRefName_ = v;
    cartesianRef_ = nullptr;
    cartesianRefMissedAt_ = 0;
    Change();
}

void TIkPlotAxis::SetAlignRefAxisName(const QString& v) {
    // As for the Cartesian reference: the cache is cleared so the new name is looked up afresh.
    if (v == alignRefName_) return;
    alignRefName_ = v;
    alignRef_ = nullptr;
    alignRefMissedAt_ = 0;
    Change();
}

// Returns the first axis of the requested orientation whose name matches, ignoring case; a null
// host gives null.
TIkPlotAxis* TIkPlotAxis::FindAxis(const IIkPlotHost* host, const QString& name, bool horizontal) {
    if (!host) return nullptr;
    for (TIkPlotAxis* a : horizontal ? host->PlotXAxes() : host->PlotYAxes())
        if (a->Name().compare(name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

TIkPlotAxis* TIkPlotAxis::FindAxisCached(const IIkPlotHost* host, const QString& name, bool horizontal,
                                         TIkPlotAxis*& found, unsigned& missedAt) {
    // The cached pointer and miss marker are passed by reference, so the lookup helper can fill in
    // the caller's cache fields.
    return FindByNameCached(host, found, missedAt, [&] { return FindAxis(host, name, horizontal); });
}

TIkPlotAxis* TIkPlotAxis::GetCartesianRefAxis() {
    // A Cartesian child crosses an axis of the other orientation, so the search uses !IsHorz();
    // the align reference below searches the same orientation.
    return FindAxisCached(Host(), cartesianRefName_, !IsHorz(), cartesianRef_, cartesianRefMissedAt_);
}

TIkPlotAxis* TIkPlotAxis::GetAlignRefAxis() { return FindAxisCached(Host(), alignRefName_, IsHorz(), alignRef_, alignRefMissedAt_); }

void TIkPlotAxis::NotificationRemove(TIkPlotObject* sender) {
    // Dropping a removed axis from the caches keeps later lookups from returning a dead pointer.
    if (sender == cartesianRef_) cartesianRef_ = nullptr;
    if (sender == alignRef_) alignRef_ = nullptr;
}

void TIkPlotAxis::NotificationRename(TIkPlotObject* sender) {
    // Only the Cartesian reference name follows a rename; the align reference name is left as it
    // is.
    if (sender && sender == cartesianRef_) cartesianRefName_ = sender->Name();
}

void TIkPlotAxis::SetDesiredIncrement(double v) {
    // Negative and NaN become 0, which CalcTicks treats as no desired increment.
    if (!(v >= 0)) v = 0;
    if (v > 1e300) v = 1e300;
    SetAndChange(desiredIncrement_, v);
}

// Minor count held to 0..kMaxTicks.
void TIkPlotAxis::SetMinorCount(int v) { SetAndChange(minorCount_, std::clamp(v, 0, kMaxTicks)); }

void TIkPlotAxis::SetScaleType(TIkPlotScaleType v) {
    if (v == scaleType_) return;
    scaleType_ = v;
    // Switching to log sets min_ directly, without SetMin's events, when Min is not positive.
    if (v == ipstLog10 && !(min_ > 0)) min_ = 1;
    Change();
}

// ---- ticks

void TIkPlotAxis::TickListClear() {
    // Empties the tick list; a later CalcTicks refills it unless the list is custom.
    ticks_.clear();
    Change();
}

int TIkPlotAxis::TickListAdd(double position, const QString& label, TIkPlotTickType style) {
    // Log positions must be positive; other positions are stored with the given style and text.
    if (scaleType_ == ipstLog10 && !(position > 0))
        throw EIkError("Log Scale Requires Position to be Greater Than Zero");
    TIkPlotTickObject t;
    t.TickType = style;
    t.Position = position;
    t.Text = label;
    ticks_.push_back(t);
    Change();
    // Returns the index of the new tick in the list.
    return int(ticks_.size()) - 1;
}

// ---- mapping

void TIkPlotAxis::ZoomToPixelRect(const TRect& rect) {
    // Screen y grows downward, so a vertical axis starts from the rectangle's bottom; a reversed
    // scale swaps the two ends so Span stays the forward distance.
    int a = IsHorz() ? rect.Left : rect.Bottom, b = IsHorz() ? rect.Right : rect.Top;
    if (fReverseScale) std::swap(a, b);
    const double newMin = PixelsToPosition(a);
    SetMinSpan(newMin, PixelsToPosition(b) - newMin);
}

int TIkPlotAxis::PositionToPixels(double value) const {
    // A zero-length scale or a span at its floor maps every value to the middle pixel.
    if (actualStart_ == actualStop_ || span_ <= 1e-300) return (actualStart_ + actualStop_) / 2;
    if (scaleType_ == ipstLinear)
        return ClampPixel(actualStart_ - std::nearbyint((value - min_) * pixelsPerSpanUnit_));
    // Non-positive Min or Span would break the logarithms, so each is taken as 1.
    const double m = min_ > 0 ? min_ : 1, s = span_ > 0 ? span_ : 1;
    const double l = Log10(m + s) - Log10(m);
    if (l == 0) return 0;
    const double v = value > 0 ? value : 1;
    // Example: Min 1, Span 99 (two decades), pixels 400 to 100; value 10 is one decade in, so 400
    // − 1·300/2 = 250.
    return ClampPixel(actualStart_ - std::nearbyint((Log10(v) - Log10(m)) * (actualStart_ - actualStop_) / l));
}

// Converts a pixel back to a value from the fraction of scaleRect_ it lies at; a zero-length
// rectangle gives Min. Left 100, Right 300, px 150 gives fraction 0.25 and Min + 0.25·Span.
double TIkPlotAxis::PixelsToPosition(int px) const {
    const TRect& r = scaleRect_;
    double f;
    if (IsHorz()) {
        if (r.Right == r.Left) return min_;
        f = fReverseScale ? double(r.Right - px) / (r.Right - r.Left) : double(px - r.Left) / (r.Right - r.Left);
    } else {
        if (r.Bottom == r.Top) return min_;
        f = fReverseScale ? double(px - r.Top) / (r.Bottom - r.Top) : double(r.Bottom - px) / (r.Bottom - r.Top);
    }
    if (scaleType_ == ipstLinear) return min_ + span_ * f;
    // On a log scale the fraction is taken in decades between Min and Max.
    return Pow10(Log10(min_) + f * (Log10(Max()) - Log10(min_)));
}

int TIkPlotAxis::WidthToPixels(double value) const {
    // The pixel distance of a width measured from Min; on a log scale the same width gives fewer
    // pixels as Min rises.
    return std::abs(PositionToPixels(min_ + value) - PositionToPixels(min_));
}

double TIkPlotAxis::PositionToPercent(double value) const {
    // The fraction of the span at which value lies, measured from Max when reversed.
    return fReverseScale ? (Max() - value) / span_ : (value - min_) / span_;
}

double TIkPlotAxis::PercentToPosition(double f) const {
    // A start percent not below the stop percent gives 0.
    if (!(StopPercent() - StartPercent() > 0)) return 0;
    if (scaleType_ == ipstLinear) {
        if (fReverseScale) return Max() - f * span_;
        // The forward linear path reads f·100 as a percent inside StartPercent..StopPercent: start
        // 0, stop 100, f 0.25 gives Min + 0.25·Span.
        return (f * 100 - StartPercent()) / (StopPercent() - StartPercent()) * span_ + min_;
    }
    const double d = Log10(Max()) - Log10(min_);
    return Pow10(Log10(min_) + d * (fReverseScale ? 1 - f : f));
}

bool TIkPlotAxis::PointOnScale(double value) const {
    // Inclusive test in pixels; off-scale values clamp to the far pixel offset and so fall outside
    // the rectangle.
    const int p = PositionToPixels(value);
    if (IsHorz()) return p >= scaleRect_.Left && p <= scaleRect_.Right;
    return p >= scaleRect_.Top && p <= scaleRect_.Bottom;
}

// ---- text measuring

int TIkPlotAxis::TextW(TCanvas* canvas, const TFont* font, const QString& text) const {
    // A TextMetrics callback, when set, measures without touching the canvas; otherwise the font
    // is selected first.
    if (TextMetrics) return TextMetrics(text, *font).cx;
    SelectFont(canvas, font);
    return MaxLineWidth(canvas, text);
}

int TIkPlotAxis::TextH(TCanvas* canvas, const TFont* font, const QString& text) const {
    if (TextMetrics) return TextMetrics(text, *font).cy;
    SelectFont(canvas, font);
    return TextBlockHeight(canvas, text);
}

// The widest of MinLength zero-widths, one representative formatted label and every stored tick
// text.
int TIkPlotAxis::GetMaxLabelWidth(TCanvas* canvas, const TFont* font) {
    const int w0 = TextW(canvas, font, QStringLiteral("0"));
    int result = RoundPixels(w0 * labels_.MinLength);
    // A value near the span's size past Min: Min 95, Span 10 gives trunc(9.5)·10 + 10 = 100.
    // Formatting it here may grow the label MinLength.
    const double representative = span_ + std::trunc(min_ / span_) * span_;
    result = std::max(result, TextW(canvas, font, GetLabelTextAdjusting(representative)));
    for (const TIkPlotTickObject& t : ticks_) result = std::max(result, TextW(canvas, font, t.Text));
    return result;
}

// Label height is taken from the text of Min's label.
int TIkPlotAxis::LabelTextHeightOfMin(TCanvas* canvas) {
    return TextH(canvas, labelsFont_.get(), GetLabelText(min_));
}

int TIkPlotAxis::ScaleLength() const {
    return IsHorz() ? scaleRect_.Right - scaleRect_.Left : scaleRect_.Bottom - scaleRect_.Top;
}

// ---- scale rectangle and layout sizes

void TIkPlotAxis::CalcScaleRect(TCanvas* canvas) {
    // A Cartesian axis always draws as if on the bottom or right; other axes follow ReverseSide.
    const TRect d = DrawRect();
    if (IsCartesian())
        quadSide_ = IsHorz() ? iqsBottom : iqsRight;
    else if (IsHorz())
        quadSide_ = ReverseSide() ? iqsTop : iqsBottom;
    else
        quadSide_ = ReverseSide() ? iqsRight : iqsLeft;
    const TFont* f = labelsFont_.get();
    // Labels turned by 90 or 270 degrees swap the roles of their width and height.
    const bool turned = fLabelsRotation == ira090 || fLabelsRotation == ira270;
    if (IsHorz()) {
        int c = 0;
        if (fLabelsVisible) c = turned ? LabelTextHeightOfMin(canvas) : GetMaxLabelWidth(canvas, f);
        // Stacked ends are inset by half a label plus a margin in zero-widths, so end labels fit;
        // a Cartesian axis keeps no end space.
        const int end = IsCartesian() ? 0
                                      : RoundPixels(c / 2.0) + RoundPixels(TextW(canvas, f, "0") * fStackingEndsMargin);
        scaleRect_ = TRect(StartStacked() ? d.Left + end : d.Left, d.Top, StopStacked() ? d.Right - end : d.Right,
                           d.Bottom);
        focusRect_ = TRect(scaleRect_.Left - end, d.Top + 2, scaleRect_.Right + end, d.Bottom - 2);
        // Horizontal values grow rightward from Left; vertical values grow upward from Bottom.
        actualStart_ = scaleRect_.Left;
        actualStop_ = scaleRect_.Right;
    } else {
        const int c = turned ? GetMaxLabelWidth(canvas, f) : LabelTextHeightOfMin(canvas);
        const int end = IsCartesian() ? 0 : (c + RoundPixels(TextH(canvas, f, "0") * fStackingEndsMargin)) / 2;
        scaleRect_ = TRect(d.Left, StopStacked() ? d.Top + end : d.Top, d.Right,
                           StartStacked() ? d.Bottom - end : d.Bottom);
        focusRect_ = TRect(d.Left + 2, scaleRect_.Top - end, d.Right - 2, scaleRect_.Bottom + end);
        actualStart_ = scaleRect_.Bottom;
        actualStop_ = scaleRect_.Top;
    }
    // Swapping the ends makes PositionToPixels count the other way on a reversed scale.
    if (fReverseScale) std::swap(actualStart_, actualStop_);
    // Example: 300 pixels over Span 10 gives 30; a result too large to use becomes 0.
    pixelsPerSpanUnit_ = (actualStart_ - actualStop_) / span_;
    if (std::fabs(pixelsPerSpanUnit_) > 1e300) pixelsPerSpanUnit_ = 0;
}

// The axis's depth across its length: ticks, margins, labels and, except on a Cartesian axis, the
// title.
int TIkPlotAxis::GetRequiredWidth(TCanvas* canvas) {
    int title = 0;
    if (fTitleShow && !IsCartesian()) {
        const int w = TextW(canvas, titleFont_.get(), fTitle), h = TextH(canvas, titleFont_.get(), fTitle);
        // A rotated title takes its width as depth; its margin is always scaled by its height.
        const int a = fTitleRotated ? w : h, b = h;
        title = RoundPixels(b * fTitleMargin + a);
    }
    // The longer tick mark, with a negative major length counted as 0, when scale lines show.
    const long long tick = fScaleLinesShow ? std::max(std::max(fMajorLength, 0), fMinorLength) : 0;
    int margin = 0, size = 0;
    if (fLabelsVisible) {
        const TFont* f = labelsFont_.get();
        margin = RoundPixels(TextH(canvas, f, "A") * fLabelsMargin);
        const bool turned = fLabelsRotation == ira090 || fLabelsRotation == ira270;
        if (IsVert())
            size = turned ? LabelTextHeightOfMin(canvas) : GetMaxLabelWidth(canvas, f);
        else
            size = turned ? GetMaxLabelWidth(canvas, f) : LabelTextHeightOfMin(canvas);
    }
    // The title starts after ticks, inner margin and labels; the full width adds the outer margin
    // and the title.
    titleOffset_ = SaturatePixels(tick + fInnerMargin + margin + size);
    requiredWidth_ = SaturatePixels(tick + fInnerMargin + fOuterMargin + margin + size + title);
    return requiredWidth_;
}

int TIkPlotAxis::GetRequiredEndSpace(TCanvas* canvas) {
    if (!fLabelsVisible) return 0;
    const TFont* f = labelsFont_.get();
    const bool turned = fLabelsRotation == ira090 || fLabelsRotation == ira270;
    // The labels' extent along the axis is their height when a vertical axis has unturned labels
    // or a horizontal one has turned labels; half of it must fit past each end.
    if (IsVert() != turned) return TextH(canvas, f, "XYZ") / 2;
    return GetMaxLabelWidth(canvas, f) / 2;
}

// ---- tick pass

void TIkPlotAxis::AddTick(TIkPlotTickType type, double position) {
    // Ticks off the scale, or non-positive on a log scale, are dropped; only major ticks get label
    // text.
    if (!PointOnScale(position)) return;
    if (scaleType_ == ipstLog10 && !(position > 0)) return;
    TIkPlotTickObject t;
    t.TickType = type;
    t.Position = position;
    if (type == ipttMajor) t.Text = GetLabelText(position);
    ticks_.push_back(t);
}

// Refreshes visibility and pixel positions from the current scale mapping.
void TIkPlotAxis::UpdateTickPixels() {
    for (TIkPlotTickObject& t : ticks_) {
        t.Show = PointOnScale(t.Position);
        if (t.Show) t.PositionPixels = PositionToPixels(t.Position);
    }
}

void TIkPlotAxis::CalcTicks(TCanvas* canvas) {
    // Cleared here because CalcDateTimeIncrement sets them when it picks a calendar step.
    monthMode_ = yearMode_ = false;
    // The scale rectangle and pixel mapping must exist before ticks are tested against them.
    CalcScaleRect(canvas);
    // The guard runs UpdateTickPixels on every return path, including custom lists and the
    // degraded single tick.
    struct Finally {
        TIkPlotAxis* a;
        ~Finally() { a->UpdateTickPixels(); }
    } finally{this};
    // A custom tick list is kept as it is; only its pixels are refreshed.
    if (TickListCustom) return;
    ticks_.clear();
    const TFont* f = labelsFont_.get();
    const bool turned = fLabelsRotation == ira090 || fLabelsRotation == ira270;
    int pitch;
    // The pixels each label needs along the axis. Horizontal, unturned, '0' width 7, separation 2
    // and a 40-pixel label give 7·3 + 40 = 61; a 600-pixel scale then fits c = 9 labels.
    if (IsHorz() == turned)
        pitch = RoundPixels(TextH(canvas, f, "0") * (fLabelSeparation + 1));
    else
        pitch = RoundPixels(TextW(canvas, f, "0") * (fLabelSeparation + 1) + GetMaxLabelWidth(canvas, f));
    pitch = std::max(pitch, 1);
    const int length = ScaleLength();
    int c = std::max(length / pitch, 1);

    // A log scale spanning more than one decade ticks at powers of ten instead.
    if (scaleType_ == ipstLog10 && Log10(Max()) - Log10(min_) > 1) {
        CalcLogTicks(c);
        return;
    }
    majorIncrement_ = 0;
    int n = 0;
    // A span at its floor is taken as one step of its own size.
    if (span_ <= 1e-299) {
        n = 1;
        majorIncrement_ = span_;
    }
    // With labels hidden, the desired increment is used if each minor step still gets a pixel:
    // span/increment < length/(minorCount+1).
    if (n == 0 && desiredIncrement_ != 0 && !fLabelsVisible &&
        span_ / desiredIncrement_ < double(length) / (minorCount_ + 1)) {
        n = int(RoundEven(span_ / desiredIncrement_));
        majorIncrement_ = desiredIncrement_;
        c = n;
    }
    // With labels, the desired increment is used when it gives fewer ticks than fit: Span 100,
    // increment 10, c 15 gives n = 10.
    if (n == 0 && desiredIncrement_ != 0 && c > span_ / desiredIncrement_) {
        n = int(RoundEven(span_ / desiredIncrement_));
        majorIncrement_ = desiredIncrement_;
        c = n;
    }
    c = std::max(c, 1);
    if (n == 0) {
        if (labels_.FormatStyle == iptfDateTime) {
            n = CalcDateTimeIncrement(c);
        } else if (labels_.FormatStyle == iptfPrice32nds) {
            n = CalcPrice32ndsIncrement(c);
        } else {
            // Searches steps of 1, 2 and 5 times 10^k upward from a decade below Span/c. Span 100,
            // c 6: k starts at 0; steps 1, 2, 5 and 10 give too many ticks, 20 gives 5, so the
            // increment is 20.
            int k = int(std::trunc(Log10(span_) - 1 - Log10(c)));
            n = 1;
            // The k bound ends the search even if no step fits.
            for (bool found = false; !found && k < 400; ++k) {
                const double p = Pow10(k);
                for (double step : {p, 2 * p, 5 * p}) {
                    if (c >= span_ / step) {
                        majorIncrement_ = step;
                        n = int(RoundEven(span_ / step));
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    // A single tick with room for more is split into two half steps.
    if (n < 2 && c > 1) {
        majorIncrement_ /= 2;
        n = 2;
    }
    // More ticks than fit means the span is divided evenly into c parts.
    if (c < n) {
        n = c;
        majorIncrement_ = span_ / c;
    }
    // Example: increment 20 with 4 minors gives minor steps of 4.
    minorIncrement_ = majorIncrement_ / (minorCount_ + 1);

    // Where the first major tick goes.
    double s;
    // Calendar steps count months or years and must be whole numbers.
    int calendarStep = int(std::clamp<long long>(RoundEven(majorIncrement_), -kMaxCalendarStep, kMaxCalendarStep));
    // A desired start inside the range is walked back by increments until at or below Min: Min 3,
    // start 17, increment 5 gives 12, 7, 2. A step too small to change s ends the walk.
    if (fDesiredStart != 0 && min_ <= fDesiredStart && fDesiredStart <= Max()) {
        s = fDesiredStart;
        while (s > min_) {
            const double next = s - majorIncrement_;
            if (next == s) break;
            s = next;
        }
    } else if (monthMode_ || yearMode_) {
        // Calendar walks first limit min_ and span_ in place to fixed day bounds, without Change
        // or events.
        if (min_ < (monthMode_ ? 0 : -182625)) min_ = monthMode_ ? 0 : -182625;
        if (min_ > 2593224) min_ = 2593224;
        if (span_ > 36525) span_ = 36525;
        // A longer step puts one tick at most on the scale (when only one label fits, the
        // increment chosen is 10^13 years).
        majorIncrement_ = std::clamp(majorIncrement_, 1.0, double(kMaxCalendarStep));
        // The calendar step is redone from the clamped increment.
        calendarStep = int(RoundEven(majorIncrement_));
        const double time = TimeOfDay(min_);
        QDate d = DayToDate(min_);
        if (monthMode_) {
            // The month is floored to a multiple of the step (0 becomes 1) and moved one step back
            // so the first tick comes before Min: May with step 3 gives March 1, then December 1
            // of the year before.
            int month = (d.month() / calendarStep) * calendarStep;
            if (month == 0) month = 1;
            d = QDate(d.year(), month, 1).addMonths(-calendarStep);
        } else {
            // The double modulo floors negative years too: year 123, step 5 gives 120, then 115;
            // year -7 gives -10.
            const int year = d.year() - ((d.year() % calendarStep) + calendarStep) % calendarStep;
            d = QDate(year, 1, 1).addYears(-calendarStep);
        }
        // The first tick keeps Min's time of day.
        s = DateToDay(d) + time;
    } else {
        // One increment below Min's truncated multiple: Min 3, increment 5 gives -5; AddTick skips
        // ticks that fall off the scale.
        s = std::trunc(min_ / majorIncrement_) * majorIncrement_ - majorIncrement_;
    }

    // Calendar steps have no minor ticks, and a zero minor increment could not advance.
    const bool minors = minorCount_ >= 1 && !monthMode_ && !yearMode_ && minorIncrement_ != 0;
    // Falls back to a single tick at the middle of the span with its label text.
    auto degrade = [this] {
        ticks_.clear();
        TIkPlotTickObject t;
        t.Position = min_ + span_ / 2;
        t.Text = GetLabelText(t.Position);
        ticks_.push_back(t);
    };
    // A span too small to step through shows its middle only.
    if (span_ <= 1e-299) return degrade();
    // Steps whose ticks fall off the scale add none: the steps are counted too, so that a walk
    // that does not reach the end of the scale (calendar steps towards a far end) ends.
    for (int steps = 0; s <= Max() + majorIncrement_; ++steps) {
        // The walk runs while s is at most one increment past Max; the step count caps walks that
        // never get there.
        if (steps > 2 * kMaxTicks) return degrade();
        AddTick(ipttMajor, s);
        double next;
        if (minors) {
            for (int i = 1; i <= minorCount_; ++i) {
                AddTick(ipttMinor, s + i * minorIncrement_);
                if (int(ticks_.size()) > kMaxTicks) return degrade();
            }
            // The next major is reached through the minor steps.
            next = s + (minorCount_ + 1) * minorIncrement_;
        } else if (monthMode_) {
            // Calendar steps add whole months or years to the date and keep the time of day.
            next = DateToDay(DayToDate(s).addMonths(calendarStep)) + TimeOfDay(s);
        } else if (yearMode_) {
            next = DateToDay(DayToDate(s).addYears(calendarStep)) + TimeOfDay(s);
        } else {
            next = s + majorIncrement_;
        }
        // Too many ticks, a step that does not move, or a NaN position ends the walk with the
        // fallback tick.
        if (int(ticks_.size()) > kMaxTicks || next == s || std::isnan(next)) return degrade();
        s = next;
    }
}

// d is the number of decades shown. If c labels cover them all every decade is a major with minors
// at 2..9 times it; otherwise majors skip decades. Example: 1..1e6 with c 3 picks step 2, giving
// 1, 100, 1e4, 1e6.
void TIkPlotAxis::CalcLogTicks(int c) {
    const double d = Log10(Max()) - Log10(min_);
    const double e = min_ > 0 ? min_ : 1;
    int step = 200, first;
    if (c >= d) {
        step = 1;
        // Starting one decade below Min catches the minors between that decade and Min.
        first = int(std::trunc(Log10(min_))) - 1;
    } else {
        for (int s : {1, 2, 5, 10, 20, 50, 100})
            if (c >= d / s) {
                step = s;
                break;
            }
        first = int(std::trunc(Log10(e)));
    }
    // Walks decades until past Span plus Min; the tick count check also ends it.
    for (int g = first; Pow10(g) <= span_ + e; g += step) {
        const double major = Pow10(g);
        AddTick(ipttMajor, major);
        if (step == 1)
            for (int m = 2; m <= 9; ++m) AddTick(ipttMinor, m * major);
        if (int(ticks_.size()) > kMaxTicks) break;
    }
}

// Tries the units from finest to coarsest, each with its list of nice steps; the first step giving
// at most c − 1 steps wins. With the finer units giving too many, 30 days and c 4 gives 30/14 ≈
// 2.1 ≤ 3, so 14 days and a count of 2.
int TIkPlotAxis::CalcDateTimeIncrement(int c) {
    const double a = c - 1;
    struct Unit {
        double count, daysPerUnit;
        std::vector<double> steps;
    };
    const double ms = DateTimeToMilliseconds(span_), sec = DateTimeToSeconds(span_);
    const double mins = DateTimeToMinutes(span_), hours = DateTimeToHours(span_), days = std::trunc(span_);
    const Unit units[] = {
        {ms, 1.0 / 86400000, {1, 2, 5, 10, 20, 50, 100, 200, 500}},
        {sec, 1.0 / 86400, {1, 2, 5, 10, 15, 20, 30}},
        {mins, 1.0 / 1440, {1, 2, 5, 10, 15, 20, 30}},
        {hours, 1.0 / 24, {1, 2, 4, 6, 12}},
        {days, 1, {1, 7, 14}},
    };
    // majorIncrement_ is kept in days, so each step is scaled by the unit's share of a day.
    for (const Unit& u : units)
        for (double step : u.steps)
            if (u.count / step <= a) {
                majorIncrement_ = step * u.daysPerUnit;
                return std::max(1, int(u.count / step));
            }
    // Months are tried with fixed day counts per step; monthMode_ switches the tick walk to
    // calendar months.
    const int months[] = {1, 2, 3, 6};
    const double monthDays[] = {31, 61, 92, 183};
    for (int i = 0; i < 4; ++i)
        if (days / monthDays[i] <= a) {
            monthMode_ = true;
            majorIncrement_ = months[i];
            return std::max(1, int(days / monthDays[i]));
        }
    // Years in 1, 2 and 5 times powers of ten; past scale 1e12 the first candidate is taken
    // whatever its count.
    for (double scale = 1; scale < 1e300; scale *= 10)
        for (double years : {1.0, 2.0, 5.0}) {
            const double span = years * 365 * scale;
            if (days / span <= a || scale > 1e12) {
                yearMode_ = true;
                majorIncrement_ = years * scale;
                // (a span across the range of numbers has more steps than an int counts)
                return std::max(1, int(std::min(days / span, double(std::numeric_limits<int>::max()))));
            }
        }
    return 1;
}

// Tries binary fractions from 1/256 up to 1/2, then 1, 2 and 5 times powers of ten; the first step
// whose tick count fits within c is used.
int TIkPlotAxis::CalcPrice32ndsIncrement(int c) {
    for (double step = 1.0 / 256; step <= 0.5; step *= 2)
        if (c >= span_ / step) {
            majorIncrement_ = step;
            return int(std::trunc(span_ / step));
        }
    for (double scale = 1; scale < 1e300; scale *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (c >= span_ / (m * scale)) {
                majorIncrement_ = m * scale;
                return int(std::trunc(span_ / majorIncrement_));
            }
    majorIncrement_ = span_;
    return 1;
}

// ---- value texts

QString TIkPlotAxis::FormatAxisText(const TIkPlotAxisTextSettings& settings, double value, bool allowGrow,
                                    double& minLength) {
    // A precision far beyond any text's length gives "Error" below as one just beyond it does;
    // held within a million digits, the digit counts worked out from it stay within int.
    TIkPlotAxisTextSettings s = settings;
    // Works on a copy, so only this call sees the clamped precision.
    s.Precision = std::clamp(s.Precision, -kMaxPrecision, kMaxPrecision);
    // Stays as the text for a non-positive log value and for any style the switch does not set.
    QString text = QStringLiteral("Unknown");
    // Decimal digits from the precision settings, judged against a reference value.
    const auto dp = [&](double r) { return GetDecimalDigits(s.Precision, s.PrecisionStyle, r, 0); };
    try {
        switch (s.FormatStyle) {
        case iptfValue:
            if (scaleType_ == ipstLinear) {
                // A linear scale takes decimals from Span, so all its labels share one digit
                // count.
                text = ikformat::Fixed(value, dp(span_)).trimmed();
            } else {
                // A non-positive log value returns at once, before the customize hook and
                // MinLength growth.
                if (!(value > 0)) return text;
                // Significant digits leave precision − 1 − decade decimals: precision 3 gives 0
                // for 250 and 2 for 0.5 (decade 0), i.e. "0.50".
                const int n = s.PrecisionStyle == ipsFixedDecimalPoints
                                  ? s.Precision
                                  : std::max(0, s.Precision - 1 - Decade(value));
                text = ikformat::Fixed(value, n).trimmed();
            }
            break;
        case iptfExponent:
            text = ikformat::Exponent(value, s.PrecisionStyle == ipsSignificantDigits ? s.Precision : s.Precision + 1);
            break;
        case iptfPrefix: {
            // Prefixes step by thousands: 4700 has decade 3, so d = 3 and the text is 4.7 with K.
            const int d = value == 0 ? 0 : 3 * (Decade(value) / 3);
            static const char* const kUp[] = {"", "K", "M", "G", "T", "P", "E", "Z", "Y"};
            // The micro sign for 10^-6.
            static const QString kDown[] = {"", "m", QStringLiteral("\u00B5"), "n", "p", "f", "a", "z", "y"};
            // Beyond the prefix table the text stays "Unknown".
            if (d > 24 || d < -24) break;
            const double scaled = value / Pow10(d);
            const int n = dp(scaled);
            if (n > ikformat::kMaxNumberText) {
                text = QStringLiteral("Error");
                break;
            }
            text = ikformat::Fixed(scaled, n).trimmed() + (d >= 0 ? QString(kUp[d / 3]) : kDown[-d / 3]);
            // A value within 1e-12 of zero on a wider span shows as plain zero with n decimals and
            // no prefix.
            if (span_ > 1e-10 && value > -1e-12 && value < 1e-12) text = "0." + QString(n, '0');
            break;
        }
        case iptfDateTime:
            // A leading J puts the whole day number before the rest of the format.
            if (!s.DateTimeFormat.isEmpty() && s.DateTimeFormat[0].toUpper() == 'J')
                text = QString::number(qint64(std::trunc(value))) + ' ' +
                       ikformat::DateTime(s.DateTimeFormat.mid(1), value);
            else
                text = ikformat::DateTime(s.DateTimeFormat, value);
            break;
        case iptfPrice32nds: {
            // Adds 1/512 before cutting into 1024ths; r/32 gives two-digit 32nds and (r%32)/4 a
            // trailing digit. 101.5 gives r = 514, so "101.160".
            const double v = value + 1.0 / 512;
            const double whole = std::trunc(v);
            const long long r = RoundEven((v - whole) * 1024);
            text = ikformat::Fixed(whole, 0) + '.' + QStringLiteral("%1").arg(r / 32, 2, 10, QLatin1Char('0')) +
                   QString::number((r % 32) / 4);
            break;
        }
        case iptfThousands: {
            // Decimal digits are shown as zeros after the grouped whole value.
            const int n = dp(span_);
            if (n > ikformat::kMaxNumberText) {
                text = QStringLiteral("Error");
                break;
            }
            text = ikformat::Thousands(value);
            if (n > 0) text += '.' + QString(n, '0');
            break;
        }
        }
    } catch (...) {
        text = QStringLiteral("Error");
    }
    // The host's customize handler may replace the text; the flag is reset first so an older
    // replacement is not reused.
    customizeModified_ = false;
    customizeText_ = text;
    if (Host()) Host()->DoAxisCustomizeLabel(this, value);
    if (customizeModified_) text = customizeText_;
    // MinLength only grows, and only during GetLabelTextAdjusting with growth allowed.
    if (allowGrow && allowLabelMinAdjust_ && text.size() > minLength) minLength = double(text.size());
    return text;
}

QString TIkPlotAxis::GetLabelText(double value) {
    return FormatAxisText(labels_, value, labels_.MinLengthAutoAdjust, labels_.MinLength);
}

// Growth of MinLength is switched on only for this one call.
QString TIkPlotAxis::GetLabelTextAdjusting(double value) {
    allowLabelMinAdjust_ = true;
    const QString t = GetLabelText(value);
    allowLabelMinAdjust_ = false;
    return t;
}

QString TIkPlotAxis::SettingsText(const TIkPlotAxisTextSettings& own, double value, bool valueOnly) {
    // UseDefaultFormat borrows the axis label settings.
    TIkPlotAxisTextSettings s = own.UseDefaultFormat ? labels_ : own;
    if (valueOnly) {
        s.FormatStyle = iptfValue;
        s.DateTimeFormat.clear();
    }
    // A throwaway length, so cursor and legend texts never change the stored MinLength.
    double unused = s.MinLength;
    QString t = FormatAxisText(s, value, false, unused);
    // CRLF and lone CR become spaces, giving one-line cursor and legend texts.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace('\r', ' ');
    return t;
}

QString TIkPlotAxis::GetCursorText(double value) { return SettingsText(CursorSettings, value, false); }
QString TIkPlotAxis::GetCursorValueText(double value) { return SettingsText(CursorSettings, value, true); }
QString TIkPlotAxis::GetLegendText(double value) { return SettingsText(LegendSettings, value, false); }

int TIkPlotAxis::GetLegendMinWidth(TCanvas* canvas, TFont* font) {
    // Minimum width in zero-widths from whichever settings apply.
    const double len = LegendSettings.UseDefaultFormat ? labels_.MinLength : LegendSettings.MinLength;
    return RoundPixels(TextW(canvas, font, "0") * len);
}

int TIkPlotAxis::GetCursorMinWidth(TCanvas* canvas, TFont* font) {
    const double len = CursorSettings.UseDefaultFormat ? labels_.MinLength : CursorSettings.MinLength;
    return RoundPixels(TextW(canvas, font, "0") * len);
}

// ---- drawing

TPoint TIkPlotAxis::AxisPoint(long long along, long long depth) const {
    // along is the pixel along the axis; depth is the distance from the scale edge toward the
    // labels, so a left axis counts leftward from the rectangle's right side.
    const TRect& r = scaleRect_;
    const int a = SaturatePixels(along);
    switch (quadSide_) {
    case iqsLeft: return {SaturatePixels(r.Right - depth), a};
    case iqsRight: return {SaturatePixels(r.Left + depth), a};
    case iqsTop: return {a, SaturatePixels(r.Bottom - depth)};
    case iqsBottom: break;
    }
    return {a, SaturatePixels(r.Top + depth)};
}

// A Cartesian axis registers its one-pixel line as a collision rectangle so labels of other axes
// avoid it.
void TIkPlotAxis::PrepareDraw() {
    TIkPlotLayoutObject::PrepareDraw();
    if (!IsCartesian() || !Host()) return;
    const TRect& r = scaleRect_;
    Host()->AddCollisionRect(IsHorz() ? TRect(r.Left, r.Top, r.Right, r.Top + 1) : TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
}

void TIkPlotAxis::Draw(TCanvas* canvas, TColor backGroundColor) {
    if (!Visible()) return;
    // Visibility and pixels are refreshed from the current mapping; labels are drawn before the
    // lines.
    for (TIkPlotTickObject& t : ticks_) {
        t.Show = PointOnScale(t.Position);
        if (!t.Show) continue;
        t.PositionPixels = PositionToPixels(t.Position);
        if (t.TickType == ipttMajor && fLabelsVisible) DrawLabel(canvas, t);
    }
    if (fScaleLinesShow) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(fScaleLinesColor);
        // A Cartesian axis draws on its rectangle's edge; others are inset by the inner margin.
        const int depth = IsCartesian() ? 0 : fInnerMargin;
        if (fScaleLineShow) {
            const int a = IsHorz() ? scaleRect_.Left : scaleRect_.Top;
            const int b = IsHorz() ? scaleRect_.Right : scaleRect_.Bottom;
            const TPoint p1 = AxisPoint(a, depth), p2 = AxisPoint(b, depth);
            canvas->MoveTo(p1.X, p1.Y);
            canvas->LineTo(p2.X, p2.Y);
        }
        for (const TIkPlotTickObject& t : ticks_) {
            if (!t.Show) continue;
            const long long len = t.TickType == ipttMajor ? fMajorLength : fMinorLength;
            // Cartesian marks are centred on the line: length 5 runs from -4 to 3.
            const long long from = IsCartesian() ? -((len + 1) / 2) - 1 : fInnerMargin;
            const long long to = IsCartesian() ? (len + 1) / 2 : fInnerMargin + len;
            const TPoint p1 = AxisPoint(t.PositionPixels, from), p2 = AxisPoint(t.PositionPixels, to);
            canvas->MoveTo(p1.X, p1.Y);
            canvas->LineTo(p2.X, p2.Y);
            if (IsCartesian() && Host()) {
                // The mark's pixels: one wide across the axis, from one end to the other.
                TRect mark = RectFromCorners(p1.X, p1.Y, p2.X, p2.Y);
                if (mark.Right == mark.Left) ++mark.Right;
                if (mark.Bottom == mark.Top) ++mark.Bottom;
                Host()->AddCollisionRect(mark);
            }
        }
    }
    if (!IsCartesian()) {
        DrawTitle(canvas);
    } else {
        const TRect d = DrawRect();
        // A Cartesian axis's focus band starts past half a major mark plus 5 pixels and is
        // requiredWidth_ deep.
        const long long off = (fMajorLength + 1LL) / 2 + 5;
        const int from = SaturatePixels((IsHorz() ? d.Top : d.Left) - off);
        const int to = SaturatePixels((long long)from + requiredWidth_);
        if (IsHorz())
            focusRect_ = TRect(focusRect_.Left, from, focusRect_.Right, to);
        else
            focusRect_ = TRect(from, focusRect_.Top, to, focusRect_.Bottom);
    }
    // A selected axis gets a focus rectangle one pixel larger to the right and bottom.
    if (UserSelected()) {
        canvas->Font()->SetColor(TColor(0xFFFFFF));
        DrawFocusRectangle(canvas, TRect(focusRect_.Left, focusRect_.Top, focusRect_.Right + 1, focusRect_.Bottom + 1));
    }
    (void)backGroundColor;
}

// Places the label beyond the margin and, when lines show, beyond the major mark, centred on its
// tick.
void TIkPlotAxis::DrawLabel(TCanvas* canvas, const TIkPlotTickObject& tick) {
    canvas->Brush()->SetStyle(bsClear);
    const TFont* f = labelsFont_.get();
    const int m = RoundPixels(TextH(canvas, f, "A") * fLabelsMargin);
    const int h = TextH(canvas, f, tick.Text), w = TextW(canvas, f, tick.Text);
    long long dist;
    if (IsCartesian())
        dist = m + (fMajorLength + 1LL) / 2;
    else
        dist = fScaleLinesShow ? (long long)fInnerMargin + fMajorLength + m : (long long)fInnerMargin + m;
    const bool turned = fLabelsRotation == ira090 || fLabelsRotation == ira270;
    const bool sideways = quadSide_ == iqsLeft || quadSide_ == iqsRight;
    // Across the axis a label takes its width when side-mounted and unturned, or bottom-mounted
    // and turned.
    const int depth = sideways != turned ? w : h;
    const int extent = sideways != turned ? h : w;
    const TPoint a = AxisPoint(tick.PositionPixels - extent / 2, dist);
    const TPoint b = AxisPoint(tick.PositionPixels - extent / 2 + extent, dist + depth);
    const TRect box = RectFromCorners(a.X, a.Y, b.X, b.Y);
    // Across the data view a label that would cover another axis's line, mark or label is left out.
    if (IsCartesian() && Host() && !Host()->CheckCollisionRect(box)) return;
    canvas->SetFont(f);
    TRect textRect;
    DrawRotatedText(canvas, tick.Text, box, int(fLabelsRotation), 0, true, TColor(0), textRect);
}

void TIkPlotAxis::DrawTitle(TCanvas* canvas) {
    // A blank or whitespace-only title draws nothing.
    if (!fTitleShow || fTitle.trimmed().isEmpty()) return;
    const TFont* f = titleFont_.get();
    canvas->Brush()->SetStyle(bsClear);
    const int w = TextW(canvas, f, fTitle), h = TextH(canvas, f, fTitle);
    // A rotated title swaps its thickness and length.
    const int t = fTitleRotated ? w : h, l = fTitleRotated ? h : w;
    const TRect d = DrawRect();
    TRect box;
    int rotation;
    if (IsHorz()) {
        // A horizontal title sits at the outer edge, after the outer margin.
        const int top = SaturatePixels(quadSide_ == iqsTop ? (long long)d.Top + fOuterMargin
                                                           : (long long)d.Bottom - fOuterMargin - t);
        box = TRect(scaleRect_.Left, top, scaleRect_.Right, top + t);
        rotation = fTitleRotated ? int(ira090) : int(ira000);
    } else {
        const int left = SaturatePixels(quadSide_ == iqsLeft ? (long long)d.Left + fOuterMargin
                                                             : (long long)d.Right - fOuterMargin - t);
        const int mid = (scaleRect_.Top + scaleRect_.Bottom) / 2;
        // A vertical title is centred along the scale.
        box = TRect(left, mid - l / 2, left + t, mid - l / 2 + l);
        // On a vertical axis the unrotated title is drawn at 90 degrees and the rotated one flat.
        rotation = fTitleRotated ? int(ira000) : int(ira090);
    }
    canvas->SetFont(f);
    TRect textRect;
    DrawRotatedText(canvas, fTitle, box, rotation, 0, true, TColor(0), textRect);
}

void TIkPlotAxis::DrawGridLines(TCanvas* canvas, const TRect& rect, const TIkPlotGridLineSettings& major,
                                const TIkPlotGridLineSettings& minor) {
    // Draws a line across rect at each shown tick, with the settings for its type.
    if (!fGridLinesVisible) return;
    for (const TIkPlotTickObject& t : ticks_) {
        const TIkPlotGridLineSettings& g = t.TickType == ipttMajor ? major : minor;
        if (!t.Show || !g.Show) continue;
        // The grid style picks solid, dash or dot by its index.
        static const TPenStyle kStyles[] = {psSolid, psDash, psDot};
        canvas->Pen()->SetStyle(kStyles[int(g.Style)]);
        canvas->Pen()->SetWidth(g.PenWidth);
        canvas->Pen()->SetColor(g.Color);
        // A horizontal axis gives vertical grid lines, a vertical axis horizontal ones.
        if (IsHorz()) {
            canvas->MoveTo(t.PositionPixels, rect.Top);
            canvas->LineTo(t.PositionPixels, rect.Bottom);
        } else {
            canvas->MoveTo(rect.Left, t.PositionPixels);
            canvas->LineTo(rect.Right, t.PositionPixels);
        }
    }
}
