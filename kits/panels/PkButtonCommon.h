// Vocabulary shared by the kit's buttons: button states, layouts and styles, and the group
// messages with which grouped buttons tell their siblings that one of them went down.
#pragma once

#include <QObject>
#include <QWidget>

namespace PkButtonEnums {
Q_NAMESPACE
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
Q_ENUM_NS(TButtonState)
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
Q_ENUM_NS(TButtonStyle)
enum TButtonBorder { bbNone, bbSingle, bbButton };
Q_ENUM_NS(TButtonBorder)
enum TBtnSize { bszNeither, bszButtonToBitmap, bszStretchToButton, bszTileToButton };
Q_ENUM_NS(TBtnSize)
}  // namespace PkButtonEnums

namespace PkCommon {
using PkButtonEnums::TButtonState;
using PkButtonEnums::TButtonLayout;
using PkButtonEnums::TButtonStyle;
using PkButtonEnums::TButtonBorder;
using PkButtonEnums::TBtnSize;
using enum PkButtonEnums::TButtonState;
using enum PkButtonEnums::TButtonLayout;
using enum PkButtonEnums::TButtonStyle;
using enum PkButtonEnums::TButtonBorder;
using enum PkButtonEnums::TBtnSize;

inline constexpr unsigned WM_BMPBUTTON_GROUPDOWN = 0x2420;
inline constexpr unsigned WM_BUTTON_GROUPDOWN = 0x2421;

// A control that answers the group messages its parent broadcasts.
class IPkGroupMember {
public:
    virtual ~IPkGroupMember() = default;
    virtual void GroupMessage(unsigned message, int groupIndex, QObject* sender) = 0;
};

// The parent broadcasts a group message to every child control (WParam = group index, LParam =
// the sender).
void BroadcastGroupMessage(QWidget* parent, unsigned message, int groupIndex, QObject* sender);

// A grouped button's answer to the group-down message of a sibling of its own class and group:
// while both are down this one goes up, and it takes the sender's AllowAllUp. down and allowAllUp
// are the receiving button's own flags; returns whether it went up (the caller shows it).
template <class Button>
bool AnswerGroupDown(const Button& self, unsigned groupDownMessage, unsigned message, int groupIndex,
                     QObject* sender, bool& down, bool& allowAllUp) {
    if (message != groupDownMessage || groupIndex != self.GroupIndex() || sender == static_cast<const QObject*>(&self))
        return false;
    const auto* s = qobject_cast<const Button*>(sender);
    if (!s) return false;
    const bool wentUp = s->Down() && down;
    if (wentUp) down = false;
    allowAllUp = s->AllowAllUp();
    return wentUp;
}

// A click hands the button's modal result to the form it stands on (0 included, which keeps the
// form open).
void PassModalResult(QWidget* button, int modalResult);

}  // namespace PkCommon
