/*
 * Builds a rounded edit box out of three layers. TRoundPanel paints a rounded body between a left
 * and a right indent. TRoundControlPanel places a collection of small picture buttons in four
 * zones and uses one walk over them both to paint and to hit-test, tracking each item's State (0
 * normal, 1 hover, 2 pressed) from mouse events. TRoundEdit embeds a TEmptyEdit line edit that
 * shows grey placeholder text when empty and forwards its key, mouse and focus events to the box's
 * handlers. The edit is laid out in the gap between the control zones, and the box height is
 * fixed.
 */
#include "kits/styled/RoundEdit.h"

#include "kits/styled/GdipFill.h"
#include "kits/styled/SkTrackBar.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolTip>

#include <memory>

namespace {

// Mapping order: the explicit cases, then VirtualKeyOf. If VirtualKeyOf returns the key unchanged,
// digits and letters map to their ASCII codes (Key_5 gives '5'), and any other key keeps its low
// 16 bits.
int EditVirtualKey(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Insert: return 0x2D;
    // Plus and minus: the keypad's own codes, else the main keyboard's "=+" and "-" keys.
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Underscore: return 189;
    default: break;
    }
    const int k = VirtualKeyOf(e->key());
    if (k != e->key()) return k;
    if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) return '0' + (e->key() - Qt::Key_0);
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return 'A' + (e->key() - Qt::Key_A);
    return e->key() & 0xFFFF;
}

TMouseButton ButtonOf(Qt::MouseButton b) {
    // Any button other than right or middle is reported as left.
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

} // namespace

// ---------------------------------------------------------------- TRoundPanel

TRoundPanel::TRoundPanel(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    SetColor(clWindow);
    SetBounds(Left(), Top(), 200, 100);
}

void TRoundPanel::SetRounding(int v) {
    if (v == rounding_) return;
    rounding_ = v;
    // The rounding feeds the edit's position, so the content is laid out again before repainting.
    LayoutContent();
    Invalidate();
}

void TRoundPanel::SetBorderColor(TColor v) {
    if (v == borderColor_) return;
    borderColor_ = v;
    Invalidate();
}

void TRoundPanel::ColorChanged() {
    TCustomControl::ColorChanged();
    Repaint();
}

// Setting all four fill colours to the body colour makes the rounded fill solid. The rectangle
// runs between the indents and is one pixel smaller than the widget so the border stays inside it;
// for example, with Width 200 and indents 10 and 20, it starts at x 10 and is 169 wide.
void TRoundPanel::PaintBody() {
    TGDIPFill fill;
    fill.SetBorderColor(TColorOf(ColorToRGB(borderColor_)));
    fill.SetRounding(rounding_);
    fill.SetRoundingType(rtBoth);
    const TColor body = TColorOf(ColorToRGB(Color()));
    fill.SetColor(body);
    fill.SetColorTo(body);
    fill.SetColorMirror(body);
    fill.SetColorMirrorTo(body);
    TGPGraphics g(Canvas()->Painter());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    fill.Fill(&g, RectFOf(float(indentLeft_), 0, float(Width() - 1 - indentRight_ - indentLeft_), float(Height() - 1)));
    // The shadow is a line along the top row between the rounded corners, plus a quarter arc at
    // the top-right corner.
    if (shadowColor_ != clNone) {
        TGPPen pen(OpaqueArgb(shadowColor_), 1.0f);
        g.DrawLine(&pen, float(rounding_ + indentLeft_), 1, float(Width() - rounding_ - indentRight_), 1);
        g.DrawArc(&pen, float(Width() - rounding_ - 3 - indentRight_), 1, float(rounding_), float(rounding_), -90, 90);
    }
}

void TRoundPanel::Paint() { PaintBody(); }

// ---------------------------------------------------------------- items

