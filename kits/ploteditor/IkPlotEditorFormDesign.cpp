#include "kits/ploteditor/IkPlotEditorFormDesign.h"

#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkPlotEditorPages.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "kits/ploteditor/PlotEditorSampleTexts.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/StdControls.h"
#include "platform/gui/WindowDefinition.h"

#include <QHash>
#include <algorithm>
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

// The rows of a sub-page are 24 pixels apart; a crowded sub-page closes them up to 22 before it
// takes a further column.
constexpr int kRowSteps[] = {kRowStep, 22};

// The height a row takes on its sub-page (a hidden row takes none).
int RowHeight(const TIkEditorRow& r, int step = kRowStep) {
    if (r.hidden) return 0;
    if (r.value == TIkEditorValue::List && r.suffix.endsWith(QLatin1String("RadioGroup"))) {
        const int rows = (int(r.items.size()) + r.columns - 1) / std::max(1, r.columns);
        return 20 + 18 * rows + 4;
    }
    if (r.value == TIkEditorValue::Display) return 18;
    if (r.value == TIkEditorValue::Note) return 30;
    return step;
}

struct Block {
    QString group;
    QString groupName;
    std::vector<const TIkEditorRow*> rows;
    // Rows per column inside a group box of `columns` columns.
    int PerColumn(int columns) const { return (int(rows.size()) + columns - 1) / columns; }
    int Height(int step, int columns = 1) const {
        int h = 0, tallest = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (int(i) % PerColumn(columns) == 0) h = 0;
            h += RowHeight(*rows[i], step);
            tallest = std::max(tallest, h);
        }
        return group.isEmpty() ? tallest : tallest + kGroupHead + kGroupFoot;
    }
    // A group box taller than the page puts its rows side by side in as few columns as fit.
    int Columns(int step, int usable) const {
        int c = 1;
        while (!group.isEmpty() && c < 4 && Height(step, c) > usable) ++c;
        return c;
    }
    int FittedHeight(int step, int usable) const { return Height(step, Columns(step, usable)); }
};

// The width of a text in the form's font (DejaVu Sans, 11 pixels, hinted: the advance of each
// printable ASCII character; a CJK character is as wide as the font is high). The layout is
// computed from this table, not from the fonts of the machine that writes the definition.
int TextWidth(const QString& text) {
    static const unsigned char ascii[95] = {
        4, 3, 5, 9, 7, 10, 10, 3, 4, 4, 6, 9, 4, 4, 4, 4,  //  !"#$%&'()*+,-./
        7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 4, 9, 9, 9, 6,    // 0-9:;<=>?
        12, 7, 8, 8, 8, 7, 6, 9, 8, 3, 3, 7, 6, 9, 8, 9,   // @A-O
        7, 9, 7, 8, 7, 8, 7, 9, 7, 7, 9, 4, 4, 4, 9, 6,    // P-Z[\]^_
        6, 7, 7, 6, 7, 7, 4, 7, 7, 3, 3, 6, 3, 11, 7, 7,   // `a-o
        7, 7, 5, 7, 4, 7, 6, 9, 6, 6, 5, 7, 4, 7, 9};      // p-z{|}~
    int w = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        w += u >= 32 && u < 127 ? ascii[u - 32] : 11;
    }
    return w;
}

// A text as wide as it is shown in English or in the sample Chinese translation.
int ShownWidth(const QString& text) {
    int w = TextWidth(text);
    for (const auto& [from, to] : IkPlotEditorChineseSample())
        if (from == text) w = std::max(w, TextWidth(to));
    return w;
}

int WidestItem(const QStringList& items) {
    int w = 0;
    for (const QString& i : items) w = std::max(w, ShownWidth(i));
    return w;
}

