// The channel, frame-object and control pages of the plot editor, driven by their page tables:
// every property set away from its default, the page loaded, then each control changed alone as
// a user changes it: that property is set and every other one reads back unchanged. Also the
// faults of these pages: start/stop order, the table page's reload, the channel statistics, an
// unrelated edit keeping the points, the file pickers and logging.
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotParts.h"
#include "kits/ploteditor/IkDialogs.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/IkPlotEditorPages.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Services.h"
#include "PlotEditorTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace petest;

namespace {

// Turns a property value into a string that can be compared before and after a change. A font is
// described by its name, size, color and style because SetAway and the font picker change the font
// in place, so the TFont pointer itself would read the same after the change.
QString Describe(const QVariant& v) {
    if (auto* f = v.value<TFont*>())
        return QStringLiteral("font %1 %2 %3 %4").arg(f->Name()).arg(f->Size()).arg(int(f->Color())).arg(int(f->Style()));
    // A color is compared as its integer value.
    if (v.metaType() == QMetaType::fromType<TColor>()) return QString::number(int(v.value<TColor>()));
    // An enumeration is converted to int, so the third enumerator reads "2" whatever its name.
    if (v.metaType().flags() & QMetaType::IsEnumeration) {
        QVariant c = v;
        c.convert(QMetaType::fromType<int>());
        return QString::number(c.toInt());
    }
    return v.toString();
}

// A row with no when predicate applies to every target. Rows that do not apply to this target are
// neither set nor checked.
bool Applies(const TIkEditorRow& r, QObject* target) { return !r.when || r.when(target); }

// Rows that show a property (a start percentage is written by its stop row's step).
bool Valued(const TIkEditorRow& r) { return !r.property.isEmpty(); }

// A step away from a real value that stays within 0..100 when it was there.
double Away(double v, double step) { return v > 50 ? v - step : v + step; }

// Maps each valued, applicable row's property to its description. RoundTrip takes one of these
// before a control change and one after. Two rows naming the same property share a single entry.
std::map<QString, QString> Snapshot(const TIkEditorTable& t, QObject* target) {
    std::map<QString, QString> out;
    for (const TIkEditorRow& r : t.rows)
        if (!r.property.isEmpty() && Applies(r, target))
            out[r.property] = Describe(target->property(r.property.toLatin1().constData()));
    return out;
}

// A value away from the current one that the object keeps.
void SetAway(QObject* target, const TIkEditorRow& r, int salt, TIkPlotMasterManager* master) {
    // QObject::property and setProperty take a const char* name, so the QString is held as Latin-1
    // bytes for both calls.
    const QByteArray p = r.property.toLatin1();
    const QVariant v = target->property(p.constData());
    // Each kind of value gets a new value that differs from the current one. The salt keeps values
    // of different rows apart.
    switch (r.value) {
    // Text gets "-salt" appended, so "Volts" with salt 3 becomes "Volts-3".
    case TIkEditorValue::Text: target->setProperty(p.constData(), v.toString() + QStringLiteral("-%1").arg(salt)); break;
    case TIkEditorValue::Integer: {
        // With no usable up-down range, salt 12 gives 7 + 12 % 5 = 9. With a range of 1..50 the
        // value is a third of the way in: 1 + 49 / 3 + 1 = 18. If that equals the current value it
        // is bumped by one.
        int n = 7 + salt % 5;
        if (r.upDown && r.upMax > r.upMin) n = r.upMin + (r.upMax - r.upMin) / 3 + 1;
        if (n == v.toInt()) ++n;
        target->setProperty(p.constData(), n);
        break;
    }
    // Away steps 2.5 toward the middle, so 60 becomes 57.5 and 10 becomes 12.5. A value that was
    // within 0..100 stays there.
    case TIkEditorValue::Real: target->setProperty(p.constData(), Away(v.toDouble(), 2.5)); break;
    case TIkEditorValue::Flag: target->setProperty(p.constData(), !v.toBool()); break;
    // The enumerator index advances modulo the row's item count, so item 2 of 3 wraps to 0. The
    // result is converted back to the property's own type before it is set.
    case TIkEditorValue::List: {
        QVariant c = v;
        c.convert(QMetaType::fromType<int>());
        QVariant next((c.toInt() + 1) % int(r.items.size()));
        next.convert(v.metaType());
        target->setProperty(p.constData(), next);
        break;
    }
    // Colors differ per row through the salt.
    case TIkEditorValue::Color: target->setProperty(p.constData(), QVariant::fromValue(TColor(0x102030 + salt))); break;
    // The font is changed through the pointer the property returns; nothing is written back with
    // setProperty.
    case TIkEditorValue::Font: {
        TFont* f = v.value<TFont*>();
        f->SetSize(f->Size() + 3);
        f->SetColor(TColor(0x405060 + salt));
        break;
    }
    // The last item of the manager that matches the row's kind of name is chosen: channels by
    // default, or X or Y axes. On the line plot this is the second such object.
    case TIkEditorValue::Name: {
        TIkPlotObjectManagerCustom* m = master->ChannelManager();
        if (r.names == TIkEditorNames::XAxes) m = master->XAxisManager();
        if (r.names == TIkEditorNames::YAxes) m = master->YAxisManager();
        target->setProperty(p.constData(), m->Items(m->Count() - 1)->Name());
        break;
    }
    // Any other kind of value is left unchanged.
    default: break;
    }
}

// Builds a plot on a host widget, opens its stay-on-top editor and keeps the form for the tests to
// drive.
struct EditorFixture : ::testing::Test {
    QWidget host;
    TIkPlotComponent* plot = nullptr;
    TIkPlotEditorForm* form = nullptr;

