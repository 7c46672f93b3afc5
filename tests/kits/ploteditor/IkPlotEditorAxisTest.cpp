// The X and Y axis pages: a round trip per row driven by the page tables (every property set to
// something not default, one control changed at a time: that property follows, every other one
// stays), on both fixtures; and the pages' edge cases.
#include "kits/instruments/plot/IkPlotAxis.h"
#include "tests/kits/ploteditor/PlotEditorFixture.h"

#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <map>

using namespace petest;

namespace {

// The event the definition binds on a row's control, fired as the control fires it.
void Fire(TIkPlotEditorForm& f, const QString& name, const TIkEditorRow& r) {
    // The event is chosen by the row's kind: Flag rows use OnClick, Text, Integer and Real rows
    // use OnUpdate, and all others use OnChange. The handler is read from the control's property
    // and called with the control as sender. The ASSERT only leaves Fire, so a missing handler
    // fails the test without stopping the caller.
    QObject* c = f.FindComponent(name)->asObject();
    const char* event = r.value == TIkEditorValue::Flag ? "OnClick" : "OnChange";
    if (r.value == TIkEditorValue::Text || r.value == TIkEditorValue::Integer || r.value == TIkEditorValue::Real)
        event = "OnUpdate";
    const TNotifyEvent e = c->property(event).value<TNotifyEvent>();
    ASSERT_TRUE(bool(e)) << name.toStdString() << " has no " << event;
    e(c);
}

// Turns a property into comparable text: a font becomes "name/size", a colour its unsigned value,
// an enumeration its integer, and anything else QVariant's text, so true reads "true".
QString Text(QObject* o, const TIkEditorRow& r) {
    const QVariant v = o->property(r.property.toLatin1().constData());
    if (r.value == TIkEditorValue::Font) {
        auto* font = v.value<TFont*>();
        return QStringLiteral("%1/%2").arg(font->Name()).arg(font->Size());
    }
    if (r.value == TIkEditorValue::Color) return QString::number(uint(v.value<TColor>()));
    if (v.metaType().flags() & QMetaType::IsEnumeration) {
        QVariant c = v;
        c.convert(QMetaType::fromType<int>());
        return QString::number(c.toInt());
    }
    return v.toString();
}

// Keyed by property name; rows without a property, such as buttons, are skipped.
std::map<QString, QString> Snapshot(QObject* o, const TIkEditorTable& t) {
    std::map<QString, QString> out;
    for (const TIkEditorRow& r : t.rows)
        if (!r.property.isEmpty()) out[r.property] = Text(o, r);
    return out;
}

// Every property of the table set to something else than it is (step 1) or changed through its
// control (step 2).
void SetAllOff(TIkPlotAxis* axis, const TIkEditorTable& t, TIkPlotAxis* sameKindOther, TIkPlotAxis* otherKind) {
    // Moves every property away from its current value so that a control change can be told apart
    // from what loading wrote.
    for (const TIkEditorRow& r : t.rows) {
        if (r.property.isEmpty()) continue;
        const QByteArray p = r.property.toLatin1();
        const QVariant v = axis->property(p);
        switch (r.value) {
        case TIkEditorValue::Text: axis->setProperty(p, QStringLiteral("T ") + r.property); break;
        case TIkEditorValue::Integer: {
            int n = v.toInt() + 3;
            // The clamp applies only when the row has an up-down and a range that is not both
            // zero; with 0 to 20, a value of 19 becomes 22 and is clamped to 20.
            if (r.upDown && (r.upMin || r.upMax)) n = std::clamp(n, r.upMin, r.upMax);
            axis->setProperty(p, n);
            break;
        }
        case TIkEditorValue::Real:
            // Both ends are set in one call to 10 to 80.
            if (r.property == "StartPercent" || r.property == "StopPercent") axis->SetStartStop(10, 80);
            else axis->setProperty(p, v.toDouble() + 2.5);
            break;
        case TIkEditorValue::Flag: axis->setProperty(p, !v.toBool()); break;
        case TIkEditorValue::List: {
            QVariant c = v;
            c.convert(QMetaType::fromType<int>());
            // Steps to the next list item with wrap-around: with 3 items, index 2 becomes 0. The
            // result is converted back to the property's enumeration type.
            QVariant n((c.toInt() + 1) % int(r.items.size()));
            n.convert(v.metaType());
            axis->setProperty(p, n);
            break;
        }
        case TIkEditorValue::DateFormat: axis->setProperty(p, QStringLiteral("hh:nn")); break;
        case TIkEditorValue::Color: axis->setProperty(p, QVariant::fromValue(RGB(10, 20, 30))); break;
        // The font is changed in place through its pointer, not by setProperty.
        case TIkEditorValue::Font: v.value<TFont*>()->SetSize(13); break;
        case TIkEditorValue::Name:
            // A name row that lists axes of the table's own kind gets the other axis of that kind;
            // any other name row gets an axis of the opposite kind.
            axis->setProperty(p, (r.names == (t.prefix == "XAxis" ? TIkEditorNames::XAxes : TIkEditorNames::YAxes) ? sameKindOther
                                                                                                                      : otherKind)
                                     ->Name());
            break;
        default: break;
        }
    }
}

// Changes one row's control to another value as the user would; returns the text the property
// must read afterwards.
QString ChangeControl(TIkPlotEditorForm& f, const TIkEditorTable& t, const TIkEditorRow& r, QObject* axis) {
    const QString name = IkRowControlName(t, r);
    QString want;
    switch (r.value) {
    case TIkEditorValue::Text: {
        auto* e = f.Control<TIkComponentEditorEdit>(name);
        e->SetText(QStringLiteral("U ") + r.property);
        // Text and number edits return straight after Commit and do not reach the explicit Fire at
        // the end.
        want = e->AsString();
        e->Commit();
        return want;
    }
    case TIkEditorValue::Integer: {
        auto* e = f.Control<TIkComponentEditorEdit>(name);
        int n = e->AsInteger() - 1;
        // Minus 1, clamped the same way as in SetAllOff, so a value already at its minimum stays
        // there.
        if (r.upDown && (r.upMin || r.upMax)) n = std::clamp(n, r.upMin, r.upMax);
        e->SetText(QString::number(n));
        e->Commit();
        return QString::number(n);
    }
    case TIkEditorValue::Real: {
        auto* e = f.Control<TIkComponentEditorEdit>(name);
        const double n = e->AsFloat() + 1.25;
        // The edit gets the number in the current locale, but the expected text is QVariant's, so
        // 13.75 is expected as "13.75" even where the box shows "13,75".
        e->SetText(QLocale().toString(n));
        e->Commit();
        return QVariant(n).toString();
    }
    case TIkEditorValue::Flag: {
        auto* c = f.Control<TIkComponentEditorCheckBox>(name);
        c->SetAsBoolean(!c->AsBoolean());
        want = c->AsBoolean() ? "true" : "false";
        break;
    }
    case TIkEditorValue::List: {
        int n = 0;
        // A list row is shown either as a radio group or as a combo box; the radio group is tried
        // first.
        if (auto* g = f.FindComponentAs<TIkComponentEditorRadioGroup>(name)) {
            n = (g->AsInteger() + 1) % int(r.items.size());
            g->SetAsInteger(n);
        } else {
            auto* c = f.Control<TIkComponentEditorComboBox>(name);
            n = (c->AsInteger() + 1) % int(r.items.size());
            c->SetAsInteger(n);
        }
        want = QString::number(n);
        break;
    }
    case TIkEditorValue::DateFormat: {
        auto* c = f.Control<TIkComponentEditorComboBox>(name);
        c->SetAsString(QStringLiteral("d mmm h:nn:ss am/pm"));
        want = "d mmm h:nn:ss am/pm";
        break;
    }
    case TIkEditorValue::Color:
        f.Control<TIkComponentEditorColorPicker>(name)->SetColor(RGB(200, 100, 50));
        want = QString::number(uint(RGB(200, 100, 50)));
        break;
    case TIkEditorValue::Font: {
        auto* p = f.Control<TIkComponentEditorFontPicker>(name);
        p->Font()->SetSize(17);
        want = QStringLiteral("%1/17").arg(p->Font()->Name());
        break;
    }
    case TIkEditorValue::Name: {
        auto* c = f.Control<TIkComponentEditorComboBox>(name);
        // Index 0 of a name combo is expected to leave the property reading "<None>".
        c->SetAsInteger(0);
        want = "<None>";
        break;
    }
    // Kinds not handled leave the control alone; the current text is returned and no event is
    // fired.
    default: return Text(axis, r);
    }
    // The control's bound event is fired explicitly after its value is set, as the user's action
    // would fire it.
    Fire(f, name, r);
    return want;
}

void RoundTrip(TIkPlotComponent* plot, const QString& prefix) {
    const TIkEditorTable& t = *IkEditorPages().Table(prefix);
    const bool x = prefix == "XAxis";
    // The casts give both branches of each conditional the common axis base type. Axis 1 of each
    // kind must exist, which is why the XY plot test adds an axis of each kind first.
    TIkPlotAxis* axis = x ? static_cast<TIkPlotAxis*>(plot->GetXAxis(0)) : plot->GetYAxis(0);
    TIkPlotAxis* same = x ? static_cast<TIkPlotAxis*>(plot->GetXAxis(1)) : plot->GetYAxis(1);
    TIkPlotAxis* other = x ? static_cast<TIkPlotAxis*>(plot->GetYAxis(1)) : plot->GetXAxis(1);
    SetAllOff(axis, t, same, other);
    std::map<QString, QString> before = Snapshot(axis, t);
    // Opening the editor must select axis 0 on the page and must not write back into the axis.
    plot->Master()->EditProperties();
    TIkPlotEditorForm* f = IkPlotEditorFormOf(plot->Master());
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Selected(prefix), axis);
    for (const TIkEditorRow& r : t.rows) {
        if (r.property.isEmpty()) continue;
        SCOPED_TRACE(r.property.toStdString());
        // Loading wrote nothing back, and the control shows the value.
        const QString want = ChangeControl(*f, t, r, axis);
        std::map<QString, QString> after = Snapshot(axis, t);
        // The axis's own rule: with RestoreValuesOnResume set, switching tracking on restores
        // Min, Span and the labels' minimum length kept when it was switched off.
        const bool resumes = r.property == "TrackingEnabled" && axis->property("RestoreValuesOnResume").toBool();
        // Each pass compares against the previous row's result, so the changed property must read
        // the expected text and every other property must be unchanged.
        for (const auto& [property, value] : before) {
            if (resumes && (property == "Min" || property == "Span" || property == "LabelsMinLength")) continue;
            if (property == r.property) EXPECT_EQ(after[property], want) << "changed: " << property.toStdString();
            else EXPECT_EQ(after[property], value) << "moved with " << r.property.toStdString() << ": " << property.toStdString();
        }
        // Later rows are compared against this row's result, so an earlier change does not count
        // as a move.
        before = after;
    }
}

}  // namespace