// The width a row's control needs beside its label (or the whole row's without a label).
int ControlNeed(const TIkEditorRow& r) {
    int w = 0;
    switch (r.value) {
    case TIkEditorValue::Text: w = 80; break;
    case TIkEditorValue::Integer: w = 44; break;
    case TIkEditorValue::Real: w = 50; break;
    case TIkEditorValue::List:
        if (r.suffix.endsWith(QLatin1String("RadioGroup"))) {
            const int perRow = std::max(1, r.columns);
            return std::max(ShownWidth(IkRowCaption(r)) + 24, perRow * (WidestItem(r.items) + 26) + 10);
        }
        w = WidestItem(r.items) + 30;
        break;
    case TIkEditorValue::DateFormat: w = WidestItem(r.items) + 30; break;
    case TIkEditorValue::Name: w = std::max(80, WidestItem({r.first, r.last, QStringLiteral("Channel 10")}) + 30); break;
    case TIkEditorValue::Color: return 60;
    case TIkEditorValue::Font:
    case TIkEditorValue::Button: return std::max(100, ShownWidth(IkRowCaption(r)) + 20);
    case TIkEditorValue::OpenPicker:
    case TIkEditorValue::SavePicker: return std::max(75, ShownWidth(IkRowCaption(r)) + 20);
    case TIkEditorValue::Flag: return ShownWidth(IkRowCaption(r)) + 26;
    case TIkEditorValue::Display: return 80;
    default: return 0;
    }
    if (r.width > 0) w = std::min(w, r.width);
    if (r.upDown) w += 16;
    if (!r.picker.isEmpty()) w += 24;
    return w;
}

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
        // As wide as its caption needs in either language (a check box that sized itself would
        // take its English caption's width), so the Chinese caption is not cut.
        c = b.Add(cls, name, parent, cx, y + 2, std::min(cw, ControlNeed(r)), 17);
        b.Set(c, "AutoSize", "False");
        c->SetCaption(IkRowCaption(r));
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
            // A choice among fixed items: a drop-down list, nothing can be typed into it.
            b.Set(c, "Style", "csDropDownList");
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
        // The names of the plot's objects and the sentinels: a drop-down list. Only the date
        // formats (above) take typed text.
        c = b.Add(cls, name, parent, cx, y, cw, kControlHeight);
        b.Set(c, "Style", "csDropDownList");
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

using SheetRows = std::vector<std::pair<const TIkEditorTable*, const TIkEditorRow*>>;

// Blocks: consecutive rows of one group stay together.
std::vector<std::pair<const TIkEditorTable*, Block>> Blocks(const SheetRows& rows) {
    std::vector<std::pair<const TIkEditorTable*, Block>> blocks;
    for (const auto& [t, r] : rows) {
        if (blocks.empty() || blocks.back().first != t || blocks.back().second.group != r->group || r->group.isEmpty())
            blocks.push_back({t, Block{r->group, r->group.isEmpty() ? QString() : IkRowGroupName(*t, *r), {}}});
        blocks.back().second.rows.push_back(r);
    }
    return blocks;
}

// How a sub-page's rows are laid out: the row step, each block's column, and each column's
// width and label width.
struct SheetPlan {
    int step = kRowStep;
    std::vector<int> columnOf;
    std::vector<int> widths, labelWidths;
    int Needed() const {
        int w = 8;
        for (int c : widths) w += c;
        return w;
    }
};

constexpr int kSheetTop = 6;

// The blocks in columns top to bottom with the given row step; each column as wide as its widest
// row needs. Empty when the blocks need more than `columns` columns.
SheetPlan PlanColumns(const std::vector<std::pair<const TIkEditorTable*, Block>>& blocks, int height, int step, int columns) {
    SheetPlan plan;
    plan.step = step;
    const int usable = height - kSheetTop - 2;
    int col = 0, used = 0;
    for (const auto& [t, blk] : blocks) {
        const int h = blk.FittedHeight(step, usable);
        if (used > 0 && used + h > usable) {
            ++col;
            used = 0;
        }
        used += h;
        plan.columnOf.push_back(col);
    }
    if (col >= columns) return {};
    plan.widths.assign(size_t(col + 1), 0);
    plan.labelWidths.assign(size_t(col + 1), 0);
    // A column's labels share one width: its longest caption's (rows in a group box sit 6
    // pixels further in).
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& blk = blocks[i].second;
        const int inset = blk.group.isEmpty() ? 6 : 12;
        for (const TIkEditorRow* r : blk.rows)
            if (IkRowHasLabel(*r) && !r->hidden)
                plan.labelWidths[size_t(plan.columnOf[i])] =
                    std::max(plan.labelWidths[size_t(plan.columnOf[i])], ShownWidth(IkRowCaption(*r)) + inset);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& blk = blocks[i].second;
        const size_t c = size_t(plan.columnOf[i]);
        const int lw = plan.labelWidths[c] - (blk.group.isEmpty() ? 0 : 6);
        const int margin = blk.group.isEmpty() ? 6 : 16;
        int row = 0;
        for (const TIkEditorRow* r : blk.rows)
            if (!r->hidden) row = std::max(row, (IkRowHasLabel(*r) ? lw : 0) + ControlNeed(*r));
        const int inner = blk.Columns(step, usable);
        const int need = std::max(blk.group.isEmpty() ? 0 : ShownWidth(blk.group) + 26, inner * row + (inner - 1) * 6 + margin);
        plan.widths[c] = std::max(plan.widths[c], need);
    }
    return plan;
}

