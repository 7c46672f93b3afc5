/*
 * Builds the channel-name dialog in code and turns its entry into the 8 name bytes handed to the
 * main window. On show, the form fills its texts and then focuses and selects the entry. OK or
 * Return converts the text, shows the stored result and closes the dialog before the name is
 * applied.
 */
#include "channels/TfmChannelName.h"

#include "channels/TfmMainChannels.h"
#include "links/windows/ConnectionWindows.h"
#include "platform/core/TextCodec.h"

namespace kova::channels {

std::array<std::uint8_t, 8> ChannelNameBytes(const QString& typed) {
    const std::string ansi = platform::EncodeAnsi(typed.toStdString());
    const std::string_view cut = platform::CutAnsi(ansi, 8);
    // The array is value-initialised, so the bytes past the cut name stay 0.
    std::array<std::uint8_t, 8> name{};
    std::copy(cut.begin(), cut.end(), name.begin());
    return name;
}

TfmChannelName::TfmChannelName(TfmMainChannels& main) : TForm(nullptr), main_(main) {
    TForm::SetName(QStringLiteral("fmChannelName"));
    setFixedSize(240, 148);
    // Placed and framed as the other dialogs: centred on the screen, a close button only.
    SetBorderStyle(CtlEnums::bsDialog);
    SetPosition(poScreenCenter);
    imBase = new QLabel(this);
    imBase->setObjectName("imBase");
    imBase->setGeometry(0, 0, 240, 148);
    imBase->lower();
    lbChannelName = new QLabel(this);
    lbChannelName->setObjectName("lbChannelName");
    lbChannelName->setGeometry(16, 10, 208, 20);
    lbChannel = new QLabel(this);
    lbChannel->setObjectName("lbChannel");
    lbChannel->setGeometry(16, 44, 56, 24);
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setGeometry(76, 42, 148, 28);
    // The limit counts characters; ChannelNameBytes still cuts to 8 bytes.
    edName->setMaxLength(8);
    // Return goes through the OK button's click, the same path as a mouse click.
    QObject::connect(edName, &QLineEdit::returnPressed, this, [this] { btnOK->Click(); });
    btnOK = links::MakeButton(this, "btnOK", 20, 98, 90, 32);
    bnCancel = links::MakeButton(this, "bnCancel", 130, 98, 90, 32);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) { btnOKClick(); }));
    bnCancel->SetOnClick(TNotifyEvent([this](QObject*) { bnCancelClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) {
        FormShow();
        FormActivate();
    }));
}

void TfmChannelName::SetChannel(int c) {
    Channel = c;
    // Channels 0 to 7 are inputs and 8 to 15 outputs, so channel 10 shows Out3 :.
    lbChannel->setText(c < 8 ? QString("In%1 :").arg(c + 1) : QString("Out%1 :").arg(c - 7));
}

void TfmChannelName::FormShow() {
    const QString title = QString::fromStdString(main_.LookupText("SID_CH_NAME"));
    SetCaption(title);
    lbChannelName->setText(title);
    btnOK->SetCaption(QString::fromStdString(main_.LookupText("SID_EXIT_OK")));
    bnCancel->SetCaption(QString::fromStdString(main_.LookupText("SID_EXIT_CANCEL")));
}

void TfmChannelName::FormActivate() {
    edName->setEnabled(true);
    edName->setFocus();
    edName->selectAll();
}

void TfmChannelName::btnOKClick() {
    const auto name = ChannelNameBytes(edName->text());
    // The shown text ends at the first NUL, or takes all 8 bytes when there is none, so the entry
    // shows exactly what is stored.
    const std::string shown(reinterpret_cast<const char*>(name.data()),
                            std::find(name.begin(), name.end(), 0) - name.begin());
    edName->setText(QString::fromStdString(platform::DecodeAnsi(shown)));
    // The dialog closes before the main window applies the name.
    Close();
    main_.ApplyChannelName(Channel, name);
}

}  // namespace kova::channels
