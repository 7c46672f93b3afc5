/*
 * Controls here batch their repaint requests: property setters call InvalidateChange or
 * BackGroundChange, which either repaint at once or set needsRepaint_ for a shared update object
 * to handle later. That update object is a singleton that is never destroyed. It keeps the list of
 * live controls and runs a one-second periodic timer on the kit clock; each tick repaints every
 * control whose IsDue holds. SetIkKitClock swaps that clock and restarts the timer. Painting goes
 * into an ARGB image buffer through PaintBuffered, which catches paint exceptions. Input handlers
 * set userGenerated_ while forwarding to the ik* hooks and the base control, and properties can be
 * saved to and loaded from line-based files.
 */
#include "kits/instruments/base/IkComponent.h"

#include "kits/instruments/base/IkUtils.h"
#include "platform/gui/Application.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/ImageCodecs.h"

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPainter>
#include <algorithm>

namespace {
// While null, IkKitClock falls back to the real clock.
kova::platform::IClock* g_kitClock = nullptr;

bool IsSubObject(const QMetaProperty& p) { return (p.metaType().flags() & QMetaType::PointerToQObject) != 0; }
}  // namespace

// The update timer is rebuilt so its ticks come from the new clock; with no controls registered,
// the timer is dropped instead.
void SetIkKitClock(kova::platform::IClock* clock) {
    g_kitClock = clock;
    TIkUpdateObject::Instance().ClockChanged();
}

kova::platform::IClock& IkKitClock() { return g_kitClock ? *g_kitClock : kova::platform::RealClock::instance(); }

namespace {
IkLocalNowSource g_localNow = nullptr;

// Counts days since 30 Dec 1899 plus the elapsed fraction of today, e.g. noon on 31 Dec 1899 gives
// 1 + 43200000/86400000 = 1.5.
double SystemLocalNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 days = QDate(1899, 12, 30).daysTo(now.date());
    return double(days) + now.time().msecsSinceStartOfDay() / 86400000.0;
}
}  // namespace

void SetIkLocalNowSource(IkLocalNowSource source) { g_localNow = source; }
// A set source wins; passing null returns to system time.
double IkLocalNow() { return g_localNow ? g_localNow() : SystemLocalNow(); }

// ---------------------------------------------------------------- TIkComponent

TIkComponent::TIkComponent(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), lastUpdate_(IkKitClock().now()), errorFont_(std::make_unique<TFont>()) {
    // Opaque: the control draws every pixel (transparent controls turn this off). Like the
    // framework's custom controls, it is no tab stop; a control that wants the focus asks for it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::NoFocus);
    errorFont_->SetColor(clRed);
    errorFont_->SetStyle(TFontStyles(fsBold));
    // Changing the error font invalidates the control like any other property.
    errorFont_->OnChange = TNotifyEvent([this](QObject*) { InvalidateChange(); });
    // Registration puts this control under the timer's due checks; the first registration starts
    // the timer.
    TIkUpdateObject::Instance().AddUpdateControl(this);
}

// The last control to unregister stops the timer.
TIkComponent::~TIkComponent() { TIkUpdateObject::Instance().RemoveUpdateControl(this); }

void TIkComponent::InvalidateNow() {
    NoteChange();
    RepaintNow();
}

// Clearing needsRepaint_ and stamping lastUpdate_ here resets the frame-rate throttle checked by
// FramePeriodPassed; invalidations_ counts each repaint issued.
void TIkComponent::RepaintNow() {
    needsRepaint_ = false;
    lastUpdate_ = IkKitClock().now();
    ++invalidations_;
    Invalidate();
}

// Inside an update block the repaint is only marked pending. With auto frame rate it is marked and
// done now only if a frame period has passed, otherwise the timer picks it up. Without either, it
// repaints immediately.
void TIkComponent::InvalidateChange() {
    NoteChange();
    if (updateActive_) {
        needsRepaint_ = true;
    } else if (autoFrameRate_) {
        needsRepaint_ = true;
        RepaintIfDue();
    } else {
        RepaintNow();
    }
}

void TIkComponent::BackGroundChange() {
    backGroundChanged_ = true;
    InvalidateChange();
}

