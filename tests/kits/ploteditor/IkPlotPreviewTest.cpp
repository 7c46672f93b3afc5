#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotToolBar.h"
#include "kits/ploteditor/IkPlotPreview.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "kits/ploteditor/PlotEditorSampleTexts.h"
#include "platform/gui/PrintTarget.h"
#include "platform/gui/Services.h"
#include "platform/gui/StdControls.h"
#include "PlotEditorTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace petest;

namespace {

constexpr unsigned kBlack = 0x000000, kWhite = 0xFFFFFF;

// A plot with a distinct background and a visible tool bar, and a preview form set up for it
// the way the plot's preview command does.
struct PlotAndPreview {
    TIkPlot plot;
    TIkPlotPreviewForm form;
    PlotAndPreview() {
        plot.SetBounds(0, 0, 500, 300);
        plot.SetBackGroundColor(clYellow);
        plot.SetPrintOrientation(poPortrait);
        form.ikComponent = &plot;
        form.PrintMarginLeft = plot.PrintMarginLeft();
        form.PrintMarginTop = plot.PrintMarginTop();
        form.PrintMarginRight = plot.PrintMarginRight();
        form.PrintMarginBottom = plot.PrintMarginBottom();
        form.PrintOrientation = plot.PrintOrientation();
        form.PrintDocumentName = plot.PrintDocumentName();
        form.SetCaption(form.PrintDocumentName + QStringLiteral(" (Preview)"));
        // A preview box of 600 x 400 below the 41-pixel button bar.
        form.resize(600, 441);
    }
    // The preview box as the window shows it.
    QImage Grab() {
        const QImage window = RenderWidget(&form);
        return window.copy(form.Preview->geometry());
    }
};

struct PreviewFixture : ::testing::Test, PlotAndPreview {
    // Opens the plot's own preview (modal; not the fixture's form), runs check on it as soon as
    // it shows, then closes it with its Close button as a user does.
    void PreviewAndCheck(const std::function<void(TIkPlotPreviewForm*)>& check) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            TIkPlotPreviewForm* shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TIkPlotPreviewForm*>(w); f && f->isVisible() && f != &form) shown = f;
            ASSERT_NE(shown, nullptr);
            seen = true;
            check(shown);
            QTest::mouseClick(shown->CloseButton, Qt::LeftButton, {}, QPoint(10, 10));
        });
        plot.PreviewChart();
        EXPECT_TRUE(seen);
    }
};

// Runs fn on the modal settings form as soon as it shows.
void OnSettingsShown(std::function<void(TIkPlotPreviewSettingsForm*)> fn) {
    QTimer::singleShot(0, [fn] {
        TIkPlotPreviewSettingsForm* settings = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TIkPlotPreviewSettingsForm*>(w); f && f->isVisible()) settings = f;
        ASSERT_NE(settings, nullptr);
        fn(settings);
    });
}

// Replaces an edit box's text as a user does: select all, type, leave with Tab.
void Type(TIkComponentEditorEdit* edit, const QString& text) {
    edit->Edit()->setFocus();
    edit->Edit()->selectAll();
    QTest::keyClicks(edit->Edit(), text);
}

}  // namespace