    void SetUp() override { RegisterPlotEditorKit(); }
    // Deleting the plot also takes its open editor with it. When no plot was made, plot is nullptr
    // and the delete does nothing.
    void TearDown() override { delete plot; }

    // A TIkPlot with 2 X axes, 2 Y axes, 2 channels, a limit, 2 labels, a table and a cursor.
    void MakeLinePlot() {
        auto* p = new TIkPlot(nullptr, &host);
        p->AddXAxis();
        p->AddYAxis();
        p->AddChannel();
        p->AddLimit();
        p->AddLabel();
        p->AddTable();
        Open(p);
    }
    // The compressor transfer plot.
    void MakeXYPlot() {
        auto* p = new TIkXYPlot(nullptr, &host);
        ConfigureTransferPlot(p);
        p->SetUserCanEditObjects(true);
        Open(p);
    }
    // Stay-on-top style lets EditProperties return with the form still open, so the test can keep
    // driving it. The form is then looked up through the plot's master.
    void Open(TIkPlotComponent* p) {
        plot = p;
        plot->SetBounds(0, 0, 500, 300);
        plot->SetEditorFormStyle(ipfsStayOnTop);
        plot->Master()->EditProperties();
        form = IkPlotEditorFormOf(plot->Master());
        // An ASSERT in a void helper only returns from Open, leaving form null for the caller.
        ASSERT_NE(form, nullptr);
    }
    TIkPlotMasterManager* Master() const { return plot->Master(); }

    // RoundTrip counts every control change here. The line-plot test checks that the total passes
    // 270.
    int changed = 0;  // controls changed by the round trips

    // A table may give its own target getter. Otherwise the target is the object selected in the
    // list that carries the table's prefix.
    QObject* Target(const TIkEditorTable& t) { return t.target ? t.target(*form) : form->Selected(t.prefix); }

