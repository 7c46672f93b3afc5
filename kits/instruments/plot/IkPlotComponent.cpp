/*
 * A plot widget that owns a master manager of object managers (channels, axes, views, cursors,
 * legends, tables, tool bars, limits, labels, annotations, translations) and ties them together. A
 * paint computes the axis ticks, runs the layout twice, draws the layered objects clipped to the
 * data view, and then draws the frame objects and the hint on top. Mouse and key input is
 * hit-tested to an object and passed on to it or to the focused objects; the internal timer shows
 * and hides hints. Reports from objects become plot events keyed by kind and index, and most are
 * silent while loading. Streaming writes and reads the manager collections, the translation pairs
 * and the image lists in a binary block.
 */
#include "kits/instruments/plot/IkPlotComponent.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotTranslation.h"
#include "platform/gui/Application.h"
#include "platform/gui/ClassRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Only an axis with a Cartesian style other than none counts; such axes go through the view, and
// stacking and side measuring skip them.
bool IsCartesian(const TIkPlotObject* o) {
    auto* a = dynamic_cast<const TIkPlotAxis*>(o);
    return a && a->CartesianStyle() != ipcsNone;
}

// Sets part of an object's rectangle.
template <class Fn>
void EditRect(TIkPlotLayoutObject* o, Fn fn) {
    // Reads, edits and writes back the whole rectangle, so a caller changes only the sides it
    // sets.
    TRect r = o->DrawRect();
    fn(r);
    o->SetDrawRect(r);
}

// Windows virtual-key codes of the keys the plot's objects react to.
int VirtualKeyOf(int qtKey) {
    // Maps the Qt key code to the virtual-key number the objects' key handlers compare against;
    // any other key passes through as its Qt code.
    switch (qtKey) {
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_F10: return IK_VK_F10;
        case Qt::Key_Menu: return IK_VK_APPS;
        case Qt::Key_Escape: return 27;
        case Qt::Key_PageUp: return 0x21;
        case Qt::Key_PageDown: return 0x22;
        case Qt::Key_End: return 0x23;
        case Qt::Key_Home: return 0x24;
        default: return qtKey;
    }
}

// True for tool bar buttons, the objects that are not in any kind manager.
bool IsButton(const TIkPlotObject* o) { return dynamic_cast<const TIkPlotButton*>(o); }

}  // namespace

// ---- construction

TIkPlotComponent::TIkPlotComponent(IComponent* owner, QWidget* parent)
    : TIkCustomComponent(owner, parent),
      hintsFont_(std::make_unique<TFont>()),
      annotationDefaultFont_(std::make_unique<TFont>()) {
    // Keeps the current position and sets a default size of 500 by 200.
    SetBounds(Left(), Top(), 500, 200);
    SetBackGroundColor(TColorOf(0));
    SetBorderStyle(ibsLowered);
    SetUpdateFrameRate(60);
    SetAutoFrameRate(true);
    master_ = std::make_unique<TIkPlotMasterManager>(this);
    // The master's change, removal, insert and repaint notifications all come back to the plot
    // through these handlers.
    master_->OnChange = TNotifyEvent([this](QObject* s) { DoObjectChanged(s); });
    master_->OnRemove = TNotifyEvent([this](QObject* s) { DoObjectRemoved(s); });
    master_->OnInsert = TNotifyEvent([this](QObject* s) { DoObjectInserted(s); });
    master_->OnInvalidateNow = TNotifyEvent([this](QObject*) { InvalidateNow(); });
    annotationDefaultFont_->SetColor(clWhite);
    master_->SetUserCanEditObjects(true);
    // The internal timer drives the hint delays, both showing and hiding.
    OnInternalTimer = TNotifyEvent([this](QObject*) { HintTimerFired(); });
    // Tracking is on so that moves arrive with no button held; hover, cursors and hints need this.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

TIkPlotComponent::~TIkPlotComponent() {
    // Pointers and collision rectangles are dropped first. The object manager shuts down while the
    // handlers are still set, and the handlers are emptied only just before the master is
    // released.
    mouseDownObject_ = nullptr;
    collisionRects_.clear();
    master_->ObjectManager()->ShutDownSetup();
    master_->OnChange = {};
    master_->OnRemove = {};
    master_->OnInsert = {};
    master_->OnInvalidateNow = {};
    master_.reset();
}

void TIkPlotComponent::Loaded() {
    // Once a definition has been read, the layout manager comes back on, and the single
    // BeginUpdate that BeginStreamRead made is balanced here.
    TIkCustomComponent::Loaded();
    EnableLayoutManager();
    if (streamReadActive_) {
        streamReadActive_ = false;
        EndUpdate();
    }
}

// ---- properties

int TIkPlotComponent::DataViewZHorz() const { return master_->LayoutManager()->DataViewHorz()->ZOrder(); }
// The data view layout objects of each orientation hold their own ZOrder; the plot forwards it.
void TIkPlotComponent::SetDataViewZHorz(int v) { master_->LayoutManager()->DataViewHorz()->SetZOrder(v); }
int TIkPlotComponent::DataViewZVert() const { return master_->LayoutManager()->DataViewVert()->ZOrder(); }
void TIkPlotComponent::SetDataViewZVert(int v) { master_->LayoutManager()->DataViewVert()->SetZOrder(v); }
bool TIkPlotComponent::XYAxesReverse() const { return master_->LayoutManager()->XYAxesReverse(); }

// Label 0 is the title. With no labels the title reads as hidden and empty, the setters do nothing
// and the font falls back to the control's font.
bool TIkPlotComponent::TitleVisible() const { return LabelCount() > 0 && GetLabel(0)->Visible(); }
void TIkPlotComponent::SetTitleVisible(bool v) {
    if (LabelCount() > 0) GetLabel(0)->SetVisible(v);
}
QString TIkPlotComponent::TitleText() const { return LabelCount() > 0 ? GetLabel(0)->Caption() : QString(); }
void TIkPlotComponent::SetTitleText(const QString& v) {
    if (LabelCount() > 0) GetLabel(0)->SetCaption(v);
}
TFont* TIkPlotComponent::TitleFont() const { return LabelCount() > 0 ? GetLabel(0)->Font() : Font(); }
double TIkPlotComponent::TitleMargin() const { return LabelCount() > 0 ? GetLabel(0)->MarginBottom() : 0; }
void TIkPlotComponent::SetTitleMargin(double v) {
    if (LabelCount() > 0) GetLabel(0)->SetMarginBottom(v);
}

void TIkPlotComponent::SetLogFileName(const QString& v) {
    // An unchanged name is accepted even while logging is active.
    if (v == logFileName_) return;
    if (loggingActive_) throw EIkError("Log File Name can not be changed while logging is active.");
    logFileName_ = v;
}

void TIkPlotComponent::SetDataFileColumnSeparator(TIkPlotDataFileColumnSeparator v) {
    if (v == dataFileColumnSeparator_) return;
    if (loggingActive_) throw EIkError("Data File Column Seperator can not be changed while logging active");
    dataFileColumnSeparator_ = v;
}

void TIkPlotComponent::SetDataFileFormat(TIkPlotDataFileFormat v) {
    // Unlike the separator setter, this refuses even an unchanged value while logging is active.
    if (loggingActive_) throw EIkError("Data File Format can not be changed while logging active");
    dataFileFormat_ = v;
}

// ---- objects

int TIkPlotComponent::AddAnnotation() {
    // A new annotation takes all of the plot's default annotation settings, the font included.
    const int index = master_->AddAnnotation();
    TIkPlotAnnotation* a = GetAnnotation(index);
    a->SetBrushStyle(annotationDefaultBrushStyle_);
    a->SetBrushColor(annotationDefaultBrushColor_);
    a->SetPenStyle(annotationDefaultPenStyle_);
    a->SetPenColor(annotationDefaultPenColor_);
    a->SetPenWidth(annotationDefaultPenWidth_);
    a->SetReference(annotationDefaultReference_);
    a->SetReferencePositionX(annotationDefaultRefPosX_);
    a->SetReferencePositionY(annotationDefaultRefPosY_);
    a->SetReferenceSizeX(annotationDefaultRefSizeX_);
    a->SetReferenceSizeY(annotationDefaultRefSizeY_);
    a->Font()->Assign(annotationDefaultFont_.get());
    return index;
}

int TIkPlotComponent::AddTranslation(const QString& original, const QString& replacement) {
    const int index = master_->AddTranslation();
    TIkPlotTranslationObject* t = master_->TranslationManager()->Item(index);
    t->SetOriginalString(original);
    t->SetReplacementString(replacement);
    // Texts are translated while painting: the plot shows the new entry at once.
    InvalidateChange();
    return index;
}

void TIkPlotComponent::DeleteFrom(TIkPlotObjectManagerCustom* manager, int index) {
    TIkPlotObject* o = manager->Items(index);
    // The object is deleted directly and the plot repaints at once.
    delete o;
    InvalidateNow();
}

void TIkPlotComponent::ClearKind(TIkPlotObjectManagerCustom* manager) {
    manager->Clear();
    InvalidateNow();
}

void TIkPlotComponent::DeleteLabel(int index) {
    // Index 0 is the title and can never be deleted; other labels go without a repaint here.
    if (index == 0) throw EIkError("Label Index 0 can not be Deleted (Resevered for Title)");
    delete master_->LabelManager()->Items(index);
}

void TIkPlotComponent::DeleteTranslation(int index) {
    master_->TranslationManager()->Delete(index);
    InvalidateNow();
}

void TIkPlotComponent::RemoveAllTranslations() {
    master_->TranslationManager()->Clear();
    InvalidateNow();
}

void TIkPlotComponent::RemoveAllLabels() {
    while (LabelCount() > 1) delete master_->LabelManager()->Items(1);
}

// Defines one GetXxxByName per kind; the result is null when no object has the name or when it is
// of another type.
#define IK_BY_NAME(Type, Name, Manager)                                   \
    Type* TIkPlotComponent::Get##Name##ByName(const QString& v) const {   \
        return dynamic_cast<Type*>(master_->Manager()->GetObjectByName(v)); \
    }
