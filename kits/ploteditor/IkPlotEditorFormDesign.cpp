#include "kits/ploteditor/IkPlotEditorFormDesign.h"

#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkPlotEditorPages.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/StdControls.h"
#include "platform/gui/WindowDefinition.h"

#include <QHash>
#include <QRegularExpression>
#include <QTabWidget>
#include <memory>
#include <stdexcept>

namespace ikdesign {

// The design's root: a plain form written with the class name TIkPlotEditorForm.
class TIkPlotEditorForm : public TForm {
    Q_OBJECT
public:
    explicit TIkPlotEditorForm(IComponent* owner = nullptr) : TForm(owner) {}
};

}  // namespace ikdesign

namespace {

constexpr int kClientWidth = 576, kClientHeight = 272;
// A page control's sheets are this much smaller than the control (tabs and frame).
constexpr int kSheetDX = 8, kSheetDY = 28;
// The column of a sheet's own rows beside its nested sub-pages.
constexpr int kOwnColumnWidth = 190;
constexpr int kRowStep = 24, kControlHeight = 21, kGroupHead = 18, kGroupFoot = 6;

template <class... Args>
QVariant NoOp(const QString& name) {
    return QVariant::fromValue(TEvent<Args...>([](Args...) {}, name));
}

class Builder {
public:
    explicit Builder(ikdesign::TIkPlotEditorForm* root) : root_(root) {}

