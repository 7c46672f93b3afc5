// The plot's picture leaving the control: printing over pages, the print preview, the clipboard,
// the snapshot picture and saving the picture to a file.
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/Services.h"

#include <QFileInfo>
#include <QPainter>

// The resolution of pictures recorded without a device (QtGui's own).
Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();
#include <cmath>

namespace {

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3; used wherever inches times DPI or
// scaled sizes become device pixels.
int Nearest(double x) { return int(std::lround(x)); }

// Runs a cleanup when the scope ends, also when an exception leaves it.
template <class Fn>
struct ScopeExit {
    // The cleanup is held by value and called once, from the destructor; a throw from it ends the
    // program, since the destructor is implicitly noexcept.
    Fn fn;
    ~ScopeExit() { fn(); }
};
// Deduction guide, so `ScopeExit name{[..] {..}}` takes the lambda's type without naming it.
template <class Fn>
ScopeExit(Fn) -> ScopeExit<Fn>;

// The picture formats of the save picker, in the order of its filter (and of
// TIkPlotImageFormatStyle).
struct SaveFormat {
    const char* extension;
    const char* description;
};
// Save uses the one-based filter index minus one as the index into this array, so reordering it
// changes which format a filter choice saves.
constexpr SaveFormat kSaveFormats[] = {
    {"bmp", "Bitmap"}, {"svg", "Scalable Vector Graphics"}, {"jpg", "JPEG File"}, {"png", "PNG"}};

}  // namespace

// ---- the snapshot and the metafile

void TIkPlotComponent::PaintToMetafile(TMetafile& metafile, const QString& description) {
    // Records a picture the size of the control. The plot is locked for the paint and unlocked by
    // the guard even if ikPaintTo throws, and the canvas takes the control's font first.
    metafile.Record(Width(), Height(), QStringLiteral("Vomrek"), description, [this](QPainter& painter) {
        Lock();
        ScopeExit unlock{[this] { Unlock(); }};
        TCanvas canvas(&painter);
        canvas.SetFont(Font());
        ikPaintTo(&canvas);
    });
}

// Builds the key that decides whether the cached snapshot still matches: any field that differs
// from the stored key forces a new recording.
TIkPlotComponent::SnapShotKey TIkPlotComponent::CurrentSnapShotKey() const {
    SnapShotKey key;
    key.changes = ChangeCount();
    key.width = Width();
    key.height = Height();
    // The resolution recordings are made at (text and pens are measured in it).
    key.dpiX = qt_defaultDpiX();
    key.dpiY = qt_defaultDpiY();
    // One flag per tool bar, so showing or hiding any bar invalidates the snapshot.
    for (int i = 0; i < ToolBarCount(); ++i) key.toolBars.push_back(GetToolBar(i)->Visible());
    // Translations are compared in their serialised form, so a change of wording repaints the
    // text.
    key.translations = master_->TranslationManager()->WriteToStream();
    // The snapshot's recording id is part of the key, so a snapshot whose recording was replaced
    // after the key was stored no longer matches.
    if (snapShotPicture_) key.recording = snapShotPicture_->RecordingId();
    return key;
}

// Both pictures are created on first use. metaFile_ is the working recording that printing and the
// clipboard also paint into; the caller gets snapShotPicture_, filled from it with Assign.
TMetafile* TIkPlotComponent::GetSnapShotPicture() {
    if (!metaFile_) metaFile_ = std::make_unique<TMetafile>();
    if (!snapShotPicture_) snapShotPicture_ = std::make_unique<TMetafile>();
    if (snapShotKey_ && *snapShotKey_ == CurrentSnapShotKey()) return snapShotPicture_.get();
    // Cleared before painting, so a paint that throws leaves no key claiming the old picture is
    // current.
    snapShotKey_.reset();
    const quint64 before = ChangeCount();
    PaintToMetafile(*metaFile_, QStringLiteral("ikPlot"));
    snapShotPicture_->Assign(metaFile_.get());
    // A paint that changed the plot itself (a layout settling) may not show the plot as it is
    // now: the next call paints again.
    if (ChangeCount() == before) snapShotKey_ = CurrentSnapShotKey();
    return snapShotPicture_.get();
}