    // The control of a row changed to another value, as the user changes it.
    void Change(const TIkEditorTable& t, const TIkEditorRow& r) {
        // Builds the control's name from the table and the row, then changes that control as a
        // user would, firing its change event.
        const QString name = IkRowControlName(t, r);
        switch (r.value) {
        case TIkEditorValue::Text: {
            auto* e = form->Control<TIkComponentEditorEdit>(name);
            // Appends "z" and fires the edit's change event, just as typing would.
            e->SetStringWithEvent(e->AsString() + "z");
            break;
        }
        case TIkEditorValue::Integer: {
            auto* e = form->Control<TIkComponentEditorEdit>(name);
            int n = e->AsInteger() + 1;
            // A step past the up-down maximum is turned into a step down. At a maximum of 50, the
            // value 50 becomes 51 and then 49.
            if (r.upDown && r.upMax > r.upMin && n > r.upMax) n -= 2;
            e->SetIntegerWithEvent(n);
            break;
        }
        case TIkEditorValue::Real: {
            auto* e = form->Control<TIkComponentEditorEdit>(name);
            // The step is 1.25 toward the middle, which is a different step from SetAway's 2.5.
            e->SetDoubleWithEvent(Away(e->AsFloat(), 1.25));
            break;
        }
        case TIkEditorValue::Flag: {
            auto* c = form->Control<TIkComponentEditorCheckBox>(name);
            c->SetChecked(!c->Checked());
            break;
        }
        // A list row is shown either as a radio group or as a combo box. The radio group is tried
        // first by name, and the next index wraps back to the first item.
        case TIkEditorValue::List:
            if (auto* g = form->FindComponentAs<TIkComponentEditorRadioGroup>(name)) {
                g->SetItemIndex((g->ItemIndex() + 1) % int(g->Items().size()));
            } else {
                auto* c = form->Control<TIkComponentEditorComboBox>(name);
                c->Combo()->setCurrentIndex((c->AsInteger() + 1) % c->Combo()->count());
            }
            break;
        case TIkEditorValue::Name: {
            auto* c = form->Control<TIkComponentEditorComboBox>(name);
            // Moves to the next name in the combo, wrapping to index 0 after the last.
            c->Combo()->setCurrentIndex((c->AsInteger() + 1) % c->Combo()->count());
            break;
        }
        case TIkEditorValue::Color: {
            // The scoped service answers the color dialog with a fixed color for this block only.
            // The picker then applies that color as if the user had chosen it.
            ScopedColorDialogService colors;
            colors->Answer(TColor(0x0A0B0C));
            form->Control<TIkComponentEditorColorPicker>(name)->ShowColorDialog();
            break;
        }
        case TIkEditorValue::Font: {
            // The font dialog is answered with 21 points and a fixed color. Clicking the picker
            // applies them.
            ScopedFontDialogService fonts;
            QFont f;
            f.setPointSize(21);
            fonts->Answer(f, TColor(0x0C0B0A));
            form->Control<TIkComponentEditorFontPicker>(name)->Click();
            break;
        }
        default: break;
        }
    }

