/*
 * Implements a check box and a radio group that paint themselves completely in ikPaintTo over
 * their parent's pixels and turn mouse and keyboard input into changes of Checked or ItemIndex.
 * Each setter that changes state requests a repaint and calls DoChange. DoChange does nothing
 * while loading; otherwise it fires the protected change hook, then OnChange, then OnChangeUser
 * when the change is marked as the user's. Input handlers mark a change as the user's by wrapping
 * the setter call in a FlagScope. The radio group stores its item layout during each paint, and
 * ItemAt and ItemCentre read that stored layout, so hit-testing follows the last paint.
 */
#include "kits/ploteditor/IkCheckBox.h"

#include "kits/instruments/base/IkUtils.h"

#include <QFontMetrics>
#include <cmath>

namespace {

// Sets a flag for the duration of a scope, clearing it on every path.
class FlagScope {
public:
    // Binds to the caller's flag, so the flag must outlive the scope; the destructor always sets
    // it false and does not restore an earlier true.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

constexpr unsigned kCaptionFormat = IK_TF_LEFT | IK_TF_VCENTER;                 // 17
constexpr unsigned kItemFormat = IK_TF_LEFT | IK_TF_VCENTER | IK_TF_NOCLIP;    // 529

// A one-pixel line that leaves out its end point.
void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
}

}  // namespace

// ---------------------------------------------------------------- TIkCheckBox

// Transparent from the start, not only from the first paint on: Qt leaves out the parent's pixels
// behind a widget that is opaque when a paint begins, so a control first painted after its page
// was switched to showed the window's face colour (a grey box over a white page).
TIkCheckBox::TIkCheckBox(IComponent* owner, QWidget* parent) : TIkCustomComponent(owner, parent) {
    SetTransparent(true);
    SetTabStop(true);
    autoSize_ = false;  // the constructed size is the listed one, not the caption's
    SetCaption(QStringLiteral("Caption"));
    autoSize_ = true;
    // The 97 by 17 size holds until a later caption, font, Loaded or AutoSize change calls
    // DoAutoSize.
    SetBounds(Left(), Top(), 97, 17);
}

TIkCheckBox::~TIkCheckBox() = default;

void TIkCheckBox::TextChanged() {
    // A new caption changes the needed width, so the size is recomputed before the repaint is
    // requested.
    DoAutoSize();
    InvalidateChange();
}

void TIkCheckBox::FontChanged() {
    TIkCustomComponent::FontChanged();
    DoAutoSize();
    InvalidateChange();
}

void TIkCheckBox::Loaded() {
    // DoAutoSize is skipped while loading, so sizing to the streamed caption and font happens
    // here, after the base class has finished loading.
    TIkCustomComponent::Loaded();
    DoAutoSize();
}

void TIkCheckBox::SetChecked(bool value) {
    // An unchanged value returns before the edit request, so no veto check, event or OPC output
    // happens.
    if (value == checked_) return;
    bool allow = true;
    // A handler can set allow to false to veto the change; checked_ then stays as it was.
    OnRequestEdit(this, QStringLiteral("Checked"), allow);
    if (!allow) return;
    checked_ = value;
    InvalidateChange();
    // DoChange skips its events while loading, but OPCOutputData below still runs with the new
    // value.
    DoChange();
    OPCOutputData(QStringLiteral("Checked"), value);
}

void TIkCheckBox::SetAlignment(StdEnums::TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    InvalidateChange();
}

void TIkCheckBox::SetAutoSize(bool on) {
    if (on == autoSize_) return;
    autoSize_ = on;
    DoAutoSize();
    InvalidateChange();
}

void TIkCheckBox::DoChange() {
    if (IsLoading()) return;
    OnChangeProtected(this, QStringLiteral("Checked"));
    OnChange()(this);
    // In this file userGenerated_ is set only by the mouse-up and Space-up handlers, so a
    // SetChecked called from code fires OnChange alone.
    if (userGenerated_) OnChangeUser()(this);
}

