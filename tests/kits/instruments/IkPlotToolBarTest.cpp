// The plot's tool bar: every picture a button asks for exists in both sizes, each button's action
// and the before-event that can cancel it, the button groups, the cursor and select down states,
// and the row as drawn (spacers, small buttons, greyed tracking buttons, clicks through the window).
#include <gtest/gtest.h>

#include "platform/gui/PrintTarget.h"
#include "platform/gui/Services.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <vector>

using iktest::Px;

namespace {

struct ToolBarPlot : PlotTest {
    // Where the copy, save and print buttons lead.
    ScopedClipboardService clipboard;
    ScopedFileDialogService dialogs;
    ScopedPdfPrintTarget printer;
    QTemporaryDir printDir;
    std::unique_ptr<TIkXYPlot> plot;
    TIkPlotToolBar* bar = nullptr;
    TIkPlotAxis *x = nullptr, *y = nullptr;
    // "b<type>" for a before-event, "<type>" for a reported click.
    std::vector<QString> events;
    int cancelType = -1;

    void SetUp() override {
        PlotTest::SetUp();
        printer->fileName = printDir.filePath(QStringLiteral("toolbar.pdf"));
        plot = std::make_unique<TIkXYPlot>();
        plot->SetBounds(0, 0, 640, 300);
        bar = plot->GetToolBar(0);
        x = plot->GetXAxis(0);
        y = plot->GetYAxis(0);
        plot->GetChannel(0)->AddXY(0, 0);
        plot->GetChannel(0)->AddXY(100, 50);
        plot->OnBeforeToolBarButtonClick = TEvent<int, int, bool&>([this](int, int type, bool& cancel) {
            events.push_back(QStringLiteral("b%1").arg(type));
            if (type == cancelType) cancel = true;
        });
        plot->OnToolBarButtonClick =
            TEvent<int, int>([this](int, int type) { events.push_back(QString::number(type)); });
    }
    void TearDown() override {
        plot.reset();
        PlotTest::TearDown();
    }
    QImage Render() {
        plot->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        return plot->RenderImage();
    }
    static QString B(int t) { return QStringLiteral("b%1").arg(t); }
    static QString C(int t) { return QString::number(t); }
};

// Pixels of a button's rectangle that are neither the face nor its edges: the picture's.
int PicturePixels(const QImage& img, const TRect& r, TColor colour) {
    int n = 0;
    for (int py = r.Top + 3; py < r.Bottom - 3; ++py)
        for (int px = r.Left + 3; px < r.Right - 3; ++px) n += Px(img, px, py) == colour;
    return n;
}

TEST_F(ToolBarPlot, EveryPictureTheButtonsAskForIsDrawnInItsSize) {
    for (bool small : {false, true}) {
        bar->SetSmallButtons(small);
        for (TIkPlotToolBarButton* b : bar->Buttons()) {
            if (b->Style() != iptbbsButton) continue;
            const QImage picture = IkPlotToolBarPicture(b->ImageName());
            ASSERT_FALSE(picture.isNull()) << b->ImageName().toStdString();
            EXPECT_EQ(picture.size(), QSize(small ? 16 : 24, small ? 16 : 24)) << b->ImageName().toStdString();
            EXPECT_EQ(b->ImageName().startsWith(QLatin1String("SMALL")), small);
            // Teal around the drawing, and a drawing.
            int teal = 0;
            for (int py = 0; py < picture.height(); ++py)
                for (int px = 0; px < picture.width(); ++px) teal += picture.pixel(px, py) == qRgb(0, 128, 128);
            EXPECT_GT(teal, 0) << b->ImageName().toStdString();
            EXPECT_LT(teal, picture.width() * picture.height() * 9 / 10) << b->ImageName().toStdString();
        }
    }
    EXPECT_EQ(IkPlotToolBarPictureNames().size(), 28);
    EXPECT_TRUE(IkPlotToolBarPicture(QStringLiteral("NOSUCH")).isNull());
}

TEST_F(ToolBarPlot, ButtonsDrawTheirPicturesWithTheTealKeyTransparentAndReloadAfterASizeChange) {
    bar->SetShowPreviewButton(true);
    Render();
    QImage img = kovatest::RenderAndSave(plot.get(), QStringLiteral("ik_plot_toolbar"));
    // Each visible button loaded its picture once, 24 pixels wide, teal made transparent.
    int visibleButtons = 0;
    for (TIkPlotToolBarButton* b : bar->Buttons())
        if (b->Visible() && b->Style() == iptbbsButton) ++visibleButtons;
    EXPECT_EQ(int(bar->ImageList().Images.size()), visibleButtons);
    EXPECT_EQ(bar->ImageList().Width, 24);
    TIkPlotToolBarButton* print = bar->Button(iptbbtPrint);
    EXPECT_EQ(print->Width(), 30);
    EXPECT_EQ(PicturePixels(img, print->DrawRect(), TColorOf(0x808000)), 0);
    EXPECT_GT(PicturePixels(img, print->DrawRect(), clWhite), 20);
    // The tool bar is 36 pixels thick, its buttons in one row from Left + 3.
    EXPECT_EQ(bar->DrawRect().Height(), 36);
    EXPECT_EQ(bar->Buttons().front()->Left(), bar->DrawRect().Left + 3);
    bar->SetSmallButtons(true);
    EXPECT_TRUE(bar->ImageList().Images.empty());
    img = Render();
    EXPECT_EQ(bar->DrawRect().Height(), 28);
    EXPECT_EQ(print->Width(), 22);
    EXPECT_EQ(bar->ImageList().Width, 16);
    EXPECT_EQ(int(bar->ImageList().Images.size()), visibleButtons);
    EXPECT_GT(PicturePixels(img, print->DrawRect(), clWhite), 8);
    // A name the picture table lacks fails when the button draws.
    print->SetImageName(QStringLiteral("NOSUCH"));
    print->SetImageIndex(-1);
    QImage scratch(10, 10, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    EXPECT_THROW(print->Draw(&canvas, clBtnFace), EIkError);
}

TEST_F(ToolBarPlot, HidingButtonsHidesTheirSpacerAndCloseTheRow) {
    Render();
    TIkPlotToolBarButton* zoomBox = bar->Button(iptbbtZoomBox);
    const int before = zoomBox->Left();
    bar->SetShowZoomInOutButtons(false);
    EXPECT_FALSE(bar->ShowZoomInOutButtons());
    EXPECT_FALSE(bar->Button(iptbbtZoomOut)->Visible());
    Render();
    // Two 30-pixel buttons and their 10-pixel spacer are gone.
    EXPECT_EQ(zoomBox->Left(), before - 70);
    bar->SetShowAxesModeButtons(false);
    bar->SetShowResumeButton(false);
    bar->SetShowPauseButton(false);
    Render();
    EXPECT_EQ(zoomBox->Left(), bar->DrawRect().Left + 3);
}

TEST_F(ToolBarPlot, TrackingButtonsAreEnabledByTheAxesTrackingAndGreyedOtherwise) {
    x->SetTrackingEnabled(true);
    y->SetTrackingEnabled(true);
    QImage img = Render();
    TIkPlotToolBarButton* resume = bar->Button(iptbbtResume);
    TIkPlotToolBarButton* pause = bar->Button(iptbbtPause);
    EXPECT_FALSE(resume->Enabled());
    EXPECT_TRUE(pause->Enabled());
    // The resume picture's green is greyed while it is disabled.
    const TColor green = TColorOf(0x00C000);
    EXPECT_EQ(PicturePixels(img, resume->DrawRect(), green), 0);
    // A click on the pause button through the window stops tracking.
    const TRect r = pause->DrawRect();
    QTest::mouseClick(plot.get(), Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    EXPECT_FALSE(x->TrackingEnabled());
    EXPECT_FALSE(y->TrackingEnabled());
    EXPECT_EQ(events, (std::vector<QString>{B(iptbbtPause), C(iptbbtPause)}));
    img = plot->RenderImage();
    EXPECT_TRUE(resume->Enabled());
    EXPECT_FALSE(pause->Enabled());
    EXPECT_GT(PicturePixels(img, resume->DrawRect(), green), 20);
}

TEST_F(ToolBarPlot, EachActionReportsItsClickAfterItsBeforeEvent) {
    struct Case {
        void (*click)(TIkPlotToolBar&);
        TIkPlotToolBarButtonType type;
    };
    const Case cases[] = {
        {[](TIkPlotToolBar& b) { b.DoButtonClickResume(); }, iptbbtResume},
        {[](TIkPlotToolBar& b) { b.DoButtonClickPause(); }, iptbbtPause},
        {[](TIkPlotToolBar& b) { b.DoButtonClickScrollAxesMode(); }, iptbbtScrollAxesMode},
        {[](TIkPlotToolBar& b) { b.DoButtonClickZoomAxesMode(); }, iptbbtZoomAxesMode},
        {[](TIkPlotToolBar& b) { b.DoButtonClickSelect(); }, iptbbtSelect},
        {[](TIkPlotToolBar& b) { b.DoButtonClickZoomBox(); }, iptbbtZoomBox},
        {[](TIkPlotToolBar& b) { b.DoButtonClickCursor(); }, iptbbtCursor},
        {[](TIkPlotToolBar& b) { b.DoButtonClickCopy(); }, iptbbtCopy},
        {[](TIkPlotToolBar& b) { b.DoButtonClickSave(); }, iptbbtSave},
        {[](TIkPlotToolBar& b) { b.DoButtonClickPrint(); }, iptbbtPrint},
        {[](TIkPlotToolBar& b) { b.DoButtonClickPreview(); }, iptbbtPreview},
    };
    for (const Case& c : cases) {
        events.clear();
        c.click(*bar);
        EXPECT_EQ(events, (std::vector<QString>{B(c.type), C(c.type)})) << c.type;
    }
    // Copy, save and print reached the clipboard, the file dialog and the printer.
    EXPECT_EQ(clipboard->contents.size(), 1u);
    EXPECT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(printer->calls, QStringList({"dialog", "begin", "end"}));
    // The zoom actions pause first, with the pause's own events.
    events.clear();
    bar->DoButtonClickZoomIn();
    EXPECT_EQ(events, (std::vector<QString>{B(iptbbtZoomIn), B(iptbbtPause), C(iptbbtPause), C(iptbbtZoomIn)}));
    // The edit action ends with the editor: no after-event.
    events.clear();
    bar->DoButtonClickEdit();
    EXPECT_EQ(events, (std::vector<QString>{B(iptbbtEdit)}));
}

TEST_F(ToolBarPlot, ACancelledBeforeEventLeavesEveryStateUnchanged) {
    x->SetTrackingEnabled(true);
    y->SetTrackingEnabled(true);
    const double span = x->Span();
    cancelType = iptbbtZoomIn;
    bar->DoButtonClickZoomIn();
    EXPECT_EQ(events, (std::vector<QString>{B(iptbbtZoomIn)}));
    EXPECT_TRUE(x->TrackingEnabled());
    EXPECT_DOUBLE_EQ(x->Span(), span);
    cancelType = iptbbtSelect;
    bar->DoButtonClickSelect();
    EXPECT_FALSE(bar->SelectActive());
    cancelType = iptbbtZoomAxesMode;
    bar->DoButtonClickZoomAxesMode();
    EXPECT_TRUE(bar->Button(iptbbtScrollAxesMode)->Down());
    EXPECT_EQ(x->Mode, ipamScroll);
    cancelType = iptbbtCursor;
    bar->DoButtonClickCursor();
    EXPECT_FALSE(bar->CursorActive());
}

TEST_F(ToolBarPlot, ButtonGroupsAndAxisModesAndZoomFactors) {
    // Zoom box then select: select down, zoom box up; select again: both up.
    bar->DoButtonClickZoomBox();
    EXPECT_TRUE(bar->ZoomBoxActive());
    bar->DoButtonClickSelect();
    EXPECT_TRUE(bar->SelectActive());
    EXPECT_FALSE(bar->ZoomBoxActive());
    EXPECT_TRUE(plot->GetSelectActive());
    bar->DoButtonClickSelect();
    EXPECT_FALSE(bar->SelectActive());
    EXPECT_FALSE(bar->ZoomBoxActive());
    // The axes-mode pair always has one down, and sets every axis.
    TIkPlotToolBarButton* scroll = bar->Button(iptbbtScrollAxesMode);
    TIkPlotToolBarButton* zoom = bar->Button(iptbbtZoomAxesMode);
    EXPECT_TRUE(scroll->Down());
    for (int i = 0; i < 2; ++i) {
        bar->DoButtonClickZoomAxesMode();
        EXPECT_TRUE(zoom->Down());
        EXPECT_FALSE(scroll->Down());
        EXPECT_EQ(x->Mode, ipamZoom);
        EXPECT_EQ(y->Mode, ipamZoom);
    }
    bar->DoButtonClickScrollAxesMode();
    EXPECT_TRUE(scroll->Down());
    EXPECT_FALSE(zoom->Down());
    EXPECT_EQ(x->Mode, ipamScroll);
    // Zoom in and out by the factor about the middle; a log axis by a decade.
    bar->SetZoomInOutFactor(0.5);
    EXPECT_DOUBLE_EQ(bar->ZoomInOutFactor(), 1.0);
    bar->SetZoomInOutFactor(4);
    x->SetMinSpan(0, 100);
    y->SetScaleType(ipstLog10);
    y->SetMinSpan(1, 999);
    x->SetTrackingEnabled(true);
    bar->DoButtonClickZoomIn();
    EXPECT_FALSE(x->TrackingEnabled());
    EXPECT_DOUBLE_EQ(x->Span(), 25);
    EXPECT_DOUBLE_EQ(x->Min(), 37.5);
    const double logSpanIn = y->Span();
    EXPECT_LT(logSpanIn, 999);
    bar->DoButtonClickZoomOut();
    EXPECT_DOUBLE_EQ(x->Span(), 100);
    EXPECT_DOUBLE_EQ(x->Min(), 0);
    EXPECT_NEAR(y->Span(), 999, 1e-6);
}

TEST_F(ToolBarPlot, CursorButtonShowsTheDataCursorsAndResumeTurnsEverythingOff) {
    ASSERT_GT(plot->DataCursorCount(), 0);
    TIkPlotDataCursor* cursor = plot->GetDataCursor(0);
    cursor->SetVisible(false);
    x->SetTrackingEnabled(true);
    bar->DoButtonClickCursor();
    EXPECT_TRUE(bar->CursorActive());
    EXPECT_TRUE(cursor->Visible());
    EXPECT_TRUE(cursor->UserSelected());
    EXPECT_FALSE(x->TrackingEnabled());
    bar->DoButtonClickSelect();
    EXPECT_TRUE(plot->GetSelectActive());
    // Resume: the cursor and select actions run with their own events, then tracking resumes.
    events.clear();
    bar->DoButtonClickResume();
    EXPECT_EQ(events, (std::vector<QString>{B(iptbbtResume), B(iptbbtCursor), C(iptbbtCursor), B(iptbbtSelect),
                                            C(iptbbtSelect), C(iptbbtResume)}));
    EXPECT_FALSE(bar->CursorActive());
    EXPECT_FALSE(cursor->Visible());
    EXPECT_FALSE(cursor->UserSelected());
    EXPECT_FALSE(plot->GetSelectActive());
    EXPECT_TRUE(x->TrackingEnabled());
    EXPECT_TRUE(y->TrackingEnabled());
    bar->TurnOffCursor();
    EXPECT_FALSE(bar->CursorActive());
}

TEST_F(ToolBarPlot, HoveringAButtonShowsItsTranslatedHintBelowIt) {
    Render();
    plot->OnToolBarCustomizeHint = TIkPlotObjectCustomizeTextEvent([](int index, QString& text) {
        if (index == 0) text += QStringLiteral("!");
    });
    TIkPlotToolBarButton* save = bar->Button(iptbbtSave);
    TIkHintData hint;
    TIkPlotMouseData data;
    save->DoMouseHint(data, hint);
    EXPECT_EQ(hint.Text, "Save to File!");
    EXPECT_EQ(hint.Top, save->Bottom() + 3);
    EXPECT_EQ(hint.Left, save->Left());
    EXPECT_GT(hint.Width, 4);
    // The object under the mouse is the button, not the bar; the bar's own edge is the bar.
    EXPECT_EQ(bar->GetMouseObject(save->Left() + 2, save->Top() + 2), save);
    EXPECT_EQ(bar->GetMouseObject(save->Right(), save->Top() + 2), bar->Button(iptbbtPrint));
    EXPECT_EQ(bar->GetMouseObject(bar->DrawRect().Left + 1, bar->DrawRect().Top + 1), bar);
}

}  // namespace