IK_BY_NAME(TIkPlotChannelCustom, Channel, ChannelManager)
IK_BY_NAME(TIkPlotXAxis, XAxis, XAxisManager)
IK_BY_NAME(TIkPlotYAxis, YAxis, YAxisManager)
IK_BY_NAME(TIkPlotDataView, DataView, DataViewManager)
IK_BY_NAME(TIkPlotDataCursor, DataCursor, DataCursorManager)
IK_BY_NAME(TIkPlotLegend, Legend, LegendManager)
IK_BY_NAME(TIkPlotTable, Table, TableManager)
IK_BY_NAME(TIkPlotToolBar, ToolBar, ToolBarManager)
IK_BY_NAME(TIkPlotLimit, Limit, LimitManager)
IK_BY_NAME(TIkPlotLabel, Label, LabelManager)
IK_BY_NAME(TIkPlotAnnotation, Annotation, AnnotationManager)
#undef IK_BY_NAME

QString TIkPlotComponent::GetTranslationOriginalString(int index) const {
    return master_->TranslationManager()->Item(index)->OriginalString();
}
QString TIkPlotComponent::GetTranslationReplacementString(int index) const {
    return master_->TranslationManager()->Item(index)->ReplacementString();
}

void TIkPlotComponent::RefreshLayoutManager() {
    // Turning the layout manager off and back on is the whole refresh; no paint is asked for here.
    master_->LayoutManager()->SetEnabled(false);
    master_->LayoutManager()->SetEnabled(true);
}

void TIkPlotComponent::ReCalcLayout() {
    // The layout is computed only as part of a paint, so it runs by painting into an offscreen
    // image of the plot's size, at least 1x1 so that a control of zero size still gets a valid
    // canvas.
    QImage image(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.SetFont(Font());
    ikPaintTo(&canvas);
}

// ---- image lists

void TIkPlotComponent::ImageListClear(int index) {
    // Three image lists exist, indexed 0 to 2.
    if (index < 0 || index > 2) throw EIkError("ImageList Index must be 0-2");
    imageLists_[index].clear();
    InvalidateChange();
}

void TIkPlotComponent::ImageListAdd(int index, QImage& bitmap, TColor transparentColor) {
    if (index < 0 || index > 2) throw EIkError("ImageList Index must be 0-2");
    std::vector<QImage>& list = imageLists_[index];
    TSize& size = imageListSizes_[index];
    const int w = bitmap.width(), h = bitmap.height();
    // The first image sets the list's size. An image smaller in both directions is centred on a
    // background of the transparent colour at the list's size: a 10x8 image in a 16x16 list is
    // drawn at (3, 4).
    if (list.empty()) {
        size = TSize{w, h};
    } else if (w < size.cx && h < size.cy) {
        QImage centred(size.cx, size.cy, QImage::Format_ARGB32);
        centred.fill(ToQColor(transparentColor));
        QPainter p(&centred);
        p.drawImage(size.cx / 2 - w / 2, size.cy / 2 - h / 2, bitmap);
        p.end();
        bitmap = centred;
    } else if ((size.cx >= w || size.cy >= h) && w != size.cx && h != size.cy) {
        throw EIkError("Image Width and Height must be the same as other images, or both smaller, or both larger");
    }
    QImage stored = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Pixels whose RGB matches the transparent colour become fully transparent zero, and the alpha
    // takes no part in the match; clNone keys nothing.
    if (transparentColor != clNone) {
        const QRgb key = ToQColor(transparentColor).rgb() & 0xFFFFFF;
        for (int y = 0; y < stored.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(stored.scanLine(y));
            for (int x = 0; x < stored.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
    }
    list.push_back(stored);
    InvalidateChange();
}


int TIkPlotComponent::ImageListCount(int index) const { return int(imageLists_[index].size()); }
TSize TIkPlotComponent::ImageListSize(int index) const { return imageListSizes_[index]; }

QImage TIkPlotComponent::ImageListImage(int index, int imageIndex) const {
    // Out of range indices give a null image here.
    if (index < 0 || index > 2 || imageIndex < 0 || imageIndex >= int(imageLists_[index].size())) return {};
    return imageLists_[index][size_t(imageIndex)];
}

// ---- collision rectangles

void TIkPlotComponent::AddCollisionRect(const TRect& rect) { collisionRects_.push_back(rect); }

bool TIkPlotComponent::CheckCollisionRect(const TRect& rect) {
    // While none are registered, the first box is accepted without the data-view test. Each
    // accepted box is registered, so later boxes must avoid it; a refused box is not registered.
    if (!collisionRects_.empty()) {
        const TIkPlotDataView* view = PlotFirstDataView();
        // A box must lie inside the data view and clear of every registered rectangle.
        const QRect v = ToQRect(view ? view->DrawRect() : TRect()), b = ToQRect(rect);
        // The union equals the view only when the box lies inside it.
        if (v.united(b) != v) return false;
        for (const TRect& r : collisionRects_)
            if (ToQRect(r).intersects(b)) return false;
    }
    collisionRects_.push_back(rect);
    return true;
}

// ---- object notifications

TIkPlotObjectManagerCustom* TIkPlotComponent::ManagerOf(TIkPlotKind kind) const {
    switch (kind) {
        case TIkPlotKind::Channel: return master_->ChannelManager();
        case TIkPlotKind::XAxis: return master_->XAxisManager();
        case TIkPlotKind::YAxis: return master_->YAxisManager();
        case TIkPlotKind::DataCursor: return master_->DataCursorManager();
        case TIkPlotKind::DataView: return master_->DataViewManager();
        case TIkPlotKind::Legend: return master_->LegendManager();
        case TIkPlotKind::Limit: return master_->LimitManager();
        case TIkPlotKind::Annotation: return master_->AnnotationManager();
        case TIkPlotKind::Table: return master_->TableManager();
        case TIkPlotKind::ToolBar: return master_->ToolBarManager();
        case TIkPlotKind::Label: return master_->LabelManager();
        case TIkPlotKind::None: return nullptr;
    }
    return nullptr;
}

// By membership, so that an object that is being destroyed still has its kind.
TIkPlotKind TIkPlotComponent::KindOf(const TIkPlotObject* object) const {
    // Each kind's manager is asked in enum order up to None, and the first that holds the object
    // gives the kind; with no master every object is None.
    if (!object || !master_) return TIkPlotKind::None;
    for (int k = 0; k < int(TIkPlotKind::None); ++k) {
        const TIkPlotObjectManagerCustom* m = ManagerOf(TIkPlotKind(k));
        if (m && m->GetIndex(object) >= 0) return TIkPlotKind(k);
    }
    return TIkPlotKind::None;
}

int TIkPlotComponent::KindIndex(const TIkPlotObject* object) const {
    const TIkPlotObjectManagerCustom* m = ManagerOf(KindOf(object));
    // The index is the object's position within its own kind's manager, and -1 for None.
    return m ? m->GetIndex(object) : -1;
}

void TIkPlotComponent::DoObjectInserted(QObject* object) {
    auto* o = dynamic_cast<TIkPlotObject*>(object);
    const TIkPlotKind kind = KindOf(o);
    // Tool bars and labels raise no insert events, and nothing is reported while loading.
    if (kind == TIkPlotKind::None || kind == TIkPlotKind::ToolBar || kind == TIkPlotKind::Label) return;
    if (IsLoading()) return;
    Events(kind).OnAdd(KindIndex(o));
}

void TIkPlotComponent::DoObjectRemoved(QObject* object) {
    // Every stored pointer to the removed object is cleared first, even for translation entries
    // and during loading, so no later mouse or hint code reaches it.
    if (object == mouseDownObject_) mouseDownObject_ = nullptr;
    if (object == lastMouseOverObject_) lastMouseOverObject_ = nullptr;
    if (object == lastMouseClickObject_) lastMouseClickObject_ = nullptr;
    if (object == lastHintObject_) lastHintObject_ = nullptr;
    // A translation entry is no plot object (it is told of here too).
    if (!master_ || dynamic_cast<TIkPlotTranslationObject*>(object)) return;
    auto* o = static_cast<TIkPlotObject*>(object);
    const TIkPlotKind kind = KindOf(o);
    // As with inserts, tool bars and labels raise no remove event.
    if (kind == TIkPlotKind::None || kind == TIkPlotKind::ToolBar || kind == TIkPlotKind::Label) return;
    if (IsLoading()) return;
    Events(kind).OnRemove(KindIndex(o));
}

void TIkPlotComponent::DoObjectChanged(QObject*) { InvalidateChange(); }

// ---- streaming

namespace {
TIkPlotObjectManagerCustom* StreamedManager(const TIkPlotMasterManager* m, const QString& name) {
    // Names are matched without case; the annotation manager is not among them, and an unknown
    // name gives null.
    const QString n = name.toLower();
    if (n == "toolbarmanager") return m->ToolBarManager();
    if (n == "legendmanager") return m->LegendManager();
    if (n == "tablemanager") return m->TableManager();
    if (n == "xaxismanager") return m->XAxisManager();
    if (n == "yaxismanager") return m->YAxisManager();
    if (n == "channelmanager") return m->ChannelManager();
    if (n == "dataviewmanager") return m->DataViewManager();
    if (n == "datacursormanager") return m->DataCursorManager();
    if (n == "limitmanager") return m->LimitManager();
    if (n == "labelmanager") return m->LabelManager();
    return nullptr;
}
}  // namespace

const QStringList& TIkPlotComponent::StreamedManagerNames() {
    // This order is the order the collections are written in.
    static const QStringList names{"ToolBarManager", "LegendManager",   "TableManager",      "XAxisManager",
                                   "YAxisManager",   "ChannelManager",  "DataViewManager",   "DataCursorManager",
                                   "LimitManager",   "LabelManager"};
    return names;
}

void TIkPlotComponent::BeginStreamRead() {
    // Only the first read of a collection disables the layout and begins an update; Loaded ends
    // both, once.
    if (streamReadActive_) return;
    streamReadActive_ = true;
    DisableLayoutManager();
    BeginUpdate();
}

QStringList TIkPlotComponent::WriteDefinedProperties(const QString& indent) const {
    QStringList out;
    // Only non-empty image lists are written, each as a binary value named ImageList0 to
    // ImageList2.
    for (int i = 0; i < 3; ++i) {
        if (imageLists_[i].empty()) continue;
        KdfValue block;
        block.kind = KdfValue::Binary;
        block.bytes = WriteImageList(i);
        out << indent + QStringLiteral("ImageList%1 = ").arg(i) + block.ToText();
    }
    // A collection is written as "Name = <", then "item" ... "end" per item, with ">" after the
    // last end; an empty collection writes nothing at all.
    auto collection = [&](const QString& name, int count, auto item) {
        if (count == 0) return;
        out << indent + name + QStringLiteral(" = <");
        for (int i = 0; i < count; ++i) {
            out << indent + QStringLiteral("  item");
            for (const QString& line : item(i)) out << indent + QStringLiteral("    ") + line;
            out << indent + QStringLiteral("  end") + (i + 1 == count ? QStringLiteral(">") : QString());
        }
    };
    for (const QString& name : StreamedManagerNames()) {
        TIkPlotObjectManagerCustom* m = StreamedManager(master_.get(), name);
        collection(name, m->Count(), [m](int i) {
            const TIkPlotObject* o = m->Items(i);
            // The Name property goes first, ahead of the other properties.
            QStringList lines{QStringLiteral("Name = ") + GetPropertyText(o, QStringLiteral("Name"))};
            lines << WriteProperties(o);
            return lines;
        });
    }
    const TIkPlotTranslationManager::TTranslationPairs pairs = master_->TranslationManager()->WriteToStream();
    collection(QStringLiteral("TranslationManager"), int(pairs.size()), [&pairs](int i) {
        // A temporary translation object exists only so that its pair can be written through the
        // property writer.
        TIkPlotTranslationObject t({}, {});
        t.SetOriginalString(pairs[size_t(i)].first);
        t.SetReplacementString(pairs[size_t(i)].second);
        return WriteProperties(&t);
    });
    return out;
}

void TIkPlotComponent::ReadManagerCollection(const QString& name, const KdfValue& value) {
    BeginStreamRead();
    // An unknown name changes nothing; a known manager is cleared first, so a value that is not a
    // collection leaves it empty.
    TIkPlotObjectManagerCustom* m = StreamedManager(master_.get(), name);
    if (!m) return;
    m->Clear();
    if (value.kind != KdfValue::Collection) return;
    for (const std::vector<KdfProperty>& item : value.collection) {
        TIkPlotObject* o = m->CreateObject();
        // If a property fails, the half-built object is shut down and deleted before the error
        // goes on, and earlier items stay. An object is announced only after all of its properties
        // are set.
        try {
            for (const KdfProperty& p : item) SetPropertyText(o, p.name, p.value.ToText());
        } catch (...) {
            o->ShutDown();
            delete o;
            throw;
        }
        o->NotifyInsert();
    }
    // A title label and a tool bar read into the same row: the tool bar goes outside.
    if (ToolBarCount() > 0 && LabelCount() > 0) {
        TIkPlotToolBar* t = GetToolBar(0);
        TIkPlotLabel* l = GetLabel(0);
        if (t->Horizontal() == l->Horizontal() && t->ZOrder() == l->ZOrder()) t->SetZOrder(t->ZOrder() + 1);
    }
}

void TIkPlotComponent::ReadTranslationCollection(const KdfValue& value) {
    BeginStreamRead();
    // The pairs are gathered first and handed to the manager in one call.
    TIkPlotTranslationManager::TTranslationPairs pairs;
    if (value.kind == KdfValue::Collection) {
        for (const std::vector<KdfProperty>& item : value.collection) {
            TIkPlotTranslationObject t({}, {});
            for (const KdfProperty& p : item) SetPropertyText(&t, p.name, p.value.ToText());
            pairs.emplace_back(t.OriginalString(), t.ReplacementString());
        }
    }
    master_->TranslationManager()->ReadFromStream(pairs);
}

QByteArray TIkPlotComponent::WriteImageList(int index) const {
    // Layout: the tag, then width, height and count as 32-bit little-endian values, then per image
    // a 32-bit length and the PNG bytes. Width 16 is written as the bytes 10 00 00 00.
    QByteArray out("KIL1");
    auto put = [&out](quint32 v) {
        for (int k = 0; k < 4; ++k) out.append(char((v >> (8 * k)) & 0xFF));
    };
    put(quint32(imageListSizes_[index].cx));
    put(quint32(imageListSizes_[index].cy));
    put(quint32(imageLists_[index].size()));
    for (const QImage& image : imageLists_[index]) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) throw EIkError("Failed to write ImageList data to stream");
        put(quint32(png.size()));
        out += png;
    }
    return out;
}

void TIkPlotComponent::ReadImageList(int index, const QByteArray& data) {
    if (index < 0 || index > 2) throw EIkError("ImageList Index must be 0-2");
    // The list is emptied before checking, so any failure leaves it empty and not partly filled;
    // the size and the images are stored together only after every image has decoded.
    imageLists_[index].clear();
    qsizetype pos = 4;
    auto fail = [&]() {
        imageLists_[index].clear();
        return EIkError("Failed to read ImageList data from stream");
    };
    auto get = [&](quint32& v) {
        if (pos + 4 > data.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) v |= quint32(quint8(data[pos + k])) << (8 * k);
        pos += 4;
        return true;
    };
    quint32 w = 0, h = 0, count = 0;
    // The size must be 1 to 4096 in each direction.
    if (!data.startsWith("KIL1") || !get(w) || !get(h) || !get(count) || w == 0 || h == 0 || w > 4096 || h > 4096)
        throw fail();
    std::vector<QImage> images;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        // The length is checked against the bytes that remain, so the decoder never reads past the
        // data.
        if (!get(length) || length > quint32(data.size() - pos)) throw fail();
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(data.constData() + pos), int(length), "PNG"))
            throw fail();
        pos += length;
        images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    }
    imageListSizes_[index] = TSize{int(w), int(h)};
    imageLists_[index] = std::move(images);
    InvalidateChange();
}

