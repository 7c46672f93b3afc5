/*
 * Drives a plot's data area. It converts between pixels and per-cent positions of DrawRect, and
 * draws the background, the grid of its named X and Y axes or of all of them, the frame, the
 * selection rectangle and the zoom box. Mouse and wheel events are routed by GetAxesControlMode.
 * In zoom-box mode a drag outlines a rectangle that every axis zooms to on release; in
 * axes-control mode the events go to the host's axes, filtered by a direction lock. Grid axes are
 * found by name and cached, and the cache is dropped when the name changes or that axis is
 * removed.
 */
#include "kits/instruments/plot/IkPlotDataView.h"

#include "kits/instruments/base/IkUtils.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int kVkEscape = 0x1B;
// A grid axis name equal to this, ignoring case, selects every axis of that direction.
const QString kAll = QStringLiteral("<ALL>");

// The pixel of a position given in per cent of the view, saturated at +-CanvasFarExtent pixels:
// what drawing does with two such pixels (a position plus or minus a size, a rectangle's width)
// stays within int. Positions beyond it (a per cent of about 3e7 on a 1000-pixel view) are drawn
// at it. NaN is far off the view to the right and below, as the axes take it.
int RoundPixel(double v) {
    constexpr double kFar = double(CanvasFarExtent);
    if (std::isnan(v)) return int(kFar);
    // nearbyint follows the current rounding mode, by default to nearest with ties to even, so 2.5
    // becomes 2 and 3.5 becomes 4.
    return int(std::clamp<double>(std::nearbyint(v), -kFar, kFar));
}
}  // namespace

void TIkPlotDataView::SetGridXAxisName(const QString& v) {
    if (v == gridXAxisName_) return;
    gridXAxisName_ = v;
    // Dropped so that the next GridAxes call looks the new name up.
    xAxis_ = nullptr;
    Change();
}

void TIkPlotDataView::SetGridYAxisName(const QString& v) {
    if (v == gridYAxisName_) return;
    gridYAxisName_ = v;
    yAxis_ = nullptr;
    Change();
}

// ---- conversions

double TIkPlotDataView::PixelsXToPositionPercent(int value) const {
    const TRect r = DrawRect();
    // A zero-width rectangle yields 0 rather than dividing by zero; with Left 10 and width 200,
    // pixel 60 is 25 per cent.
    return r.Width() == 0 ? 0 : double(value - r.Left) / r.Width() * 100;
}

double TIkPlotDataView::PixelsYToPositionPercent(int value) const {
    const TRect r = DrawRect();
    // Y is flipped, the top edge being 100 per cent: with Top 0 and height 200, pixel 50 is 75 per
    // cent.
    return r.Height() == 0 ? 0 : (1 - double(value - r.Top) / r.Height()) * 100;
}

int TIkPlotDataView::PositionPercentToPixelsX(double value) const {
    const TRect r = DrawRect();
    return RoundPixel(r.Width() * value / 100 + r.Left);
}

int TIkPlotDataView::PositionPercentToPixelsY(double value) const {
    const TRect r = DrawRect();
    return RoundPixel(r.Height() * (100 - value) / 100 + r.Top);
}

// ---- modes

TIkPlotAxesControlMode TIkPlotDataView::GetAxesControlMode() const {
    const IIkPlotHost* h = Host();
    // Select mode wins unless axes control is allowed while selecting; after it come the zoom-box
    // toolbar and then axes control.
    if (h && h->ToolBarSelectActive() && !fAxesControlAllowInSelectMode) return ipacmSelect;
    if (h && h->ToolBarZoomBoxActive()) return ipacmZoomBox;
    if (axesControlEnabled_) return ipacmAxesControl;
    return ipacmNone;
}

void TIkPlotDataView::ZoomToRect(const TRect& rect) {
    bool cancel = false;
    if (Host()) Host()->DoBeforeZoomBox(this, rect, cancel);
    if (cancel || !Host()) return;
    // Every X and Y axis zooms to the same pixel rectangle, whatever the direction lock.
    for (TIkPlotAxis* a : Host()->PlotXAxes()) a->ZoomToPixelRect(rect);
    for (TIkPlotAxis* a : Host()->PlotYAxes()) a->ZoomToPixelRect(rect);
}

