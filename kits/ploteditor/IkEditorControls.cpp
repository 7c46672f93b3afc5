/*
 * Implements the plot editor's controls: an edit box with an up-down spinner, pages whose tabs
 * wrap into rows, a button, a check box, a radio group, a combo box, a list box, a colour swatch,
 * file, font and value pickers, a group box and a paint box. Most controls wrap one Qt widget that
 * is stretched over the control on every resize, and route Qt signals into kit handlers through
 * GuardedCall. Values set by code run inside a Suppressed scope that detaches the change handler
 * and sets blockingEvents_, so only user edits reach IkOwnerUserChange, which tells the owning
 * TIkCustomEditorForm through UserChange. The pickers fill a dialog from IkDialogs or a converter
 * form, run it and report the result the same way.
 */
#include "kits/ploteditor/IkEditorControls.h"

#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkTypes.h"
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotFormat.h"
#include "kits/ploteditor/IkDialogs.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "platform/gui/Application.h"
#include "platform/gui/WindowFrameHints.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <climits>

namespace {

// Restores a detached handler and clears a blocking flag on every path.
template <class Handler>
class DetachScope {
public:
    // Keeps a copy of the handler, empties the live one and raises the flag. The destructor sets
    // the flag to false whatever it held before, and puts the copy back even when the guarded code
    // throws.
    DetachScope(Handler& handler, bool& flag) : handler_(handler), saved_(handler), flag_(flag) {
        handler_ = Handler();
        flag_ = true;
    }
    ~DetachScope() {
        flag_ = false;
        handler_ = saved_;
    }
    DetachScope(const DetachScope&) = delete;
    DetachScope& operator=(const DetachScope&) = delete;

private:
    Handler& handler_;
    Handler saved_;
    bool& flag_;
};

// The user's locale for numbers: no group separators written or read.
QLocale NumberLocale() {
    // A default QLocale is the user's locale. With RejectGroupSeparator a grouped number such as
    // "1,234" in an English locale fails to parse, so AsFloat returns 0 for it.
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return loc;
}

// Short date plus long time, joined by one space. Every 't' is removed from the time format, and
// the result is trimmed so a zone at the end leaves no trailing space. SetAsDateTime writes with
// this format and AsDateTime reads with it.
QString DateTimeFormat() {
    const QLocale loc;
    QString time = loc.timeFormat(QLocale::LongFormat);
    time.remove(QLatin1Char('t'));  // the zone name is no part of a date-time number
    return loc.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
}

// Up to 15 significant digits in the number locale: 0.1 gives "0.1" and 1e20 gives "1e+20".
// AsFloat reads these back with the same locale.
QString FloatText(double value) { return NumberLocale().toString(value, 'g', 15); }

// The owner form of a control, when it is a form.
TForm* OwnerFormOf(QWidget* w) { return w ? qobject_cast<TForm*>(w->window()) : nullptr; }

// The default converter form factory. SetIkValueConverterFormFactory swaps g_converterFactory and
// restores this one when it is given null.
TIkValueConverterEditForm* DefaultConverterForm(IComponent* owner) { return new TIkValueConverterEditForm(owner); }
TIkValueConverterFormFactory g_converterFactory = &DefaultConverterForm;

// Where a window of the given size opens next to a control: just below it, left edges aligned,
// or above it when the screen has no room below; kept inside the screen's free area.
QPoint PlaceNextTo(const QWidget* control, const QSize& size) {
    // QRect::bottom() is top + height - 1, so bottom() + 1 is the first row under the control.
    // Example: control at global (100, 700), 21 high; p = (100, 721).
    const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
    QPoint p(at.left(), at.bottom() + 1);
    QScreen* screen = control->screen();
    if (!screen) return p;
    const QRect area = screen->availableGeometry();
    // Flips above only when the window overflows the bottom and fits above. Example: free area
    // 0..767, window 200 high: 721 + 200 > 768 and 700 - 200 >= 0, so y = 500.
    if (p.y() + size.height() > area.bottom() + 1 && at.top() - size.height() >= area.top()) p.setY(at.top() - size.height());
    // The max() keeps the clamp's range valid when the window is wider or taller than the free
    // area; it then sits at the area's left or top edge.
    p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    return p;
}

// Places a window that is not shown yet so that its frame, title bar included, lies next to a
// control (PlaceNextTo). Qt does not know the frame of a window before it is mapped, and moving
// the window then places its client area: under a window manager the title bar would land over
// the control. The frame is asked of the window manager (once the window carries the hints it
// will be shown with), and the client area placed inside it.
void PlaceFrameNextTo(TForm* window, const QWidget* control) {
    window->PrepareFrame();  // the frame asked for is the one the window gets
    const QMargins frame = kova::platform::WindowFrameExtents(window);
    // The whole frame, client size grown by the frame margins, is placed next to the control. The
    // client area is then set inside it, offset by the frame's left and top widths.
    const QPoint at = PlaceNextTo(control, window->size().grownBy(frame));
    window->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window->size()));
}

// Places a control at the right edge of an edit box, at the box's height.
void PlaceBeside(TControl* control, TIkComponentEditorEdit* edit) {
    // The control's left edge goes at the edit's right edge. It takes the edit's top and height
    // and keeps its own width.
    control->SetBounds(edit->Left() + edit->Width(), edit->Top(), control->Width(), edit->Height());
}

}  // namespace

TIkCustomEditorForm::TIkCustomEditorForm(IComponent* owner) : TForm(owner) {}

// Only an owner that is a TIkCustomEditorForm is told. A null component, one without an owner, or
// another owner type is ignored. The owner is the component owner, not the parent widget.
void IkOwnerUserChange(IComponent* component) {
    if (!component || !component->Owner()) return;
    if (auto* form = qobject_cast<TIkCustomEditorForm*>(component->Owner()->asObject())) form->UserChange();
}

// ---------------------------------------------------------------- edit box

TIkComponentEditorEdit::TIkComponentEditorEdit(IComponent* owner, QWidget* parent)
    : TControl(owner, parent), edit_(new QLineEdit(this)) {
    edit_->setObjectName(QStringLiteral("edit"));
    // The filter sees the line edit's Enter, Esc and focus-out, which drive Commit and the restore
    // to originalText_.
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 121, 21);
    // textChanged fires for typing and for setText alike. Only code that runs inside Suppressed
    // keeps onChange_ from hearing it.
    QObject::connect(edit_, &QLineEdit::textChanged, this, [this] { GuardedCall([&] { onChange_(this); }); });
}

template <class Fn>
void TIkComponentEditorEdit::Suppressed(Fn fn) {
    // onChange_ is emptied and blockingEvents_ raised for the duration of fn.
    DetachScope<TNotifyEvent> scope(onChange_, blockingEvents_);
    fn();
}

QString TIkComponentEditorEdit::AsString() const { return edit_->text(); }

// originalText_ is set together with the text, so a later Commit sees no change and fires neither
// onUpdate_ nor UserChange for a value that code loaded.
void TIkComponentEditorEdit::SetAsString(const QString& value) {
    Suppressed([&] {
        edit_->setText(value);
        originalText_ = value;
    });
}

// QString::toInt ignores the locale. Empty, non-numeric or out-of-int-range text all give 0.
int TIkComponentEditorEdit::AsInteger() const {
    const QString t = edit_->text().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : 0;
}

void TIkComponentEditorEdit::SetAsInteger(int value) { SetAsString(QString::number(value)); }

// Parsed with NumberLocale, so the decimal mark is the user's. Empty or unparsable text gives 0.
double TIkComponentEditorEdit::AsFloat() const {
    const QString t = edit_->text().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = NumberLocale().toDouble(t, &ok);
    return ok ? v : 0;
}

