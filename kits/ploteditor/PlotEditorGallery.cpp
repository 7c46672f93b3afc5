// Gallery entries of the plot editor's building blocks in their main states: the kit check box
// and radio group, the editor controls, the layout viewer of a sample plot, the value
// converter and the print preview of a sample plot.
#include "kits/instruments/plot/IkPlot.h"
#include "kits/ploteditor/IkEditorControls.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "kits/ploteditor/IkPlotPreview.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Gallery.h"
#include "platform/gui/Headless.h"

#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <cmath>

namespace {

// Each check box sample differs only in its checked state, alignment and enabled state; all sit at
// (4, 4) with the same caption.
TIkCheckBox* CheckBox(QWidget* parent, bool checked, StdEnums::TAlignment alignment, bool enabled) {
    auto* c = new TIkComponentEditorCheckBox(nullptr, parent);
    c->SetAlignment(alignment);
    c->SetCaption(QStringLiteral("Show Legend"));
    c->SetLeft(4);
    c->SetTop(4);
    c->SetChecked(checked);
    c->SetEnabled(enabled);
    return c;
}

// For (5, 2, 3): five items, "Item 1" to "Item 5", in two columns, with "Item 4" selected.
TIkRadioGroup* RadioGroup(QWidget* parent, int items, int columns, int index) {
    auto* g = new TIkComponentEditorRadioGroup(nullptr, parent);
    g->SetBounds(4, 4, 180, 90);
    g->SetCaption(QStringLiteral("Style"));
    QStringList texts;
    for (int i = 0; i < items; ++i) texts << QStringLiteral("Item %1").arg(i + 1);
    g->SetItems(texts);
    g->SetColumns(columns);
    g->SetItemIndex(index);
    return g;
}

TIkComponentEditorEdit* Edit(QWidget* parent, const QString& text, bool enabled) {
    auto* e = new TIkComponentEditorEdit(nullptr, parent);
    e->SetBounds(4, 4, 100, 21);
    e->SetAsString(text);
    if (!enabled) e->DisableNoClear();
    return e;
}

}  // namespace

// Each entry names the kit and the sample and gives the host's size in pixels; the function body
// builds the sample inside parent.
KOVA_GALLERY_ENTRY(ploteditor, TIkCheckBox_unchecked, 130, 26) { return CheckBox(parent, false, StdEnums::taRightJustify, true); }
KOVA_GALLERY_ENTRY(ploteditor, TIkCheckBox_checked, 130, 26) { return CheckBox(parent, true, StdEnums::taRightJustify, true); }
KOVA_GALLERY_ENTRY(ploteditor, TIkCheckBox_left_justify, 130, 26) { return CheckBox(parent, true, StdEnums::taLeftJustify, true); }
KOVA_GALLERY_ENTRY(ploteditor, TIkCheckBox_disabled, 130, 26) { return CheckBox(parent, true, StdEnums::taRightJustify, false); }

KOVA_GALLERY_ENTRY(ploteditor, TIkRadioGroup, 190, 100) { return RadioGroup(parent, 3, 1, 1); }
KOVA_GALLERY_ENTRY(ploteditor, TIkRadioGroup_two_columns, 190, 100) { return RadioGroup(parent, 5, 2, 3); }
KOVA_GALLERY_ENTRY(ploteditor, TIkRadioGroup_disabled, 190, 100) {
    auto* g = RadioGroup(parent, 3, 1, 0);
    g->SetEnabled(false);
    return g;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorEdit, 110, 30) { return Edit(parent, QStringLiteral("12.5"), true); }
KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorEdit_disabled, 110, 30) { return Edit(parent, QStringLiteral("12.5"), false); }

