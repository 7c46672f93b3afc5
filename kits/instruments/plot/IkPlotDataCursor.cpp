/*
 * Shows a data cursor: one or two pointer lines placed as percentages (0 to 100) of a data view,
 * plus a hint box with values read from one channel or, under the name "<All>", from every
 * channel. The style decides which pointers show and how they lie, through UpdatePointerLayout,
 * and reversed XY axes turn every orientation. UpdateValues asks the channels to update the
 * cursor; SetValues keeps the status and values and tells the plot when they change. Draw stores
 * the pointer and hint rectangles that hit testing and the mouse handlers read. On TIkPlot owners,
 * snapping moves pointers onto data points from the mouse, keys or menu.
 */
#include "kits/instruments/plot/IkPlotDataCursor.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotDataView.h"
#include "kits/instruments/plot/IkPlotLineChannel.h"
#include "kits/instruments/plot/IkPlotPartsSupport.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {
// Key codes compared with charCode in ikKeyDown and SnapKeyDown.
constexpr int kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26,
              kVkRight = 0x27, kVkDown = 0x28;
// The channel name meaning every channel; compared case-sensitively everywhere except for the Flip
// Alignment item.
const QString kAll = QStringLiteral("<All>");
// Positions are percentages of the data view; 120 becomes 100 and -3 becomes 0.
double Clamp100(double v) { return std::clamp(v, 0.0, 100.0); }
}  // namespace