void TIkComponentEditorEdit::SetAsFloat(double value) { SetAsString(FloatText(value)); }

// The full date-time format is tried first; then a short date alone, taken as midnight. Anything
// else throws EIkError, and that includes empty text.
double TIkComponentEditorEdit::AsDateTime() const {
    const QString t = edit_->text().trimmed();
    const QLocale loc;
    QDateTime dt = loc.toDateTime(t, DateTimeFormat());
    if (dt.isValid()) return ikformat::JoinDayNumber(dt.date(), dt.time().msecsSinceStartOfDay());
    const QDate d = loc.toDate(t, QLocale::ShortFormat);
    if (d.isValid()) return ikformat::JoinDayNumber(d, 0);
    throw EIkError(QStringLiteral("'%1' is not a valid date and time").arg(t));
}

// When SplitDayNumber rejects the value, text stays empty and the box is cleared.
void TIkComponentEditorEdit::SetAsDateTime(double value) {
    QDate date;
    int ms = 0;
    QString text;
    if (ikformat::SplitDayNumber(value, date, ms))
        text = QLocale().toString(QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms)), DateTimeFormat());
    SetAsString(text);
}

// Not suppressed and leaves originalText_ as it was: onChange_ fires, and the next Commit reports
// the new text as a change.
void TIkComponentEditorEdit::SetText(const QString& text) { edit_->setText(text); }

// setText here fires onChange_, and the owner is told at once. Commit then fires onUpdate_ and,
// unless blocking, tells the owner again when the text differs from originalText_.
void TIkComponentEditorEdit::SetStringWithEvent(const QString& value) {
    edit_->setText(value);
    IkOwnerUserChange(this);
    Commit();
}

void TIkComponentEditorEdit::SetIntegerWithEvent(int value) { SetStringWithEvent(QString::number(value)); }
void TIkComponentEditorEdit::SetDoubleWithEvent(double value) { SetStringWithEvent(FloatText(value)); }

// Fires only when the text differs from the last committed or code-set text, so pressing Enter
// twice or leaving the box without editing does nothing. onUpdate_ fires even while blocking; the
// owner is told only outside it.
void TIkComponentEditorEdit::Commit() {
    const QString t = edit_->text();
    if (t == originalText_) return;
    originalText_ = t;
    onUpdate_(this);
    if (!blockingEvents_) IkOwnerUserChange(this);
}

void TIkComponentEditorEdit::Enable() { SetEnabled(true); }

// Inside Suppressed, so clearing raises no onChange_. Clearing originalText_ as well means a later
// Commit of the empty box is no change.
void TIkComponentEditorEdit::Disable() {
    Suppressed([&] {
        SetEnabled(false);
        edit_->clear();
        originalText_.clear();
    });
}

// Like Disable but the text and originalText_ stay, so re-enabling shows the old value.
void TIkComponentEditorEdit::DisableNoClear() {
    Suppressed([&] { SetEnabled(false); });
}

bool TIkComponentEditorEdit::ReadOnly() const { return edit_->isReadOnly(); }
void TIkComponentEditorEdit::SetReadOnly(bool on) { edit_->setReadOnly(on); }

void TIkComponentEditorEdit::EnabledChanged() {
    TControl::EnabledChanged();
    // Disabled boxes take clBtnFace and enabled ones clWindow. ColorChanged then pushes the colour
    // into the line edit.
    SetColor(Enabled() ? clWindow : clBtnFace);
}

void TIkComponentEditorEdit::ColorChanged() {
    TControl::ColorChanged();
    QPalette p = edit_->palette();
    p.setColor(QPalette::Base, ToQColor(Color()));
    // The Disabled group is set too; otherwise the style's own disabled base colour would hide
    // clBtnFace.
    p.setColor(QPalette::Disabled, QPalette::Base, ToQColor(Color()));
    edit_->setPalette(p);
}

void TIkComponentEditorEdit::resizeEvent(QResizeEvent* e) {
    edit_->setGeometry(rect());
    TControl::resizeEvent(e);
}

// Events for other watched objects go straight to the base filter.
bool TIkComponentEditorEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return TControl::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        bool handled = false;
        GuardedCall([&] {
            // Enter and Return are swallowed so the line edit never sees them. Plain Enter commits
            // and selects all. Ctrl+Enter is swallowed without a commit.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                handled = true;
                if (k->modifiers() & Qt::ControlModifier) return;  // a line feed: nothing
                Commit();
                edit_->selectAll();
            } else if (k->key() == Qt::Key_Escape) {
                handled = true;
                // Esc brings back the last committed text. This setText is not suppressed, so
                // onChange_ fires for it.
                edit_->setText(originalText_);
                edit_->selectAll();
            }
        });
        if (handled) return true;
    } else if (event->type() == QEvent::FocusOut) {
        // Focus-out commits but is still passed on, so the line edit loses focus as usual.
        GuardedCall([&] { Commit(); });
    }
    return TControl::eventFilter(watched, event);
}

// ---------------------------------------------------------------- up-down

TIkUpDown::TIkUpDown(IComponent* owner, QWidget* parent) : TCustomControl(owner, parent) {
    // Default 15 x 21, which matches the default edit height of 21.
    SetBounds(Left(), Top(), 15, 21);
}

TIkUpDown::~TIkUpDown() = default;

// The name is recorded so AssociateName still answers after the link is cleared. Linking moves the
// spinner to the edit's right edge.
void TIkUpDown::SetAssociate(TIkComponentEditorEdit* edit) {
    associate_ = edit;
    associateName_ = edit ? edit->Name() : QString();
    if (edit) PlaceBeside(this, edit);
}

QString TIkUpDown::AssociateName() const { return associate_ ? associate_->Name() : associateName_; }

// While loading only the name is kept. Loaded resolves it once the owner's components exist, so
// form load order does not matter.
void TIkUpDown::SetAssociateName(const QString& name) {
    associateName_ = name;
    if (!IsLoading() && Owner()) SetAssociate(Owner()->FindComponentAs<TIkComponentEditorEdit>(name));
}

void TIkUpDown::Loaded() {
    TCustomControl::Loaded();
    if (!associateName_.isEmpty() && Owner())
        SetAssociate(Owner()->FindComponentAs<TIkComponentEditorEdit>(associateName_));
}

// Without an associate the value is 0 and Store does nothing.
int TIkUpDown::AsInteger() const { return associate_ ? associate_->AsInteger() : 0; }
void TIkUpDown::SetAsInteger(int value) { Store(value); }

void TIkUpDown::Store(long long value) {
    if (!associate_) return;
    // min_ and max_ both 0 mean no range. Otherwise max is applied before min, so min wins when
    // min_ > max_. Example: min 0, max 10, value 12 gives 10.
    if (max_ != 0 || min_ != 0) {
        if (value > max_) value = max_;
        if (value < min_) value = min_;
    }
    // An unlimited count saturates at the ends of 32 bits instead of wrapping.
    value = std::clamp<long long>(value, INT_MIN, INT_MAX);
    // A step by the user goes through SetIntegerWithEvent so the owner and onUpdate_ hear it.
    // Code-set values are suppressed through SetAsInteger.
    if (userGenerated_)
        associate_->SetIntegerWithEvent(int(value));
    else
        associate_->SetAsInteger(int(value));
}

void TIkUpDown::Enable() {
    SetEnabled(true);
    if (associate_) associate_->Enable();
    update();
}

// Disabling also disables the associate, which clears its text.
void TIkUpDown::Disable() {
    SetEnabled(false);
    if (associate_) associate_->Disable();
    update();
}