// Auto frame rate off, or a rate of 0, means no throttling.
void TIkComponent::RepaintIfDue() {
    if (!autoFrameRate_ || updateFrameRate_ == 0) {
        RepaintNow();
        return;
    }
    if (FramePeriodPassed()) RepaintNow();
}

bool TIkComponent::FramePeriodPassed() const {
    // Strictly later than the last invalidation plus one frame period. The kit clock is
    // monotonic; should a clock ever go back, the control repaints rather than freezing until
    // the clock catches up.
    const kova::platform::Millis elapsed = IkKitClock().now() - lastUpdate_;
    // With rate 25 and 40 ms elapsed, 40*25 = 1000 is not above 1000, so nothing is due; at 41 ms,
    // 1025 is, so a repaint follows.
    return elapsed < 0 || elapsed * updateFrameRate_ > 1000;
}

// Polled by the timer tick; a control in an update block, or with nothing pending, is never due.
// Rate 0 makes any pending repaint due.
bool TIkComponent::IsDue() const {
    if (updateActive_ || !needsRepaint_) return false;
    if (updateFrameRate_ == 0) return true;
    return FramePeriodPassed();
}

// Kind 0 is a plain change, kind 1 also marks the background; any other kind does nothing.
void TIkComponent::InvalidateByKind(int kind) {
    if (kind == 0)
        InvalidateChange();
    else if (kind == 1)
        BackGroundChange();
}

// Leaves update mode in one step; a pending repaint still passes the frame-rate check, so it may
// be left for the timer.
void TIkComponent::EndUpdate() {
    updateActive_ = false;
    if (needsRepaint_) RepaintIfDue();
}

void TIkComponent::RepaintAll() { BackGroundChange(); }

// These shared setters return without invalidating when the value is unchanged, so redundant
// property writes cause no repaint.
void TIkComponent::SetBooleanProperty(bool value, bool& field, int kind) {
    if (value == field) return;
    field = value;
    InvalidateByKind(kind);
}

void TIkComponent::SetIntegerProperty(int value, int& field, int kind) {
    if (value == field) return;
    field = value;
    InvalidateByKind(kind);
}

void TIkComponent::SetColorProperty(TColor value, TColor& field, int kind) {
    if (value == field) return;
    field = value;
    InvalidateByKind(kind);
}

void TIkComponent::SetStringProperty(const QString& value, QString& field, int kind) {
    if (value == field) return;
    field = value;
    InvalidateByKind(kind);
}

// Switching auto frame rate on forces a full repaint; switching it off goes through EndUpdate,
// which leaves update mode and, with auto now off, repaints any pending change at once.
void TIkComponent::SetAutoFrameRate(bool on) {
    if (on == autoFrameRate_) return;
    autoFrameRate_ = on;
    if (on)
        BackGroundChange();
    else
        EndUpdate();
}

void TIkComponent::SetUpdateFrameRate(int rate) {
    if (rate == updateFrameRate_) return;
    updateFrameRate_ = rate;
    BackGroundChange();
}

void TIkComponent::SetBorderStyle(TIkBevelStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    BackGroundChange();
}

void TIkComponent::SetBackGroundColor(TColor color) {
    if (color == backGroundColor_) return;
    backGroundColor_ = color;
    BackGroundChange();
}

void TIkComponent::SetCachedDrawing(bool on) {
    if (on == cachedDrawing_) return;
    cachedDrawing_ = on;
    BackGroundChange();
    // Dropping the buffer frees its memory; paintEvent allocates a new one on the next paint.
    if (!on) buffer_ = QImage();
}

// The offsets shift the centre away from the middle of the control.
TPoint TIkComponent::GetCenterPoint() const { return TPoint(Width() / 2 + offsetX_, Height() / 2 + offsetY_); }

bool TIkComponent::GetIsDesigning() const {
    bool designing = HasState(TComponentState::csDesigning);
    // An OnGetDesigning handler may override the component-state answer.
    OnGetDesigning(const_cast<TIkComponent*>(this), designing);
    return designing;
}

bool TIkComponent::OPCOutputData(const QString&, const QVariant&) { return false; }

