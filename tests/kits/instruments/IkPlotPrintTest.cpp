// The plot's picture leaving the control: printing over pages to the PDF print target (pages,
// events, scale and place on the sheet, what is restored, errors), the preview host, the
// clipboard through the recording fake, the snapshot picture and saving the picture through the
// file dialog and the save-picker host.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkUtils.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/Services.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PolygonWinding.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

using iktest::ErrorOf;
using iktest::Px;

namespace {

// Takes the directory from the KOVA_TEST_OUTPUT environment variable, or test-output under the
// working directory when it is unset, and appends kits_instruments. mkpath creates any missing
// parents and also succeeds when the folder exists. Files written here outlive the test, unlike
// those in the fixture's temporary directory.
QString TestOutputDir() {
    QString dir = QString::fromLocal8Bit(qgetenv("KOVA_TEST_OUTPUT"));
    if (dir.isEmpty()) dir = QDir::currentPath() + QStringLiteral("/test-output");
    dir += QStringLiteral("/kits_instruments");
    QDir().mkpath(dir);
    return dir;
}

// A missing or unreadable file gives an empty array rather than a failure, so callers see no
// MediaBox or an empty byte count.
QByteArray ReadAll(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pages of a PDF file: each page's MediaBox (width, height in points).
std::vector<QSizeF> PdfPages(const QString& fileName) {
    // Reads the file as Latin-1 text, so every byte maps to one character and the ASCII keywords
    // are matched as written. Each /MediaBox [x0 y0 x1 y1] gives one size of x1 - x0 by y1 - y0.
    // For example, a landscape Letter box [0 0 792 612] gives 792 x 612. The tests take the number
    // of matches as the number of pages.
    const QByteArray pdf = ReadAll(fileName);
    std::vector<QSizeF> pages;
    // Built once for all calls. The character class admits a minus sign and a decimal point, so
    // negative or fractional corners still match.
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    auto it = box.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const auto m = it.next();
        pages.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                           m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return pages;
}

// The smallest rectangle holding every pixel that is not near white.
QRect InkBounds(const QImage& img) {
    // A pixel is ink when any of its channels is below 200. The rectangle starts null, and |=
    // takes the union, so the first ink pixel sets it. A page without ink returns a null QRect.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200) r |= QRect(x, y, 1, 1);
        }
    return r;
}

// The mean difference per colour channel of two images of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    // Sums the absolute red, green and blue differences over every pixel and divides by 3 x width
    // x height, which gives a value on the 0 to 255 scale. For example, one pixel off by 30 in red
    // in a 10 x 10 image gives 30 / 300 = 0.1. Image b is indexed at a's coordinates, so it must
    // be at least as large as a.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Each test gets a fresh PDF print target and a 500 x 200 plot. The plot has tracking off, an X
// axis from 0 spanning 10, and 41 sine samples from x 0 to 40, so pages beyond the first still
// have data. The print dialog is off.
struct PrintPlot : PlotTest {
    std::unique_ptr<TIkPlot> plot;
    std::unique_ptr<ScopedPdfPrintTarget> target;
    QTemporaryDir dir;

    void SetUp() override {
        PlotTest::SetUp();
        // The target stays installed until TearDown resets it, and while installed the plot prints
        // into it. Resetting it early returns printing to the system printer, which the test
        // without printers relies on.
        target = std::make_unique<ScopedPdfPrintTarget>();
        (*target)->fileName = dir.filePath(QStringLiteral("print.pdf"));
        (*target)->resolution = 100;
        plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 500, 200);
        // With tracking off, the axis keeps the minimum and span set here instead of following the
        // data.
        plot->DisableAllTracking();
        plot->GetXAxis(0)->SetMin(0);
        plot->GetXAxis(0)->SetSpan(10);
        for (int i = 0; i <= 40; ++i) plot->GetChannel(0)->AddXY(i, 50 + 40 * std::sin(i / 3.0));
        // With the dialog off, PrintChart starts with "begin". The events test turns the dialog on
        // and sees "dialog" logged first.
        plot->SetPrintShowDialog(false);
    }
    void TearDown() override {
        // The plot is destroyed before the print target is uninstalled, which is the reverse of
        // the set-up order.
        plot.reset();
        target.reset();
        PlotTest::TearDown();
    }
    // Dereferences the holder and then the scoped object, reaching the PdfPrintTarget it installs.
    PdfPrintTarget& Target() { return **target; }
    // Renders the plot as the screen shows it with its tool bars hidden.
    QImage ScreenWithoutToolBars() {
        // The tool bars are hidden because printing, copying and the recorded pictures are all
        // compared with a screen image that lacks them. They are shown again afterwards so later
        // steps see the normal layout. RGB32 drops alpha, so comparisons see colour only.
        plot->Master()->ShowToolBars(false);
        const QImage img = plot->RenderImage().convertToFormat(QImage::Format_RGB32);
        plot->Master()->ShowToolBars(true);
        return img;
    }
};

