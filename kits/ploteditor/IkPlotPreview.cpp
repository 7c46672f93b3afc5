/*
 * Shows a plot as it would print: a page of the chosen sheet, drawn to scale in a grey box, with
 * the plot's snapshot picture fitted into the margins. IkPreviewGeometry turns box size, sheet
 * inches, margins and picture size into the page and picture rectangles. PaintPage takes a
 * snapshot with the first tool bar hidden and keeps the finished page in a bitmap, redrawn only
 * when its key changes. The settings form edits margins, orientation, document name and paper
 * size, which the preview form copies to the plot. Printing uses the same sheet size and
 * orientation as the preview.
 */
#include "kits/ploteditor/IkPlotPreview.h"

#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/plot/IkPlotToolBar.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Picture.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/StdControls.h"

#include <QPainter>
#include <cmath>
#include <memory>

namespace {

// The paper codes of the preview's paper list, and the same sheets as the print target names them.
constexpr int kPaperCodes[] = {1, 5, 8, 9, 11};
// Index for index the same sheets as kPaperCodes, so one PrintSize selects both the code and the
// page size.
constexpr QPageSize::PageSizeId kPageSizes[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A4,
                                                QPageSize::A5};

}  // namespace

// ---------------------------------------------------------------- geometry

int IkPreviewPaperCode(int printSize) {
    // Any print size outside the table falls back to the entry at ippLetter rather than reading
    // past the array.
    if (printSize < 0 || printSize >= int(std::size(kPaperCodes))) return kPaperCodes[ippLetter];
    return kPaperCodes[printSize];
}

// Same fallback as IkPreviewPaperCode, so an out-of-range size previews and prints on one sheet.
QPageSize IkPreviewPageSize(int printSize) {
    if (printSize < 0 || printSize >= int(std::size(kPageSizes))) return QPageSize(kPageSizes[ippLetter]);
    return QPageSize(kPageSizes[printSize]);
}

// Reverse of IkPreviewPageSize: a page size not in the table maps to ippLetter.
int IkPreviewPaperIndex(const QPageSize& size) {
    for (int i = 0; i < int(std::size(kPageSizes)); ++i)
        if (size.id() == kPageSizes[i]) return i;
    return ippLetter;
}

void IkPreviewSheetInches(int printSize, TPrinterOrientation orientation, double& width, double& height) {
    GetPaperSizeInches(IkPreviewPaperCode(printSize), width, height);
    // Landscape is the portrait sheet turned, so width and height trade places.
    if (orientation == poLandscape) std::swap(width, height);
}

