/*
 * Draws a plot's layout objects as grey bands around a central data-view rectangle and lets the
 * user rearrange them with the mouse. LayoutPass runs on every paint and turns the layout
 * manager's band counts, z-orders and start/stop percentages into pixel rectangles (rects_) and
 * drop slots (blocks_). A mouse move with no button held arms a resize when the pointer is near a
 * band's end. Mouse down starts either a resize or a drag, mouse moves update the drop indicator
 * or the percentages, and mouse up applies the result and reports it through onChange_.
 * CancelOperation resets all of this shared state.
 */
#include "kits/ploteditor/IkLayoutViewer.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotDataView.h"
#include "kits/instruments/plot/IkPlotMaster.h"
#include "kits/instruments/plot/IkPlotParts.h"
#include "kits/instruments/plot/IkPlotTranslation.h"

#include <cmath>

namespace {

bool IsDataViewLayout(const QObject* o) { return qobject_cast<const TIkPlotDataViewLayout*>(o) != nullptr; }
bool IsDataView(const QObject* o) { return qobject_cast<const TIkPlotDataView*>(o) != nullptr; }
bool IsAxis(const QObject* o) { return qobject_cast<const TIkPlotAxis*>(o) != nullptr; }
bool IsLabel(const QObject* o) { return qobject_cast<const TIkPlotLabel*>(o) != nullptr; }
bool IsLegend(const QObject* o) { return qobject_cast<const TIkPlotLegend*>(o) != nullptr; }
bool IsTable(const QObject* o) { return qobject_cast<const TIkPlotTable*>(o) != nullptr; }
bool IsToolBar(const QObject* o) { return qobject_cast<const TIkPlotToolBar*>(o) != nullptr; }

// Whether two objects may share one band.
bool CanShare(const QObject* a, const QObject* b) {
    // Axes share only with axes; labels share with labels and legends in either order. Every other
    // pair gets only above/below insertion, never a merge.
    return (IsAxis(a) && IsAxis(b)) || (IsLabel(a) && IsLabel(b)) || (IsLabel(a) && IsLegend(b)) ||
           (IsLegend(a) && IsLabel(b));
}

TRect Moved(const TRect& r, int dx, int dy) { return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

// Half-open test: a point on the Right or Bottom edge is outside, so two touching bands never both
// claim it.
bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

TIkPlotLayoutViewer::TIkPlotLayoutViewer(IComponent* owner, QWidget* parent)
    : TIkCustomComponent(owner, parent), font_(std::make_unique<TFont>()) {
    font_->SetName(QStringLiteral("Arial"));
    font_->SetSize(10);
    setMouseTracking(true);  // the pointer arms a resize before any button is pressed
    // Keeps the current position and gives a 300x200 default size.
    SetBounds(Left(), Top(), 300, 200);
}

TIkPlotLayoutViewer::~TIkPlotLayoutViewer() = default;

void TIkPlotLayoutViewer::SetLayoutManager(TIkPlotLayoutManager* m) {
    // The drag and selection pointers refer to the old manager's objects, so they are dropped
    // before the manager is swapped.
    CancelOperation();
    layoutManager_ = m;
    InvalidateChange();
}

void TIkPlotLayoutViewer::SetTranslationManager(TIkPlotTranslationManager* m) {
    translationManager_ = m;
    InvalidateChange();
}

QString TIkPlotLayoutViewer::CaptionOf(const TIkPlotLayoutObject* object) const {
    if (translationManager_) return translationManager_->FindReplacement(object->Name());
    return object->Name();
}

void TIkPlotLayoutViewer::LayoutPass() {
    // The view is inset 5 px on every side, leaving a blue frame when painted.
    viewRect_ = TRect(5, 5, Width() - 5, Height() - 5);
    if (!layoutManager_) return;
    TIkPlotLayoutManager* lm = layoutManager_;
    {
        TCanvas* measure = Canvas();
        measure->SetFont(font_.get());
        // One band's thickness is 1.1 times the font's text height; for example, a height of 14
        // gives lround(15.4) = 15.
        cellWidth_ = int(std::lround(measure->TextHeight(QStringLiteral("ABC")) * 1.1));
    }
    const int cw = cellWidth_;
    const int L = lm->LeftUniqueCount(), R = lm->RightUniqueCount(), T = lm->TopUniqueCount(),
              B = lm->BottomUniqueCount();
    const TRect& vr = viewRect_;
    // The data view shrinks by one band per unique z-order on each side; for example, view
    // (5,5,295,195) with L=2, R=1, T=1, B=2 and cw=15 gives (35,20,280,165).
    dataViewRect_ = TRect(vr.Left + L * cw, vr.Top + T * cw, vr.Right - R * cw, vr.Bottom - B * cw);
    const TRect& dv = dataViewRect_;
    dataViewWidth_ = dv.Right - dv.Left;
    dataViewHeight_ = dv.Bottom - dv.Top;

    // dragOverRefBlock2_ points into blocks_, so the slots are not rebuilt while a drag hovers
    // one; clearing them would destroy the slot it refers to.
    if (!dragOverRefBlock2_) {
        blocks_.clear();
        auto add = [&](const TRect& r, int z, bool horizontal, bool dataView, bool toolBar) {
            auto b = std::make_unique<TBlockObject>();
            b->ARect = r;
            b->ZOrder = z;
            b->Horizontal = horizontal;
            b->DataView = dataView;
            b->ToolBar = toolBar;
            blocks_.push_back(std::move(b));
        };
        // Slot z-orders rise from left to right: the left bands get 0..L-1, the vertical data view
        // gets L, and the right bands get L+1 upward.
        for (int d = 0; d < L; ++d)
            add(RectFromCorners(vr.Left + d * cw, dv.Top, vr.Left + (d + 1) * cw, dv.Bottom), d, false, false, false);
        add(RectFromCorners(dv.Left, dv.Top, dv.Right, dv.Bottom), L, false, true, false);
        for (int d = 0; d < R; ++d)
            add(RectFromCorners(dv.Right + d * cw, dv.Top, dv.Right + (d + 1) * cw, dv.Bottom), L + 1 + d, false, false, false);
        // Horizontal slot z-orders rise from bottom to top. The outermost top band gets T+B and is
        // the only toolbar slot, the data view gets B, and the bottom bands go from B-1 down to 0
        // at the outer edge.
        for (int d = 0; d < T; ++d)
            add(RectFromCorners(vr.Left, vr.Top + d * cw, vr.Right, vr.Top + (d + 1) * cw), T + B - d, true, false, d == 0);
        add(RectFromCorners(dv.Left, dv.Top, dv.Right, dv.Bottom), B, true, true, false);
        for (int d = 0; d < B; ++d)
            add(RectFromCorners(vr.Left, dv.Bottom + d * cw, vr.Right, dv.Bottom + (d + 1) * cw), B - 1 - d, true, false, false);
    }

    rects_.clear();
    // The data views' own z-orders are the pivot: larger z-orders are placed above or right of the
    // data view, smaller ones below or left.
    const int dzH = lm->DataViewHorz() ? lm->DataViewHorz()->ZOrder() : 0;
    const int dzV = lm->DataViewVert() ? lm->DataViewVert()->ZOrder() : 0;
    for (int i = 0; i < lm->Count(); ++i) {
        TIkPlotLayoutObject* o = lm->GetItem(i);
        TRect r;
        // Data views and the data-view layout always cover exactly the data-view rectangle.
        if (IsDataView(o) || IsDataViewLayout(o)) {
            r = dv;
        } else if (o->IsHorz()) {
            const int z = o->ZOrder();
            if (z > dzH) {
                // For example, with dzH=2 and cw=15, z=4 sits in the band from dv.Top-30 to
                // dv.Top-15, and z=1 sits from dv.Bottom to dv.Bottom+15.
                r.Top = dv.Top - (z - dzH) * cw;
                r.Bottom = dv.Top - (z - dzH - 1) * cw;
            } else {
                r.Top = dv.Bottom + (dzH - z - 1) * cw;
                r.Bottom = dv.Bottom + (dzH - z) * cw;
            }
            // An axis spans its percentages of the data-view width; other horizontal objects span
            // percentages of the whole view width.
            if (IsAxis(o)) {
                r.Left = int(std::lround(dataViewWidth_ * o->StartPercent() / 100 + dv.Left));
                r.Right = int(std::lround(dataViewWidth_ * o->StopPercent() / 100 + dv.Left));
            } else {
                // For example, a 25% start on a view 290 px wide gives lround(72.5) = 73, plus
                // vr.Left.
                r.Left = int(std::lround((vr.Right - vr.Left) * o->StartPercent() / 100)) + vr.Left;
                r.Right = int(std::lround((vr.Right - vr.Left) * o->StopPercent() / 100)) + vr.Left;
            }
        } else {
            const int z = o->ZOrder();
            // With dzV=3, z=4 is the first band right of the data view and z=2 the first band left
            // of it.
            if (z > dzV) {
                r.Left = dv.Right + (z - dzV - 1) * cw;
                r.Right = dv.Right + (z - dzV) * cw;
            } else {
                r.Left = dv.Left - (dzV - z) * cw;
                r.Right = dv.Left - (dzV - z - 1) * cw;
            }
            // Vertical percentages count upward from the data view's bottom, so StopPercent sets
            // the Top and StartPercent sets the Bottom.
            r.Top = dv.Bottom - int(std::lround(dataViewHeight_ * o->StopPercent() / 100));
            r.Bottom = dv.Bottom - int(std::lround(dataViewHeight_ * o->StartPercent() / 100));
        }
        rects_.insert(o, r);
    }
}

void TIkPlotLayoutViewer::ikPaintTo(TCanvas* canvas) {
    // Rectangles are recomputed on every paint, so size and font changes take effect without a
    // separate notification.
    LayoutPass();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlue);
    canvas->Pen()->SetColor(clBlue);
    canvas->FillRect(TRect(0, 0, Width(), Height()));
    canvas->Brush()->SetColor(clWhite);
    canvas->Pen()->SetColor(clWhite);
    canvas->FillRect(viewRect_);
    if (!layoutManager_) return;
    TIkPlotLayoutManager* lm = layoutManager_;

    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psClear);
    canvas->SetFont(font_.get());
    for (int i = 0; i < lm->Count(); ++i) {
        TIkPlotLayoutObject* o = lm->GetItem(i);
        // Data views and the vertical data view are left as white space. The horizontal data view
        // is still drawn as a band.
        if (IsDataView(o) || qobject_cast<TIkPlotDataViewVert*>(o)) continue;
        const TRect r = rects_.value(o);
        // The selected object is yellow; hidden objects are cross-hatched instead of filled solid.
        canvas->Brush()->SetColor(o == selectedBlock_ ? clYellow : clSilver);
        canvas->Brush()->SetStyle(o->Visible() ? bsSolid : bsDiagCross);
        canvas->FillRect(r);
        canvas->Brush()->SetStyle(bsClear);
        TRect textRect;
        // Vertical bands get their caption in the rotated orientation (1).
        DrawRotatedText(canvas, CaptionOf(o), r, o->IsHorz() ? 0 : 1, 0, true, clSilver, textRect);
    }

    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(2);
    canvas->Brush()->SetStyle(bsClear);
    const int cw = cellWidth_;
    // A swap partner in the dragged object's band takes precedence over the insert indicator.
    if (overLayoutObject_) {
        canvas->Rectangle(rects_.value(overLayoutObject_.data()));
    } else if (dragOverRefBlock2_) {
        const TBlockObject* slot = dragOverRefBlock2_;
        TRect r = slot->ARect;
        // The slot outline is shifted by half a band toward the chosen side, so it straddles the
        // boundary where the object will land. Below means down or left, above means up or right,
        // matching how z-orders rise.
        if (slot->Horizontal) {
            if (insertDirection_ == iidBelow) r = Moved(r, 0, cw / 2);
            else if (insertDirection_ == iidAbove) r = Moved(r, 0, 1 - cw / 2);
        } else {
            if (insertDirection_ == iidBelow) r = Moved(r, -(cw / 2), 0);
            else if (insertDirection_ == iidAbove) r = Moved(r, cw / 2 + 1, 0);
        }
        // A data-view slot is the whole data view, so its outline is cut down to one band at the
        // chosen edge. Horizontal outlines are also widened to the full view width.
        if (slot->DataView) {
            if (slot->Horizontal) {
                if (insertDirection_ == iidBelow) r.Top = r.Bottom - cw;
                else if (insertDirection_ == iidAbove) r.Bottom = r.Top + cw;
                r.Left = viewRect_.Left;
                r.Right = viewRect_.Right;
            } else {
                if (insertDirection_ == iidBelow) r.Right = r.Left + cw;
                else if (insertDirection_ == iidAbove) r.Left = r.Right - cw;
            }
        }
        canvas->Rectangle(r);
    }
    // The pen width is restored to 1 for any later drawing on this canvas.
    canvas->Pen()->SetWidth(1);
}