TRoundControl::TRoundControl(TCollection* collection)
    : TCollectionItem(collection), picture_(new TSkGDIPPicture(this)), pictureHover_(new TSkGDIPPicture(this)),
      pictureDown_(new TSkGDIPPicture(this)) {
    // Any change to one of the item's three pictures is reported through the collection.
    for (TSkGDIPPicture* p : {picture_, pictureHover_, pictureDown_})
        connect(p, &TPersistent::changed, this, [this] { ItemChanged(); });
}

void TRoundControl::ItemChanged() {
    if (TCollection* c = Collection()) {
        c->BeginUpdate();
        c->EndUpdate(); // runs the collection's Update, which reports the change
    }
}

void TRoundControl::Assign(const TPersistent* source) {
    auto* s = qobject_cast<const TRoundControl*>(source);
    // Sources that are not a TRoundControl are ignored.
    if (!s) return;
    hint_ = s->hint_;
    imageIndex_ = s->imageIndex_;
    imageIndexDown_ = s->imageIndexDown_;
    imageIndexHover_ = s->imageIndexHover_;
    position_ = s->position_;
    dropDown_ = s->dropDown_;
}

// Width is the picture width plus a 2-pixel gap, plus 5 for a drop-down arrow; for example, a 16
// by 16 picture with a drop-down gives 23 by 16. Items without a picture use the collection's
// ImageWidth and ImageHeight.
QSize TRoundControls::ControlSize(int index) const {
    TRoundControl* item = GetItem(index);
    const int extra = item->DropDown() ? 5 : 0;
    if (!item->Picture()->Empty()) {
        item->Picture()->GetImageSizes();
        return {item->Picture()->Width() + 2 + extra, item->Picture()->Height()};
    }
    return {ImageWidth + 2 + extra, ImageHeight};
}

void TRoundControls::UpdateSizes() {
    LeftSize = LeftInControlSize = RightSize = 0;
    // The right-in-control zone starts at 2 pixels; the other zones start at 0.
    RightInControlSize = 2;
    for (int i = 0; i < Count(); ++i) {
        const int w = ControlSize(i).width();
        switch (GetItem(i)->Position()) {
        case cpLeftInControl: LeftInControlSize += w; break;
        case cpRightInControl: RightInControlSize += w; break;
        case cpLeft: LeftSize += w; break;
        case cpRight: RightSize += w; break;
        }
    }
}

// ---------------------------------------------------------------- TRoundControlPanel

TRoundControlPanel::TRoundControlPanel(IComponent* owner, QWidget* parent)
    : TRoundPanel(owner, parent), controls_(new TRoundControls(this)) {
    connect(controls_, &TPersistent::changed, this, [this] { ControlsChanged(); });
    setMouseTracking(true);
}

void TRoundControlPanel::SetImageSize(int width, int height) {
    controls_->ImageWidth = width;
    controls_->ImageHeight = height;
    // The image size changes the width of items without a picture, so the zones are recomputed.
    ControlsChanged();
}

void TRoundControlPanel::ControlsChanged() {
    controls_->UpdateSizes();
    // The outer zones become the panel's indents, so PaintBody draws the rounded body only between
    // them.
    indentLeft_ = controls_->LeftSize;
    indentRight_ = controls_->RightSize;
    LayoutContent();
    Invalidate();
}

void TRoundControlPanel::DoControlClick(int index) { onControlClick_(this, index); }

// Painting and hit-testing share this walk, so what is drawn and what is hit always line up. There
// is one running x per zone, indexed by the position value, and each item sits at its zone's
// cursor, centred vertically, before the cursor advances. For example, with Width 200, RightSize
// 30, RightInControlSize 22 and Rounding 10, the right-in zone starts at 143 and the right zone at
// 172.
int TRoundControlPanel::WalkItems(bool draw, int hitX, int* hitItemX) {
    const int half = Rounding() / 2;
    int xs[4];
    xs[cpLeft] = 0;
    xs[cpLeftInControl] = controls_->LeftSize + half;
    xs[cpRightInControl] = Width() - controls_->RightSize - controls_->RightInControlSize - half;
    xs[cpRight] = Width() - controls_->RightSize + 2;
    int hit = -1;
    for (int i = 0; i < controls_->Count(); ++i) {
        const QSize size = controls_->ControlSize(i);
        int& x = xs[controls_->GetItem(i)->Position()];
        const int y = (Height() - size.height()) / 2;
        if (draw) DrawControl(x, y, i);
        // The test is strict on both edges, so hitX -1 never matches. When items overlap, the
        // later one wins.
        if (x < hitX && hitX < x + size.width()) {
            hit = i;
            if (hitItemX) *hitItemX = x;
        }
        x += size.width();
    }
    return hit;
}

