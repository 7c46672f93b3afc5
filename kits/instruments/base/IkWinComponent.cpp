/*
 * The windowed base of the kit's instruments: it holds a lock around painting and exports, runs a
 * timer that can fire once after a delay and then at a steady interval, handles a transparent
 * background, exports images to JPEG, PNG and SVG, binds properties to OPC items both ways, and
 * loads theme schemes from XML. OPC data arrives in DoNewOPCData, which sets the property by text
 * through SetPropertyFromVariant while opcIncomingActive_ is set, so that the next OPCOutputData
 * does not send it back. LoadThemes fills themes_ with categories of named schemes whose lines
 * read "name = value". The index accessors read them, and ApplyScheme feeds each line through
 * SetPropertyFromVariant.
 */
#include "kits/instruments/base/IkWinComponent.h"

#include "platform/gui/Application.h"
#include "platform/gui/ImageCodecs.h"

#include "kits/instruments/base/IkPropertyFile.h"
#include "platform/gui/ClassRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgGenerator>

namespace {

// Throws EIkError with the file name and the device's error text when opening fails or when fewer
// bytes than the whole array are written. Truncate drops any earlier content.
void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EIkError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

// Both checks run before anything is rendered or opened, so a bad value writes nothing. For
// example, 0 is refused for JPEG but accepted for PNG.
void CheckJpegCompression(int compression) {
    if (compression < 1 || compression > 100) throw EIkError("Compression must be in the range of 1-100");
}

void CheckPngCompression(int compression) {
    if (compression < 0 || compression > 9) throw EIkError("Compression must be in the range of 0-9");
}

// Whether a dotted property name leads to a boolean or an enumeration of two values.
bool IsTwoValueEnumeration(QObject* instance, const QString& name) {
    // For "Font.Style" dot is 4, so the loop walks "Font" to reach the holder and "Style" is
    // looked up on it. With no dot, left(0) is empty, the holder stays instance and mid(0) is the
    // whole name.
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    QObject* holder = instance;
    for (const QString& part : name.left(dot < 0 ? 0 : dot).split(QChar('.'), Qt::SkipEmptyParts))
        if (!(holder = GetObjectProperty(holder, part))) return false;
    const QMetaProperty p = PropertyRegistry::Instance().Find(holder->metaObject(), name.mid(dot + 1));
    if (!p.isValid()) return false;
    if (p.metaType().id() == QMetaType::Bool) return true;
    // Flag sets never count, even with two keys.
    return p.isEnumType() && !p.isFlagType() && p.enumerator().keyCount() == 2;
}

// Holds a control's lock for a scope.
struct LockHold {
    // The lock is taken on construction and released on destruction, so it is released even when
    // painting throws. Copying is deleted so each lock gets exactly one unlock.
    explicit LockHold(TIkComponent* c) : control(c) { control->Lock(); }
    ~LockHold() { control->Unlock(); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;
    TIkComponent* control;
};

}  // namespace

// The manager's hooks call back into this control: they ask whether it is designing, forward new
// data to DoNewOPCData, and look up a property name's type kind on this control.
TIkWinComponent::TIkWinComponent(IComponent* owner, QWidget* parent)
    : TIkComponent(owner, parent), opcItems_(std::make_unique<TIkOPCItemManager>(this)) {
    opcItems_->OnGetDesigning = TGetDesigningEvent([this](QObject*, bool& designing) { designing = GetIsDesigning(); });
    opcItems_->OnNewData = TNotifyEvent([this](QObject* item) { DoNewOPCData(item); });
    opcItems_->OnGetType = TEvent<QString, TIkTypeKind&>(
        [this](QString name, TIkTypeKind& kind) { kind = GetPropertyTypeKind(this, QString(), name); });
}

// Drops the timer first in destruction, since its callback uses this.
TIkWinComponent::~TIkWinComponent() { TimerStop(); }

// The mutex lives as long as the control, so locking stays balanced on every path, destruction
// included.
void TIkWinComponent::Lock() { mutex_.lock(); }

void TIkWinComponent::Unlock() { mutex_.unlock(); }

// Does nothing while a timer runs. The interval is stored even when both values are 0 and no timer
// is made. With a 500 ms delay and a 100 ms interval, the first tick comes from a one-shot timer
// that then restarts as periodic at 100 ms. With a 500 ms delay and interval 0, the first tick
// stops the timer, so OnInternalTimer fires once.
void TIkWinComponent::TimerStart(int initialDelay, int interval) {
    if (TimerRunning()) return;
    timerInterval_ = interval;
    if (initialDelay == 0 && interval == 0) return;
    timerFirstMessage_ = initialDelay != 0;
    timer_ = std::make_unique<kova::platform::Timer>(IkKitClock(), [this] {
        if (timerFirstMessage_) {
            // The initial delay is over: from now on the steady interval.
            timerFirstMessage_ = false;
            if (timerInterval_ > 0)
                timer_->start(timerInterval_, kova::platform::TimerKind::Periodic);
            else
                timer_->stop();
        }
        // The restart or stop happens before the handler runs.
        GuardedCall([this] { OnInternalTimer(this); });
    });
    timer_->start(timerFirstMessage_ ? initialDelay : interval, timerFirstMessage_ ? kova::platform::TimerKind::OneShot
                                                                                  : kova::platform::TimerKind::Periodic);
}

void TIkWinComponent::TimerStop() { timer_.reset(); }

// A transparent control clears WA_OpaquePaintEvent because it no longer paints every pixel.
// BackGroundChange follows only on a real change.
void TIkWinComponent::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    BackGroundChange();
}