// Returns the first hit in manager order; the data-view layout is skipped because it would cover
// the whole data view.
TIkPlotLayoutObject* TIkPlotLayoutViewer::GetMouseOverBlock(int x, int y) const {
    if (!layoutManager_) return nullptr;
    for (int i = 0; i < layoutManager_->Count(); ++i) {
        TIkPlotLayoutObject* o = layoutManager_->GetItem(i);
        if (IsDataViewLayout(o)) continue;
        auto it = rects_.constFind(o);
        if (it != rects_.constEnd() && Inside(*it, x, y)) return o;
    }
    return nullptr;
}

// Returns the drop slot under the point in blocks_ order, or nullptr if no slot qualifies.
TBlockObject* TIkPlotLayoutViewer::GetMouseOverBlock2(int x, int y) const {
    const int cw = cellWidth_;
    for (const auto& b : blocks_) {
        const TRect& r = b->ARect;
        if (!Inside(r, x, y)) continue;
        if (b->ToolBar) {
            // Only the lower half of the toolbar band accepts a drop.
            if (y >= (r.Top + r.Bottom) / 2) return b.get();
        } else if (b->DataView) {
            // The data-view slots accept only a one-band strip along their edges. The vertical
            // slot comes first in blocks_, so it answers for the left and right strips and the
            // horizontal slot answers for the top and bottom strips.
            const bool strip = b->Horizontal
                                   ? Inside(TRect(r.Left, r.Bottom - cw, r.Right, r.Bottom), x, y) ||
                                         Inside(TRect(r.Left, r.Top, r.Right, r.Top + cw), x, y)
                                   : Inside(TRect(r.Left, r.Top, r.Left + cw, r.Bottom), x, y) ||
                                         Inside(TRect(r.Right - cw, r.Top, r.Right, r.Bottom), x, y);
            if (strip) return b.get();
        } else {
            return b.get();
        }
    }
    return nullptr;
}