// The layout of a sub-page of the given size: the fewest columns in which every row has the width
// it needs, with rows 24 pixels apart where they fit, else 22; the width left over is shared out
// among the columns. Where no layout fits, the narrowest.
SheetPlan PlanSheet(const std::vector<std::pair<const TIkEditorTable*, Block>>& blocks, int width, int height) {
    SheetPlan best;
    for (int step : kRowSteps)
        for (int columns = 1; columns <= 4; ++columns) {
            SheetPlan plan = PlanColumns(blocks, height, step, columns);
            if (plan.widths.empty()) continue;
            if (plan.Needed() <= width) {
                const int extra = width - plan.Needed(), n = int(plan.widths.size());
                for (int c = 0; c < n; ++c) plan.widths[size_t(c)] += extra / n + (c < extra % n ? 1 : 0);
                return plan;
            }
            if (best.widths.empty() || plan.Needed() < best.Needed()) best = plan;
        }
    // Nothing fits: the widest column gives up what is missing (its controls get narrower).
    if (!best.widths.empty() && width > 0) *std::max_element(best.widths.begin(), best.widths.end()) -= best.Needed() - width;
    return best;
}

// The narrowest width in which a sub-page's rows fit at the given height.
int NeededWidth(const SheetRows& rows, int height) { return PlanSheet(Blocks(rows), 0, height).Needed(); }

// Lays the rows of one sub-page out as PlanSheet says.
void PlaceSheet(Builder& b, const SheetRows& rows, QWidget* parent, int width, int height) {
    const auto blocks = Blocks(rows);
    const SheetPlan plan = PlanSheet(blocks, width, height);
    const int usable = height - kSheetTop - 2;
    int col = 0, x = 4, y = kSheetTop;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& [t, blk] = blocks[i];
        if (plan.columnOf[i] != col) {
            x += plan.widths[size_t(col)];
            col = plan.columnOf[i];
            y = kSheetTop;
        }
        const int colW = plan.widths[size_t(col)], labelW = plan.labelWidths[size_t(col)];
        if (blk.group.isEmpty()) {
            for (const TIkEditorRow* r : blk.rows) {
                PlaceRow(b, *t, *r, parent, x, y, colW - 6, labelW);
                y += RowHeight(*r, plan.step);
            }
        } else {
            const int inner = blk.Columns(plan.step, usable), boxH = blk.Height(plan.step, inner);
            TControl* g = b.Add("TIkComponentEditorGroupBox", blk.groupName, parent, x, y, colW - 6, boxH - 2);
            g->SetCaption(blk.group);
            const int innerW = (colW - 16 - (inner - 1) * 6) / inner;
            int gy = kGroupHead;
            for (size_t k = 0; k < blk.rows.size(); ++k) {
                if (k > 0 && int(k) % blk.PerColumn(inner) == 0) gy = kGroupHead;
                const int gx = 4 + int(k) / blk.PerColumn(inner) * (innerW + 6);
                PlaceRow(b, *t, *blk.rows[k], g, gx, gy, innerW, labelW - 6);
                gy += RowHeight(*blk.rows[k], plan.step);
            }
            y += boxH;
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
                // The sheet's own rows in a column on the left, its sub-pages beside them; where
                // the sub-pages would not fit beside, the own rows go in a strip above them.
                const auto own = rowsOn(s.path);
                int ownW = own.empty() ? 0 : NeededWidth(own, h), ownH = 0;
                int subNeed = 0;
                for (const TIkEditorSheet& c : tab.sheets)
                    if (c.path != s.path && IkSheetParentPath(tab, c.path) == s.path)
                        subNeed = std::max(subNeed, NeededWidth(rowsOn(c.path), h - 4 - kSheetDY));
                if (ownW > 0 && w - 4 - ownW - kSheetDX < subNeed) {
                    ownW = 0;
                    ownH = kSheetTop + kRowStep + 4;
                    while (ownH < h / 2 && NeededWidth(own, ownH) > w) ownH += kRowStep;
                    PlaceSheet(b, own, sub, w, ownH);
                } else if (ownW > 0) {
                    PlaceSheet(b, own, sub, ownW, h);
                }
                const QSize nestedSize(w - 4 - ownW, h - 4 - ownH);
                TControl* nested = b.Add("TIkComponentEditorPageControl", s.pageControl, sub, 2 + ownW, 2 + ownH,
                                         nestedSize.width(), nestedSize.height());
                parents.insert(s.path, nested);
                sizes.insert(s.path, nestedSize);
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
