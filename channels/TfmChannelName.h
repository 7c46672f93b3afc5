// The small window that names a channel: its number ("In1 :", "Out3 :"), an entry of up to 8
// characters, OK and Cancel. OK hands the name, cut to 8 bytes of the ANSI code page, to the
// main window.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <string>

#include "kits/panels/PkBmpButton.h"
#include "platform/gui/Controls.h"

namespace kova::channels {

class TfmMainChannels;

// The 8 name bytes of typed text: ANSI code page, cut on a character boundary, NUL-padded.
std::array<std::uint8_t, 8> ChannelNameBytes(const QString& typed);

class TfmChannelName : public TForm {
    Q_OBJECT
public:
    explicit TfmChannelName(TfmMainChannels& main);

    QLabel* imBase = nullptr;
    QLabel* lbChannelName = nullptr;
    QLabel* lbChannel = nullptr;
    QLineEdit* edName = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* bnCancel = nullptr;

    int Channel = 0;
    void SetChannel(int c);
    void SetName(const QString& text) { edName->setText(text); }
    void FormShow();
    void FormActivate();
    void btnOKClick();
    void bnCancelClick() { Close(); }

private:
    TfmMainChannels& main_;
};

}  // namespace kova::channels