bool TIkPlotDataView::LockForStyle(TIkPlotAxesControlStyle style, bool shift) {
    // Shift swaps the locked direction: the X-axis style locks to X, or to Y with shift. Returns
    // false for no style, and the callers then ignore the event.
    switch (style) {
    case ipacsXAxis:
        directionLock_ = true;
        directionLockXAxis_ = !shift;
        return true;
    case ipacsYAxis:
        directionLock_ = true;
        directionLockXAxis_ = shift;
        return true;
    case ipacsBoth:
        directionLock_ = false;
        return true;
    case ipacsNone:
        break;
    }
    return false;
}

template <class Fn>
void TIkPlotDataView::ForAxes(Fn fn) const {
    if (!Host()) return;
    // X axes are skipped only while locked to Y, and Y axes only while locked to X.
    if (!(directionLock_ && !directionLockXAxis_))
        for (TIkPlotAxis* a : Host()->PlotXAxes()) fn(a);
    if (!(directionLock_ && directionLockXAxis_))
        for (TIkPlotAxis* a : Host()->PlotYAxes()) fn(a);
}

// ---- drawing

void TIkPlotDataView::FillBackground(TCanvas* canvas) {
    if (fBackgroundTransparent) return;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fBackgroundColor);
    canvas->FillRect(DrawRect());
}

std::vector<TIkPlotAxis*> TIkPlotDataView::GridAxes(bool x) {
    if (!Host()) return {};
    const QString& name = x ? gridXAxisName_ : gridYAxisName_;
    const std::vector<TIkPlotAxis*> all = x ? Host()->PlotXAxes() : Host()->PlotYAxes();
    if (name.compare(kAll, Qt::CaseInsensitive) == 0) return all;
    TIkPlotAxis*& cached = x ? xAxis_ : yAxis_;
    // The first axis with exactly this name is cached; while none matches, the search repeats on
    // every call and that direction draws no grid.
    if (!cached)
        for (TIkPlotAxis* a : all)
            if (a->Name() == name) {
                cached = a;
                break;
            }
    return cached ? std::vector<TIkPlotAxis*>{cached} : std::vector<TIkPlotAxis*>{};
}

void TIkPlotDataView::DrawGrid(TCanvas* canvas, bool x) {
    const auto settings = [&](bool custom, TColor color, int width, TIkPlotGridLineStyle style,
                              TIkPlotGridLineStyle plainStyle, bool show) {
        // Without custom settings a line takes the view's grid colour, pen width 0 and the shared
        // major or minor style.
        TIkPlotGridLineSettings s;
        s.Color = custom ? color : fGridLineColor;
        s.PenWidth = custom ? width : 0;
        s.Style = custom ? style : plainStyle;
        s.Show = show;
        return s;
    };
    const TIkPlotGridLineSettings major =
        x ? settings(fGridLineXMajorCustom, fGridLineXMajorColor, fGridLineXMajorWidth, fGridLineXMajorStyle,
                     fGridLineMajorStyle, fGridLineShowXMajors)
          : settings(fGridLineYMajorCustom, fGridLineYMajorColor, fGridLineYMajorWidth, fGridLineYMajorStyle,
                     fGridLineMajorStyle, fGridLineShowYMajors);
    const TIkPlotGridLineSettings minor =
        x ? settings(fGridLineXMinorCustom, fGridLineXMinorColor, fGridLineXMinorWidth, fGridLineXMinorStyle,
                     fGridLineMinorStyle, fGridLineShowXMinors)
          : settings(fGridLineYMinorCustom, fGridLineYMinorColor, fGridLineYMinorWidth, fGridLineYMinorStyle,
                     fGridLineMinorStyle, fGridLineShowYMinors);
    for (TIkPlotAxis* a : GridAxes(x)) a->DrawGridLines(canvas, DrawRect(), major, minor);
}

