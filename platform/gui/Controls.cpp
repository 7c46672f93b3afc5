#include "platform/gui/Controls.h"

#include "platform/gui/Application.h"
#include "platform/gui/WindowDefinition.h"
#include "platform/gui/WindowFrameHints.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

namespace {
TMouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}
}  // namespace

// ---- TControl ----

TControl::TControl(IComponent* owner, QWidget* parent) : QWidget(parent), IComponent(owner) {
    // The font in use is the parent's (or the default): shown without an object of its own.
    QWidget::setFont(UsedFont().ToQFont());
}

TControl::~TControl() {
    SetState(TComponentState::csDestroying, true);
    DestroyComponents();
}

TControl* TControl::Parent() const { return dynamic_cast<TControl*>(parentWidget()); }

namespace {
const TFont& DefaultFont() {
    static const TFont* font = new TFont;
    return *font;
}
}  // namespace

const TFont& TControl::UsedFont() const {
    if (font_) return *font_;
    if (auto* p = Parent()) return p->UsedFont();
    return DefaultFont();
}

TFont* TControl::Font() const {
    if (!font_) {
        auto* self = const_cast<TControl*>(this);
        auto font = std::make_unique<TFont>();
        font->Assign(&UsedFont());
        font_ = std::move(font);
        QObject::connect(font_.get(), &TPersistent::changed, self, [self] { self->FontObjectChanged(); });
    }
    return font_.get();
}

TSizeConstraints* TControl::Constraints() const {
    if (!constraints_) constraints_ = std::make_unique<TSizeConstraints>();
    return constraints_.get();
}

void TControl::SetParent(QWidget* parent) {
    const bool vis = Visible();
    setParent(parent);
    if (vis && parent) show();
    ParentPropertiesChanged();
}

bool TControl::Visible() const { return !isHidden() || !testAttribute(Qt::WA_WState_ExplicitShowHide); }

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == x() && top == y() && width == this->width() && height == this->height()) return;
    const bool resized = width != this->width() || height != this->height();
    const QSize old = size();
    setGeometry(left, top, std::max(0, width), std::max(0, height));
    if (resized) FollowAnchors(size() - old);
    // A hidden widget gets its resize event only when shown: align the children now.
    if (resized && !isVisible()) AlignControls();
    if (auto* p = Parent(); p && align_ != alNone) p->AlignControls();
}

void TControl::SetAlign(TAlign a) {
    if (a == align_) return;
    align_ = a;
    if (auto* p = Parent()) p->AlignControls();
}

// Children anchored to the right or bottom edge keep their distance to it when this control is
// resized through its bounds (a child anchored to both edges of a direction stretches instead).
void TControl::FollowAnchors(QSize delta) {
    if (delta.isNull()) return;
    for (QObject* o : children()) {
        auto* c = dynamic_cast<TControl*>(o);
        if (!c || c->align_ != alNone) continue;
        const TAnchors a = c->anchors_;
        if (a == TAnchors(akLeft | akTop)) continue;
        QRect g = c->geometry();
        if (a.testFlag(akRight)) {
            if (a.testFlag(akLeft)) g.setWidth(std::max(0, g.width() + delta.width()));
            else g.translate(delta.width(), 0);
        }
        if (a.testFlag(akBottom)) {
            if (a.testFlag(akTop)) g.setHeight(std::max(0, g.height() + delta.height()));
            else g.translate(0, delta.height());
        }
        c->SetBounds(g.x(), g.y(), g.width(), g.height());
    }
}

void TControl::AlignControls() {
    TRect r = ClientRect();
    const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign a : order) {
        std::vector<TControl*> list;
        for (QObject* o : children()) {
            auto* c = dynamic_cast<TControl*>(o);
            if (c && c->align_ == a && c->Visible()) list.push_back(c);
        }
        // Controls of one alignment stack in the order of their current position.
        std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
            switch (a) {
                case alTop: return x->y() < y->y();
                case alBottom: return x->y() + x->height() > y->y() + y->height();
                case alLeft: return x->x() < y->x();
                case alRight: return x->x() + x->width() > y->x() + y->width();
                default: return false;
            }
        });
        for (TControl* c : list) {
            switch (a) {
                case alTop: c->setGeometry(r.Left, r.Top, std::max(0, r.Width()), c->height()); r.Top += c->height(); break;
                case alBottom: c->setGeometry(r.Left, r.Bottom - c->height(), std::max(0, r.Width()), c->height()); r.Bottom -= c->height(); break;
                case alLeft: c->setGeometry(r.Left, r.Top, c->width(), std::max(0, r.Height())); r.Left += c->width(); break;
                case alRight: c->setGeometry(r.Right - c->width(), r.Top, c->width(), std::max(0, r.Height())); r.Right -= c->width(); break;
                case alClient: c->setGeometry(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())); break;
                default: break;
            }
        }
    }
}