// The up-down is made as a second child of the host and attached to the edit, but the edit is what
// the entry returns.
KOVA_GALLERY_ENTRY(ploteditor, TIkUpDown, 80, 30) {
    auto* e = Edit(parent, QStringLiteral("23"), true);
    e->SetWidth(41);
    auto* u = new TIkUpDown(nullptr, parent);
    u->SetAssociate(e);
    return e;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorComboBox, 160, 30) {
    auto* c = new TIkComponentEditorComboBox(nullptr, parent);
    c->SetBounds(4, 4, 145, 21);
    c->SetItems({QStringLiteral("Line"), QStringLiteral("Bar"), QStringLiteral("Points")});
    c->SetAsInteger(1);
    return c;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorListBox, 160, 110) {
    auto* l = new TIkComponentEditorListBox(nullptr, parent);
    l->SetBounds(4, 4, 150, 100);
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia};
    for (int i = 0; i < 5; ++i) l->AddItem(QStringLiteral("Channel %1").arg(i + 1));
    // The colours are captured by copy, so the handler keeps them after the entry returns. Every
    // item but the fifth ("Channel 5") gets a box, and each item's colour comes from its index.
    l->SetOnGetData(TIkListBoxGetDataEvent([colours](QObject*, int index, bool& box, TColor& colour, QString&) {
        box = index != 4;
        colour = colours[index % 5];
    }));
    // Index 1 selects "Channel 2".
    l->SetItemIndex(1);
    return l;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorColorPicker, 60, 30) {
    auto* c = new TIkComponentEditorColorPicker(nullptr, parent);
    c->SetBounds(4, 4, 47, 21);
    return c;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorColorPicker_disabled, 60, 30) {
    auto* c = new TIkComponentEditorColorPicker(nullptr, parent);
    c->SetBounds(4, 4, 47, 21);
    c->Disable();
    return c;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorButton, 90, 34) {
    auto* b = new TIkComponentEditorButton(nullptr, parent);
    b->SetBounds(4, 4, 75, 25);
    b->SetCaption(QStringLiteral("Apply"));
    return b;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorFontPicker, 90, 34) {
    auto* b = new TIkComponentEditorFontPicker(nullptr, parent);
    b->SetLeft(4);
    b->SetTop(4);
    return b;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorOpenPicker, 90, 34) {
    auto* b = new TIkComponentEditorOpenPicker(nullptr, parent);
    b->SetLeft(4);
    b->SetTop(4);
    return b;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorSavePicker, 90, 34) {
    auto* b = new TIkComponentEditorSavePicker(nullptr, parent);
    b->SetLeft(4);
    b->SetTop(4);
    return b;
}

// Built like the up-down sample: the picker is attached to an edit that holds "1.5", and the entry
// returns that edit.
KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorValueConverterPicker, 90, 30) {
    auto* e = Edit(parent, QStringLiteral("1.5"), true);
    e->SetWidth(60);
    auto* p = new TIkComponentEditorValueConverterPicker(nullptr, parent);
    p->SetAssociate(e);
    return e;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorGroupBox, 200, 110) {
    auto* g = new TIkComponentEditorGroupBox(nullptr, parent);
    g->SetBounds(4, 4, 185, 100);
    g->SetCaption(QStringLiteral("Grid"));
    return g;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkComponentEditorPageControl, 260, 120) {
    auto* pages = new TIkComponentEditorPageControl(nullptr, parent);
    pages->SetBounds(4, 4, 250, 110);
    // Each tab sheet is made as a child of the page control; index 1 then shows "Axes".
    for (const char* caption : {"General", "Axes", "Channels"}) {
        auto* sheet = new TIkComponentEditorTabSheet(nullptr, pages);
        sheet->SetCaption(QString::fromLatin1(caption));
    }
    pages->SetActivePageIndex(1);
    return pages;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkPlotLayoutViewer, 360, 260) {
    // The sample plot lives as long as the viewer (a hidden child of the host).
    auto* plot = new TIkPlot(nullptr, parent);
    plot->setVisible(false);
    plot->SetBounds(0, 0, 500, 300);
    // The label and Y axis give the layout viewer more than the plot's bare area to show.
    plot->AddLabel();
    plot->AddYAxis();
    auto* viewer = new TIkPlotLayoutViewer(nullptr, parent);
    viewer->SetBounds(0, 0, 360, 260);
    // The viewer takes its layout manager, its master and its translation manager all from the
    // same hidden plot.
    viewer->SetLayoutManager(plot->Master()->LayoutManager());
    viewer->SetMaster(plot->Master());
    viewer->SetTranslationManager(plot->Master()->TranslationManager());
    return viewer;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkValueConverterEditForm, 261, 237) {
    // The form is a window of its own: its picture is shown in the host.
    RegisterPlotEditorKit();
    // The form lives on the stack and ends with this entry; only the QLabel, holding its rendered
    // picture, stays in the host.
    TIkValueConverterEditForm form(nullptr);
    // 1.5 shows on the interval page as 1 day and 12 hours, 0 weeks; on the price page it is 1 and
    // 16 32nds.
    form.SetValue(1.5);
    form.SelectPage(ivcptInterval);
    auto* picture = new QLabel(parent);
    picture->setPixmap(QPixmap::fromImage(RenderWidget(&form)));
    picture->setGeometry(0, 0, form.width(), form.height());
    return picture;
}