// ---- painting

void TIkComponent::DrawBackGround(TCanvas* canvas, TColor color) {
    // Drawing the background clears the flag that BackGroundChange set.
    backGroundChanged_ = false;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(TRect(0, 0, Width(), Height()));
    DrawBorder(canvas);
}

void TIkComponent::DrawBorder(TCanvas* canvas) {
    // Raised passes 1 and lowered passes 0; any other style draws no border.
    if (borderStyle_ == ibsRaised)
        DrawBorderFrame(canvas, TRect(0, 0, Width(), Height()), 1);
    else if (borderStyle_ == ibsLowered)
        DrawBorderFrame(canvas, TRect(0, 0, Width(), Height()), 0);
}

void TIkComponent::PaintBuffered(TCanvas* canvas) {
    // Lock and Unlock bracket the whole paint; the outer catch swallows std::exception from
    // OnPaint or from drawing the error text, so Unlock is still reached.
    Lock();
    try {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Pen()->SetStyle(psSolid);
        try {
            // A failing ikPaintTo leaves its message painted white on black over the client area
            // instead of the control's drawing.
            ikPaintTo(canvas);
        } catch (const std::exception& e) {
            // Shown inside the control; the next paint tries again.
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clBlack);
            canvas->FillRect(ClientRect());
            canvas->Font()->SetColor(clWhite);
            canvas->Brush()->SetStyle(bsClear);
            TRect r = ClientRect();
            DrawTextWithFlags(canvas, QString::fromStdString(e.what()), r, IK_TF_WORDBREAK, true, clBtnFace);
        }
        OnPaint(this, canvas);
    } catch (const std::exception&) {
        // A paint never raises.
    }
    Unlock();
}

void TIkComponent::Paint() { PaintBuffered(Canvas()); }

void TIkComponent::paintEvent(QPaintEvent*) {
    // A zero-sized widget has nothing to draw and would give an empty buffer.
    if (width() <= 0 || height() <= 0) return;
    GuardedCall([&] {
        // The buffer is reallocated only when the size changes; it is cleared to transparent each
        // paint so no earlier frame shows through.
        if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        buffer_.fill(Qt::transparent);
        {
            TCanvas canvas(&buffer_);
            canvas.SetFont(Font());
            canvas.Brush()->SetColor(Color());
            PaintBuffered(&canvas);
        }
        QPainter p(this);
        p.drawImage(0, 0, buffer_);
        // Without cached drawing the image is released after every paint.
        if (!cachedDrawing_) buffer_ = QImage();
    });
}

QImage TIkComponent::RenderImage() {
    // Clamped to at least 1x1 so a control with zero size still renders an image.
    QImage img(std::max(1, Width()), std::max(1, Height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        TCanvas canvas(&img);
        canvas.SetFont(Font());
        PaintBuffered(&canvas);
    }
    return img;
}

void TIkComponent::FontChanged() {
    NoteChange();
    TCustomControl::FontChanged();
}

void TIkComponent::ColorChanged() {
    NoteChange();
    TCustomControl::ColorChanged();
}

// An enabled change also marks the background, while font and colour changes only note the change
// before the base handles them.
void TIkComponent::EnabledChanged() {
    TCustomControl::EnabledChanged();
    BackGroundChange();
}

// ---- input

template <class Fn>
void TIkComponent::AsUserGenerated(Fn fn) {
    // Reset clears userGenerated_ when the scope ends, including when fn throws.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{userGenerated_};
    userGenerated_ = true;
    fn();
}

void TIkComponent::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    AsUserGenerated([&] {
        ikMouseDown(button, shift, x, y);
        TCustomControl::MouseDown(button, shift, x, y);
    });
}

void TIkComponent::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    AsUserGenerated([&] {
        ikMouseUp(button, shift, x, y);
        TCustomControl::MouseUp(button, shift, x, y);
    });
}

void TIkComponent::MouseMove(TShiftState shift, int x, int y) {
    AsUserGenerated([&] {
        ikMouseMove(shift, x, y);
        TCustomControl::MouseMove(shift, x, y);
    });
}