void TControl::SetCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    TextChanged();
}

void TControl::SetColor(TColor c) {
    if (c == color_ && !parentColor_) return;
    color_ = c;
    parentColor_ = false;
    ColorChanged();
}

void TControl::SetParentColor(bool on) {
    if (on == parentColor_) return;
    parentColor_ = on;
    if (on) {
        if (auto* p = Parent()) {
            color_ = p->Color();
            ColorChanged();
        }
    }
}

void TControl::SetParentFont(bool on) {
    if (on == parentFont_) return;
    // Turning it off keeps the font in use as the control's own.
    if (!on) Font();
    parentFont_ = on;
    if (on && Parent()) FollowParentFont();
}

void TControl::FontObjectChanged() {
    if (!inFontCopy_) parentFont_ = false;
    ShowUsedFont();
}

void TControl::ShowUsedFont() {
    QWidget::setFont(UsedFont().ToQFont());
    FontChanged();
    // Children that follow this control's font take the new one.
    for (QObject* o : children())
        if (auto* c = dynamic_cast<TControl*>(o); c && c->parentFont_) c->FollowParentFont();
}

void TControl::FollowParentFont() {
    if (font_) {
        inFontCopy_ = true;
        font_->Assign(&Parent()->UsedFont());
        inFontCopy_ = false;
    } else {
        ShowUsedFont();
    }
}

void TControl::ParentPropertiesChanged() {
    auto* p = Parent();
    if (!p) return;
    if (parentFont_) FollowParentFont();
    if (parentColor_) {
        color_ = p->Color();
        ColorChanged();
    }
}

void TControl::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    setEnabled(on);
    EnabledChanged();
}

void TControl::SetHint(const QString& h) {
    hint_ = h;
    setToolTip(showHint_ ? h : QString());
}

void TControl::SetShowHint(bool on) {
    showHint_ = on;
    setToolTip(on ? hint_ : QString());
}

Qt::CursorShape CursorShapeOf(TCursor c) {
    switch (c) {
        case crNone: return Qt::BlankCursor;
        case crCross: return Qt::CrossCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS: case crVSplit: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE: case crHSplit: return Qt::SizeHorCursor;
        case crUpArrow: return Qt::UpArrowCursor;
        case crHourGlass: case crSQLWait: return Qt::WaitCursor;
        case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
        case crNoDrop: case crNo: return Qt::ForbiddenCursor;
        case crAppStart: return Qt::BusyCursor;
        case crHelp: return Qt::WhatsThisCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSize: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

void TControl::SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    if (c == crDefault)
        unsetCursor();
    else
        setCursor(CursorShapeOf(c));
}

void TControl::SetTabOrder(int v) {
    if (v == tabOrder_) return;
    tabOrder_ = v;
    if (!IsLoading())
        if (auto* p = Parent()) p->ApplyChildTabOrder();
}

void TControl::SetTabStop(bool on) {
    if (on == tabStop_) return;
    tabStop_ = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void TControl::ApplyChildTabOrder() {
    std::vector<TControl*> list;
    for (QObject* o : children())
        if (auto* c = dynamic_cast<TControl*>(o); c && c->tabOrder_ >= 0) list.push_back(c);
    if (list.size() < 2) return;
    std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) { return a->tabOrder_ < b->tabOrder_; });
    // QWidget::setTabOrder (Qt 6.4) leaves the chain unchanged when the first widget is the last
    // of its window's chain; a focusable stand-in at the end of the chain, gone again at once,
    // keeps every control off that place while the order is set.
    QWidget end(window());
    end.setFocusPolicy(Qt::TabFocus);
    for (size_t i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1], list[i]);
}

void TControl::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    GuardedCall([&] { onMouseEnter_(this); });
}

void TControl::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    GuardedCall([&] { onMouseLeave_(this); });
}

void TControl::Click() { onClick_(this); }
void TControl::DblClick() { onDblClick_(this); }
void TControl::Loaded() {
    IComponent::Loaded();
    ApplyChildTabOrder();
    if (align_ != alNone)
        if (auto* p = Parent()) p->AlignControls();
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) { onMouseDown_(this, b, s, x, y); }
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) { onMouseUp_(this, b, s, x, y); }
void TControl::MouseMove(TShiftState s, int x, int y) { onMouseMove_(this, s, x, y); }
void TControl::FontChanged() { update(); }
void TControl::ColorChanged() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(color_));
    setPalette(pal);
    update();
    for (QObject* o : children())
        if (auto* c = dynamic_cast<TControl*>(o); c && c->parentColor_) {
            c->color_ = color_;
            c->ColorChanged();
        }
}
void TControl::TextChanged() { update(); }
void TControl::EnabledChanged() { update(); }
void TControl::Resized() {}