int TRoundControlPanel::ControlAtPos(int x, int) { return WalkItems(false, x, nullptr); }

void TRoundControlPanel::DrawControl(int x, int y, int index) {
    TRoundControl* item = controls_->GetItem(index);
    int w = 0;
    TGPGraphics g(Canvas()->Painter());
    if (item->Picture()->Empty()) {
        // An empty main picture still reserves ImageWidth, so a drop-down arrow sits where the
        // image would be.
        w = controls_->ImageWidth; // no image list in this port: nothing to draw
    } else {
        TSkGDIPPicture* p = item->Picture();
        // The hover and pressed pictures replace the normal one only when they hold an image.
        if (item->State == 1 && !item->PictureHover()->Empty()) p = item->PictureHover();
        if (item->State == 2 && !item->PictureDown()->Empty()) p = item->PictureDown();
        p->GetImageSizes();
        p->GDIPDraw(&g, Bounds(x, y, p->Width(), p->Height()));
        w = p->Width();
    }
    if (item->DropDown()) {
        g.SetSmoothingMode(SmoothingModeHighQuality);
        TGPSolidBrush black(OpaqueArgb(clBlack));
        // The arrow is a 6-pixel-wide triangle pointing down, from y+5 to y+9, just right of the
        // image.
        const TGPPointF tri[3] = {PointFOf(float(x + w), float(y + 5)), PointFOf(float(x + w + 6), float(y + 5)),
                                  PointFOf(float(x + w + 3), float(y + 9))};
        g.FillPolygon(&black, tri, 3);
    }
}

void TRoundControlPanel::Paint() {
    PaintBody();
    WalkItems(true, -1, nullptr);
}

void TRoundControlPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TRoundPanel::MouseDown(button, shift, x, y);
    const int hit = ControlAtPos(x, y);
    if (hit < 0) return;
    controls_->GetItem(hit)->State = 2;
    Invalidate();
}

// Hover moves to the item under the pointer and is cleared on all others. An item that is already
// pressed keeps state 2. Over a gap the method returns early and keeps the existing hover.
void TRoundControlPanel::MouseMove(TShiftState shift, int x, int y) {
    TRoundPanel::MouseMove(shift, x, y);
    const int hit = ControlAtPos(x, y);
    if (hit < 0) return;
    bool changed = false;
    for (int i = 0; i < controls_->Count(); ++i) {
        TRoundControl* item = controls_->GetItem(i);
        if (i != hit && item->State == 1) {
            item->State = 0;
            changed = true;
        }
    }
    if (controls_->GetItem(hit)->State == 0) {
        controls_->GetItem(hit)->State = 1;
        changed = true;
    }
    if (changed) Invalidate();
}

void TRoundControlPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TRoundPanel::MouseUp(button, shift, x, y);
    const int hit = ControlAtPos(x, y);
    if (hit < 0) return;
    // The click event fires for the item under the release point before its state goes back to
    // normal.
    DoControlClick(hit);
    controls_->GetItem(hit)->State = 0;
    Invalidate();
}

void TRoundControlPanel::leaveEvent(QEvent* e) {
    TRoundPanel::leaveEvent(e);
    // Leaving the panel clears hover states only; a pressed item stays pressed.
    bool changed = false;
    for (int i = 0; i < controls_->Count(); ++i)
        if (controls_->GetItem(i)->State == 1) {
            controls_->GetItem(i)->State = 0;
            changed = true;
        }
    if (changed) Invalidate();
}