void TIkPlotComponent::EnableAllTracking() {
    for (TIkPlotAxis* a : PlotXAxes()) a->SetTrackingEnabled(true);
    for (TIkPlotAxis* a : PlotYAxes()) a->SetTrackingEnabled(true);
}

void TIkPlotComponent::DisableAllTracking() {
    for (TIkPlotAxis* a : PlotXAxes()) a->SetTrackingEnabled(false);
    for (TIkPlotAxis* a : PlotYAxes()) a->SetTrackingEnabled(false);
}

double TIkPlotComponent::GetNow() const { return IkLocalNow(); }

// ---- layout

void TIkPlotComponent::CalcLayout(TCanvas* canvas) {
    TIkPlotLayoutManager* lm = master_->LayoutManager();
    // Any border style takes 2 pixels on every side.
    const int b = BorderStyle() != ibsNone ? 2 : 0;
    // Hidden objects take no space and are not placed.
    auto visible = [](const std::vector<TIkPlotLayoutObject*>& side) {
        std::vector<TIkPlotLayoutObject*> out;
        for (TIkPlotLayoutObject* o : side)
            if (o->Visible()) out.push_back(o);
        return out;
    };
    std::vector<TIkPlotLayoutObject*> left = visible(lm->LeftList()), right = visible(lm->RightList()),
                                      top = visible(lm->TopList()), bottom = visible(lm->BottomList());

    // Stacking: objects of one ZOrder share a row, joined end to end.
    for (auto* side : {&left, &right, &top, &bottom}) {
        for (TIkPlotLayoutObject* o : *side) {
            o->SetStartStacked(false);
            o->SetStopStacked(false);
        }
        int lastZ = -1;
        TIkPlotLayoutObject* prev = nullptr;
        for (TIkPlotLayoutObject* o : *side) {
            if (IsCartesian(o)) continue;
            if (o->ForceStacking()) {
                o->SetStartStacked(true);
                o->SetStopStacked(true);
                prev = o;
            } else if (o->ZOrder() == lastZ) {
                if (prev) prev->SetStopStacked(true);
                o->SetStartStacked(true);
                prev = o;
            } else {
                prev = o;
                lastZ = o->ZOrder();
            }
        }
    }

    // Per side: each ZOrder group is as thick as its widest object, the side's thickness is the
    // sum of its groups, and the start and stop spaces are the largest end space among objects not
    // stacked at that end.
    struct Measures {
        std::map<int, int> groupThickness;
        int thickness = 0, startSpace = 0, stopSpace = 0;
    };
    auto measure = [canvas](const std::vector<TIkPlotLayoutObject*>& side) {
        Measures m;
        bool first = true;
        int prevZ = 0;
        for (TIkPlotLayoutObject* o : side) {
            // Cartesian axes still open their group entry so that rows() finds every ZOrder
            // through at(), even when the group is only as thick as zero.
            if (first || o->ZOrder() != prevZ) m.groupThickness.emplace(o->ZOrder(), 0);
            first = false;
            prevZ = o->ZOrder();
            if (IsCartesian(o)) continue;
            int& t = m.groupThickness[o->ZOrder()];
            t = std::max(t, o->GetRequiredWidth(canvas));
            const int end = o->GetRequiredEndSpace(canvas);
            if (!o->StartStacked()) m.startSpace = std::max(m.startSpace, end);
            if (!o->StopStacked()) m.stopSpace = std::max(m.stopSpace, end);
        }
        // Saturated, so that huge widths cannot overflow.
        for (const auto& [z, t] : m.groupThickness) m.thickness = SaturatePixels((long long)m.thickness + t);
        return m;
    };
    const Measures ml = measure(left), mr = measure(right), mt = measure(top), mb = measure(bottom);

    // Each reserve is the larger of the side's own thickness and the end space that the crossing
    // sides need there. Example: left thickness 40 and a top object needing 55 at its start
    // reserve 55.
    const int reserveLeft = std::max(ml.thickness, std::max({0, mt.startSpace, mb.startSpace}));
    const int reserveRight = std::max(mr.thickness, std::max({0, mt.stopSpace, mb.stopSpace}));
    const int q = std::max({0, ml.stopSpace, mr.stopSpace});
    const int reserveTop = std::max(mt.thickness, q);
    const int reserveBottom = std::max(mb.thickness, std::max({0, ml.startSpace, mr.startSpace}));

    // (The outer margins may hold any value: the sums are saturated at the far limits.)
    const int dvLeft = SaturatePixels((long long)reserveLeft + b + outerMarginLeft_);
    int dvTop = SaturatePixels((long long)reserveTop + b + outerMarginTop_);
    // When the top side holds only a tool bar, the view moves down by the side objects' stop space
    // once more, because the tool bar itself is placed at the border and not in a row.
    if (top.size() == 1 && dynamic_cast<TIkPlotToolBar*>(top.front())) dvTop += q;
    // Right and bottom are the last pixel inside. Example: width 500, reserve 40, border 2, margin
    // 0 give 500 - 42 - 1 = 457.
    const int dvRight = SaturatePixels(Width() - ((long long)reserveRight + b + outerMarginRight_) - 1);
    const int dvBottom = SaturatePixels(Height() - ((long long)reserveBottom + b + outerMarginBottom_) - 1);

    // Rows, from the data view outwards.
    auto rows = [](const std::vector<TIkPlotLayoutObject*>& side, const Measures& m, bool backwards, int start,
                   int direction, auto place) {
        // Each new ZOrder group advances the position by the previous group's thickness; objects
        // of one group share position and thickness. Left and bottom are walked backwards.
        // Example: left [z0 30px, z1 20px]: z1 gets [dvLeft-20, dvLeft] and z0 gets [dvLeft-50,
        // dvLeft-20].
        int p = start, t = 0;
        bool first = true;
        int prevZ = 0;
        const int n = int(side.size());
        for (int k = 0; k < n; ++k) {
            TIkPlotLayoutObject* o = side[size_t(backwards ? n - 1 - k : k)];
            if (first || o->ZOrder() != prevZ) {
                p = SaturatePixels(p + (long long)direction * t);
                t = m.groupThickness.at(o->ZOrder());
            }
            first = false;
            prevZ = o->ZOrder();
            place(o, p, t);
        }
    };
    rows(left, ml, true, dvLeft, -1, [](TIkPlotLayoutObject* o, int p, int t) {
        EditRect(o, [&](TRect& r) { r.Left = p - t, r.Right = p; });
    });
    rows(right, mr, false, dvRight, 1, [](TIkPlotLayoutObject* o, int p, int t) {
        EditRect(o, [&](TRect& r) { r.Left = p, r.Right = p + t; });
    });
    rows(top, mt, false, dvTop, -1, [b, canvas](TIkPlotLayoutObject* o, int p, int t) {
        // A tool bar on top is placed against the border at its own required height, not at its
        // row position.
        if (dynamic_cast<TIkPlotToolBar*>(o)) {
            const int w = o->GetRequiredWidth(canvas);
            EditRect(o, [&](TRect& r) { r.Top = b, r.Bottom = b + w; });
        } else {
            EditRect(o, [&](TRect& r) { r.Top = p - t, r.Bottom = p; });
        }
    });
    rows(bottom, mb, true, dvBottom, 1, [](TIkPlotLayoutObject* o, int p, int t) {
        EditRect(o, [&](TRect& r) { r.Top = p, r.Bottom = p + t; });
    });

    TIkPlotDataView* view = PlotFirstDataView();
    if (view) view->SetDrawRect(TRect(dvLeft, dvTop, dvRight, dvBottom));

    // Spans along the sides.
    const int dvWidth = dvRight - dvLeft, dvHeight = dvBottom - dvTop;
    for (int i = 0; i < lm->Count(); ++i) {
        TIkPlotLayoutObject* o = lm->GetItem(i);
        if (dynamic_cast<TIkPlotDataViewLayout*>(o) || dynamic_cast<TIkPlotDataView*>(o)) continue;
        const double start = o->StartPercent(), stop = o->StopPercent();
        const bool spanned = dynamic_cast<TIkPlotLegend*>(o) || dynamic_cast<TIkPlotTable*>(o) ||
                             dynamic_cast<TIkPlotAxis*>(o);
        if (o->Horizontal()) {
            if (dynamic_cast<TIkPlotToolBar*>(o)) {
                EditRect(o, [&](TRect& r) {
                    r.Left = RoundPixels(start / 100 * (Width() - 2 * b)) + b;
                    // The tool bar's right edge is inclusive, hence the -1.
                    r.Right = RoundPixels(stop / 100 * (Width() - 2 * b)) + b - 1;
                });
            } else if (dynamic_cast<TIkPlotLabel*>(o)) {
                const int w = SaturatePixels((long long)Width() - b - outerMarginLeft_ - outerMarginRight_);
                const int from = SaturatePixels((long long)b + outerMarginLeft_);
                EditRect(o, [&](TRect& r) {
                    r.Left = RoundPixels(start / 100 * w) + from;
                    r.Right = RoundPixels(stop / 100 * w) + from;
                });
            } else if (spanned) {
                EditRect(o, [&](TRect& r) {
                    r.Left = RoundPixels(dvWidth * start / 100) + dvLeft;
                    r.Right = RoundPixels(dvWidth * stop / 100) + dvLeft;
                });
            }
        } else if (spanned || dynamic_cast<TIkPlotLabel*>(o)) {
            EditRect(o, [&](TRect& r) {
                // Vertical spans count upward from the view's bottom: 0 to 100 percent covers
                // dvTop to dvBottom.
                r.Top = dvBottom - RoundPixels(dvHeight * stop / 100);
                r.Bottom = dvBottom - RoundPixels(dvHeight * start / 100);
            });
        }
    }

    // Cartesian axes: masters through the middle of the view, then children at their
    // reference value.
    std::vector<TIkPlotAxis*> axes = PlotXAxes();
    for (TIkPlotAxis* a : PlotYAxes()) axes.push_back(a);
    const TRect vr = view ? view->DrawRect() : TRect();
    // Master Cartesian axes become a line through the view's centre. Children follow at the pixel
    // where their reference axis shows their reference value, and a child without a reference gets
    // an empty rectangle.
    for (TIkPlotAxis* a : axes) {
        if (a->CartesianStyle() != ipcsMaster) continue;
        if (a->Horizontal())
            a->SetDrawRect(TRect(vr.Left, (vr.Top + vr.Bottom) / 2, vr.Right, (vr.Top + vr.Bottom) / 2));
        else
            a->SetDrawRect(TRect((vr.Left + vr.Right) / 2, vr.Top, (vr.Left + vr.Right) / 2, vr.Bottom));
    }
    for (TIkPlotAxis* a : axes) {
        if (a->CartesianStyle() != ipcsChild) continue;
        TIkPlotAxis* ref = a->GetCartesianRefAxis();
        if (!ref) {
            a->SetDrawRect(TRect(0, 0, 0, 0));
            continue;
        }
        const int pixel = ref->PositionToPixels(a->CartesianChildRefValue());
        if (a->Horizontal())
            a->SetDrawRect(TRect(vr.Left, pixel, vr.Right, pixel));
        else
            a->SetDrawRect(TRect(pixel, vr.Top, pixel, vr.Bottom));
    }

    // Alignment to a reference axis of the same orientation.
    for (TIkPlotAxis* a : axes) {
        // An aligned axis copies its reference's extent along the axis and its stacking, then
        // rescales. The reference's rectangle is whatever was set before this step, which the
        // second layout run of a paint makes final.
        TIkPlotAxis* ref = a->GetAlignRefAxis();
        if (!ref) continue;
        const TRect rr = ref->DrawRect();
        EditRect(a, [&](TRect& r) {
            if (a->Horizontal()) {
                r.Left = rr.Left, r.Right = rr.Right;
            } else {
                r.Top = rr.Top, r.Bottom = rr.Bottom;
            }
        });
        a->SetStartStacked(ref->StartStacked());
        a->SetStopStacked(ref->StopStacked());
        a->CalcScaleRect(canvas);
    }

    // The data view fits the axes' scales.
    if (view) {
        // The view becomes the outer bounds of all axes' scale rectangles, y axes giving the
        // vertical range and x axes the horizontal one, swapped when reversed. A direction with no
        // axes keeps the inverted start values.
        int vTop = Height(), vBottom = 0, vLeft = Width(), vRight = 0;
        const bool reversed = XYAxesReverse();
        for (TIkPlotAxis* a : PlotYAxes()) {
            a->CalcScaleRect(canvas);
            const TRect s = a->ScaleRect();
            if (!reversed) {
                vTop = std::min(vTop, s.Top), vBottom = std::max(vBottom, s.Bottom);
            } else {
                vLeft = std::min(vLeft, s.Left), vRight = std::max(vRight, s.Right);
            }
        }
        for (TIkPlotAxis* a : PlotXAxes()) {
            a->CalcScaleRect(canvas);
            const TRect s = a->ScaleRect();
            if (!reversed) {
                vLeft = std::min(vLeft, s.Left), vRight = std::max(vRight, s.Right);
            } else {
                vTop = std::min(vTop, s.Top), vBottom = std::max(vBottom, s.Bottom);
            }
        }
        view->SetDrawRect(TRect(vLeft, vTop, vRight, vBottom));
    }
}

