// Pictures of the plot editor on the fixture plot: every page, and every sub-page of the axis
// pages, in English and with the sample Simplified Chinese translation, saved under the test
// output (TIkPlotEditorForm_<page>.png). What is drawn is checked on the picture.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/ploteditor/PlotEditorSampleTexts.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"
#include "tests/kits/ploteditor/PlotEditorTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <climits>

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

void SaveAll(TIkPlotEditorForm* f, const QString& suffix) {
    const TIkEditorPageSet& set = IkEditorPages();
    for (int i = 0; i < int(set.tabs.size()); ++i) {
        f->PageControl->SetActivePageIndex(i);
        const QString page = PageName(set.tabs[size_t(i)].tabSheet);
        SaveTestImage(RenderWidget(f), "TIkPlotEditorForm_" + page + suffix);
    }
    // The axis sub-pages one by one, to look at.
    for (const char* tab : {"XAxesTabSheet", "YAxesTabSheet"}) {
        const TIkEditorTab* t = set.Tab(tab);
        f->PageControl->SetActivePageIndex(tab[0] == 'X' ? 6 : 7);
        auto* pc = f->Control<TIkComponentEditorPageControl>(t->pageControl);
        for (int i = 0; i < pc->PageCount(); ++i) {
            pc->SetActivePageIndex(i);
            SaveTestImage(RenderWidget(f), QStringLiteral("TIkPlotEditorForm_%1_%2%3").arg(PageName(tab)).arg(i).arg(suffix));
        }
        auto* labels = f->Control<TIkComponentEditorPageControl>(QString(tab[0] == 'X' ? "XAxis" : "YAxis") + "LabelsPageControl");
        pc->SetActivePageIndex(2);
        for (int i = 0; i < labels->PageCount(); ++i) {
            labels->SetActivePageIndex(i);
            SaveTestImage(RenderWidget(f), QStringLiteral("TIkPlotEditorForm_%1_Labels%2%3").arg(PageName(tab)).arg(i).arg(suffix));
        }
        pc->SetActivePageIndex(0);
    }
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
            if (c->isVisibleTo(sheet))
                EXPECT_LE(c->geometry().bottom(), sheet->height() - 1) << where << " " << c->Name().toStdString();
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
