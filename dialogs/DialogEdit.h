#pragma once
// The framework's single-line entry box as the secondary windows' definitions use it ("TEdit"):
// a control holding a QLineEdit, with the published Text, MaxLength, Alignment, ReadOnly,
// OnChange and OnKeyDown. The key event carries the framework's key code (Enter is 13).
#include <QLineEdit>

#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::dialogs {

class TEdit : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(StdEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
    Q_PROPERTY(TKeyEvent OnKeyDown READ OnKeyDown WRITE SetOnKeyDown)
    Q_CLASSINFO("default:MaxLength", "0")
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:ReadOnly", "False")
public:
    explicit TEdit(IComponent* owner = nullptr, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QString Text() const { return edit_->text(); }
    void SetText(const QString& t) { edit_->setText(t); }
    // 0: no limit (counted in characters; windows that count bytes add a validator).
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    StdEnums::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(StdEnums::TAlignment a);
    bool ReadOnly() const { return edit_->isReadOnly(); }
    void SetReadOnly(bool v) { edit_->setReadOnly(v); }
    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
    TKeyEvent OnKeyDown() const { return onKeyDown_; }
    void SetOnKeyDown(const TKeyEvent& e) { onKeyDown_ = e; }
    void SetFocus() { edit_->setFocus(); }
    void SelectAll() { edit_->selectAll(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QLineEdit* edit_;
    int maxLength_ = 0;
    StdEnums::TAlignment alignment_ = StdEnums::taLeftJustify;
    TNotifyEvent onChange_;
    TKeyEvent onKeyDown_;
};

}  // namespace kova::dialogs
