// The print target (the PDF file target: sheet, resolution, unprintable border, the painter's
// origin, the job's calls and errors), the recorded vector picture played back at other sizes and
// resolutions, and the clipboard service.
#include "platform/gui/Canvas.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/Picture.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/Services.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The smallest rectangle holding every pixel darker than light grey.
QRect InkBounds(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200) r |= QRect(x, y, 1, 1);
    return r;
}

QImage RenderPdf(const QString& pdf, int dpi) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QFile f(pdf + QStringLiteral(".png"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return DecodePng(f.readAll()).convertToFormat(QImage::Format_RGB32);
}

TEST(PdfPrintTarget, TheSheetTheBorderAndThePainterOrigin) {
    QTemporaryDir dir;
    ScopedPdfPrintTarget target;
    EXPECT_EQ(&PrintTarget(), &*target);
    target->fileName = dir.filePath(QStringLiteral("sheet.pdf"));
    target->resolution = 72;
    target->unprintableInches = QSizeF(0.5, 0.25);
    target->SetPageSize(QPageSize(QPageSize::A4));
    target->SetLandscape(true);
    target->SetDocumentName(QStringLiteral("Sheet"));
    EXPECT_NEAR(target->PaperSizeInches().width(), 297 / 25.4, 1e-3);
    EXPECT_NEAR(target->PaperSizeInches().height(), 210 / 25.4, 1e-3);
    EXPECT_EQ(target->PaperSizePixels(), QSize(842, 595));
    EXPECT_EQ(target->PhysicalOffset(), QPoint(36, 18));

    target->BeginDoc();
    EXPECT_TRUE(target->Printing());
    EXPECT_THROW(target->BeginDoc(), EPrinterError);
    // A 72 x 36 block at the painter's origin, on two pages.
    target->Painter()->fillRect(QRect(0, 0, 72, 36), Qt::black);
    target->NewPage();
    target->Painter()->fillRect(QRect(0, 0, 72, 36), Qt::black);
    target->EndDoc();
    EXPECT_FALSE(target->Printing());
    EXPECT_EQ(target->calls, QStringList({"begin", "page", "end"}));
    EXPECT_EQ(target->pagesPrinted, 2);

    const QImage page = RenderPdf(target->fileName, 72);
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is missing";
    EXPECT_EQ(page.size(), QSize(842, 595));
    // The painter's origin is the printable area's corner.
    EXPECT_EQ(InkBounds(page), QRect(36, 18, 72, 36));
}

TEST(PdfPrintTarget, WithoutAPrinterNothingStartsAndTheDialogAnswersFromItsScript) {
    ScopedPdfPrintTarget target;
    target->hasPrinter = false;
    EXPECT_THROW(target->BeginDoc(), EPrinterError);
    EXPECT_THROW(target->PaperSizeInches(), EPrinterError);
    EXPECT_TRUE(target->calls.isEmpty());
    target->AnswerDialog(false);
    EXPECT_FALSE(target->ShowDialog(nullptr));
    EXPECT_TRUE(target->ShowDialog(nullptr));
    EXPECT_EQ(target->calls, QStringList({"dialog", "dialog"}));
    target->printers = QStringList{QStringLiteral("PDF"), QStringLiteral("Laser")};
    target->SelectPrinter(QStringLiteral("Laser"));
    target->SelectPrinter(QStringLiteral("Missing"));
    EXPECT_EQ(target->PrinterName(), QStringLiteral("Laser"));
}

TEST(QtPrintTarget, AMachineWithoutPrintersSaysSoClearly) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    EXPECT_EQ(&PrintTarget(), &PrintTarget());
    EXPECT_NE(dynamic_cast<QtPrintTarget*>(&PrintTarget()), nullptr);
    QtPrintTarget target;
    EXPECT_FALSE(target.HasPrinter());
    EXPECT_TRUE(target.PrinterNames().isEmpty());
    try {
        target.BeginDoc();
        FAIL() << "a job started without a printer";
    } catch (const EPrinterError& e) {
        EXPECT_STREQ(e.what(), "No printer is installed");
    }
    EXPECT_FALSE(target.Printing());
    EXPECT_THROW(target.PaperSizeInches(), EPrinterError);
    // Orientation and the document name are kept for the next job.
    target.SetLandscape(true);
    target.SetDocumentName(QStringLiteral("Plot"));
    EXPECT_TRUE(target.Landscape());
    EXPECT_EQ(target.DocumentName(), QStringLiteral("Plot"));
}

// Draws a black field with a white caption through the canvas, the way the kit's controls paint:
// the clip is narrowed and switched off again before the caption is drawn in its rectangle.
void PaintCaption(QPainter& painter) {
    TCanvas canvas(&painter);
    canvas.Brush()->SetColor(clBlack);
    canvas.FillRect(TRect(0, 0, 200, 60));
    canvas.IntersectClipRect(TRect(0, 0, 100, 20));
    canvas.ClearClipping();
    canvas.Font()->SetColor(clWhite);
    canvas.Brush()->SetStyle(bsClear);
    TRect r(0, 20, 200, 60);
    canvas.DrawText(QStringLiteral("Caption"), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    TRect box(0, 0, 200, 20);
    canvas.TextRect(box, 4, 2, QStringLiteral("Top"));
}

int WhitePixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) > 128;
    return n;
}

TEST(Metafile, PlaysBackWhatWasPaintedAtAnySizeAndResolution) {
    QImage direct(200, 60, QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        PaintCaption(p);
    }
    TMetafile picture;
    picture.Record(200, 60, QStringLiteral("Vomrek"), QStringLiteral("test"), PaintCaption);
    EXPECT_EQ(picture.Width(), 200);
    EXPECT_EQ(picture.Height(), 60);
    // The caption drawn after the clip was switched off is there.
    const QImage same = picture.ToImage(200, 60);
    EXPECT_GT(WhitePixels(direct), 100);
    EXPECT_EQ(WhitePixels(same), WhitePixels(direct));
    EXPECT_EQ(InkBounds(same), InkBounds(direct));

    // Twice the size: the black field fills the target, the caption grows with it.
    const QImage twice = picture.ToImage(400, 120);
    EXPECT_EQ(InkBounds(twice), QRect(0, 0, 400, 120));
    EXPECT_NEAR(WhitePixels(twice), 4 * WhitePixels(direct), WhitePixels(direct));

    // On a device of another resolution the target rectangle still says the size.
    QImage fine(400, 120, QImage::Format_RGB32);
    fine.setDotsPerMeterX(7874);  // 200 dpi
    fine.setDotsPerMeterY(7874);
    fine.fill(Qt::white);
    {
        QPainter p(&fine);
        picture.Draw(p, QRectF(100, 30, 200, 60));
    }
    EXPECT_EQ(InkBounds(fine), QRect(100, 30, 200, 60));

    // A paint that throws leaves an empty picture.
    EXPECT_THROW(picture.Record(10, 10, {}, {}, [](QPainter&) { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_TRUE(picture.Empty());
}

TEST(Clipboard, TheQtServiceOffersThePictureAndTheFileBytes) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray jpeg = EncodeJpeg(image, 100);
    ClipboardService().SetContent({image, QStringLiteral("image/jpeg"), jpeg});
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(8, 4));
    EXPECT_EQ(data->data(QStringLiteral("image/jpeg")), jpeg);

    ScopedClipboardService fake;
    ClipboardService().SetContent({image, {}, {}});
    ASSERT_EQ(fake->contents.size(), 1u);
    EXPECT_EQ(fake->contents[0].image.size(), QSize(8, 4));
}

}  // namespace