using AxisPages = PlotEditorFixture;

TEST_F(AxisPages, RoundTripXAxis) { RoundTrip(plot, "XAxis"); }
TEST_F(AxisPages, RoundTripYAxis) { RoundTrip(plot, "YAxis"); }

TEST(AxisPagesXY, RoundTripOnTheTransferPlot) {
    RegisterPlotEditorKit();
    ScopedMessageService messages;
    QWidget host;
    auto* plot = new TIkXYPlot(nullptr, &host);
    ConfigureTransferPlot(plot);
    plot->AddXAxis();
    plot->AddYAxis();
    plot->SetEditorFormStyle(ipfsStayOnTop);
    RoundTrip(plot, "XAxis");
    RoundTrip(plot, "YAxis");
    delete plot;
}

// Switching to log scale, radio group index 1, with a minimum of -5 resets the minimum to 1 and
// shows 1 again in the edit.
TEST_F(AxisPages, Log10WithMinNotAboveZeroReloadsMinOne) {
    TIkPlotEditorForm* f = Open();
    auto* min = f->Control<TIkComponentEditorEdit>("XAxisMinEdit");
    min->SetStringWithEvent("-5");
    ASSERT_EQ(plot->GetXAxis(0)->Min(), -5);
    auto* scale = f->Control<TIkComponentEditorRadioGroup>("XAxisScaleTypeRadioGroup");
    scale->SetAsInteger(1);
    // The change handler is called by hand after SetAsInteger.
    scale->OnChange()(scale);
    EXPECT_EQ(plot->GetXAxis(0)->ScaleType(), ipstLog10);
    EXPECT_EQ(plot->GetXAxis(0)->Min(), 1);
    EXPECT_EQ(min->AsFloat(), 1);
}

