/*
 * Drives TIkValueConverterEditForm and checks how one number is spread over the interval fields,
 * the date and time pickers and the price fields in whole units, 32nds and 256ths. SetValue fills
 * every page from the value, and Read copies what is shown into a Shown for comparison. An edit on
 * one page writes back to Value() and, depending on the page, to the other fields. Day numbers
 * count from kDayZero, so the whole part is days after that date and the fraction is the time of
 * day. The last test opens the form from TIkComponentEditorValueConverterPicker and answers it
 * from a zero-delay timer, because the picker's click only returns once the form is closed.
 */
#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkTypes.h"
#include "kits/instruments/plot/IkPlotFormat.h"
#include "kits/ploteditor/IkValueConverter.h"
#include "PlotEditorTestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

using namespace petest;

namespace {

// One snapshot of everything the form shows; the field order must match Read's aggregate
// initializer, so a new field goes into both at the same position.
struct Shown {
    int weeks, days, hours, minutes, seconds, ms;
    QDate date;
    QTime time;
    int priceInteger, n32, n256;
};

Shown Read(const TIkValueConverterEditForm& f) {
    return {f.WeeksEdit->AsInteger(),       f.DaysEdit->AsInteger(),    f.HoursEdit->AsInteger(),
            f.MinutesEdit->AsInteger(),     f.SecondsEdit->AsInteger(), f.MilliSecondsEdit->AsInteger(),
            f.DatePicker()->date(),         f.TimePicker()->time(),     f.PriceIntegerEdit->AsInteger(),
            f.Price32ndsEdit->AsInteger(),  f.Price256thsEdit->AsInteger()};
}

// Day number 0, the date the pickers show for value 0; for example 1.5 shows as one day later at
// 12:00.
const QDate kDayZero(1899, 12, 30);

}  // namespace