// Finds the first object already in the slot's band, ignoring the dragged object and data views.
TIkPlotLayoutObject* TIkPlotLayoutViewer::SlotObject(const TBlockObject* slot, const TIkPlotLayoutObject* dragged) const {
    if (!slot || !layoutManager_) return nullptr;
    for (int i = 0; i < layoutManager_->Count(); ++i) {
        TIkPlotLayoutObject* o = layoutManager_->GetItem(i);
        if (o == dragged || IsDataView(o)) continue;
        if (o->ZOrder() != slot->ZOrder || o->Horizontal() != slot->Horizontal) continue;
        // The data-view band of the other orientation shares the z-order number but not the band,
        // so it is excluded.
        if (slot->Horizontal ? qobject_cast<TIkPlotDataViewVert*>(o) != nullptr
                             : qobject_cast<TIkPlotDataViewHorz*>(o) != nullptr)
            continue;
        return o;
    }
    return nullptr;
}

void TIkPlotLayoutViewer::CancelOperation() {
    // Clears every piece of drag and resize state, so a later mouse move starts from the idle
    // branch.
    mouseDown_ = false;
    editMode_ = ilemNone;
    overLayoutObject_ = nullptr;
    dragOverRefBlock2_ = nullptr;
    selectedBlock_ = nullptr;
    resizeBlock_ = nullptr;
    SetCursor(crDefault);
}