// PrintXStop is left alone, so the print covers the axis range 0 to 10 shown on screen.
// OnBeforePrintPage reports one page, numbered from 1 and flagged as last.
TEST_F(PrintPlot, TheRangeShownPrintsOnOnePage) {
    std::vector<std::pair<int, bool>> pages;
    plot->OnBeforePrintPage = TEvent<int, bool>([&](int page, bool last) { pages.emplace_back(page, last); });
    plot->PrintChart();
    EXPECT_EQ(pages, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(Target().calls, QStringList({"begin", "end"}));
    EXPECT_DOUBLE_EQ(plot->PrintXStart(), 0);
    EXPECT_DOUBLE_EQ(plot->PrintXStop(), 10);
    // Letter, landscape by default, at 100 pixels per inch.
    EXPECT_DOUBLE_EQ(plot->PrinterPaperWidthInches(), 11);
    EXPECT_DOUBLE_EQ(plot->PrinterPaperHeightInches(), 8.5);
    EXPECT_DOUBLE_EQ(plot->PrinterPaperWidthCentimeters(), 27.94);
    EXPECT_DOUBLE_EQ(plot->PrinterPaperHeightCentimeters(), 21.59);
    EXPECT_EQ(plot->PrinterPaperWidthPixels(), 1100);
    EXPECT_EQ(plot->PrinterPaperHeightPixels(), 850);
    const std::vector<QSizeF> sheets = PdfPages(Target().fileName);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NEAR(sheets[0].width(), 792, 0.5);
    EXPECT_NEAR(sheets[0].height(), 612, 0.5);
    EXPECT_EQ(Target().DocumentName(), QStringLiteral("Untitled"));
}

TEST_F(PrintPlot, OrientationAndPaperGiveTheSheet) {
    struct Case {
        TPrinterOrientation orientation;
        QPageSize::PageSizeId paper;
        double w, h;  // points
    };
    for (const Case& c : {Case{poPortrait, QPageSize::Letter, 612, 792}, Case{poLandscape, QPageSize::Letter, 792, 612},
                          Case{poPortrait, QPageSize::A4, 595.3, 841.9}, Case{poLandscape, QPageSize::A4, 841.9, 595.3}}) {
        // The trace folds the orientation and the paper id into one number, so a failure names its
        // case.
        SCOPED_TRACE(int(c.orientation) * 100 + int(c.paper));
        plot->SetPrintOrientation(c.orientation);
        Target().SetPageSize(QPageSize(c.paper));
        plot->PrintChart();
        const std::vector<QSizeF> sheets = PdfPages(Target().fileName);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_NEAR(sheets[0].width(), c.w, 0.6);
        EXPECT_NEAR(sheets[0].height(), c.h, 0.6);
        EXPECT_NEAR(plot->PrinterPaperWidthInches(), c.w / 72, 0.01);
        EXPECT_NEAR(plot->PrinterPaperHeightInches(), c.h / 72, 0.01);
    }
}

// OnBeforePrint moves the stop to 35. Pages then advance by the axis span of 10, with minimums at
// 0, 10, 20 and 30. The page starting at 30 reaches past 35, so it is flagged last: four pages,
// and four in the file. Afterwards the axis is back at minimum 0 and span 10.
TEST_F(PrintPlot, PagesAdvanceBySpanUpToPrintXStop) {
    std::vector<std::tuple<int, bool, double>> pages;
    plot->OnBeforePrint = TNotifyEvent([&](QObject*) { plot->SetPrintXStop(35); });
    plot->OnBeforePrintPage =
        TEvent<int, bool>([&](int page, bool last) { pages.emplace_back(page, last, plot->GetXAxis(0)->Min()); });
    plot->PrintChart();
    EXPECT_EQ(pages, (std::vector<std::tuple<int, bool, double>>{{1, false, 0}, {2, false, 10}, {3, false, 20}, {4, true, 30}}));
    EXPECT_EQ(Target().pagesPrinted, 4);
    EXPECT_EQ(PdfPages(Target().fileName).size(), 4u);
    EXPECT_DOUBLE_EQ(plot->GetXAxis(0)->Min(), 0);
    EXPECT_DOUBLE_EQ(plot->GetXAxis(0)->Span(), 10);

    // A start moved by the event, and a stop on a page boundary: the page ending there is the last.
    pages.clear();
    // A start of 5 gives pages at 5 and 15. The second ends at exactly 25, the stop, so it is last
    // and no page starting at 25 is printed.
    plot->OnBeforePrint = TNotifyEvent([&](QObject*) {
        plot->SetPrintXStart(5);
        plot->SetPrintXStop(25);
    });
    plot->PrintChart();
    EXPECT_EQ(pages, (std::vector<std::tuple<int, bool, double>>{{1, false, 5}, {2, true, 15}}));
}

TEST_F(PrintPlot, EventsRunInOrderAroundTheJobWithToolBarsHiddenAndSelectionsCleared) {
    plot->SetPrintShowDialog(true);
    plot->SetPrintDocumentName(QStringLiteral("Report"));
    plot->GetChannel(0)->SetUserSelected(true);
    // The handlers write into the target's own call list, so the target's steps and the plot's
    // events interleave in one ordered record.
    QStringList& log = Target().calls;
    plot->OnBeforePrint = TNotifyEvent([&](QObject* sender) {
        log << QStringLiteral("OnBeforePrint toolbar=%1 selected=%2 sender=%3")
                   .arg(plot->GetToolBar(0)->Visible())
                   .arg(plot->GetChannel(0)->UserSelected())
                   .arg(sender == plot.get());
        plot->SetPrintXStop(15);
    });
    plot->OnBeforePrintPage =
        TEvent<int, bool>([&](int page, bool last) { log << QStringLiteral("page %1 last=%2").arg(page).arg(last); });
    plot->OnAfterPrint = TNotifyEvent([&](QObject* sender) {
        log << QStringLiteral("OnAfterPrint toolbar=%1 sender=%2").arg(plot->GetToolBar(0)->Visible()).arg(sender == plot.get());
    });
    // The order shows several things. The dialog comes before "begin", and OnBeforePrint runs
    // inside the job with the tool bar hidden and the selection cleared. A stop of 15 yields two
    // pages, with the target's "page" break between them. OnAfterPrint fires before "end" while
    // the tool bar is still hidden, and the tool bar is visible again only after the job.
    plot->PrintChart();
    EXPECT_EQ(log, QStringList({"dialog", "begin", "OnBeforePrint toolbar=0 selected=0 sender=1", "page 1 last=0", "page",
                                "page 2 last=1", "OnAfterPrint toolbar=0 sender=1", "end"}));
    EXPECT_TRUE(plot->GetToolBar(0)->Visible());
    EXPECT_EQ(Target().DocumentName(), QStringLiteral("Report"));
    EXPECT_TRUE(Target().Landscape());

    // A cancelled dialog prints nothing and fires nothing.
    log.clear();
    // The fake dialog now reports cancel, so nothing past "dialog" is logged: no job, no events.
    Target().AnswerDialog(false);
    plot->PrintChart();
    EXPECT_EQ(log, QStringList({"dialog"}));
}

// The page handler changes the plot's size, margins and span, then throws on page 2. PrintChart
// rethrows with the "Error Printing : " prefix and skips OnAfterPrint. It still ends the job, and
// it returns the plot to its 500 x 200 size, its outer margins of 5 and its axis at 0 and 10.
TEST_F(PrintPlot, AnErrorDuringThePagesRestoresThePlotAndEndsTheJob) {
    TIkPlotXAxis* x = plot->GetXAxis(0);
    bool after = false;
    plot->OnBeforePrint = TNotifyEvent([&](QObject*) { plot->SetPrintXStop(50); });
    plot->OnBeforePrintPage = TEvent<int, bool>([&](int page, bool) {
        // A handler that resizes the plot and moves its margins, then fails.
        plot->SetBounds(0, 0, 800, 400);
        plot->SetOuterMarginLeft(40);
        plot->SetOuterMarginBottom(30);
        x->SetSpan(4);
        if (page == 2) throw EIkError("paper jam");
    });
    plot->OnAfterPrint = TNotifyEvent([&](QObject*) { after = true; });
    EXPECT_EQ(ErrorOf([&] { plot->PrintChart(); }), "Error Printing : paper jam");
    EXPECT_FALSE(after);
    EXPECT_FALSE(Target().Printing());
    EXPECT_EQ(Target().calls.back(), QStringLiteral("end"));
    EXPECT_TRUE(plot->GetToolBar(0)->Visible());
    EXPECT_DOUBLE_EQ(x->Min(), 0);
    EXPECT_DOUBLE_EQ(x->Span(), 10);
    EXPECT_EQ(plot->Width(), 500);
    EXPECT_EQ(plot->Height(), 200);
    EXPECT_EQ(plot->OuterMarginLeft(), 5);
    EXPECT_EQ(plot->OuterMarginBottom(), 5);
    // The page printed before the failure is in the file.
    EXPECT_EQ(PdfPages(Target().fileName).size(), 2u);

    // A hidden tool bar stays hidden.
    plot->GetToolBar(0)->SetVisible(false);
    // With the failing handler removed, a print whose tool bar was already hidden leaves it
    // hidden. Restoring puts back the earlier state, not a fixed visible one.
    plot->OnBeforePrintPage = {};
    plot->PrintChart();
    EXPECT_FALSE(plot->GetToolBar(0)->Visible());
}

TEST_F(PrintPlot, PrinterErrorsAreReported) {
    // Without a printer, both PrintChart and GetPrinterPaperSizeInches fail with the same text,
    // and the target records no call at all.
    Target().hasPrinter = false;
    EXPECT_EQ(ErrorOf([&] { plot->PrintChart(); }), "Error Printing : Could not initialize printer DeviceMode Structure");
    EXPECT_TRUE(Target().calls.isEmpty());
    double w = 0, h = 0;
    EXPECT_EQ(ErrorOf([&] { GetPrinterPaperSizeInches(w, h); }), "Could not initialize printer DeviceMode Structure");

    // A file that cannot be written.
    Target().hasPrinter = true;
    Target().fileName = dir.filePath(QStringLiteral("no/such/folder/print.pdf"));
    // Matched with find so only this prefix is fixed; the rest of the message is not compared.
    EXPECT_NE(ErrorOf([&] { plot->PrintChart(); }).find("Error Printing : Cannot create file"), std::string::npos);
    EXPECT_TRUE(plot->GetToolBar(0)->Visible());

    // Margins wider than the sheet.
    Target().fileName = dir.filePath(QStringLiteral("print.pdf"));
    // Left and right margins of 6 inches each total 12, more than the 11-inch landscape width. The
    // failure leaves no job open.
    plot->SetPrintMarginLeft(6);
    plot->SetPrintMarginRight(6);
    EXPECT_EQ(ErrorOf([&] { plot->PrintChart(); }),
              "Error Printing : The print margins leave no room for the plot on the page");
    EXPECT_FALSE(Target().Printing());
}

TEST_F(PrintPlot, OnAMachineWithoutPrintersTheSystemPrinterReportsIt) {
    // Runs only on a machine without printers. There, the system printer reached after the reset
    // fails as the fake does, and the tool bar is still restored.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    target.reset();  // the system printer again
    EXPECT_EQ(ErrorOf([&] { plot->PrintChart(); }), "Error Printing : Could not initialize printer DeviceMode Structure");
    EXPECT_TRUE(plot->GetToolBar(0)->Visible());
}

TEST_F(PrintPlot, ThePrinterIsSelectedByItsTrimmedName) {
    // The requested name is trimmed before it is matched, so " Office " selects "Office". An
    // unknown name leaves the previous selection in place.
    Target().printers = QStringList{QStringLiteral("PDF"), QStringLiteral("Office")};
    plot->SetPrinterName(QStringLiteral(" Office "));
    plot->PrintChart();
    EXPECT_EQ(Target().PrinterName(), QStringLiteral("Office"));
    plot->SetPrinterName(QStringLiteral("Nowhere"));
    plot->PrintChart();
    EXPECT_EQ(Target().PrinterName(), QStringLiteral("Office"));
}

// The plot lands in the rectangle the margins and the scale give, measured on the sheet, also when
// the printer cannot print to the sheet's edge.
TEST_F(PrintPlot, ThePlotIsScaledIntoTheMarginsOfTheSheet) {
    // pdftoppm is what RenderPdfPage uses to turn the PDF page back into pixels at 100 dpi.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) << "pdftoppm is missing: scripts/setup.sh installs poppler-utils";
    struct Case {
        TPrinterOrientation orientation;
        double border;
        QRect expected;  // on the sheet at 100 pixels per inch
    };
    // Landscape: s = min((1100 - 200) / 500, (850 - 200) / 200) = 1.8 -> 900 x 360 from (100, 100).
    // Portrait: s = min((850 - 200) / 500, (1100 - 200) / 200) = 1.3 -> 650 x 260.
    for (const Case& c : {Case{poLandscape, 0, QRect(100, 100, 900, 360)}, Case{poLandscape, 0.25, QRect(100, 100, 900, 360)},
                          Case{poPortrait, 0, QRect(100, 100, 650, 260)}}) {
        SCOPED_TRACE(c.border);
        plot->SetPrintOrientation(c.orientation);
        // An unprintable border of a quarter inch leaves the expected rectangle unchanged: the
        // margins are measured from the sheet's edge, not from the printable area.
        Target().unprintableInches = QSizeF(c.border, c.border);
        plot->PrintChart();
        const QImage page = kovatest::RenderPdfPage(Target().fileName, 100);
        ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
        // InkBounds and the expected rectangle are both QRects, whose right and bottom are
        // inclusive (left + width - 1). A 1-pixel tolerance absorbs antialiased edges.
        const QRect ink = InkBounds(page);
        EXPECT_NEAR(ink.left(), c.expected.left(), 1);
        EXPECT_NEAR(ink.top(), c.expected.top(), 1);
        EXPECT_NEAR(ink.right(), c.expected.right(), 1);
        EXPECT_NEAR(ink.bottom(), c.expected.bottom(), 1);
    }
}

// A plot with every kind of object shown, printed to PDF under the test output, rendered and
// compared with the screen's picture without the tool bar, in English and Chinese.
TEST_F(PrintPlot, EveryKindOfObjectPrintsAsTheScreenShowsIt) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) << "pdftoppm is missing: scripts/setup.sh installs poppler-utils";
    // A span of 40 puts all 41 samples on screen, and 600 x 300 changes the scale from the
    // fixture's.
    plot->SetBounds(0, 0, 600, 300);
    plot->GetXAxis(0)->SetSpan(40);
    while (plot->ChannelCount() < 2) plot->AddChannel();
    for (int i = 0; i <= 40; ++i) plot->GetChannel(1)->AddXY(i, 30 + 20 * std::cos(i / 4.0));
    plot->GetChannel(1)->SetColor(clLime);
    plot->GetLegend(0)->SetShowColumnYValue(true);
    TIkPlotTable* table = plot->GetTable(plot->AddTable());
    table->SetZOrder(3);
    table->AddColumn(QStringLiteral("Band"));
    table->AddColumn(QStringLiteral("Gain"));
    table->SetCell(table->AddRow(), 1, QStringLiteral("+3.0"));
    TIkPlotLimit* limit = plot->GetLimit(plot->AddLimit());
    limit->SetStyle(iplsBandX);
    limit->SetLine1Position(25);
    limit->SetLine2Position(32);
    limit->SetColor(clBlue);
    TIkPlotAnnotation* note = plot->GetAnnotation(plot->AddAnnotation());
    note->SetStyle(ipasRectangle);
    note->SetX(5);
    note->SetY(20);
    note->SetWidth(6);
    note->SetHeight(10);
    note->SetBrushColor(clFuchsia);
    TIkPlotDataCursor* cursor = plot->GetDataCursor(0);
    cursor->SetPointer1Position(50);
    cursor->SetVisible(true);
    plot->SetPrintOrientation(poLandscape);
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
        SCOPED_TRACE(lang.toStdString());
        plot->SetTitleText(lang == QLatin1String("en") ? QStringLiteral("Print test") : QStringLiteral("打印测试"));
        plot->GetChannel(0)->SetTitleText(lang == QLatin1String("en") ? QStringLiteral("Input") : QStringLiteral("输入"));
        ASSERT_TRUE(plot->GetToolBar(0)->Visible());
        // Each language writes its own PDF under the test output, and each page and screen image
        // is saved too.
        Target().fileName = TestOutputDir() + QStringLiteral("/plot_print_%1.pdf").arg(lang);
        plot->PrintChart();
        const QImage page = kovatest::RenderPdfPage(Target().fileName, 100);
        ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils, installed by scripts/setup.sh) rendered no page";
        SaveTestImage(page, QStringLiteral("kits_instruments/plot_print_%1.png").arg(lang));
        // s = min(900 / 600, 650 / 300) = 1.5: the plot fills 900 x 450 from (100, 100).
        const QImage printed = page.copy(100, 100, 900, 450).scaled(600, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage screen = ScreenWithoutToolBars();
        SaveTestImage(screen, QStringLiteral("kits_instruments/plot_print_screen_%1.png").arg(lang));
        EXPECT_LT(MeanDifference(printed, screen), 12.0);
        // The limit band's blue, the annotation's fuchsia and the second channel's lime are on paper.
        auto count = [&](TColor colour) {
            int n = 0;
            for (int py = 0; py < printed.height(); ++py)
                for (int px = 0; px < printed.width(); ++px) n += Px(printed, px, py) == colour;
            return n;
        };
        EXPECT_GT(count(clBlue), 200);
        EXPECT_GT(count(clFuchsia), 100);
        EXPECT_GT(count(clLime), 20);
    }
}

