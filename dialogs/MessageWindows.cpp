/*
 * Builds the message, confirmation, progress, about and message-list windows. TfmProcess,
 * TfmInformation, TfmExit and TfmFactory lay out their controls in code with PrepareMessageFrame
 * and MessageLabel. TfmPeqRst, TfmAbout and TfmMemo bind their fields and handlers by name and
 * then load a window definition. Each window fetches its captions from the main window's catalogue
 * in FormShow, and all but the progress window and the memo also call FormShow once in the
 * constructor. Button handlers set the modal result before closing, and some run a callback set by
 * the owner; an unset callback is skipped.
 */
#include "dialogs/MessageWindows.h"

#include "links/windows/ConnectionWindows.h"

#include <QResizeEvent>

namespace kova::dialogs {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A centred, word-wrapping label with a styled frame, used for each message text.
QLabel* MessageLabel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}
}  // namespace

void PrepareMessageFrame(TForm* form, int width, int height) {
    form->resize(width, height);
    form->SetBorderStyle(CtlEnums::bsDialog);
    // No title-bar buttons at all: these windows end through their own buttons.
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->SetPosition(poScreenCenter);
}

// ---------------------------------------------------------------- TfmProcess

TfmProcess::TfmProcess(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    SetName("fmProcess");
    PrepareMessageFrame(this, 380, 92);
    // This flag is added after PrepareMessageFrame because that function's setWindowFlags would
    // otherwise drop it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ProgressBar = new TSkProgressBar(this, this);
    ProgressBar->SetName("ProgressBar");
    ProgressBar->SetBounds(12, 14, 356, 30);
    ProgressBar->SetLevel1Perc(70);
    ProgressBar->SetLevel2Perc(90);
    ProgressBar->SetPosition(0);
    StatusBar = new QLabel("download now", this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setGeometry(0, 68, 380, 24);
    StatusBar->setFrameShape(QFrame::Panel);
    StatusBar->setFrameShadow(QFrame::Sunken);
    StatusBar->setIndent(4);
    // The caption is looked up on every show, so it follows the language chosen since the last
    // showing.
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
}

void TfmProcess::FormShow() { SetCaption(Q(main_.LookupText("SID_PROCESS"))); }

// ---------------------------------------------------------------- TfmInformation

TfmInformation::TfmInformation(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    SetName("fmInformation");
    PrepareMessageFrame(this, 340, 150);
    lbMessage = MessageLabel(this, "lbMessage", 14, 12, 312, 76);
    btnOK = links::MakeButton(this, "btnOK", 122, 102, 96, 32);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) {
        SetModalResult(mrOk);
        Close();
    }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    // Calling FormShow here sets the captions before the first show as well.
    FormShow();
}

void TfmInformation::FormShow() {
    SetCaption(Q(main_.LookupText("SID_INFO_TITLE")));
    btnOK->SetCaption(Q(main_.LookupText("SID_EXIT_OK")));
}

// ---------------------------------------------------------------- TfmExit