TIkPreviewGeometry IkPreviewGeometry(int boxWidth, int boxHeight, double sheetWidth, double sheetHeight,
                                     double marginLeft, double marginTop, double marginRight, double marginBottom,
                                     int pictureWidth, int pictureHeight) {
    TIkPreviewGeometry g;
    // The largest page of the sheet's shape that fits with 10 pixels all round.
    const double w = boxWidth - 20, h = boxHeight - 20;
    // A box proportionally taller than the sheet is limited by width, otherwise by height.
    // Example: a 420x320 box and an 8.5x11 in sheet give w=400, h=300; 300/11≈27.3 is not above
    // 400/8.5≈47.1, so pageHeight=300 and pageWidth is IkRoundEven(231.8), about 232.
    if (h / sheetHeight > w / sheetWidth) {
        g.pageWidth = int(w);
        g.pageHeight = IkRoundEven(w / sheetWidth * sheetHeight);
    } else {
        g.pageHeight = int(h);
        g.pageWidth = IkRoundEven(h / sheetHeight * sheetWidth);
    }
    // One scale for both directions, from the width. At 232 pixels over 8.5 in this is about 27,
    // so 0.5 in margins on each side take about 27 pixels and leave about 205 printable.
    g.pixelsPerInch = IkRoundEven(g.pageWidth / sheetWidth);
    const int k = g.pixelsPerInch;
    g.printableWidth = g.pageWidth - IkRoundEven((marginLeft + marginRight) * k);
    g.printableHeight = g.pageHeight - IkRoundEven((marginTop + marginBottom) * k);
    // Centred in the box but shifted 5 pixels up and left, leaving room for the shadow PaintPage
    // draws 7 pixels down and right.
    g.page = TRect(boxWidth / 2 - g.pageWidth / 2 - 5, boxHeight / 2 - g.pageHeight / 2 - 5,
                   boxWidth / 2 + g.pageWidth / 2 - 5, boxHeight / 2 + g.pageHeight / 2 - 5);
    // A picture without area cannot be scaled, and margins wider than the sheet leave nothing
    // to draw into: the page is shown alone then.
    if (pictureWidth <= 0 || pictureHeight <= 0 || g.printableWidth <= 0 || g.printableHeight <= 0) return g;
    const double rw = double(g.printableWidth) / pictureWidth;
    const double rh = double(g.printableHeight) / pictureHeight;
    int width, height;
    // The smaller ratio wins, so the picture keeps its aspect and fits both ways. Example: 205x273
    // printable and an 800x600 picture give rw≈0.256 < rh≈0.455, so width=205 and height is
    // IkRoundEven(153.75), about 154.
    if (rw >= rh) {
        width = IkRoundEven(pictureWidth * rh);
        height = g.printableHeight;
    } else {
        height = IkRoundEven(pictureHeight * rw);
        width = g.printableWidth;
    }
    // The picture is anchored at the top-left corner of the printable area, not centred in it;
    // unused space stays below or to the right.
    const int left = g.page.Left + IkRoundEven(k * marginLeft);
    const int top = g.page.Top + IkRoundEven(k * marginTop);
    g.picture = TRect(left, top, left + width, top + height);
    return g;
}

// ---------------------------------------------------------------- settings form

TIkPlotPreviewSettingsForm::TIkPlotPreviewSettingsForm(IComponent* owner) : TIkCustomEditorForm(owner) {
    RegisterPlotEditorKit();
    BindField(QStringLiteral("PrintOrientationRadioGroup"), &PrintOrientationRadioGroup);
    BindField(QStringLiteral("PrinterMarginGroupBox"), &PrinterMarginGroupBox);
    BindField(QStringLiteral("PrintMarginTopEdit"), &PrintMarginTopEdit);
    BindField(QStringLiteral("PrintMarginLeftEdit"), &PrintMarginLeftEdit);
    BindField(QStringLiteral("PrintMarginRightEdit"), &PrintMarginRightEdit);
    BindField(QStringLiteral("PrintMarginBottomEdit"), &PrintMarginBottomEdit);
    BindField(QStringLiteral("PrintDocumentNameEdit"), &PrintDocumentNameEdit);
    BindField(QStringLiteral("PrintPaperSizeComboBox"), &PrintPaperSizeComboBox);
    BindField(QStringLiteral("Button1"), &Button1);
    BindField(QStringLiteral("Button2"), &Button2);
    LoadDefinition(QStringLiteral("TIkPlotPreviewSettingsForm.kdf"));
}

// ---------------------------------------------------------------- preview form

TIkPlotPreviewForm::TIkPlotPreviewForm(IComponent* owner) : TIkCustomEditorForm(owner) {
    RegisterPlotEditorKit();
    RegisterHandler(QStringLiteral("PreviewPaint"), &TIkPlotPreviewForm::PreviewPaint);
    RegisterHandler(QStringLiteral("PrintButtonClick"), &TIkPlotPreviewForm::PrintButtonClick);
    RegisterHandler(QStringLiteral("SettingsButtonClick"), &TIkPlotPreviewForm::SettingsButtonClick);
    RegisterHandler(QStringLiteral("CloseButtonClick"), &TIkPlotPreviewForm::CloseButtonClick);
    BindField(QStringLiteral("Panel2"), &Panel2);
    BindField(QStringLiteral("PrintButton"), &PrintButton);
    BindField(QStringLiteral("SettingsButton"), &SettingsButton);
    BindField(QStringLiteral("CloseButton"), &CloseButton);
    BindField(QStringLiteral("Preview"), &Preview);
    LoadDefinition(QStringLiteral("TIkPlotPreviewForm.kdf"));
    // Reads the minimum size from the constraints the definition just set, so this must follow
    // LoadDefinition.
    setMinimumSize(Constraints()->MinWidth(), Constraints()->MinHeight());
}