TRect TIkUpDown::UpButtonRect() const {
    // h = (Height - 1) / 2. For Height 21, h = 10: up is (0,0)-(Width,10) and down is
    // (0,11)-(Width,21).
    const int h = (Height() - 1) / 2;
    return TRect(0, 0, Width(), h);
}

TRect TIkUpDown::DownButtonRect() const {
    const int h = (Height() - 1) / 2;
    return TRect(0, Height() - h, Width(), Height());
}

// Button rects and pressed states are recomputed from the last mouse position. A button counts as
// pressed only while the mouse is held and over it, so dragging off it releases it visually.
void TIkUpDown::Layout() {
    upRect_ = UpButtonRect();
    downRect_ = DownButtonRect();
    const TPoint p(mouseDownX_, mouseDownY_);
    upPressed_ = mouseDown_ && upRect_.Contains(p);
    downPressed_ = mouseDown_ && downRect_.Contains(p);
}

bool TIkUpDown::Repeating() const { return timer_ && timer_->active(); }

// userGenerated_ is raised for this one Store. The local Clear lowers it on every exit, a throw
// included. current is a long long so current + increment_ cannot overflow before Store clamps it.
void TIkUpDown::Step() {
    userGenerated_ = true;
    struct Clear {
        bool& f;
        ~Clear() { f = false; }
    } clear{userGenerated_};
    const long long current = AsInteger();
    Store(upPressed_ ? current + increment_ : current - increment_);
}

// Only the left button steps. The timer is made lazily on the kit clock. The first repeat comes
// after a 500 ms one-shot, and TimerTick then switches to 50 ms periodic; one step happens at once
// on press.
void TIkUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    mouseDown_ = true;
    mouseDownX_ = x;
    mouseDownY_ = y;
    Layout();
    if (!timer_) timer_ = std::make_unique<kova::platform::Timer>(IkKitClock(), [this] { GuardedCall([this] { TimerTick(); }); });
    firstTimerMessage_ = true;
    timer_->start(500, kova::platform::TimerKind::OneShot);
    Step();
    update();
}

void TIkUpDown::TimerTick() {
    // Only the first tick switches the one-shot delay to the 50 ms periodic repeat.
    if (firstTimerMessage_) {
        firstTimerMessage_ = false;
        timer_->start(50, kova::platform::TimerKind::Periodic);
    }
    // Layout first, so a repeat steps in the direction of the button now under the mouse.
    Layout();
    Step();
}

void TIkUpDown::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // The position is always recorded. The repaint, and with it Layout's pressed state, happens
    // only while the button is held.
    mouseDownX_ = x;
    mouseDownY_ = y;
    if (mouseDown_) update();
}

void TIkUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    // A release without a matching press, such as a right click, changes nothing.
    if (!mouseDown_) return;
    mouseDown_ = false;
    if (timer_) timer_->stop();
    Layout();
    update();
}

void TIkUpDown::Paint() {
    Layout();
    TCanvas* c = Canvas();
    // Each half is drawn sunk (0) while pressed and raised (1) otherwise.
    DrawBorderFrame(c, upRect_, upPressed_ ? 0 : 1);
    DrawBorderFrame(c, downRect_, downPressed_ ? 0 : 1);
    const TColor ink = Enabled() ? clBlack : clGray;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(ink);
    c->Pen()->SetColor(ink);
    c->Pen()->SetStyle(psSolid);
    // The arrow scale from the smaller of half height and width. For 15 x 21: min(10, 15) / 7 = 1,
    // giving arrows 4 pixels wide and 2 high.
    const int s = std::min(Height() / 2, Width()) / 7;
    auto centre = [](const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); };
    const TPoint u = centre(upRect_);
    c->Polygon({TPoint(u.X - 2 * s, u.Y + s), TPoint(u.X, u.Y - s), TPoint(u.X + 2 * s, u.Y + s)});
    const TPoint d = centre(downRect_);
    c->Polygon({TPoint(d.X - 2 * s, d.Y - s), TPoint(d.X + 2 * s, d.Y - s), TPoint(d.X, d.Y + s)});
}

// ---------------------------------------------------------------- pages

namespace {

// A tab bar that wraps its tabs into as many rows as its width needs instead of scrolling them
// behind arrows, so that every tab stays in view. Tabs take their caption's width with half the
// style's padding; several rows are balanced and stretched to the full width, and the row of the
// current tab lies next to the page (the others keep their cyclic order above it), as multi-row
// page controls do. The bar lays out, paints and hit-tests its tabs itself; QTabBar keeps the
// tabs, the current index and the keyboard.
class TIkEditorTabBar : public QTabBar {
public:
    // No scroll buttons, no eliding and no expansion leave Arrange the only layout. The repaint on
    // every current change is needed because the current tab's row moves next to the page.
    explicit TIkEditorTabBar(QWidget* parent) : QTabBar(parent) {
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setExpanding(false);
        setDrawBase(false);
        connect(this, &QTabBar::currentChanged, this, [this] { update(); });
    }

    // Rects are in bar coordinates. rows is at least 1, and all rows share rowHeight.
    struct Arrangement {
        std::vector<QRect> rects;  // by tab index; empty for a hidden tab
        int rows = 1;
        int rowHeight = 0;
    };

    // The tabs laid out at a width.
    Arrangement Arrange(int width) const {
        // rowHeight is the tallest hint over all tabs, hidden ones included. With no tabs it falls
        // back to the font height plus 10 so the bar keeps a height.
        Arrangement a;
        a.rects.assign(size_t(count()), QRect());
        std::vector<int> shown, widths;
        int widest = 0;
        for (int i = 0; i < count(); ++i) {
            const QSize s = tabSizeHint(i);
            a.rowHeight = std::max(a.rowHeight, s.height());
            if (!isTabVisible(i)) continue;
            shown.push_back(i);
            widths.push_back(s.width());
            widest = std::max(widest, s.width());
        }
        if (a.rowHeight == 0) a.rowHeight = QFontMetrics(font()).height() + 10;
        if (shown.empty()) return a;
        // Raising the width to the widest tab means every tab fits a row of its own.
        width = std::max(width, widest);
        // Rows filled in order, none wider than the limit: the rows' first positions.
        auto fill = [&](int limit) {
            std::vector<size_t> starts{0};
            int used = 0;
            for (size_t k = 0; k < shown.size(); ++k) {
                if (used > 0 && used + widths[k] > limit) {
                    starts.push_back(k);
                    used = 0;
                }
                used += widths[k];
            }
            return starts;
        };
        std::vector<size_t> starts = fill(width);
        const size_t rows = starts.size();
        // A binary search for the smallest limit that still gives this many rows. Example: four
        // tabs of 50 at width 160 fill 3 + 1; limit 100 gives 2 + 2 and limit 99 gives 4 rows, so
        // lo = 100 and the rows are 2 + 2.
        if (rows > 1) {
            // The narrowest limit that needs no more rows evens the rows out.
            int lo = widest, hi = width;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (fill(mid).size() <= rows) hi = mid;
                else lo = mid + 1;
            }
            starts = fill(lo);
        }
        a.rows = int(starts.size());
        starts.push_back(shown.size());
        // The current tab's row goes to the bottom.
        size_t currentRow = size_t(a.rows) - 1;
        for (size_t r = 0; r + 1 < starts.size(); ++r)
            for (size_t k = starts[r]; k < starts[r + 1]; ++k)
                if (shown[k] == currentIndex()) currentRow = r;
        for (size_t r = 0; r + 1 < starts.size(); ++r) {
            // Rows rotate so the current row gets the last place and the rest keep their cyclic
            // order. Example: 3 rows, current row 0: row 0 goes to place 2, row 1 to place 0 and
            // row 2 to place 1.
            const int place = int((r + size_t(a.rows) - 1 - currentRow) % size_t(a.rows));
            const size_t n = starts[r + 1] - starts[r];
            int used = 0;
            for (size_t k = starts[r]; k < starts[r + 1]; ++k) used += widths[k];
            // Several rows are stretched to the full width; a single row keeps its tabs' widths.
            const int spare = a.rows > 1 ? width - used : 0;
            int x = 0;
            for (size_t k = starts[r]; k < starts[r + 1]; ++k) {
                const size_t j = k - starts[r];
                // The spare pixels are split by differences of floors, so the parts add up exactly
                // to spare. Example: spare 10 over 3 tabs gives 3, 3, 4.
                const int extra = int(spare * (j + 1) / n - spare * j / n);
                a.rects[size_t(shown[k])] = QRect(x, place * a.rowHeight, widths[k] + extra, a.rowHeight);
                x += widths[k] + extra;
            }
        }
        return a;
    }

