#pragma once
// The small message, confirmation and progress windows: the progress window (TfmProcess), the
// information message (TfmInformation), the quit confirmation (TfmExit), the factory-default
// confirmation (TfmFactory), the EQ reset confirmation (TfmPeqRst), the about box (TfmAbout)
// and the message list (TfmMemo). Each is created once at start-up and shown again and again;
// its texts come from the main window's catalogue when it is shown, so that they follow the
// language of the moment. The first four are built in code from the platform's form and the
// kits' controls; the last three read their window definitions (resources/forms/fm*.kdf).
#include <QLabel>
#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "dialogs/DialogControls.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/SkProgressBar.h"
#include "links/TfmMainLinks.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StdControls.h"

namespace kova::dialogs {

// A dialog frame without title-bar buttons, centred.
void PrepareMessageFrame(TForm* form, int width, int height);

// Progress window: a status bar with one text and a level-coloured progress bar. Driven from
// outside (the device operations): status, maximum, position; shown modally or without
// waiting, hidden, closed. Stays on top of the other windows.
class TfmProcess : public TForm {
    Q_OBJECT
public:
    explicit TfmProcess(links::TfmMainLinks& main);

    QLabel* StatusBar = nullptr;
    TSkProgressBar* ProgressBar = nullptr;

    void SetStatus(const QString& text) { StatusBar->setText(text); }
    QString Status() const { return StatusBar->text(); }
    void FormShow();

private:
    links::TfmMainLinks& main_;
};

// Information message: the caller sets lbMessage and shows it modally; OK closes.
class TfmInformation : public TForm {
    Q_OBJECT
public:
    explicit TfmInformation(links::TfmMainLinks& main);

    QLabel* lbMessage = nullptr;
    TPkBmpButton* btnOK = nullptr;

    void FormShow();

private:
    links::TfmMainLinks& main_;
};

// Quit confirmation: OK confirms (the main window then closes), Cancel withdraws.
class TfmExit : public TForm {
    Q_OBJECT
public:
    explicit TfmExit(links::TfmMainLinks& main);

    QLabel* lbExit = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* btnCancel = nullptr;

    // TfmMain::SetExitConfirmed, then (on OK) the main window closes.
    std::function<void(int)> SetExitConfirmed;
    std::function<void()> CloseMainWindow;

    void FormShow();
    void btnOKClick();
    void btnCancelClick();

private:
    links::TfmMainLinks& main_;
};

// Factory-default confirmation: OK starts the factory reset on the processor, then closes.
class TfmFactory : public TForm {
    Q_OBJECT
public:
    explicit TfmFactory(links::TfmMainLinks& main);

    QLabel* lbMessage = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* bnCancel = nullptr;

    void FormShow();
    void btnOKClick();

private:
    links::TfmMainLinks& main_;
};

// EQ reset confirmation: OK hides the window, resets every EQ band of the channel set by
// SetChannel (0-7 inputs, 8-15 outputs, 18 the effect channel), then closes; Cancel closes.
class TfmPeqRst : public TForm {
    Q_OBJECT
public:
    explicit TfmPeqRst(links::TfmMainLinks& main);

    TLabel* lbReset = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* btnCancel = nullptr;
    int Channel = 0;

    // TfmMain::ResetChannelEq.
    std::function<void(int)> ResetChannelEq;

    void SetChannel(int channel) { Channel = channel; }
    void FormShow(QObject* Sender);
    void btnOKClick(QObject* Sender);
    void btnCancelClick(QObject* Sender);

private:
    links::TfmMainLinks& main_;
};

// About box: the product name and version; OK closes.
class TfmAbout : public TForm {
    Q_OBJECT
public:
    explicit TfmAbout(links::TfmMainLinks& main);

    TLabel* ProductName = nullptr;
    TLabel* Version = nullptr;
    TPkBmpButton* btnOK = nullptr;

    void FormShow(QObject* Sender);
    void btnOKClick(QObject* Sender);

private:
    links::TfmMainLinks& main_;
};

// Message list: an ordinary resizable window with a text list the user may type into, and a
// Clear button that empties it.
class TfmMemo : public TForm {
    Q_OBJECT
public:
    explicit TfmMemo(IComponent* owner = nullptr);

    QPlainTextEdit* Memo = nullptr;
    TPkBmpButton* bnClearMemo = nullptr;

    void bnClearMemoClick(QObject* Sender);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void PlaceControls();
};

}  // namespace kova::dialogs