// The base SetVisible hides the cursor without running this class's override and its UpdateValues.
// A font change marks the cursor changed, and the pointer layout is set for the starting style.
TIkPlotDataCursor::TIkPlotDataCursor(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                                     const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotManagerObject(owner, onChange, onInsert, onRemove, onRename), font_(std::make_unique<TFont>()) {
    TIkPlotObject::SetVisible(false);
    SetEnabled(true);
    font_->OnChange = TNotifyEvent([this](QObject*) { Change(); });
    UpdatePointerLayout();
}

TIkPlotDataCursor::~TIkPlotDataCursor() = default;

// A new name drops the cached channel and the miss marker, so the next GetCursorChannel looks the
// name up again.
void TIkPlotDataCursor::SetChannelName(const QString& v) {
    if (v == channelName_) return;
    channelName_ = v;
    channel_ = nullptr;
    channelMissedAt_ = 0;
    Change();
}

void TIkPlotDataCursor::SetStyle(TIkPlotDataCursorStyle v) {
    if (v == style_) return;
    style_ = v;
    UpdatePointerLayout();
    Change();
}

// Out-of-range positions are clamped before SetAndChange compares and stores them.
void TIkPlotDataCursor::SetPointer1Position(double v) { SetAndChange(pointer1Position_, Clamp100(v)); }
void TIkPlotDataCursor::SetPointer2Position(double v) { SetAndChange(pointer2Position_, Clamp100(v)); }

// Nothing happens when all three match. A NaN never compares equal, so a NaN value notifies every
// time.
void TIkPlotDataCursor::SetValues(TIkPlotDataPointStatus status, double valueY, double valueX) {
    if (valueX == valueX_ && valueY == valueY_ && status == status_) return;
    valueX_ = valueX;
    valueY_ = valueY;
    status_ = status;
    if (TIkPlotComponent* plot = IkPlotOwnerOf(this)) plot->DoDataCursorChange(this);
}

// Without an owner plot the last cached channel is returned; otherwise FindByNameCached gets both
// cache slots and a lookup of channelName_.
TIkPlotChannelCustom* TIkPlotDataCursor::GetCursorChannel() {
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return channel_;
    return FindByNameCached(plot, channel_, channelMissedAt_, [&] { return plot->GetChannelByName(channelName_); });
}

void TIkPlotDataCursor::UpdateValues() {
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return;
    plot->DoBeforeDataCursorUpdate(this);
    // "<All>" updates every channel in index order; any other name updates only its own channel,
    // and a name not found updates nothing.
    if (channelName_ == kAll) {
        for (int i = 0; i < plot->ChannelCount(); ++i) plot->GetChannelCustom(i)->UpdateDataCursor(this);
    } else if (TIkPlotChannelCustom* c = GetCursorChannel()) {
        c->UpdateDataCursor(this);
    }
}

// The styles that show two pointers measured against each other.
bool TIkPlotDataCursor::IsDeltaStyle() const {
    return style_ == ipcsDeltaX || style_ == ipcsDeltaY || style_ == ipcsInverseDeltaX;
}

void TIkPlotDataCursor::UpdatePointerLayout() {
    // Whether the owner is an XY plot changes the ValueXY and ValueY layouts.
    const bool xy = dynamic_cast<TIkXYPlot*>(Owner()) != nullptr;
    // An orientation is written only for a shown pointer, so a hidden pointer keeps the one it
    // had.
    auto set = [this](bool show1, TIkOrientation o1, bool show2, TIkOrientation o2, TIkOrientation hint) {
        pointer1Show_ = show1;
        pointer2Show_ = show2;
        if (show1) pointer1Orientation_ = o1;
        if (show2) pointer2Orientation_ = o2;
        hintOrientation_ = hint;
    };
    switch (style_) {
        case ipcsValueXY:
            // ValueXY shows both pointers only on an XY plot; elsewhere it is laid out like
            // ValueX.
            if (xy) set(true, ioVertical, true, ioHorizontal, ioVertical);
            else set(true, ioVertical, false, ioHorizontal, ioVertical);
            break;
        case ipcsValueX: set(true, ioVertical, false, ioHorizontal, ioVertical); break;
        case ipcsValueY:
            // ValueY on an XY plot shows only pointer 2, horizontal, with a horizontal hint.
            if (xy) set(false, ioVertical, true, ioHorizontal, ioHorizontal);
            else set(true, ioVertical, false, ioHorizontal, ioVertical);
            break;
        case ipcsDeltaX:
        case ipcsInverseDeltaX: set(true, ioVertical, true, ioVertical, ioVertical); break;
        case ipcsDeltaY: set(true, ioHorizontal, true, ioHorizontal, ioHorizontal); break;
    }
    // Applied after the style's layout, so reversal turns pointers and hint: ValueX's vertical
    // pointer becomes horizontal.
    if (XYAxesReversed()) {
        auto flip = [](TIkOrientation o) { return o == ioVertical ? ioHorizontal : ioVertical; };
        pointer1Orientation_ = flip(pointer1Orientation_);
        pointer2Orientation_ = flip(pointer2Orientation_);
        hintOrientation_ = flip(hintOrientation_);
    }
}

void TIkPlotDataCursor::SetVisible(bool value) {
    TIkPlotManagerObject::SetVisible(value);
    // Showing the cursor reads fresh values; hiding it does not.
    if (value) UpdateValues();
}

void TIkPlotDataCursor::SetXYAxesReversed(bool value) {
    TIkPlotManagerObject::SetXYAxesReversed(value);
    UpdatePointerLayout();
}

void TIkPlotDataCursor::NotificationRemove(TIkPlotObject* sender) {
    // Only the pointers are dropped; channelName_ stays, so a channel that later appears under
    // that name is found again.
    if (sender == static_cast<TIkPlotObject*>(dataView_)) dataView_ = nullptr;
    if (sender == channel_) channel_ = nullptr;
}

void TIkPlotDataCursor::NotificationRename(TIkPlotObject* sender) {
    // The name follows the channel directly, not through SetChannelName, so the cached channel
    // stays and no change is raised.
    if (sender && sender == channel_) channelName_ = sender->Name();
}

// When another object is user-selected: a different channel moves a user-selected cursor onto it;
// any other case drops the cursor's own selection. Selecting the cursor's own channel changes
// nothing.
void TIkPlotDataCursor::NotificationSetFocus(TIkPlotObject* sender) {
    if (!sender || sender == this || !sender->UserSelected()) return;
    if (auto* channel = dynamic_cast<TIkPlotChannelCustom*>(sender)) {
        if (channel == GetCursorChannel()) return;
        if (UserSelected()) {
            SetChannelName(channel->Name());
            return;
        }
    }
    SetUserSelected(false);
}

void TIkPlotDataCursor::DoGotFocus() {
    TIkPlotManagerObject::DoGotFocus();
    // Focusing the cursor also selects its channel.
    if (TIkPlotChannelCustom* c = GetCursorChannel()) c->SetUserSelected(true);
}

// ---- drawing

void TIkPlotDataCursor::DrawPointer(TCanvas* canvas, int pointer, bool dragging) {
    const TRect v = dataView_->DrawRect();
    const bool vertical = (pointer == 1 ? pointer1Orientation_ : pointer2Orientation_) == ioVertical;
    const double pos = pointer == 1 ? pointer1Position_ : pointer2Position_;
    // A pen width of 0 while this pointer is dragged, fPointerPenWidth otherwise.
    canvas->Pen()->SetWidth(dragging ? 0 : fPointerPenWidth);
    TRect& hit = pointer == 1 ? pointer1Rect_ : pointer2Rect_;
    if (vertical) {
        const int x = dataView_->PositionPercentToPixelsX(pos);
        canvas->MoveTo(x, v.Top);
        canvas->LineTo(x, v.Bottom);
        // The hit rectangle is an 11-pixel band around the line (x - 5 to x + 6) across the data
        // view; ikHitTest and DoMouseLeft read it.
        hit = TRect(x - 5, v.Top, x + 6, v.Bottom);
    } else {
        const int y = dataView_->PositionPercentToPixelsY(pos);
        canvas->MoveTo(v.Left, y);
        canvas->LineTo(v.Right, y);
        // The same band, lying across for a horizontal pointer.
        hit = TRect(v.Left, y - 5, v.Right, y + 6);
    }
}

void TIkPlotDataCursor::Draw(TCanvas* canvas, TColor) {
    // Cleared first, so a hint not drawn on this pass cannot be hit.
    hintShowing_ = false;
    if (!dataView_ || !Visible()) return;
    // Values are read on every paint, before the colour, which may come from the channel, is
    // chosen.
    UpdateValues();
    TIkPlotChannelCustom* channel = GetCursorChannel();
    canvas->Pen()->SetColor(fUseChannelColor && channel ? channel->Color() : fColor);
    canvas->Pen()->SetStyle(psSolid);
    if (pointer1Show_) DrawPointer(canvas, 1, mouseDownPointer1_);
    if (pointer2Show_) DrawPointer(canvas, 2, mouseDownPointer2_);
    const bool dragging = mouseDownPointer1_ || mouseDownPointer2_;
    // The hint shows only for a single channel, and with HintHideOnRelease only while a pointer is
    // dragged.
    if (fHintShow && channelName_ != kAll && (!fHintHideOnRelease || dragging)) DrawHint(canvas);
}

void TIkPlotDataCursor::DrawHint(TCanvas* canvas) {
    TIkPlotChannelCustom* channel = GetCursorChannel();
    // Without a channel the hint reads "No Channel"; the plot may then rewrite the text.
    QString text = channel ? cursorDisplayText_ : TranslateText(QStringLiteral("No Channel"));
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (plot) plot->DoDataCursorCustomizeHint(this, text);
    canvas->Font()->Assign(font_.get());
    int textWidth = 0;
    // The width is the widest line with carriage returns removed; the height comes from a
    // measuring pass with IK_TF_CALCRECT.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString l = line;
        l.remove(QLatin1Char('\r'));
        textWidth = std::max(textWidth, canvas->TextWidth(l));
    }
    TRect measure(0, 0, std::max(textWidth, 1), 0);
    const int textHeight =
        DrawTextWithFlags(canvas, text, measure, IK_TF_LEFT | IK_TF_WORDBREAK | IK_TF_CALCRECT, true, clInfoBk);
    // The width of "A" pads the box. Example: text 80 wide and 30 high with w = 8 gives a box 88
    // wide and 34 high.
    const int w = canvas->TextWidth(QStringLiteral("A"));
    hintHeight_ = w / 2 + textHeight;
    hintWidth_ = textWidth + w;
    const TRect v = dataView_->DrawRect();
    // Anchored to pointer 1 when it is shown, else to pointer 2.
    const TRect& anchor = pointer1Show_ ? pointer1Rect_ : pointer2Rect_;
    TRect r;
    if (hintOrientation_ == ioVertical) {
        const int rx = (anchor.Left + anchor.Right) / 2;
        // The side is stored, not just used: a hint that would leave the view on the right turns
        // to top-left, and one that would also leave it on the left turns to bottom-right, since
        // that check comes last.
        if (rx + w + textWidth + 5 > v.Right) fHintOrientationSide = iosTopLeft;
        if (rx - w - textWidth - 5 < v.Left) fHintOrientationSide = iosBottomRight;
        const int y = dataView_->PositionPercentToPixelsY(fHintPosition);
        // Delta styles centre the hint between the two pointers, at the average of their four
        // edges.
        if (IsDeltaStyle()) {
            const int cx = (pointer1Rect_.Left + pointer1Rect_.Right + pointer2Rect_.Left + pointer2Rect_.Right) / 4;
            r = TRect(cx - hintWidth_ / 2, y - hintHeight_ / 2, cx - hintWidth_ / 2 + hintWidth_,
                      y - hintHeight_ / 2 + hintHeight_);
        } else if (fHintOrientationSide == iosBottomRight) {
            r = TRect(rx + 5, y - hintHeight_ / 2, rx + textWidth + w + 5, y - hintHeight_ / 2 + hintHeight_);
        } else {
            r = TRect(rx - textWidth - w - 5, y - hintHeight_ / 2, rx - 5, y - hintHeight_ / 2 + hintHeight_);
        }
    } else {
        const int ry = (anchor.Top + anchor.Bottom) / 2;
        // For a horizontal hint the side depends on the room below and above the pointer.
        if (ry + w + textHeight > v.Bottom) fHintOrientationSide = iosTopLeft;
        if (ry - w - textHeight < v.Top) fHintOrientationSide = iosBottomRight;
        const int x = dataView_->PositionPercentToPixelsX(fHintPosition);
        if (IsDeltaStyle()) {
            const int cy = (pointer1Rect_.Top + pointer1Rect_.Bottom + pointer2Rect_.Top + pointer2Rect_.Bottom) / 4;
            r = TRect(x - hintWidth_ / 2, cy - hintHeight_ / 2, x - hintWidth_ / 2 + hintWidth_,
                      cy - hintHeight_ / 2 + hintHeight_);
        } else if (fHintOrientationSide == iosBottomRight) {
            r = TRect(x - hintWidth_ / 2, ry + 5, x - hintWidth_ / 2 + hintWidth_, ry + hintHeight_ + 5);
        } else {
            r = TRect(x - hintWidth_ / 2, ry - hintHeight_ - 5, x - hintWidth_ / 2 + hintWidth_, ry - 5);
        }
    }
    // Moved, not resized, into the data view.
    if (r.Left < v.Left) r = TRect(v.Left, r.Top, v.Left + r.Width(), r.Bottom);
    // Checked after the left edge, so a hint wider than the view ends aligned to its right edge.
    if (r.Right > v.Right) r = TRect(v.Right - r.Width(), r.Top, v.Right, r.Bottom);
    if (r.Top < v.Top) r = TRect(r.Left, v.Top, r.Right, v.Top + r.Height());
    if (r.Bottom > v.Bottom) r = TRect(r.Left, v.Bottom - r.Height(), r.Right, v.Bottom);
    hintRect_ = r;
    // The pointer colour set in Draw, kept for the dotted connector.
    const TColor pointerColour = canvas->Pen()->Color();
    // Delta styles draw a dotted line between the two pointer centres, through the hint's middle.
    if (IsDeltaStyle()) {
        canvas->Pen()->SetStyle(psDot);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(pointerColour);
        canvas->Brush()->SetStyle(bsClear);
        if (hintOrientation_ == ioVertical) {
            const int y = (r.Top + r.Bottom) / 2;
            canvas->MoveTo((pointer1Rect_.Left + pointer1Rect_.Right) / 2, y);
            canvas->LineTo((pointer2Rect_.Left + pointer2Rect_.Right) / 2, y);
        } else {
            const int x = (r.Left + r.Right) / 2;
            canvas->MoveTo(x, (pointer1Rect_.Top + pointer1Rect_.Bottom) / 2);
            canvas->LineTo(x, (pointer2Rect_.Top + pointer2Rect_.Bottom) / 2);
        }
    }
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(fUseChannelColor && channel ? channel->Color() : clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clInfoBk);
    canvas->Font()->SetColor(clInfoText);
    // Filled first, then the text, then the outline again with a clear brush so the border lies
    // over the text.
    canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    TRect textRect(r.Left + 2, r.Top + 1, r.Right, r.Bottom);
    canvas->Brush()->SetStyle(bsClear);
    DrawTextWithFlags(canvas, text, textRect, IK_TF_LEFT | IK_TF_VCENTER, true, clInfoBk);
    canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    // The focus rectangle sits 2 pixels outside the box.
    if (UserSelected()) {
        canvas->Pen()->SetColor(clWhite);
        canvas->Brush()->SetColor(clBlack);
        canvas->DrawFocusRect(TRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2));
    }
    // Set only after a complete draw, so hit testing sees the hint only then.
    hintShowing_ = true;
}