    // The width the bar lays its tabs out in: its tab widget's.
    int LayoutWidth() const { return parentWidget() ? parentWidget()->width() : width(); }

    QSize sizeHint() const override {
        const Arrangement a = Arrange(LayoutWidth());
        // The height covers every row, and minimumSizeHint returns the same, so the tab widget
        // always reserves room for all rows.
        return QSize(LayoutWidth(), a.rows * a.rowHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Half the style's padding beside the caption; the label is drawn in the full padding's room.
    int Trim() const { return style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this) / 2; }
    QSize tabSizeHint(int index) const override {
        const QSize s = QTabBar::tabSizeHint(index);
        return QSize(s.width() - Trim(), s.height());
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    // Arranges at the bar's own width; the size hints use the parent's width.
    void paintEvent(QPaintEvent*) override {
        const Arrangement a = Arrange(width());
        QPainter p(this);
        auto paintTab = [&](int i) {
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            opt.rect = a.rects[size_t(i)];
            opt.state &= ~QStyle::State_MouseOver;
            // Hover is drawn only for the enabled tab under the mouse, never for one the style
            // marked.
            if (i == hover_ && isTabEnabled(i)) opt.state |= QStyle::State_MouseOver;
            // The tab's place in its row, for the style's joins.
            const QRect& r = opt.rect;
            // Neighbours are tabs on the same row whose edges touch this one. They decide the
            // style's Beginning/Middle/End/OnlyOneTab and the selected-neighbour joins.
            int before = -1, after = -1;
            for (int j = 0; j < count(); ++j) {
                const QRect& o = a.rects[size_t(j)];
                if (o.isEmpty() || o.top() != r.top()) continue;
                if (o.right() + 1 == r.left()) before = j;
                if (r.right() + 1 == o.left()) after = j;
            }
            opt.position = before < 0 && after < 0 ? QStyleOptionTab::OnlyOneTab
                           : before < 0            ? QStyleOptionTab::Beginning
                           : after < 0             ? QStyleOptionTab::End
                                                   : QStyleOptionTab::Middle;
            opt.selectedPosition = before >= 0 && before == currentIndex() ? QStyleOptionTab::PreviousIsSelected
                                   : after >= 0 && after == currentIndex() ? QStyleOptionTab::NextIsSelected
                                                                           : QStyleOptionTab::NotAdjacent;
            style()->drawControl(QStyle::CE_TabBarTabShape, &opt, &p, this);
            // The label rect is widened by Trim, split around the tab (6 gives -3 and +3; 5 gives
            // -2 and +3), so the style lays the label out in the room it expects.
            opt.rect.adjust(-Trim() / 2, 0, Trim() - Trim() / 2, 0);
            style()->drawControl(QStyle::CE_TabBarTabLabel, &opt, &p, this);
        };
        for (int i = 0; i < count(); ++i)
            if (!a.rects[size_t(i)].isEmpty() && i != currentIndex()) paintTab(i);
        // The current tab last: it overlaps its neighbours.
        if (currentIndex() >= 0 && !a.rects[size_t(currentIndex())].isEmpty()) paintTab(currentIndex());
    }

    // Hidden tabs have empty rects, which contain no point, so they are never hit.
    int IndexAt(const QPoint& pos) const {
        const Arrangement a = Arrange(width());
        for (int i = 0; i < count(); ++i)
            if (a.rects[size_t(i)].contains(pos)) return i;
        return -1;
    }

    // QTabBar's own handlers are skipped because its hit tests use its own layout, not Arrange.
    // The press selects only an enabled tab, and release and double-click are swallowed for the
    // same reason.
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (e->button() != Qt::LeftButton) return;
        const int i = IndexAt(e->position().toPoint());
        if (i >= 0 && isTabEnabled(i)) setCurrentIndex(i);
    }
    void mouseMoveEvent(QMouseEvent* e) override { SetHover(IndexAt(e->position().toPoint())); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::HoverEnter:
        // Hover is tracked here and by mouseMoveEvent so the highlight follows the arranged rects.
        case QEvent::HoverMove: SetHover(IndexAt(static_cast<QHoverEvent*>(e)->position().toPoint())); return true;
        case QEvent::HoverLeave: SetHover(-1); return true;
        default: return QTabBar::event(e);
        }
    }

private:
    // A repaint happens only when the hovered tab changes.
    void SetHover(int i) {
        if (i == hover_) return;
        hover_ = i;
        update();
    }
    int hover_ = -1;
};

// A tab widget with the wrapping tab bar; the frame leaves its gap under the current tab where
// the bar really draws it.
class TIkEditorTabWidget : public QTabWidget {
public:
    // setTabBar makes the tab widget place and size this bar, which then reports every row through
    // sizeHint.
    explicit TIkEditorTabWidget(QWidget* parent) : QTabWidget(parent), bar_(new TIkEditorTabBar(this)) { setTabBar(bar_); }
    TIkEditorTabBar* Bar() const { return bar_; }

protected:
    // The selected rect is moved from bar coordinates into the widget's by the bar's position, so
    // the frame's gap falls under the tab as drawn.
    void initStyleOption(QStyleOptionTabWidgetFrame* option) const override {
        QTabWidget::initStyleOption(option);
        if (currentIndex() < 0) return;
        const QRect r = bar_->Arrange(bar_->width()).rects[size_t(currentIndex())];
        if (!r.isEmpty()) option->selectedTabRect = r.translated(bar_->geometry().topLeft());
    }

private:
    TIkEditorTabBar* bar_;
};

}  // namespace

// Arranged at the control's width, which resizeEvent gives the tab widget and so the bar's layout
// width.
int TIkComponentEditorPageControl::TabRowCount() const {
    return static_cast<TIkEditorTabWidget*>(tabs_)->Bar()->Arrange(Width()).rows;
}

int TIkComponentEditorPageControl::TabRowHeight() const {
    return static_cast<TIkEditorTabWidget*>(tabs_)->Bar()->Arrange(Width()).rowHeight;
}

// An index out of range gives an empty rect, as does a hidden tab. Otherwise the rect is in this
// control's coordinates.
QRect TIkComponentEditorPageControl::TabRect(int index) const {
    auto* bar = static_cast<TIkEditorTabWidget*>(tabs_)->Bar();
    if (index < 0 || index >= bar->count()) return QRect();
    const QRect r = bar->Arrange(bar->width()).rects[size_t(index)];
    return r.isEmpty() ? r : r.translated(bar->mapTo(this, QPoint(0, 0)));
}