TEST(IkValueConverterEditForm, DistributionTable) {
    struct Case {
        double value;
        Shown shown;
    };
    TIkValueConverterEditForm form;
    const QDate maxDate = form.DatePicker()->maximumDate();
    // Each row traces one split. For 2.515625 the fraction gives 0.515625 × 24 = 12.375 h, then
    // 0.375 × 60 = 22.5 min and 30 s; on the price page 0.515625 × 32 = 16.5, so 16 32nds, and the
    // leftover 0.5 × 8 = 4 256ths. Days is the total count, not days mod 7: 10 shows 1 week and 10
    // days, and 2147483649 / 7 gives 306783378 weeks while the days saturate.
    const Case cases[] = {
        {1.5, {0, 1, 12, 0, 0, 0, kDayZero.addDays(1), QTime(12, 0), 1, 16, 0}},
        {10.0, {1, 10, 0, 0, 0, 0, kDayZero.addDays(10), QTime(0, 0), 10, 0, 0}},
        {2.515625, {0, 2, 12, 22, 30, 0, kDayZero.addDays(2), QTime(12, 22, 30), 2, 16, 4}},
        {0, {0, 0, 0, 0, 0, 0, kDayZero, QTime(0, 0), 0, 0, 0}},
        // Day counts beyond 32 bits saturate; dates beyond the picker show its limit.
        {1e14, {INT_MAX, INT_MAX, 0, 0, 0, 0, maxDate, QTime(0, 0), INT_MAX, 0, 0}},
        // Above 1e14 only the time of day shows on the interval and date pages.
        {1e14 + 0.5, {0, 0, 12, 0, 0, 0, kDayZero, QTime(12, 0), INT_MAX, 16, 0}},
        // A negative value's time of day comes from its fraction's magnitude.
        {-0.25, {0, 0, 6, 0, 0, 0, kDayZero, QTime(6, 0), 0, -8, 0}},
        {-1.75, {0, -1, 18, 0, 0, 0, kDayZero.addDays(-1), QTime(18, 0), -1, -24, 0}},
        {2147483649.0, {306783378, INT_MAX, 0, 0, 0, 0, maxDate, QTime(0, 0), INT_MAX, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // One form serves every case, so each SetValue must rewrite every field, not only those
        // that differ from the previous case.
        form.SetValue(c.value);
        const Shown s = Read(form);
        EXPECT_EQ(s.weeks, c.shown.weeks);
        EXPECT_EQ(s.days, c.shown.days);
        EXPECT_EQ(s.hours, c.shown.hours);
        EXPECT_EQ(s.minutes, c.shown.minutes);
        EXPECT_EQ(s.seconds, c.shown.seconds);
        EXPECT_EQ(s.ms, c.shown.ms);
        EXPECT_EQ(s.date, c.shown.date);
        EXPECT_EQ(s.time, c.shown.time);
        EXPECT_EQ(s.priceInteger, c.shown.priceInteger);
        EXPECT_EQ(s.n32, c.shown.n32);
        EXPECT_EQ(s.n256, c.shown.n256);
        // The value box holds 15 significant digits.
        EXPECT_NEAR(form.Value(), c.value, std::fabs(c.value) * 1e-14);
    }
}

TEST(IkValueConverterEditForm, EditsRedistributeThroughTheFields) {
    TIkValueConverterEditForm form;
    form.SetValue(10.0);
    // Weeks 2 typed by the user: the value becomes 14 and the days follow.
    form.WeeksEdit->Edit()->setText(QStringLiteral("2"));
    // Return commits the typed text; 14 = 2 × 7, so the three days beyond the first week of 10 are
    // not carried over.
    QTest::keyClick(form.WeeksEdit->Edit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form.Value(), 14.0);
    EXPECT_EQ(form.DaysEdit->AsInteger(), 14);

    // Hours through the up-down.
    form.HoursUpDown->SetBounds(form.HoursUpDown->Left(), form.HoursUpDown->Top(), 15, 21);
    // The up-down is resized to 15 × 21 so the click point is fixed; y = 3 lies in its upper half,
    // the up arrow, adding one hour, 1/24 of a day.
    QTest::mouseClick(form.HoursUpDown, Qt::LeftButton, {}, QPoint(7, 3));
    EXPECT_NEAR(form.Value(), 14.0 + 1.0 / 24, 1e-12);

    // A price change updates the value box only.
    EXPECT_EQ(form.Price256thsEdit->AsInteger(), 2);
    // SetIntegerWithEvent fires the change handler as a typed entry would; the value joins whole
    // 14, 8/32 and the untouched 2/256.
    form.Price32ndsEdit->SetIntegerWithEvent(8);
    EXPECT_DOUBLE_EQ(form.Value(), 14.25 + 2.0 / 256);
    EXPECT_EQ(form.DaysEdit->AsInteger(), 14);
    EXPECT_EQ(form.HoursEdit->AsInteger(), 1);

    // The date pickers.
    form.DatePicker()->setDate(kDayZero.addDays(3));
    // The time picker still shows 01:00 because the price change left it alone, so the new date
    // joins that time: 3 + 1/24.
    EXPECT_NEAR(form.Value(), 3.0 + 1.0 / 24, 1e-12);

    // "Set All To 0".
    QTest::mouseClick(form.ikComponentEditorButton1->Button(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form.Value(), 0);
    EXPECT_EQ(form.DatePicker()->date(), kDayZero);
    EXPECT_EQ(form.HoursEdit->AsInteger(), 0);
}

// Hours outside 0 to 23 make both the time-page and the interval-page handlers throw before
// writing, so the value, the days and the typed text all stay as they were.
TEST(IkValueConverterEditForm, AnHourOf24IsAConversionErrorAndChangesNothing) {
    TIkValueConverterEditForm form;
    form.SetValue(1.5);
    for (const char* bad : {"24", "-1"}) {
        form.HoursEdit->SetAsString(QString::fromLatin1(bad));
        EXPECT_THROW(form.TimeChange(&form), EIkError);
        EXPECT_THROW(form.WeeksChange(&form), EIkError);
        EXPECT_DOUBLE_EQ(form.Value(), 1.5);
        EXPECT_EQ(form.DaysEdit->AsInteger(), 1);
        EXPECT_EQ(form.HoursEdit->AsString(), QString::fromLatin1(bad));
    }
}

TEST(IkValueConverterEditForm, NowReadsTheLocalTimeSource) {
    // ((5 × 60 + 30) × 60 + 15) × 1000 is 05:30:15 in milliseconds after midnight.
    const double now = ikformat::JoinDayNumber(QDate(2026, 12, 13), ((5 * 60 + 30) * 60 + 15) * 1000);
    // A static, so the lambda below reads it without capturing anything.
    static double fixed;
    fixed = now;
    SetIkLocalNowSource([] { return fixed; });
    {
        TIkValueConverterEditForm form;
        form.SelectPage(ivcptDateTime);
        QTest::mouseClick(form.SetNowButton->Button(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(form.Value(), now);
        EXPECT_EQ(form.DatePicker()->date(), QDate(2026, 12, 13));
        EXPECT_EQ(form.TimePicker()->time(), QTime(5, 30, 15));
        EXPECT_EQ(form.PageControl->ActivePageIndex(), 1);
    }
    // Cleared once the form is gone so later tests read the real clock again.
    SetIkLocalNowSource(nullptr);
}

TEST(IkValueConverterEditForm, RendersInBothLanguages) {
    TIkValueConverterEditForm form;
    EXPECT_EQ(form.Caption(), "Value Converter");
    EXPECT_EQ(form.PageControl->PageCount(), 3);
    EXPECT_EQ(form.PageControl->ActivePageIndex(), 1);  // the date page of the definition
    EXPECT_EQ(form.PageControl->Tabs()->tabText(2), "Price 32nds");
    form.SetValue(1.5);
    form.SelectPage(ivcptInterval);
    QImage img = RenderWidget(&form);
    SaveTestImage(img, QStringLiteral("TIkValueConverterEditForm"));
    // The form takes its texts from a translation method when given one (the picker's hook).
    form.PageControl->Tabs()->setTabText(0, QStringLiteral("间隔"));
    form.OkButton->SetCaption(QStringLiteral("确定"));
    form.CancelButton->SetCaption(QStringLiteral("取消"));
    img = RenderWidget(&form);
    SaveTestImage(img, QStringLiteral("TIkValueConverterEditForm_zh"));
    // The value box below the pages shows the number.
    EXPECT_EQ(form.ValueEdit->AsString(), QLocale().toString(1.5));
}

TEST(IkComponentEditorValueConverterPicker, ConfirmedFormWritesBackWithEvents) {
    CountingForm owner;
    auto* edit = new TIkComponentEditorEdit(&owner, &owner);
    edit->SetBounds(10, 10, 60, 21);
    edit->SetAsFloat(10.0);
    auto* picker = new TIkComponentEditorValueConverterPicker(&owner, &owner);
    picker->SetAssociate(edit);
    // The picker places itself against the edit's right edge: 10 + 60 = 70.
    EXPECT_EQ(picker->Left(), 70);
    picker->SetDefaultPage(ivcptInterval);
    int updates = 0, changes = 0, translated = 0;
    edit->SetOnUpdate(TNotifyEvent([&](QObject*) { ++updates; }));
    picker->SetOnChange(TNotifyEvent([&](QObject*) { ++changes; }));
    picker->SetTranslationMethod(TFormTranslationMethod([&](TForm*) { ++translated; }));
    owner.show();

    // The timer callback runs inside the modal loop that the picker's click starts; the form is
    // found as the active modal widget, or else as a visible top-level of that type.
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* form = qobject_cast<TIkValueConverterEditForm*>(QApplication::activeModalWidget());
            if (!form) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* f = qobject_cast<TIkValueConverterEditForm*>(w); f && f->isVisible()) form = f;
            }
            ASSERT_NE(form, nullptr);
            // Page 0 is the interval page chosen by SetDefaultPage, although the form on its own
            // opens on page 1.
            EXPECT_EQ(form->PageControl->ActivePageIndex(), 0);
            EXPECT_DOUBLE_EQ(form->Value(), 10.0);
            form->WeeksEdit->SetIntegerWithEvent(2);
            QTest::mouseClick((ok ? form->OkButton : form->CancelButton)->Button(), Qt::LeftButton);
        });
    };
    answer(false);
    QTest::mouseClick(picker->Button(), Qt::LeftButton);
    // Cancel throws away the typed 2 weeks and fires no OnChange.
    EXPECT_DOUBLE_EQ(edit->AsFloat(), 10.0);
    EXPECT_EQ(changes, 0);
    answer(true);
    QTest::mouseClick(picker->Button(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(edit->AsFloat(), 14.0);
    EXPECT_DOUBLE_EQ(picker->DateTime(), 14.0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(changes, 1);
    // The translation method runs on each opening, cancelled or not, hence 2; OnUpdate and
    // OnChange fire only for the confirmed one.
    EXPECT_EQ(translated, 2);
    EXPECT_GE(owner.userChanges, 1);
}