void TIkPlotLayoutViewer::DoKillFocus() {
    // A lost focus (a popup opening, another window) ends the operation without applying it.
    CancelOperation();
    InvalidateChange();
    TIkCustomComponent::DoKillFocus();
}

void TIkPlotLayoutViewer::ikMouseDown(TMouseButton button, TShiftState, int x, int y) {
    // With no layout manager there are no rectangles or slots to hit.
    if (!layoutManager_) return;
    // Only the left button drags; another button (the one that opens a popup) ends an operation
    // in progress first, so that nothing the popup does meets a half-done drag.
    if (button != mbLeft) {
        if (editMode_ != ilemNone) {
            CancelOperation();
            InvalidateChange();
        }
        return;
    }
    TIkPlotLayoutObject* o = GetMouseOverBlock(x, y);
    // Data views and toolbars cannot be picked up or resized.
    if (!o || IsDataView(o) || IsToolBar(o)) return;
    selectedBlock_ = o;
    mouseDown_ = true;
    mouseDownX_ = x;
    mouseDownY_ = y;
    // resizeBlock_ was armed by the last idle mouse move. The percentages are saved so that the
    // resize applies the whole offset from the press each time, rather than adding up small steps.
    if (resizeBlock_) {
        editMode_ = ilemSize;
        mouseDownStartPercent_ = o->StartPercent();
        mouseDownStopPercent_ = o->StopPercent();
    } else {
        editMode_ = ilemDrag;
    }
    InvalidateChange();
}