TEST_F(PrintPlot, SizeToFillPageAndSpanPerMillimetreUseThePaper) {
    // Before any print the print target's paper is read: Letter, upright as the target is.
    plot->PrintSizeToFillPage();
    // Before any print, the target's paper is read upright: Letter portrait, 8.5 wide by 11 high.
    // The width is kept at 500 and the height becomes 500 x 11 / 8.5 = 647.06, truncated to 647.
    EXPECT_EQ(plot->Height(), 647);  // 500 x 11 / 8.5, truncated
    // Then the paper of the last print: landscape.
    plot->PrintChart();
    plot->PrintSizeToFillPage();
    // After the landscape print, the height is 500 x 8.5 / 11 = 386.36, truncated to 386.
    EXPECT_EQ(plot->Height(), 386);  // 500 x 8.5 / 11

    // The layout is recalculated so the axis pixel ends reflect the new height before they are
    // read. The assertion keeps the expected span from resting on a degenerate axis.
    plot->ReCalcLayout();
    TIkPlotXAxis* x = plot->GetXAxis(0);
    const int pixels = std::abs(x->MaxPixels() - x->MinPixels());
    ASSERT_GT(pixels, 300);
    plot->PrintAdjustXSpanToMinutesPerMillimeter(2);
    // The axis printed on 8.5 - 2 inches of 386 pixels' height, 2 minutes a millimetre, in days.
    EXPECT_NEAR(x->Span(), pixels * 6.5 / 386 * 25.4 * 2 / 1440, 1e-12);
}

