// Pictures of the plot editor on the fixture plot: every page, and every sub-page of the axis
// pages, in English and with the sample Simplified Chinese translation, saved under the test
// output (TIkPlotEditorForm_<page>.png). What is drawn is checked on the picture.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/ploteditor/PlotEditorSampleTexts.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"
#include "tests/kits/ploteditor/PlotEditorTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>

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
}  // namespace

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