void TIkCheckBox::DoAutoSize() {
    // Skipped when AutoSize is off, while loading, or when re-entered from its own SetBounds.
    if (!autoSize_ || IsLoading() || doingAutoSize_) return;
    FlagScope guard(doingAutoSize_);
    const QFontMetrics fm(Font()->ToQFont());
    // Example: caption advance 60 and font height 13 give a size of 80 by 17.
    const int w = fm.horizontalAdvance(Caption()) + 20;
    const int h = fm.height() + 4;
    int left = Left();
    // With taLeftJustify the box sits at the right, so the left edge moves to keep the right edge
    // fixed: Left 10, Width 97 and new width 80 give left 27, and the right edge stays at 107.
    if (alignment_ == StdEnums::taLeftJustify && w != Width()) left = left + Width() - w;
    SetBounds(left, Top(), w, h);
}

TRect TIkCheckBox::BoxRect() const {
    // The box is 13 by 13 around half the height: Height 17 gives h 8, so the box spans rows 1 to
    // 14; it sits at the right edge for taLeftJustify and at x 0 otherwise.
    const int h = Height() / 2;
    return alignment_ == StdEnums::taLeftJustify ? TRect(Width() - 13, h - 7, Width(), h + 6)
                                                 : TRect(0, h - 7, 13, h + 6);
}

void TIkCheckBox::ikPaintTo(TCanvas* canvas) {
    SetTransparent(true);
    DrawBackGround(canvas, BackGroundColor());
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsSolid);
    const int tw = canvas->TextWidth(Caption());
    const int th = canvas->TextHeight(Caption());
    const int h = Height() / 2;
    const int t = h - th / 2 - 1;
    const TRect box = BoxRect();
    // The text starts at x 1 when the box is on the right and at x 18, past the box, otherwise; t
    // centres it on Height/2.
    TRect text = alignment_ == StdEnums::taLeftJustify ? TRect(1, t, tw + 1, t + th) : TRect(18, t, tw + 18, t + th);

    // The box fills with the background colour while pressed by mouse or Space or when disabled,
    // and white otherwise.
    canvas->Brush()->SetColor(mouseDown_ || keyDown_ || !Enabled() ? BackGroundColor() : clWhite);
    canvas->FillRect(box);
    DrawBorderFrame(canvas, box, 0);

    canvas->Brush()->SetStyle(bsClear);
    DrawTextWithFlags(canvas, Caption(), text, kCaptionFormat, Enabled(), BackGroundColor());

    if (checked_) {
        canvas->Pen()->SetColor(clBlack);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        const int l = box.Left;
        // Three polylines, each one pixel higher than the last, draw a tick three pixels thick.
        for (int d = 0; d < 3; ++d)
            canvas->Polyline({TPoint(l + 3, h - d), TPoint(l + 5, h + 2 - d), TPoint(l + 10, h - 3 - d)});
    }

    if (HasFocus()) {
        // The text rectangle grows by one pixel (two at the bottom) and is clamped inside the
        // control so the focus mark is never cut off.
        TRect f(text.Left - 1, text.Top - 1, text.Right + 1, text.Bottom + 2);
        f.Left = std::max(f.Left, 0);
        f.Top = std::max(f.Top, 0);
        f.Right = std::min(f.Right, Width() - 1);
        f.Bottom = std::min(f.Bottom, Height() - 1);
        canvas->Font()->SetColor(clWhite);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBlack);
        DrawFocusRectangle(canvas, f);
    }
}

void TIkCheckBox::DoSetFocus() {
    TIkCustomComponent::DoSetFocus();
    InvalidateNow();
}

void TIkCheckBox::DoKillFocus() {
    // Dropping the press flags means a release after focus has left neither toggles nor leaves the
    // box drawn pressed.
    mouseDown_ = false;
    keyDown_ = false;
    InvalidateChange();
    TIkCustomComponent::DoKillFocus();
}

void TIkCheckBox::ikMouseDown(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft) return;
    FocusControlWindow(this);
    mouseDown_ = true;
    InvalidateChange();
}

void TIkCheckBox::ikMouseUp(TMouseButton, TShiftState, int x, int y) {
    if (!mouseDown_) return;
    InvalidateChange();
    mouseDown_ = false;
    FlagScope user(userGenerated_);
    // Toggles only when released inside the control, so dragging off before release cancels;
    // userGenerated_ is true during SetChecked and false again after.
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) SetChecked(!checked_);
}

