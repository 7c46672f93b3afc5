/*
 * Keeps one process-wide instance of each message, file, colour, font and clipboard service in a
 * function-local static slot, which holds the Qt implementation until a setter swaps in another
 * and hands back the old one. The Qt implementations turn framework-style requests (button bit
 * masks, pipe-separated filters, packed RGB colours) into modal Qt dialogs and map the outcome
 * back. The fakes record each request and pop scripted answers from a queue. The scoped guards
 * install a fake through the same setters and restore the saved service on destruction.
 */
#include "platform/gui/Services.h"

#include "platform/gui/Application.h"

#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
// A function-local static is built on its first call, so every slot holds a Qt service before
// anything can read it.
std::unique_ptr<IMessageService>& MessageSlot() {
    static std::unique_ptr<IMessageService> s = std::make_unique<QtMessageService>();
    return s;
}
std::unique_ptr<IFileDialogService>& FileSlot() {
    static std::unique_ptr<IFileDialogService> s = std::make_unique<QtFileDialogService>();
    return s;
}
std::unique_ptr<IColorDialogService>& ColorSlot() {
    static std::unique_ptr<IColorDialogService> s = std::make_unique<QtColorDialogService>();
    return s;
}
std::unique_ptr<IFontDialogService>& FontSlot() {
    static std::unique_ptr<IFontDialogService> s = std::make_unique<QtFontDialogService>();
    return s;
}
std::unique_ptr<IClipboardService>& ClipboardSlot() {
    static std::unique_ptr<IClipboardService> s = std::make_unique<QtClipboardService>();
    return s;
}
// Replaces a service slot; nullptr puts the Qt implementation back.
template <class Qt, class Service>
std::unique_ptr<Service> Replace(std::unique_ptr<Service>& slot, std::unique_ptr<Service> s) {
    // A null argument becomes a fresh Qt instance, so a slot is never left empty and the accessors
    // can always dereference it. After the swap, s holds the old service, which passes to the
    // caller.
    if (!s) s = std::make_unique<Qt>();
    std::swap(slot, s);
    return s;
}
// Only the red, green and blue parts cross over; TColorOfQColor drops any alpha in the QColor.
QColor QColorOf(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
TColor TColorOfQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
}  // namespace

IColorDialogService& ColorDialogService() { return *ColorSlot(); }
std::unique_ptr<IColorDialogService> SetColorDialogService(std::unique_ptr<IColorDialogService> s) {
    return Replace<QtColorDialogService>(ColorSlot(), std::move(s));
}
IFontDialogService& FontDialogService() { return *FontSlot(); }
std::unique_ptr<IFontDialogService> SetFontDialogService(std::unique_ptr<IFontDialogService> s) {
    return Replace<QtFontDialogService>(FontSlot(), std::move(s));
}

IClipboardService& ClipboardService() { return *ClipboardSlot(); }
std::unique_ptr<IClipboardService> SetClipboardService(std::unique_ptr<IClipboardService> s) {
    return Replace<QtClipboardService>(ClipboardSlot(), std::move(s));
}