// ---- preview

struct RecordingPreviewHost : IIkPlotPreviewHost {
    std::vector<TIkPlotPreviewRequest> requests;
    // Keeps a copy of each request, so fields can be checked after the plot has moved on.
    void ShowPreview(const TIkPlotPreviewRequest& request) override { requests.push_back(request); }
};

TEST_F(PrintPlot, PreviewGoesToTheInstalledHost) {
    // With no host installed, the preview does nothing and does not fail.
    plot->PreviewChart();  // no host: nothing happens
    RecordingPreviewHost host;
    SetIkPlotPreviewHost(&host);
    plot->SetPrintDocumentName(QStringLiteral("Levels"));
    plot->SetPrintMarginLeft(0.5);
    plot->SetPrintMarginBottom(2);
    plot->SetPrintOrientation(poPortrait);
    plot->GetToolBar(0)->SetShowPreviewButton(true);
    plot->GetToolBar(0)->DoButtonClickPreview();
    // The host is uninstalled before the assertions, so an ASSERT that returns early cannot leave
    // this local host installed globally.
    SetIkPlotPreviewHost(nullptr);
    ASSERT_EQ(host.requests.size(), 1u);
    const TIkPlotPreviewRequest& r = host.requests[0];
    EXPECT_EQ(r.plot, plot.get());
    // The caption is the document name with " (Preview)" appended. The top and right margins, left
    // unset, come through as 1 inch.
    EXPECT_EQ(r.caption, QStringLiteral("Levels (Preview)"));
    EXPECT_EQ(r.printDocumentName, QStringLiteral("Levels"));
    EXPECT_FALSE(r.landscape);
    EXPECT_DOUBLE_EQ(r.printMarginLeft, 0.5);
    EXPECT_DOUBLE_EQ(r.printMarginTop, 1);
    EXPECT_DOUBLE_EQ(r.printMarginRight, 1);
    EXPECT_DOUBLE_EQ(r.printMarginBottom, 2);
    // A preview starts no print job.
    EXPECT_TRUE(Target().calls.isEmpty());
}