void TIkCheckBox::ikKeyDown(int& key, TShiftState) {
    // Only Space starts a key press; clearing mouseDown_ cancels a mouse press so its release
    // cannot toggle too.
    if (key != Qt::Key_Space) return;
    mouseDown_ = false;
    keyDown_ = true;
    InvalidateChange();
}

void TIkCheckBox::ikKeyUp(int& key, TShiftState) {
    if (key == Qt::Key_Space && keyDown_) {
        InvalidateChange();
        keyDown_ = false;
        FlagScope user(userGenerated_);
        SetChecked(!checked_);
    }
    // A release of any key ends a pending Space press.
    keyDown_ = false;
}

// ---------------------------------------------------------------- TIkRadioGroup

// Transparent from the start, as the check box.
TIkRadioGroup::TIkRadioGroup(IComponent* owner, QWidget* parent) : TIkCustomComponent(owner, parent) {
    SetTransparent(true);
    SetTabStop(true);
    SetCaption(QStringLiteral("Radio Group"));
    SetBounds(Left(), Top(), 97, 17);
}

TIkRadioGroup::~TIkRadioGroup() = default;

void TIkRadioGroup::TextChanged() { InvalidateChange(); }

void TIkRadioGroup::FontChanged() {
    TIkCustomComponent::FontChanged();
    NormaliseIndex();
}

void TIkRadioGroup::SetItems(const QStringList& items) {
    items_ = items;
    // Shrinking the list pulls ItemIndex down to the last item, or to -1 for an empty list,
    // without calling DoChange.
    NormaliseIndex();
}

void TIkRadioGroup::NormaliseIndex() {
    if (itemIndex_ < -1) itemIndex_ = -1;
    if (itemIndex_ > int(items_.size()) - 1) itemIndex_ = int(items_.size()) - 1;
    InvalidateChange();
}

void TIkRadioGroup::SetItemIndex(int index) {
    // Out-of-range values are clamped, not rejected: with 3 items, 7 becomes 2 and -5 becomes -1;
    // with no items every value becomes -1.
    index = std::clamp(index, -1, int(items_.size()) - 1);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    // The pressed index follows the selection, so an arrow key highlights the newly selected item.
    mouseDownIndex_ = index;
    InvalidateChange();
    DoChange();
}

void TIkRadioGroup::SetColumns(int columns) {
    // Zero and negative counts are ignored, so columns_ stays at least 1 for the divisions in
    // painting.
    if (columns <= 0 || columns == columns_) return;
    columns_ = columns;
    InvalidateChange();
}

void TIkRadioGroup::DoChange() {
    if (IsLoading()) return;
    OnChangeProtected(this, QStringLiteral("ItemIndex"));
    OnChange()(this);
    // Besides userGenerated_ from this control's mouse handler, the base class's UserGenerated()
    // also marks the change as the user's.
    if (userGenerated_ || UserGenerated()) OnChangeUser()(this);
}

int TIkRadioGroup::ItemAt(int x, int y) const {
    // Before the first paint with items, and in a group too small for its rows, there is no
    // spacing to divide by: nothing is hit.
    if (maxRows_ <= 0 || !(itemsRowSpacing_ > 0)) return -1;
    // Rows round to nearest: row start 26 and spacing 20 put y 46 on row 1 and y 35 (0.45) on row
    // 0; the result can fall outside 0..n-1, which ikMouseUp checks.
    const int row = IkRoundEven((y - itemsRowStart_) / itemsRowSpacing_);
    if (columns_ <= 1) return row;
    if (!(itemsColSpacing_ > 0)) return -1;
    // Columns truncate after a 6-pixel shift, and items fill column by column: column start 14,
    // spacing 100 and 3 rows put x 108 in column 1, so row 1 there is item 4.
    const int column = int(std::trunc((x - itemsColStart_ + 6) / itemsColSpacing_));
    return row + column * maxRows_;
}

TPoint TIkRadioGroup::ItemCentre(int i) const {
    // Before any layout exists, every item maps to the start point.
    if (maxRows_ <= 0) return TPoint(itemsColStart_, itemsRowStart_);
    // Inverse of ItemAt: the column is i / maxRows and the row i % maxRows, so item 4 with 3 rows
    // sits in column 1, row 1.
    return TPoint(IkRoundEven((i / maxRows_) * itemsColSpacing_) + itemsColStart_,
                  IkRoundEven((i % maxRows_) * itemsRowSpacing_) + itemsRowStart_);
}