// Unchanged bounds return early, so a no-op call does not raise BackGroundChange.
void TIkWinComponent::SetBounds(int left, int top, int width, int height) {
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    TIkComponent::SetBounds(left, top, width, height);
    BackGroundChange();
}

void TIkWinComponent::RepaintAll() { TIkComponent::RepaintAll(); }

void TIkWinComponent::DrawBackGround(TCanvas* canvas, TColor color) {
    // On a caller's painter with transparency, and for a transparent control, the pixels already
    // there (the parent's) stay.
    if (paintDCTransparent_) return;
    if (!transparent_) TIkComponent::DrawBackGround(canvas, color);
}

// Paints the control into a caller's painter at (x, y), clipped to the control's size, with cached
// drawing off for the pass. A null painter does nothing. Exceptions from ikPaintTo are swallowed,
// so the caching setting, the transparency flag and the painter state are always restored.
void TIkWinComponent::ikPaintToDC(int x, int y, bool transparent, QPainter* painter) {
    if (!painter) return;
    painter->save();
    painter->translate(x, y);
    painter->setClipRect(QRect(0, 0, Width(), Height()), Qt::IntersectClip);
    // DrawBackGround reads this flag during this pass only.
    paintDCTransparent_ = transparent;
    {
        LockHold hold(this);
        TCanvas canvas(painter);
        canvas.SetFont(Font());
        const bool cached = CachedDrawing();
        SetCachedDrawing(false);
        try {
            ikPaintTo(&canvas);
        } catch (const std::exception&) {
        }
        SetCachedDrawing(cached);
    }
    paintDCTransparent_ = false;
    painter->restore();
}

// The render is converted to RGB32 and encoded, then written. WriteFile throws on a write failure.
void TIkWinComponent::SaveImageToJPEG(const QString& fileName, int compression, bool progressive) {
    CheckJpegCompression(compression);
    WriteFile(fileName, EncodeJpeg(RenderImage().convertToFormat(QImage::Format_RGB32), compression, progressive));
}

void TIkWinComponent::SaveImageToPNG(const QString& fileName, int compression) {
    CheckPngCompression(compression);
    WriteFile(fileName, EncodePng(RenderImage().convertToFormat(QImage::Format_RGB32), compression));
}

