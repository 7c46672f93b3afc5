/*
 * Implements the limit marker declared alongside it. Setters record each change and report line
 * moves to the owning plot. Axis getters resolve the X and Y axis names through the plot and cache
 * the result, and plot notifications keep that cache and the names in step when an axis is removed
 * or renamed. Draw clears and then recomputes the shown flags and click rectangles of the lines.
 * Hit testing, dragging and the cursor read those values, so they act on what the last draw
 * produced. A drag turns each mouse move into a new position through the public setters, so the
 * plot sees every step.
 */
#include "kits/instruments/plot/IkPlotLimit.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotComponent.h"

#include <algorithm>
#include <cmath>

void TIkPlotLimit::SetXAxisName(const QString& v) {
    // Clearing the cached pointer and its miss stamp makes the next XAxis() call look the new name
    // up instead of returning the axis bound to the old name.
    if (v == xAxisName_) return;
    xAxisName_ = v;
    xAxis_ = nullptr;
    xAxisMissedAt_ = 0;
    Change();
}

void TIkPlotLimit::SetYAxisName(const QString& v) {
    if (v == yAxisName_) return;
    yAxisName_ = v;
    yAxis_ = nullptr;
    yAxisMissedAt_ = 0;
    Change();
}

void TIkPlotLimit::SetLine1Position(double v) {
    // NaN never equals itself, so the extra test stops a repeated NaN from counting as a change
    // and firing the plot event again.
    if (v == line1Position_ || (std::isnan(v) && std::isnan(line1Position_))) return;
    const double old = line1Position_;
    line1Position_ = v;
    Change();
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoLimitLine1PositionChange(this, old, v);
}

void TIkPlotLimit::SetLine2Position(double v) {
    if (v == line2Position_ || (std::isnan(v) && std::isnan(line2Position_))) return;
    const double old = line2Position_;
    line2Position_ = v;
    Change();
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoLimitLine2PositionChange(this, old, v);
}

void TIkPlotLimit::AddBandElement(double position, double upperLimit, double lowerLimit) {
    // Equal limits are accepted, which gives a band of zero width at that position.
    if (lowerLimit > upperLimit) throw EIkError("the Upper Limit must be greater than or equal to the Lower Limit");
    pointList_.Add(position, upperLimit, lowerLimit);
    Change();
}

void TIkPlotLimit::ClearAllElements() {
    pointList_.Clear();
    Change();
}

bool TIkPlotLimit::FillsArea() const {
    // Plain bands fill only when the fill style is not bsClear; poly bands always count as
    // filling; line styles never do.
    switch (fStyle) {
        case iplsBandX:
        case iplsBandY: return fFillStyle != bsClear;
        case iplsPolyBandX:
        case iplsPolyBandY: return true;
        default: return false;
    }
}

TIkPlotAxis* TIkPlotLimit::XAxis() {
    // Without an owning plot no lookup is possible, so whatever pointer is cached is returned,
    // which is null after a name change.
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return xAxis_;
    return FindByNameCached<TIkPlotAxis>(plot, xAxis_, xAxisMissedAt_, [&] { return plot->GetXAxisByName(xAxisName_); });
}

TIkPlotAxis* TIkPlotLimit::YAxis() {
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return yAxis_;
    return FindByNameCached<TIkPlotAxis>(plot, yAxis_, yAxisMissedAt_, [&] { return plot->GetYAxisByName(yAxisName_); });
}

void TIkPlotLimit::NotificationRemove(TIkPlotObject* sender) {
    // The axis name is kept, so only the pointer is dropped and a later XAxis() or YAxis() call
    // may resolve the name again.
    if (sender == static_cast<TIkPlotObject*>(xAxis_)) xAxis_ = nullptr;
    if (sender == static_cast<TIkPlotObject*>(yAxis_)) yAxis_ = nullptr;
}

void TIkPlotLimit::NotificationRename(TIkPlotObject* sender) {
    // Following a rename of the bound axis keeps the stored name equal to the axis's new name, so
    // the binding survives later lookups by name.
    if (sender && sender == static_cast<TIkPlotObject*>(xAxis_)) xAxisName_ = sender->Name();
    if (sender && sender == static_cast<TIkPlotObject*>(yAxis_)) yAxisName_ = sender->Name();
}

