// Pictures of the plot editor on the fixture plot: every sub-page of every page, in English and
// with the sample Simplified Chinese translation, saved under the test output
// (TIkPlotEditorForm_<sheet>.png). What is drawn is checked on the picture.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/ploteditor/PlotEditorSampleTexts.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"
#include "tests/kits/ploteditor/PlotEditorTestSupport.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <climits>
#include <vector>

using namespace petest;

using Pictures = PlotEditorFixture;

namespace {
QString PageName(const QString& tabSheet) { return QString(tabSheet).remove("TabSheet"); }

// Whether the rectangle of a widget inside the form's picture holds more than one colour.
bool Drawn(const QImage& img, QWidget* form, QWidget* w) {
    const QPoint o = w->mapTo(form, QPoint(0, 0));
    const QRgb first = img.pixel(o);
    for (int y = o.y(); y < o.y() + w->height(); ++y)
        for (int x = o.x(); x < o.x() + w->width(); ++x)
            if (img.pixel(x, y) != first) return true;
    return false;
}

// Brings a sub-page to the front: every page control above it shows the sheet that holds it.
void ShowSheet(TIkPlotEditorForm* f, const QString& sheetName) {
    for (QWidget* w = f->Control<TIkComponentEditorTabSheet>(sheetName); w && w != f; w = w->parentWidget()) {
        auto* sheet = qobject_cast<TIkComponentEditorTabSheet*>(w);
        if (!sheet) continue;
        for (QWidget* p = sheet->parentWidget(); p && p != f; p = p->parentWidget())
            if (auto* pc = qobject_cast<TIkComponentEditorPageControl*>(p)) {
                pc->SetActivePageIndex(pc->Tabs()->indexOf(sheet));
                break;
            }
    }
}

// Every page as a person sees it: each tab, and on it each sub-page that holds no further
// sub-pages (a page with sub-pages is seen beside its current one), with its sheet's name.
std::vector<QString> LeafSheets() {
    std::vector<QString> out;
    for (const TIkEditorTab& tab : IkEditorPages().tabs) {
        if (tab.sheets.empty()) out.push_back(tab.tabSheet);
        for (const TIkEditorSheet& s : tab.sheets)
            if (s.pageControl.isEmpty()) out.push_back(s.name);
    }
    return out;
}

// Dark pixels: text, check marks and arrows, not frames or backgrounds.
int Ink(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 64) ++n;
    return n;
}

// Whether a control shows less of its text than it would with room to spare: its picture at its
// own size holds fewer dark pixels than at 300 pixels wider.
bool Clipped(QWidget* w) {
    const QRect g = w->geometry();
    const int own = Ink(RenderWidget(w));
    w->resize(g.width() + 300, g.height());
    const int roomy = Ink(RenderWidget(w));
    w->setGeometry(g);
    return roomy > own;
}

// Controls whose text is checked: every control that shows a caption, a value or list items.
bool ShowsText(QObject* o) {
    return qobject_cast<TLabel*>(o) || qobject_cast<TIkCheckBox*>(o) || qobject_cast<TIkRadioGroup*>(o) ||
           qobject_cast<TIkComponentEditorGroupBox*>(o) || qobject_cast<TIkComponentEditorComboBox*>(o) ||
           qobject_cast<TIkComponentEditorEdit*>(o) || qobject_cast<TIkComponentEditorButton*>(o) ||
           qobject_cast<TIkComponentEditorFontPicker*>(o) || qobject_cast<TIkComponentEditorOpenPicker*>(o) ||
           qobject_cast<TIkComponentEditorSavePicker*>(o);
}