void TIkRadioGroup::ikPaintTo(TCanvas* canvas) {
    SetTransparent(true);
    DrawBackGround(canvas, BackGroundColor());
    const int H = Height(), W = Width();
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsSolid);
    const int aw = canvas->TextWidth(QStringLiteral("A"));
    const int ah = canvas->TextHeight(QStringLiteral("ABC"));
    const int h = ah / 2;

    // Etched group frame whose top line runs through the caption row.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(clBtnHighlight);
    Line(canvas, 1, h + 1, W - 2, h + 1);
    Line(canvas, 1, h + 1, 1, H - 1);
    canvas->Pen()->SetColor(clBtnShadow);
    // The shadow rectangle's far edges are at W-2 and H-2, which leaves the last column and row
    // for the highlight lines drawn next.
    canvas->Polyline({TPoint(0, h), TPoint(W - 2, h), TPoint(W - 2, H - 2), TPoint(0, H - 2), TPoint(0, h)});
    canvas->Pen()->SetColor(clBtnHighlight);
    Line(canvas, W - 1, h + 1, W - 1, H - 1);
    Line(canvas, W - 1, H - 1, 0, H - 1);

    // Caption on a window-coloured field over the frame.
    canvas->Brush()->SetColor(clWindow);
    canvas->Brush()->SetStyle(bsSolid);
    // The caption starts one 'A' width in, and its filled field covers the frame line behind it.
    TRect cap(aw, 0, aw + canvas->TextWidth(Caption()), canvas->TextHeight(Caption()));
    canvas->FillRect(cap);
    DrawTextWithFlags(canvas, Caption(), cap, kCaptionFormat, Enabled(), BackGroundColor());

    const int n = int(items_.size());
    // With no items, only the frame and caption are drawn, and the layout stored by an earlier
    // paint is kept.
    if (n < 1) return;
    const int c = columns_;
    // The row count is n divided by the columns, rounded up: 5 items in 2 columns give 3 rows.
    maxRows_ = n / c + (n % c != 0 ? 1 : 0);
    // The division happens in integers before the conversion, so spacing is whole pixels: H 100,
    // text height 16 and 4 rows give (100-16-4)/4 = 20, and the first centre lands at 16+10 = 26.
    itemsRowSpacing_ = double((H - ah - ah / 4) / maxRows_);
    itemsRowStart_ = IkRoundEven(ah + itemsRowSpacing_ / 2);
    itemsColStart_ = 14;
    // Columns split the width after the 14-pixel margin, also in whole pixels: W 214 with 2
    // columns gives 100.
    itemsColSpacing_ = double((W - 14) / c);

    for (int i = 0; i < n; ++i) {
        const TPoint p = ItemCentre(i);
        const int x = p.X, y = p.Y;
        // An item is drawn pressed only while a mouse or key press is on it.
        const bool pressed = (mouseDown_ || keyDown_) && mouseDownIndex_ == i;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(pressed ? clBtnFace : clWhite);
        canvas->Pen()->SetColor(pressed ? clBtnFace : clWhite);
        canvas->Rectangle(x - 3, y - 4, x + 5, y + 4);

        struct Seg { int x1, y1, x2, y2; };
        auto ring = [&](TColor colour, std::initializer_list<Seg> segs) {
            canvas->Pen()->SetColor(colour);
            for (const Seg& s : segs) Line(canvas, x + s.x1, y + s.y1, x + s.x2, y + s.y2);
        };
        // Each ring draws fixed one-pixel segments relative to the item centre, dark ones mostly
        // up and left and light ones down and right, forming the sunken round button.
        ring(cl3DDkShadow, {{-4, -2, -4, 2}, {-3, 2, -3, 3}, {-3, -3, -3, -5}, {-3, -4, -1, -4}, {-1, -5, 3, -5}, {3, -4, 5, -4}});
        ring(clBtnShadow, {{-5, -2, -5, 2}, {-4, 2, -4, 4}, {-4, -3, -4, -5}, {-3, -5, -1, -5}, {-1, -6, 3, -6}, {3, -5, 5, -5}});
        ring(clBtnFace, {{6, -3, 6, -5}, {6, 2, 6, 6}, {5, -2, 5, 2}, {4, -3, 4, -2}, {4, 2, 4, 4}, {5, 4, 5, 6},
                         {-5, 5, -1, 5}, {3, 5, 5, 5}, {-1, 4, 3, 4}, {3, 3, 4, 3}, {-3, 3, -1, 3}});
        ring(clBtnHighlight, {{5, -3, 5, -5}, {6, -2, 6, 2}, {5, 2, 5, 4}, {3, 4, 5, 4}, {-1, 5, 3, 5}, {-3, 4, -1, 4}});

        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(Font()->Color());
        const int tw = canvas->TextWidth(items_[i]);
        const int th = canvas->TextHeight(items_[i]);
        // The item text starts 12 pixels right of the button centre and is centred on it
        // vertically.
        TRect text(x + 12, y - th / 2, x + 12 + tw, y + th / 2);
        DrawTextWithFlags(canvas, items_[i], text, kItemFormat, Enabled(), BackGroundColor());

        if (itemIndex_ == i) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clBlack);
            canvas->Pen()->SetColor(clBlack);
            canvas->Ellipse(x - 1, y - 2, x + 3, y + 2);
        }
        // The focus mark follows the pressed item during a mouse press and the selected item
        // otherwise.
        if (HasFocus() && ((mouseDown_ && mouseDownIndex_ == i) || (!mouseDown_ && itemIndex_ == i))) {
            TRect f(text.Left - 1, text.Top - 1, text.Right + 1, text.Bottom + 3);
            canvas->Font()->SetColor(clWhite);
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clBlack);
            DrawFocusRectangle(canvas, f);
        }
    }
}