// The Qt event overrides run the framework hooks inside GuardedCall, so that an exception from
// a hook or an event handler is caught here, in our own frame, and never unwinds through Qt.

void TControl::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) pressed_ = true;
    GuardedCall([&] { MouseDown(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TControl::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    QPointer<TControl> self(this);
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(p);
    if (e->button() == Qt::LeftButton) pressed_ = false;
    GuardedCall([&] {
        MouseUp(ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        if (self && click) Click();
    });
}

void TControl::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    GuardedCall([&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TControl::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e);
    GuardedCall([&] { DblClick(); });
}

void TControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    GuardedCall([&] {
        AlignControls();
        Resized();
    });
}

bool TControl::event(QEvent* e) {
    // A child control that follows this control's font keeps that font when it leaves (as its
    // own, so that a new parent that is no control leaves it unchanged). The child still has
    // this control as its parent while the event is delivered.
    if (e->type() == QEvent::ChildRemoved)
        if (auto* c = dynamic_cast<TControl*>(static_cast<QChildEvent*>(e)->child()); c && c->parentFont_ && !c->font_)
            c->Font();
    return QWidget::event(e);
}

void TControl::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ParentChange) GuardedCall([&] { ParentPropertiesChanged(); });
    QWidget::changeEvent(e);
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(IComponent* owner, QWidget* parent) : TControl(owner, parent) {}
TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const {
    if (canvas_) return canvas_;
    if (!measureCanvas_) {
        measureImage_ = QImage(1, 1, QImage::Format_RGB32);
        measureCanvas_ = std::make_unique<TCanvas>(&measureImage_);
    }
    measureCanvas_->SetFont(&UsedFont());
    return measureCanvas_.get();
}

void TCustomControl::Paint() {
    canvas_->Brush()->SetColor(Color());
    canvas_->FillRect(ClientRect());
}

QImage TCustomControl::PaintToImage() {
    QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        TCanvas c(&img);
        c.SetFont(&UsedFont());
        c.Brush()->SetColor(Color());
        TCanvas* saved = canvas_;
        canvas_ = &c;
        try {
            Paint();
        } catch (...) {
            canvas_ = saved;
            throw;
        }
        canvas_ = saved;
    }
    return img;
}

void TCustomControl::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QImage img;
    GuardedCall([&] { img = PaintToImage(); });
    if (img.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, img);
}

// ---- TForm ----