TIkComponentEditorPageControl::TIkComponentEditorPageControl(IComponent* owner, QWidget* parent)
    : TControl(owner, parent), tabs_(new TIkEditorTabWidget(this)) {
    SetTabStop(true);
    setFocusProxy(tabs_);
    // Default 289 x 193.
    SetBounds(Left(), Top(), 289, 193);
}

int TIkComponentEditorPageControl::ActivePageIndex() const { return tabs_->currentIndex(); }

// The wanted index is kept so that AddPage can select it once enough pages exist. Example: asking
// for page 2 with one page makes the third sheet current when it is added.
void TIkComponentEditorPageControl::SetActivePageIndex(int index) {
    wantedPage_ = index;
    ::SetActivePageIndex(tabs_, index);
}

int TIkComponentEditorPageControl::PageCount() const { return tabs_->count(); }

void TIkComponentEditorPageControl::AddPage(TIkComponentEditorTabSheet* sheet) {
    tabs_->addTab(sheet, sheet->Caption());
    // Each added page re-selects the wanted page when it exists, so the page added last does not
    // decide which one is shown.
    if (wantedPage_ >= 0 && wantedPage_ < tabs_->count()) tabs_->setCurrentIndex(wantedPage_);
}

void TIkComponentEditorPageControl::PageCaptionChanged(TIkComponentEditorTabSheet* sheet) {
    const int i = tabs_->indexOf(sheet);
    if (i >= 0) tabs_->setTabText(i, sheet->Caption());
}

void TIkComponentEditorPageControl::resizeEvent(QResizeEvent* e) {
    tabs_->setGeometry(rect());
    TControl::resizeEvent(e);
}

// A sheet registers only when its parent widget is a page control. Otherwise pages_ is null and
// caption changes go nowhere.
TIkComponentEditorTabSheet::TIkComponentEditorTabSheet(IComponent* owner, QWidget* parent)
    : TControl(owner, parent), pages_(qobject_cast<TIkComponentEditorPageControl*>(parent)) {
    if (pages_) pages_->AddPage(this);
}

void TIkComponentEditorTabSheet::TextChanged() {
    TControl::TextChanged();
    if (pages_) pages_->PageCaptionChanged(this);
}

// ---------------------------------------------------------------- button

TIkComponentEditorButton::TIkComponentEditorButton(IComponent* owner, QWidget* parent)
    : TControl(owner, parent), button_(new QPushButton(this)) {
    setFocusProxy(button_);
    SetTabStop(true);
    SetBounds(Left(), Top(), 75, 25);
    // Clicks reach Click through GuardedCall, so the kit's click path, OnClick and modal result
    // run for them.
    QObject::connect(button_, &QPushButton::clicked, this, [this] { GuardedCall([this] { Click(); }); });
}

// TControl::Click runs the user's handler, which may destroy the button. The QPointer check keeps
// the modal result from touching a dead object; a non-zero result closes the owner form's modal
// loop.
void TIkComponentEditorButton::Click() {
    QPointer<TIkComponentEditorButton> self(this);
    TControl::Click();
    if (self && modalResult_ != 0)
        if (TForm* form = OwnerFormOf(this)) form->SetModalResult(modalResult_);
}

void TIkComponentEditorButton::TextChanged() { button_->setText(Caption()); }

void TIkComponentEditorButton::FontChanged() {
    TControl::FontChanged();
    // The kit font is copied to the inner button, which otherwise keeps its own.
    button_->setFont(TControl::Font()->ToQFont());
}

void TIkComponentEditorButton::resizeEvent(QResizeEvent* e) {
    button_->setGeometry(rect());
    TControl::resizeEvent(e);
}

// ---------------------------------------------------------------- check box, radio group

TIkComponentEditorCheckBox::TIkComponentEditorCheckBox(IComponent* owner, QWidget* parent)
    : TIkCheckBox(owner, parent) {}

// Detaches OnClick (and OnChange when asked) of a kit check box or radio group and sets its
// blocking flag for one assignment; restores both on every path.
template <class Control>
class HandlerDetach {
public:
    // OnClick is always saved and emptied; OnChange only when withChange. The destructor lowers
    // the blocking flag to false and puts both back, even when the guarded code throws.
    HandlerDetach(Control* control, bool& blocking, bool withChange)
        : control_(control), blocking_(blocking), withChange_(withChange), click_(control->OnClick()) {
        control_->SetOnClick({});
        if (withChange_) {
            change_ = control->OnChange();
            control_->SetOnChange({});
        }
        blocking_ = true;
    }
    ~HandlerDetach() {
        blocking_ = false;
        control_->SetOnClick(click_);
        if (withChange_) control_->SetOnChange(change_);
    }
    HandlerDetach(const HandlerDetach&) = delete;
    HandlerDetach& operator=(const HandlerDetach&) = delete;

private:
    Control* control_;
    bool& blocking_;
    bool withChange_;
    TNotifyEvent click_, change_;
};

template <class Fn>
void TIkComponentEditorCheckBox::Suppressed(Fn fn) {
    // Only OnClick is detached, since DoChange forwards every change to OnClick.
    HandlerDetach<TIkComponentEditorCheckBox> detach(this, blockingEvents_, false);
    fn();
}

// If the state change reaches DoChange inside the scope, DoChange finds blockingEvents_ set and
// OnClick empty, so neither the owner nor the handler hears a value that code set.
void TIkComponentEditorCheckBox::SetAsBoolean(bool value) {
    Suppressed([&] { SetChecked(value); });
}

void TIkComponentEditorCheckBox::Disable() {
    Suppressed([&] {
        SetEnabled(false);
        // Disabling also unchecks, inside the suppression.
        SetChecked(false);
    });
}

// Changes during loading are ignored. Otherwise the owner is told unless blocking, and OnClick
// fires for every state change, keyboard ones included.
void TIkComponentEditorCheckBox::DoChange() {
    TIkCheckBox::DoChange();
    if (IsLoading()) return;
    if (!blockingEvents_) IkOwnerUserChange(this);
    OnClick()(this);
}

TIkComponentEditorRadioGroup::TIkComponentEditorRadioGroup(IComponent* owner, QWidget* parent)
    : TIkRadioGroup(owner, parent) {}

template <class Fn>
void TIkComponentEditorRadioGroup::Suppressed(Fn fn) {
    // Both OnClick and OnChange are detached for the radio group.
    HandlerDetach<TIkComponentEditorRadioGroup> detach(this, blockingEvents_, true);
    fn();
}

void TIkComponentEditorRadioGroup::SetAsInteger(int value) {
    Suppressed([&] { SetItemIndex(value); });
}

void TIkComponentEditorRadioGroup::Disable() {
    Suppressed([&] {
        SetEnabled(false);
        // -1 leaves no item selected.
        SetItemIndex(-1);
    });
}

// The owner hears user clicks only; code-set indexes run with blockingEvents_ raised.
void TIkComponentEditorRadioGroup::Click() {
    TIkRadioGroup::Click();
    if (!blockingEvents_) IkOwnerUserChange(this);
}

// ---------------------------------------------------------------- combo box

namespace {
// A combo box that tells its control before its list drops down.
class DropDownCombo : public QComboBox {
public:
    DropDownCombo(TIkComponentEditorComboBox* owner) : QComboBox(owner), owner_(owner) {}
    // DropDown runs before the list opens, so a handler can refill the items first.
    void showPopup() override {
        GuardedCall([this] { owner_->DropDown(); });
        QComboBox::showPopup();
    }

private:
    TIkComponentEditorComboBox* owner_;
};
}  // namespace