// Toggles a bar with change counting off, so the toggle alone does not raise ChangeCount. A null
// bar is ignored, and counting comes back on even if SetVisible throws.
void TIkPlotComponent::SetToolBarVisibleForSnapShot(TIkPlotToolBar* bar, bool visible) {
    if (!bar) return;
    SetChangeCounting(false);
    ScopeExit counting{[this] { SetChangeCounting(true); }};
    bar->SetVisible(visible);
}

// ---- printing

void TIkPlotComponent::StorePrinterPaperSize() {
    // Example: 8.5 by 11 inches on a 600 by 600 DPI target stores 5100 by 6600 paper pixels.
    double w = 0, h = 0;
    GetPrinterPaperSizeInches(w, h);
    const IPrintTarget& target = PrintTarget();
    paperWidthInches_ = w;
    paperHeightInches_ = h;
    paperWidthPixels_ = Nearest(w * target.DpiX());
    paperHeightPixels_ = Nearest(h * target.DpiY());
}

void TIkPlotComponent::PrintChart() {
    try {
        IPrintTarget& target = PrintTarget();
        // A document still open from before is ended first, so BeginDoc in PrintPages starts a new
        // one.
        if (target.Printing()) target.EndDoc();
        target.SetLandscape(printOrientation_ == poLandscape);
        target.SetDocumentName(printDocumentName_);
        // With the dialog on, cancelling it returns before anything is changed or printed.
        if (printShowDialog_ && !target.ShowDialog(this)) return;
        BeginUpdate();
        ScopeExit endUpdate{[this] { EndUpdate(); }};
        TIkPlotXAxis* axis = GetXAxis(0);
        // The range now visible on X axis 0 is the range to print; PrintPages steps through it one
        // span per page.
        printXStart_ = axis->Min();
        printXStop_ = axis->Max();
        PrintPages();
    } catch (const std::exception& e) {
        // Any standard exception from the steps above leaves as an EIkError carrying its message.
        throw EIkError(QStringLiteral("Error Printing : ") + QString::fromUtf8(e.what()));
    }
}

// The trimmed printer name is selected only when the target lists it; otherwise the current
// printer stays. The paper size is then read for the printer in use.
void TIkPlotComponent::PrintPages() {
    IPrintTarget& target = PrintTarget();
    const QString printer = printerName_.trimmed();
    if (!printer.isEmpty() && target.PrinterNames().contains(printer)) target.SelectPrinter(printer);
    StorePrinterPaperSize();

    TIkPlotXAxis* axis = GetXAxis(0);
    target.BeginDoc();
    // Only the first tool bar's visibility is saved, and that is what ShowToolBars gets back at
    // the end.
    const bool toolBarVisible = ToolBarCount() > 0 && GetToolBar(0)->Visible();
    const double savedMin = axis->Min(), savedSpan = axis->Span();
    const int savedWidth = Width(), savedHeight = Height();
    const int savedMargins[4] = {outerMarginLeft_, outerMarginTop_, outerMarginRight_, outerMarginBottom_};
    // Runs on every exit, including a throw from an event handler or the margin check: axis range,
    // size and outer margins go back and the document is ended.
    ScopeExit restore{[&] {
        master_->ShowToolBars(toolBarVisible);
        axis->SetMin(savedMin);
        axis->SetSpan(savedSpan);
        if (Width() != savedWidth || Height() != savedHeight) SetBounds(Left(), Top(), savedWidth, savedHeight);
        SetOuterMarginLeft(savedMargins[0]);
        SetOuterMarginTop(savedMargins[1]);
        SetOuterMarginRight(savedMargins[2]);
        SetOuterMarginBottom(savedMargins[3]);
        target.EndDoc();
    }};

    // A hint bubble belongs to the screen, never to the paper.
    HideHint();
    master_->DeSelectAll();
    master_->ShowToolBars(false);
    OnBeforePrint(this);
    int page = 1;
    axis->SetMin(printXStart_);
    if (!metaFile_) metaFile_ = std::make_unique<TMetafile>();
    // Each pass prints one axis span. Example: start 0, stop 25, span 10 prints pages with Min 0,
    // 10 and 20; on the third, Max is 30, which reaches the stop, so OnBeforePrintPage is told it
    // is the last page and the loop ends.
    while (axis->Min() < printXStop_) {
        OnBeforePrintPage(page, axis->Max() >= printXStop_);
        const double usableWidth = paperWidthPixels_ - (printMarginLeft_ + printMarginRight_) * target.DpiX();
        const double usableHeight = paperHeightPixels_ - (printMarginTop_ + printMarginBottom_) * target.DpiY();
        // A plot without area, or margins that leave no room on the sheet, would print mirrored
        // or divide by zero.
        if (Width() <= 0 || Height() <= 0 || usableWidth <= 0 || usableHeight <= 0)
            throw EIkError("The print margins leave no room for the plot on the page");
        // The smaller ratio keeps the plot's shape. Example: 4800 by 3000 usable pixels and an 800
        // by 600 plot give min(6, 5) = 5, so 4000 by 3000 pixels are used.
        const double scale = std::min(usableWidth / Width(), usableHeight / Height());
        const QPoint offset = target.PhysicalOffset();
        // The margin, converted to device pixels, less the target's physical offset.
        const double x0 = printMarginLeft_ * target.DpiX() - offset.x();
        const double y0 = printMarginTop_ * target.DpiY() - offset.y();
        const QRect rect(QPoint(Nearest(x0), Nearest(y0)),
                         QPoint(Nearest(x0 + Width() * scale), Nearest(y0 + Height() * scale)));
        // The axis Min may have just moved, so the layout is recalculated before the page is
        // recorded.
        ReCalcLayout();
        PaintToMetafile(*metaFile_, QString());
        // Right and bottom are exclusive, as the page rectangle is in device pixels.
        metaFile_->Draw(*target.Painter(), QRectF(rect.left(), rect.top(), rect.right() + 1 - rect.left(),
                                                  rect.bottom() + 1 - rect.top()));
        // Also stops when adding the span leaves Min where it was (a zero, negative or NaN span,
        // or one too small for Min's magnitude); without this the loop would not end.
        if (!(axis->Min() + axis->Span() > axis->Min()) || axis->Max() >= printXStop_) break;
        target.NewPage();
        ++page;
        axis->SetMin(axis->Min() + axis->Span());
    }
    OnAfterPrint(this);
}