// ---- snapshot

TEST_F(PrintPlot, TheSnapshotReplaysThePlotAtAnySize) {
    // The snapshot is made once and kept: a second call returns the same object. It has the plot's
    // size.
    TMetafile* snap = plot->GetSnapShotPicture();
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(plot->GetSnapShotPicture(), snap);
    EXPECT_EQ(snap->Width(), 500);
    EXPECT_EQ(snap->Height(), 200);
    EXPECT_EQ(snap->CreatedBy(), QStringLiteral("Vomrek"));
    EXPECT_EQ(snap->Description(), QStringLiteral("ikPlot"));
    const QImage screen = plot->RenderImage().convertToFormat(QImage::Format_RGB32);
    // Replayed at the plot's own size it matches the screen within 2. Replayed at twice the size
    // and scaled back, it matches within 12, the room smoothing needs.
    EXPECT_LT(MeanDifference(snap->ToImage(500, 200), screen), 2.0);
    const QImage big = snap->ToImage(1000, 400).scaled(500, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(big, screen), 12.0);
    // The tool bar is part of the snapshot (the preview hides it itself).
    plot->ReCalcLayout();
    const TRect bar = plot->GetToolBar(0)->DrawRect();
    EXPECT_EQ(Px(snap->ToImage(500, 200), bar.Left + 4, bar.Top + 4), Px(screen, bar.Left + 4, bar.Top + 4));
}