// ---- mouse

bool TIkPlotDataCursor::ikHitTest(const TIkPlotMouseData& data) {
    // Uses the rectangles stored by the last draw; hidden pointers never hit.
    if (!dataView_) return false;
    const TPoint p(data.X, data.Y);
    return (pointer1Show_ && pointer1Rect_.Contains(p)) || (pointer2Show_ && pointer2Rect_.Contains(p)) ||
           (hintShowing_ && hintRect_.Contains(p));
}

void TIkPlotDataCursor::DoMouseLeft(const TIkPlotMouseData& data) {
    if (!dataView_) return;
    // The press point and the grabbed item's pixel position are stored so DoMouseMove keeps the
    // grab offset.
    mouseDownX_ = data.X;
    mouseDownY_ = data.Y;
    const TPoint p(data.X, data.Y);
    double percent = 0;
    // The hint wins over pointer 1, and pointer 1 over pointer 2; a press on nothing changes
    // nothing.
    if (hintShowing_ && hintRect_.Contains(p)) {
        mouseDownHint_ = true;
        percent = fHintPosition;
    } else if (pointer1Show_ && pointer1Rect_.Contains(p)) {
        mouseDownPointer1_ = true;
        percent = pointer1Position_;
    } else if (pointer2Show_ && pointer2Rect_.Contains(p)) {
        mouseDownPointer2_ = true;
        percent = pointer2Position_;
    } else {
        return;
    }
    // Both pixel coordinates come from the same percent; DoMouseMove uses only the one along the
    // drag axis.
    mouseDownXPixels_ = dataView_->PositionPercentToPixelsX(percent);
    mouseDownYPixels_ = dataView_->PositionPercentToPixelsY(percent);
    DoInvalidateNow();
    // Dragging the hint moves only the box, so values are not read.
    if (!mouseDownHint_) UpdateValues();
}

