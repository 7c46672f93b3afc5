/*
 * Implements the value converter form. The constructor registers each handler and field under the
 * name the definition uses, then loads the definition; FormCreate adds the date and time pickers
 * to the date page. SetValue is the hub: most handlers build a new number in ValueEdit from the
 * page just edited and then pass it to SetValue, which refills every page from that one number.
 * SetValue blocks the pickers' signals while it sets them, so a refill never starts another change
 * handler.
 */
#include "kits/ploteditor/IkValueConverter.h"

#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkTypes.h"
#include "kits/instruments/plot/IkPlotFormat.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Application.h"
#include "platform/gui/StdControls.h"

#include <QDateEdit>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTabWidget>
#include <climits>
#include <cmath>

namespace {

constexpr double kMsPerDay = 86400000.0;
// Above this only the time of day of a value is shown on the interval and date pages.
constexpr double kLargestDayCount = 1e14;

// A whole number shown in a 32-bit field: saturated at the ends instead of wrapped.
int Saturate(double v) {
    // NaN is the only value unequal to itself; it shows as 0.
    if (!(v == v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

// The time of day of a day number, from its fraction's magnitude, in whole milliseconds.
int TimeOfDayMs(double p) {
    // Only the fraction's magnitude counts, so -1.25 and 1.25 both give 0.25, which is 21600000 ms
    // (06:00:00).
    const double frac = std::fabs(p - std::trunc(p));
    const long long ms = std::llround(frac * kMsPerDay);
    // A fraction just below 1 can round to a full 86400000 ms; the cap keeps the result a valid
    // time of day, at most 23:59:59.999.
    return int(std::min<long long>(ms, 86399999));
}

}  // namespace

TIkValueConverterEditForm::TIkValueConverterEditForm(IComponent* owner) : TIkCustomEditorForm(owner) {
    RegisterPlotEditorKit();
    RegisterHandler(QStringLiteral("FormCreate"), &TIkValueConverterEditForm::FormCreate);
    RegisterHandler(QStringLiteral("TimeChange"), &TIkValueConverterEditForm::TimeChange);
    RegisterHandler(QStringLiteral("WeeksChange"), &TIkValueConverterEditForm::WeeksChange);
    RegisterHandler(QStringLiteral("Price32Change"), &TIkValueConverterEditForm::Price32Change);
    RegisterHandler(QStringLiteral("SetNowButtonClick"), &TIkValueConverterEditForm::SetNowButtonClick);
    RegisterHandler(QStringLiteral("ikComponentEditorButton1Click"), &TIkValueConverterEditForm::ikComponentEditorButton1Click);
    BindField(QStringLiteral("PageControl"), &PageControl);
    BindField(QStringLiteral("ValueEdit"), &ValueEdit);
    BindField(QStringLiteral("WeeksEdit"), &WeeksEdit);
    BindField(QStringLiteral("DaysEdit"), &DaysEdit);
    BindField(QStringLiteral("HoursEdit"), &HoursEdit);
    BindField(QStringLiteral("MinutesEdit"), &MinutesEdit);
    BindField(QStringLiteral("SecondsEdit"), &SecondsEdit);
    BindField(QStringLiteral("MilliSecondsEdit"), &MilliSecondsEdit);
    BindField(QStringLiteral("PriceIntegerEdit"), &PriceIntegerEdit);
    BindField(QStringLiteral("Price32ndsEdit"), &Price32ndsEdit);
    BindField(QStringLiteral("Price256thsEdit"), &Price256thsEdit);
    BindField(QStringLiteral("HoursUpDown"), &HoursUpDown);
    BindField(QStringLiteral("OkButton"), &OkButton);
    BindField(QStringLiteral("CancelButton"), &CancelButton);
    BindField(QStringLiteral("SetNowButton"), &SetNowButton);
    BindField(QStringLiteral("ikComponentEditorButton1"), &ikComponentEditorButton1);
    BindField(QStringLiteral("DateTimeTabSheet"), &DateTimeTabSheet);
    BindField(QStringLiteral("DatePickerLabel"), &DatePickerLabel);
    BindField(QStringLiteral("TimePickerLabel"), &TimePickerLabel);
    LoadDefinition(QStringLiteral("TIkValueConverterEditForm.kdf"));
}

TIkValueConverterEditForm::~TIkValueConverterEditForm() = default;

void TIkValueConverterEditForm::FormCreate(QObject*) {
    // The pickers are made at run time and set 5 pixels right of their labels, 3 pixels higher, so
    // their text lines up with the label's.
    datePicker_ = new QDateEdit(DateTimeTabSheet);
    datePicker_->setObjectName(QStringLiteral("DatePicker"));
    datePicker_->setCalendarPopup(true);
    datePicker_->setGeometry(DatePickerLabel->Left() + DatePickerLabel->Width() + 5, DatePickerLabel->Top() - 3, 137, 21);
    timePicker_ = new QTimeEdit(DateTimeTabSheet);
    timePicker_->setObjectName(QStringLiteral("TimePicker"));
    timePicker_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    timePicker_->setGeometry(TimePickerLabel->Left() + TimePickerLabel->Width() + 5, TimePickerLabel->Top() - 3, 137, 21);
    // Both pickers share one handler, which rebuilds the value from the date and the time
    // together.
    auto changed = [this] { GuardedCall([this] { DateTimePickerChange(this); }); };
    QObject::connect(datePicker_, &QDateEdit::dateChanged, this, changed);
    QObject::connect(timePicker_, &QTimeEdit::timeChanged, this, changed);
}

double TIkValueConverterEditForm::Value() const { return ValueEdit->AsFloat(); }

void TIkValueConverterEditForm::SelectPage(TIkValueConverterPageType page) {
    PageControl->SetActivePageIndex(int(page));
}

void TIkValueConverterEditForm::SetValue(double x) {
    // ValueEdit keeps x in full, but above kLargestDayCount the pages see only its fraction: for
    // 2e14 + 0.5 they show day 0 at 12:00.
    const double p = x <= kLargestDayCount ? x : x - std::trunc(x);
    ValueEdit->SetAsFloat(x);

    const double days = std::trunc(p);
    const int ms = TimeOfDayMs(p);
    {
        // Without the blockers, setDate and setTime would fire DateTimePickerChange, which would
        // call SetValue again with the value rebuilt from the pickers.
        const QSignalBlocker blockDate(datePicker_), blockTime(timePicker_);
        QDate date;
        int splitMs = 0;
        // A day that cannot be split, or whose date lies outside the picker's range, shows the
        // picker's nearest limit instead.
        if (ikformat::SplitDayNumber(days, date, splitMs) && date >= datePicker_->minimumDate() &&
            date <= datePicker_->maximumDate())
            datePicker_->setDate(date);
        else  // beyond the picker's range: its limit in that direction
            datePicker_->setDate(days < 0 ? datePicker_->minimumDate() : datePicker_->maximumDate());
        timePicker_->setTime(QTime::fromMSecsSinceStartOfDay(ms));
    }

    // For x = 10.25: days 10, weeks 1, ms 21600000, so hours 6 and minutes, seconds and
    // milliseconds 0.
    DaysEdit->SetAsInteger(Saturate(days));
    WeeksEdit->SetAsInteger(Saturate(std::trunc(days / 7)));
    HoursEdit->SetAsInteger(ms / 3600000);
    MinutesEdit->SetAsInteger(ms / 60000 % 60);
    SecondsEdit->SetAsInteger(ms / 1000 % 60);
    MilliSecondsEdit->SetAsInteger(ms % 1000);

    // For x = 101.52: whole 101, frac 0.52, n32 = trunc(16.64) = 16, and the 0.02 left over gives
    // trunc(5.12) = 5 256ths.
    const double whole = std::trunc(x);
    const double frac = x - whole;
    const int n32 = Saturate(std::trunc(frac / 0.03125));
    PriceIntegerEdit->SetAsInteger(Saturate(whole));
    Price32ndsEdit->SetAsInteger(n32);
    Price256thsEdit->SetAsInteger(Saturate(std::trunc((frac - n32 / 32.0) / 0.00390625)));
}

int TIkValueConverterEditForm::EncodedTime() const {
    const int h = HoursEdit->AsInteger(), m = MinutesEdit->AsInteger(), s = SecondsEdit->AsInteger(),
              ms = MilliSecondsEdit->AsInteger();
    // The throw comes before any field is written, so the form keeps what was typed.
    if (h < 0 || h >= 24 || m < 0 || m >= 60 || s < 0 || s >= 60 || ms < 0 || ms >= 1000)
        throw EIkError(QStringLiteral("Invalid argument to time encode"));
    // For 1:02:03.004 this gives 3723004.
    return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

// Days and a time of day as one number; before day 0 the time counts away from zero.
static double JoinInterval(double days, int ms) {
    // For days -2 and 6 hours the result is -2.25, not -1.75.
    const double t = ms / kMsPerDay;
    return days < 0 ? days - t : days + t;
}

void TIkValueConverterEditForm::TimeChange(QObject*) {
    // The time is read first, so an invalid field throws before ValueEdit changes.
    const int ms = EncodedTime();
    ValueEdit->SetAsFloat(JoinInterval(DaysEdit->AsInteger(), ms));
    // SetValue refills every page from the new number, so the weeks field, for instance, follows
    // the days just typed.
    SetValue(ValueEdit->AsFloat());
}

void TIkValueConverterEditForm::WeeksChange(QObject*) {
    const int ms = EncodedTime();
    // Only whole weeks count here: the days past the last whole week are dropped, so 2 weeks gives
    // day 14 plus the time of day.
    ValueEdit->SetAsFloat(JoinInterval(double(WeeksEdit->AsInteger()) * 7, ms));
    SetValue(ValueEdit->AsFloat());
}

void TIkValueConverterEditForm::Price32Change(QObject*) {
    // SetValue is not called, so the price fields keep what was typed (40 32nds adds 1.25) and the
    // other pages are not refilled.
    ValueEdit->SetAsFloat(PriceIntegerEdit->AsInteger() + Price32ndsEdit->AsInteger() / 32.0 +
                          Price256thsEdit->AsInteger() / 256.0);
}

void TIkValueConverterEditForm::DateTimePickerChange(QObject*) {
    ValueEdit->SetAsFloat(ikformat::JoinDayNumber(datePicker_->date(), timePicker_->time().msecsSinceStartOfDay()));
    SetValue(ValueEdit->AsFloat());
}

void TIkValueConverterEditForm::SetNowButtonClick(QObject*) {
    // IkLocalNow gives the current local time; SetValue then shows it on every page.
    ValueEdit->SetAsFloat(IkLocalNow());
    SetValue(ValueEdit->AsFloat());
}

void TIkValueConverterEditForm::ikComponentEditorButton1Click(QObject*) {
    // Zero shows on every page.
    ValueEdit->SetAsFloat(0);
    SetValue(ValueEdit->AsFloat());
}