void TIkComponent::DblClick() {
    AsUserGenerated([&] {
        ikDoubleClick();
        TCustomControl::DblClick();
    });
}

// Exceptions from handlers are swallowed. OnKeyPress and ikKeyPress run only when the event's
// first character is printable, after the key-down calls.
void TIkComponent::keyPressEvent(QKeyEvent* e) {
    AsUserGenerated([&] {
        try {
            int key = e->key();
            const TShiftState shift = ShiftStateOf(e->modifiers(), Qt::NoButton);
            OnKeyDown(this, key, shift);
            ikKeyDown(key, shift);
            const QString text = e->text();
            if (!text.isEmpty() && text[0].isPrint()) {
                QChar ch = text[0];
                OnKeyPress(this, ch);
                ikKeyPress(ch);
            }
        } catch (const std::exception&) {
        }
    });
}

void TIkComponent::keyReleaseEvent(QKeyEvent* e) {
    AsUserGenerated([&] {
        try {
            int key = e->key();
            const TShiftState shift = ShiftStateOf(e->modifiers(), Qt::NoButton);
            OnKeyUp(this, key, shift);
            ikKeyUp(key, shift);
        } catch (const std::exception&) {
        }
    });
}

void TIkComponent::focusInEvent(QFocusEvent* e) {
    // The focus hook runs before the base class handles the event.
    AsUserGenerated([&] { DoSetFocus(); });
    TCustomControl::focusInEvent(e);
}

void TIkComponent::focusOutEvent(QFocusEvent* e) {
    AsUserGenerated([&] { DoKillFocus(); });
    TCustomControl::focusOutEvent(e);
}

void TIkComponent::wheelEvent(QWheelEvent* e) {
    GuardedCall([&] {
        const TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
        const QPoint pos = e->position().toPoint();
        if (ikMouseWheel(e->angleDelta().y(), shift, TPoint(pos.x(), pos.y())))
            e->accept();
        else
            e->ignore();
    });
}

void TIkComponent::DoSetFocus() {
    hasFocus_ = true;
    Invalidate();
}

void TIkComponent::DoKillFocus() {
    hasFocus_ = false;
    try {
        // Losing focus sends a left mouse-up at 0,0 so that any drag in progress ends.
        ikMouseUp(mbLeft, TShiftState(), 0, 0);  // a drag in progress ends
    } catch (const std::exception&) {
    }
    Invalidate();
}

// ---- files