// ---- paint

void TIkPlotComponent::ikPaintTo(TCanvas* canvas) {
    // Marks painting for this call and clears the mark on any exit, a throwing draw included.
    struct Active {
        bool& flag;
        explicit Active(bool& f) : flag(f) { flag = true; }
        ~Active() { flag = false; }
    } active(paintingActive_);
    // The legends share their row measures within each phase of this paint: the layout runs
    // (between the two tick passes) and the drawing. A plot of many legends over many channels
    // would otherwise measure every row once per legend and run.
    struct SharedLegendMeasures {
        // Puts a fresh store in place for this paint and keeps the one that was there, putting it
        // back at End or on unwinding; End works only once.
        std::unique_ptr<TIkPlotLegendMeasures>& store;
        std::unique_ptr<TIkPlotLegendMeasures> outer;
        explicit SharedLegendMeasures(std::unique_ptr<TIkPlotLegendMeasures>& s)
            : store(s), outer(std::move(s)) {
            store = std::make_unique<TIkPlotLegendMeasures>();
        }
        ~SharedLegendMeasures() { End(); }
        void End() {
            if (ended) return;
            ended = true;
            store = std::move(outer);
        }
        bool ended = false;
    } legendMeasures(legendMeasures_);

    // Without a tool bar, a legend or a data view there is no plot to draw, but the control
    // still shows its background (never an uninitialised picture).
    if (ToolBarCount() == 0 || LegendCount() == 0 || DataViewCount() == 0) {
        // No hint is drawn, so none is recorded as showing.
        DrawBackGround(canvas, BackGroundColor());
        hintShowing_ = false;
        return;
    }
    TIkPlotDataView* view = GetDataView(0);
    const TColor c = view->BackgroundTransparent() ? BackGroundColor() : view->BackgroundColor();

    collisionRects_.clear();
    TIkPlotLegend* legend = GetLegend(0);
    // Cursor values update before the layout, and the first legend is told whether a visible
    // "<All>" cursor wants every channel listed.
    legend->CursorAllChannels = false;
    for (int i = 0; i < DataCursorCount(); ++i) {
        TIkPlotDataCursor* cursor = GetDataCursor(i);
        cursor->UpdateValues();
        if (cursor->Visible() && cursor->ChannelName() == QStringLiteral("<All>") && cursor->ChannelShowAllInLegend())
            legend->CursorAllChannels = true;
    }

    const std::vector<TIkPlotAxis*> xAxes = PlotXAxes(), yAxes = PlotYAxes();
    auto ticks = [&] {
        for (TIkPlotAxis* a : xAxes) a->CalcTicks(canvas);
        for (TIkPlotAxis* a : yAxes) a->CalcTicks(canvas);
    };
    // Ticks, two layout runs, ticks again: the second run reads rectangles and scales set by the
    // first (alignment, Cartesian placement), and the ticks are then computed for the final sizes.
    ticks();
    legendMeasures_->Clear();
    CalcLayout(canvas);
    CalcLayout(canvas);
    ticks();
    legendMeasures_->Clear();

    // Channels and axes prepare their drawing only after the layout is final.
    for (int i = 0; i < ChannelCount(); ++i) GetChannelCustom(i)->PrepareDraw();
    for (TIkPlotAxis* a : xAxes) a->PrepareDraw();
    for (TIkPlotAxis* a : yAxes) a->PrepareDraw();
    for (int i = 0; i < AnnotationCount(); ++i) {
        GetAnnotation(i)->SetDataView(view);
        GetAnnotation(i)->SetXYAxesReversed(master_->XYAxesReverse());
    }
    for (int i = 0; i < DataCursorCount(); ++i) GetDataCursor(i)->SetDataView(view);

    // Background.
    if (gradientEnabled_) {
        // The gradient covers the whole control, with clipping limited to it and cleared
        // afterwards.
        canvas->ClearClipping();
        canvas->IntersectClipRect(TRect(0, 0, Width(), Height()));
        GradientFill(canvas, TRect(0, 0, Width(), Height()), gradientDirection_, gradientStartColor_, gradientStopColor_);
        canvas->ClearClipping();
    } else {
        DrawBackGround(canvas, BackGroundColor());
    }
    view->FillBackground(canvas);

    // Layered objects: by Layer, then by kind letter, equal keys last-added first.
    struct Entry {
        int layer;
        char letter;
        int order;
        TIkPlotObject* object;
    };
    std::vector<Entry> layers;
    int order = 0;
    auto add = [&](TIkPlotObject* o, char letter) { layers.push_back({o->Layer(), letter, order++, o}); };
    for (int i = 0; i < LimitCount(); ++i) add(GetLimit(i), GetLimit(i)->FillsArea() ? 'A' : 'C');
    add(view, 'B');
    for (TIkPlotAxis* a : yAxes)
        if (IsCartesian(a)) add(a, 'D');
    for (TIkPlotAxis* a : xAxes)
        if (IsCartesian(a)) add(a, 'E');
    for (int i = 0; i < ChannelCount(); ++i)
        if (GetChannelCustom(i)->CanDraw()) add(GetChannelCustom(i), 'F');
    for (int i = 0; i < AnnotationCount(); ++i) add(GetAnnotation(i), 'G');
    std::sort(layers.begin(), layers.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.letter != b.letter) return a.letter < b.letter;
        return a.order > b.order;
    });
    const TRect vr = view->DrawRect();
    for (const Entry& e : layers) {
        // Each layered object is clipped to the view, inclusive of its right and bottom pixels,
        // and the clipping is cleared even when a draw throws.
        canvas->IntersectClipRect(TRect(vr.Left, vr.Top, vr.Right + 1, vr.Bottom + 1));
        try {
            e.object->Draw(canvas, c);
        } catch (...) {
            canvas->ClearClipping();
            throw;
        }
        canvas->ClearClipping();
    }
    view->DrawZoomBox(canvas);

    // The frame objects.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(BackGroundColor());
    DrawBorder(canvas);
    for (TIkPlotAxis* a : xAxes)
        if (!IsCartesian(a)) a->Draw(canvas, BackGroundColor());
    for (TIkPlotAxis* a : yAxes)
        if (!IsCartesian(a)) a->Draw(canvas, BackGroundColor());
    for (int i = 0; i < LabelCount(); ++i) GetLabel(i)->Draw(canvas, BackGroundColor());
    for (int i = 0; i < ToolBarCount(); ++i) GetToolBar(i)->Draw(canvas, BackGroundColor());
    for (int i = 0; i < DataCursorCount(); ++i) GetDataCursor(i)->Draw(canvas, c);
    // The legends measure afresh for the drawing phase, and then the earlier store is put back.
    legendMeasures_->Clear();
    for (int i = 0; i < LegendCount(); ++i) GetLegend(i)->Draw(canvas, BackGroundColor());
    legendMeasures.End();
    for (int i = 0; i < TableCount(); ++i) GetTable(i)->Draw(canvas, BackGroundColor());

    DrawHint(canvas);
    // Cleared before OnAfterPaint, so the handler already sees the paint as ended.
    paintingActive_ = false;
    if (OnAfterPaint) OnAfterPaint(this);
}