void TIkRadioGroup::DoSetFocus() {
    TIkCustomComponent::DoSetFocus();
    InvalidateNow();
}

void TIkRadioGroup::DoKillFocus() {
    // As in the check box, pending presses are dropped, so a release after focus loss selects
    // nothing.
    mouseDown_ = false;
    keyDown_ = false;
    InvalidateChange();
    TIkCustomComponent::DoKillFocus();
}

void TIkRadioGroup::ikMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft) return;
    FocusControlWindow(this);
    mouseDown_ = true;
    // Records the item under the press; this is -1 before the first layout and can be out of
    // range.
    mouseDownIndex_ = ItemAt(x, y);
    InvalidateChange();
}

void TIkRadioGroup::ikMouseMove(TShiftState, int x, int y) {
    if (!mouseDown_) return;
    // While the button is held, the pressed highlight follows the pointer.
    mouseDownIndex_ = ItemAt(x, y);
    InvalidateChange();
}

void TIkRadioGroup::ikMouseUp(TMouseButton, TShiftState, int x, int y) {
    if (!mouseDown_) return;
    InvalidateChange();
    mouseDown_ = false;
    FlagScope user(userGenerated_);
    // Selects only when released over the same in-range item that was pressed; userGenerated_ is
    // set while SetItemIndex runs.
    if (mouseDownIndex_ >= 0 && mouseDownIndex_ < int(items_.size()) && ItemAt(x, y) == mouseDownIndex_)
        SetItemIndex(mouseDownIndex_);
}

void TIkRadioGroup::ikKeyDown(int& key, TShiftState) {
    // Set for any key, so the pressed highlight shows on the item that SetItemIndex marks; ikKeyUp
    // clears it.
    keyDown_ = true;
    const int n = int(items_.size());
    if (key == Qt::Key_Right || key == Qt::Key_Down) {
        // Arrow keys are consumed by zeroing key, and the selection wraps: Right on the last item
        // goes to 0, and Left on the first goes to n-1.
        key = 0;
        SetItemIndex(itemIndex_ + 1 == n ? 0 : itemIndex_ + 1);
    } else if (key == Qt::Key_Left || key == Qt::Key_Up) {
        key = 0;
        SetItemIndex(itemIndex_ == 0 ? n - 1 : itemIndex_ - 1);
    }
    InvalidateChange();
}

void TIkRadioGroup::ikKeyUp(int&, TShiftState) {
    keyDown_ = false;
    InvalidateChange();
}