// Keeps the width and sets the height to the paper's proportions. Example: width 800 on 8.5 by 11
// inch paper gives int(800 * 11 / 8.5) = 1035.
void TIkPlotComponent::PrintSizeToFillPage() {
    if (paperWidthInches_ <= 0 || paperHeightInches_ <= 0) StorePrinterPaperSize();
    SetBounds(Left(), Top(), Width(), int(Width() * paperHeightInches_ / paperWidthInches_));
    ReCalcLayout();
}

// The X axis's pixel length is scaled by printable paper height over plot height and turned into
// millimetres. Example: 600 pixels, 11 inch paper with 0.5 inch top and bottom margins and a 1000
// pixel plot give 600 * 10 / 1000 * 25.4 = 152.4 mm, so 10 minutes per millimetre sets the span to
// 1524 / 1440.
void TIkPlotComponent::PrintAdjustXSpanToMinutesPerMillimeter(double minutesPerMillimeter) {
    if (paperWidthInches_ <= 0 || paperHeightInches_ <= 0) StorePrinterPaperSize();
    ReCalcLayout();
    // A plot with no height would divide by zero below.
    if (Height() <= 0) return;
    TIkPlotXAxis* axis = GetXAxis(0);
    const double pixels = std::abs(axis->MaxPixels() - axis->MinPixels());
    const double printedMillimetres =
        pixels * (paperHeightInches_ - printMarginTop_ - printMarginBottom_) / Height() * 25.4;
    axis->SetSpan(printedMillimetres * minutesPerMillimeter / 1440);
}

// ---- preview

void TIkPlotComponent::PreviewChart() {
    // Without a preview host nothing happens. The request carries the print settings, and the
    // caption adds " (Preview)" to the document name.
    IIkPlotPreviewHost* host = IkPlotPreviewHost();
    if (!host) return;
    TIkPlotPreviewRequest request;
    request.plot = this;
    request.printMarginLeft = printMarginLeft_;
    request.printMarginTop = printMarginTop_;
    request.printMarginRight = printMarginRight_;
    request.printMarginBottom = printMarginBottom_;
    request.landscape = printOrientation_ == poLandscape;
    request.printDocumentName = printDocumentName_;
    request.caption = printDocumentName_ + QStringLiteral(" (Preview)");
    host->ShowPreview(request);
}