// A polygon annotation of 100,000 corners whose chords all cross the plot, filled yellow without an
// outline, in every picture that the plot's recorded picture makes: the snapshot and Copy show
// the screen's fill pixel for pixel within the data view (the recording dropped it: the painter
// fills up to 65,535 corners), and the printed page shows it too, its pixels written without
// losses.
TEST_F(PrintPlot, ADensePolygonsFillShowsInEveryRecordedPicture) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) << "pdftoppm is missing: scripts/setup.sh installs poppler-utils";
    plot->GetChannel(0)->SetVisible(false);
    TIkPlotAnnotation* star = plot->GetAnnotation(plot->AddAnnotation());
    star->SetStyle(ipasPolygon);
    // The pen is clear, so only the fill can produce yellow.
    star->SetPenStyle(psClear);
    star->SetBrushStyle(bsSolid);
    star->SetBrushColor(clYellow);
    constexpr int kCorners = 100000;
    for (int k = 0; k < kCorners; ++k) {
        const auto [x, y] = kovatest::LongChordStarCorner(kCorners, k, 50, 50, 45, 45);
        star->PolyPointAdd(x, y);
    }
    // The data view, off its frame, with the tool bars shown or hidden.
    const auto inside = [&](bool toolBars) {
        // Measures the data view shrunk by 2 pixels on each side to stay off its frame. The tool
        // bars are shown again before returning, whatever was asked.
        plot->Master()->ShowToolBars(toolBars);
        plot->ReCalcLayout();
        const TRect r = InflateRect(plot->GetDataView(0)->DrawRect(), -2, -2);
        plot->Master()->ShowToolBars(true);
        return r;
    };
    // Counts exact yellow pixels over a half-open rectangle, with right and bottom excluded as in
    // TRect.
    const auto yellows = [](const QImage& img, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += Px(img, x, y) == clYellow;
        return n;
    };
    const auto differing = [](const QImage& a, const QImage& b, const TRect& r) {
        // A tolerance of 0: any pixel that differs counts.
        return kovatest::PixelsDiffering(a.copy(ToQRect(r)), b.copy(ToQRect(r)), 0);
    };

    const TRect view = inside(true);
    const QImage screen = plot->RenderImage().convertToFormat(QImage::Format_RGB32);
    // The fill must cover more than a quarter of the view on screen, so the comparisons below are
    // not between two empty views.
    EXPECT_GT(yellows(screen, view), view.Width() * view.Height() / 4);
    const QImage snapshot = plot->GetSnapShotPicture()->ToImage(500, 200);
    SaveTestImage(snapshot, QStringLiteral("kits_instruments/plot_dense_polygon_snapshot.png"));
    EXPECT_EQ(differing(snapshot, screen, view), 0);

    ScopedClipboardService clipboard;
    // The metafile format sends the recorded picture, without tool bars, to the fake clipboard.
    // That is why it is compared with the view laid out without bars.
    plot->SetCopyToClipBoardFormat(ipefMetaFile);
    plot->GetToolBar(0)->DoButtonClickCopy();
    ASSERT_EQ(clipboard->contents.size(), 1u);
    const QImage copied = clipboard->contents.back().image.convertToFormat(QImage::Format_RGB32);
    const TRect viewWithoutBars = inside(false);
    const QImage screenWithoutBars = ScreenWithoutToolBars();
    EXPECT_EQ(differing(copied, screenWithoutBars, viewWithoutBars), 0);

    // Printed at 1.8 times the size: s = min(900 / 500, 650 / 200) on the Letter sheet at 100 dpi
    // with margins of an inch, from (100, 100).
    Target().fileName = TestOutputDir() + QStringLiteral("/plot_dense_polygon.pdf");
    plot->PrintChart();
    // The fill's pixels are written without losses (no JPEG stream).
    EXPECT_FALSE(ReadAll(Target().fileName).contains("/DCTDecode"));
    const QImage page = kovatest::RenderPdfPage(Target().fileName, 100);
    ASSERT_FALSE(page.isNull());
    SaveTestImage(page, QStringLiteral("kits_instruments/plot_dense_polygon_print.png"));
    // The 900 x 360 print area is scaled back to 500 x 200 to line up with the screen's
    // coordinates.
    const QImage printed =
        page.copy(100, 100, 900, 360).scaled(500, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Where the screen shows the fill, the paper mostly does (yellowish once scaled back), and
    // where the screen shows the black background within the data view, the paper does.
    int yellowKept = 0, yellowShown = 0, blackKept = 0, blackShown = 0;
    for (int y = viewWithoutBars.Top; y < viewWithoutBars.Bottom; ++y)
        for (int x = viewWithoutBars.Left; x < viewWithoutBars.Right; ++x) {
            const QRgb p = printed.pixel(x, y);
            // Yellowish means red and green above half and blue below, which tolerates the
            // blending that scaling brings.
            const bool yellowish = qRed(p) > 128 && qGreen(p) > 128 && qBlue(p) < 128;
            if (Px(screenWithoutBars, x, y) == clYellow) {
                ++yellowShown;
                yellowKept += yellowish;
            } else if (Px(screenWithoutBars, x, y) == clBlack) {
                ++blackShown;
                blackKept += !yellowish;
            }
        }
    EXPECT_GT(yellowKept, yellowShown * 2 / 3);  // (lone pixels of the fill blur into the black)
    EXPECT_GT(blackKept, blackShown * 9 / 10);
    // The middle of the star, solid on the screen, is solid on paper.
    const TPoint middle((viewWithoutBars.Left + viewWithoutBars.Right) / 2,
                        (viewWithoutBars.Top + viewWithoutBars.Bottom) / 2);
    const TRect solid(middle.X - 15, middle.Y - 8, middle.X + 15, middle.Y + 8);
    ASSERT_EQ(yellows(screenWithoutBars, solid), solid.Width() * solid.Height());
    // Screen coordinates map to the page as 100 + 1.8 x, in integers as 18 x / 10. For example, x
    // = 235 lands at 100 + 423 = 523. The 30 x 16 solid block must be entirely yellow on the page.
    const TRect onPaper(100 + 18 * solid.Left / 10, 100 + 18 * solid.Top / 10, 100 + 18 * solid.Right / 10,
                        100 + 18 * solid.Bottom / 10);
    EXPECT_EQ(yellows(page, onPaper), onPaper.Width() * onPaper.Height());
}