void TIkPlotDataView::Draw(TCanvas* canvas, TColor backGroundColor) {
    if (!fGridShow) return;
    canvas->Brush()->SetColor(backGroundColor);
    DrawGrid(canvas, true);
    DrawGrid(canvas, false);
    const TRect r = DrawRect();
    const auto frame = [&](TColor color) {
        canvas->Pen()->SetColor(color);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(0);
        if (fGridLineShowLeft) canvas->Polyline({{r.Left, r.Top}, {r.Left, r.Bottom}});
        if (fGridLineShowRight) canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}});
        if (fGridLineShowTop) canvas->Polyline({{r.Left, r.Top}, {r.Right, r.Top}});
        if (fGridLineShowBottom) canvas->Polyline({{r.Left, r.Bottom}, {r.Right + 1, r.Bottom}});
    };
    frame(fGridLineColor);
    // A selected view draws its frame again in the background colour, then a focus rectangle one
    // pixel wider and taller so that it takes in the lines at r.Right and r.Bottom.
    if (UserSelected()) {
        canvas->Brush()->SetStyle(bsClear);
        frame(backGroundColor);
        canvas->Font()->SetColor(TColor(0xFFFFFF));
        DrawFocusRectangle(canvas, TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1));
    }
}

void TIkPlotDataView::DrawZoomBox(TCanvas* canvas) {
    if (!zoomBoxActive_) return;
    canvas->Font()->SetColor(TColor(0xFFFFFF));
    DrawFocusRectangle(canvas, RectFromCorners(mouseDownX_, mouseDownY_, mouseMoveX_, mouseMoveY_));
}

// ---- notifications

void TIkPlotDataView::NotificationRemove(TIkPlotObject* sender) {
    // Only the pointer is dropped; the name stays, so an axis later carrying that name is found
    // again.
    if (sender == xAxis_) xAxis_ = nullptr;
    if (sender == yAxis_) yAxis_ = nullptr;
}

void TIkPlotDataView::NotificationRename(TIkPlotObject* sender) {
    // The stored name follows a renamed grid axis, so the cached pointer and the name keep
    // agreeing.
    if (sender && sender == xAxis_) gridXAxisName_ = sender->Name();
    if (sender && sender == yAxis_) gridYAxisName_ = sender->Name();
}

void TIkPlotDataView::NotificationSetFocus(TIkPlotObject* sender) {
    if (sender != this && sender && sender->UserSelected()) SetUserSelected(false);
}

// ---- mouse and keys

void TIkPlotDataView::DoMouseLeft(const TIkPlotMouseData& data) {
    // Each press starts unlocked. In zoom-box mode both corners start at the press point, so a
    // click without a move leaves an empty box that DoMouseUp does not zoom to.
    directionLock_ = false;
    mouseDown_ = true;
    switch (GetAxesControlMode()) {
    case ipacmZoomBox:
        if (Host()) Host()->DisableAllTracking();
        mouseDownX_ = mouseMoveX_ = data.X;
        mouseDownY_ = mouseMoveY_ = data.Y;
        zoomBoxActive_ = true;
        DoInvalidateNow();
        break;
    case ipacmAxesControl:
        mouseDownX_ = data.X;
        mouseDownY_ = data.Y;
        ForAxes([&](TIkPlotAxis* a) { a->DoMouseLeft(data); });
        break;
    default:
        break;
    }
}

void TIkPlotDataView::DoMouseRight(const TIkPlotMouseData& data) {
    // A right press only records the point; DoMouseMove turns it into a zoom box once the drag
    // leaves the dead zone.
    if (GetAxesControlMode() != ipacmAxesControl) return;
    mouseDownRight_ = true;
    mouseDownX_ = mouseMoveX_ = data.X;
    mouseDownY_ = mouseMoveY_ = data.Y;
}

