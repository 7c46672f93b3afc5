// A channel and the mouse: the data point under it (in the plot's select mode), presses, drags
// and releases on a point turned into the plot's data-point events, point hints and the cursor.
#include "kits/instruments/plot/IkPlotChannel.h"
#include "kits/instruments/plot/IkPlotComponent.h"

#include <QImage>

namespace {
// Null when the channel's owner is not a plot component; every caller checks before use.
TIkPlotComponent* PlotOf(const TIkPlotObject* o) { return qobject_cast<TIkPlotComponent*>(o->Owner()); }
}  // namespace

// A point can be hit only where its marker is drawn, and its hit rectangle is exactly the marker's
// rectangle.
bool TIkPlotChannelCustom::DataPointHitRect(int index, TRect& rect) {
    if (!MarkerDrawable(index)) return false;
    rect = MarkerRect(index);
    return true;
}

bool TIkPlotChannelCustom::ikHitTest(const TIkPlotMouseData& data) {
    const TPoint p(data.X, data.Y);
    const bool inLegend = visibleInLegend_ && legendRect_.Contains(p);
    if (!Host() || !Host()->ToolBarSelectActive()) return inLegend;
    // Reset before any early return, so a press or hint after a miss never sees the index left
    // from an earlier move.
    selectDataIndex_ = -1;
    if (Count() == 0 || !HasAxes()) return inLegend;
    // The scan covers only the computed draw range; a negative start means there is nothing drawn
    // to hit.
    CalcStartIndex();
    CalcStopIndex();
    if (DrawStartIndex() < 0) return inLegend;
    // The first valid point whose marker contains the mouse wins and becomes the selected index;
    // on a miss the result falls back to the legend test.
    for (int i = DrawStartIndex(); i <= DrawStopIndex() && i < Count(); ++i) {
        if (!IsDataValid(i)) continue;
        TRect r;
        if (!DataPointHitRect(i, r)) continue;
        selectHitTestRect_ = r;
        if (r.Contains(p)) {
            selectDataIndex_ = i;
            return true;
        }
    }
    return inLegend;
}

void TIkPlotChannelCustom::DoMouseLeft(const TIkPlotMouseData& data) {
    // The plot's press event fires for every press, even with index -1 when no point was hit.
    if (TIkPlotComponent* plot = PlotOf(this)) plot->DoDataPointMouseDown(this, selectDataIndex_, data);
    mouseDownDataIndex_ = selectDataIndex_;
    // The value and the axis pixels at the press are kept, so each move works from the press and
    // not from the previous move, and rounding does not build up over a drag.
    if (selectDataIndex_ != -1 && selectHitTestRect_.Contains(TPoint(data.X, data.Y))) {
        selectMouseDown_ = true;
        selectMouseDownIndex_ = selectDataIndex_;
        selectDownRect_ = selectHitTestRect_;
        mouseDownValueX_ = GetDataX(selectDataIndex_);
        mouseDownValueY_ = GetDataY(selectDataIndex_);
        mouseDownPixelX_ = data.XAxisPixels;
        mouseDownPixelY_ = data.YAxisPixels;
    }
}

void TIkPlotChannelCustom::DoMouseMove(const TIkPlotMouseData& data) {
    if (!selectMouseDown_) return;
    if (TIkPlotComponent* plot = PlotOf(this)) plot->DoDataPointMouseMove(this, mouseDownDataIndex_, data);
    if (!userCanMoveDataPoints_ || !HasAxes()) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    double dx = 0, dy = 0;
    // Example: the press was at pixel 100, which maps to 10, and the mouse is now at pixel 120,
    // which maps to 12: dx = 10 - 12 = -2, so X becomes 10 + 2 = 12.
    if (moveStyle_ != ipcdpmsYOnly) dx = xa->PixelsToPosition(mouseDownPixelX_) - xa->PixelsToPosition(data.XAxisPixels);
    if (moveStyle_ != ipcdpmsXOnly) dy = ya->PixelsToPosition(mouseDownPixelY_) - ya->PixelsToPosition(data.YAxisPixels);
    // Under an X-only style dy stays 0, so Y is set back to its value at the press.
    SetDataX(selectMouseDownIndex_, mouseDownValueX_ - dx);
    SetDataY(selectMouseDownIndex_, mouseDownValueY_ - dy);
}