// The QMimeData is handed to the Qt clipboard, which takes ownership of it. The image and the raw
// bytes go into the same object, so a receiver can read either format. With a null image and an
// empty mimeType, the clipboard is left holding an empty data object.
void QtClipboardService::SetContent(const TClipboardContent& content) {
    auto* mime = new QMimeData;
    if (!content.image.isNull()) mime->setImageData(content.image);
    if (!content.mimeType.isEmpty()) mime->setData(content.mimeType, content.data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

IMessageService& MessageService() { return *MessageSlot(); }
// Same contract as Replace: nullptr reinstates the Qt service, and the previous one is returned to
// the caller.
std::unique_ptr<IMessageService> SetMessageService(std::unique_ptr<IMessageService> s) {
    if (!s) s = std::make_unique<QtMessageService>();
    std::swap(s, MessageSlot());
    return s;
}
IFileDialogService& FileDialogService() { return *FileSlot(); }
std::unique_ptr<IFileDialogService> SetFileDialogService(std::unique_ptr<IFileDialogService> s) {
    if (!s) s = std::make_unique<QtFileDialogService>();
    std::swap(s, FileSlot());
    return s;
}

// mtCustom gives no icon, and the empty caption makes the title fall back to the application
// title.
void ShowMessage(const QString& text) { MessageService().Show({text, QString(), mtCustom, mbOK, false}); }
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return MessageService().Show({text, QString(), type, buttons, false});
}
int MessageBox(const QString& text, const QString& caption, TMsgDlgType type, TMsgDlgButtons buttons) {
    return MessageService().Show({text, caption, type, buttons, false});
}

int QtMessageService::Show(const TMessageRequest& req) {
    QMessageBox box;
    box.setWindowTitle(req.caption.isEmpty() ? ApplicationTitle() : req.caption);
    box.setText(req.text);
    switch (req.type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Buttons are added in this table's order. mbHelp has no row, so a mask containing only mbHelp
    // adds nothing and falls through to the lone OK below. An ampersand marks the Qt keyboard
    // mnemonic.
    struct B { unsigned flag; const char* text; int result; };
    static const B buttons[] = {{mbYes, "&Yes", mrYes}, {mbNo, "&No", mrNo}, {mbOK, "OK", mrOk},
                                {mbCancel, "Cancel", mrCancel}, {mbAbort, "&Abort", mrAbort},
                                {mbRetry, "&Retry", mrRetry}, {mbIgnore, "&Ignore", mrIgnore},
                                {mbAll, "&All", mrAll}, {mbNoToAll, "N&o to All", mrNoToAll},
                                {mbYesToAll, "Yes to &All", mrYesToAll}, {mbClose, "&Close", mrClose}};
    std::vector<std::pair<QAbstractButton*, int>> map;
    // This is returned when no mapped button was clicked, for example when the window is closed
    // with Escape or from the title bar.
    int escape = mrCancel;
    for (const B& b : buttons) {
        if (!(req.buttons & b.flag)) continue;
        // Every button gets ActionRole. The result comes from matching the clicked button's
        // pointer, not from exec's return value.
        QPushButton* pb = box.addButton(QString::fromLatin1(b.text), QMessageBox::ActionRole);
        map.emplace_back(pb, b.result);
    }
    if (map.empty()) map.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
    // With exactly one button, closing the box counts as pressing it: mbOK alone gives mrOk. With
    // mbYesNo, closing gives mrCancel.
    if (map.size() == 1) escape = map[0].second;
    box.exec();
    for (auto& [btn, res] : map)
        if (box.clickedButton() == btn) return res;
    return escape;
}

// Parts alternate between description and patterns. "Preset files (*.prs)|*.prs|All files
// (*.*)|*.*" gives "Preset files (*.prs)" and "All files (*.*)". A trailing part without patterns
// is dropped, and an empty filter splits into one part and yields an empty list.
QStringList ConvertFileFilter(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates patterns with spaces, so "*.a;*.b" becomes "*.a *.b".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString desc = parts[i];
        // The description's own parenthesised list is cut off before the patterns are appended, so
        // "Text (*.txt)" does not become "Text (*.txt) (*.txt)".
        if (desc.contains(QLatin1Char('('))) desc = desc.left(desc.indexOf(QLatin1Char('('))).trimmed();
        out << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return out;
}

TFileDialogResult QtFileDialogService::Run(const TFileDialogRequest& req) {
    QFileDialog dlg(nullptr, req.title, req.initialDir);
    dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(req.save ? QFileDialog::AnyFile : (req.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!req.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = ConvertFileFilter(req.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex is 1-based. It is converted to a 0-based index and clamped, so with two
        // filters a requested 0 selects the first and a requested 5 selects the second.
        const int i = std::clamp(req.filterIndex - 1, 0, int(filters.size()) - 1);
        dlg.selectNameFilter(filters[i]);
    }
    if (!req.defaultExt.isEmpty()) dlg.setDefaultSuffix(req.defaultExt);
    // This overrides the file mode set above when several files may be opened.
    if (!req.save && req.allowMultiSelect) dlg.setFileMode(QFileDialog::ExistingFiles);
    if (req.owner) {
        // Passing the current window flags keeps the dialog a top-level dialog window instead of
        // turning it into a child widget of the owner.
        dlg.setParent(req.owner->window(), dlg.windowFlags());
        dlg.setWindowModality(Qt::WindowModal);
    }
    if (!req.fileName.isEmpty()) dlg.selectFile(req.fileName);
    TFileDialogResult r;
    // A cancelled dialog or an empty selection returns the default result, whose accepted is
    // false.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return r;
    r.accepted = true;
    r.files = dlg.selectedFiles();
    r.fileName = r.files.first();
    // indexOf gives -1 when the chosen filter is not in the list (for example, when there were no
    // filters), so the result falls back to 1.
    r.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    if (r.filterIndex <= 0) r.filterIndex = 1;
    return r;
}

TColorDialogResult QtColorDialogService::Run(const TColorDialogRequest& req) {
    // The custom colours are QColorDialog's static, application-wide slots. Entries beyond
    // customCount are ignored, and edits made in the dialog are not copied back into the result.
    for (int i = 0; i < int(req.customColors.size()) && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColorOf(req.customColors[size_t(i)]));
    QColorDialog dlg(QColorOf(req.initial), req.owner ? req.owner->window() : nullptr);
    TColorDialogResult r;
    if (dlg.exec() != QDialog::Accepted) return r;
    r.accepted = true;
    r.color = TColorOfQColor(dlg.selectedColor());
    return r;
}

// The QFontDialog is embedded as a plain child widget without its own buttons, beside a colour
// swatch button and an OK/Cancel box. Only OK makes exec return Accepted.
TFontDialogResult QtFontDialogService::Run(const TFontDialogRequest& req) {
    QDialog dlg(req.owner ? req.owner->window() : nullptr);
    dlg.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* fonts = new QFontDialog(req.font, &dlg);
    // Qt::Widget makes the font dialog lay out inside dlg instead of opening a window of its own.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons);
    layout->addWidget(fonts);
    auto* row = new QHBoxLayout;
    auto* swatch = new QPushButton(QStringLiteral("Color..."), &dlg);
    // req.color may be a system colour, so it is resolved to RGB with ColorToRGB before it becomes
    // a QColor.
    QColor color = QColorOf(TColorOf(ColorToRGB(req.color)));
    // The lambdas capture locals by reference. They only run inside dlg.exec(), while color and
    // swatch are still alive.
    auto paintSwatch = [&] {
        swatch->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(color.name()));
    };
    paintSwatch();
    QObject::connect(swatch, &QPushButton::clicked, &dlg, [&] {
        // getColor returns an invalid colour when cancelled, which leaves the swatch and color
        // unchanged.
        const QColor chosen = QColorDialog::getColor(color, &dlg);
        if (chosen.isValid()) {
            color = chosen;
            paintSwatch();
        }
    });
    row->addWidget(swatch);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    row->addWidget(buttons);
    layout->addLayout(row);
    TFontDialogResult r;
    if (dlg.exec() != QDialog::Accepted) return r;
    r.accepted = true;
    r.font = fonts->currentFont();
    // An untouched colour keeps its stored form (a system colour stays one).
    r.color = uint32_t(TColorOfQColor(color)) == ColorToRGB(req.color) ? req.color : TColorOfQColor(color);
    return r;
}

// Each fake records the request first, then pops the next scripted answer. An empty script gives a
// default result, which reads as a cancelled dialog.
TColorDialogResult FakeColorDialogService::Run(const TColorDialogRequest& request) {
    asked.push_back(request);
    if (answers_.empty()) return {};
    TColorDialogResult r = answers_.front();
    answers_.pop_front();
    return r;
}

TFontDialogResult FakeFontDialogService::Run(const TFontDialogRequest& request) {
    asked.push_back(request);
    if (answers_.empty()) return {};
    TFontDialogResult r = answers_.front();
    answers_.pop_front();
    return r;
}

int FakeMessageService::Show(const TMessageRequest& request) {
    shown.push_back(request);
    // With no scripted answer left, the fake returns defaultAnswer, which starts as mrOk.
    if (answers_.empty()) return defaultAnswer;
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

TFileDialogResult FakeFileDialogService::Run(const TFileDialogRequest& request) {
    asked.push_back(request);
    if (answers_.empty()) return {};
    TFileDialogResult r = answers_.front();
    answers_.pop_front();
    // This mimics the Qt default suffix. Answer("out") with defaultExt "prs" gives "out.prs",
    // while "out.txt" is left alone. Only fileName is extended; entries supplied through
    // AnswerFiles are kept as given.
    if (r.accepted && !request.defaultExt.isEmpty() && QFileInfo(r.fileName).suffix().isEmpty())
        r.fileName += QLatin1Char('.') + request.defaultExt;
    // A single-file answer also fills files, so callers that read files see the same name.
    if (r.accepted && r.files.isEmpty()) r.files = QStringList{r.fileName};
    return r;
}

ScopedMessageService::ScopedMessageService() {
    // The raw pointer is taken before ownership moves into the slot, and it stays valid only while
    // this fake remains installed.
    auto fake = std::make_unique<FakeMessageService>();
    fake_ = fake.get();
    previous_ = SetMessageService(std::move(fake));
}
// Restores the saved service. If that service was null, the setter puts the Qt implementation
// back.
ScopedMessageService::~ScopedMessageService() { SetMessageService(std::move(previous_)); }

ScopedFileDialogService::ScopedFileDialogService() {
    auto fake = std::make_unique<FakeFileDialogService>();
    fake_ = fake.get();
    previous_ = SetFileDialogService(std::move(fake));
}
ScopedFileDialogService::~ScopedFileDialogService() { SetFileDialogService(std::move(previous_)); }