// ---- clipboard

TEST_F(PrintPlot, ClipboardGetsThePictureWithoutToolBarsInEachFormat) {
    ScopedClipboardService clipboard;
    const QImage expected = ScreenWithoutToolBars();
    struct Case {
        TIkPlotExportFormat format;
        QString mime;
        double tolerance;
    };
    // The bitmap must match exactly (tolerance 0). The metafile may differ by replay and JPEG by
    // its lossy coding. Only JPEG carries encoded bytes, under the image/jpeg type.
    for (const Case& c : {Case{ipefMetaFile, QString(), 2.0}, Case{ipefBitmap, QString(), 0.0},
                          Case{ipefJPEG, QStringLiteral("image/jpeg"), 3.0}}) {
        SCOPED_TRACE(int(c.format));
        plot->SetCopyToClipBoardFormat(c.format);
        // A selection is set before each copy, because the copy must clear it.
        plot->GetChannel(0)->SetUserSelected(true);
        plot->GetToolBar(0)->DoButtonClickCopy();
        ASSERT_FALSE(clipboard->contents.empty());
        const TClipboardContent content = clipboard->contents.back();
        EXPECT_EQ(content.mimeType, c.mime);
        ASSERT_EQ(content.image.size(), QSize(500, 200));
        EXPECT_LE(MeanDifference(content.image.convertToFormat(QImage::Format_RGB32), expected), c.tolerance);
        if (c.format == ipefJPEG) {
            EXPECT_EQ(DetectImageFormat(content.data), TImageFormat::Jpeg);
            EXPECT_EQ(DecodeImage(content.data).size(), QSize(500, 200));
        } else {
            EXPECT_TRUE(content.data.isEmpty());
        }
        EXPECT_TRUE(plot->GetToolBar(0)->Visible());
        // Each copy leaves the tool bar visible and the selection cleared, and exactly one entry
        // per copy is recorded.
        EXPECT_FALSE(plot->GetChannel(0)->UserSelected());
    }
    EXPECT_EQ(clipboard->contents.size(), 3u);

    // Copying goes through a tool bar, so a plot without one refuses with this error.
    plot->RemoveAllToolBars();
    EXPECT_EQ(ErrorOf([&] { plot->CopyToClipBoard(); }), "The plot must have a tool bar");
}

