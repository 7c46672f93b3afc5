/*
 * Feeds an XY plot channel from a pair of OPC items, draws its points and reads them out through a
 * data cursor. The constructor gives the channel a process-unique group name. It also hooks the
 * OPC manager so that each group update appends one point, with X from item 0 and Y from item 1.
 * OPCActivate builds a single group on item 0's computer, server and rate and binds both items to
 * it; suspend and resume then act on that one group. UpdateDataCursor turns the cursor's two
 * pointer percentages into axis values for the chosen readout style and returns both the numbers
 * and their text.
 */
#include "kits/instruments/plot/IkPlotXYChannel.h"

#include "kits/instruments/base/IkComponent.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {
// Group names unique in the process, in the 8-hex-digit form of a 32-bit identity.
QString NextGroupName() {
    // The counter starts at 1 and the post-increment is atomic, so channels built on different
    // threads still get distinct names; the first is 00000001 and the 26th is 0000001A.
    static std::atomic<uint32_t> next{1};
    return QStringLiteral("%1").arg(next++, 8, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

TIkXYPlotChannel::TIkXYPlotChannel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                                   const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotChannelCustom(owner, onChange, onInsert, onRemove, onRename),
      TIkPlotChannelOPC(owner),
      groupName_(NextGroupName()) {
    // Each time the group finishes an update, one point is appended from the two items' current
    // values, so points arrive in update order.
    opcManager_->OnAfterGroupUpdate = TEvent<QObject*, QString>([this](QObject*, QString) {
        AddXY(Item(0)->Data().toDouble(), Item(1)->Data().toDouble());
    });
}

TIkXYPlotChannel::~TIkXYPlotChannel() = default;

// ---- OPC

void TIkXYPlotChannel::OPCActivate() {
    // In design mode no connection is made.
    if (Designing()) return;
    // Both items are taken off-line before the group is cleared and are rebound only after the new
    // group exists, so the group that OPCUpdateSuspend and OPCUpdateResume later reach as index 0
    // is this one.
    Item(0)->Deactivate();
    Item(1)->Deactivate();
    opcManager_->GroupClear();
    // Item 1 shares item 0's computer, server and update rate; its own settings for these are not
    // used here.
    opcManager_->GroupAdd(groupName_, Item(0)->ComputerName(), Item(0)->ServerName(), Item(0)->UpdateRate());
    Item(0)->SetGroupName(groupName_);
    Item(1)->SetGroupName(groupName_);
    Item(0)->Activate();
    Item(1)->Activate();
}

void TIkXYPlotChannel::OPCActivateSuspend() {
    // Connects first, then suspends, so the group exists but no points are added until
    // OPCUpdateResume.
    OPCActivate();
    OPCUpdateSuspend();
}

void TIkXYPlotChannel::OPCUpdateSuspend() {
    // Does nothing before the first OPCActivate, when there is no group yet.
    if (opcManager_->GroupCount() > 0) opcManager_->GetGroup(0)->Suspend();
}

void TIkXYPlotChannel::OPCUpdateResume() {
    if (opcManager_->GroupCount() > 0) opcManager_->GetGroup(0)->Resume();
}

void TIkXYPlotChannel::NotifyInsert() {
    TIkPlotChannelCustom::NotifyInsert();
    // Only item 0's AutoConnect decides whether a newly inserted channel connects.
    if (Item(0)->AutoConnect()) OPCActivate();
}

// ---- drawing

void TIkXYPlotChannel::Draw(TCanvas* canvas, TColor backGroundColor) {
    const bool reversed = XYAxesReversed();
    // The canvas is restored only when ClipCanvasToAxes reports that it set a clip; the trace is
    // drawn before the markers so the markers sit on top.
    const bool clip = ClipCanvasToAxes(canvas, reversed);
    DrawTrace(canvas, reversed, backGroundColor);
    DrawMarkers(canvas, reversed, backGroundColor);
    if (clip) canvas->Restore();
}

// ---- data cursor

void TIkXYPlotChannel::UpdateDataCursor(IIkPlotDataCursorReadout* cursor) {
    if (!cursor) return;
    TIkPlotAxis* xa = XAxis();
    TIkPlotAxis* ya = YAxis();
    const TIkPlotDataCursorStyle style = cursor->Style();
    double x = 0, y = 0;
    if (xa && ya) {
        const double p1 = cursor->Pointer1Position(), p2 = cursor->Pointer2Position();
        // Pointer positions are percentages while PercentToPosition takes a fraction: a pointer at
        // 25 reads the axis at 0.25 of its span.
        double x1 = xa->PercentToPosition(p1 / 100), x2 = xa->PercentToPosition(p2 / 100);
        double y1 = ya->PercentToPosition(p1 / 100), y2 = ya->PercentToPosition(p2 / 100);
        // An axis that covers an inner part of the view reads the pointer through the view's pixels.
        if (TIkPlotDataView* view = cursor->DataView()) {
            // An axis counts as inner only when its start differs from 0 and its stop differs from
            // 100; an axis from 0 to 80 still reads by percentage.
            auto inner = [](const TIkPlotAxis* a) { return a->StartPercent() != 0 && a->StopPercent() != 100; };
            if (inner(xa)) {
                x1 = xa->PixelsToPosition(view->PositionPercentToPixelsX(p1));
                x2 = xa->PixelsToPosition(view->PositionPercentToPixelsX(p2));
            }
            if (inner(ya)) {
                y1 = ya->PixelsToPosition(view->PositionPercentToPixelsY(p1));
                y2 = ya->PixelsToPosition(view->PositionPercentToPixelsY(p2));
            }
        }
        switch (style) {
            // The XY style takes X from pointer 1 and Y from pointer 2; the single-value styles
            // follow the same split.
            case ipcsValueXY:
                x = x1;
                y = y2;
                break;
            case ipcsValueX: x = x1; break;
            case ipcsValueY: y = y2; break;
            case ipcsDeltaX: x = std::abs(x1 - x2); break;
            case ipcsDeltaY: y = std::abs(y1 - y2); break;
            case ipcsInverseDeltaX:
                // Example: x1 = 2, x2 = 1.5 and scaler 1 give 1 / 0.5 = 2; equal pointers or a
                // zero scaler give infinity instead of a division by zero.
                x = (x1 == x2 || xa->CursorScaler() == 0) ? std::numeric_limits<double>::infinity()
                                                        : std::abs(1 / (xa->CursorScaler() * (x1 - x2)));
                break;
        }
    }
    // Without both axes, x and y stay 0 and are still reported with the valid status.
    cursor->SetValues(ipdpsValid, y, x);
    QString xText = GetXValueText(x);
    // Infinity fails the x < 1e301 test, so the translated word replaces a numeric text.
    if (style == ipcsInverseDeltaX && xa && !(x < 1e301)) xText = TranslateText(QStringLiteral("Infinite"));
    const QString yText = GetYValueText(y);
    SetDataCursorResult(ipdpsValid, x, y, xText, yText);
    QString display;
    switch (style) {
        case ipcsValueXY: display = xText + QStringLiteral(", ") + yText; break;
        case ipcsValueX:
        case ipcsDeltaX:
        case ipcsInverseDeltaX: display = xText; break;
        case ipcsValueY:
        case ipcsDeltaY: display = yText; break;
    }
    // A missing X axis overrides whatever text the style produced.
    if (!xa) display = TranslateText(QStringLiteral("No X-Axis"));
    cursor->SetCursorDisplayText(display);
}