KOVA_GALLERY_ENTRY(ploteditor, TIkPlotPreviewForm, 836, 563) {
    // The form is a window of its own: its picture is shown in the host.
    RegisterPlotEditorKit();
    // The plot is declared before the form, so the form, which points at it, is destroyed first
    // when the entry returns.
    TIkPlot plot;
    plot.SetBounds(0, 0, 600, 360);
    // 201 points, with x from 0 to 100 in steps of 0.5 and y = 50 + 40 sin(0.05 i), so y stays
    // between 10 and 90.
    for (int i = 0; i <= 200; ++i) plot.GetChannel(0)->AddXY(i * 0.5, 50 + 40 * std::sin(i * 0.05));
    TIkPlotPreviewForm form(nullptr);
    form.ikComponent = &plot;
    // Only the orientation is copied from the plot; the margins stay at 0 and PrintSize stays at
    // 0, which is ippLetter.
    form.PrintOrientation = plot.PrintOrientation();
    form.SetCaption(plot.PrintDocumentName() + QStringLiteral(" (Preview)"));
    auto* picture = new QLabel(parent);
    picture->setPixmap(QPixmap::fromImage(RenderWidget(&form)));
    picture->setGeometry(0, 0, form.width(), form.height());
    return picture;
}
namespace {

// The editor form on a sample plot with one page shown; the form is a window of its own, so its
// picture is shown in the host.
QWidget* EditorPage(QWidget* parent, int page) {
    RegisterPlotEditorKit();
    // The holder parents the plot while the editor is open and is destroyed when the function
    // ends.
    QWidget holder;
    // The plot is made on the heap so that it can be deleted explicitly, with its editor, while
    // the holder still exists.
    auto* plot = new TIkPlot(nullptr, &holder);
    plot->SetBounds(0, 0, 500, 300);
    plot->AddXAxis();
    plot->AddYAxis();
    plot->AddChannel();
    plot->AddLimit();
    plot->AddLabel();
    plot->AddTable();
    // EditProperties opens the editor form; IkPlotEditorFormOf then finds it through the plot's
    // master.
    plot->SetEditorFormStyle(ipfsStayOnTop);
    plot->Master()->EditProperties();
    QImage image;
    // When no editor form is found, the image stays null and the label is left empty, with a size
    // of 0 x 0.
    if (TIkPlotEditorForm* form = IkPlotEditorFormOf(plot->Master())) {
        form->PageControl->SetActivePageIndex(page);
        image = RenderWidget(form);
    }
    delete plot;  // frees the editor first
    auto* picture = new QLabel(parent);
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setGeometry(0, 0, image.width(), image.height());
    // The window is taller than 272 by the tab rows its captions take: the host takes its size.
    parent->resize(image.size());
    return picture;
}

}  // namespace

// The index is the editor's page, in the order the entry names give, from 0 (Control) to 11
// (DataView); the 272 height is replaced by the picture's own height.
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Control, 576, 272) { return EditorPage(parent, 0); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Layout, 576, 272) { return EditorPage(parent, 1); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Channels, 576, 272) { return EditorPage(parent, 2); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Cursors, 576, 272) { return EditorPage(parent, 3); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Limits, 576, 272) { return EditorPage(parent, 4); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Labels, 576, 272) { return EditorPage(parent, 5); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_XAxes, 576, 272) { return EditorPage(parent, 6); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_YAxes, 576, 272) { return EditorPage(parent, 7); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Legend, 576, 272) { return EditorPage(parent, 8); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_Tables, 576, 272) { return EditorPage(parent, 9); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_ToolBar, 576, 272) { return EditorPage(parent, 10); }
KOVA_GALLERY_ENTRY(ploteditor, TIkPlotEditorForm_DataView, 576, 272) { return EditorPage(parent, 11); }