void TIkPlotComponent::DrawHint(TCanvas* canvas) {
    // Records whether this paint drew a hint, so that HideHint asks for a repaint only when one is
    // on screen.
    hintShowing_ = hintData_.Visible;
    if (!hintData_.Visible) return;
    canvas->Font()->Assign(hintsFont_.get());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clInfoBk);
    canvas->Font()->SetColor(clInfoText);
    canvas->Pen()->SetStyle(psClear);
    const TRect r(hintData_.Left, hintData_.Top, hintData_.Left + hintData_.Width, hintData_.Top + hintData_.Height);
    canvas->Rectangle(r);
    TRect bounds;
    DrawRotatedText(canvas, hintData_.Text, r, 0, 0, true, clInfoBk, bounds);
    canvas->Pen()->SetStyle(psSolid);
}

// ---- input

std::vector<TIkPlotAxis*> TIkPlotComponent::PlotXAxes() const {
    std::vector<TIkPlotAxis*> out;
    for (int i = 0; i < XAxisCount(); ++i) out.push_back(GetXAxis(i));
    return out;
}

unsigned TIkPlotComponent::ObjectNamesVersion() const { return master_->ObjectNamesVersion(); }

std::vector<TIkPlotAxis*> TIkPlotComponent::PlotYAxes() const {
    std::vector<TIkPlotAxis*> out;
    for (int i = 0; i < YAxisCount(); ++i) out.push_back(GetYAxis(i));
    return out;
}