TIkComponentEditorComboBox::TIkComponentEditorComboBox(IComponent* owner, QWidget* parent)
    : TControl(owner, parent), combo_(new DropDownCombo(this)) {
    // The style (editable by default) is applied when the box is first shown or used.
    setFocusProxy(combo_);
    SetTabStop(true);
    // Default 145 x 21.
    SetBounds(Left(), Top(), 145, 21);
    // currentIndexChanged fires for code and user alike, so onChange_ is reached only outside
    // Suppressed. activated fires for user picks only, which alone tell the owner.
    QObject::connect(combo_, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { onChange_(this); }); });
    QObject::connect(combo_, &QComboBox::activated, this, [this] {
        GuardedCall([this] {
            if (!blockingEvents_) IkOwnerUserChange(this);
        });
    });
}

template <class Fn>
void TIkComponentEditorComboBox::Suppressed(Fn fn) {
    DetachScope<TNotifyEvent> scope(onChange_, blockingEvents_);
    fn();
}

// Before the style was first applied only the field changes. After it, the flag is reset so
// ApplyStyle re-applies it at once.
void TIkComponentEditorComboBox::SetStyle(IkEditorEnums::TComboBoxStyle style) {
    if (style == style_) return;
    style_ = style;
    if (styleApplied_) {
        styleApplied_ = false;
        ApplyStyle();
    }
}

// const so it can run from const paths; styleApplied_ lets it act once per style. Only csDropDown
// is editable. NoInsert keeps Enter from adding typed text to the list. Typing is connected only
// when the box becomes editable, as that is when a new line edit exists.
void TIkComponentEditorComboBox::ApplyStyle() const {
    if (styleApplied_) return;
    styleApplied_ = true;
    const bool editable = style_ == IkEditorEnums::csDropDown;
    if (combo_->isEditable() == editable) return;
    combo_->setEditable(editable);
    if (editable) {
        combo_->setInsertPolicy(QComboBox::NoInsert);
        ConnectTyping();
    }
}

void TIkComponentEditorComboBox::showEvent(QShowEvent* e) {
    ApplyStyle();
    TControl::showEvent(e);
}

void TIkComponentEditorComboBox::ConnectTyping() const {
    // Text the user types into an editable box is a change as a pick from the list is: the
    // change event and the owner's UserChange (text set by code raises neither).
    auto* self = const_cast<TIkComponentEditorComboBox*>(this);
    if (QLineEdit* line = combo_->lineEdit())
        QObject::connect(line, &QLineEdit::textEdited, self, [self] {
            GuardedCall([self] {
                self->onChange_(self);
                if (!self->blockingEvents_) IkOwnerUserChange(self);
            });
        });
}

QStringList TIkComponentEditorComboBox::Items() const {
    QStringList out;
    for (int i = 0; i < combo_->count(); ++i) out << combo_->itemText(i);
    return out;
}

// Clearing and refilling shift the current index. The suppression keeps those shifts from reaching
// onChange_.
void TIkComponentEditorComboBox::SetItems(const QStringList& items) {
    Suppressed([&] {
        combo_->clear();
        combo_->addItems(items);
    });
}

// -1 when nothing is selected.
int TIkComponentEditorComboBox::AsInteger() const { return combo_->currentIndex(); }
void TIkComponentEditorComboBox::SetAsInteger(int index) {
    // An index at or past the item count becomes -1, no selection. Example: 3 items and index 5
    // gives -1.
    Suppressed([&] { combo_->setCurrentIndex(index < combo_->count() ? index : -1); });
}
QString TIkComponentEditorComboBox::AsString() const { return Combo()->currentText(); }
void TIkComponentEditorComboBox::SetAsString(const QString& text) {
    // The same text again (a reload while the user types) leaves the caret where it is.
    if (text == Combo()->currentText()) return;
    // Suppressed, so setting the text does not raise onChange_.
    Suppressed([&] { combo_->setCurrentText(text); });
}

void TIkComponentEditorComboBox::Enable() {
    SetEnabled(true);
    // Enabling only restores the colour; the value is not touched.
    SetColor(clWindow);
}

// Everything is suppressed: the box is greyed, emptied and, when editable, its edit text cleared.
void TIkComponentEditorComboBox::Disable() {
    Suppressed([&] {
        SetEnabled(false);
        SetColor(clBtnFace);
        combo_->setCurrentIndex(-1);
        if (combo_->isEditable()) combo_->setEditText(QString());
    });
}

void TIkComponentEditorComboBox::resizeEvent(QResizeEvent* e) {
    combo_->setGeometry(rect());
    TControl::resizeEvent(e);
}

// ---------------------------------------------------------------- list box

namespace {

// The row height for the delegate, ItemHeight and DragDrop's row arithmetic alike.
constexpr int kListItemHeight = 16;

// Draws the list's items through the list box's item drawing.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(TIkComponentEditorListBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}
    // save/restore keeps pen, brush and font changes made through the TCanvas from leaking into
    // the view's later drawing.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        {
            TCanvas canvas(painter);
            canvas.SetFont(owner_->Font());
            const QRect r = option.rect;
            GuardedCall([&] {
                // QRect's right() and bottom() are inclusive, so +1 gives the far edges at left +
                // width and top + height.
                owner_->DrawItem(&canvas, index.row(), TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                                 (option.state & QStyle::State_Selected) != 0);
            });
        }
        painter->restore();
    }
    // Width 0 and a fixed height; uniform sizes let the view use the first item's height for all.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(0, kListItemHeight); }

private:
    TIkComponentEditorListBox* owner_;
};

// Sets a flag for a scope.
struct FlagHold {
    // The value found is restored, not false, so nested holds keep the flag raised until the
    // outermost one ends.
    explicit FlagHold(bool& f) : flag(f), old(f) { flag = true; }
    ~FlagHold() { flag = old; }
    bool& flag;
    bool old;
};

}  // namespace

TIkComponentEditorListBox::TIkComponentEditorListBox(IComponent* owner, QWidget* parent)
    : TControl(owner, parent), list_(new QListWidget(this)) {
    list_->setItemDelegate(new ListDelegate(this));
    list_->setUniformItemSizes(true);
    // Per-item scrolling makes the scroll bar value the index of the top row, which TopIndex
    // returns and DragDrop relies on.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport's mouse events drive the built-in drag and drop that reorders items.
    list_->viewport()->installEventFilter(this);
    setFocusProxy(list_);
    SetTabStop(true);
    SetDragMode(CtlEnums::dmAutomatic);
    SetBounds(Left(), Top(), 121, 97);
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this] {
        // Row changes made by code run under codeSelect_ and raise no Click; user selection does.
        if (!codeSelect_) GuardedCall([this] { Click(); });
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this] { GuardedCall([this] { OnDblClick()(this); }); });
}

int TIkComponentEditorListBox::Count() const { return list_->count(); }

// The object pointer is stored untyped in the item. The list does not delete it, apart from
// DeleteSelectedObject. codeSelect_ hides a current-row change the insertion may cause.
void TIkComponentEditorListBox::AddItem(const QString& text, QObject* object) {
    FlagHold hold(codeSelect_);
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(object)));
    list_->addItem(item);
}

// The items go, but not their objects.
void TIkComponentEditorListBox::Clear() {
    FlagHold hold(codeSelect_);
    list_->clear();
}

// An index out of range gives an empty string; for Objects, null.
QString TIkComponentEditorListBox::Strings(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? item->text() : QString();
}