void TIkPlotChannelCustom::DoMouseUp(const TIkPlotMouseData& data) {
    // A release reaches the object once as the pressed object and again as a selected one; only
    // the first belongs to the press.
    if (!MouseDown()) return;
    TIkPlotComponent* plot = PlotOf(this);
    if (plot) plot->DoDataPointMouseUp(this, mouseDownDataIndex_, data);
    const TPoint p(data.X, data.Y);
    if (selectMouseDown_) {
        selectMouseDown_ = false;
        const int i = selectMouseDownIndex_;
        // The index is checked again because the point may have gone during the drag.
        if (!plot || i < 0 || i >= Count()) return;
        // It counts as a click only when the release falls inside the rectangle of the pressed
        // point.
        if (selectDownRect_.Contains(p)) plot->DoClickDataPoint(this, i);
        const double x = GetDataX(i), y = GetDataY(i);
        // Exact comparison: a drag that ends on the starting values reports no move.
        if (x != mouseDownValueX_ || y != mouseDownValueY_)
            plot->DoDataPointMoved(this, i, mouseDownValueX_, mouseDownValueY_, x, y);
    } else if (plot && legendRect_.Contains(p)) {
        // A release over the channel's legend entry, with no point pressed, is a click on the
        // channel.
        plot->DoClick(this);
    }
}

void TIkPlotChannelCustom::DoMouseHint(const TIkPlotMouseData& data, TIkHintData& hint) {
    TIkPlotComponent* plot = PlotOf(this);
    if (plot) plot->DoDataPointMouseMove(this, selectDataIndex_, data);
    const int i = selectDataIndex_;
    if (!showDataPointHints_ || i < 0 || i >= Count() || !selectHitTestRect_.Contains(TPoint(data.X, data.Y)) ||
        !HasAxes())
        return;
    QString text = XAxis()->GetLabelText(GetDataX(i)) + QStringLiteral(", ") + YAxis()->GetLabelText(GetDataY(i));
    if (plot) plot->DoDataPointCustomizeHint(this, i, text);
    // The 1x1 image only gives a canvas for measuring the text in the hints font.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    if (plot) canvas.SetFont(plot->HintsFont());
    const TSize size = canvas.TextExtent(text);
    hint.Text = text;
    hint.Width = size.cx + 4;
    hint.Height = size.cy + 4;
    const TRect r = FirstDataView() ? FirstDataView()->DrawRect() : TRect();
    const int x = data.X, y = data.Y, half = MarkersSize() / 2;
    // Example: text height 14 and marker size 10 give half 5 and d = 27, so the hint sits 27
    // pixels above the mouse.
    const int d = size.cy + half + 8;
    hint.Left = x - hint.Width / 2;
    hint.Top = y - d;
    // If the hint would cross the top of the view, it goes the same distance below the mouse.
    if (r.Top >= hint.Top) hint.Top = y + d;
    // If it crosses the left edge, it moves to the right of the marker, centred on the mouse;
    // crossing the right edge mirrors this.
    if (r.Left >= hint.Left) {
        hint.Left = x + half + 8;
        hint.Top = y - hint.Height / 2;
    } else if (hint.Left + hint.Width >= r.Right) {
        hint.Left = x - half - hint.Width - 4;
        hint.Top = y - hint.Height / 2;
    }
    // Clamped to the bottom first and to the top last, so the top edge wins when the hint is
    // taller than the view.
    if (hint.Top + hint.Height >= r.Bottom) hint.Top = r.Bottom - hint.Height;
    if (r.Top >= hint.Top) hint.Top = r.Top;
}

TCursor TIkPlotChannelCustom::GetMouseCursor(TPoint) { return crHandPoint; }

// Another object that the user selects deselects this channel, except for a legend or a data
// cursor bound to this channel (names compared without case).
void TIkPlotChannelCustom::NotificationSetFocus(TIkPlotObject* sender) {
    if (!sender || sender == this || !sender->UserSelected()) return;
    if (qobject_cast<TIkPlotLegend*>(sender)) return;
    if (auto* cursor = qobject_cast<TIkPlotDataCursor*>(sender))
        if (cursor->ChannelName().compare(Name(), Qt::CaseInsensitive) == 0) return;
    SetUserSelected(false);
}
