// An axis under the user's hand: zoom and scroll steps, fitting the range to the channels' data,
// dragging, the wheel and the keys, the hint, the mouse cursor and the axis's popup items. Every
// user action switches tracking off first, so the range the data had reached can come back.
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotComponent.h"

#include <QImage>
#include <cmath>

namespace {
// The plot that owns this object, or null when the owner is not a plot component; each caller
// below checks for null before using it.
TIkPlotComponent* PlotOf(const TIkPlotObject* o) { return qobject_cast<TIkPlotComponent*>(o->Owner()); }

// Windows key codes of the keys that scroll or zoom an axis.
constexpr int kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26,
              kVkRight = 0x27, kVkDown = 0x28;
}  // namespace

// ---- zoom and scroll steps

void TIkPlotAxis::Zoom(double value) {
    // On a linear scale value multiplies the span around the current centre: min 0, span 10, value
    // 2 gives span 20 and min 5 - 10 = -5. On a log scale value counts decades: k = 10^value
    // divides the minimum and multiplies the span.
    if (scaleType_ == ipstLinear) {
        // The negated test also rejects NaN, not just zero and negative factors.
        if (!(value > 0)) throw EIkError("Linear Scale Zoom Factor must be Greater than Zero");
        const double newSpan = span_ * value;
        SetMinSpan((Max() + min_) / 2 - newSpan / 2, newSpan);
    } else {
        const double k = std::pow(10.0, value);
        SetMinSpan(min_ / k, span_ * k);
    }
}

// Factor counts decades and a positive factor zooms in: linear span 10 with factor 0.025 gives k ≈
// 1.059 and span ≈ 9.44, still centred; on a log scale the minimum is multiplied and the span
// divided by k.
void TIkPlotAxis::ZoomBy(double factor) {
    const double k = std::pow(10.0, factor);
    if (scaleType_ == ipstLinear) {
        const double newSpan = span_ / k;
        SetMinSpan((Max() + min_) / 2 - newSpan / 2, newSpan);
    } else {
        SetMinSpan(min_ * k, span_ / k);
    }
}

// Fraction is a share of the visible range: linear min 0, span 10, fraction 0.05 gives min 0.5.
// With scroll limits on, the span is kept and the minimum is clamped so the range stays between
// fScrollMin and fScrollMax.
void TIkPlotAxis::ScrollBy(double fraction) {
    if (scaleType_ == ipstLinear) {
        double newMin = min_ + fraction * span_;
        if (fScrollMinMaxEnabled) {
            if (newMin <= fScrollMin) newMin = fScrollMin;
            else if (newMin + span_ >= fScrollMax) newMin = fScrollMax - span_;
        }
        SetMinSpan(newMin, span_);
        return;
    }
    // On a log scale the shift is counted in the decades shown: min 1, max 100 gives d = 2, and
    // fraction 0.05 multiplies both ends by 10^0.1 ≈ 1.259. When clamped, the other end is set d
    // decades away so the width in decades is kept.
    const double d = std::log10(Max()) - std::log10(min_);
    const double k = std::pow(10.0, fraction * d);
    double newMin = min_ * k, newMax = Max() * k;
    if (fScrollMinMaxEnabled) {
        if (newMin <= fScrollMin) {
            newMin = fScrollMin;
            newMax = fScrollMin * std::pow(10.0, d);
        } else if (newMin + span_ >= fScrollMax) {
            newMax = fScrollMax;
            newMin = fScrollMax / std::pow(10.0, d);
        }
    }
    // The span is passed as the difference of the new ends, not the old span.
    SetMinSpan(newMin, newMax - newMin);
}

// Fits to the extents of the drawn valid points, markers included, rescanned now.
void TIkPlotAxis::ZoomToFit() { FitTo(false); }
// Fits to the channels' running extremes, gathered as points were added, with no rescan.
void TIkPlotAxis::ZoomToFitFast() { FitTo(true); }