TIkPlotPreviewForm::~TIkPlotPreviewForm() = default;

// Paints straight onto the preview control at its current size.
void TIkPlotPreviewForm::PreviewPaint(QObject*) { PaintPage(Preview->Canvas(), Preview->Width(), Preview->Height()); }

QImage TIkPlotPreviewForm::RenderPage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TCanvas canvas(&image);
        PaintPage(&canvas, width, height);
    }
    return image;
}

namespace {

// The preview's grey box on a fresh bitmap, with the pen and brush the page is drawn with.
std::unique_ptr<TBitmap> GreyBox(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    TCanvas* b = bitmap->Canvas();
    b->Pen()->SetColor(clBlack);
    b->Pen()->SetStyle(psSolid);
    b->Pen()->SetWidth(1);
    b->Brush()->SetStyle(bsSolid);
    b->Brush()->SetColor(clBtnFace);
    b->FillRect(TRect(0, 0, width, height));
    return bitmap;
}

}  // namespace

void TIkPlotPreviewForm::PaintPage(TCanvas* canvas, int width, int height) {
    // Drawn off screen first, then copied in one go.
    TIkPlotComponent* plot = ikComponent;
    double sheetWidth, sheetHeight;
    IkPreviewSheetInches(PrintSize, PrintOrientation, sheetWidth, sheetHeight);
    // Without a plot the geometry is still updated, with zero margins and no picture, so only the
    // empty grey box is shown.
    if (!plot) {
        geometry_ = IkPreviewGeometry(width, height, sheetWidth, sheetHeight, 0, 0, 0, 0, 0, 0);
        canvas->Draw(0, 0, *GreyBox(width, height));
        return;
    }
    // The snapshot is taken without the first tool bar. Its visibility comes back, and the plot
    // hears the end of the drawing, on every path: also when the start notification or the
    // drawing fails. Hiding and showing the bar for the snapshot alone does not count as a change
    // of the plot, so an unchanged plot's snapshot is not painted again at every paint.
    QPointer<TIkPlotToolBar> bar = plot->ToolBarCount() > 0 ? plot->GetToolBar(0) : nullptr;
    const bool barVisible = bar && bar->Visible();
    plot->SetToolBarVisibleForSnapShot(bar, false);
    QPointer<TIkPlotComponent> guarded(plot);
    // Works through a guarded pointer: if the plot is gone by the end, the bar and the after-print
    // notification are skipped instead of touching a destroyed object.
    auto finish = [&] {
        if (!guarded) return;
        guarded->SetToolBarVisibleForSnapShot(bar, barVisible);
        guarded->OnAfterPrint(this);
    };
    try {
        plot->OnBeforePrint(this);
        TMetafile* snapshot = plot->GetSnapShotPicture();
        geometry_ = IkPreviewGeometry(width, height, sheetWidth, sheetHeight, plot->PrintMarginLeft(),
                                      plot->PrintMarginTop(), plot->PrintMarginRight(), plot->PrintMarginBottom(),
                                      snapshot->Width(), snapshot->Height());
        // Replaying the picture is most of a paint; the same picture in the same places gives
        // the same page.
        const PageKey key{width, height, geometry_.page, geometry_.picture, snapshot->RecordingId(),
                          TColorOf(ColorToRGB(clBtnFace))};
        if (!pageBitmap_ || !(key == pageKey_)) {
            // The old bitmap is dropped before the new one is built, so a failed build leaves no
            // stale page paired with the old key.
            pageBitmap_.reset();
            auto bitmap = GreyBox(width, height);
            TCanvas* b = bitmap->Canvas();
            const TRect& page = geometry_.page;
            b->Brush()->SetColor(clBlack);
            // A black rectangle offset by 7 pixels, then the white page drawn over it, leaves a
            // shadow on the right and bottom.
            b->Rectangle(TRect(page.Left + 7, page.Top + 7, page.Right + 7, page.Bottom + 7));
            b->Brush()->SetColor(clWhite);
            b->Rectangle(page);
            const TRect& r = geometry_.picture;
            // An empty picture rectangle, when IkPreviewGeometry found nothing to scale, leaves
            // the white page blank.
            if (!r.IsEmpty()) snapshot->Draw(*b->Painter(), QRectF(r.Left, r.Top, r.Width(), r.Height()));
            pageBitmap_ = std::move(bitmap);
            pageKey_ = key;
        }
        canvas->Draw(0, 0, *pageBitmap_);
    } catch (...) {
        // Restores the bar and notifies the plot even on failure; an error from that cleanup is
        // dropped so the first error is the one rethrown.
        try {
            finish();
        } catch (...) {
        }
        throw;
    }
    // Reached only on success; the catch block has already run finish on the failing path, so it
    // runs once per paint.
    finish();
}