bool TRoundControlPanel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int hit = ControlAtPos(help->pos().x(), help->pos().y());
        // Items without a hint fall through to the base handling.
        if (hit >= 0 && !controls_->GetItem(hit)->Hint().isEmpty()) {
            QToolTip::showText(help->globalPos(), controls_->GetItem(hit)->Hint(), this);
            return true;
        }
    }
    return TRoundPanel::event(e);
}

// ---------------------------------------------------------------- TEmptyEdit

TEmptyEdit::TEmptyEdit(TRoundEdit* box) : QLineEdit(box), box_(box) {
    setFrame(false);
    setFocusPolicy(Qt::StrongFocus);
    // Every text change, by typing or by SetText, fires the box's OnChange. A repaint is requested
    // so the placeholder appears or disappears.
    connect(this, &QLineEdit::textChanged, this, [this] {
        box_->onChange_(box_);
        if (!EmptyText.isEmpty()) update();
    });
}

void TEmptyEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    // The placeholder is painted in grey 8-point text over the empty edit, after the normal
    // painting, with its baseline at the font's ascent.
    if (text().isEmpty() && !EmptyText.isEmpty()) {
        QPainter p(this);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setFont(QFont(MapFontFamily(QStringLiteral("Tahoma")), 8));
        p.drawText(QPoint(3, QFontMetrics(p.font()).ascent()), EmptyText);
    }
}

void TEmptyEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Auto-select runs before OnEnter, so the handler sees the text already selected.
    if (box_->autoSelect_) selectAll();
    if (!EmptyText.isEmpty() && text().isEmpty()) update();
    box_->onEnter_(box_);
}

void TEmptyEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!EmptyText.isEmpty() && text().isEmpty()) update();
    box_->onExit_(box_);
}

void TEmptyEdit::keyPressEvent(QKeyEvent* e) {
    int key = EditVirtualKey(e);
    box_->onKeyDown_(box_, key, ShiftStateOf(e->modifiers(), Qt::NoButton));
    if (key == 0) return; // a handler swallowed the key
    // Only printable characters reach OnKeyPress. A handler can set the character to null to drop
    // it, or replace it, in which case an event carrying the new character is sent instead.
    if (!e->text().isEmpty() && e->text()[0].isPrint()) {
        QChar ch = e->text()[0];
        box_->onKeyPress_(box_, ch);
        if (ch.isNull()) return;
        if (ch != e->text()[0]) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(ch));
            QLineEdit::keyPressEvent(&changed);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TEmptyEdit::keyReleaseEvent(QKeyEvent* e) {
    int key = EditVirtualKey(e);
    box_->onKeyUp_(box_, key, ShiftStateOf(e->modifiers(), Qt::NoButton));
    QLineEdit::keyReleaseEvent(e);
}

void TEmptyEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    // The line edit handles the press first; the box's mouse events then get positions local to
    // the edit.
    box_->OnMouseDown()(box_, ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), e->pos().x(), e->pos().y());
}

void TEmptyEdit::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    box_->OnMouseUp()(box_, ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), e->pos().x(), e->pos().y());
    // OnClick fires only for a left-button release inside the edit.
    if (e->button() == Qt::LeftButton && rect().contains(e->pos())) box_->OnClick()(box_);
}

void TEmptyEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    box_->OnDblClick()(box_);
}

void TEmptyEdit::mouseMoveEvent(QMouseEvent* e) {
    QLineEdit::mouseMoveEvent(e);
    box_->OnMouseMove()(box_, ShiftStateOf(e->modifiers(), e->buttons()), e->pos().x(), e->pos().y());
}

void TEmptyEdit::enterEvent(QEnterEvent* e) {
    QLineEdit::enterEvent(e);
    box_->onMouseEnter_(box_);
}

void TEmptyEdit::leaveEvent(QEvent* e) {
    QLineEdit::leaveEvent(e);
    box_->onMouseLeave_(box_);
}

// ---------------------------------------------------------------- TRoundEdit