void TIkPlotDataCursor::DoMouseMove(const TIkPlotMouseData& data) {
    if (!dataView_ || !(mouseDownHint_ || mouseDownPointer1_ || mouseDownPointer2_)) return;
    // The hint slides along X when it is horizontal; a pointer slides along X when it is vertical.
    bool alongX;
    if (mouseDownHint_) alongX = hintOrientation_ == ioHorizontal;
    else alongX = (mouseDownPointer1_ ? pointer1Orientation_ : pointer2Orientation_) == ioVertical;
    // Example: a pointer drawn at pixel 200, pressed at 203 and moved to 213 goes to pixel 200 +
    // 213 - 203 = 210, which is turned into a clamped percent.
    const double percent = Clamp100(alongX ? dataView_->PixelsXToPositionPercent(data.X + mouseDownXPixels_ - mouseDownX_)
                                           : dataView_->PixelsYToPositionPercent(data.Y + mouseDownYPixels_ - mouseDownY_));
    // Written directly, not through the setters, so no change is raised while dragging.
    if (mouseDownHint_) fHintPosition = percent;
    else if (mouseDownPointer1_) pointer1Position_ = percent;
    else pointer2Position_ = percent;
    UpdateValues();
    DoInvalidateNow();
}

void TIkPlotDataCursor::DoMouseUp(const TIkPlotMouseData& data) {
    // Snapping happens on release, when SnapAllowed; the grab flags are cleared after it.
    if (mouseDownPointer1_) SnapPointer(1);
    if (mouseDownPointer2_) SnapPointer(2);
    mouseDownHint_ = mouseDownPointer1_ = mouseDownPointer2_ = false;
    DoInvalidateNow();
    // A click is reported only when the press was on the cursor and the release is over it too.
    if (MouseDown() && ikHitTest(data) && Host()) Host()->DoClick(this);
}