void TIkPlotLayoutViewer::ikMouseMove(TShiftState shift, int x, int y) {
    // The cursor is reset on every move and set again only when the pointer is near a band's edge.
    SetCursor(crDefault);
    if (!layoutManager_) return;
    // A drag progresses only while the left button is still held.
    if (editMode_ == ilemDrag && !(shift & ssLeft)) return;
    // The swap partner and drop slot are recomputed from scratch on each move.
    overLayoutObject_ = nullptr;
    dragOverRefBlock2_ = nullptr;
    TIkPlotLayoutObject* o = GetMouseOverBlock(x, y);
    TBlockObject* slot = GetMouseOverBlock2(x, y);

    if (editMode_ == ilemNone) {
        if (!o) {
            SetCursor(crDefault);
            resizeBlock_ = nullptr;
        } else if (IsAxis(o) || IsLabel(o) || IsTable(o) || IsLegend(o)) {
            const TRect r = rects_.value(o);
            bool armed = true;
            // An end within 7 px arms a resize. Horizontal bands resize at their left (start) and
            // right (stop) ends. Vertical bands resize at their bottom (start) and top (stop)
            // ends, since their percentages count upward.
            if (o->IsHorz()) {
                if (std::abs(x - r.Left) < 7) sizingSide_ = ilssStart;
                else if (std::abs(x - r.Right) < 7) sizingSide_ = ilssStop;
                else armed = false;
                if (armed) SetCursor(crSizeWE);
            } else {
                if (std::abs(y - r.Bottom) < 7) sizingSide_ = ilssStart;
                else if (std::abs(y - r.Top) < 7) sizingSide_ = ilssStop;
                else armed = false;
                if (armed) SetCursor(crSizeNS);
            }
            if (armed) {
                resizeBlock_ = o;
            } else {
                SetCursor(crDefault);
                resizeBlock_ = nullptr;
            }
        }
        InvalidateChange();
        return;
    }

    TIkPlotLayoutObject* dragged = selectedBlock_;
    if (!dragged) {  // freed meanwhile
        CancelOperation();
        InvalidateChange();
        return;
    }

    if (editMode_ == ilemDrag) {
        if (!mouseDown_) return;
        // A swap partner must be another non-data-view object with the same orientation and
        // z-order, that is, in the same band.
        if (o && !IsDataView(o) && o != dragged && o->Horizontal() == dragged->Horizontal() &&
            o->ZOrder() == dragged->ZOrder())
            overLayoutObject_ = o;
        if (!slot) {
            InvalidateChange();
            return;
        }
        TIkPlotLayoutObject* target = SlotObject(slot, dragged);
        // An axis cannot change orientation, so a slot of the other orientation shows no
        // indicator.
        if (IsAxis(dragged) && slot->Horizontal != dragged->Horizontal()) {
            InvalidateChange();
            return;
        }
        dragOverRefBlock2_ = slot;
        // Without an occupant there is no side to choose, and the previous insertDirection_ is
        // kept.
        if (!target) return;
        const TRect& r = slot->ARect;
        const int h = r.Bottom - r.Top, w = r.Right - r.Left;
        if (CanShare(dragged, target)) {
            if (slot->ToolBar) {
                // For a toolbar slot, only the lower third is a valid target; elsewhere in the
                // band the indicator is cleared.
                if (y > r.Top + 2 * h / 3) insertDirection_ = iidBelow;
                else dragOverRefBlock2_ = nullptr;
            } else if (slot->Horizontal) {
                // Shareable pairs split the band into thirds. For example, with Top=50 and h=15,
                // y>60 is below, y>55 is merge, and the rest is above.
                insertDirection_ = y > r.Top + 2 * h / 3 ? iidBelow : y > r.Top + h / 3 ? iidMerge : iidAbove;
            } else {
                // Vertical bands mirror this: the left third is below and the right third is
                // above.
                insertDirection_ = x < r.Left + w / 3 ? iidBelow : x < r.Left + 2 * w / 3 ? iidMerge : iidAbove;
            }
        } else if (slot->Horizontal) {
            // Pairs that cannot share split the band in half, leaving no merge zone.
            insertDirection_ = y > r.Top + h / 2 ? iidBelow : iidAbove;
        } else {
            insertDirection_ = x < r.Left + w / 2 ? iidBelow : iidAbove;
        }
        InvalidateChange();
        return;
    }

    // Resizing: a data view squeezed to nothing gives no scale to resize by.
    if (!mouseDown_) return;
    const bool horizontal = dragged->IsHorz();
    const int extent = horizontal ? dataViewWidth_ : dataViewHeight_;
    if (extent <= 0) return;
    // Vertical offsets are negated because percentages grow upward while y grows downward.
    const double moved = horizontal ? double(x - mouseDownX_) : double(mouseDownY_ - y);
    const double p = moved / extent * 100;
    // Resizing snaps to 1.25% steps; for example, 7 px on a 200 px extent is 3.5%, and 2.8 rounds
    // to 3 steps, giving 3.75%.
    const double snapped = std::nearbyint(p / 1.25) * 1.25;
    if (sizingSide_ == ilssStart)
        dragged->SetStartPercent(mouseDownStartPercent_ + snapped);
    else
        dragged->SetStopPercent(mouseDownStopPercent_ + snapped);
    InvalidateChange();
}