TfmExit::TfmExit(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    SetName("fmExit");
    PrepareMessageFrame(this, 320, 140);
    lbExit = MessageLabel(this, "lbExit", 14, 12, 292, 64);
    btnOK = links::MakeButton(this, "btnOK", 40, 92, 96, 32);
    btnCancel = links::MakeButton(this, "btnCancel", 184, 92, 96, 32);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) { btnOKClick(); }));
    btnCancel->SetOnClick(TNotifyEvent([this](QObject*) { btnCancelClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
}

void TfmExit::FormShow() {
    SetCaption(Q(main_.LookupText("SID_INFO_TITLE")));
    lbExit->setText(Q(main_.LookupText("SID_EXIT_QUIT")));
    btnOK->SetCaption(Q(main_.LookupText("SID_EXIT_OK")));
    btnCancel->SetCaption(Q(main_.LookupText("SID_EXIT_CANCEL")));
}

void TfmExit::btnOKClick() {
    // The confirmation is reported before the dialog closes, and CloseMainWindow runs last, after
    // this window is already closed. On Cancel, by contrast, the report follows the close.
    if (SetExitConfirmed) SetExitConfirmed(1);
    SetModalResult(mrOk);
    Close();
    if (CloseMainWindow) CloseMainWindow();
}

void TfmExit::btnCancelClick() {
    SetModalResult(mrCancel);
    Close();
    if (SetExitConfirmed) SetExitConfirmed(0);
}

// ---------------------------------------------------------------- TfmFactory

TfmFactory::TfmFactory(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    SetName("fmFactory");
    PrepareMessageFrame(this, 340, 140);
    lbMessage = MessageLabel(this, "lbMessage", 14, 12, 312, 64);
    btnOK = links::MakeButton(this, "btnOK", 50, 92, 96, 32);
    bnCancel = links::MakeButton(this, "bnCancel", 194, 92, 96, 32);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) { btnOKClick(); }));
    bnCancel->SetOnClick(TNotifyEvent([this](QObject*) {
        SetModalResult(mrCancel);
        Close();
    }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
}

void TfmFactory::FormShow() {
    SetCaption(Q(main_.LookupText("SID_INFO_TITLE")));
    lbMessage->setText(Q(main_.LookupText("SID_FACTORY_DEFAULT")));
    btnOK->SetCaption(Q(main_.LookupText("SID_EXIT_OK")));
    bnCancel->SetCaption(Q(main_.LookupText("SID_EXIT_CANCEL")));
}

void TfmFactory::btnOKClick() {
    // The reset is sent before the window closes; the window does not wait for the processor.
    main_.SendFactoryReset();
    SetModalResult(mrOk);
    Close();
}

// ---------------------------------------------------------------- TfmPeqRst

TfmPeqRst::TfmPeqRst(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    // The classes, fields and handler names are registered before LoadDefinition reads the
    // definition that refers to them.
    RegisterDialogClasses();
    BindField("lbReset", &lbReset);
    BindField("btnOK", &btnOK);
    BindField("btnCancel", &btnCancel);
    RegisterHandler("FormShow", &TfmPeqRst::FormShow);
    RegisterHandler("btnOKClick", &TfmPeqRst::btnOKClick);
    RegisterHandler("btnCancelClick", &TfmPeqRst::btnCancelClick);
    LoadDefinition("fmPeqRst.kdf");
    // After the definition's dialog border: a confirmation without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TfmPeqRst::FormShow(QObject*) {
    SetCaption(Q(main_.LookupText("SID_PEQRST")));
    lbReset->SetCaption(Q(main_.LookupText("SID_PEQRST_RESET")));
    btnOK->SetCaption(Q(main_.LookupText("SID_PEQRST_OK")));
    btnCancel->SetCaption(Q(main_.LookupText("SID_PEQRST_CANCEL")));
}

void TfmPeqRst::btnOKClick(QObject*) {
    // Gone from the screen while the bands are reset and sent.
    Hide();
    // Resets the channel last given to SetChannel, or 0 if SetChannel was never called.
    if (ResetChannelEq) ResetChannelEq(Channel);
    SetModalResult(mrOk);
    Close();
}

void TfmPeqRst::btnCancelClick(QObject*) {
    SetModalResult(mrCancel);
    Close();
}

// ---------------------------------------------------------------- TfmAbout

TfmAbout::TfmAbout(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    RegisterDialogClasses();
    // Unlike the other message windows, the about box keeps a close button in its title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BindField("ProductName", &ProductName);
    BindField("Version", &Version);
    BindField("btnOK", &btnOK);
    RegisterHandler("FormShow", &TfmAbout::FormShow);
    RegisterHandler("btnOKClick", &TfmAbout::btnOKClick);
    LoadDefinition("fmAbout.kdf");
}

void TfmAbout::FormShow(QObject*) { SetCaption(Q(main_.LookupText("SID_ABOUT"))); }

void TfmAbout::btnOKClick(QObject*) {
    SetModalResult(mrOk);
    Close();
}

// ---------------------------------------------------------------- TfmMemo

TfmMemo::TfmMemo(IComponent* owner) : TForm(owner) {
    RegisterDialogClasses();
    BindField("bnClearMemo", &bnClearMemo);
    RegisterHandler("bnClearMemoClick", &TfmMemo::bnClearMemoClick);
    LoadDefinition("fmMemo.kdf");
    // The memo is created in code after the definition loads, and PlaceControls then positions it.
    Memo = new QPlainTextEdit(QStringLiteral("Memo"), this);
    Memo->setObjectName("Memo");
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PlaceControls();
}

void TfmMemo::bnClearMemoClick(QObject*) { Memo->clear(); }

void TfmMemo::PlaceControls() {
    if (!Memo || !bnClearMemo) return;
    // For example, with height 300 and a 32-pixel button, buttonTop = 260 and the memo is 252
    // high. The std::max calls keep every coordinate at 0 or above when the window is very small.
    // PlaceControls does nothing if the definition supplied no clear button.
    const int buttonTop = std::max(0, height() - bnClearMemo->height() - 8);
    Memo->setGeometry(0, 0, width(), std::max(0, buttonTop - 8));
    bnClearMemo->SetBounds(std::max(0, width() - bnClearMemo->width() - 8), buttonTop, bnClearMemo->width(),
                           bnClearMemo->height());
}

void TfmMemo::resizeEvent(QResizeEvent* e) {
    // The base class handles the resize first, and then the memo and button follow the new size.
    TForm::resizeEvent(e);
    PlaceControls();
}

}  // namespace kova::dialogs