TEST_F(AxisPages, ABlankSpanShowsTheValueTheAxisKept) {
    TIkPlotEditorForm* f = Open();
    auto* span = f->Control<TIkComponentEditorEdit>("YAxisSpanEdit");
    // A blank span keeps a positive span on the axis, and the edit is reloaded with it in locale
    // format.
    span->SetStringWithEvent("");
    const double kept = plot->GetYAxis(0)->Span();
    EXPECT_GT(kept, 0);
    EXPECT_EQ(span->AsString(), QLocale().toString(kept));
}

TEST_F(AxisPages, CopyDefaultWithAnUnreadablePrecisionCopiesZero) {
    TIkPlotEditorForm* f = Open();
    f->show();
    plot->GetXAxis(0)->SetCursorPrecision(7);
    plot->GetXAxis(0)->SetLegendPrecision(7);
    f->UpdateAll();
    // The label precision text "abc" cannot be read as a number, so the copied precision is 0,
    // while the style and the typed format are copied as they are.
    f->Control<TIkComponentEditorEdit>("XAxisLabelPrecisionEdit")->SetAsString("abc");
    f->Control<TIkComponentEditorComboBox>("XAxisLabelFormatStyleComboBox")->SetAsInteger(2);
    f->Control<TIkComponentEditorComboBox>("XAxisDateTimeFormatComboBox")->SetAsString("typed");
    auto* button = f->Control<TIkComponentEditorButton>("XAxisCursorCopyDefaultButton");
    QTest::mouseClick(button->Button(), Qt::LeftButton);
    TIkPlotXAxis* a = plot->GetXAxis(0);
    EXPECT_EQ(a->CursorPrecision(), 0);
    EXPECT_EQ(int(a->CursorFormatStyle()), 2);
    EXPECT_EQ(a->CursorDateTimeFormat(), "typed");
    EXPECT_EQ(f->Control<TIkComponentEditorEdit>("XAxisCursorPrecisionEdit")->AsString(), "0");
    // The label settings were written by the same change, the legend ones untouched.
    EXPECT_EQ(a->LabelsPrecision(), 0);
    // Copy default changes only the cursor and label settings; the legend keeps 7 until its own
    // button is clicked.
    EXPECT_EQ(a->LegendPrecision(), 7);
    f->Control<TIkComponentEditorButton>("XAxisLegendCopyDefaultButton")->Click();
    EXPECT_EQ(a->LegendPrecision(), 0);
    EXPECT_EQ(a->LegendDateTimeFormat(), "typed");
}

