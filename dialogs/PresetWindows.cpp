#include "dialogs/PresetWindows.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>

#include "dialogs/MessageWindows.h"
#include "links/windows/ConnectionWindows.h"
#include "platform/core/TextCodec.h"
#include "platform/gui/Application.h"
#include "platform/gui/WindowDefinition.h"

namespace kova::dialogs {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Padded(std::string_view name) {
    std::string s(name.substr(0, kPresetNameLength));
    s.resize(kPresetNameLength, ' ');
    return s;
}
}  // namespace

std::string PresetNameBytes(const QString& typed) {
    const std::string ansi = platform::EncodeAnsi(typed.toStdString());
    std::string name(platform::CutAnsi(ansi, kPresetNameLength));
    name.resize(kPresetNameLength, ' ');
    return name;
}

// ================================================================ lists

TfmPresetList::TfmPresetList(links::TfmMainLinks& main, bool recall)
    : TForm(nullptr), main_(main), recall_(recall), rows_(recall ? 22 : 21, std::string(kDefaultPresetName)) {
    SetName(recall ? "fmRecallPreset" : "fmStorePreset");
    PrepareMessageFrame(this, 260, recall ? 316 : 319);
    // The background picture: a title band, the well of the list and the button row. The recall
    // list, 3 pixels shorter, shows all of it but its last rows. Without the picture file the
    // window keeps the picture's dark colour, on which the white title still reads.
    imWorkStatusBase = new QLabel(this);
    imWorkStatusBase->setObjectName("imWorkStatusBase");
    imWorkStatusBase->setGeometry(0, 0, 260, 319);
    imWorkStatusBase->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette base = imWorkStatusBase->palette();
    base.setColor(QPalette::Window, QColor(0x26, 0x2A, 0x30));
    imWorkStatusBase->setPalette(base);
    imWorkStatusBase->setAutoFillBackground(true);
    imWorkStatusBase->setPixmap(QPixmap(ResourceRoot() + "/pictures/windows/work_status_base.png"));
    imWorkStatusBase->lower();
    lPresetSelect = new QLabel(this);
    lPresetSelect->setObjectName("lPresetSelect");
    lPresetSelect->setGeometry(12, 6, 236, 22);
    QFont titleFont = lPresetSelect->font();
    titleFont.setBold(true);
    lPresetSelect->setFont(titleFont);
    QPalette title = lPresetSelect->palette();
    title.setColor(QPalette::WindowText, Qt::white);
    lPresetSelect->setPalette(title);
    vledPresetName = new QTableWidget(RowCount(), 2, this);
    vledPresetName->setObjectName("vledPresetName");
    vledPresetName->setGeometry(12, 32, 236, 236);
    vledPresetName->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vledPresetName->setSelectionBehavior(QAbstractItemView::SelectRows);
    vledPresetName->setSelectionMode(QAbstractItemView::SingleSelection);
    vledPresetName->verticalHeader()->setVisible(false);
    vledPresetName->verticalHeader()->setDefaultSectionSize(20);
    vledPresetName->setColumnWidth(0, 69);
    vledPresetName->horizontalHeader()->setStretchLastSection(true);
    QFont listFont = vledPresetName->font();
    listFont.setBold(true);
    listFont.setPixelSize(13);
    vledPresetName->setFont(listFont);
    for (int r = 0; r < RowCount(); ++r) {
        vledPresetName->setItem(r, 0, new QTableWidgetItem(RowLabel(r)));
        vledPresetName->setItem(r, 1, new QTableWidgetItem);
        ShowRow(r);
    }
    QObject::connect(vledPresetName, &QTableWidget::cellClicked, this,
                     [this](int row, int) { vledPresetNameSelectCell(row); });
    bnCancel = links::MakeButton(this, "bnCancel", 82, 276, 96, 32);
    bnCancel->SetOnClick(TNotifyEvent([this](QObject*) { bnCancelClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
}

QString TfmPresetList::RowLabel(int row) const {
    if (recall_ && row == 0) return "F00";
    return QString("U%1").arg(recall_ ? row : row + 1, 2, 10, QChar('0'));
}

std::string TfmPresetList::RowName(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows_[static_cast<std::size_t>(row)];
}

void TfmPresetList::ShowRow(int row) {
    vledPresetName->item(row, 1)->setText("  " + Q(platform::DecodeAnsi(rows_[static_cast<std::size_t>(row)])));
}

void TfmPresetList::SetRowName(int row, std::string_view name) {
    if (row < 0 || row >= RowCount()) return;
    rows_[static_cast<std::size_t>(row)] = Padded(name);
    ShowRow(row);
}

void TfmPresetList::FormShow() {
    const QString title = Q(main_.LookupText(recall_ ? "SID_RECALL_PRESET" : "SID_SAVE_PRESET"));
    SetCaption(title);
    lPresetSelect->setText(title);
    bnCancel->SetCaption(Q(main_.LookupText("SID_CANCEL")));
    vledPresetName->setHorizontalHeaderLabels({Q(main_.LookupText("SID_NUMBER")), Q(main_.LookupText("SID_NAME"))});
}

void TfmPresetList::vledPresetNameSelectCell(int row) {
    if (!NameWindow || row < 0 || row >= RowCount()) return;
    NameWindow->SetName(RowName(row));
    NameWindow->SetSlot(row);
    NameWindow->lTitle->setText(RowLabel(row) + " : ");
    NameWindow->SetStoreMode(recall_ ? 0 : 1);
    NameWindow->OpenedByRowClick();
    NameWindow->Show();
    NameWindow->raise();
    NameWindow->activateWindow();
    NameWindow->FormActivate();
}

void TfmPresetList::bnCancelClick() {
    vledPresetName->setFocus();
    Close();
}

// ================================================================ name window

TfmStoreName::TfmStoreName(links::TfmMainLinks& main) : TForm(nullptr), main_(main) {
    TForm::SetName(QStringLiteral("fmStoreName"));
    PrepareMessageFrame(this, 240, 148);
    lblPresetName = new QLabel(this);
    lblPresetName->setObjectName("lblPresetName");
    lblPresetName->setGeometry(16, 10, 208, 20);
    lTitle = new QLabel("F00 : ", this);
    lTitle->setObjectName("lTitle");
    lTitle->setGeometry(16, 44, 50, 24);
    edName = new QLineEdit(this);
    edName->setObjectName("edName");
    edName->setGeometry(66, 42, 158, 28);
    edName->setMaxLength(14);
    QFont f = edName->font();
    f.setBold(true);
    f.setPixelSize(16);
    edName->setFont(f);
    // Enter in the entry reaches the window's own key handler (the entry passes the key on), which
    // acts as OK once: no second action on the entry's returnPressed.
    btnOK = links::MakeButton(this, "btnOK", 20, 98, 90, 32);
    bnCancel = links::MakeButton(this, "bnCancel", 130, 98, 90, 32);
    // Every control's clicks pass the guard against the second click of a double-click on a list
    // row (eventFilter).
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    btnOK->SetOnClick(TNotifyEvent([this](QObject*) { btnOKClick(); }));
    bnCancel->SetOnClick(TNotifyEvent([this](QObject*) { bnCancelClick(); }));
    SetOnShow(TNotifyEvent([this](QObject*) { FormShow(); }));
    FormShow();
}

void TfmStoreName::SetName(std::string_view name) {
    std::string s(name.substr(0, kPresetNameLength));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    edName->setText(Q(platform::DecodeAnsi(s)));
}

void TfmStoreName::FormShow() {
    const QString title = Q(main_.LookupText("SID_PST_NAME"));
    SetCaption(title);
    lblPresetName->setText(title);
    btnOK->SetCaption(Q(main_.LookupText("SID_EXIT_OK")));
    bnCancel->SetCaption(Q(main_.LookupText("SID_EXIT_CANCEL")));
}

void TfmStoreName::FormActivate() {
    edName->setEnabled(StoreMode == 1);
    if (StoreMode == 1) {
        edName->setFocus();
        edName->selectAll();
    } else {
        setFocus();  // the keys reach the window: Enter recalls
    }
}

void TfmStoreName::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        GuardedCall([this] { btnOKClick(); });
        return;
    }
    TForm::keyPressEvent(event);
}

bool TfmStoreName::eventFilter(QObject* watched, QEvent* event) {
    // A row click opens this window centred on the screen, wherever the list row lies, so that it
    // often opens right under the pointer: the second click of a double-click on the row then
    // lands on one of its controls. Within the double-click interval no control takes a click:
    // OK would store the row's old name without the user typing one, or recall without the
    // confirmation this window is for; Cancel would close it at once; in the entry the click
    // would move the cursor or select one word of the name, which the typing is to replace as a
    // whole. (Only this window's own controls pass through here.)
    if (openedByClick_.isValid() && openedByClick_.elapsed() <= QApplication::doubleClickInterval()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return true;
        default:
            break;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TfmStoreName::btnOKClick() {
    const std::string name = PresetNameBytes(edName->text());
    edName->setText(Q(platform::DecodeAnsi(name)));
    if (StoreMode == 1) {
        if (main_.IsOnline() && StoreList) StoreList->Hide();
        Close();
        if (StoreList) StoreList->Close();
        // The lists show the new name once the processor has acknowledged the store (the main
        // window renames their rows then); a store that was refused or did not end renames none.
        main_.StorePreset(Slot, name);
    } else {
        if (main_.IsOnline() && RecallList) RecallList->Hide();
        Close();
        if (RecallList) RecallList->Close();
        main_.RecallPreset(Slot);
    }
}

}  // namespace kova::dialogs