// The SVG's size and view box match the control's size. If the painter cannot begin, it throws
// before the lock is taken. Painting exceptions are not caught here, but LockHold still releases
// the lock.
void TIkWinComponent::SaveImageToMetaFile(const QString& fileName) {
    QSvgGenerator svg;
    svg.setFileName(fileName);
    svg.setSize(QSize(Width(), Height()));
    svg.setViewBox(QRect(0, 0, Width(), Height()));
    svg.setTitle(QStringLiteral("Vomrek"));
    svg.setDescription(QString());
    QPainter painter;
    if (!painter.begin(&svg)) throw EIkError(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
    {
        LockHold hold(this);
        TCanvas canvas(&painter);
        canvas.SetFont(Font());
        ikPaintTo(&canvas);
    }
    painter.end();
}

// Takes the lock and calls GetJPEGImage, which takes none itself. GetBytesPNG does the same work
// inline under the lock.
QByteArray TIkWinComponent::GetBytesJPEG(int compression, bool progressive) {
    LockHold hold(this);
    return GetJPEGImage(compression, progressive);
}

QByteArray TIkWinComponent::GetJPEGImage(int compression, bool progressive) {
    CheckJpegCompression(compression);
    return EncodeJpeg(RenderImage().convertToFormat(QImage::Format_RGB32), compression, progressive);
}

QByteArray TIkWinComponent::GetBytesPNG(int compression) {
    LockHold hold(this);
    CheckPngCompression(compression);
    return EncodePng(RenderImage().convertToFormat(QImage::Format_RGB32), compression);
}

// ---- OPC

void TIkWinComponent::DoNewOPCData(QObject* sender) {
    auto* item = qobject_cast<TIkOPCItem*>(sender);
    // Items with no property name are ignored.
    if (!item || item->PropertyName().isEmpty()) return;
    const int index = opcItems_->FindIndex(item);
    QVariant data = item->Data();
    OnBeforeNewOPCData(index, data);
    // The guard clears opcIncomingActive_ on every exit, a throw from setting the property
    // included. It is constructed before the flag is raised.
    struct Incoming {
        bool& flag;
        ~Incoming() { flag = false; }
    } incoming{opcIncomingActive_};
    opcIncomingActive_ = true;
    // Data of bad quality, or data that OPCNewDataSpecial reports as handled, leaves the property
    // unchanged, but OnNewOPCData still runs.
    if (item->QualityGood() && !OPCNewDataSpecial(item->PropertyName(), data))
        SetPropertyFromVariant(this, QString(), data, item->PropertyName());
    OnNewOPCData(index);
}

bool TIkWinComponent::OPCOutputData(const QString& propertyName, const QVariant& value) {
    // Clearing the flag here means only the first output call during an incoming update is
    // suppressed.
    if (opcIncomingActive_) {
        // The change came from OPC: it is not sent back.
        opcIncomingActive_ = false;
        return false;
    }
    bool sent = false;
    // Every active item bound to the property, compared case-insensitively, gets the value. The
    // result is true when at least one did.
    for (int i = 0; i < opcItems_->Count(); ++i) {
        TIkOPCItem* item = opcItems_->GetItem(i);
        if (item->Active() && item->PropertyName().compare(propertyName, Qt::CaseInsensitive) == 0) {
            item->SetData(value);
            sent = true;
        }
    }
    return sent;
}

// Converts the value to text: doubles and floats through FloatToStr, and booleans to "True" or
// "False". It then applies the text under the full name, which is prefix.propertyName unless the
// prefix is blank. An unknown kind sets nothing.
void TIkWinComponent::SetPropertyFromVariant(QObject* instance, const QString& prefix, const QVariant& value,
                                             const QString& propertyName) {
    const QString fullName = prefix.trimmed().isEmpty() ? propertyName : prefix + QChar('.') + propertyName;
    QString text;
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: text = FloatToStr(value.toDouble()); break;
        case QMetaType::Bool: text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
        default: text = value.toString(); break;
    }
    const TIkTypeKind kind = GetPropertyTypeKind(instance, QString(), fullName);
    if (kind == TIkTypeKind::tkUnknown) return;
    if (kind == TIkTypeKind::tkEnumeration) {
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) text = QStringLiteral("1");
        if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) text = QStringLiteral("0");
        // For a two-valued enumeration, any text other than "0" becomes "1". For example, "2" or
        // "Yes" gives "1".
        if (IsTwoValueEnumeration(instance, fullName) && text.trimmed() != QStringLiteral("0")) text = QStringLiteral("1");
    }
    ApplyPropertyValue(instance, fullName, text, SystemDecimalSeparator(), false);
}

// ---- themes

void TIkWinComponent::GetThemePaths(QString& vendorPath, QString& userPath) {
    const QString file =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("kova-dsp-editor/themes.ini"));
    QSettings settings(file, QSettings::IniFormat);
    vendorPath = settings.value(QStringLiteral("Themes/Vomrek Defined Theme Path")).toString().trimmed();
    userPath = settings.value(QStringLiteral("Themes/User Defined Theme Path")).toString().trimmed();
    // A slash is appended to a non-empty path so a file name can be joined to it. An empty path
    // stays empty, which leaves the file name relative to the current directory.
    for (QString* p : {&vendorPath, &userPath})
        if (!p->isEmpty() && !p->endsWith(QChar('/'))) p->append(QChar('/'));
}

void TIkWinComponent::LoadThemes() {
    QString vendor, user;
    GetThemePaths(vendor, user);
    // The files are <class>.xml under the vendor path and <class>User.xml under the user path. A
    // missing file is skipped.
    const QString cls = ClassRegistry::Instance().NameOf(metaObject());
    const struct {
        QString file;
        bool user;
    } files[] = {{vendor + cls + QStringLiteral(".xml"), false}, {user + cls + QStringLiteral("User.xml"), true}};
    // Both files are read before anything changes; a file that is refused (a NUL byte, or
    // malformed) leaves the themes as they were.
    TIkXMLMemoryStream streams[2];
    bool present[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (!QFileInfo::exists(files[i].file)) continue;
        if (!streams[i].LoadFromFile(files[i].file)) throw EIkError("Error Loading Scheme. XML File Malformed");
        present[i] = true;
    }
    // themes_ is rebuilt from empty, vendor file first, so user schemes follow vendor ones within
    // the same categories. If parsing throws, the previous themes are put back.
    std::vector<TCategory> previous = std::move(themes_);
    themes_.clear();
    try {
        for (int i = 0; i < 2; ++i)
            if (present[i]) ReadSchemeFile(streams[i], files[i].user);
    } catch (...) {
        themes_ = std::move(previous);
        throw;
    }
}