TCursor TIkPlotDataCursor::GetMouseCursor(TPoint) {
    // The host may replace the hand pointer.
    return Host() ? Host()->DoGetMouseCursor(this, crHandPoint) : crHandPoint;
}

// ---- keys

void TIkPlotDataCursor::PixelSteps(double& sx, double& sy) const {
    // The percent width of one pixel on each axis, measured between pixels 100 and 101.
    sy = std::abs(dataView_->PixelsYToPositionPercent(100) - dataView_->PixelsYToPositionPercent(101));
    sx = std::abs(dataView_->PixelsXToPositionPercent(101) - dataView_->PixelsXToPositionPercent(100));
}

bool TIkPlotDataCursor::ikKeyDown(int& charCode, TShiftState shift, TIkPopupMenu& popupMenu) {
    // The base handler runs first and its result is what is returned; without a data view nothing
    // moves.
    const bool opened = TIkPlotManagerObject::ikKeyDown(charCode, shift, popupMenu);
    if (!dataView_) return opened;
    // With snapping allowed, the keys move between data points instead of pixels.
    if (SnapAllowed()) {
        SnapKeyDown(charCode, shift);
        return opened;
    }
    double sx = 0, sy = 0;
    PixelSteps(sx, sy);
    const bool ctrl = shift.testFlag(ssCtrl);
    // Ctrl moves pointer 2 and does nothing while pointer 2 is hidden; the hint moves only without
    // Ctrl.
    if (ctrl && !pointer2Show_) return opened;
    const int n = ctrl ? 2 : 1;
    double& pos = n == 1 ? pointer1Position_ : pointer2Position_;
    const bool show = n == 1 ? pointer1Show_ : pointer2Show_;
    const bool vertical = (n == 1 ? pointer1Orientation_ : pointer2Orientation_) == ioVertical;
    const bool box = !ctrl && fHintShow;
    switch (charCode) {
        // Page keys move five pixels along the pointer's axis; End and Home jump to 100 and 0.
        case kVkPrior: pos += 5 * (vertical ? sx : sy); break;
        case kVkNext: pos -= 5 * (vertical ? sx : sy); break;
        case kVkEnd: pos = 100; break;
        case kVkHome: pos = 0; break;
        case kVkLeft:
        case kVkRight: {
            const double step = charCode == kVkLeft ? -sx : sx;
            // Left and Right move a vertical pointer and a horizontal hint; Up and Down do the
            // reverse, Up adding one pixel's percent.
            if (show && vertical) pos += step;
            if (box && hintOrientation_ == ioHorizontal) fHintPosition += step;
            break;
        }
        case kVkUp:
        case kVkDown: {
            const double step = charCode == kVkUp ? sy : -sy;
            if (show && !vertical) pos += step;
            if (box && hintOrientation_ == ioVertical) fHintPosition += step;
            break;
        }
        // Other keys leave positions and the picture alone.
        default: return opened;
    }
    // All three positions are clamped together after any handled key.
    pointer1Position_ = Clamp100(pointer1Position_);
    pointer2Position_ = Clamp100(pointer2Position_);
    fHintPosition = Clamp100(fHintPosition);
    DoInvalidateNow();
    return opened;
}