bool TIkPlotComponent::ToolBarZoomBoxActive() const { return ToolBarCount() > 0 && GetToolBar(0)->ZoomBoxActive(); }

bool TIkPlotComponent::GetSelectActive() const { return ToolBarCount() > 0 && GetToolBar(0)->SelectActive(); }

void TIkPlotComponent::SetSelectActive(bool value) {
    // The change goes through the tool bar's own select button, so the tool bar keeps its state;
    // an unchanged value does nothing.
    if (ToolBarCount() > 0 && GetToolBar(0)->SelectActive() != value) GetToolBar(0)->DoButtonClickSelect();
}

TPoint TIkPlotComponent::ClientToScreen(TPoint p) const {
    return FromQPoint(mapToGlobal(ToQPoint(p)));
}

QString TIkPlotComponent::TranslateText(const QString& text) const {
    // Without a master, texts come back unchanged.
    return master_ ? master_->TranslationManager()->FindReplacement(text) : text;
}

void TIkPlotComponent::FillMouseData(TIkPlotMouseData& d, int x, int y, TMouseButton button, TShiftState shift) const {
    d.X = x;
    d.Y = y;
    const bool reversed = master_->LayoutManager()->XYAxesReverse();
    // With reversed axes the x axis runs vertically, so its pixel is the mouse's y, and the y
    // axis's pixel is the mouse's x.
    d.XAxisPixels = reversed ? y : x;
    d.YAxisPixels = reversed ? x : y;
    d.Button = button;
    d.Shift = shift;
    d.DblClickActive = dblClickActive_;
    // Screen coordinates come with the data so that objects can open menus at the mouse.
    const TPoint s = ClientToScreen(TPoint(x, y));
    d.ScreenX = s.X;
    d.ScreenY = s.Y;
}

void TIkPlotComponent::SetShiftStateAll(TShiftState shift) {
    shiftState_ = shift;
    master_->ObjectManager()->SetShiftState(shift);
}

TIkPlotObject* TIkPlotComponent::GetObjectAtMouse(const TIkPlotMouseData& data) {
    TIkPlotObjectManager* flat = master_->ObjectManager();
    auto viewOrLegend = [](TIkPlotObject* o) {
        return dynamic_cast<TIkPlotDataView*>(o) || dynamic_cast<TIkPlotLegend*>(o) ||
               dynamic_cast<TIkPlotDataViewLayout*>(o);
    };
    // Pass 0 tries only selected objects and pass 1 all of them, data views and legends left out;
    // those are tried last, so any other object over them wins. The result is what the object
    // gives for the point.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < flat->Count(); ++i) {
            TIkPlotObject* o = flat->Items(i);
            if (!o->Enabled() || !o->Visible() || viewOrLegend(o)) continue;
            if (pass == 0 && !o->UserSelected()) continue;
            if (o->ikHitTest(data)) return o->GetMouseObject(data.X, data.Y);
        }
    for (int i = 0; i < flat->Count(); ++i) {
        TIkPlotObject* o = flat->Items(i);
        if (dynamic_cast<TIkPlotDataViewLayout*>(o)) continue;
        if (!(dynamic_cast<TIkPlotDataView*>(o) || dynamic_cast<TIkPlotLegend*>(o))) continue;
        if (o->Enabled() && o->Visible() && o->ikHitTest(data)) return o->GetMouseObject(data.X, data.Y);
    }
    return nullptr;
}

void TIkPlotComponent::ikMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The shift state goes to every object before the press is handled.
    SetShiftStateAll(shift);
    mouseDown_ = true;
    TIkPlotMouseData d;
    FillMouseData(d, x, y, button, shift);
    setFocus(Qt::MouseFocusReason);
    HideHint();
    justReleasedCapture_ = false;
    // A right press clears every selection, and a press on nothing does too.
    if (button == mbRight) master_->DeSelectAll();
    mouseDownObject_ = GetObjectAtMouse(d);
    lastMouseClickObject_ = nullptr;
    TIkPlotObject* o = mouseDownObject_;
    if (!o) {
        master_->DeSelectAll();
        return;
    }
    const bool axis = dynamic_cast<TIkPlotAxis*>(o) != nullptr;
    // Shift adds the object to the selection; Ctrl toggles an axis and adds anything else.
    // selectingActive_ is set only for axes and stops moves until release.
    if (shift.testFlag(ssShift)) {
        selectingActive_ = axis;
        o->SetUserSelected(true);
    } else if (shift.testFlag(ssCtrl)) {
        if (axis) {
            o->SetUserSelected(!o->UserSelected());
            selectingActive_ = true;
        } else {
            o->SetUserSelected(true);
            selectingActive_ = false;
        }
    } else if (!dynamic_cast<TIkPlotToolBar*>(o) && o->CanFocus()) {
        o->SetUserSelected(true);
    }
    if (!mouseDownObject_) return;  // the selection removed it
    // Right presses, annotations, buttons, limits and objects that cannot focus get the press
    // alone; everything else gets it through the object manager's focus objects.
    const bool alone = button == mbRight || dynamic_cast<TIkPlotAnnotation*>(o) || IsButton(o) ||
                       dynamic_cast<TIkPlotLimit*>(o) || !o->CanFocus();
    if (alone)
        o->ikMouseDown(button, shift, x, y, d.ScreenX, d.ScreenY);
    else
        master_->ObjectManager()->MouseDownFocusObjects(button, shift, x, y, d.ScreenX, d.ScreenY);
}

void TIkPlotComponent::ikMouseMove(TShiftState shift, int x, int y) {
    // Moves are ignored while designing and during an axis selection made with Shift or Ctrl.
    if (GetIsDesigning() || selectingActive_) return;
    try {
        SetShiftStateAll(shift);
        TIkPlotMouseData d;
        FillMouseData(d, x, y, mbLeft, shift);
        // With a button held, the move goes to the pressed object (or the focus objects) as a
        // drag, and nothing is hit-tested.
        const bool held = shift.testFlag(ssLeft) || shift.testFlag(ssRight);
        if (held && mouseDownObject_) {
            TIkPlotObject* o = mouseDownObject_;
            if (dynamic_cast<TIkPlotAnnotation*>(o) || dynamic_cast<TIkPlotToolBar*>(o) || !o->CanFocus())
                o->ikMouseMove(hintData_, shift, x, y, d.ScreenX, d.ScreenY, dblClickActive_);
            else
                master_->ObjectManager()->MouseMoveFocusObjects(hintData_, shift, x, y, d.ScreenX, d.ScreenY,
                                                                dblClickActive_);
            setCursor(Qt::ArrowCursor);
            return;
        }
        // A release that never arrived: delivered now, once.
        if (mouseDownObject_) {
            TIkPlotObject* o = mouseDownObject_;
            mouseDownObject_ = nullptr;
            mouseDown_ = false;
            o->ikMouseUp(mbLeft, shift, x, y, d.ScreenX, d.ScreenY, dblClickActive_, popupMenu_);
            master_->ObjectManager()->MouseUpFocusObjects(mbLeft, shift, x, y, d.ScreenX, d.ScreenY, dblClickActive_,
                                                          popupMenu_);
        }
        TIkPlotObject* o = GetObjectAtMouse(d);
        // The object left behind is told once that the mouse is no longer over it.
        if (o != lastMouseOverObject_) {
            if (lastMouseOverObject_) lastMouseOverObject_->DoMouseNotOver();
            lastMouseOverObject_ = nullptr;
        }
        if (!o) {
            setCursor(Qt::ArrowCursor);
            return;
        }
        const TCursor cursor = DoGetMouseCursor(o, o->GetMouseCursor(TPoint(x, y)));
        setCursor(CursorShapeOf(cursor));
        // The object only fills in the hint text, and its visibility is kept as it was, because
        // the timer rules decide it.
        const bool visible = hintData_.Visible;
        hintData_.Text.clear();
        o->ikMouseMove(hintData_, shift, x, y, d.ScreenX, d.ScreenY, dblClickActive_);
        hintData_.Visible = visible;
        if (hintsShow_) ApplyHintRules(o, x, y);
        lastMouseOverObject_ = o;
    } catch (const std::exception&) {
    }
}

void TIkPlotComponent::ApplyHintRules(TIkPlotObject* o, int x, int y) {
    auto restart = [this](int interval) {
        TimerStop();
        TimerStart(0, interval);
    };
    // A hint from a tool bar button is recognised by being a button that belongs to no kind
    // manager.
    const bool toolBarButton = lastHintObject_ && IsButton(lastHintObject_) &&
                               KindOf(lastHintObject_) == TIkPlotKind::None;
    // The rules run in order: a press hides the hint; empty text hides it and forgets the object;
    // a different object hides it; a running timer with the hint shown restarts the hide delay for
    // channels and buttons and hides otherwise; a running timer with the hint hidden restarts the
    // show delay; and otherwise the show delay starts when the mouse is outside the last shown
    // area on a new object.
    if (mouseDown_) {
        HideHint();
    } else if (hintData_.Text.isEmpty()) {
        HideHint();
        lastHintObject_ = nullptr;
        lastHintShowRect_ = TRect();
    } else if (lastHintObject_ && lastHintObject_ != o && !toolBarButton) {
        HideHint();
        lastHintObject_ = nullptr;
    } else if (TimerRunning() && hintData_.Visible) {
        if (toolBarButton || KindOf(lastHintObject_) == TIkPlotKind::Channel)
            restart(hintsHidePause_);
        else
            HideHint();
    } else if (TimerRunning()) {
        restart(hintsPause_);
    } else if (!lastHintShowRect_.Contains(TPoint(x, y)) && o != lastHintObject_) {
        lastHintX_ = x;
        lastHintY_ = y;
        lastHintObject_ = o;
        TimerStart(0, hintsPause_);
    }
    // A repaint is needed only while a hint is visible.
    if (hintData_.Visible) InvalidateNow();
}