// What a person would see cut or crowded on the sub-page shown: a text clipped by its control
// (every item of a combo box), a control reaching out of its group box or page, two controls on
// top of each other.
QStringList CrowdedControls(TIkPlotEditorForm* f, const QString& sheetName) {
    QStringList faults;
    auto* sheet = f->Control<TIkComponentEditorTabSheet>(sheetName);
    std::vector<QWidget*> shown;
    for (int i = 0; i < f->ComponentCount(); ++i) {
        auto* w = qobject_cast<QWidget*>(f->Components(i)->asObject());
        if (!w || !w->isVisibleTo(f) || !sheet->isAncestorOf(w) || qobject_cast<TIkComponentEditorPageControl*>(w) ||
            qobject_cast<TIkComponentEditorTabSheet*>(w))
            continue;
        shown.push_back(w);
    }
    for (QWidget* w : shown) {
        const QString name = w->objectName();
        if (!w->parentWidget()->rect().contains(w->geometry()))
            faults << name + " reaches out of " + w->parentWidget()->objectName();
        for (QWidget* other : shown)
            if (other < w && other->parentWidget() == w->parentWidget() && other->geometry().intersects(w->geometry()))
                faults << name + " overlaps " + other->objectName();
        if (!ShowsText(w)) continue;
        if (auto* combo = qobject_cast<TIkComponentEditorComboBox*>(w)) {
            QComboBox* c = combo->Combo();
            const QSignalBlocker quiet(c);
            const int current = c->currentIndex();
            for (int i = 0; i < c->count(); ++i) {
                c->setCurrentIndex(i);
                if (Clipped(w)) faults << name + " cuts \"" + c->itemText(i) + "\"";
            }
            c->setCurrentIndex(current);
        } else if (Clipped(w)) {
            faults << name + " cuts its text";
        }
    }
    return faults;
}

void SaveAll(TIkPlotEditorForm* f, const QString& suffix) {
    for (const QString& sheet : LeafSheets()) {
        ShowSheet(f, sheet);
        SaveTestImage(RenderWidget(f), "TIkPlotEditorForm_" + PageName(sheet) + suffix);
    }
    f->PageControl->SetActivePageIndex(0);
}
// Makes a page control visible: the sheets around it become their page controls' current ones.
// False when one of them is a hidden tab.
bool BringIntoView(TIkPlotEditorForm* f, QWidget* w) {
    for (; w && w != f; w = w->parentWidget()) {
        auto* sheet = qobject_cast<TIkComponentEditorTabSheet*>(w);
        if (!sheet) continue;
        QTabWidget* tabs = nullptr;
        for (QWidget* p = sheet->parentWidget(); p && !tabs; p = p->parentWidget()) tabs = qobject_cast<QTabWidget*>(p);
        if (!tabs || !tabs->isTabVisible(tabs->indexOf(sheet))) return false;
        tabs->setCurrentWidget(sheet);
    }
    QCoreApplication::processEvents();
    return true;
}

// Every tab of every page control in view on the picture: inside its control, apart from the
// others, its caption drawn whole (the dark pixels of the caption's row span its width), no
// scroll arrows; and the tab rows take no room from the sheets: every control on a sheet ends
// above its bottom.
void ExpectEveryTabInView(TIkPlotEditorForm* f, const std::string& language) {
    for (auto* pc : f->findChildren<TIkComponentEditorPageControl*>()) {
        if (!BringIntoView(f, pc)) continue;
        const std::string where = language + " " + pc->Name().toStdString();
        const QImage img = RenderWidget(f);
        QTabBar* bar = pc->Tabs()->tabBar();
        for (auto* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible()) << where;
        const QRect control(pc->mapTo(f, QPoint(0, 0)), pc->size());
        std::vector<QRect> seen;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const std::string tab = where + " tab " + bar->tabText(i).toStdString();
            const QRect r = pc->TabRect(i).translated(control.topLeft());
            ASSERT_FALSE(r.isEmpty()) << tab;
            EXPECT_TRUE(control.contains(r)) << tab;
            for (const QRect& o : seen) EXPECT_FALSE(o.intersects(r)) << tab;
            seen.push_back(r);
            int left = INT_MAX, right = INT_MIN;
            for (int y = r.center().y() - 6; y <= r.center().y() + 6; ++y)
                for (int x = r.left() + 1; x < r.right(); ++x)
                    if (qGray(img.pixel(x, y)) < 100) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            const int advance = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            EXPECT_GE(right - left + 1, advance - 4) << tab;
        }
        // The current sheet keeps the room its controls were laid out in.
        QWidget* sheet = pc->Tabs()->currentWidget();
        for (auto* c : sheet->findChildren<TControl*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(sheet)) {
                EXPECT_LE(c->geometry().bottom(), sheet->height() - 1) << where << " " << c->Name().toStdString();
            }
    }
}
}  // namespace

TEST_F(Pictures, EveryTabInViewAndTheSheetsKeepTheirRoomInEnglishAndChinese) {
    TIkPlotEditorForm* f = Open();
    f->show();
    ExpectEveryTabInView(f, "en");
    EXPECT_GT(f->PageControl->TabRowCount(), 1);  // the twelve English tabs take two rows
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IkAddPlotEditorChineseSample(plot);
    f = Open();
    f->show();
    ExpectEveryTabInView(f, "zh");
}