// Expects SchemeTypes holding SchemeType elements, each with a Name and Scheme elements. Each
// Scheme has a Name and a Properties element whose child elements become lines of the form "name =
// value". Any closing piece out of place throws.
void TIkWinComponent::ReadSchemeFile(TIkXMLMemoryStream& stream, bool user) {
    auto expect = [&stream](const char* piece) {
        if (stream.GetNextPiece() != QLatin1String(piece)) throw EIkError("Error Loading Scheme. XML File Malformed");
    };
    stream.GotoElementStart(QStringLiteral("SchemeTypes"));
    while (stream.PeekNextPiece() == QStringLiteral("SchemeType")) {
        stream.GotoElementStart(QStringLiteral("SchemeType"));
        // Category names merge case-insensitively. The reference stays valid because no category
        // is added while this SchemeType is read.
        TCategory& category = GetThemeCategory(stream.GetElement(QStringLiteral("Name")));
        while (stream.PeekNextPiece() == QStringLiteral("Scheme")) {
            stream.GotoElementStart(QStringLiteral("Scheme"));
            TScheme scheme{stream.GetElement(QStringLiteral("Name")), nullptr};
            if (user)
                scheme.list = std::make_unique<TIkUserSchemeList>();
            else
                scheme.list = std::make_unique<TIkVomrekSchemeList>();
            // The list lives on the heap, so this pointer survives the push_back that follows and
            // any later growth of the vector.
            TIkSchemeList* lines = scheme.list.get();
            category.schemes.push_back(std::move(scheme));
            stream.GotoElementStart(QStringLiteral("Properties"));
            while (stream.PeekNextPiece() != QStringLiteral("/Properties")) {
                const QString name = stream.PeekNextPiece();
                const QString value = stream.GetElement(name);
                if (!name.isEmpty()) lines->Lines.append(name + QStringLiteral(" = ") + value);
            }
            expect("/Properties");
            expect("/Scheme");
        }
        expect("/SchemeType");
    }
    expect("/SchemeTypes");
}

// Returns the existing category with a case-insensitive match, or appends a new empty one. A later
// append can invalidate the returned reference.
TIkWinComponent::TCategory& TIkWinComponent::GetThemeCategory(const QString& name) {
    for (TCategory& c : themes_)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
    themes_.push_back({name, {}});
    return themes_.back();
}

// Throws EIkError naming the index when it is out of range.
const TIkWinComponent::TCategory& TIkWinComponent::Category(int index) const {
    if (index < 0 || index >= int(themes_.size()))
        throw EIkError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return themes_[size_t(index)];
}

QString TIkWinComponent::GetThemeCategoryName(int category) const { return Category(category).name; }

int TIkWinComponent::GetThemeCategorySchemeCount(int category) const { return int(Category(category).schemes.size()); }

const TIkSchemeList& TIkWinComponent::GetThemeScheme(int category, int scheme) const {
    const TCategory& c = Category(category);
    if (scheme < 0 || scheme >= int(c.schemes.size()))
        throw EIkError(QStringLiteral("List index out of bounds (%1)").arg(scheme));
    return *c.schemes[size_t(scheme)].list;
}

QString TIkWinComponent::GetThemeCategorySchemeName(int category, int scheme) const {
    // Called for its index checks alone, so the direct indexing below stays in range.
    GetThemeScheme(category, scheme);
    return Category(category).schemes[size_t(scheme)].name;
}

bool TIkWinComponent::GetThemeCategorySchemeIsUser(int category, int scheme) const {
    return GetThemeScheme(category, scheme).IsUser();
}

// Works on a copy of the lines. Lines without '=' and lines with an empty name are skipped.
void TIkWinComponent::ApplyScheme(int category, int scheme) {
    const QStringList lines = GetThemeScheme(category, scheme).Lines;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QChar('='));
        if (eq < 0) continue;
        const QString name = line.left(eq).trimmed();
        // The value as written after "= ".
        const QString value = line.mid(eq + 2);
        if (!name.isEmpty()) SetPropertyFromVariant(this, QString(), QVariant(value), name);
    }
}