    // Every property away from its default, loaded; then each control alone changed.
    void RoundTrip(const QString& prefix) {
        // The plot's own page has no prefix: it is found by its change handler.
        const TIkEditorTable* t = IkEditorPages().Table(prefix);
        // Every table is scanned, and the last one whose change handler is GeneralChanged replaces
        // the lookup for "Control".
        for (const TIkEditorTable& table : IkEditorPages().tables)
            if (prefix == QLatin1String("Control") && table.change == QLatin1String("GeneralChanged")) t = &table;
        ASSERT_NE(t, nullptr) << qPrintable(prefix);
        QObject* target = Target(*t);
        ASSERT_NE(target, nullptr) << qPrintable(prefix);
        // Each row that gets set takes the next salt, so no two rows of one page get the same text
        // or color.
        int salt = 0;
        for (const TIkEditorRow& r : t->rows)
            if (Valued(r) && Applies(r, target)) SetAway(target, r, ++salt, Master());
        // The page is reloaded after every property is set, so each control starts from the value
        // just set and not from its default.
        form->UpdateAll();
        form->LoadBasicTables();
        // Each applicable row gets its own before and after snapshot. Only the changed row's
        // property may differ, and every other property must read back unchanged.
        for (const TIkEditorRow& r : t->rows) {
            if (!Valued(r) || !Applies(r, target)) continue;
            const auto before = Snapshot(*t, target);
            ++changed;
            Change(*t, r);
            // The target is fetched again after the change, so the after snapshot reads whatever
            // object the page now edits.
            target = Target(*t);
            const auto after = Snapshot(*t, target);
            for (const auto& [property, value] : before) {
                if (property == r.property) EXPECT_NE(after.at(property), value) << qPrintable(prefix + "." + property) << " not set";
                else EXPECT_EQ(after.at(property), value) << qPrintable(prefix + "." + property) << " changed by " << qPrintable(r.suffix);
            }
        }
    }
};

TEST_F(EditorFixture, RoundTripOfEveryPageOnALinePlot) {
    MakeLinePlot();
    // Covers all ten pages of the line plot, including Table and Limit.
    for (const char* kind : {"Channel", "ToolBar", "Legend", "Table", "DataView", "DataCursor", "Limit", "Label", "Title", "Control"})
        RoundTrip(QString::fromLatin1(kind));
    // More than 270 changed controls guards against the page tables silently losing rows.
    EXPECT_GT(changed, 270);
}

TEST_F(EditorFixture, RoundTripOnAnXYPlotHidesTheLineChannelTabs) {
    MakeXYPlot();
    // On an XY plot the high-low, bar, fill and digital tabs are hidden, while the trace tab stays
    // visible.
    auto* pages = form->Control<TIkComponentEditorPageControl>("ChannelPageControl")->Tabs();
    for (const char* sheet : {"ChannelHighLowTabSheet", "ChannelBarTabSheet", "ChannelFillTabSheet", "ChannelDigitalTabSheet"})
        EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form->Control<QWidget>(sheet)))) << sheet;
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(form->Control<QWidget>("ChannelTraceTabSheet"))));
    // Fast draw and the interpolation style controls are hidden as well.
    for (const char* c : {"ChannelFastDrawCheckBox", "ChannelInterpolationStyleComboBox", "ChannelInterpolationStyleLabel"})
        EXPECT_FALSE(form->Control<TControl>(c)->Visible()) << c;
    // The Table and Limit pages are not round-tripped on the XY plot.
    for (const char* kind : {"Channel", "ToolBar", "Legend", "DataView", "DataCursor", "Label", "Title", "Control"})
        RoundTrip(QString::fromLatin1(kind));
}

}  // namespace

