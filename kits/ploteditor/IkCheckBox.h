// TIkCheckBox and TIkRadioGroup: the instrument kit's own check box and radio group, drawn whole
// by the kit over their parent's pixels, with the kit's change notifications (OnChange for every
// change, OnChangeUser also for a change the user made). The editor forms' check box and radio
// group derive from them.
#pragma once

#include "kits/instruments/base/IkWinComponent.h"
#include "platform/gui/StdControls.h"

#include <QStringList>
#include <cmath>

// Rounds to nearest with ties to even, as the kit's painting and hit-testing arithmetic does.
inline int IkRoundEven(double v) { return int(std::nearbyint(v)); }

class TIkCheckBox : public TIkCustomComponent {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(StdEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TNotifyEvent OnChangeUser READ OnChangeUser WRITE SetOnChangeUser)
    Q_PROPERTY(TColor BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
    Q_CLASSINFO("default:Caption", "'Caption'")
    Q_CLASSINFO("default:Checked", "False")
    Q_CLASSINFO("default:Alignment", "taRightJustify")
    Q_CLASSINFO("default:AutoSize", "True")
    Q_CLASSINFO("default:BackGroundColor", "clBtnFace")
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkCheckBox(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkCheckBox() override;

    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    StdEnums::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(StdEnums::TAlignment a);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TNotifyEvent OnChangeUser() const { return onChangeUser_; }
    void SetOnChangeUser(const TNotifyEvent& e) { onChangeUser_ = e; }

    // The box's and the text's rectangles as painting lays them out.
    TRect BoxRect() const;

protected:
    virtual void DoChange();
    void DoAutoSize();
    void ikPaintTo(TCanvas* canvas) override;
    void DoSetFocus() override;
    void DoKillFocus() override;
    void ikKeyDown(int& key, TShiftState shift) override;
    void ikKeyUp(int& key, TShiftState shift) override;
    void ikMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void ikMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Loaded() override;
    // The caption and the font are the control's own (Caption, Font).
    void TextChanged() override;
    void FontChanged() override;

    bool mouseDown_ = false;
    bool keyDown_ = false;
    bool userGenerated_ = false;

private:
    bool doingAutoSize_ = false;
    bool checked_ = false;
    bool autoSize_ = true;
    TNotifyEvent onChange_, onChangeUser_;
    StdEnums::TAlignment alignment_ = StdEnums::taRightJustify;
};

class TIkRadioGroup : public TIkCustomComponent {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TNotifyEvent OnChangeUser READ OnChangeUser WRITE SetOnChangeUser)
    Q_PROPERTY(TColor BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
    Q_CLASSINFO("default:Caption", "'Radio Group'")
    Q_CLASSINFO("default:ItemIndex", "0")
    Q_CLASSINFO("default:Columns", "1")
    Q_CLASSINFO("default:BackGroundColor", "clBtnFace")
    Q_CLASSINFO("default:TabStop", "True")
public:
    explicit TIkRadioGroup(IComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TIkRadioGroup() override;

    const QStringList& Items() const { return items_; }
    // Replaces the item texts; the index is then kept within the new list.
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TNotifyEvent OnChangeUser() const { return onChangeUser_; }
    void SetOnChangeUser(const TNotifyEvent& e) { onChangeUser_ = e; }

    // The item at a point by the geometry of the last paint; -1 while there is none yet.
    int ItemAt(int x, int y) const;
    // The button centre of item i by the geometry of the last paint.
    TPoint ItemCentre(int i) const;
    int MaxRows() const { return maxRows_; }

protected:
    virtual void DoChange();
    void ikPaintTo(TCanvas* canvas) override;
    void DoSetFocus() override;
    void DoKillFocus() override;
    void ikKeyDown(int& key, TShiftState shift) override;
    void ikKeyUp(int& key, TShiftState shift) override;
    void ikMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void ikMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void ikMouseMove(TShiftState shift, int x, int y) override;
    void TextChanged() override;
    void FontChanged() override;

    bool mouseDown_ = false;
    int mouseDownIndex_ = 0;
    bool keyDown_ = false;
    bool userGenerated_ = false;

private:
    void NormaliseIndex();
    int itemsRowStart_ = 0;
    double itemsRowSpacing_ = 0;
    int itemsColStart_ = 14;
    double itemsColSpacing_ = 0;
    int maxRows_ = 0;
    TNotifyEvent onChange_, onChangeUser_;
    QStringList items_;
    int itemIndex_ = 0;
    int columns_ = 1;
};