void TIkPlotLimit::NotificationSetFocus(TIkPlotObject* sender) {
    // Selecting another object deselects this one, so this limit never stays selected next to
    // another user-selected object.
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

// ---- drawing
//
// Geometry is worked out in value-axis space: a is the pixel along the axis the limit's values
// belong to, b the pixel along the other axis; the pair is turned into the canvas's x and y by
// the style and the plot's axis exchange.

namespace {
// Carries the orientation flag so that each point or rectangle built in value-axis space is mapped
// the same way.
struct Frame {
    bool swap;
    TPoint P(int a, int b) const { return OrientPoint(swap, a, b); }
    TRect R(int a1, int b1, int a2, int b2) const { return OrientRect(swap, a1, b1, a2, b2); }
};
}  // namespace

void TIkPlotLimit::Draw(TCanvas* canvas, TColor backGroundColor) {
    // Cleared first so that a hidden limit, or one whose axis is missing, leaves no stale click
    // area for the hit test and drag code.
    line1Show_ = line2Show_ = false;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    if (!Visible() || !xa || !ya) return;
    const bool rev = XYAxesReversed();
    if (fClipToAxes) {
        // The clip rectangle is given in plain X/Y axis order, so only the plot's reversal applies
        // here, not the style's swap.
        const Frame f{rev};
        canvas->IntersectClipRect(f.R(xa->MinPixels(), ya->MinPixels(), xa->MaxPixels(), ya->MaxPixels()));
    }
    TIkPlotAxis* along = IsXStyle() ? xa : ya;  // the axis of the limit's values
    TIkPlotAxis* across = IsXStyle() ? ya : xa;
    // The swap is set when exactly one of reversal and Y style holds. For example, Y style
    // unreversed gives false != true, so the swap is true.
    const Frame f{rev != !IsXStyle()};
    switch (fStyle) {
        case iplsLineX:
        case iplsLineY: {
            // Written as a negated range test so a NaN position also fails it; an off-scale line
            // is neither drawn nor clickable.
            if (!(along->Min() <= line1Position_ && line1Position_ <= along->Max())) break;
            canvas->Pen()->SetColor(fColor);
            canvas->Pen()->SetWidth(fLineWidth);
            canvas->Pen()->SetStyle(fLineStyle);
            canvas->Brush()->SetColor(backGroundColor);
            const int a = along->PositionToPixels(line1Position_);
            const TPoint p0 = f.P(a, across->MinPixels()), p1 = f.P(a, across->MaxPixels());
            canvas->MoveTo(p0.X, p0.Y);
            canvas->LineTo(p1.X, p1.Y);
            line1Show_ = true;
            // The grab area runs 5 pixels either side of the line across the whole span of the
            // other axis.
            line1ClickRect_ = f.R(a - 5, across->MinPixels(), a + 5, across->MaxPixels());
            break;
        }
        case iplsBandX:
        case iplsBandY: DrawBand(canvas, along, across); break;
        case iplsPolyBandX:
        case iplsPolyBandY: DrawPolyBand(canvas, along, across); break;
    }
    // The canvas is shared with the other plot objects, so the pen and brush are put back to a
    // plain state after drawing.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsSolid);
}

void TIkPlotLimit::DrawBand(TCanvas* canvas, TIkPlotAxis* along, TIkPlotAxis* across) {
    const Frame f{XYAxesReversed() != !IsXStyle()};
    // Band lines are not range-checked; both are marked shown and clickable even when a position
    // lies off the scale.
    const int a1 = along->PositionToPixels(line1Position_), a2 = along->PositionToPixels(line2Position_);
    const int b0 = across->MinPixels(), b1 = across->MaxPixels();
    line1ClickRect_ = f.R(a1 - 5, b0, a1 + 5, b1);
    line2ClickRect_ = f.R(a2 - 5, b0, a2 + 5, b1);
    line1Show_ = line2Show_ = true;
    canvas->Pen()->SetColor(fColor);
    canvas->Brush()->SetColor(fColor);
    canvas->Brush()->SetStyle(fFillStyle);
    auto edges = [&](int width) {
        canvas->Pen()->SetStyle(fLineStyle);
        canvas->Pen()->SetWidth(width);
        for (int a : {a1, a2}) {
            const TPoint p = f.P(a, b0), q = f.P(a, b1);
            canvas->MoveTo(p.X, p.Y);
            canvas->LineTo(q.X, q.Y);
        }
    };
    // There are three fill modes. A solid fill draws a rectangle with a 1-pixel outline. A clear
    // fill draws only the two edges at LineWidth. Any pattern fill draws the rectangle without an
    // outline and then 1-pixel edges, so LineWidth is used only when the fill is clear.
    if (fFillStyle == bsSolid) {
        canvas->Pen()->SetStyle(fLineStyle);
        canvas->Pen()->SetWidth(1);
        canvas->Rectangle(f.R(a1, b0, a2, b1));
    } else if (fFillStyle == bsClear) {
        edges(fLineWidth);
    } else {
        canvas->Pen()->SetStyle(psClear);
        canvas->Rectangle(f.R(a1, b0, a2, b1));
        edges(1);
    }
}

void TIkPlotLimit::DrawPolyBand(TCanvas* canvas, TIkPlotAxis* bounds, TIkPlotAxis* positions) {
    // Each segment needs two consecutive points, so with fewer than two there is nothing to draw.
    if (pointList_.Count() < 2) return;
    const Frame f{XYAxesReversed() != !IsXStyle()};
    canvas->Pen()->SetColor(fColor);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(fColor);
    canvas->Brush()->SetStyle(fFillStyle);
    for (int i = 0; i + 1 < pointList_.Count(); ++i) {
        const TIkLimitData& p0 = pointList_.GetItem(i);
        const TIkLimitData& p1 = pointList_.GetItem(i + 1);
        // Segments lying entirely below the axis minimum are skipped. The first segment that
        // starts past the maximum ends the loop, so points are expected in ascending Value1 order.
        if (p0.Value1 < positions->Min() && p1.Value1 < positions->Min()) continue;
        if (p0.Value1 > positions->Max()) break;
        const int b0 = positions->PositionToPixels(p0.Value1), b1 = positions->PositionToPixels(p1.Value1);
        // Value1 is placed along the positions axis, while Value2 and Value3 are placed along the
        // bounds axis as the upper and lower edges of the quadrilateral.
        const TPoint u0 = f.P(bounds->PositionToPixels(p0.Value2), b0);
        const TPoint u1 = f.P(bounds->PositionToPixels(p1.Value2), b1);
        const TPoint l1 = f.P(bounds->PositionToPixels(p1.Value3), b1);
        const TPoint l0 = f.P(bounds->PositionToPixels(p0.Value3), b0);
        if (fFillStyle == bsSolid) {
            canvas->Polygon({u0, u1, l1, l0});
        } else {
            // Pattern fills are drawn without an outline. Only the upper and lower edges are
            // stroked, so no vertical joins appear between segments.
            canvas->Pen()->SetStyle(psClear);
            canvas->Polygon({u0, u1, l1, l0});
            canvas->Pen()->SetStyle(psSolid);
            canvas->MoveTo(u0.X, u0.Y);
            canvas->LineTo(u1.X, u1.Y);
            canvas->MoveTo(l0.X, l0.Y);
            canvas->LineTo(l1.X, l1.Y);
        }
    }
}

// ---- mouse

bool TIkPlotLimit::ikHitTest(const TIkPlotMouseData& data) {
    // When SelectModeOnlyInteraction is on, the limit can be hit only while the host's toolbar
    // select mode is active.
    if (selectModeOnlyInteraction_ && !(Host() && Host()->ToolBarSelectActive())) return false;
    const TPoint p(data.X, data.Y);
    return (line1Show_ && line1ClickRect_.Contains(p)) || (line2Show_ && line2ClickRect_.Contains(p));
}

void TIkPlotLimit::DoMouseLeft(const TIkPlotMouseData& data) {
    if (!fUserCanMove) return;
    const TPoint p(data.X, data.Y);
    if (line1Show_ && line1ClickRect_.Contains(p))
        mouseDownLine1_ = true;
    else if (line2Show_ && line2ClickRect_.Contains(p))
        mouseDownLine2_ = true;
    else
        return;
    DoInvalidateNow();
}

void TIkPlotLimit::DoMouseMove(const TIkPlotMouseData& data) {
    if (!mouseDownLine1_ && !mouseDownLine2_) return;
    TIkPlotAxis* axis = IsXStyle() ? XAxis() : YAxis();
    if (!axis) return;
    // The mouse pixel on the limit's value axis becomes a position, and the public setter fires
    // Change and the plot event on every move.
    const double v = axis->PixelsToPosition(IsXStyle() ? data.XAxisPixels : data.YAxisPixels);
    if (mouseDownLine1_) SetLine1Position(v);
    if (mouseDownLine2_) SetLine2Position(v);
}

void TIkPlotLimit::DoMouseUp(const TIkPlotMouseData& data) {
    if (!mouseDownLine1_ && !mouseDownLine2_) return;
    // A click is reported only if the release point still lies inside a click area, measured
    // against the rectangles from the latest draw during the drag.
    mouseDownLine1_ = mouseDownLine2_ = false;
    if (ikHitTest(data) && Host()) Host()->DoClick(this);
}

TCursor TIkPlotLimit::GetMouseCursor(TPoint) {
    if (!fUserCanMove) return crDefault;
    TCursor cursor = crHandPoint;
    // Both lines are shown only for band styles, which get a resize cursor along the value axis. A
    // single line and a poly band keep the hand cursor. The host may override either choice.
    if (line1Show_ && line2Show_) {
        const bool x = IsXStyle() != XYAxesReversed();
        cursor = x ? crSizeWE : crSizeNS;
    }
    return Host() ? Host()->DoGetMouseCursor(this, cursor) : cursor;
}

void TIkPlotLimit::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    // Base items come first, then the edit entry.
    TIkPlotManagerObject::PopulatePopupMenu(popupMenu);
    AddEditMenuItem(popupMenu);
}