namespace {

using Pages = EditorFixture;

TEST_F(Pages, ATypedStartAboveTheStopIsKeptAndThePageReloads) {
    MakeLinePlot();
    TIkPlotTable* table = plot->GetTable(0);
    // Starts from 40/50 so that a typed start of 60 lies above the stop.
    table->SetStartStop(40, 50);
    form->UpdateTableEdit();
    auto* start = form->Control<TIkComponentEditorEdit>("TableStartPercentEdit");
    auto* stop = form->Control<TIkComponentEditorEdit>("TableStopPercentEdit");
    // A start of 60 above the stop of 50 pushes the stop to 61. The edits are reloaded to show the
    // kept values.
    start->SetDoubleWithEvent(60);
    EXPECT_EQ(table->StartPercent(), 60);
    EXPECT_EQ(table->StopPercent(), 61);
    // The page shows what the table kept, not what was typed.
    EXPECT_EQ(stop->AsFloat(), 61);
    // A start of 150 is clamped to 99, and the stop then becomes 100.
    start->SetDoubleWithEvent(150);
    EXPECT_EQ(table->StartPercent(), 99);
    EXPECT_EQ(start->AsFloat(), 99);
    EXPECT_EQ(stop->AsFloat(), 100);
}

TEST_F(Pages, ChannelStatsShowOnRefreshAndResetWithTheSelection) {
    MakeLinePlot();
    // The cast assumes the Channel list's selection is a channel custom.
    auto* c = static_cast<TIkPlotChannelCustom*>(form->Selected("Channel"));
    c->SetXAxisTrackingEnabled(false);
    c->AddXY(1, 5);
    c->AddXY(3, 7);
    auto* count = form->Control<TLabel>("ChannelStatsPointCountDisplay");
    auto* xMean = form->Control<TLabel>("ChannelStatsXMeanDisplay");
    // Nothing is computed until Refresh is clicked.
    EXPECT_EQ(count->Caption(), "Click Refresh");
    form->Control<TIkComponentEditorButton>("ChannelStatsRefreshButton")->Button()->click();
    // The two points have X values 1 and 3, so the X mean is 2, shown in the X axis's label
    // format.
    EXPECT_EQ(count->Caption(), "2");
    EXPECT_EQ(xMean->Caption(), c->XAxis()->GetLabelText(2));
    EXPECT_EQ(form->Control<TLabel>("ChannelStatsMemoryDisplay")->Caption(), QString::number(c->MemoryUsed()) + " Bytes");
    // Points arriving do not change what is shown; another channel puts "Click Refresh" back.
    c->AddXY(4, 8);
    // A general update does not recompute the statistics; only Refresh does.
    form->UpdateAll();
    EXPECT_EQ(count->Caption(), "2");
    // Setting the index and then clicking fires the list's selection handling, as a user click
    // would.
    form->List("Channel")->SetItemIndex(1);
    form->List("Channel")->Click();
    EXPECT_EQ(count->Caption(), "Click Refresh");
    // No channel: empty, and Refresh leaves them empty.
    form->List("Channel")->SetItemIndex(-1);
    form->List("Channel")->Click();
    EXPECT_EQ(count->Caption(), "");
    form->Control<TIkComponentEditorButton>("ChannelStatsRefreshButton")->Button()->click();
    EXPECT_EQ(xMean->Caption(), "");
}

// Changing only the color must leave the ten points, the compact data style and the ring size of
// 50 as they were.
TEST_F(Pages, AnUnrelatedChannelEditKeepsThePoints) {
    MakeLinePlot();
    auto* c = static_cast<TIkPlotChannelCustom*>(form->Selected("Channel"));
    c->SetXAxisTrackingEnabled(false);
    c->SetDataStyle(ipdsCompact);
    c->SetRingBufferSize(50);
    for (int i = 0; i < 10; ++i) c->AddXY(i, i * 2);
    form->UpdateAll();
    ScopedColorDialogService colors;
    colors->Answer(TColor(0x00FF00));
    form->Control<TIkComponentEditorColorPicker>("ChannelColorPicker")->ShowColorDialog();
    EXPECT_EQ(c->Color(), TColor(0x00FF00));
    EXPECT_EQ(c->Count(), 10);
    EXPECT_EQ(c->DataStyle(), ipdsCompact);
    EXPECT_EQ(c->RingBufferSize(), 50);
}

TEST_F(Pages, NamesThatMatchNothingAndTheAllSentinelSurviveAnEdit) {
    MakeLinePlot();
    TIkPlotLimit* limit = plot->GetLimit(0);
    // No axis is called "nowhere", so the combo can select nothing and shows index -1.
    limit->SetXAxisName("nowhere");
    form->UpdateLimitEdit();
    EXPECT_EQ(form->Control<TIkComponentEditorComboBox>("LimitXAxisNameComboBox")->AsInteger(), -1);
    // Editing another control of the limit page must not write the unmatched name back.
    form->Control<TIkComponentEditorEdit>("LimitLine1PositionEdit")->SetDoubleWithEvent(12);
    EXPECT_EQ(limit->Line1Position(), 12);
    EXPECT_EQ(limit->XAxisName(), "nowhere");
    // "<All>": chosen, stored as the sentinel.
    auto* grid = form->Control<TIkComponentEditorComboBox>("DataViewGridXAxisNameComboBox");
    // In the grid's X-axis combo, "<All>" is the last entry.
    grid->Combo()->setCurrentIndex(grid->Combo()->count() - 1);
    EXPECT_EQ(plot->GetDataView(0)->GridXAxisName(), "<All>");
    auto* cursor = form->Control<TIkComponentEditorComboBox>("DataCursorChannelNameComboBox");
    // In the cursor's channel combo, "<All>" comes first and the channels follow, so index 1 is
    // channel 0.
    cursor->Combo()->setCurrentIndex(1);
    EXPECT_EQ(plot->GetDataCursor(0)->ChannelName(), plot->GetChannelCustom(0)->Name());
    cursor->Combo()->setCurrentIndex(0);
    EXPECT_EQ(plot->GetDataCursor(0)->ChannelName(), "<All>");
}

TEST_F(Pages, PointerPenWidthStopsAt1And50) {
    MakeLinePlot();
    // The up-down keeps the pen width within 1..50 and is bound to its edit.
    auto* up = form->Control<TIkUpDown>("DataCursorPointerPenWidthUpDown");
    EXPECT_EQ(up->Min(), 1);
    EXPECT_EQ(up->Max(), 50);
    EXPECT_EQ(up->Associate(), form->Control<TIkComponentEditorEdit>("DataCursorPointerPenWidthEdit"));
}

TEST_F(Pages, TitleAndLabelZeroFollowEachOther) {
    MakeLinePlot();
    // Label 0 is the plot's title, so the label and title pages edit the same caption.
    TIkPlotLabel* title = plot->GetLabel(0);
    form->List("Label")->SetItemIndex(0);
    form->List("Label")->Click();
    // The title label cannot be removed; label 1 can.
    EXPECT_FALSE(form->Control<TControl>("LabelRemoveButton")->Enabled());
    form->Control<TIkComponentEditorEdit>("LabelCaptionMemo")->SetStringWithEvent("From the label page");
    EXPECT_EQ(title->Caption(), "From the label page");
    EXPECT_EQ(form->Control<TIkComponentEditorEdit>("TitleTextEdit")->AsString(), "From the label page");
    form->Control<TIkComponentEditorEdit>("TitleTextEdit")->SetStringWithEvent("From the title page");
    EXPECT_EQ(title->Caption(), "From the title page");
    EXPECT_EQ(form->Control<TIkComponentEditorEdit>("LabelCaptionMemo")->AsString(), "From the title page");
    form->List("Label")->SetItemIndex(1);
    form->List("Label")->Click();
    EXPECT_TRUE(form->Control<TControl>("LabelRemoveButton")->Enabled());
}

TEST_F(Pages, FilePickersOfferTheirKindOfFile) {
    MakeLinePlot();
    struct Want {
        const char* picker;
        const char* ext;
        const char* firstPattern;
    } wants[] = {
        {"ControlAnnotationOpenPicker", "ano", "*.ano"}, {"ControlAnnotationSavePicker", "ano", "*.ano"},
        {"ControlDataOpenPicker", "dat", "*.dat"},       {"ControlPropertiesSavePicker", "cfg", "*.cfg"},
        {"ControlLogFileNamePicker", "log", "*.log"},    {"ChannelDataOpenPicker", "dat", "*.dat"},
        {"ChannelLogFileNamePicker", "log", "*.log"},
    };
    // Each picker's default extension and the first pattern of its filter. The filter pairs
    // descriptions with patterns, separated by "|".
    for (const Want& w : wants) {
        QObject* p = form->Control<QObject>(w.picker);
        EXPECT_EQ(p->property("DefaultExt").toString(), w.ext) << w.picker;
        EXPECT_EQ(IkFilterPatterns(p->property("Filter").toString()).value(0), w.firstPattern) << w.picker;
    }
    EXPECT_EQ(form->Control<TIkComponentEditorOpenPicker>("ControlDataOpenPicker")->Filter(),
              "Data (*.dat)|*.dat|Log (*.log)|*.log|All Files (*.*)|*.*");
    // A save picker starts at the first filter.
    EXPECT_EQ(form->Control<TIkComponentEditorSavePicker>("ControlDataSavePicker")->FilterIndex(), 0);
}

TEST_F(Pages, DataLoadsThroughThePickersKeepThePointsWhenTheFileIsBad) {
    MakeLinePlot();
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.dat");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A(X)\tA(Y)\r\n1\t2\r\nx\t3\r\n");
    }
    auto* c = plot->GetChannelCustom(0);
    c->SetXAxisTrackingEnabled(false);
    c->AddXY(1, 10);
    c->AddXY(2, 20);
    // The scoped services capture message boxes and answer the next file dialog with the given
    // path.
    ScopedMessageService messages;
    ScopedFileDialogService files;
    files->Answer(bad);
    form->Control<TIkComponentEditorOpenPicker>("ControlDataOpenPicker")->Button()->click();
    // The third line's "x" makes the load fail. One error message is shown and the channel keeps
    // its two points.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.startsWith("Error Loading Data")) << qPrintable(messages->shown[0].text);
    EXPECT_EQ(c->Count(), 2);
    files->Answer(bad);
    // Loading a single channel from the same bad file also fails with a message and keeps the
    // points.
    form->Control<TIkComponentEditorOpenPicker>("ChannelDataOpenPicker")->Button()->click();
    EXPECT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(c->Count(), 2);
    EXPECT_EQ(c->GetDataY(1), 20);
}