void TIkPlotAxis::FitTo(bool fast) {
    TIkPlotComponent* plot = PlotOf(this);
    if (!plot) return;
    // Decides whether the channels' X or Y names and extents are used.
    const bool x = qobject_cast<TIkPlotXAxis*>(this) != nullptr;
    // The same sentinels the channels use for "no value yet", so an axis without data stays at
    // them.
    double hi = -1e300, lo = 1e300;
    for (int i = 0; i < plot->ChannelCount(); ++i) {
        TIkPlotChannelCustom* c = plot->GetChannelCustom(i);
        // Channels are matched to the axis by name, ignoring case.
        if ((x ? c->XAxisName() : c->YAxisName()).toUpper() != Name().toUpper()) continue;
        if (fast) {
            hi = std::max(hi, x ? c->RunningXMax() : c->RunningYMax());
            lo = std::min(lo, x ? c->RunningXMin() : c->RunningYMin());
        } else {
            hi = std::max(hi, x ? c->GetFitXMax() : c->GetFitYMax());
            lo = std::min(lo, x ? c->GetFitXMin() : c->GetFitYMin());
        }
    }
    // Nothing is changed when no channel gave a value (a sentinel is left), when all points share
    // one value, or when a bound is NaN.
    if (!(hi > -1e299 && lo < 1e299 && hi != lo)) return;
    double extent = hi - lo;
    // The minimum tracking span widens the range upwards from lo, and only in the full fit.
    if (!fast && fTrackingSpanMinimum != 0 && fTrackingSpanMinimum > extent) extent = fTrackingSpanMinimum;
    // Range lo - minMargin to lo + extent + maxMargin: lo 0, hi 10, margins 1 and 2 give min -1,
    // span 13.
    SetMinSpan(lo - fTrackingMinMargin, extent + fTrackingMaxMargin + fTrackingMinMargin);
}

// ---- mouse and keys

TIkPlotAxisMode TIkPlotAxis::EffectiveMode(TShiftState shift) const {
    // Ctrl, from the event or from the keyboard now, swaps scroll and zoom; any mode other than
    // scroll becomes scroll.
    const bool ctrl = shift.testFlag(ssCtrl) || IsControlKeyDown();
    if (!ctrl) return Mode;
    return Mode == ipamScroll ? ipamZoom : ipamScroll;
}

void TIkPlotAxis::DoMouseLeft(const TIkPlotMouseData& data) {
    // A master axis passes the press on to the plot so the other axes can follow it.
    if (fMasterUIInput)
        if (TIkPlotComponent* plot = PlotOf(this)) plot->RelayMouseLeft(this, data);
    // The press point is the reference for each move; the range at the press is what the finish
    // notice on release compares against.
    mouseDragging_ = true;
    mouseDownX_ = data.X;
    mouseDownY_ = data.Y;
    mouseDownMin_ = min_;
    mouseDownSpan_ = span_;
}

void TIkPlotAxis::DoMouseMove(const TIkPlotMouseData& data) {
    // Moves without a press on this axis are ignored.
    if (!mouseDragging_) return;
    if (fMasterUIInput)
        if (TIkPlotComponent* plot = PlotOf(this)) plot->RelayMouseMove(this, data);
    // Relayed first, so followers also see moves that belong to a double click.
    if (data.DblClickActive) return;
    DoInvalidateNow();
    // Tracking goes off so new data does not pull the range back while the user drags.
    SetTrackingEnabled(false);
    int delta;
    // Delta is positive for a drag right or up (screen Y grows downwards); a reversed scale flips
    // it.
    if (IsHorz()) delta = fReverseScale ? mouseDownX_ - data.X : data.X - mouseDownX_;
    else delta = fReverseScale ? data.Y - mouseDownY_ : mouseDownY_ - data.Y;
    const int length = std::abs(ScaleLength());
    // A zero-length scale gives no movement instead of dividing by zero.
    const double f = length > 0 ? double(delta) / length : 0;
    // Scrolling runs against the drag so the data follows the hand. Zoom example: a 100 px drag on
    // a 400 px linear scale gives f = 0.25 and ZoomBy(0.0625), dividing the span by about 1.155.
    if (EffectiveMode(data.Shift) == ipamScroll) ScrollBy(-f);
    else ZoomBy(scaleType_ == ipstLinear ? f / 4 : f * 2);
    // The reference moves to the current point, so each move applies only the step since the
    // previous one.
    mouseDownX_ = data.X;
    mouseDownY_ = data.Y;
}

void TIkPlotAxis::DoMouseUp(const TIkPlotMouseData& data) {
    if (!mouseDragging_) return;
    TIkPlotComponent* plot = PlotOf(this);
    if (fMasterUIInput && plot) plot->RelayMouseUp(this, data);
    mouseDragging_ = false;
    // The drag ends even without a plot, but then nothing is reported.
    if (!plot) return;
    if (ikHitTest(data)) plot->DoClick(this);
    // The finish notice goes out only when the range differs from the one at the press.
    if (min_ != mouseDownMin_ || span_ != mouseDownSpan_)
        plot->DoAxisMinSpanChangeFinished(this, mouseDownMin_, mouseDownSpan_, min_, span_);
}

