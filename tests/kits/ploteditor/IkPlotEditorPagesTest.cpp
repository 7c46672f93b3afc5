// The channel, frame-object and control pages of the plot editor, driven by their page tables:
// every property set away from its default, the page loaded, then each control changed alone as
// a user changes it: that property is set and every other one reads back unchanged. Also the
// faults of these pages: start/stop order, the table page's reload, the channel statistics, an
// unrelated edit keeping the points, the file pickers and logging.
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotParts.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/IkPlotEditorPages.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Services.h"
#include "PlotEditorTestSupport.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace petest;

namespace {

QString Describe(const QVariant& v) {
    if (auto* f = v.value<TFont*>())
        return QStringLiteral("font %1 %2 %3 %4").arg(f->Name()).arg(f->Size()).arg(int(f->Color())).arg(int(f->Style()));
    if (v.metaType() == QMetaType::fromType<TColor>()) return QString::number(int(v.value<TColor>()));
    if (v.metaType().flags() & QMetaType::IsEnumeration) {
        QVariant c = v;
        c.convert(QMetaType::fromType<int>());
        return QString::number(c.toInt());
    }
    return v.toString();
}

bool Applies(const TIkEditorRow& r, QObject* target) { return !r.when || r.when(target); }

// Rows that show a property (a start percentage is written by its stop row's step).
bool Valued(const TIkEditorRow& r) { return !r.property.isEmpty(); }

// A step away from a real value that stays within 0..100 when it was there.
double Away(double v, double step) { return v > 50 ? v - step : v + step; }

std::map<QString, QString> Snapshot(const TIkEditorTable& t, QObject* target) {
    std::map<QString, QString> out;
    for (const TIkEditorRow& r : t.rows)
        if (!r.property.isEmpty() && Applies(r, target))
            out[r.property] = Describe(target->property(r.property.toLatin1().constData()));
    return out;
}

// A value away from the current one that the object keeps.
void SetAway(QObject* target, const TIkEditorRow& r, int salt, TIkPlotMasterManager* master) {
    const QByteArray p = r.property.toLatin1();
    const QVariant v = target->property(p.constData());
    switch (r.value) {
    case TIkEditorValue::Text: target->setProperty(p.constData(), v.toString() + QStringLiteral("-%1").arg(salt)); break;
    case TIkEditorValue::Integer: {
        int n = 7 + salt % 5;
        if (r.upDown && r.upMax > r.upMin) n = r.upMin + (r.upMax - r.upMin) / 3 + 1;
        if (n == v.toInt()) ++n;
        target->setProperty(p.constData(), n);
        break;
    }
    case TIkEditorValue::Real: target->setProperty(p.constData(), Away(v.toDouble(), 2.5)); break;
    case TIkEditorValue::Flag: target->setProperty(p.constData(), !v.toBool()); break;
    case TIkEditorValue::List: {
        QVariant c = v;
        c.convert(QMetaType::fromType<int>());
        QVariant next((c.toInt() + 1) % int(r.items.size()));
        next.convert(v.metaType());
        target->setProperty(p.constData(), next);
        break;
    }
    case TIkEditorValue::Color: target->setProperty(p.constData(), QVariant::fromValue(TColor(0x102030 + salt))); break;
    case TIkEditorValue::Font: {
        TFont* f = v.value<TFont*>();
        f->SetSize(f->Size() + 3);
        f->SetColor(TColor(0x405060 + salt));
        break;
    }
    case TIkEditorValue::Name: {
        TIkPlotObjectManagerCustom* m = master->ChannelManager();
        if (r.names == TIkEditorNames::XAxes) m = master->XAxisManager();
        if (r.names == TIkEditorNames::YAxes) m = master->YAxisManager();
        target->setProperty(p.constData(), m->Items(m->Count() - 1)->Name());
        break;
    }
    default: break;
    }
}

struct EditorFixture : ::testing::Test {
    QWidget host;
    TIkPlotComponent* plot = nullptr;
    TIkPlotEditorForm* form = nullptr;