QObject* TIkComponentEditorListBox::Objects(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? static_cast<QObject*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

int TIkComponentEditorListBox::ItemIndex() const { return list_->currentRow(); }

// An index out of range clears the selection as well as the current row. Either way no Click
// follows.
void TIkComponentEditorListBox::SetItemIndex(int index) {
    FlagHold hold(codeSelect_);
    if (index < 0 || index >= list_->count()) {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    } else {
        list_->setCurrentRow(index);
    }
}

int TIkComponentEditorListBox::TopIndex() const { return list_->verticalScrollBar()->value(); }
int TIkComponentEditorListBox::ItemHeight() const { return kListItemHeight; }

void TIkComponentEditorListBox::SelectLast() { SetItemIndex(Count() - 1); }

// An empty list does nothing, and no selection throws. The item and its object are deleted, and
// the same index is reselected or the one before it. Example: three items, delete index 2, select
// 1.
void TIkComponentEditorListBox::DeleteSelectedObject() {
    if (Count() == 0) return;
    const int i = ItemIndex();
    if (i < 0) throw EIkError(QStringLiteral("List index out of bounds (%1)").arg(i));
    QObject* object = Objects(i);
    {
        FlagHold hold(codeSelect_);
        delete list_->takeItem(i);
    }
    delete object;
    if (Count() > 0) SetItemIndex(i < Count() ? i : i - 1);
}

// Finds the first item holding the object and removes it, leaving the object alive. An unknown
// object does nothing. The old index is kept, clamped to the last item.
void TIkComponentEditorListBox::DeleteObjectIndex(QObject* object) {
    int k = -1;
    for (int j = 0; j < Count(); ++j)
        if (Objects(j) == object) {
            k = j;
            break;
        }
    if (k < 0) return;
    const int i = ItemIndex();
    {
        FlagHold hold(codeSelect_);
        delete list_->takeItem(k);
    }
    if (Count() > 0) SetItemIndex(i < Count() ? i : Count() - 1);
}

// Only drops from this list are handled.
void TIkComponentEditorListBox::DragDrop(QObject* source, int, int y) {
    if (source != this) return;
    const int from = ItemIndex();
    // Without a selected item there is nothing to move.
    if (from < 0 || from >= Count()) return;
    const int ih = ItemHeight();
    // y is in viewport coordinates; TopIndex rows above are added. Example: y 40, TopIndex 3,
    // height 16: (40 + 48) / 16 = row 5.
    int target = (y + TopIndex() * ih) / ih;
    target = std::clamp(target, 0, Count() - 1);
    if (target == from) return;
    {
        FlagHold hold(codeSelect_);
        QListWidgetItem* item = list_->takeItem(from);
        list_->insertItem(target, item);
    }
    SetItemIndex(target);
    // The move is done with codeSelect_ held, so no Click fires; onItemMove_ tells the handler
    // once.
    onItemMove_(this);
}

void TIkComponentEditorListBox::DrawItem(TCanvas* canvas, int index, const TRect& r, bool selected) {
    // A set onDrawItem_ replaces the default drawing entirely.
    if (onDrawItem_) {
        onDrawItem_(this, canvas, index, r, selected);
        return;
    }
    bool drawColorBox = true;
    TColor color = clRed;
    QString text = Strings(index);
    // onGetData_ may change the text, whether a colour box is shown and its colour, which starts
    // at red.
    onGetData_(this, index, drawColorBox, color, text);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(selected ? clTeal : clWindow);
    canvas->Font()->SetColor(selected ? clWhite : clBlack);
    canvas->FillRect(r);
    if (drawColorBox) {
        canvas->TextOut(r.Left + 22, r.Top, text);
        canvas->Brush()->SetColor(color);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetColor(clBlack);
        // A 16-pixel swatch at x + 2..18, with the text at x + 22.
        canvas->Rectangle(r.Left + 2, r.Top + 1, r.Left + 18, r.Bottom - 1);
    } else {
        canvas->TextOut(r.Left + 2, r.Top, text);
    }
}

void TIkComponentEditorListBox::Click() { TControl::Click(); }

bool TIkComponentEditorListBox::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport is handled, and only in automatic drag mode.
    if (watched != list_->viewport() || DragMode() != CtlEnums::dmAutomatic) return TControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        // A drag is armed only by a left press on an item. The press is still passed on, so the
        // list selects the pressed item, which DragDrop then moves.
        dragArmed_ = m->button() == Qt::LeftButton && list_->itemAt(m->position().toPoint()) != nullptr;
        dragging_ = false;
        dragStart_ = m->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!dragArmed_ || !(m->buttons() & Qt::LeftButton)) break;
        if (!dragging_ && (m->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            list_->viewport()->setCursor(Qt::DragMoveCursor);
        }
        // Once dragging, moves are swallowed so the list keeps the dragged item selected.
        if (dragging_) return true;  // the selection stays on the dragged item
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Only a left release that ends a started drag drops. It is swallowed so the list does not
        // react to it; other releases pass on.
        const bool drop = dragging_ && m->button() == Qt::LeftButton;
        dragArmed_ = dragging_ = false;
        if (drop) {
            list_->viewport()->unsetCursor();
            const QPoint p = m->position().toPoint();
            GuardedCall([&] { DragDrop(this, p.x(), p.y()); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TControl::eventFilter(watched, event);
}

void TIkComponentEditorListBox::resizeEvent(QResizeEvent* e) {
    list_->setGeometry(rect());
    TControl::resizeEvent(e);
}

// ---------------------------------------------------------------- colour swatch

TIkComponentEditorColorPicker::TIkComponentEditorColorPicker(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), button_(new QPushButton(QStringLiteral("..."), this)) {
    // The "..." button is bold and sits at the right edge (SetBounds); clicking it opens the
    // colour dialog.
    QFont bold = button_->font();
    bold.setBold(true);
    button_->setFont(bold);
    // Paint fills the whole swatch area, so the background need not be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetTabStop(true);
    // Default 47 x 21.
    SetBounds(Left(), Top(), 47, 21);
    QObject::connect(button_, &QPushButton::clicked, this, [this] { GuardedCall([this] { ShowColorDialog(); }); });
}

// Code-set colours only repaint; they raise no event.
void TIkComponentEditorColorPicker::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    update();
}

void TIkComponentEditorColorPicker::SetBounds(int left, int top, int width, int height) {
    TCustomControl::SetBounds(left, top, width, height);
    const int bw = 21;
    // The button is 21 pixels wide at the right edge, full height, and is placed again on every
    // SetBounds.
    button_->setGeometry(Width() - bw, 0, bw, Height());
}

void TIkComponentEditorColorPicker::Enable() {
    SetEnabled(true);
    button_->setEnabled(true);
    update();
}

void TIkComponentEditorColorPicker::Disable() {
    SetEnabled(false);
    button_->setEnabled(false);
    update();
}

// The dialog is owned by this picker and freed at the end of the scope. Cancel changes nothing. On
// OK the owner is told first, then the swatch repaints and onChange_ fires.
void TIkComponentEditorColorPicker::ShowColorDialog() {
    auto dialog = std::make_unique<TIkColorDialog>(this);
    dialog->SetColor(color_);
    if (!dialog->Execute()) return;
    color_ = dialog->Color();
    IkOwnerUserChange(this);
    update();
    onChange_(this);
}

void TIkComponentEditorColorPicker::DblClick() {
    TCustomControl::DblClick();
    ShowColorDialog();
}

// The swatch spans the width left of the button, outlined in black. A disabled picker shows
// clBtnFace instead of its colour.
void TIkComponentEditorColorPicker::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Enabled() ? color_ : clBtnFace);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(0, 0, Width() - button_->width() - 1, Height());
}

// ---------------------------------------------------------------- pickers