void TIkPlotDataView::DoMouseMove(const TIkPlotMouseData& data) {
    if (!mouseDown_ && !mouseDownRight_) return;
    if (zoomBoxActive_) {
        if (data.DblClickActive) return;
        mouseMoveX_ = data.X;
        mouseMoveY_ = data.Y;
        DoInvalidateNow();
        return;
    }
    if (GetAxesControlMode() != ipacmAxesControl) return;
    if (mouseDown_) {
        // The mouse data's shift state, or the keyboard's (a drag outlives the press).
        const bool shift = data.Shift.testFlag(ssShift) || IsShiftKeyDown();
        if (mouseStyle_ == ipacsBoth) {
            if (shift && !directionLock_) {
                // With shift in the both-directions style, the first move past 3 pixels picks the
                // direction; the Y test runs second, so dx 5 and dy 4 in one move lock to Y. The
                // lock holds until the next press.
                if (std::abs(data.X - mouseDownX_) > 3) directionLock_ = directionLockXAxis_ = true;
                if (std::abs(data.Y - mouseDownY_) > 3) {
                    directionLock_ = true;
                    directionLockXAxis_ = false;
                }
            }
        } else if (!LockForStyle(mouseStyle_, shift)) {
            return;
        }
        ForAxes([&](TIkPlotAxis* a) { a->DoMouseMove(data); });
        return;
    }
    // A right drag grows into a zoom box beyond a 5-pixel dead zone.
    if (std::abs(data.X - mouseDownX_) <= 5 && std::abs(data.Y - mouseDownY_) <= 5) return;
    mouseMoveX_ = data.X;
    mouseMoveY_ = data.Y;
    zoomBoxActive_ = true;
    ClearMouseDownPopup();
    if (Host()) Host()->DisableAllTracking();
    DoInvalidateNow();
}

void TIkPlotDataView::DoMouseUp(const TIkPlotMouseData& data) {
    if (!mouseDown_ && !mouseDownRight_) return;
    if (zoomBoxActive_) {
        // Only a box dragged down and to the right zooms: (10, 10) to (50, 40) zooms, while the
        // reverse drag just closes the box.
        if (!data.DblClickActive && mouseDownX_ < mouseMoveX_ && mouseDownY_ < mouseMoveY_) {
            ZoomToRect(TRect(mouseDownX_, mouseDownY_, mouseMoveX_, mouseMoveY_));
            DoInvalidateNow();
        }
    } else if (GetAxesControlMode() == ipacmAxesControl) {
        ForAxes([&](TIkPlotAxis* a) { a->DoMouseUp(data); });
    }
    // A release inside the area reports a click, even after a drag or a zoom.
    if (DrawRect().Contains({data.X, data.Y}) && Host()) Host()->DoClick(this);
    mouseDown_ = mouseDownRight_ = zoomBoxActive_ = false;
    DoInvalidateNow();
}

bool TIkPlotDataView::DoMouseWheel(int wheelDelta, TShiftState shift, int x, int y) {
    if (GetAxesControlMode() != ipacmAxesControl) return false;
    const bool shifted = shift.testFlag(ssShift) || IsShiftKeyDown();
    if (!LockForStyle(wheelStyle_, shifted)) return false;
    // The axes get the event's own shift state; the keyboard's state only chooses the lock.
    ForAxes([&](TIkPlotAxis* a) { a->DoMouseWheel(wheelDelta, shift, x, y); });
    return true;
}

TCursor TIkPlotDataView::GetMouseCursor(TPoint point) {
    TCursor c = TIkPlotLayoutObject::GetMouseCursor(point);
    // The cursor is changed only while the mouse is over this view, and the host has the last
    // word.
    if (mouseOverObject_ == this) {
        const TIkPlotAxesControlMode mode = GetAxesControlMode();
        c = mode == ipacmZoomBox ? crDrag : mode == ipacmAxesControl ? crHandPoint : crDefault;
        if (Host()) c = Host()->DoGetMouseCursor(this, c);
    }
    return c;
}

bool TIkPlotDataView::ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) {
    const bool opened = TIkPlotLayoutObject::ikKeyDown(charCode, shift, popupMenu);
    // Escape closes the zoom box without zooming, after the base class has handled the key; its
    // result is returned unchanged.
    if (charCode == kVkEscape) {
        zoomBoxActive_ = false;
        DoInvalidateNow();
    }
    return opened;
}

void TIkPlotDataView::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    TIkPlotLayoutObject::PopulatePopupMenu(popupMenu);
    AddEditMenuItem(popupMenu);
}