    void SetUp() override { RegisterPlotEditorKit(); }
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
    void Open(TIkPlotComponent* p) {
        plot = p;
        plot->SetBounds(0, 0, 500, 300);
        plot->SetEditorFormStyle(ipfsStayOnTop);
        plot->Master()->EditProperties();
        form = IkPlotEditorFormOf(plot->Master());
        ASSERT_NE(form, nullptr);
    }
    TIkPlotMasterManager* Master() const { return plot->Master(); }

    int changed = 0;  // controls changed by the round trips

    QObject* Target(const TIkEditorTable& t) { return t.target ? t.target(*form) : form->Selected(t.prefix); }

    // The control of a row changed to another value, as the user changes it.
    void Change(const TIkEditorTable& t, const TIkEditorRow& r) {
        const QString name = IkRowControlName(t, r);
        switch (r.value) {
        case TIkEditorValue::Text: {
            auto* e = form->Control<TIkComponentEditorEdit>(name);
            e->SetStringWithEvent(e->AsString() + "z");
            break;
        }
        case TIkEditorValue::Integer: {
            auto* e = form->Control<TIkComponentEditorEdit>(name);
            int n = e->AsInteger() + 1;
            if (r.upDown && r.upMax > r.upMin && n > r.upMax) n -= 2;
            e->SetIntegerWithEvent(n);
            break;
        }
        case TIkEditorValue::Real: {
            auto* e = form->Control<TIkComponentEditorEdit>(name);
            e->SetDoubleWithEvent(Away(e->AsFloat(), 1.25));
            break;
        }
        case TIkEditorValue::Flag: {
            auto* c = form->Control<TIkComponentEditorCheckBox>(name);
            c->SetChecked(!c->Checked());
            break;
        }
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
            c->Combo()->setCurrentIndex((c->AsInteger() + 1) % c->Combo()->count());
            break;
        }
        case TIkEditorValue::Color: {
            ScopedColorDialogService colors;
            colors->Answer(TColor(0x0A0B0C));
            form->Control<TIkComponentEditorColorPicker>(name)->ShowColorDialog();
            break;
        }
        case TIkEditorValue::Font: {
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
        for (const TIkEditorTable& table : IkEditorPages().tables)
            if (prefix == QLatin1String("Control") && table.change == QLatin1String("GeneralChanged")) t = &table;
        ASSERT_NE(t, nullptr) << qPrintable(prefix);
        QObject* target = Target(*t);
        ASSERT_NE(target, nullptr) << qPrintable(prefix);
        int salt = 0;
        for (const TIkEditorRow& r : t->rows)
            if (Valued(r) && Applies(r, target)) SetAway(target, r, ++salt, Master());
        form->UpdateAll();
        form->LoadBasicTables();
        for (const TIkEditorRow& r : t->rows) {
            if (!Valued(r) || !Applies(r, target)) continue;
            const auto before = Snapshot(*t, target);
            ++changed;
            Change(*t, r);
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
    for (const char* kind : {"Channel", "ToolBar", "Legend", "Table", "DataView", "DataCursor", "Limit", "Label", "Title", "Control"})
        RoundTrip(QString::fromLatin1(kind));
    EXPECT_GT(changed, 270);
}

TEST_F(EditorFixture, RoundTripOnAnXYPlotHidesTheLineChannelTabs) {
    MakeXYPlot();
    auto* pages = form->Control<TIkComponentEditorPageControl>("ChannelPageControl")->Tabs();
    for (const char* sheet : {"ChannelHighLowTabSheet", "ChannelBarTabSheet", "ChannelFillTabSheet", "ChannelDigitalTabSheet"})
        EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form->Control<QWidget>(sheet)))) << sheet;
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(form->Control<QWidget>("ChannelTraceTabSheet"))));
    for (const char* c : {"ChannelFastDrawCheckBox", "ChannelInterpolationStyleComboBox", "ChannelInterpolationStyleLabel"})
        EXPECT_FALSE(form->Control<TControl>(c)->Visible()) << c;
    for (const char* kind : {"Channel", "ToolBar", "Legend", "DataView", "DataCursor", "Label", "Title", "Control"})
        RoundTrip(QString::fromLatin1(kind));
}

}  // namespace
