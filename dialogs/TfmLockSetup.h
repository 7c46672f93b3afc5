#pragma once
// The operation-lock setup window: a password of up to four printable ASCII characters (letters
// upper-cased as typed, 5807 offered on every showing). Set sends it to the processor and ends the
// connection 100 ms later, so that the next connection meets the lock; Exit sends nothing.
#include <array>
#include <cstdint>

#include "dialogs/DialogEdit.h"
#include "kits/panels/PkBmpButton.h"
#include "links/TfmMainLinks.h"
#include "platform/core/Clock.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::dialogs {

inline constexpr const char* kDefaultLockPassword = "5807";

// The four password bytes of an entry: its characters, NUL-padded (an entry holds at most four
// printable ASCII characters, so nothing is cut).
std::array<std::uint8_t, 4> LockPasswordBytes(const QString& entry);

class TfmLockSetup : public TForm {
    Q_OBJECT
public:
    explicit TfmLockSetup(links::TfmMainLinks& main);
    ~TfmLockSetup() override;

    TImage* imBase = nullptr;
    TLabel* lblLockPassword = nullptr;
    TEdit* edName = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* btnExit = nullptr;
    platform::Timer tmClose;  // 100 ms, one shot, started by Set

    void FormShow(QObject* Sender);
    void edNameKeyDown(QObject* Sender, int& Key, TShiftState Shift);
    void PkBmpButton1Click(QObject* Sender);
    void btnExitClick(QObject* Sender);
    void tmCloseTimer();

private:
    links::TfmMainLinks& main_;
};

}  // namespace kova::dialogs