TRoundEdit::TRoundEdit(IComponent* owner, QWidget* parent) : TRoundControlPanel(owner, parent), edit_(new TEmptyEdit(this)) {
    // The starting geometry is replaced by LayoutContent once the box is sized.
    edit_->setGeometry(0, 5, 100, 18);
    edit_->setAutoFillBackground(true);
    SetBounds(Left(), Top(), 100, 24);
    // The box's colour and font are applied to the edit here, now that edit_ exists.
    ColorChanged();
    FontChanged();
    LayoutContent();
}

TRoundEdit::~TRoundEdit() = default;

QString TRoundEdit::GetText() const { return edit_->text(); }

void TRoundEdit::SetText(const QString& text) {
    if (text == edit_->text()) return; // the edit changes (and notifies) only for a new text
    edit_->setText(text);
}

void TRoundEdit::SetBounds(int left, int top, int width, int) {
    // The requested height is ignored; the box is always 24 pixels high.
    TRoundControlPanel::SetBounds(left, top, width, 24);
    LayoutContent();
}

void TRoundEdit::SetFocus() { edit_->setFocus(Qt::OtherFocusReason); }

void TRoundEdit::LayoutContent() {
    // edit_ is created after the base panel, so calls made before that find it null; ColorChanged
    // and FontChanged guard the same way.
    if (!edit_) return;
    const TRoundControls* c = Controls();
    // The edit starts after the left zone, the rounding and the left-in zone, and its width
    // excludes every zone and both roundings. For example, with Width 100, Rounding 8 and only the
    // 2-pixel right-in zone, it starts at 8 and is 82 wide.
    const int left = c->LeftSize + Rounding() + c->LeftInControlSize;
    const int width = Width() - 2 * Rounding() - (c->RightSize + c->RightInControlSize + c->LeftSize + c->LeftInControlSize);
    edit_->setGeometry(left, 5, std::max(0, width), 18);
}

void TRoundEdit::Resized() {
    TRoundControlPanel::Resized();
    LayoutContent();
}

void TRoundEdit::ColorChanged() {
    TRoundControlPanel::ColorChanged();
    if (!edit_) return;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    pal.setColor(QPalette::Window, ToQColor(Color()));
    edit_->setPalette(pal);
}

void TRoundEdit::FontChanged() {
    TRoundControlPanel::FontChanged();
    if (!edit_) return;
    edit_->setFont(Font()->ToQFont());
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Active, QPalette::Text, ToQColor(Font()->Color()));
    pal.setColor(QPalette::Inactive, QPalette::Text, ToQColor(Font()->Color()));
    // Disabled, the text is grey whatever the font colour, as in any disabled edit.
    pal.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
    edit_->setPalette(pal);
}

void TRoundEdit::EnabledChanged() {
    TRoundControlPanel::EnabledChanged();
    if (edit_) edit_->setEnabled(Enabled());
}

void TRoundEdit::SetAlignment(TAlignment a) {
    alignment_ = a;
    edit_->setAlignment(a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
}

void TRoundEdit::SetCharCase(TEditCharCase c) {
    charCase_ = c;
    // Only the current text is converted here.
    if (c == ecUpperCase) SetText(GetText().toUpper());
    else if (c == ecLowerCase) SetText(GetText().toLower());
}

void TRoundEdit::SetMaxLength(int v) {
    maxLength_ = v;
    // Zero or a negative value becomes 32767.
    edit_->setMaxLength(v > 0 ? v : 32767);
}

void TRoundEdit::SetNumbersOnly(bool v) {
    numbersOnly_ = v;
    // The validator is parented to the edit. It accepts digits only, including the empty text.
    edit_->setValidator(v ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_) : nullptr);
}

void TRoundEdit::SetPasswordChar(const QString& c) {
    // Only the first character is kept. An empty string or a NUL character gives normal echo; any
    // other character switches the edit to password echo.
    passwordChar_ = c.left(1);
    edit_->setEchoMode(passwordChar_.isEmpty() || passwordChar_[0] == QChar(0) ? QLineEdit::Normal : QLineEdit::Password);
}