TEST(IkPreviewGeometry, Table) {
    struct Case {
        const char* what;
        int boxW, boxH;
        int paper;
        TPrinterOrientation orientation;
        double margin;
        int picW, picH;
        int pageW, pageH, k;
        TRect page, picture;
    };
    const Case cases[] = {
        // 380 / 11 is below 580 / 8.5: the height decides.
        {"letter portrait", 600, 400, ippLetter, poPortrait, 1, 500, 300, 294, 380, 35, {148, 5, 442, 385}, {183, 40, 407, 174}},
        {"letter landscape", 600, 400, ippLetter, poLandscape, 1, 500, 300, 492, 380, 45, {49, 5, 541, 385}, {94, 50, 496, 291}},
        {"a4 portrait", 600, 400, ippA4, poPortrait, 1, 500, 300, 269, 380, 33, {161, 5, 429, 385}, {194, 38, 397, 160}},
        // A tall box: the width decides.
        {"letter in a tall box", 300, 600, ippLetter, poPortrait, 1, 500, 300, 280, 362, 33, {5, 114, 285, 476}, {38, 147, 252, 275}},
        // No margins: the picture fills the page's width and keeps its aspect.
        {"zero margins", 600, 400, ippLetter, poPortrait, 0, 500, 300, 294, 380, 35, {148, 5, 442, 385}, {148, 5, 442, 181}},
        // An index outside the list is Letter.
        {"unknown paper", 600, 400, 17, poPortrait, 0, 500, 300, 294, 380, 35, {148, 5, 442, 385}, {148, 5, 442, 181}},
        // Less than half a pixel per inch: no margins at all.
        {"k = 0", 25, 25, ippLetter, poPortrait, 1, 500, 300, 4, 5, 0, {5, 5, 9, 9}, {5, 5, 9, 7}},
        // An empty snapshot, or margins wider than the sheet: the page alone.
        {"empty snapshot", 600, 400, ippLetter, poPortrait, 1, 0, 0, 294, 380, 35, {148, 5, 442, 385}, {}},
        {"margins wider than the sheet", 600, 400, ippLetter, poPortrait, 5, 500, 300, 294, 380, 35, {148, 5, 442, 385}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double w, h;
        IkPreviewSheetInches(c.paper, c.orientation, w, h);
        const TIkPreviewGeometry g = IkPreviewGeometry(c.boxW, c.boxH, w, h, c.margin, c.margin, c.margin, c.margin, c.picW, c.picH);
        EXPECT_EQ(g.pageWidth, c.pageW);
        EXPECT_EQ(g.pageHeight, c.pageH);
        EXPECT_EQ(g.pixelsPerInch, c.k);
        EXPECT_EQ(g.page, c.page);
        EXPECT_EQ(g.picture, c.picture);
    }
    // The paper codes of the list.
    const int codes[] = {1, 5, 8, 9, 11, 1, 1};
    const int indexes[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(IkPreviewPaperCode(indexes[i]), codes[i]) << indexes[i];
}

TEST_F(PreviewFixture, PaintsShadowPageAndPlotInsideThePrintableArea) {
    const QImage img = Grab();
    ASSERT_EQ(img.size(), QSize(600, 400));
    SaveTestImage(img, QStringLiteral("preview"));
    const TIkPreviewGeometry& g = form.LastGeometry();
    ASSERT_EQ(g.page, TRect(148, 5, 442, 385));
    ASSERT_EQ(g.picture, TRect(183, 40, 407, 174));
    // Grey around the page, the page's black edge, the shadow 7 pixels off to the right and below.
    EXPECT_EQ(Pixel(img, 2, 2), Rgb(clBtnFace));
    EXPECT_EQ(Pixel(img, 590, 395), Rgb(clBtnFace));
    EXPECT_EQ(Pixel(img, 148, 100), kBlack);
    EXPECT_EQ(Pixel(img, 444, 100), kBlack);                  // shadow right of the page
    EXPECT_EQ(Pixel(img, 300, 390), kBlack);                  // shadow below the page
    EXPECT_EQ(Pixel(img, 150, 391), Rgb(clBtnFace));          // the shadow starts 7 pixels in
    EXPECT_EQ(Pixel(img, 449, 8), Rgb(clBtnFace));            // beyond the shadow's right edge
    // White margins; the plot's yellow background inside the printable rectangle only.
    EXPECT_EQ(Pixel(img, 160, 20), kWhite);
    EXPECT_EQ(Pixel(img, 300, 300), kWhite);
    EXPECT_EQ(Pixel(img, 185, 42), Rgb(clYellow));
    EXPECT_EQ(Pixel(img, 405, 172), Rgb(clYellow));
    for (int y = g.page.Top + 1; y < g.page.Bottom - 1; ++y)
        for (int x = g.page.Left + 1; x < g.page.Right - 1; ++x)
            if (!g.picture.Contains(TPoint(x, y))) {
                ASSERT_EQ(Pixel(img, x, y), kWhite) << x << "," << y;
            }
    // The tool bar is left out of the picture and shown again afterwards.
    EXPECT_TRUE(plot.GetToolBar(0)->Visible());
}

// The preview keeps the plot's picture while the plot is unchanged; after any change it shows
// the plot as a preview opened afresh on the changed plot does, pixel for pixel.
TEST_F(PreviewFixture, ShowsEveryChangeOfThePlotNeverAnOldPicture) {
    struct Case {
        const char* what;
        std::function<void(TIkPlot&)> change;
        std::function<void(TIkPlot&)> setup = [](TIkPlot&) {};
    };
    const Case cases[] = {
        {"points added", [](TIkPlot& p) {
             for (int i = 0; i < 100; ++i) p.GetChannel(0)->AddXY(i, 50 + 45 * std::sin(i * 0.2));
         }},
        {"background colour", [](TIkPlot& p) { p.SetBackGroundColor(clBlue); }},
        {"plot size", [](TIkPlot& p) { p.SetBounds(0, 0, 300, 300); }},
        {"translation", [](TIkPlot& p) { p.AddTranslation(QStringLiteral("Title"), QStringLiteral("通道的名称")); },
         [](TIkPlot& p) { p.GetLegend(0)->SetColumnTitlesVisible(true); }},
        {"translation edited in place",
         [](TIkPlot& p) { p.Master()->TranslationManager()->Item(0)->SetReplacementString(QStringLiteral("通道的名称")); },
         [](TIkPlot& p) {
             p.GetLegend(0)->SetColumnTitlesVisible(true);
             p.AddTranslation(QStringLiteral("Title"), QStringLiteral("Channel"));
         }},
        {"title", [](TIkPlot& p) { p.GetLabel(0)->SetCaption(QStringLiteral("Levels of the eight outputs")); }},
        {"print margin", [](TIkPlot& p) { p.SetPrintMarginLeft(2); }},
        {"changes held back by an update bracket", [](TIkPlot& p) {
             p.BeginUpdate();
             p.SetBackGroundColor(clRed);
         }},
    };
    // The picture the preview takes (without the first tool bar).
    auto previewRecording = [](TIkPlot& p) {
        p.SetToolBarVisibleForSnapShot(p.GetToolBar(0), false);
        const quint64 id = p.GetSnapShotPicture()->RecordingId();
        p.SetToolBarVisibleForSnapShot(p.GetToolBar(0), true);
        return id;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shown = std::make_unique<PlotAndPreview>();
        c.setup(shown->plot);
        const QImage before = shown->Grab();
        const quint64 recording = previewRecording(shown->plot);
        // Unchanged: the same picture, not painted again.
        EXPECT_EQ(shown->Grab(), before);
        EXPECT_EQ(previewRecording(shown->plot), recording);

        c.change(shown->plot);
        const QImage after = shown->Grab();
        EXPECT_NE(after, before);
        auto fresh = std::make_unique<PlotAndPreview>();
        c.setup(fresh->plot);
        c.change(fresh->plot);
        const QImage expected = fresh->Grab();
        EXPECT_EQ(shown->form.LastGeometry().picture, fresh->form.LastGeometry().picture);
        ASSERT_EQ(after.size(), expected.size());
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                ASSERT_EQ(Pixel(after, x, y), Pixel(expected, x, y)) << x << "," << y;
    }

    // A plot dressed for paper before every picture and undressed after it: each paint shows the
    // paper dress, never the screen's.
    plot.OnBeforePrint = TNotifyEvent([this](QObject*) { plot.SetBackGroundColor(clWhite); });
    plot.OnAfterPrint = TNotifyEvent([this](QObject*) { plot.SetBackGroundColor(clYellow); });
    for (int i = 0; i < 2; ++i) {
        const QImage img = Grab();
        const TRect r = form.LastGeometry().picture;
        EXPECT_EQ(Pixel(img, r.Left + 2, r.Top + 2), kWhite);
        EXPECT_EQ(plot.BackGroundColor(), clYellow);
    }
}

TEST_F(PreviewFixture, SettingsCancelChangesNothingAndOkTakesEveryField) {
    form.show();
    const QString caption = form.Caption();
    // Cancel after editing: nothing moves.
    OnSettingsShown([](TIkPlotPreviewSettingsForm* s) {
        EXPECT_EQ(s->PrintMarginLeftEdit->AsFloat(), 1.0);
        EXPECT_EQ(s->PrintOrientationRadioGroup->AsInteger(), 0);
        EXPECT_EQ(s->PrintDocumentNameEdit->AsString(), "Untitled");
        EXPECT_EQ(s->PrintPaperSizeComboBox->AsInteger(), 0);
        Type(s->PrintMarginLeftEdit, QStringLiteral("0.5"));
        QTest::mouseClick(s->Button2->Button(), Qt::LeftButton);
    });
    QTest::mouseClick(form.SettingsButton->Button(), Qt::LeftButton);
    EXPECT_EQ(plot.PrintMarginLeft(), 1.0);
    EXPECT_EQ(form.PrintMarginLeft, 1.0);
    EXPECT_EQ(form.Caption(), caption);
    Grab();
    EXPECT_LT(form.LastGeometry().pageWidth, form.LastGeometry().pageHeight);

    // OK: margins (an unreadable one reads 0), landscape by a click on its button, a new name and
    // A4 picked from the list; the plot takes all but the paper, the preview repaints landscape.
    OnSettingsShown([](TIkPlotPreviewSettingsForm* s) {
        Type(s->PrintMarginLeftEdit, QStringLiteral("0.5"));
        Type(s->PrintMarginTopEdit, QStringLiteral("abc"));
        Type(s->PrintMarginRightEdit, QStringLiteral("2"));
        Type(s->PrintMarginBottomEdit, QStringLiteral("0.25"));
        RenderWidget(s);  // the radio group lays its items out when painted
        const TPoint landscape = s->PrintOrientationRadioGroup->ItemCentre(1);
        QTest::mouseClick(s->PrintOrientationRadioGroup, Qt::LeftButton, {}, QPoint(landscape.X, landscape.Y));
        Type(s->PrintDocumentNameEdit, QStringLiteral("Report"));
        QComboBox* paper = s->PrintPaperSizeComboBox->Combo();
        EXPECT_FALSE(paper->isEditable());
        paper->setFocus();
        for (int i = 0; i < 3; ++i) QTest::keyClick(paper, Qt::Key_Down);
        QTest::mouseClick(s->Button1->Button(), Qt::LeftButton);
    });
    QTest::mouseClick(form.SettingsButton->Button(), Qt::LeftButton);
    EXPECT_EQ(plot.PrintMarginLeft(), 0.5);
    EXPECT_EQ(plot.PrintMarginTop(), 0.0);
    EXPECT_EQ(plot.PrintMarginRight(), 2.0);
    EXPECT_EQ(plot.PrintMarginBottom(), 0.25);
    EXPECT_EQ(plot.PrintOrientation(), poLandscape);
    EXPECT_EQ(plot.PrintDocumentName(), "Report");
    EXPECT_EQ(form.PrintSize, int(ippA4));
    EXPECT_EQ(form.Caption(), "Report (Preview)");
    const QImage img = Grab();
    const TIkPreviewGeometry& g = form.LastGeometry();
    EXPECT_GT(g.pageWidth, g.pageHeight);
    // A4 landscape in 600 x 400: 380 high, Round(380 / 8.27 * 11.69) wide.
    EXPECT_EQ(g.pageHeight, 380);
    EXPECT_EQ(g.pageWidth, 537);
    EXPECT_EQ(Pixel(img, g.page.Left + 2, g.page.Top + 2), kWhite);
    EXPECT_EQ(Pixel(img, g.page.Right + 3, g.page.Bottom + 3), kBlack);
}

TEST_F(PreviewFixture, CloseButtonEndsTheModalShowing) {
    QTimer::singleShot(0, [this] { QTest::mouseClick(form.CloseButton, Qt::LeftButton, {}, QPoint(10, 10)); });
    EXPECT_EQ(form.ShowModal(), int(mrOk));
}

TEST_F(PreviewFixture, RendersInBothLanguages) {
    EXPECT_EQ(form.Preview->Top(), 41);
    EXPECT_EQ(form.PrintButton->Glyph()->Width(), 20);
    form.resize(836, 563);
    QImage img = RenderWidget(&form);
    SaveTestImage(img, QStringLiteral("TIkPlotPreviewForm"));
    // The bar: the printer picture drawn without its key colour.
    const QPoint glyph = form.PrintButton->mapTo(&form, QPoint(4, 4));
    EXPECT_NE(Pixel(img, glyph.x(), glyph.y()), 0x808000u);

    // The plot's translation list reaches every text of the window, and of the settings form.
    plot.AddTranslation(QStringLiteral("Settings"), QStringLiteral("设置"));
    plot.AddTranslation(QStringLiteral("Close"), QStringLiteral("关闭"));
    plot.AddTranslation(QStringLiteral("Untitled (Preview)"), QStringLiteral("未命名（预览）"));
    form.DoTranslation();
    EXPECT_EQ(form.SettingsButton->Caption(), "设置");
    EXPECT_EQ(form.CloseButton->Caption(), "关闭");
    EXPECT_EQ(form.windowTitle(), "未命名（预览）");
    img = RenderWidget(&form);
    SaveTestImage(img, QStringLiteral("TIkPlotPreviewForm_zh"));

    for (auto [en, zh] : {std::pair{"Orientation", "方向"}, {"Portrait", "纵向"}, {"Landscape", "横向"}, {"Margin", "页边距"},
                          {"Document Name", "文档名称"}, {"Paper Size", "纸张大小"}, {"OK", "确定"}, {"Cancel", "取消"}})
        plot.AddTranslation(QString::fromUtf8(en), QString::fromUtf8(zh));
    TIkPlotPreviewSettingsForm settings;
    SaveTestImage(RenderWidget(&settings), QStringLiteral("TIkPlotPreviewSettingsForm"));
    plot.Master()->TranslateForm(&settings);
    EXPECT_EQ(settings.PrintOrientationRadioGroup->Items().value(1), "横向");
    EXPECT_EQ(settings.Button2->Caption(), "取消");
    SaveTestImage(RenderWidget(&settings), QStringLiteral("TIkPlotPreviewSettingsForm_zh"));
}

TEST_F(PreviewFixture, BeforeAndAfterPrintFramesEveryPaintAlsoWhenTheStartFails) {
    std::vector<std::string> log;
    QObject* before = nullptr;
    QObject* after = nullptr;
    TIkPlotToolBar* bar = plot.GetToolBar(0);
    bool fail = false;
    plot.OnBeforePrint = TNotifyEvent([&](QObject* sender) {
        before = sender;
        log.push_back(bar->Visible() ? "before, bar shown" : "before, bar hidden");
        if (fail) throw EIkError("no paper");
    });
    plot.OnAfterPrint = TNotifyEvent([&](QObject* sender) {
        after = sender;
        log.push_back(bar->Visible() ? "after, bar shown" : "after, bar hidden");
    });
    Grab();
    EXPECT_EQ(log, (std::vector<std::string>{"before, bar hidden", "after, bar shown"}));
    EXPECT_EQ(before, &form);
    EXPECT_EQ(after, &form);

    // A failing start: the tool bar comes back and the end is still announced; the failure is
    // shown, not swallowed.
    log.clear();
    fail = true;
    ScopedMessageService messages;
    Grab();
    EXPECT_EQ(log, (std::vector<std::string>{"before, bar hidden", "after, bar shown"}));
    EXPECT_TRUE(bar->Visible());
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_TRUE(messages->shown.back().text.contains(QStringLiteral("no paper")));
}

TEST_F(PreviewFixture, PreviewCommandOpensTheWindowWithThePlotsSettingsAndTheTargetsPaper) {
    RegisterPlotEditorKit();
    ScopedPdfPrintTarget target;
    target->SetPageSize(QPageSize(QPageSize::A4));
    plot.SetPrintMarginLeft(0.5);
    plot.SetPrintOrientation(poLandscape);
    plot.SetPrintDocumentName(QStringLiteral("Levels"));
    plot.AddTranslation(QStringLiteral("Close"), QStringLiteral("关闭"));
    PreviewAndCheck([&](TIkPlotPreviewForm* shown) {
        EXPECT_EQ(shown->ikComponent, &plot);
        EXPECT_EQ(shown->PrintMarginLeft, 0.5);
        EXPECT_EQ(shown->PrintOrientation, poLandscape);
        EXPECT_EQ(shown->PrintDocumentName, "Levels");
        EXPECT_EQ(shown->PrintSize, int(ippA4));
        EXPECT_EQ(shown->windowTitle(), "Levels (Preview)");
        EXPECT_EQ(shown->CloseButton->Caption(), "关闭");
    });
}

namespace {

// A print target whose pages are images (at 50 pixels per inch), so that a print can be looked at.
class ImagePrintTarget : public PdfPrintTarget {
public:
    ImagePrintTarget() { resolution = 50; }
    std::vector<QImage> pages;
    void BeginDoc() override {
        calls << QStringLiteral("begin");
        NewImagePage();
    }
    void NewPage() override {
        calls << QStringLiteral("page");
        painter_.reset();
        NewImagePage();
    }
    void EndDoc() override {
        calls << QStringLiteral("end");
        painter_.reset();
        pagesPrinted = int(pages.size());
    }
    bool Printing() const override { return painter_ != nullptr; }
    QPainter* Painter() override { return painter_.get(); }

private:
    void NewImagePage() {
        const QSize px = PaperSizePixels();
        pages.emplace_back(px, QImage::Format_RGB32);
        pages.back().fill(Qt::white);
        painter_ = std::make_unique<QPainter>(&pages.back());
    }
    std::unique_ptr<QPainter> painter_;
};

// The page boxes of a PDF file: the numbers of every "/MediaBox [...]".
std::vector<std::vector<double>> MediaBoxes(const QByteArray& pdf) {
    std::vector<std::vector<double>> boxes;
    static const QRegularExpression re(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    for (auto it = re.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        std::vector<double> box;
        for (const QString& n : it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) box.push_back(n.toDouble());
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

TEST_F(PreviewFixture, PrintGoesOutOnTheSheetTheSettingsPicked) {
    plot.SetPrintShowDialog(false);
    form.PrintSize = ippA4;
    form.PrintOrientation = poLandscape;
    plot.SetPrintOrientation(poLandscape);
    QString dir = QString::fromLocal8Bit(qgetenv("KOVA_TEST_OUTPUT"));
    if (dir.isEmpty()) dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    {
        ScopedPdfPrintTarget target;
        target->fileName = QDir(dir).filePath(QStringLiteral("print.pdf"));
        QFile::remove(target->fileName);
        QTest::mouseClick(form.PrintButton, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(target->PageSize().id(), QPageSize::A4);
        EXPECT_TRUE(target->Landscape());
        EXPECT_EQ(target->pagesPrinted, 1);
        QFile pdf(target->fileName);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const auto boxes = MediaBoxes(pdf.readAll());
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_EQ(boxes[0].size(), 4u);
        // A4 lying: 842 x 595 points.
        EXPECT_NEAR(boxes[0][2] - boxes[0][0], 842, 1);
        EXPECT_NEAR(boxes[0][3] - boxes[0][1], 595, 1);
    }
    // The same print on image pages: one landscape A4 page, the plot inside the margins.
    auto* images = new ImagePrintTarget;
    auto previous = SetPrintTarget(std::unique_ptr<IPrintTarget>(images));
    QTest::mouseClick(form.PrintButton, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(images->pages.size(), 1u);
    const QImage page = images->pages[0];
    SaveTestImage(page, QStringLiteral("print"));
    EXPECT_GT(page.width(), page.height());
    EXPECT_NEAR(page.width(), 50 * 297 / 25.4, 1);
    // One inch of margin is white; the plot's yellow starts inside it.
    EXPECT_EQ(Pixel(page, 25, 25), kWhite);
    EXPECT_EQ(Pixel(page, 55, 55), Rgb(clYellow));
    EXPECT_EQ(Pixel(page, page.width() - 25, page.height() - 25), kWhite);
    SetPrintTarget(std::move(previous));
}

TEST(IkPlotSave, GoesThroughTheRegisteredPicker) {
    RegisterPlotEditorKit();
    TIkCustomEditorForm window;
    auto* plot = new TIkPlot(&window, &window);
    plot->SetBounds(0, 0, 300, 200);
    const QString dir = QDir::temp().filePath(QStringLiteral("kova-plot-save"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    plot->SetDefaultSaveImageDirectory(dir);
    ScopedFileDialogService files;
    files->Answer(QDir(dir).filePath(QStringLiteral("levels.png")), 4);
    files->Answer(QDir(dir).filePath(QStringLiteral("levels2.png")), 4);
    plot->Save();
    plot->Save();
    ASSERT_EQ(files->asked.size(), 2u);
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("levels.png"))));
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath(QStringLiteral("levels2.png"))));
    EXPECT_EQ(files->asked[0].fileName, "Untitled");
    // The picker keeps its state: the start folder is offered the first time only, and the
    // dialog belongs to the plot's window.
    EXPECT_EQ(files->asked[0].initialDir, dir);
    EXPECT_NE(files->asked[1].initialDir, dir);
    EXPECT_EQ(files->asked[0].owner, &window);
    QDir(dir).removeRecursively();
}

// With the editor's sample Chinese list, the preview's Close button reads "Close": the list's
// price word "收盘" (the High/Low page's closing price) is not for a button, and the exact-match
// lookup would put it there, so the list has no entry for "Close".
TEST_F(PreviewFixture, TheSampleChineseListLeavesTheCloseButtonAButton) {
    RegisterPlotEditorKit();
    IkAddPlotEditorChineseSample(&plot);
    PreviewAndCheck([&](TIkPlotPreviewForm* shown) {
        EXPECT_EQ(shown->CloseButton->Caption(), "Close");
        EXPECT_NE(shown->CloseButton->Caption(), QString::fromUtf8("收盘"));
        shown->resize(836, 563);
        const QImage img = RenderWidget(shown);
        SaveTestImage(img, QStringLiteral("TIkPlotPreviewForm_sample_zh"));
        // The button bar carries dark text on each button.
        for (QWidget* b : {static_cast<QWidget*>(shown->SettingsButton), static_cast<QWidget*>(shown->CloseButton)}) {
            const QRect r(b->mapTo(shown, QPoint(0, 0)), b->size());
            int dark = 0;
            for (int y = r.top() + 3; y < r.bottom() - 3; ++y)
                for (int x = r.left() + 3; x < r.right() - 3; ++x) dark += qGray(img.pixel(x, y)) < 100;
            EXPECT_GT(dark, 10) << b->objectName().toStdString();
        }
    });
}
