// The print preview of a plot: a window showing a white page with a drop shadow on a grey
// background, the plot's snapshot scaled into the page's printable area, with buttons to print,
// to change the page settings (margins, orientation, document name, paper size) and to close.
#pragma once

#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/ploteditor/IkEditorControls.h"

#include <QPageSize>
#include <QPointer>
#include <memory>

class TSpeedButton;

// ---- the page geometry (pure)

// The preview's paper list, in the settings form's order.
enum TIkPreviewPaper { ippLetter, ippLegal, ippA3, ippA4, ippA5 };

// The paper code of a paper index (Letter for an index outside the list).
int IkPreviewPaperCode(int printSize);
// The print target's sheet of a paper index (Letter outside the list), and the paper index of a
// print target's sheet (Letter for a sheet outside the list).
QPageSize IkPreviewPageSize(int printSize);
int IkPreviewPaperIndex(const QPageSize& size);
// The sheet of a paper index in inches, turned for landscape.
void IkPreviewSheetInches(int printSize, TPrinterOrientation orientation, double& width, double& height);

struct TIkPreviewGeometry {
    int pageWidth = 0, pageHeight = 0;  // the page in pixels
    int pixelsPerInch = 0;              // pixels per inch of sheet on screen
    TRect page;                         // the page rectangle in the box (its shadow is 7 pixels off)
    int printableWidth = 0, printableHeight = 0;
    // Where the plot's picture goes, its aspect kept; empty when the page is drawn alone (a
    // picture without area, or margins that leave no printable area).
    TRect picture;
};

// Where the page and the picture go in a box of boxWidth x boxHeight for a sheet of
// sheetWidth x sheetHeight inches, with the margins in inches and the picture's size.
TIkPreviewGeometry IkPreviewGeometry(int boxWidth, int boxHeight, double sheetWidth, double sheetHeight,
                                     double marginLeft, double marginTop, double marginRight, double marginBottom,
                                     int pictureWidth, int pictureHeight);

// ---- the settings form

class TIkPlotPreviewSettingsForm : public TIkCustomEditorForm {
    Q_OBJECT
public:
    explicit TIkPlotPreviewSettingsForm(IComponent* owner = nullptr);

    TIkComponentEditorRadioGroup* PrintOrientationRadioGroup = nullptr;
    TIkComponentEditorGroupBox* PrinterMarginGroupBox = nullptr;
    TIkComponentEditorEdit* PrintMarginTopEdit = nullptr;
    TIkComponentEditorEdit* PrintMarginLeftEdit = nullptr;
    TIkComponentEditorEdit* PrintMarginRightEdit = nullptr;
    TIkComponentEditorEdit* PrintMarginBottomEdit = nullptr;
    TIkComponentEditorEdit* PrintDocumentNameEdit = nullptr;
    TIkComponentEditorComboBox* PrintPaperSizeComboBox = nullptr;
    TIkComponentEditorButton* Button1 = nullptr;
    TIkComponentEditorButton* Button2 = nullptr;
};

// ---- the preview form

class TIkPlotPreviewForm : public TIkCustomEditorForm {
    Q_OBJECT
public:
    explicit TIkPlotPreviewForm(IComponent* owner = nullptr);
    ~TIkPlotPreviewForm() override;

    // Set by the opener, in this order.
    QPointer<TIkPlotComponent> ikComponent;
    double PrintMarginLeft = 0, PrintMarginTop = 0, PrintMarginRight = 0, PrintMarginBottom = 0;
    TPrinterOrientation PrintOrientation = poPortrait;
    QString PrintDocumentName;
    int PrintSize = 0;

    // Handlers of the definition.
    void PreviewPaint(QObject* sender);
    void PrintButtonClick(QObject* sender);
    void SettingsButtonClick(QObject* sender);
    void CloseButtonClick(QObject* sender);
    // The plot's master manager translates this form's texts.
    void DoTranslation();

    // The page picture at the preview box's size, as PreviewPaint draws it.
    QImage RenderPage(int width, int height);
    // The geometry of the last paint.
    const TIkPreviewGeometry& LastGeometry() const { return geometry_; }

    TPanel* Panel2 = nullptr;
    TSpeedButton* PrintButton = nullptr;
    TIkComponentEditorButton* SettingsButton = nullptr;
    TSpeedButton* CloseButton = nullptr;
    TIkPaintBox* Preview = nullptr;

private:
    void PaintPage(TCanvas* canvas, int width, int height);
    TIkPreviewGeometry geometry_;
    // The last page drawn with the plot's picture, and what it was drawn from: a paint from the
    // same picture into the same places copies it again.
    struct PageKey {
        int width = 0, height = 0;
        TRect page, picture;
        quint64 recording = 0;
        TColor face = clNone;
        bool operator==(const PageKey&) const = default;
    };
    PageKey pageKey_;
    std::unique_ptr<TBitmap> pageBitmap_;
};