void TIkPlotPreviewForm::PrintButtonClick(QObject*) {
    if (ikComponent) {
        // The sheet shown is the sheet printed on.
        IPrintTarget& target = PrintTarget();
        target.SetPageSize(IkPreviewPageSize(PrintSize));
        target.SetLandscape(PrintOrientation == poLandscape);
        ikComponent->PrintChart();
    }
    // Repaints even without a plot.
    Preview->Invalidate();
}

void TIkPlotPreviewForm::SettingsButtonClick(QObject*) {
    // Created without an owner; the unique pointer deletes it on every return path, also after
    // Cancel.
    auto settings = std::make_unique<TIkPlotPreviewSettingsForm>(nullptr);
    settings->PrintMarginLeftEdit->SetAsFloat(PrintMarginLeft);
    settings->PrintMarginTopEdit->SetAsFloat(PrintMarginTop);
    settings->PrintMarginRightEdit->SetAsFloat(PrintMarginRight);
    settings->PrintMarginBottomEdit->SetAsFloat(PrintMarginBottom);
    settings->PrintOrientationRadioGroup->SetAsInteger(PrintOrientation == poLandscape ? 1 : 0);
    settings->PrintDocumentNameEdit->SetAsString(PrintDocumentName);
    // The combo box's item index is PrintSize, the index into the paper tables above.
    settings->PrintPaperSizeComboBox->SetAsInteger(PrintSize);
    if (ikComponent) ikComponent->Master()->TranslateForm(settings.get());
    // Anything other than OK leaves the form's and plot's settings as they were.
    if (settings->ShowModal() != mrOk) return;
    PrintMarginLeft = settings->PrintMarginLeftEdit->AsFloat();
    PrintMarginTop = settings->PrintMarginTopEdit->AsFloat();
    PrintMarginRight = settings->PrintMarginRightEdit->AsFloat();
    PrintMarginBottom = settings->PrintMarginBottomEdit->AsFloat();
    PrintOrientation = settings->PrintOrientationRadioGroup->AsInteger() == 1 ? poLandscape : poPortrait;
    PrintDocumentName = settings->PrintDocumentNameEdit->AsString();
    PrintSize = settings->PrintPaperSizeComboBox->AsInteger();
    // Margins, orientation and document name go to the plot too, so PaintPage's next geometry,
    // which reads the plot's margins, shows them.
    if (TIkPlotComponent* plot = ikComponent) {
        plot->SetPrintMarginLeft(PrintMarginLeft);
        plot->SetPrintMarginTop(PrintMarginTop);
        plot->SetPrintMarginRight(PrintMarginRight);
        plot->SetPrintMarginBottom(PrintMarginBottom);
        plot->SetPrintOrientation(PrintOrientation);
        plot->SetPrintDocumentName(PrintDocumentName);
    }
    SetCaption(PrintDocumentName + QStringLiteral(" (Preview)"));
    Preview->Invalidate();
}

// Closing reports OK as the modal result.
void TIkPlotPreviewForm::CloseButtonClick(QObject*) { SetModalResult(mrOk); }

void TIkPlotPreviewForm::DoTranslation() {
    // Translation needs the plot's master; with no plot the form stays untranslated.
    if (ikComponent) ikComponent->Master()->TranslateForm(this);
}