// ---- snapping

bool TIkPlotDataCursor::SnapAllowed() const {
    // Snapping needs the option on, a style other than DeltaY, and a TIkPlot owner.
    return fSnapToDataPoint && style_ != ipcsDeltaY && dynamic_cast<TIkPlot*>(Owner()) != nullptr;
}

void TIkPlotDataCursor::DoSnapToDataPoint() {
    SnapPointer(1);
    SnapPointer(2);
}

int TIkPlotDataCursor::FindNearestIndex(TIkPlotChannel* channel, double x, double& distance) const {
    // An empty channel gives -1 with distance 1e300.
    distance = 1e300;
    const int count = channel->Count();
    if (count == 0) return -1;
    TIkPlotDataCustomList* data = channel->DataList();
    // An X beyond either end takes that end's point.
    if (x >= data->GetX(count - 1)) {
        distance = std::abs(x - data->GetX(count - 1));
        return count - 1;
    }
    if (x <= data->GetX(0)) {
        distance = std::abs(x - data->GetX(0));
        return 0;
    }
    // Otherwise only the index CalcIndex gives and its two neighbours are checked. Example: X
    // values 0, 10, 20, 30, x = 14 and index 1 check 0 to 2 with distances 14, 4 and 6, giving 1.
    const int index = channel->CalcIndex(x);
    if (index < 0) return -1;
    int best = -1;
    for (int i = std::max(0, index - 1); i <= std::min(count - 1, index + 1); ++i) {
        const double d = std::abs(x - data->GetX(i));
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

void TIkPlotDataCursor::SnapPointer(int pointer) {
    if (!SnapAllowed()) return;
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot) return;
    const double p = pointer == 1 ? pointer1Position_ : pointer2Position_;
    // Cleared first, so if no channel is found both stay -1 and MovePointerToPoint does nothing.
    snapToIndexChannel_ = snapToIndexData_ = -1;
    // With "<All>" the channel whose nearest point is closest in X wins, and a tie keeps the
    // earlier channel. The pointer's percent becomes a fraction of each channel's own X axis.
    if (channelName_ == kAll) {
        double best = 1e300;
        for (int i = 0; i < plot->ChannelCount(); ++i) {
            auto* c = dynamic_cast<TIkPlotChannel*>(plot->GetChannelCustom(i));
            if (!c || !c->XAxis()) continue;
            double d = 0;
            const int index = FindNearestIndex(c, c->XAxis()->PercentToPosition(p / 100), d);
            if (index >= 0 && d < best) {
                best = d;
                snapToIndexChannel_ = i;
                snapToIndexData_ = index;
            }
        }
    } else {
        auto* c = dynamic_cast<TIkPlotChannel*>(GetCursorChannel());
        if (!c || !c->XAxis()) return;
        double d = 0;
        // A single channel is identified by its index in the plot, looked up by name.
        snapToIndexChannel_ = plot->GetChannelIndexByName(c->Name());
        snapToIndexData_ = FindNearestIndex(c, c->XAxis()->PercentToPosition(p / 100), d);
    }
    MovePointerToPoint(snapToIndexChannel_, snapToIndexData_, 0, pointer);
}

void TIkPlotDataCursor::MovePointerToPoint(int channelIndex, int pointIndex, int offset, int pointer) {
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    if (!plot || channelIndex < 0 || channelIndex >= plot->ChannelCount()) return;
    auto* c = dynamic_cast<TIkPlotChannel*>(plot->GetChannelCustom(channelIndex));
    if (!c || !c->XAxis() || c->Count() == 0) return;
    TIkPlotAxis* axis = c->XAxis();
    // The offset counts in the scale's direction, and the result is clamped: index 8 with offset 5
    // on 10 points gives 9.
    const int index = std::clamp(pointIndex + (axis->ReverseScale() ? -offset : offset), 0, c->Count() - 1);
    const double x = c->DataList()->GetX(index);
    // A point outside the axis scrolls it so the point lies 1/40 of a span inside the edge: span
    // 40, Min 60 and x = 105 set Min to 66 and Max to 106.
    if (x > axis->Max()) axis->SetMin(x - axis->Span() + axis->Span() / 40);
    if (x < axis->Min()) axis->SetMin(x - axis->Span() / 40);
    // Set through the setters, so the position is clamped and a change raised.
    const double percent = axis->PositionToPercent(x) * 100;
    if (pointer == 1) SetPointer1Position(percent);
    else SetPointer2Position(percent);
    // Remembered for the next relative key move.
    if (pointer == 1 || pointer == 2) {
        snapToIndexChannel_ = channelIndex;
        snapToIndexData_ = index;
    }
}

void TIkPlotDataCursor::MoveHint(bool forward) {
    double sx = 0, sy = 0;
    PixelSteps(sx, sy);
    // One pixel along the hint's axis.
    const double step = hintOrientation_ == ioHorizontal ? sx : sy;
    fHintPosition = Clamp100(fHintPosition + (forward ? step : -step));
    DoInvalidateNow();
}

void TIkPlotDataCursor::SnapKeyDown(int key, TShiftState shift) {
    const bool ctrl = shift.testFlag(ssCtrl);
    if (ctrl && !pointer2Show_) return;
    const int n = ctrl ? 2 : 1;
    // Snapping first gives the index to move from; when no channel or point is found the key does
    // nothing.
    SnapPointer(n);
    const int ch = snapToIndexChannel_, at = snapToIndexData_;
    if (ch < 0 || at < 0) return;
    // With reversed axes, Left and Right move the hint and Up and Down the pointer; otherwise the
    // other way round.
    const bool exchanged = XYAxesReversed();
    switch (key) {
        // Page keys move five points, Home to the first point and End to the last, since the large
        // index is clamped to Count() - 1.
        case kVkPrior: MovePointerToPoint(ch, at, 5, n); break;
        case kVkNext: MovePointerToPoint(ch, at, -5, n); break;
        case kVkEnd: MovePointerToPoint(ch, 0x3FFFFFFF, 0, n); break;
        case kVkHome: MovePointerToPoint(ch, 0, 0, n); break;
        case kVkLeft:
            if (exchanged) MoveHint(false);
            else MovePointerToPoint(ch, at, -1, n);
            break;
        case kVkRight:
            if (exchanged) MoveHint(true);
            else MovePointerToPoint(ch, at, 1, n);
            break;
        case kVkUp:
            if (exchanged) MovePointerToPoint(ch, at, 1, n);
            else MoveHint(true);
            break;
        case kVkDown:
            if (exchanged) MovePointerToPoint(ch, at, -1, n);
            else MoveHint(false);
            break;
        default: break;
    }
}

// ---- popup menu

void TIkPlotDataCursor::PopulatePopupMenu(TIkPopupMenu& popupMenu) {
    // Base items come first, then Channel, Style, Options when the user may change them, Snap, and
    // the edit item.
    TIkPlotManagerObject::PopulatePopupMenu(popupMenu);
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    auto entry = [this](const QString& caption, bool checked, std::function<void()> onClick) {
        TIkMenuItem item;
        item.Caption = TranslateText(caption);
        item.Checked = checked;
        item.OnClick = std::move(onClick);
        return item;
    };

    TIkMenuItem channels = entry(QStringLiteral("Channel"), false, {});
    // "<All>" is offered only with fChannelAllowAll; choosing it deselects every channel.
    if (fChannelAllowAll)
        channels.Add(entry(kAll, channelName_ == kAll, [this] {
            SetChannelName(kAll);
            if (TIkPlotComponent* p = IkPlotOwnerOf(this))
                for (int i = 0; i < p->ChannelCount(); ++i) p->GetChannelCustom(i)->SetUserSelected(false);
        }));
    // Only visible channels are listed, with titles on one line. Each item keeps the channel's
    // name, not a pointer to it; choosing it selects the channel and snaps when snapping is
    // allowed.
    for (int i = 0; plot && i < plot->ChannelCount(); ++i) {
        TIkPlotChannelCustom* c = plot->GetChannelCustom(i);
        if (!c->Visible()) continue;
        QString title = c->TitleText();
        title.remove(QLatin1Char('\r'));
        title.remove(QLatin1Char('\n'));
        TIkMenuItem item = entry(title, c->Name() == channelName_, [this, name = c->Name()] {
            SetChannelName(name);
            if (TIkPlotChannelCustom* chosen = GetCursorChannel()) chosen->SetUserSelected(true);
            DoSnapToDataPoint();
        });
        item.AString = c->Name();
        channels.Add(std::move(item));
    }
    popupMenu.Items.push_back(std::move(channels));

    TIkMenuItem styles = entry(QStringLiteral("Style"), false, {});
    const struct {
        TIkPlotDataCursorStyle style;
        QString caption;
        bool visible;
    } choices[] = {
        {ipcsValueXY, fMenuItemCaptionValueXY, fMenuItemVisibleValueXY},
        {ipcsValueX, fMenuItemCaptionValueX, fMenuItemVisibleValueX},
        {ipcsValueY, fMenuItemCaptionValueY, fMenuItemVisibleValueY},
        {ipcsDeltaX, fMenuItemCaptionDeltaX, fMenuItemVisibleDeltaX},
        {ipcsDeltaY, fMenuItemCaptionDeltaY, fMenuItemVisibleDeltaY},
        {ipcsInverseDeltaX, fMenuItemCaptionInverseDeltaX, fMenuItemVisibleInverseDeltaX},
    };
    // Every style is added; the visibility flags only hide items.
    for (const auto& c : choices) {
        TIkMenuItem& item = styles.Add(entry(c.caption, style_ == c.style, [this, s = c.style] { SetStyle(s); }));
        item.Visible = c.visible;
    }
    popupMenu.Items.push_back(std::move(styles));

    if (fMenuUserCanChangeOptions) {
        TIkMenuItem options = entry(QStringLiteral("Options"), false, {});
        options.Add(entry(QStringLiteral("Use Channel Color"), fUseChannelColor, [this] {
            SetUseChannelColor(!UseChannelColor());
            DoInvalidateNow();
        }));
        options.Add(entry(QStringLiteral("Hide Hint On Release"), fHintHideOnRelease, [this] {
            SetHintHideOnRelease(!HintHideOnRelease());
            DoInvalidateNow();
        }));
        TIkMenuItem& flip = options.Add(entry(QStringLiteral("Flip Alignment"), false, [this] {
            SetHintOrientationSide(HintOrientationSide() == iosBottomRight ? iosTopLeft : iosBottomRight);
            DoInvalidateNow();
        }));
        // Flip applies only to single-channel value styles: delta hints are centred, and "<All>"
        // shows no hint.
        flip.Enabled = (style_ == ipcsValueXY || style_ == ipcsValueX || style_ == ipcsValueY) &&
                       channelName_.compare(kAll, Qt::CaseInsensitive) != 0;
        popupMenu.Items.push_back(std::move(options));
    }

    // Offered only when the owner is not an XY plot; turning it on snaps both pointers at once.
    if (!dynamic_cast<TIkXYPlot*>(Owner()))
        popupMenu.Items.push_back(entry(QStringLiteral("Snap to Data-Point"), fSnapToDataPoint, [this] {
            SetSnapToDataPoint(!SnapToDataPoint());
            if (SnapToDataPoint()) DoSnapToDataPoint();
        }));

    AddEditMenuItem(popupMenu);
}

// ---- reading a channel at any X

TIkPlotDataPointStatus TIkPlotDataCursor::GetInterpolatedYValue(const QString& channelName, double xValue,
                                                                double& yValue) {
    // Reads a channel at any X by making this cursor, for the call only, a ValueXY cursor on that
    // channel; without both axes the result is ipdpsNull with yValue 0 and nothing changed.
    yValue = 0;
    TIkPlotComponent* plot = IkPlotOwnerOf(this);
    auto* channel = plot ? dynamic_cast<TIkPlotChannel*>(plot->GetChannelByName(channelName)) : nullptr;
    TIkPlotAxis* axis = channel ? channel->XAxis() : nullptr;
    // The channel reads nothing without both axes; the stored values would then be stale.
    if (!axis || !channel->YAxis()) return ipdpsNull;

    const bool blocked = axis->MinSpanEventsBlocked();
    const bool visible = Visible();
    const TIkPlotDataCursorStyle style = style_;
    const QString name = channelName_;
    const double pointer1 = pointer1Position_, min = axis->Min();
    // Axis min and span events are blocked during the reading and put back to their earlier state
    // afterwards.
    axis->SetMinSpanEventsBlocked(true);
    // Everything goes back as it was, also when the reading throws.
    const auto restore = qScopeGuard([&] {
        SetVisible(visible);
        SetStyle(style);
        SetChannelName(name);
        SetPointer1Position(pointer1);
        axis->SetMin(min);
        axis->SetMinSpanEventsBlocked(blocked);
    });
    SetVisible(true);
    SetStyle(ipcsValueXY);
    SetChannelName(channelName);
    // The drawn curve covers the axis's range only: an X outside it (or a cursor never drawn, so
    // without a data view) is read through a paint with the axis starting at that X.
    const double percent = axis->PositionToPercent(xValue) * 100;
    // Without fUseCachedInterpolatedData the reading always goes through the paint path, even for
    // an X inside the range.
    if (fUseCachedInterpolatedData && dataView_ && percent >= 0 && percent <= 100) {
        SetPointer1Position(percent);
        UpdateValues();
    } else {
        SetPointer1Position(0);
        axis->SetMin(xValue);
        plot->ReCalcLayout();
    }
    // Read before the guard restores the settings at scope exit; status_ is copied for the return
    // before the guard runs too.
    yValue = valueY_;
    return status_;
}