TForm::TForm(IComponent* owner) : TControl(owner, nullptr) {
    setWindowFlag(Qt::Window, true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    ColorChanged();
}

TForm::~TForm() {
    SetState(TComponentState::csDestroying, true);
    DestroyComponents();
}

void TForm::LoadDefinition(const QString& file) {
    ReadComponentFromFile(this, file);
    onCreate_(this);
}

void TForm::SetBorderStyle(TFormBorderStyle b) {
    borderStyle_ = b;
    // A dialog border carries a title and a close button only: it neither minimises nor
    // maximises (its size is fixed by its definition).
    if (b == CtlEnums::bsDialog)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TForm::TextChanged() {
    setWindowTitle(Caption());
    TControl::TextChanged();
}

void TForm::AddHandler(const QString& name, const QVariant& event) { handlers_.insert(name.toLower(), event); }

QVariant TForm::Handler(const QString& name) const { return handlers_.value(name.toLower()); }

bool TForm::AssignField(const QString& name, IComponent* c, bool* matched) {
    auto it = fields_.find(name.toLower());
    *matched = it != fields_.end();
    if (!*matched) return false;
    return it.value()(c);
}

void TForm::SetModalResult(int r) {
    modalResult_ = r;
    if (r != 0 && isVisible() && isModal()) hide();
}

int TForm::ShowModal() {
    modalResult_ = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    QPointer<TForm> self(this);
    while (self && isVisible() && modalResult_ == 0) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!self) return mrCancel;
    setWindowModality(Qt::NonModal);
    if (isVisible()) hide();
    return modalResult_ == 0 ? int(mrCancel) : modalResult_;
}

namespace {
// The constraints a dialog window had before its frame was fixed (see FixFrame).
constexpr const char* kOwnMinimum = "kovaOwnMinimumSize";
constexpr const char* kOwnMaximum = "kovaOwnMaximumSize";

// A dialog border is fixed. Equal minimum and maximum sizes (WM_NORMAL_HINTS) tell the window
// manager so: it then offers neither resize nor maximise. They are the size the window has when
// it is shown, and its own constraints come back when it is hidden, so that a size set by code
// in between is kept.
void FixFrame(TForm* form) {
    if (form->BorderStyle() != CtlEnums::bsDialog || !form->isWindow() || form->property(kOwnMinimum).isValid()) return;
    form->setProperty(kOwnMinimum, form->minimumSize());
    form->setProperty(kOwnMaximum, form->maximumSize());
    const QSize now = form->size();
    form->setMinimumSize(now);
    form->setMaximumSize(now);
    kova::platform::ApplyFixedFrameHints(form, form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

void ReleaseFrame(TForm* form) {
    const QVariant minimum = form->property(kOwnMinimum);
    if (!minimum.isValid()) return;
    const QVariant maximum = form->property(kOwnMaximum);
    form->setProperty(kOwnMinimum, QVariant());
    form->setProperty(kOwnMaximum, QVariant());
    form->setMinimumSize(minimum.toSize());
    form->setMaximumSize(maximum.toSize());
}
}  // namespace

void TForm::PrepareFrame() { FixFrame(this); }

void TForm::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // Qt blocks input to every window outside the active modal one unless it is that
        // window's transient child; a non-modal window opened from a modal one (a name entry
        // over a list) would otherwise be shown but unusable, and open behind it. A modal
        // window opened from a modal one (the address window from the connection window) is
        // its transient child too, so that the window manager keeps it in front. Without a modal
        // window the popup parent, when shown, keeps this one in front of it the same way.
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent || parent == this || !parent->isWindow()) parent = nullptr;
        if (!parent && popupParent_ && popupParent_->window() != this && popupParent_->isVisible())
            parent = popupParent_->window();
        if (parent) {
            create();
            QWindow* own = windowHandle();
            if (own && parent->windowHandle()) {
                own->setTransientParent(parent->windowHandle());
                transientSet_ = true;
            }
        } else if (transientSet_) {
            if (QWindow* own = windowHandle()) own->setTransientParent(nullptr);
            transientSet_ = false;
        }
        FixFrame(this);
        // A window the window manager minimised keeps that state after it was hidden, and would
        // open minimised at its next showing: a modal one then blocks the main window unseen.
        // Every showing starts in the normal state.
        if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    TControl::setVisible(visible);
    if (!visible) ReleaseFrame(this);
}

bool TForm::HasCloseButton() const {
    const Qt::WindowFlags flags = windowFlags();
    return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint);
}

bool TForm::BlocksOthers() const {
    if (!isVisible()) return false;
    if (isModal()) return true;
    // A window shown while the program has disabled another visible window (the progress window
    // of a whole-unit download over the disabled main window) is the only one that takes input.
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(),
                       [this](const QWidget* w) { return w != this && w->isVisible() && !w->isEnabled(); });
}

void TForm::changeEvent(QEvent* e) {
    TControl::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized)) return;
    // A fixed dialog frame that the window manager minimised while the windows under it wait for
    // it: they stay blocked, so it comes back at once (after this state change has been delivered).
    if (borderStyle_ != CtlEnums::bsDialog || !BlocksOthers()) return;
    QTimer::singleShot(0, this, [this] {
        if (!BlocksOthers() || !(windowState() & Qt::WindowMinimized)) return;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    });
}

void TForm::showEvent(QShowEvent* e) {
    if (!placed_ && !e->spontaneous()) {
        placed_ = true;
        QRect area;
        if (position_ == poScreenCenter || position_ == poDesktopCenter) {
            if (QScreen* s = screen()) area = s->availableGeometry();
        } else if (position_ == poOwnerFormCenter || position_ == poMainFormCenter) {
            QWidget* other = nullptr;
            if (position_ == poOwnerFormCenter && Owner()) other = qobject_cast<QWidget*>(Owner()->asObject());
            if (!other) other = QApplication::activeWindow();
            if (other && other != this) area = other->frameGeometry();
            else if (QScreen* s = screen()) area = s->availableGeometry();
        }
        if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    }
    TControl::showEvent(e);
    GuardedCall([&] { onShow_(this); });
}

void TForm::hideEvent(QHideEvent* e) {
    TControl::hideEvent(e);
    GuardedCall([&] { onHide_(this); });
}

void TForm::closeEvent(QCloseEvent* e) {
    // The window manager's close (its close button where it draws one whatever the window asks
    // for, Alt+F4) arrives as a spontaneous event; a window without a close button ends only
    // through its own buttons or the program's Close(). The progress window must stay up until
    // its operation ends: closing it would end the modal wait while the operation runs on.
    if (e->spontaneous() && !HasCloseButton()) {
        e->ignore();
        return;
    }
    TCloseAction action = 1;  // hide
    GuardedCall([&] { onClose_(this, action); });
    if (action == 0) {
        e->ignore();
        return;
    }
    if (modalResult_ == 0) modalResult_ = mrCancel;
    e->accept();
}