TEST_F(Pages, DataAndAnnotationsSavedAndLoadedThroughThePickers) {
    MakeLinePlot();
    QTemporaryDir dir;
    auto* c = plot->GetChannelCustom(0);
    c->SetXAxisTrackingEnabled(false);
    c->AddXY(1, 10);
    c->AddXY(2, 20);
    plot->AddAnnotation();
    ScopedMessageService messages;
    ScopedFileDialogService files;
    files->Answer(dir.filePath("all.dat"));
    // Three files are saved first: the whole plot's data, the annotations, and channel 0's data.
    form->Control<TIkComponentEditorSavePicker>("ControlDataSavePicker")->Button()->click();
    files->Answer(dir.filePath("a.ano"));
    form->Control<TIkComponentEditorSavePicker>("ControlAnnotationSavePicker")->Button()->click();
    files->Answer(dir.filePath("one.dat"));
    form->Control<TIkComponentEditorSavePicker>("ChannelDataSavePicker")->Button()->click();
    // Clearing the data and annotations means each load below has to restore what was saved.
    c->Clear();
    plot->RemoveAllAnnotations();
    files->Answer(dir.filePath("all.dat"));
    form->Control<TIkComponentEditorOpenPicker>("ControlDataOpenPicker")->Button()->click();
    EXPECT_EQ(c->Count(), 2);
    files->Answer(dir.filePath("a.ano"));
    form->Control<TIkComponentEditorOpenPicker>("ControlAnnotationOpenPicker")->Button()->click();
    EXPECT_EQ(plot->AnnotationCount(), 1);
    files->Answer(dir.filePath("one.dat"));
    // This reloads only the one channel. Its data replaces the points restored by the plot load,
    // so the count stays at 2.
    form->Control<TIkComponentEditorOpenPicker>("ChannelDataOpenPicker")->Button()->click();
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->GetDataY(1), 20);
    EXPECT_TRUE(messages->shown.empty()) << qPrintable(messages->shown.empty() ? QString() : messages->shown[0].text);
}

