// The plot editor's frame: the object lists and their selection, Add and Remove with their
// enabled states, the layout popup, the reference-name lists and their sentinels, the page
// indexes kept between openings, and the notifications of the master while the editor is open.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "kits/instruments/plot/IkPlotLabel.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

using namespace petest;

using Frame = PlotEditorFixture;

TEST_F(Frame, OpensWithEveryListFilledAndTheFirstObjectSelected) {
    TIkPlotEditorForm* f = Open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->PlotComponent(), plot.data());
    struct Want {
        const char* kind;
        int count;
    };
    for (const Want& w : {Want{"XAxis", 2}, Want{"YAxis", 2}, Want{"Channel", 2}, Want{"Limit", 1}, Want{"Label", 2},
                          Want{"Table", 1}, Want{"DataCursor", 1}, Want{"ToolBar", 1}, Want{"Legend", 1},
                          Want{"DataView", 1}}) {
        TIkComponentEditorListBox* list = f->List(w.kind);
        EXPECT_EQ(list->Count(), w.count) << w.kind;
        EXPECT_EQ(list->ItemIndex(), 0) << w.kind;
    }
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("XAxisNameEdit")->AsString(), plot->GetXAxis(0)->Name());
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("YAxisNameEdit")->AsString(), plot->GetYAxis(0)->Name());
}