TEST_F(Pictures, EveryPageInEnglishAndChinese) {
    TIkPlotEditorForm* f = Open();
    SaveAll(f, "");
    // The axis page draws its controls with the first axis's values.
    f->PageControl->SetActivePageIndex(6);
    QImage img = RenderWidget(f);
    EXPECT_TRUE(Drawn(img, f, f->Control<TIkComponentEditorEdit>("XAxisNameEdit")));
    EXPECT_TRUE(Drawn(img, f, f->List("XAxis")));
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    IkAddPlotEditorChineseSample(plot);
    f = Open();
    EXPECT_EQ(f->PageControl->Tabs()->tabText(6), "X 轴");
    EXPECT_EQ(f->Control<TIkComponentEditorRadioGroup>("XAxisScaleTypeRadioGroup")->Items().value(1), "对数");
    EXPECT_EQ(f->Control<TIkComponentEditorComboBox>("XAxisAlignRefAxisNameComboBox")->Combo()->itemText(0), "<无>");
    SaveAll(f, "_zh");
}

// Texts known to be cut, with why; any other cut text fails.
const struct {
    const char* control;
    const char* why;
} kKnownCuts[] = {
    // The axes' "Labels/(Default)" page is about 24 pixels narrower than its rows need at the
    // form's width: the longest date formats and "Fixed Decimal Points" are cut there.
    {"XAxisDateTimeFormatComboBox", "page too narrow"},
    {"YAxisDateTimeFormatComboBox", "page too narrow"},
    {"XAxisLabelPrecisionStyleComboBox", "page too narrow"},
    {"YAxisLabelPrecisionStyleComboBox", "page too narrow"},
};

bool KnownCut(const QString& fault) {
    for (const auto& k : kKnownCuts)
        if (fault.startsWith(QString::fromLatin1(k.control) + " cuts")) return true;
    return false;
}

// Every sub-page in both languages: no text cut, no control out of its box or on another.
TEST_F(Pictures, NothingCutOrCrowdedOnAnyPage) {
    for (const bool chinese : {false, true}) {
        if (chinese) IkAddPlotEditorChineseSample(plot);
        TIkPlotEditorForm* f = Open();
        ASSERT_TRUE(f);
        for (const QString& sheet : LeafSheets()) {
            ShowSheet(f, sheet);
            for (const QString& fault : CrowdedControls(f, sheet))
                if (!KnownCut(fault))
                    ADD_FAILURE() << (chinese ? "Chinese, " : "English, ") << PageName(sheet).toStdString() << ": " << fault.toStdString();
        }
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// With the sample Chinese translation every caption and list item of the editor is Chinese: no
// English word is left on any page (date formats, "JPEG" and the objects' names stay as they are).
TEST_F(Pictures, EveryCaptionAndItemHasItsChineseText) {
    IkAddPlotEditorChineseSample(plot);
    TIkPlotEditorForm* f = Open();
    ASSERT_TRUE(f);
    // A word of two Latin letters or more ("X 轴", "K 线" and "XY 值" are Chinese as written).
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    auto english = [&](QString text) { return text.remove(QStringLiteral("JPEG")).remove(QStringLiteral("XY")).contains(word); };
    QStringList left;
    for (int i = 0; i < f->ComponentCount(); ++i) {
        QObject* o = f->Components(i)->asObject();
        // Edits show values; name combos list the plot's objects; date-format combos list formats.
        if (qobject_cast<TIkComponentEditorEdit*>(o) || o->objectName().endsWith(QLatin1String("NameComboBox")) ||
            o->objectName().endsWith(QLatin1String("DateTimeFormatComboBox")))
            continue;
        // The closing price's group keeps "Close": the lookup matches exactly and plot-wide, and a
        // Chinese "Close" would also reach the print preview's Close button; the sample has none.
        if (o->objectName() == QLatin1String("ChannelHighLowOpenCloseCloseGroupBox")) continue;
        const QVariant caption = o->property("Caption");
        if (caption.typeId() == QMetaType::QString && english(caption.toString()))
            left << o->objectName() + ": \"" + caption.toString() + "\"";
        for (const QString& item : o->property("Items").toStringList())
            if (english(item)) left << o->objectName() + " item \"" + item + "\"";
    }
    EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
}