void TIkComponent::SavePropertiesToFile(const QString& fileName) {
    // The first line is "File Type = " plus the registered class name. Name is always excluded,
    // and the layout and common control properties are excluded too unless
    // optionSaveAllProperties_ is set. Any std::exception is rethrown as EIkError with a prefix.
    try {
        QStringList lines;
        lines.append(QStringLiteral("File Type = ") + ClassRegistry::Instance().NameOf(metaObject()));
        QStringList exclusions{QStringLiteral("Name")};
        if (!optionSaveAllProperties_)
            exclusions << QStringLiteral("Left") << QStringLiteral("Top") << QStringLiteral("Width")
                       << QStringLiteral("Height") << QStringLiteral("Align") << QStringLiteral("Cursor")
                       << QStringLiteral("ShowHint") << QStringLiteral("Tag") << QStringLiteral("Visible")
                       << QStringLiteral("Enabled") << QStringLiteral("Hint") << QStringLiteral("HelpContext");
        WritePropertiesToList(this, QString(), lines, false, exclusions);
        SaveLinesToFile(fileName, lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Properties - ") + QString::fromStdString(e.what()));
    }
}

TIkPropertyReadResult TIkComponent::LoadPropertiesFromFile(const QString& fileName) {
    // BeginUpdate holds repaints back while the properties are applied; EndUpdate runs on both the
    // success and the error path, so the control is never left in update mode.
    BeginUpdate();
    try {
        QStringList lines = LoadLinesFromFile(fileName);
        const TIkPropertyReadResult result = ReadPropertiesFromList(this, QString(), lines);
        EndUpdate();
        return result;
    } catch (const std::exception& e) {
        EndUpdate();
        throw EIkError(QStringLiteral("Error Loading Properties - ") + QString::fromStdString(e.what()));
    }
}

void TIkComponent::SaveImageToBitmap(const QString& fileName) {
    // Converting to RGB32 drops alpha before BMP encoding. A failed open or a short write raises
    // EIkError naming the file.
    const QByteArray bytes = EncodeBmp(RenderImage().convertToFormat(QImage::Format_RGB32));
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EIkError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

// Only writable published properties count. Sub-object properties are searched recursively with a
// dotted prefix, so a Color inside Font matches "Font.Color", and names compare
// case-insensitively. The first known kind found wins.
TIkTypeKind TIkComponent::GetPropertyTypeKind(const QObject* instance, const QString& prefix,
                                              const QString& propertyName) {
    if (!instance) return TIkTypeKind::tkUnknown;
    for (const QMetaProperty& p : PropertyRegistry::Instance().Published(instance->metaObject())) {
        if (!p.isWritable()) continue;
        const QString name = QString::fromLatin1(p.name());
        const QString fullName = prefix.trimmed().isEmpty() ? name : prefix + QChar('.') + name;
        if (IsSubObject(p)) {
            if (auto* held = qobject_cast<TPersistent*>(p.read(instance).value<QObject*>())) {
                const TIkTypeKind k = GetPropertyTypeKind(held, fullName, propertyName);
                if (k != TIkTypeKind::tkUnknown) return k;
            }
            continue;
        }
        if (fullName.compare(propertyName, Qt::CaseInsensitive) != 0) continue;
        if (p.isFlagType()) return TIkTypeKind::tkSet;
        if (p.isEnumType()) return TIkTypeKind::tkEnumeration;
        // TColor is tested before the switch so that colour properties report as integers; Bool
        // reports as an enumeration.
        if (p.metaType() == QMetaType::fromType<TColor>()) return TIkTypeKind::tkInteger;
        switch (p.metaType().id()) {
            case QMetaType::Bool: return TIkTypeKind::tkEnumeration;
            case QMetaType::QChar: return TIkTypeKind::tkChar;
            case QMetaType::Double:
            case QMetaType::Float: return TIkTypeKind::tkFloat;
            case QMetaType::QString: return TIkTypeKind::tkString;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UChar:
            case QMetaType::SChar: return TIkTypeKind::tkInteger;
            default: return TIkTypeKind::tkUnknown;
        }
    }
    return TIkTypeKind::tkUnknown;
}

// ---------------------------------------------------------------- update object

TIkUpdateObject& TIkUpdateObject::Instance() {
    // Lives for the whole run and is never destroyed: its timer must not be torn down after the
    // clock and the application at program end.
    static TIkUpdateObject* instance = new TIkUpdateObject();
    return *instance;
}

void TIkUpdateObject::StartTimer() {
    // Assigning timer_ destroys any earlier timer, so only one runs, ticking on the clock current
    // at this call.
    timer_ = std::make_unique<kova::platform::Timer>(IkKitClock(), [this] { TimerTick(); });
    timer_->start(1000, kova::platform::TimerKind::Periodic);
}

void TIkUpdateObject::AddUpdateControl(TIkComponent* control) {
    controls_.push_back(control);
    // Only the first control starts the timer.
    if (controls_.size() == 1) StartTimer();
}

void TIkUpdateObject::RemoveUpdateControl(TIkComponent* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it != controls_.end()) controls_.erase(it);
    if (controls_.empty()) timer_.reset();
}

void TIkUpdateObject::TimerTick() {
    // A copy: controls created or destroyed during the pass do not disturb it.
    const std::vector<TIkComponent*> pass = controls_;
    for (TIkComponent* c : pass) {
        // Skips controls that were unregistered earlier in this same pass.
        if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
        if (c->IsDue()) c->RepaintNow();
    }
}

bool TIkUpdateObject::TimerEnabled() const { return timer_ && timer_->active(); }

void TIkUpdateObject::ClockChanged() {
    // With controls registered the timer is rebuilt on the current clock; with none it stays off.
    if (!controls_.empty())
        StartTimer();
    else
        timer_.reset();
}
