/*
 * Wraps colour, font, open and save choosers. Each Execute fills a request from the component's
 * fields, runs it through the matching platform dialog service, and copies the result back only
 * when the user accepts. Colour and font dialogs need a window owner found by WindowOwner; file
 * dialogs return false without showing anything when there is no owner form. The free functions
 * take the '*' patterns from a '|'-separated filter and add the chosen filter's extension to a
 * saved name that lacks it.
 */
#include "kits/ploteditor/IkDialogs.h"

#include "kits/instruments/base/IkTypes.h"
#include "kits/instruments/base/IkUtils.h"
#include "platform/gui/Services.h"

#include <QDir>
#include <QWidget>

namespace {

// File names offered as the start name are cut to this many characters.
constexpr int kMaxStartName = 260;

// The window a colour or font chooser is modal to: the owner must be a window control.
QWidget* WindowOwner(IComponent* self) {
    // A missing or non-widget owner throws EIkError; the widget owner itself is used only when no
    // owner form is found.
    QWidget* owner = self->Owner() ? qobject_cast<QWidget*>(self->Owner()->asObject()) : nullptr;
    if (!owner) throw EIkError(QStringLiteral("Invalid class typecast"));
    if (QWidget* form = GetOwnerForm(self)) return form;
    return owner;
}

// An empty default folder starts the dialog in the process's current directory.
QString StartDir(const QString& dir) { return dir.isEmpty() ? QDir::currentPath() : dir; }

}  // namespace

QStringList IkFilterPatterns(const QString& filter) {
    QStringList out;
    if (filter.isEmpty()) return out;
    // Only parts starting with '*' count: 'Text|*.txt|All|*.*' gives '*.txt' and '*.*'.
    for (const QString& part : filter.split(QLatin1Char('|')))
        if (part.startsWith(QLatin1Char('*'))) out << part;
    return out;
}

QString IkApplySaveExtension(const QString& fileName, const QString& filter, int filterIndex, QString* returnExt) {
    const QStringList patterns = IkFilterPatterns(filter);
    QString ext;
    if (filterIndex < 1) filterIndex = 1;
    // filterIndex is 1-based, and ext is the pattern without its '*', such as '.txt'; an index
    // past the list leaves ext empty and the name unchanged.
    if (!patterns.isEmpty() && patterns.size() >= filterIndex) ext = patterns[filterIndex - 1].mid(1);
    if (returnExt) *returnExt = ext;
    if (ext.isEmpty() || ext == QLatin1String(".*")) return fileName;
    // The extension of the name proper (a dot in a folder name is none).
    const int slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString own = dot > slash ? fileName.mid(dot) : QString();
    // Appends unless the name already ends with the chosen extension, compared case-insensitively:
    // with '*.txt', 'report' and 'report.log' get '.txt' added, 'REPORT.TXT' is kept, and
    // 'C:/a.b/report' counts as having no extension.
    if (own.isEmpty() || QString(QLatin1Char('*') + own).compare(patterns[filterIndex - 1], Qt::CaseInsensitive) != 0)
        return fileName + ext;
    return fileName;
}

QString IkStartFileName(const QString& fileName) {
    // A folder path ending in a separator gets the file name Untitled.
    if (fileName.endsWith(QLatin1Char('\\')) || fileName.endsWith(QLatin1Char('/')))
        return fileName + QStringLiteral("Untitled");
    return fileName;
}

// ---------------------------------------------------------------- colour

TIkColorDialog::TIkColorDialog(IComponent* owner) : TComponent(owner) {}

bool TIkColorDialog::Execute() {
    TColorDialogRequest req;
    req.owner = WindowOwner(this);
    req.initial = TColorOf(ColorToRGB(color_));
    const TColorDialogResult r = ColorDialogService().Run(req);
    if (!r.accepted) return false;
    color_ = r.color;
    return true;
}

// ---------------------------------------------------------------- font

TIkFontDialog::TIkFontDialog(IComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {}
TIkFontDialog::~TIkFontDialog() = default;

bool TIkFontDialog::Execute() {
    TFontDialogRequest req;
    req.owner = WindowOwner(this);
    req.font = font_->ToQFont();
    req.color = font_->Color();
    const TFontDialogResult r = FontDialogService().Run(req);
    if (!r.accepted) return false;
    font_->SetColor(r.color);
    font_->SetName(r.font.family());
    // A font sized in pixels is stored as a negative Height; otherwise the point size is rounded,
    // so 10.5 points becomes 11.
    if (r.font.pixelSize() > 0)
        font_->SetHeight(-r.font.pixelSize());
    else if (r.font.pointSizeF() > 0)
        font_->SetSize(int(r.font.pointSizeF() + 0.5));
    // The styles are rebuilt from nothing, so flags the chooser did not set are cleared, and any
    // weight above normal counts as bold.
    TFontStyles style;
    if (r.font.weight() > QFont::Normal) style |= fsBold;
    if (r.font.italic()) style |= fsItalic;
    if (r.font.underline()) style |= fsUnderline;
    if (r.font.strikeOut()) style |= fsStrikeOut;
    font_->SetStyle(style);
    return true;
}

// ---------------------------------------------------------------- open

TIkOpenDialog::TIkOpenDialog(IComponent* owner) : TComponent(owner) {}

bool TIkOpenDialog::Execute() {
    // Files is cleared first, so it stays empty after a cancel or when there is no owner form.
    files_.clear();
    QWidget* owner = GetOwnerForm(this);
    if (!owner) return false;
    TFileDialogRequest req;
    req.save = false;
    req.owner = owner;
    req.fileName = fileName_.left(kMaxStartName);
    req.filter = filter_;
    req.filterIndex = 1;
    req.initialDir = StartDir(defaultDir_);
    req.defaultExt = defaultExt_;
    req.fileMustExist = fileMustExist_;
    req.allowMultiSelect = allowMultiSelect_;
    const TFileDialogResult r = FileDialogService().Run(req);
    if (!r.accepted) return false;
    fileName_ = r.fileName;
    // With multi-select the name becomes the first chosen file; otherwise Files holds just the one
    // name.
    if (allowMultiSelect_ && !r.files.isEmpty()) {
        files_ = r.files;
        fileName_ = files_.first();
    } else {
        files_ << fileName_;
    }
    return true;
}

// ---------------------------------------------------------------- save

TIkSaveDialog::TIkSaveDialog(IComponent* owner) : TComponent(owner) {}

bool TIkSaveDialog::Execute() {
    QWidget* owner = GetOwnerForm(this);
    if (!owner) return false;
    TFileDialogRequest req;
    req.save = true;
    req.owner = owner;
    req.fileName = fileName_.left(kMaxStartName);
    req.filter = filter_;
    req.filterIndex = filterIndex_ < 1 ? 1 : filterIndex_;
    req.initialDir = StartDir(defaultDir_);
    req.defaultExt = defaultExt_;
    req.overwritePrompt = true;
    req.fileMustExist = false;
    const TFileDialogResult r = FileDialogService().Run(req);
    if (!r.accepted) return false;
    filterIndex_ = r.filterIndex < 1 ? 1 : r.filterIndex;
    // returnExt_ receives the chosen filter's extension even when the name already ended with it.
    fileName_ = IkApplySaveExtension(r.fileName, filter_, filterIndex_, &returnExt_);
    return true;
}