// ---- clipboard

void TIkPlotComponent::CopyToClipBoard() {
    // Tool bar 0's visibility is read and restored below, so a plot without tool bars is refused
    // before anything changes.
    if (ToolBarCount() == 0) throw EIkError("The plot must have a tool bar");
    BeginUpdate();
    const bool toolBarVisible = GetToolBar(0)->Visible();
    // Tool bars and EndUpdate are restored on every exit, also when rendering throws.
    ScopeExit restore{[&] {
        master_->ShowToolBars(toolBarVisible);
        EndUpdate();
    }};
    HideHint();
    master_->ShowToolBars(false);
    master_->DeSelectAll();
    TClipboardContent content;
    // The picture is taken without hint, selection or tool bars; a format not listed leaves the
    // content empty.
    switch (copyToClipBoardFormat_) {
        case ipefMetaFile:
            if (!metaFile_) metaFile_ = std::make_unique<TMetafile>();
            PaintToMetafile(*metaFile_, QStringLiteral("Strip Chart"));
            content.image = metaFile_->ToImage(Width(), Height());
            break;
        case ipefBitmap:
            content.image = RenderImage().convertToFormat(QImage::Format_RGB32);
            break;
        case ipefJPEG:
            // JPEG bytes at quality 100 go on the clipboard with their MIME type, together with
            // the image decoded from those same bytes.
            content.data = GetJPEGImage(100, false);
            content.mimeType = QStringLiteral("image/jpeg");
            content.image = DecodeImage(content.data);
            break;
    }
    ClipboardService().SetContent(content);
}

// ---- saving the picture

QString TIkPlotComponent::SaveImageFilter() {
    // Alternates description and pattern, joined by '|': "Bitmap (*.bmp)|*.bmp|Scalable Vector
    // Graphics (*.svg)|*.svg|...".
    QStringList parts;
    for (const SaveFormat& f : kSaveFormats)
        parts << QStringLiteral("%1 (*.%2)").arg(QLatin1String(f.description), QLatin1String(f.extension))
              << QStringLiteral("*.%1").arg(QLatin1String(f.extension));
    return parts.join(QLatin1Char('|'));
}

void TIkPlotComponent::Save() {
    TFileDialogRequest request;
    request.save = true;
    request.initialDir = defaultSaveImageDirectory_;
    request.filter = SaveImageFilter();
    request.fileName = QStringLiteral("Untitled");
    // Filter indexes are one-based, so format 0 selects the first filter.
    request.filterIndex = int(defaultSaveImageFormat_) + 1;
    request.fileMustExist = false;
    request.owner = this;
    IIkPlotSavePickerHost* host = IkPlotSavePickerHost();
    // A save picker host, when there is one, replaces the platform file dialog.
    const TFileDialogResult result = host ? host->RunSavePicker(this, request) : FileDialogService().Run(request);
    if (!result.accepted || result.fileName.isEmpty()) return;
    master_->DeSelectAll();

    QString fileName = result.fileName;
    // Lower-cased, so "Plot.PNG" is saved as PNG.
    QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension.isEmpty()) {
        // A name without an extension takes the chosen filter's.
        const int index = std::clamp(result.filterIndex, 1, int(std::size(kSaveFormats))) - 1;
        extension = QLatin1String(kSaveFormats[index].extension);
        // "chart." gets "png" without a second dot.
        if (!fileName.endsWith(QLatin1Char('.'))) fileName += QLatin1Char('.');
        fileName += extension;
    }
    // The format follows the extension, not the chosen filter: "x.png" saved with the Bitmap
    // filter is a PNG, and ".jpeg" counts as JPEG.
    if (extension == QLatin1String("bmp"))
        SaveImageToBitmap(fileName);
    else if (extension == QLatin1String("svg"))
        SaveImageToMetaFile(fileName);
    else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        SaveImageToJPEG(fileName, 100, true);
    else if (extension == QLatin1String("png"))
        SaveImageToPNG(fileName, 9);
    else
        throw EIkError(QStringLiteral("Cannot save the picture as \".%1\": use .bmp, .svg, .jpg or .png").arg(extension));
}
