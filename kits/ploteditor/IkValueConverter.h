// TIkValueConverterEditForm: one floating-point value entered in the unit that suits it, as an
// interval (weeks, days, hours, minutes, seconds, milliseconds; the value counts days), as a
// calendar date and time (a day number), or as a price in 32nds. Every page shows the same value,
// which also stands as a plain number below the pages.
#pragma once

#include "kits/ploteditor/IkEditorControls.h"

class QDateEdit;
class QTimeEdit;
class TLabel;

class TIkValueConverterEditForm : public TIkCustomEditorForm {
    Q_OBJECT
public:
    explicit TIkValueConverterEditForm(IComponent* owner = nullptr);
    ~TIkValueConverterEditForm() override;

    // The value box's number (blank or unreadable: 0).
    double Value() const;
    // Shows value on every page; no field's update event fires.
    void SetValue(double value);
    void SelectPage(TIkValueConverterPageType page);

    // Handlers of the definition.
    void FormCreate(QObject* sender);
    // Throws EIkError "Invalid argument to time encode" for a time field out of its range; the
    // fields then keep their contents.
    void TimeChange(QObject* sender);
    void WeeksChange(QObject* sender);
    void Price32Change(QObject* sender);
    void DateTimePickerChange(QObject* sender);
    void SetNowButtonClick(QObject* sender);
    void ikComponentEditorButton1Click(QObject* sender);

    TIkComponentEditorPageControl* PageControl = nullptr;
    TIkComponentEditorEdit* ValueEdit = nullptr;
    TIkComponentEditorEdit* WeeksEdit = nullptr;
    TIkComponentEditorEdit* DaysEdit = nullptr;
    TIkComponentEditorEdit* HoursEdit = nullptr;
    TIkComponentEditorEdit* MinutesEdit = nullptr;
    TIkComponentEditorEdit* SecondsEdit = nullptr;
    TIkComponentEditorEdit* MilliSecondsEdit = nullptr;
    TIkComponentEditorEdit* PriceIntegerEdit = nullptr;
    TIkComponentEditorEdit* Price32ndsEdit = nullptr;
    TIkComponentEditorEdit* Price256thsEdit = nullptr;
    TIkUpDown* HoursUpDown = nullptr;
    TIkComponentEditorButton* OkButton = nullptr;
    TIkComponentEditorButton* CancelButton = nullptr;
    TIkComponentEditorButton* SetNowButton = nullptr;
    TIkComponentEditorButton* ikComponentEditorButton1 = nullptr;
    TIkComponentEditorTabSheet* DateTimeTabSheet = nullptr;
    TLabel* DatePickerLabel = nullptr;
    TLabel* TimePickerLabel = nullptr;
    QDateEdit* DatePicker() const { return datePicker_; }
    QTimeEdit* TimePicker() const { return timePicker_; }

private:
    // The time of day of the interval page, in milliseconds.
    int EncodedTime() const;
    QDateEdit* datePicker_ = nullptr;
    QTimeEdit* timePicker_ = nullptr;
};
