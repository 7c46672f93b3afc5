/*
 * Sets the processor's operation-lock password. The entry is limited to four printable ASCII
 * characters and is upper-cased as it is typed. Set (PkBmpButton1Click, also reached by Return in
 * the entry) turns the entry into four NUL-padded bytes and sends them with CM_MCS_SET_LOCK. It
 * then starts the one-shot tmClose, whose expiry disconnects from the processor and closes the
 * window.
 */
#include "dialogs/TfmLockSetup.h"

#include "dialogs/DialogControls.h"

#include <QRegularExpressionValidator>

#include "platform/gui/Application.h"

#include "protocol/Commands.h"

namespace kova::dialogs {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

std::array<std::uint8_t, 4> LockPasswordBytes(const QString& entry) {
    std::array<std::uint8_t, 4> bytes{};
    // For example, "AB" gives 'A', 'B', 0, 0, and left(4) cuts any longer text to four characters.
    const QByteArray ascii = entry.left(4).toLatin1();
    for (int i = 0; i < ascii.size(); ++i) bytes[std::size_t(i)] = std::uint8_t(ascii[i]);
    return bytes;
}

TfmLockSetup::TfmLockSetup(links::TfmMainLinks& main)
    : TForm(nullptr), tmClose(main.LinkClock(), [this] { GuardedCall([this] { tmCloseTimer(); }); }), main_(main) {
    RegisterDialogControls();
    BindField("imBase", &imBase);
    BindField("lblLockPassword", &lblLockPassword);
    BindField("edName", &edName);
    BindField("btnOK", &btnOK);
    BindField("btnExit", &btnExit);
    RegisterHandler("FormShow", &TfmLockSetup::FormShow);
    RegisterHandler("edNameKeyDown", &TfmLockSetup::edNameKeyDown);
    RegisterHandler("PkBmpButton1Click", &TfmLockSetup::PkBmpButton1Click);
    RegisterHandler("btnExitClick", &TfmLockSetup::btnExitClick);
    LoadDefinition("fmLockSetup.kdf");
    // The password is plain ASCII: no input method, printable characters only, letters in
    // upper case as they are typed.
    QLineEdit* edit = edName->Edit();
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
    // The validator refuses a fifth character and any character outside the range from space to
    // tilde.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7E]{0,4}"), edit));
    // textEdited fires only on user edits, so the setText below does not call this slot again.
    // Because setText moves the cursor to the end, the saved position is restored afterwards.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

// Stops a close that Set started but that has not fired yet.
TfmLockSetup::~TfmLockSetup() { tmClose.stop(); }

void TfmLockSetup::FormShow(QObject*) {
    SetCaption(Q(main_.LookupText("SID_LOCK_TITLE")));
    lblLockPassword->SetCaption(Q(main_.LookupText("SID_LOCK_PASSWORD")));
    btnOK->SetCaption(Q(main_.LookupText("SID_SET")));
    btnExit->SetCaption(Q(main_.LookupText("SID_EXIT")));
    edName->SetText(kDefaultLockPassword);
    edName->SetFocus();
    // Selecting the preset lets the first keystroke replace it.
    edName->SelectAll();
}

void TfmLockSetup::edNameKeyDown(QObject*, int& Key, TShiftState) {
    if (Key != 13) return;
    // Key is zeroed after the Return key code so the key is not handled further once it triggers
    // Set.
    Key = 0;
    btnOK->Click();
}

void TfmLockSetup::PkBmpButton1Click(QObject*) {
    const auto bytes = LockPasswordBytes(edName->Text());
    // The string_view is given length 4 explicitly, so the NUL padding is sent too instead of
    // ending the string.
    main_.SendCommand(protocol::CM_MCS_SET_LOCK(main_.DeviceId, std::string_view(reinterpret_cast<const char*>(bytes.data()), 4)),
                      true, true);
    tmClose.start(100, platform::TimerKind::OneShot);
}

void TfmLockSetup::btnExitClick(QObject*) { Close(); }

void TfmLockSetup::tmCloseTimer() {
    tmClose.stop();
    main_.Disconnect();
    Close();
}

}  // namespace kova::dialogs