TEST_F(Pages, PlotAndChannelLogButtonsFollowLogging) {
    MakeLinePlot();
    QTemporaryDir dir;
    ScopedMessageService messages;
    auto* plotName = form->Control<TIkComponentEditorEdit>("ControlLogFileNameEdit");
    auto* plotActivate = form->Control<TControl>("ControlLogActivateButton");
    auto* plotDeactivate = form->Control<TControl>("ControlLogDeactivateButton");
    // A blank name: the kit's message, the buttons as they were.
    form->Control<TIkComponentEditorButton>("ControlLogActivateButton")->Button()->click();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Log File Name not Defined");
    EXPECT_TRUE(plotActivate->Enabled());
    EXPECT_FALSE(plotDeactivate->Enabled());

    // The typed name is committed to the plot at once.
    plotName->SetStringWithEvent(dir.filePath("plot.log"));
    EXPECT_EQ(plot->LogFileName(), dir.filePath("plot.log"));
    form->Control<TIkComponentEditorButton>("ControlLogActivateButton")->Button()->click();
    // While logging, the name edit and its picker are disabled, and only Deactivate is enabled.
    EXPECT_TRUE(plot->LoggingActive());
    EXPECT_FALSE(plotActivate->Enabled());
    EXPECT_TRUE(plotDeactivate->Enabled());
    EXPECT_FALSE(plotName->Enabled());
    EXPECT_FALSE(form->Control<TControl>("ControlLogFileNamePicker")->Enabled());
    // An edit of the page while logging: no error, the name kept and shown.
    form->Control<TIkComponentEditorEdit>("HintsPauseEdit")->SetIntegerWithEvent(321);
    EXPECT_EQ(plot->HintsPause(), 321);
    EXPECT_EQ(plotName->AsString(), dir.filePath("plot.log"));
    EXPECT_EQ(plot->LogFileName(), dir.filePath("plot.log"));
    form->Control<TIkComponentEditorButton>("ControlLogDeactivateButton")->Button()->click();
    EXPECT_FALSE(plot->LoggingActive());
    EXPECT_TRUE(plotActivate->Enabled());
    EXPECT_FALSE(plotDeactivate->Enabled());
    EXPECT_TRUE(plotName->Enabled());

    // The channel's log the same way.
    auto* c = plot->GetChannelCustom(0);
    auto* channelName = form->Control<TIkComponentEditorEdit>("ChannelLogFileNameEdit");
    // The channel's Activate shows the same message when its name is blank.
    form->Control<TIkComponentEditorButton>("ChannelLogActivateButton")->Button()->click();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].text, "Log File Name not Defined");
    EXPECT_TRUE(form->Control<TControl>("ChannelLogActivateButton")->Enabled());
    channelName->SetStringWithEvent(dir.filePath("channel.log"));
    form->Control<TIkComponentEditorButton>("ChannelLogActivateButton")->Button()->click();
    EXPECT_TRUE(c->LoggingActive());
    EXPECT_FALSE(form->Control<TControl>("ChannelLogActivateButton")->Enabled());
    EXPECT_TRUE(form->Control<TControl>("ChannelLogDeactivateButton")->Enabled());
    EXPECT_FALSE(channelName->Enabled());
    // A channel edit while logging keeps the channel's log name and shows no new message.
    form->Control<TIkComponentEditorEdit>("ChannelTitleEdit")->SetStringWithEvent("logging");
    EXPECT_EQ(c->TitleText(), "logging");
    EXPECT_EQ(c->LogFileName(), dir.filePath("channel.log"));
    EXPECT_EQ(messages->shown.size(), 2u);
    form->Control<TIkComponentEditorButton>("ChannelLogDeactivateButton")->Button()->click();
    EXPECT_FALSE(c->LoggingActive());
    EXPECT_TRUE(channelName->Enabled());
}