// ---- saving the picture

TEST_F(PrintPlot, SaveAsksWithTheFilterAndWritesTheFormatOfTheExtension) {
    ScopedFileDialogService dialog;
    plot->SetDefaultSaveImageDirectory(dir.path());
    // JPEG is the third filter (bmp, svg, jpg, png, counted from 1), so the dialog opens with
    // filter index 3.
    plot->SetDefaultSaveImageFormat(ipifJPEG);
    struct Case {
        QString answer;
        int filterIndex;
        QString written;  // "" when nothing is written
        TImageFormat format;
        std::string error;
    };
    // Extensions match ignoring case (b.BMP, d.Jpg). A name without one gets the chosen filter's
    // extension: "f" with index 4 is written as f.png. An unsupported extension is refused, and no
    // file is written.
    const std::vector<Case> cases = {
        {"a.bmp", 1, "a.bmp", TImageFormat::Bmp, ""},
        {"b.BMP", 1, "b.BMP", TImageFormat::Bmp, ""},
        {"c.png", 4, "c.png", TImageFormat::Png, ""},
        {"d.Jpg", 3, "d.Jpg", TImageFormat::Jpeg, ""},
        {"e.svg", 2, "e.svg", TImageFormat::Unknown, ""},
        {"f", 4, "f.png", TImageFormat::Png, ""},
        {"g", 1, "g.bmp", TImageFormat::Bmp, ""},
        {"h", 2, "h.svg", TImageFormat::Unknown, ""},
        {"i.emf", 2, "", TImageFormat::Unknown, "Cannot save the picture as \".emf\": use .bmp, .svg, .jpg or .png"},
        {"j.txt", 1, "", TImageFormat::Unknown, "Cannot save the picture as \".txt\": use .bmp, .svg, .jpg or .png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        dialog->Answer(dir.filePath(c.answer), c.filterIndex);
        EXPECT_EQ(ErrorOf([&] { plot->GetToolBar(0)->DoButtonClickSave(); }), c.error);
        const TFileDialogRequest& asked = dialog->asked.back();
        EXPECT_TRUE(asked.save);
        EXPECT_EQ(asked.initialDir, dir.path());
        EXPECT_EQ(asked.fileName, QStringLiteral("Untitled"));
        EXPECT_EQ(asked.filterIndex, 3);
        EXPECT_EQ(asked.filter, QStringLiteral("Bitmap (*.bmp)|*.bmp|Scalable Vector Graphics (*.svg)|*.svg|"
                                               "JPEG File (*.jpg)|*.jpg|PNG (*.png)|*.png"));
        if (c.written.isEmpty()) {
            EXPECT_FALSE(QFile::exists(dir.filePath(c.answer)));
            continue;
        }
        const QByteArray bytes = ReadAll(dir.filePath(c.written));
        ASSERT_FALSE(bytes.isEmpty());
        // SVG is told apart by its text, and the other formats by their decoded header and size.
        if (c.format == TImageFormat::Unknown) {
            EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
            EXPECT_TRUE(bytes.contains("Vomrek"));
        } else {
            EXPECT_EQ(DetectImageFormat(bytes), c.format);
            EXPECT_EQ(DecodeImage(bytes).size(), QSize(500, 200));
        }
    }
    // A cancelled dialog saves nothing.
    const int files = int(QDir(dir.path()).entryList(QDir::Files).size());
    dialog->Cancel();
    plot->Save();
    EXPECT_EQ(int(QDir(dir.path()).entryList(QDir::Files).size()), files);
}

struct RecordingSavePicker : IIkPlotSavePickerHost {
    QString answer;
    std::vector<std::pair<TIkPlotComponent*, TFileDialogRequest>> asked;
    TFileDialogResult RunSavePicker(TIkPlotComponent* plot, const TFileDialogRequest& request) override {
        asked.emplace_back(plot, request);
        // Reports acceptance, the answer as the file name, filter index 4 (PNG) and the answer as
        // the one selected file.
        return {true, answer, 4, {answer}};
    }
};

TEST_F(PrintPlot, SaveGoesThroughTheInstalledPicker) {
    ScopedFileDialogService dialog;
    RecordingSavePicker picker;
    picker.answer = dir.filePath(QStringLiteral("picked"));
    SetIkPlotSavePickerHost(&picker);
    plot->Save();
    SetIkPlotSavePickerHost(nullptr);
    // The installed picker replaces the file dialog, which is never asked.
    EXPECT_TRUE(dialog->asked.empty());
    ASSERT_EQ(picker.asked.size(), 1u);
    EXPECT_EQ(picker.asked[0].first, plot.get());
    // The picker's filter index 4 adds the .png extension to the extension-less "picked".
    EXPECT_EQ(picker.asked[0].second.filterIndex, 1);  // ipifBitmap
    EXPECT_EQ(DetectImageFormat(ReadAll(dir.filePath(QStringLiteral("picked.png")))), TImageFormat::Png);
}

TEST_F(PrintPlot, ThePrintButtonPrints) {
    // With the dialog off, the tool bar's print button runs a full job, begin through end.
    plot->GetToolBar(0)->DoButtonClickPrint();
    EXPECT_EQ(Target().calls, QStringList({"begin", "end"}));
}

}  // namespace