bool TIkPlotAxis::DoMouseWheel(int wheelDelta, TShiftState shift, int x, int y) {
    // A zero delta is consumed without any effect.
    if (wheelDelta == 0) return true;
    SetTrackingEnabled(false);
    if (fMasterUIInput)
        if (TIkPlotComponent* plot = PlotOf(this)) plot->RelayMouseWheel(this, wheelDelta, shift, x, y);
    // Only the sign counts: each event scrolls 5 % of the span or zooms 0.025 decade (linear) or
    // 0.05 decade (log), whatever the magnitude.
    const double d = wheelDelta > 0 ? 1 : -1;
    if (EffectiveMode(shift) == ipamScroll) ScrollBy(d * 0.05);
    else ZoomBy(scaleType_ == ipstLinear ? d * 0.025 : d * 0.05);
    return true;
}

bool TIkPlotAxis::ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) {
    // The base class handles the key first; its result is what this returns.
    const bool opened = TIkPlotLayoutObject::ikKeyDown(charCode, shift, popupMenu);
    TIkPlotComponent* plot = PlotOf(this);
    if (fMasterUIInput && plot) plot->RelayKeyDown(this, charCode, shift);
    // Every key switches tracking off, even one that moves nothing.
    SetTrackingEnabled(false);
    // Snapshot so the finish notice reports only this key's change.
    mouseDownMin_ = min_;
    mouseDownSpan_ = span_;
    double amount = 0;
    switch (charCode) {
        // Page Up and End step a whole span or one decade; Page Down and Home step back; the
        // arrows step 1 %.
        case kVkPrior:
        case kVkEnd: amount = 1; break;
        case kVkNext:
        case kVkHome: amount = -1; break;
        case kVkUp:
        case kVkRight: amount = 0.01; break;
        case kVkLeft:
        case kVkDown: amount = -0.01; break;
        default: break;
    }
    if (amount != 0) {
        DoInvalidateNow();
        // Uses Mode as set; Ctrl does not swap scroll and zoom here as it does for the mouse.
        if (Mode == ipamScroll) ScrollBy(amount);
        else ZoomBy(amount);
    }
    if (plot && (min_ != mouseDownMin_ || span_ != mouseDownSpan_))
        plot->DoAxisMinSpanChangeFinished(this, mouseDownMin_, mouseDownSpan_, min_, span_);
    return opened;
}

void TIkPlotAxis::DoMouseHint(const TIkPlotMouseData& data, TIkHintData& hint) {
    // The hint is shown only while the title is not drawn on the axis.
    if (fTitleShow) return;
    TIkPlotComponent* plot = PlotOf(this);
    hint.Text = fTitle;
    // A 1x1 image gives a canvas to measure the text in the plot's font.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    if (plot) canvas.SetFont(plot->Font());
    const TSize size = canvas.TextExtent(hint.Text);
    // The box sits 20 px above the mouse with 4 px of room around the text.
    hint.Left = data.X;
    hint.Top = data.Y - 20;
    hint.Width = size.cx + 4;
    hint.Height = size.cy + 4;
    if (!plot) return;
    if (qobject_cast<TIkPlotXAxis*>(this)) plot->DoXAxisCustomizeHint(this, hint.Text);
    else plot->DoYAxisCustomizeHint(this, hint.Text);
}

TCursor TIkPlotAxis::GetMouseCursor(TPoint) {
    // Scroll mode shows a hand; zoom mode shows a resize arrow along the axis.
    if (Mode == ipamScroll) return crHandPoint;
    return IsHorz() ? crSizeWE : crSizeNS;
}

void TIkPlotAxis::NotificationSetFocus(TIkPlotObject* sender) {
    if (!sender || sender == this) return;
    const TShiftState s = ShiftState();
    // Another axis taking focus with Shift or Ctrl held keeps this one selected, so several axes
    // can be selected together.
    if (dynamic_cast<TIkPlotAxis*>(sender) && (s.testFlag(ssShift) || s.testFlag(ssCtrl))) return;
    SetUserSelected(false);
}

void TIkPlotAxis::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    // Base and edit items first; the axis's own three are then put in front of them.
    TIkPlotLayoutObject::PopulatePopupMenu(popupMenu);
    AddEditMenuItem(popupMenu);
    TIkMenuItem tracking, resume, fit;
    tracking.Caption = TranslateText(QStringLiteral("Tracking Enabled"));
    tracking.Checked = trackingEnabled_;
    tracking.OnClick = [this] { SetTrackingEnabled(!TrackingEnabled()); };
    resume.Caption = TranslateText(QStringLiteral("Update Resume Values"));
    // Resuming only makes sense while tracking is off and the range has moved from the stored
    // values.
    resume.Enabled = !trackingEnabled_ && (previousMin_ != min_ || previousSpan_ != span_);
    resume.OnClick = [this] { UpdateResumeValues(); };
    fit.Caption = TranslateText(QStringLiteral("Zoom to Fit"));
    fit.OnClick = [this] { ZoomToFit(); };
    // The handlers capture this, so the menu must not be used after the axis is gone.
    popupMenu.Items.insert(popupMenu.Items.begin(), {tracking, resume, fit});
}