TEST_F(Pages, PlotPropertiesSavedChangedAndLoadedShowTheSavedValues) {
    MakeLinePlot();
    QTemporaryDir dir;
    ScopedMessageService messages;
    ScopedFileDialogService files;
    auto* pause = form->Control<TIkComponentEditorEdit>("HintsPauseEdit");
    // 777 is saved to the file, then overwritten with 111 and a directly set channel title.
    pause->SetIntegerWithEvent(777);
    files->Answer(dir.filePath("p.cfg"));
    form->Control<TIkComponentEditorSavePicker>("ControlPropertiesSavePicker")->Button()->click();
    pause->SetIntegerWithEvent(111);
    plot->GetChannelCustom(0)->SetTitleText("changed");
    EXPECT_EQ(plot->HintsPause(), 111);
    files->Answer(dir.filePath("p.cfg"));
    // Loading the file restores 777 to both the plot and its edit. The channel title edit shows
    // the loaded value rather than the one set directly on the plot.
    form->Control<TIkComponentEditorOpenPicker>("ControlPropertiesOpenPicker")->Button()->click();
    EXPECT_TRUE(messages->shown.empty()) << qPrintable(messages->shown.empty() ? QString() : messages->shown[0].text);
    EXPECT_EQ(plot->HintsPause(), 777);
    EXPECT_EQ(pause->AsInteger(), 777);
    EXPECT_NE(form->Control<TIkComponentEditorEdit>("ChannelTitleEdit")->AsString(), "changed");
}

}  // namespace