void TIkPlotLayoutViewer::Drop() {
    TIkPlotLayoutManager* lm = layoutManager_;
    TIkPlotLayoutObject* dragged = selectedBlock_;
    if (!lm || !dragged) return;
    TBlockObject* slot = dragOverRefBlock2_;
    // Dropping onto a band partner swaps the two objects' start/stop ranges and leaves z-orders
    // alone.
    if (overLayoutObject_ && slot) {
        TIkPlotLayoutObject* partner = overLayoutObject_;
        const double s = dragged->StartPercent(), e = dragged->StopPercent();
        dragged->SetStartStop(partner->StartPercent(), partner->StopPercent());
        partner->SetStartStop(s, e);
        onChange_(this);
        return;
    }
    if (!slot) return;
    TIkPlotLayoutObject* target = SlotObject(slot, dragged);
    if (slot->Horizontal == dragged->Horizontal()) {
        // Inserting beside a band gives the dragged object the full 0–100 range, even when the
        // slot has no occupant to reorder against.
        if (insertDirection_ == iidBelow || insertDirection_ == iidAbove) {
            if (target) {
                // The removal closes the dragged object's gap: the target's place is read after it.
                lm->RemoveZOrder(dragged);
                lm->InsertZOrder(dragged, target->ZOrder(), insertDirection_);
            }
            dragged->SetStartPercent(0);
            dragged->SetStopPercent(100);
        } else {
            // A merge divides the band evenly among its current members plus the dragged object,
            // which goes last.
            std::vector<TIkPlotLayoutObject*> band;
            for (int i = 0; i < lm->Count(); ++i) {
                TIkPlotLayoutObject* o = lm->GetItem(i);
                if (o == dragged || IsDataView(o) || IsDataViewLayout(o)) continue;
                if (o->Horizontal() == slot->Horizontal && o->ZOrder() == slot->ZOrder) band.push_back(o);
            }
            band.push_back(dragged);
            // For example, two members plus the dragged object give a step of 33.33, so the ranges
            // are 0–33.3, 33.3–66.7 and 66.7–100.
            const double step = 100.0 / double(band.size());
            for (size_t a = 0; a < band.size(); ++a) {
                band[a]->SetStopPercent(step * double(a + 1));
                band[a]->SetStartPercent(step * double(a));
            }
            if (target) {
                lm->RemoveZOrder(dragged);
                lm->InsertZOrder(dragged, target->ZOrder(), iidMerge);
            }
        }
        onChange_(this);
    } else if (target) {
        lm->RemoveZOrder(dragged);
        dragged->SetHorizontal(!dragged->Horizontal());
        lm->InsertZOrder(dragged, target->ZOrder(), insertDirection_);
        onChange_(this);
    }
}

void TIkPlotLayoutViewer::ikMouseUp(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft) return;
    mouseDown_ = false;
    if (editMode_ == ilemDrag) {
        Drop();
    } else if (editMode_ == ilemSize && resizeBlock_) {
        onChange_(this);
    }
    // The state is cleared even when the drop did nothing, so the next press starts clean.
    CancelOperation();
    InvalidateChange();
}
