// The plot editor's definition against its page tables: the checked-in file is what the tables
// make, every table row has its control (of the right class) and every control of the definition
// comes from a row; enabling and disabling by name prefix.
#include "kits/ploteditor/IkPlotEditorFormDesign.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"
#include "platform/gui/StdControls.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"

#include <QFile>
#include <QTabWidget>
#include <QSet>

using namespace petest;

TEST(IkPlotEditorDefinition, CheckedInFileIsWhatTheTablesMake) {
    RegisterPlotEditorKit();
    QFile f(ResourceRoot() + "/forms/TIkPlotEditorForm.kdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString file = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(file == IkPlotEditorFormText())
        << "resources/forms/TIkPlotEditorForm.kdf is out of date: run kova-ploteditor-form on it";
}

TEST(IkPlotEditorDefinition, EveryRowHasItsControlAndEveryControlItsRow) {
    RegisterPlotEditorKit();
    TIkPlotEditorForm form;
    EXPECT_EQ(form.ClientWidthValue(), 576);
    // 272 with the tabs in one row; the page control's further tab rows are added below them.
    EXPECT_EQ(form.ClientHeightValue(), 272 + (form.PageControl->TabRowCount() - 1) * form.PageControl->TabRowHeight());
    EXPECT_EQ(form.PageControl->PageCount(), 12);
    // Rows to controls.
    QSet<QString> expected;
    for (const TIkEditorComponent& c : IkEditorExpectedComponents()) {
        EXPECT_FALSE(expected.contains(c.name.toLower())) << "twice: " << c.name.toStdString();
        expected.insert(c.name.toLower());
        IComponent* found = form.FindComponent(c.name);
        ASSERT_TRUE(found) << "missing in the definition: " << c.name.toStdString();
        EXPECT_EQ(ClassRegistry::ShortClassName(found->asObject()->metaObject()), c.className) << c.name.toStdString();
    }
    // Controls to rows.
    for (int i = 0; i < form.ComponentCount(); ++i) {
        const QString name = form.Components(i)->Name();
        if (name.isEmpty()) continue;
        EXPECT_TRUE(expected.contains(name.toLower())) << "no row for " << name.toStdString();
    }
    // Every table row: a value row reads or writes a published property of the right object.
    const TIkEditorPageSet& set = IkEditorPages();
    for (const TIkEditorTable& t : set.tables)
        for (const TIkEditorRow& r : t.rows)
            if (r.write >= 0) {
                EXPECT_FALSE(r.property.isEmpty() && !r.store) << t.prefix.toStdString() << r.suffix.toStdString();
            }
}

TEST(IkPlotEditorDefinition, TabsInOrderWithTheirCaptions) {
    RegisterPlotEditorKit();
    TIkPlotEditorForm form;
    const QStringList captions{"Control", "Layout", "Channels", "Cursors", "Limits", "Labels",
                               "X-Axes",  "Y-Axes", "Legend",   "Tables",  "ToolBar", "Data View"};
    for (int i = 0; i < captions.size(); ++i) EXPECT_EQ(form.PageControl->Tabs()->tabText(i), captions[i]);
    auto* labels = form.Control<TIkComponentEditorPageControl>("XAxisLabelsPageControl");
    ASSERT_EQ(labels->PageCount(), 3);
    EXPECT_EQ(labels->Tabs()->tabText(0), "(Default)");
    EXPECT_EQ(form.Caption(), "Plot");
}

TEST(IkPlotEditorDefinition, EnableAndDisableByPrefixSkipLabelsAndPages) {
    RegisterPlotEditorKit();
    TIkPlotEditorForm form;
    auto* name = form.Control<TIkComponentEditorEdit>("XAxisNameEdit");
    auto* label = form.Control<TLabel>("XAxisMinLabel");
    auto* pages = form.Control<TIkComponentEditorPageControl>("XAxisPageControl");
    auto* add = form.Control<TIkComponentEditorButton>("XAxesAddButton");
    auto* remove = form.Control<TIkComponentEditorButton>("XAxisRemoveButton");
    auto* list = form.Control<TIkComponentEditorListBox>("XAxisListBox");
    auto* upDown = form.Control<TIkUpDown>("XAxisLabelPrecisionUpDown");
    auto* y = form.Control<TIkComponentEditorEdit>("YAxisNameEdit");
    name->SetAsString("axis");
    form.DisableControls("xaxis");  // ignoring case
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(name->AsString(), "");  // a disabled box is blanked
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(upDown->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(add->isEnabled());  // named apart from the prefix
    EXPECT_TRUE(y->isEnabled());
    form.EnableControls("XAxis");
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    // DisableNoClear keeps what a box shows.
    name->SetAsString("kept");
    form.DisableNoClear("XAxisNameEdit");
    EXPECT_FALSE(name->isEnabled());
    EXPECT_EQ(name->AsString(), "kept");
}