TIkComponentEditorFontPicker::TIkComponentEditorFontPicker(IComponent* owner, QWidget* parent)
    : TIkComponentEditorButton(owner, parent), pickedFont_(std::make_unique<TFont>()) {
    // The picked font lives in pickedFont_ and is handed to the dialog each time.
    SetCaption(QStringLiteral("Font"));
}

TIkComponentEditorFontPicker::~TIkComponentEditorFontPicker() = default;

// The base Click runs first, with the user handler and modal result; the dialog opens only if the
// picker still exists.
void TIkComponentEditorFontPicker::Click() {
    QPointer<TIkComponentEditorFontPicker> self(this);
    TIkComponentEditorButton::Click();
    if (!self) return;
    auto dialog = std::make_unique<TIkFontDialog>(this);
    dialog->SetFont(pickedFont_.get());
    if (!dialog->Execute()) return;
    pickedFont_->Assign(dialog->Font());
    IkOwnerUserChange(this);
    update();
    onChange_(this);
}

TIkComponentEditorOpenPicker::TIkComponentEditorOpenPicker(IComponent* owner, QWidget* parent)
    : TIkComponentEditorButton(owner, parent) {
    SetCaption(QStringLiteral("Open"));
}

// Every dialog gets the current settings. IkStartFileName turns a folder-only name into folder +
// "Untitled".
void TIkComponentEditorOpenPicker::Click() {
    QPointer<TIkComponentEditorOpenPicker> self(this);
    TIkComponentEditorButton::Click();
    if (!self) return;
    auto dialog = std::make_unique<TIkOpenDialog>(this);
    dialog->SetFileMustExist(fileMustExist_);
    dialog->SetFileName(IkStartFileName(fileName_));
    dialog->SetFilter(filter_);
    dialog->SetDefaultExt(defaultExt_);
    dialog->SetDefaultDir(defaultDir_);
    defaultDirUsed_ = true;
    dialog->SetAllowMultiSelect(allowMultiSelect_);
    // Cancel leaves fileName_ and files_ as they were.
    if (!dialog->Execute()) return;
    fileName_ = dialog->FileName();
    files_ = dialog->Files();
    IkOwnerUserChange(this);
    update();
    onChange_(this);
}

TIkComponentEditorSavePicker::TIkComponentEditorSavePicker(IComponent* owner, QWidget* parent)
    : TIkComponentEditorButton(owner, parent) {
    SetCaption(QStringLiteral("Save"));
}

// Usable without a click. Returns true only on confirmation, with fileName_ following the dialog's
// extension rule.
bool TIkComponentEditorSavePicker::Execute() {
    auto dialog = std::make_unique<TIkSaveDialog>(this);
    dialog->SetFileName(IkStartFileName(fileName_));
    dialog->SetFilter(filter_);
    dialog->SetFilterIndex(filterIndex_);
    dialog->SetDefaultExt(defaultExt_);
    // DefaultDir goes only to the first dialog; later ones get none.
    if (!defaultDirUsed_) {
        dialog->SetDefaultDir(defaultDir_);
        defaultDirUsed_ = true;
    }
    if (!dialog->Execute()) return false;
    fileName_ = dialog->FileName();
    IkOwnerUserChange(this);
    update();
    onChange_(this);
    return true;
}

void TIkComponentEditorSavePicker::Click() {
    QPointer<TIkComponentEditorSavePicker> self(this);
    TIkComponentEditorButton::Click();
    if (self) Execute();
}

void SetIkValueConverterFormFactory(TIkValueConverterFormFactory factory) {
    g_converterFactory = factory ? factory : &DefaultConverterForm;
}

TIkComponentEditorValueConverterPicker::TIkComponentEditorValueConverterPicker(IComponent* owner, QWidget* parent)
    : TIkComponentEditorButton(owner, parent) {
    SetCaption(QStringLiteral("..."));
    SetBounds(Left(), Top(), 21, 21);
}

void TIkComponentEditorValueConverterPicker::SetAssociate(TIkComponentEditorEdit* edit) {
    associate_ = edit;
    associateName_ = edit ? edit->Name() : QString();
    if (edit) PlaceBeside(this, edit);
}

QString TIkComponentEditorValueConverterPicker::AssociateName() const {
    return associate_ ? associate_->Name() : associateName_;
}

void TIkComponentEditorValueConverterPicker::SetAssociateName(const QString& name) {
    associateName_ = name;
    if (!IsLoading() && Owner()) SetAssociate(Owner()->FindComponentAs<TIkComponentEditorEdit>(name));
}

void TIkComponentEditorValueConverterPicker::Loaded() {
    TIkComponentEditorButton::Loaded();
    if (!associateName_.isEmpty() && Owner())
        SetAssociate(Owner()->FindComponentAs<TIkComponentEditorEdit>(associateName_));
}

void TIkComponentEditorValueConverterPicker::Click() {
    QPointer<TIkComponentEditorValueConverterPicker> self(this);
    TIkComponentEditorButton::Click();
    if (!self) return;
    // A factory returning null opens nothing. The form is freed at the end of the scope.
    std::unique_ptr<TIkValueConverterEditForm> form(g_converterFactory(this));
    if (!form) return;
    form->SelectPage(defaultPage_);
    // translationMethod_ sees the form after its page is chosen and before the value is set.
    translationMethod_(form.get());
    // The start value comes from the associate's float when there is one, else the value last
    // chosen here.
    form->SetValue(associate_ ? associate_->AsFloat() : dateTime_);
    // It opens next to the edit box it fills (next to the picker without one), not centred on
    // its owner: the picker is no window to centre on.
    const QWidget* anchor = associate_ ? static_cast<const QWidget*>(associate_.data()) : this;
    // poDesigned keeps the form where PlaceFrameNextTo puts it.
    form->SetPosition(poDesigned);
    PlaceFrameNextTo(form.get(), anchor);
    // Cancel, or the picker destroyed during the modal loop, ends here.
    if (form->ShowModal() != mrOk || !self) return;
    dateTime_ = form->Value();
    // The associate gets the value through the event path, so its owner and onUpdate_ hear it.
    if (associate_) associate_->SetDoubleWithEvent(form->Value());
    onChange_(this);
}

// ---------------------------------------------------------------- group box, paint box

TIkComponentEditorGroupBox::TIkComponentEditorGroupBox(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent) {
    // Default 185 x 105.
    SetBounds(Left(), Top(), 185, 105);
}

void TIkComponentEditorGroupBox::Paint() {
    TCanvas* c = Canvas();
    c->SetFont(Font());
    const int th = c->TextHeight(QStringLiteral("Ag"));
    // The frame's top line runs at half the caption's text height, through the caption's middle.
    const int h = th / 2;
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(clBtnShadow);
    // A shadow rectangle and a highlight one offset by a pixel give an etched line.
    c->Rectangle(0, h, Width() - 1, Height() - 1);
    c->Pen()->SetColor(clBtnHighlight);
    c->Rectangle(1, h + 1, Width(), Height());
    if (!Caption().isEmpty()) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        // The caption, padded with spaces on a solid brush of the control's colour, blanks the
        // frame behind it.
        c->TextOut(8, 0, QLatin1Char(' ') + Caption() + QLatin1Char(' '));
    }
}

TIkPaintBox::TIkPaintBox(IComponent* owner, QWidget* parent) : TPaintBox(owner, parent) {
    // Opaque painting: no background erase before Paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TIkPaintBox::Paint() {
    // At design time a dashed outline marks the box's bounds, then the base paint runs.
    if (HasState(TComponentState::csDesigning)) {
        TCanvas* c = Canvas();
        c->Pen()->SetStyle(psDash);
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(0, 0, Width(), Height());
    }
    TPaintBox::Paint();
}