TEST_F(AxisPages, PrecisionUpDownsStopAtTwentyOnYAndAThousandOnX) {
    TIkPlotEditorForm* f = Open();
    f->show();
    struct Case {
        const char* edit;
        const char* upDown;
        int max;
    };
    for (const Case& c : {Case{"YAxisLabelPrecisionEdit", "YAxisLabelPrecisionUpDown", 20},
                          Case{"YAxisLegendPrecisionEdit", "YAxisLegendPrecisionUpDown", 20},
                          Case{"YAxisCursorPrecisionEdit", "YAxisCursorPrecisionUpDown", 20},
                          Case{"XAxisLabelPrecisionEdit", "XAxisLabelPrecisionUpDown", 1000},
                          Case{"XAxisLegendPrecisionEdit", "XAxisLegendPrecisionUpDown", 1000},
                          Case{"XAxisCursorPrecisionEdit", "XAxisCursorPrecisionUpDown", 20}}) {
        auto* u = f->Control<TIkUpDown>(c.upDown);
        auto* e = f->Control<TIkComponentEditorEdit>(c.edit);
        EXPECT_EQ(u->Associate(), e) << c.upDown;
        EXPECT_EQ(u->Min(), 0);
        EXPECT_EQ(u->Max(), c.max) << c.upDown;
        // Starting one below the maximum, three up clicks must stop at the maximum instead of
        // passing it.
        e->SetStringWithEvent(QString::number(c.max - 1));
        for (int i = 0; i < 3; ++i) {
            const TRect r = u->UpButtonRect();
            const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            QTest::mousePress(u, Qt::LeftButton, {}, p);
            QTest::mouseRelease(u, Qt::LeftButton, {}, p);
        }
        EXPECT_EQ(e->AsInteger(), c.max) << c.edit;
    }
    // The value reached the axis through the edit box's update.
    EXPECT_EQ(plot->GetYAxis(0)->LabelsPrecision(), 20);
}
