/*
 * Edits the stored names of seventeen channels in one window and keeps each name within 8 bytes of
 * the 8-bit code page. FormShow decodes each stored name up to its first NUL into its box and
 * records the shown text in loaded_. OK compares each box first with that text, then as bytes with
 * the stored name, and passes only real changes to the main window's ApplyChannelName. FormShow
 * must run before OK because loaded_ is filled only there.
 */
#include "dialogs/TfmChNameList.h"

#include "dialogs/DialogControls.h"

#include <QValidator>
#include <algorithm>
#include <string>

#include "channels/TfmChannelName.h"
#include "platform/core/TextCodec.h"

namespace kova::dialogs {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The bytes of a stored name up to its first NUL.
std::string NameUpToNul(const std::array<std::uint8_t, 8>& name) {
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    return std::string(name.begin(), end);
}

// Accepts a text only while it fits into a channel name's 8 bytes of the 8-bit code page.
class NameBytesValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // An over-long edit is Invalid, not Intermediate, so the keystroke that would pass 8 bytes
        // is refused. An empty text is Acceptable.
        return platform::EncodeAnsi(input.toStdString()).size() <= 8 ? Acceptable : Invalid;
    }
};

// Box 0 is edMatrixChNameInA, box 8 is edMatrixChNameOut1 (8 - 7), box 15 is Out8 and box 16 is
// the effect box.
QString BoxName(int i) {
    if (i < 8) return QStringLiteral("edMatrixChNameIn%1").arg(QChar('A' + i));
    if (i < 16) return QStringLiteral("edMatrixChNameOut%1").arg(i - 7);
    return QStringLiteral("edMatrixChNameEff");
}
}  // namespace

TfmChNameList::TfmChNameList(channels::TfmMainChannels& main) : TForm(nullptr), main_(main) {
    RegisterDialogControls();
    BindField("imChNameList", &imChNameList);
    BindField("btnOK", &btnOK);
    BindField("btnCancel", &btnCancel);
    for (int i = 0; i < kBoxes; ++i) BindField(BoxName(i), &Boxes[std::size_t(i)]);
    RegisterHandler("FormShow", &TfmChNameList::FormShow);
    RegisterHandler("btnOKClick", &TfmChNameList::btnOKClick);
    RegisterHandler("btnCancelClick", &TfmChNameList::btnCancelClick);
    LoadDefinition("fmChNameList.kdf");
    // The validators go on after LoadDefinition, which creates the boxes that BindField points to.
    for (TEdit* box : Boxes) box->Edit()->setValidator(new NameBytesValidator(box->Edit()));
}

void TfmChNameList::FormShow(QObject*) {
    for (int i = 0; i < kBoxes; ++i) {
        loaded_[std::size_t(i)] = Q(platform::DecodeAnsi(NameUpToNul(main_.GetChannelName(BoxChannel(i)))));
        Boxes[std::size_t(i)]->SetText(loaded_[std::size_t(i)]);
    }
    SetCaption(Q(main_.LookupText("SID_CH_NAME_LIST")));
    btnOK->SetCaption(Q(main_.LookupText("SID_SET")));
    btnCancel->SetCaption(Q(main_.LookupText("SID_EXIT")));
}

void TfmChNameList::btnOKClick(QObject*) {
    for (int i = 0; i < kBoxes; ++i) {
        TEdit* box = Boxes[std::size_t(i)];
        const int c = BoxChannel(i);
        if (box->Text() == loaded_[std::size_t(i)]) continue;
        // Cut on a character boundary, never inside a double-byte character; NUL-padded.
        const std::array<std::uint8_t, 8> name = channels::ChannelNameBytes(box->Text());
        // A changed text can encode to the bytes already stored, for example after cutting. In
        // that case nothing is applied.
        if (NameUpToNul(name) == NameUpToNul(main_.GetChannelName(c))) continue;
        // The box shows what is actually stored, which after a cut is shorter than what was typed.
        box->SetText(Q(platform::DecodeAnsi(NameUpToNul(name))));
        main_.ApplyChannelName(c, name);
    }
    Close();
}

void TfmChNameList::btnCancelClick(QObject*) { Close(); }

}  // namespace kova::dialogs