void TIkPlotComponent::HintTimerFired() {
    TimerStop();
    // Each firing toggles the hint: a shown hint hides, and a hidden one shows and starts the hide
    // delay.
    if (hintData_.Visible) {
        hintData_.Visible = false;
    } else {
        hintData_.Visible = true;
        // A 6x6 area around where the delay began; small moves inside it start no new delay.
        lastHintShowRect_ = TRect(lastHintX_ - 3, lastHintY_ - 3, lastHintX_ + 3, lastHintY_ + 3);
        TimerStart(0, hintsHidePause_);
    }
    InvalidateNow();
}

void TIkPlotComponent::HideHint() {
    TimerStop();
    hintData_.Visible = false;
    // A repaint happens only when the last paint drew a hint.
    if (hintShowing_) InvalidateNow();
}

void TIkPlotComponent::CaptureLost() {
    HideHint();
    justReleasedCapture_ = true;
    // An unfinished press ends with a release at -1, -1, so that drags and selections end with no
    // position.
    if (mouseDown_ || mouseDownObject_) {
        TIkPlotObject* o = mouseDownObject_;
        mouseDownObject_ = nullptr;
        mouseDown_ = false;
        selectingActive_ = false;
        if (o) o->ikMouseUp(mbLeft, shiftState_, -1, -1, -1, -1, false, popupMenu_);
        if (master_) master_->ObjectManager()->MouseUpFocusObjects(mbLeft, shiftState_, -1, -1, -1, -1, false, popupMenu_);
    }
    if (lastMouseOverObject_) lastMouseOverObject_->DoMouseNotOver();
    lastMouseOverObject_ = nullptr;
}

void TIkPlotComponent::ikMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (GetIsDesigning()) return;
    mouseDown_ = false;
    SetShiftStateAll(shift);
    HideHint();
    selectingActive_ = false;
    TIkPlotMouseData d;
    FillMouseData(d, x, y, button, shift);
    // The release goes to the pressed object and also to the focus objects.
    if (TIkPlotObject* o = mouseDownObject_)
        o->ikMouseUp(button, shift, x, y, d.ScreenX, d.ScreenY, dblClickActive_, popupMenu_);
    master_->ObjectManager()->MouseUpFocusObjects(button, shift, x, y, d.ScreenX, d.ScreenY, dblClickActive_,
                                                  popupMenu_);
    // The click details are kept for later use, and the double-click mark is cleared by every
    // release.
    lastMouseClickObject_ = mouseDownObject_;
    lastMouseClickButton_ = button;
    lastMouseClickShift_ = shift;
    lastMouseClickX_ = x;
    lastMouseClickY_ = y;
    lastMouseClickScreenX_ = d.ScreenX;
    lastMouseClickScreenY_ = d.ScreenY;
    mouseDownObject_ = nullptr;
    dblClickActive_ = false;
}

// The mark turns the next click report into a double click.
void TIkPlotComponent::ikDoubleClick() { dblClickActive_ = true; }

bool TIkPlotComponent::ikMouseWheel(int wheelDelta, TShiftState shift, TPoint mousePos) {
    master_->ObjectManager()->MouseWheelFocusObjects(wheelDelta, shift, mousePos);
    // The wheel is always reported as consumed.
    return true;
}

void TIkPlotComponent::ikKeyDown(int& key, TShiftState shift) {
    // The key is converted to a virtual-key code before the focus objects see it.
    int vk = VirtualKeyOf(key);
    master_->ObjectManager()->KeyDownFocusObjects(vk, shift, popupMenu_);
}

void TIkPlotComponent::hideEvent(QHideEvent* e) {
    TIkCustomComponent::hideEvent(e);
    // Hiding ends any press as if capture were lost.
    GuardedCall([&] { CaptureLost(); });
}

void TIkPlotComponent::changeEvent(QEvent* e) {
    TIkCustomComponent::changeEvent(e);
    // Losing activation does the same.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) GuardedCall([&] { CaptureLost(); });
}

void TIkPlotComponent::leaveEvent(QEvent* e) {
    TIkCustomComponent::leaveEvent(e);
    // Leaving without a button is a move over no object.
    if (!mouseDown_)
        GuardedCall([&] {
            if (lastMouseOverObject_) lastMouseOverObject_->DoMouseNotOver();
            lastMouseOverObject_ = nullptr;
        });
}

// ---- popup menu

void TIkPlotComponent::PopupMenuAt(TIkPopupMenu& menu, int screenX, int screenY) {
    // The visible captions and the count of menus opened are recorded before showing; a set
    // PopupOverride shows the menu in place of a QMenu.
    ++popupCount_;
    lastPopupCaptions_.clear();
    for (const TIkMenuItem& item : menu.Items)
        if (item.Visible) lastPopupCaptions_ << item.Caption;
    if (PopupOverride) {
        PopupOverride(menu, screenX, screenY);
        return;
    }
    auto* qmenu = new QMenu(this);
    // The menu deletes itself when it closes.
    qmenu->setAttribute(Qt::WA_DeleteOnClose);
    AddPopupMenuItems(qmenu, menu.Items);
    qmenu->popup(QPoint(screenX, screenY));
}

void TIkPlotComponent::AddPopupMenuItems(QMenu* qmenu, const std::vector<TIkMenuItem>& items) {
    for (const TIkMenuItem& item : items) {
        if (!item.Visible) continue;
        if (item.Count() > 0) {
            // Owned by the parent menu, so it goes with it.
            QMenu* sub = qmenu->addMenu(item.Caption);
            sub->menuAction()->setEnabled(item.Enabled);
            AddPopupMenuItems(sub, item.SubItems);
            continue;
        }
        QAction* action = qmenu->addAction(item.Caption);
        // An item is checkable only when checked, so unchecked items show no check box.
        action->setCheckable(item.Checked);
        action->setChecked(item.Checked);
        action->setEnabled(item.Enabled);
        // A copy of the handler is captured, so the click does not depend on the item list still
        // existing.
        const std::function<void()> onClick = item.OnClick;
        // Queued: the item's work runs once the menu has closed and its own event handling has
        // returned. "Edit..." opens a modal editor; run inside the menu's mouse release, that
        // modal loop would also run the closed menu's deferred delete, and the release code
        // would go on in the freed menu.
        connect(action, &QAction::triggered, this, [onClick] {
            if (onClick) GuardedCall(onClick);
        }, Qt::QueuedConnection);
    }
}

// ---- events fired for objects

void TIkPlotComponent::DoObjectMouseDown(TIkPlotObject* o, TMouseButton button, TShiftState shift, int x, int y) {
    const TIkPlotKind k = KindOf(o);
    // Kinds ordered after Annotation in the enum, None included, raise no object events; the same
    // gate holds in the reports below.
    if (IsLoading() || k > TIkPlotKind::Annotation) return;
    Events(k).OnMouseDown(KindIndex(o), button, shift, x, y);
}

void TIkPlotComponent::DoObjectMouseMove(TIkPlotObject* o, TShiftState shift, int x, int y) {
    const TIkPlotKind k = KindOf(o);
    if (IsLoading() || k > TIkPlotKind::Annotation) return;
    Events(k).OnMouseMove(KindIndex(o), shift, x, y);
}

void TIkPlotComponent::DoObjectMouseUp(TIkPlotObject* o, TMouseButton button, TShiftState shift, int x, int y) {
    const TIkPlotKind k = KindOf(o);
    if (IsLoading() || k > TIkPlotKind::Annotation) return;
    Events(k).OnMouseUp(KindIndex(o), button, shift, x, y);
}

void TIkPlotComponent::DoObjectMouseWheel(TIkPlotObject* o, int delta, TShiftState shift, int x, int y) {
    const TIkPlotKind k = KindOf(o);
    if (IsLoading() || k > TIkPlotKind::Annotation) return;
    // Only the plot channel class reports the wheel (XY channels never do).
    if (k == TIkPlotKind::Channel && !o->inherits("TIkPlotChannel")) return;
    Events(k).OnMouseWheel(KindIndex(o), delta, shift, x, y);
}

void TIkPlotComponent::DoClick(TIkPlotObject* o) {
    const TIkPlotKind k = KindOf(o);
    if (!IsLoading() && k <= TIkPlotKind::Annotation) {
        // A pending double click turns this into a double-click event, and the mark is cleared
        // either way.
        if (dblClickActive_)
            Events(k).OnDblClick(KindIndex(o));
        else
            Events(k).OnClick(KindIndex(o));
    }
    dblClickActive_ = false;
}

void TIkPlotComponent::DoObjectGotFocus(TIkPlotObject* o) {
    const TIkPlotKind k = KindOf(o);
    // Limits raise no focus events.
    if (IsLoading() || k > TIkPlotKind::Annotation || k == TIkPlotKind::Limit) return;
    Events(k).OnGotFocus(KindIndex(o));
}

void TIkPlotComponent::DoObjectLostFocus(TIkPlotObject* o) {
    const TIkPlotKind k = KindOf(o);
    if (IsLoading() || k > TIkPlotKind::Annotation || k == TIkPlotKind::Limit) return;
    Events(k).OnLostFocus(KindIndex(o));
}

TCursor TIkPlotComponent::DoGetMouseCursor(TIkPlotObject* o, TCursor cursor) {
    const TIkPlotKind k = KindOf(o);
    if (IsLoading() || k > TIkPlotKind::Annotation) return cursor;
    // The handler may change the cursor through its reference.
    Events(k).OnGetMouseCursor(KindIndex(o), cursor);
    return cursor;
}