    TControl* Add(const QString& cls, const QString& name, QWidget* parent, int l, int t, int w, int h) {
        IComponent* c = ClassRegistry::Instance().Create(cls, root_, parent);
        auto* ctl = dynamic_cast<TControl*>(c);
        if (!ctl) throw std::logic_error("not a control: " + cls.toStdString());
        ctl->SetName(name);
        ctl->SetBounds(l, t, w, h);
        return ctl;
    }
    void Set(QObject* o, const QString& path, const QString& value) { SetPropertyText(o, path, value); }
    void On(QObject* o, const char* event, const QString& handler) {
        const QMetaProperty p = PropertyRegistry::Instance().Find(o->metaObject(), QString::fromLatin1(event));
        if (!p.isValid()) throw std::logic_error("no event " + std::string(event));
        QVariant v;
        const int id = p.metaType().id();
        if (id == QMetaType::fromType<TNotifyEvent>().id()) v = NoOp<QObject*>(handler);
        else if (id == QMetaType::fromType<TIkListBoxGetDataEvent>().id())
            v = NoOp<QObject*, int, bool&, TColor&, QString&>(handler);
        else if (id == QMetaType::fromType<TCloseEvent>().id()) v = NoOp<QObject*, TCloseAction&>(handler);
        else throw std::logic_error("event type of " + std::string(event));
        p.write(o, v);
    }
    // Component references (an up-down's or a picker's edit box) are written after the fact.
    void Associate(const QString& name, const QString& edit) { associates_.insert(name, edit); }
    const QHash<QString, QString>& Associates() const { return associates_; }

private:
    ikdesign::TIkPlotEditorForm* root_;
    QHash<QString, QString> associates_;
};

// The height a row takes on its sub-page.
int RowHeight(const TIkEditorRow& r) {
    if (r.value == TIkEditorValue::List && r.suffix.endsWith(QLatin1String("RadioGroup"))) {
        const int rows = (int(r.items.size()) + r.columns - 1) / std::max(1, r.columns);
        return 20 + 18 * rows + 4;
    }
    if (r.value == TIkEditorValue::Display) return 18;
    if (r.value == TIkEditorValue::Note) return 30;
    return kRowStep;
}

struct Block {
    QString group;
    QString groupName;
    std::vector<const TIkEditorRow*> rows;
    int Height() const {
        int h = 0;
        for (const TIkEditorRow* r : rows) h += RowHeight(*r);
        return group.isEmpty() ? h : h + kGroupHead + kGroupFoot;
    }
};

// Puts one row's controls at (x, y) in a column of width w.
void PlaceRow(Builder& b, const TIkEditorTable& t, const TIkEditorRow& r, QWidget* parent, int x, int y, int w, int labelW) {
    const QString name = IkRowControlName(t, r);
    const QString cls = IkRowClassName(r);
    const QString handler = r.handler.isEmpty() ? t.change : r.handler;
    int cx = x, cw = w;
    if (IkRowHasLabel(r)) {
        const int lw = labelW;
        TControl* label = b.Add("TLabel", IkRowLabelName(t, r), parent, x, y + 3, lw - 4, 15);
        label->SetCaption(IkRowCaption(r));
        b.Set(label, "Alignment", "taRightJustify");
        b.Set(label, "Transparent", "True");
        if (r.hidden) label->SetVisible(false);
        cx = x + lw;
        cw = w - lw;
    }
    if (r.width > 0) cw = std::min(cw, r.width);
    int editW = cw;
    if (r.upDown) editW -= 16;
    if (!r.picker.isEmpty()) editW -= 24;
    const int h = RowHeight(r) - (r.value == TIkEditorValue::Note || r.value == TIkEditorValue::Display ? 0 : 3);
    TControl* c = nullptr;
    switch (r.value) {
    case TIkEditorValue::Text:
    case TIkEditorValue::Integer:
    case TIkEditorValue::Real:
        c = b.Add(cls, name, parent, cx, y, editW, kControlHeight);
        b.On(c, "OnUpdate", handler);
        break;
    case TIkEditorValue::Flag:
        c = b.Add(cls, name, parent, cx, y + 2, cw, 17);
        c->SetCaption(IkRowCaption(r));
        b.Set(c, "AutoSize", "False");
        b.On(c, "OnClick", handler);
        break;
    case TIkEditorValue::List:
        if (cls == QLatin1String("TIkComponentEditorRadioGroup")) {
            c = b.Add(cls, name, parent, cx, y, cw, h);
            c->SetCaption(IkRowCaption(r));
            c->setProperty("Items", r.items);
            if (r.columns > 1) c->setProperty("Columns", r.columns);
        } else {
            c = b.Add(cls, name, parent, cx, y, cw, kControlHeight);
            c->setProperty("Items", r.items);
        }
        b.On(c, "OnChange", handler);
        break;
    case TIkEditorValue::DateFormat:
        c = b.Add(cls, name, parent, cx, y, cw, kControlHeight);
        c->setProperty("Items", r.items);
        b.On(c, "OnChange", handler);
        break;
    case TIkEditorValue::Name:
        c = b.Add(cls, name, parent, cx, y, cw, kControlHeight);
        b.On(c, "OnChange", handler);
        b.On(c, "OnDropDown", IkRowDropDownHandler(t, r));
        break;
    case TIkEditorValue::Color:
        c = b.Add(cls, name, parent, cx, y, std::min(cw, 60), kControlHeight);
        b.On(c, "OnChange", handler);
        break;
    case TIkEditorValue::Font:
        c = b.Add(cls, name, parent, cx, y, std::min(cw, 100), kControlHeight + 2);
        c->SetCaption(IkRowCaption(r));
        b.On(c, "OnChange", handler);
        break;
    case TIkEditorValue::Button:
        c = b.Add(cls, name, parent, cx, y, std::min(cw, 100), kControlHeight + 2);
        c->SetCaption(IkRowCaption(r));
        b.On(c, "OnClick", handler);
        break;
    case TIkEditorValue::OpenPicker:
    case TIkEditorValue::SavePicker:
        c = b.Add(cls, name, parent, cx, y, std::min(cw, 75), kControlHeight + 2);
        c->SetCaption(IkRowCaption(r));
        b.On(c, "OnChange", handler);
        if (!r.filter.isEmpty()) c->setProperty("Filter", r.filter);
        if (!r.defaultExt.isEmpty()) c->setProperty("DefaultExt", r.defaultExt);
        if (r.value == TIkEditorValue::SavePicker) c->setProperty("FilterIndex", 0);
        break;
    case TIkEditorValue::Display:
        c = b.Add(cls, name, parent, cx, y + 3, cw, 15);
        c->SetCaption(r.caption.isEmpty() ? QString() : QStringLiteral("Click Refresh"));
        b.Set(c, "Transparent", "True");
        break;
    case TIkEditorValue::Note:
        c = b.Add(cls, name, parent, x, y + 2, w, h - 4);
        c->SetCaption(r.caption);
        b.Set(c, "WordWrap", "True");
        b.Set(c, "Transparent", "True");
        break;
    default: throw std::logic_error("row kind not placed on a sub-page: " + name.toStdString());
    }
    if (r.hidden) c->SetVisible(false);
    if (r.upDown) {
        TControl* u = b.Add("TIkUpDown", IkRowUpDownName(t, r), parent, cx + editW, y, 16, kControlHeight);
        u->setProperty("Min", r.upMin);
        u->setProperty("Max", r.upMax);
        if (r.upStep != 1) u->setProperty("Increment", r.upStep);
        b.Associate(IkRowUpDownName(t, r), name);
    }
    if (!r.picker.isEmpty()) {
        const QString picker = IkRowPickerName(t, r);
        TControl* p = b.Add("TIkComponentEditorValueConverterPicker", picker, parent, cx + editW + 2, y, 22, kControlHeight);
        p->SetCaption(QStringLiteral("..."));
        p->SetHint(QStringLiteral("Date/Time Editor"));
        p->SetShowHint(true);
        b.Associate(picker, name);
    }
}

// Lays the rows of one sub-page out in as few columns as fit.
void PlaceSheet(Builder& b, const std::vector<std::pair<const TIkEditorTable*, const TIkEditorRow*>>& rows, QWidget* parent,
                int width, int height) {
    // Blocks: consecutive rows of one group stay together.
    std::vector<std::pair<const TIkEditorTable*, Block>> blocks;
    for (const auto& [t, r] : rows) {
        if (blocks.empty() || blocks.back().first != t || blocks.back().second.group != r->group || r->group.isEmpty())
            blocks.push_back({t, Block{r->group, r->group.isEmpty() ? QString() : IkRowGroupName(*t, *r), {}}});
        blocks.back().second.rows.push_back(r);
    }
    const int top = 6, usable = height - top - 4;
    int columns = 1;
    for (; columns < 4; ++columns) {
        int col = 0, used = 0;
        for (const auto& [t, blk] : blocks) {
            if (used > 0 && used + blk.Height() > usable) {
                ++col;
                used = 0;
            }
            used += blk.Height();
        }
        if (col < columns) break;
    }
    const int colW = (width - 8) / columns;
    // The labels of a sub-page share one width: the longest caption's, within 40 to 60 % of a
    // column.
    int longest = 0;
    for (const auto& [t, r] : rows)
        if (IkRowHasLabel(*r)) longest = std::max(longest, int(IkRowCaption(*r).size()));
    const int labelW = std::clamp(longest * 6 + 10, (colW - 6) * 2 / 5, (colW - 6) * 3 / 5);
    int col = 0, y = top;
    for (const auto& [t, blk] : blocks) {
        if (y > top && y + blk.Height() - top > usable) {
            ++col;
            y = top;
        }
        const int x = 4 + col * colW;
        if (blk.group.isEmpty()) {
            for (const TIkEditorRow* r : blk.rows) {
                PlaceRow(b, *t, *r, parent, x, y, colW - 6, labelW);
                y += RowHeight(*r);
            }
        } else {
            TControl* g = b.Add("TIkComponentEditorGroupBox", blk.groupName, parent, x, y, colW - 6, blk.Height() - 2);
            g->SetCaption(blk.group);
            int gy = kGroupHead;
            for (const TIkEditorRow* r : blk.rows) {
                PlaceRow(b, *t, *r, g, 4, gy, colW - 16, labelW - 6);
                gy += RowHeight(*r);
            }
            y += blk.Height();
        }
    }
}

// The page controls' tabs wrap into rows; the sheets are laid out for one row. A page control
// whose tabs take more rows grows by them, so that its sheets keep their size, and the sheets and
// page controls around it grow as much: nothing on a sheet moves. Returns how much the page
// control grew.
int GrowForTabRows(TIkComponentEditorPageControl* pc) {
    QTabWidget* tabs = pc->Tabs();
    int inner = 0;
    for (int i = 0; i < tabs->count(); ++i)
        for (auto* nested : tabs->widget(i)->findChildren<TIkComponentEditorPageControl*>(Qt::FindDirectChildrenOnly)) {
            const int grown = GrowForTabRows(nested);
            nested->SetBounds(nested->Left(), nested->Top(), nested->Width(), nested->Height() + grown);
            inner = std::max(inner, grown);
        }
    if (inner > 0)
        for (int i = 0; i < tabs->count(); ++i)
            if (auto* sheet = dynamic_cast<TControl*>(tabs->widget(i)))
                sheet->SetBounds(sheet->Left(), sheet->Top(), sheet->Width(), sheet->Height() + inner);
    return inner + (pc->TabRowCount() - 1) * pc->TabRowHeight();
}

std::unique_ptr<ikdesign::TIkPlotEditorForm> Build(QHash<QString, QString>* associates) {
    RegisterPlotEditorKit();
    ClassRegistry::Instance().Register<ikdesign::TIkPlotEditorForm>();
    const TIkEditorPageSet& set = IkEditorPages();
    auto form = std::make_unique<ikdesign::TIkPlotEditorForm>();
    form->SetName(QStringLiteral("ikPlotEditorForm"));
    form->SetClientWidth(kClientWidth);
    form->SetClientHeight(kClientHeight);
    form->SetCaption(QStringLiteral("Plot"));
    Builder b(form.get());
    b.On(form.get(), "OnCreate", "FormCreate");
    b.On(form.get(), "OnClose", "ikCustomEditorFormClose");
    TControl* pages = b.Add("TIkComponentEditorPageControl", "PageControl", form.get(), 0, 0, kClientWidth, kClientHeight);
    const int sheetW = kClientWidth - kSheetDX, sheetH = kClientHeight - kSheetDY;

    for (const TIkEditorTab& tab : set.tabs) {
        TControl* sheet = b.Add("TIkComponentEditorTabSheet", tab.tabSheet, pages, 0, 0, sheetW, sheetH);
        sheet->SetCaption(tab.caption);
        // The kind's list and its buttons on the left (a hidden list takes no room).
        const TIkEditorKind* kind = set.Kind(tab.kind);
        const bool list = kind && !kind->hiddenList;
        int left = 2;
        const TIkEditorTable* frame = nullptr;
        for (const TIkEditorTable& t : set.tables)
            if (IkIsFrameTable(t) && t.tabSheet == tab.tabSheet) frame = &t;
        if (frame) {
            for (const TIkEditorRow& r : frame->rows) {
                if (r.value == TIkEditorValue::List_Box) {
                    TControl* l = b.Add(IkRowClassName(r), r.suffix, sheet, 4, 4, 120, list ? sheetH - 36 : 40);
                    b.On(l, "OnClick", r.suffix + "Click");
                    b.On(l, "OnGetData", r.suffix + "GetData");
                    if (r.hidden) l->SetVisible(false);
                } else if (r.value == TIkEditorValue::Button) {
                    const bool add = r.suffix.endsWith(QLatin1String("AddButton"));
                    TControl* btn = b.Add(IkRowClassName(r), r.suffix, sheet, add ? 4 : 66, sheetH - 29, 58, 23);
                    btn->SetCaption(r.caption);
                    b.On(btn, "OnClick", r.handler);
                    if (!add) btn->SetEnabled(false);
                    if (r.hidden) btn->SetVisible(false);
                } else if (r.value == TIkEditorValue::LayoutViewer) {
                    TControl* v = b.Add(IkRowClassName(r), r.suffix, sheet, 2, 2, sheetW - 4, sheetH - 4);
                    b.On(v, "OnChange", "ikPlotLayoutViewerChange");
                }
            }
        }
        if (list) left = 128;
        // The rows of the tab itself (a tab without sub-pages), then the sub-pages.
        auto rowsOn = [&](const QString& path) {
            std::vector<std::pair<const TIkEditorTable*, const TIkEditorRow*>> out;
            for (const TIkEditorTable& t : set.tables)
                if (!IkIsFrameTable(t) && t.tabSheet == tab.tabSheet)
                    for (const TIkEditorRow& r : t.rows)
                        if (r.sheet == path) out.push_back({&t, &r});
            return out;
        };
        if (tab.pageControl.isEmpty()) {
            PlaceSheet(b, rowsOn(QString()), sheet, sheetW - left, sheetH);
            continue;
        }
        const int pcW = sheetW - left - 2, pcH = sheetH - 4;
        TControl* pc = b.Add("TIkComponentEditorPageControl", tab.pageControl, sheet, left, 2, pcW, pcH);
        QHash<QString, QWidget*> parents;
        QHash<QString, QSize> sizes;
        parents.insert(QString(), pc);
        sizes.insert(QString(), QSize(pcW, pcH));
        for (const TIkEditorSheet& s : tab.sheets) {
            const QString parentPath = IkSheetParentPath(tab, s.path);
            QWidget* parentPc = parents.value(parentPath);
            const QSize ps = sizes.value(parentPath);
            const int w = ps.width() - kSheetDX, h = ps.height() - kSheetDY;
            TControl* sub = b.Add("TIkComponentEditorTabSheet", s.name, parentPc, 0, 0, w, h);
            sub->SetCaption(IkSheetCaption(tab, s.path));
            if (!s.pageControl.isEmpty()) {
                // The sheet's own rows in a column on the left, its sub-pages beside them.
                const auto own = rowsOn(s.path);
                const int ownW = own.empty() ? 0 : kOwnColumnWidth;
                if (!own.empty()) PlaceSheet(b, own, sub, ownW, h);
                TControl* nested = b.Add("TIkComponentEditorPageControl", s.pageControl, sub, 2 + ownW, 2, w - 4 - ownW, h - 4);
                parents.insert(s.path, nested);
                sizes.insert(s.path, QSize(w - 4 - ownW, h - 4));
            } else {
                PlaceSheet(b, rowsOn(s.path), sub, w, h);
            }
        }
    }
    const int grown = GrowForTabRows(static_cast<TIkComponentEditorPageControl*>(pages));
    pages->SetBounds(0, 0, kClientWidth, kClientHeight + grown);
    form->SetClientHeight(kClientHeight + grown);
    if (associates) *associates = b.Associates();
    return form;
}

}  // namespace

QString IkPlotEditorFormText() {
    QHash<QString, QString> associates;
    auto form = Build(&associates);
    const QString written = WriteComponent(form.get());
    // Component references are not published properties: add "Associate = <edit box>" as the
    // first property line of each up-down and date picker.
    QStringList lines = written.split('\n');
    QStringList out;
    static const QRegularExpression header(QStringLiteral("^(\\s*)object (\\w+): (\\w+)$"));
    for (const QString& line : lines) {
        out << line;
        const QRegularExpressionMatch m = header.match(line);
        if (m.hasMatch() && associates.contains(m.captured(2)))
            out << m.captured(1) + QStringLiteral("  Associate = ") + associates.value(m.captured(2));
    }
    return out.join('\n');
}

#include "IkPlotEditorFormDesign.moc"