void TIkPlotComponent::DoPopupMenu(TIkPlotObject* o, bool& cancel, int screenX, int screenY) {
    const TIkPlotKind k = KindOf(o);
    if (IsLoading() || k > TIkPlotKind::Annotation) return;
    Events(k).OnPopupMenu(KindIndex(o), cancel, screenX, screenY);
}

void TIkPlotComponent::DoClickDataPoint(TIkPlotObject* channel, int dataIndex) {
    if (!IsLoading()) {
        if (dblClickActive_)
            OnDblClickDataPoint(KindIndex(channel), dataIndex);
        else
            OnClickDataPoint(KindIndex(channel), dataIndex);
    }
    dblClickActive_ = false;
}

void TIkPlotComponent::DoDataPointMoved(TIkPlotObject* channel, int dataIndex, double oldX, double oldY, double newX,
                                        double newY) {
    if (IsLoading()) return;
    OnDataPointMoved(KindIndex(channel), dataIndex, oldX, oldY, newX, newY);
}

void TIkPlotComponent::DoDataCursorChange(TIkPlotObject* cursor) { OnDataCursorChange(KindIndex(cursor)); }

void TIkPlotComponent::DoAxisMinChange(TIkPlotObject* axis, double oldValue, double newValue) {
    if (IsLoading()) return;
    (KindOf(axis) == TIkPlotKind::XAxis ? OnXAxisMinChange : OnYAxisMinChange)(KindIndex(axis), oldValue, newValue);
}

void TIkPlotComponent::DoAxisSpanChange(TIkPlotObject* axis, double oldValue, double newValue) {
    if (IsLoading()) return;
    (KindOf(axis) == TIkPlotKind::XAxis ? OnXAxisSpanChange : OnYAxisSpanChange)(KindIndex(axis), oldValue, newValue);
}

void TIkPlotComponent::DoAxisMinSpanChange(TIkPlotObject* axis, double oldMin, double oldSpan, double newMin,
                                           double newSpan) {
    if (IsLoading()) return;
    (KindOf(axis) == TIkPlotKind::XAxis ? OnXAxisMinSpanChange : OnYAxisMinSpanChange)(KindIndex(axis), oldMin,
                                                                                      oldSpan, newMin, newSpan);
}

void TIkPlotComponent::DoCustomizeLabel(TIkPlotObject* axis, QString& text, double value) {
    if (IsLoading()) return;
    // The text goes through a member that the handler edits, and is copied back afterwards.
    tempCustomLabel_ = text;
    (KindOf(axis) == TIkPlotKind::XAxis ? OnXAxisCustomizeLabel : OnYAxisCustomizeLabel)(KindIndex(axis), value,
                                                                                        tempCustomLabel_);
    text = tempCustomLabel_;
}

void TIkPlotComponent::DoAxisCustomizeLabel(TIkPlotObject* axis, double value) {
    auto* a = dynamic_cast<TIkPlotAxis*>(axis);
    if (!a || IsLoading()) return;
    const TIkPlotAxesCustomizeLabelEvent& e =
        KindOf(axis) == TIkPlotKind::XAxis ? OnXAxisCustomizeLabel : OnYAxisCustomizeLabel;
    // With no handler the axis's text stays as it is.
    if (!e) return;
    QString text = a->CustomizeLabelEventText();
    DoCustomizeLabel(axis, text, value);
    a->SetCustomizeLabelEventText(text);
}

void TIkPlotComponent::DoBeforeZoomBox(TIkPlotObject*, const TRect&, bool& cancel) {
    if (IsLoading()) return;
    OnBeforeZoomBox(cancel);
}

// ---- axis relays

template <class Fn>
void TIkPlotComponent::Relay(TIkPlotAxis* axis, Fn fn) {
    // Forwards to every other axis of the same orientation. The flag stops the forwarding when
    // those axes relay in turn, and the guard clears it on any exit.
    if (masterAxisBlock_) return;
    masterAxisBlock_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{masterAxisBlock_};
    const bool x = dynamic_cast<TIkPlotXAxis*>(axis) != nullptr;
    for (TIkPlotAxis* other : x ? PlotXAxes() : PlotYAxes())
        if (other != axis) fn(other);
}

void TIkPlotComponent::RelayMouseLeft(TIkPlotAxis* axis, const TIkPlotMouseData& data) {
    Relay(axis, [&](TIkPlotAxis* a) { a->DoMouseLeft(data); });
}

void TIkPlotComponent::RelayMouseMove(TIkPlotAxis* axis, const TIkPlotMouseData& data) {
    Relay(axis, [&](TIkPlotAxis* a) { a->DoMouseMove(data); });
}

void TIkPlotComponent::RelayMouseUp(TIkPlotAxis* axis, const TIkPlotMouseData& data) {
    Relay(axis, [&](TIkPlotAxis* a) { a->DoMouseUp(data); });
}

void TIkPlotComponent::RelayMouseWheel(TIkPlotAxis* axis, int wheelDelta, TShiftState shift, int x, int y) {
    Relay(axis, [&](TIkPlotAxis* a) { a->DoMouseWheel(wheelDelta, shift, x, y); });
}

void TIkPlotComponent::RelayKeyDown(TIkPlotAxis* axis, int& key, TShiftState shift) {
    Relay(axis, [&](TIkPlotAxis* a) { a->ikKeyDown(key, shift, popupMenu_); });
}

// ---- the other object reports (silent while the plot is read from a definition)

void TIkPlotComponent::DoDataPointMouseDown(TIkPlotObject* c, int i, const TIkPlotMouseData& d) {
    // The channel's index is its place in the channel manager; nothing is reported while loading.
    if (!IsLoading()) OnMouseDownDataPoint(KindIndex(c), i, d.Button, d.Shift, d.X, d.Y);
}
void TIkPlotComponent::DoDataPointMouseMove(TIkPlotObject* c, int i, const TIkPlotMouseData& d) {
    if (!IsLoading()) OnMouseMoveDataPoint(KindIndex(c), i, d.Shift, d.X, d.Y);
}
void TIkPlotComponent::DoDataPointMouseUp(TIkPlotObject* c, int i, const TIkPlotMouseData& d) {
    if (!IsLoading()) OnMouseUpDataPoint(KindIndex(c), i, d.Button, d.Shift, d.X, d.Y);
}
void TIkPlotComponent::DoDataPointCustomizeHint(TIkPlotObject* c, int i, QString& text) {
    if (!IsLoading()) OnDataPointCustomizeHint(KindIndex(c), i, text);
}
void TIkPlotComponent::DoAxisMinSpanChangeFinished(TIkPlotObject* axis, double oldMin, double oldSpan, double newMin,
                                                   double newSpan) {
    if (IsLoading()) return;
    (KindOf(axis) == TIkPlotKind::XAxis ? OnXAxisMinSpanChangeFinished : OnYAxisMinSpanChangeFinished)(
        KindIndex(axis), oldMin, oldSpan, newMin, newSpan);
}
void TIkPlotComponent::DoXAxisCustomizeHint(TIkPlotObject* o, QString& text) {
    if (!IsLoading()) OnXAxisCustomizeHint(KindIndex(o), text);
}
void TIkPlotComponent::DoYAxisCustomizeHint(TIkPlotObject* o, QString& text) {
    if (!IsLoading()) OnYAxisCustomizeHint(KindIndex(o), text);
}
void TIkPlotComponent::DoDataCursorCustomizeHint(TIkPlotObject* o, QString& text) {
    if (!IsLoading()) OnDataCursorCustomizeHint(KindIndex(o), text);
}
void TIkPlotComponent::DoToolBarCustomizeHint(TIkPlotObject* o, QString& text) {
    if (!IsLoading()) OnToolBarCustomizeHint(KindIndex(o), text);
}
void TIkPlotComponent::DoToolBarButtonClick(TIkPlotObject* o, int type) {
    if (!IsLoading()) OnToolBarButtonClick(KindIndex(o), type);
}
void TIkPlotComponent::DoBeforeToolBarButtonClick(TIkPlotObject* o, int type, bool& cancel) {
    if (!IsLoading()) OnBeforeToolBarButtonClick(KindIndex(o), type, cancel);
}
void TIkPlotComponent::DoLimitLine1PositionChange(TIkPlotObject* o, double oldValue, double newValue) {
    if (!IsLoading()) OnLimitLine1PositionChange(KindIndex(o), oldValue, newValue);
}
void TIkPlotComponent::DoLimitLine2PositionChange(TIkPlotObject* o, double oldValue, double newValue) {
    if (!IsLoading()) OnLimitLine2PositionChange(KindIndex(o), oldValue, newValue);
}
void TIkPlotComponent::DoAnnotationCoordinatesChange(TIkPlotObject* o) {
    if (!IsLoading()) OnAnnotationCoordinatesChange(KindIndex(o));
}
void TIkPlotComponent::DoAnnotationMoveUser(TIkPlotObject* o) {
    if (!IsLoading()) OnAnnotationMoveUser(KindIndex(o));
}
void TIkPlotComponent::DoAnnotationResizeUser(TIkPlotObject* o) {
    if (!IsLoading()) OnAnnotationResizeUser(KindIndex(o));
}
void TIkPlotComponent::DoAnnotationCoordinatesChangeFinished(TIkPlotObject* o) {
    if (!IsLoading()) OnAnnotationCoordinatesChangeFinished(KindIndex(o));
}
void TIkPlotComponent::DoBeforeDataCursorUpdate(TIkPlotObject* o) {
    if (!IsLoading()) OnBeforeDataCursorUpdate(KindIndex(o));
}
