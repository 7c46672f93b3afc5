// The splash screen: showing while the main form is created, closing on its time-out or when
// the main form is shown, fades in virtual time, the main form's OnShow hook (no recursion, no
// dangling pointers), the progress bar, the content layers and the stored defaults.
#include "kits/styled/SkKitExtras.h"
#include "kits/styled/SkSplashScreen.h"
#include "platform/core/Clock.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/WindowDefinition.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

using kova::platform::VirtualClock;

namespace {

// The fixture registers the kit extras and points the kit timers at the virtual clock, so
// clock.advance drives time-outs, fades and animations. TearDown delivers pending deleteLater
// deletions before it unhooks the clock.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyledKitExtras();
        SetSkKitClock(&clock);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetSkKitClock(nullptr);
    }
    // Tests call Flush at their end so windows the splash deletes later are destroyed while the
    // test still runs.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    VirtualClock clock;
};

// A background picture drawn here: a dark blue gradient with a lighter band.
QByteArray BackgroundPng(int w = 600, int h = 330) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient grad(0, 0, 0, h);
    grad.setColorAt(0, QColor(20, 40, 90));
    grad.setColorAt(1, QColor(5, 10, 30));
    p.fillRect(img.rect(), grad);
    // The lighter band is 40 pixels high around the middle: for h = 330 it covers rows 145 to 184.
    p.fillRect(QRect(0, h / 2 - 20, w, 40), QColor(40, 80, 150));
    p.end();
    return EncodePng(img);
}

// The main window's splash as its window definition sets it.
void ConfigureAsMainWindowSplash(TSkSmoothSplashScreen& s) {
    // The time-out counts milliseconds of the kit clock: the first test closes the splash exactly
    // after 99 + 1 of them.
    s.SetTimeOut(100);
    s.SetCloseOnTimeout(true);
    s.SetDisplayStyle(dsNormal);
    TGDIPFill* f = s.Fill();
    f->Picture()->LoadFromStream(BackgroundPng());
    f->SetPicturePosition(ppBottomCenter);
    // As the tests here show, a fill opacity below 255 gives a layered (ForcedTransparent) window.
    f->SetOpacity(249);
    // With every fill colour set to clNone, only the picture and the texts are drawn.
    f->SetColor(clNone);
    f->SetColorTo(clNone);
    f->SetColorMirror(clNone);
    f->SetColorMirrorTo(clNone);
    f->SetBorderColor(clNone);
    f->SetShadowColor(clNone);
    f->SetRounding(0);
    TBasicProgramInfo* info = s.BasicProgramInfo();
    info->SetAutoLoad(false);
    TSplashHeadingText* name = info->ProgramName();
    name->SetText(QStringLiteral("KOVA DSP Processor Editor"));
    name->Font()->SetName(QStringLiteral("Tahoma"));
    name->Font()->SetHeight(-29);
    name->Font()->SetStyle(TFontStyles(fsBold));
    // ilCustom makes PosX and PosY place the text; the pixel probes of the first test look at
    // those points.
    name->SetLocation(ilCustom);
    name->SetPosX(70);
    name->SetPosY(130);
    name->SetColorStart(clWhite);
    name->SetColorEnd(clWhite);
    TSplashHeadingText* version = info->ProgramVersion();
    version->SetText(QStringLiteral("Ver 1.3"));
    version->Font()->SetHeight(-19);
    version->SetLocation(ilCustom);
    version->SetPosX(490);
    version->SetPosY(140);
    version->SetColorStart(clWhite);
    version->SetColorEnd(clWhite);
    s.ListItems()->Add()->SetHTMLText(QStringLiteral("<FONT size=\"20\" color=\"clWhite\">Loading Program....</FONT><br>"));
    TListItemsRect* r = s.ListItemsSettings()->Rect();
    r->SetLeft(180);
    r->SetTop(210);
    r->SetWidth(500);
    r->SetHeight(250);
    s.ListItemsSettings()->HTMLFont()->SetHeight(-11);
    s.ProgressBar()->SetVisible(false);
}

// Counts pixels inside r, clipped to the image, whose three channels are each within tol of c.
// With tol 30 and white, (230, 240, 255) counts and (220, 255, 255) does not. Pixels with alpha 0
// never count, so the transparent parts of a layered buffer are ignored.
int CountNear(const QImage& img, const QRect& r, QColor c, int tol) {
    int n = 0;
    const QRect a = r.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
                std::abs(p.blue() - c.blue()) <= tol && p.alpha() > 0)
                ++n;
        }
    return n;
}

}  // namespace

TEST_F(SplashTest, MainWindowSplashShowsLayeredAtFullOpacityAndClosesOnItsTimeOut) {
    TSkSmoothSplashScreen s;
    ConfigureAsMainWindowSplash(s);
    int closed = 0;
    s.SetOnClose(TNotifyEvent([&](QObject*) { ++closed; }));
    s.Show();
    ASSERT_TRUE(s.Showing());
    TSplashScreenWindow* w = s.SplashWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ForcedTransparent());
    // dsNormal does not fade, so the layered window is at full opacity as soon as it is shown.
    EXPECT_EQ(w->Opacity(), 255);
    EXPECT_FALSE(s.Fading());
    // Picture 600 x 330 plus twice the half border of width 1.
    EXPECT_EQ(w->width(), 602);
    EXPECT_EQ(w->height(), 332);

    const QImage img = w->MainBuffer();
    SaveTestImage(img, QStringLiteral("splash-main-window"));
    // The program name in white around (70, 130), the version at (490, 140), the list line at
    // (180, 210).
    EXPECT_GT(CountNear(img, QRect(70, 130, 300, 35), Qt::white, 30), 300);
    EXPECT_GT(CountNear(img, QRect(490, 140, 80, 25), Qt::white, 30), 80);
    EXPECT_GT(CountNear(img, QRect(180, 210, 280, 35), Qt::white, 30), 200);

    // The time-out is reached only at exactly 100 ms. Closing then frees the window and calls
    // OnClose once; a later Hide finds nothing to close and calls no handler.
    clock.advance(99);
    EXPECT_TRUE(s.Showing());
    clock.advance(1);
    EXPECT_FALSE(s.Showing());
    EXPECT_EQ(s.SplashWindow(), nullptr);
    EXPECT_EQ(closed, 1);
    s.Hide();  // hiding a hidden splash does nothing
    EXPECT_EQ(closed, 1);
}

// The splash is shown by Loaded because AutoShow is set, and with CloseOnTimeout off it survives
// 5000 ms. Showing the main form closes it through the hooked OnShow, which also runs the form's
// own handler once. Afterwards the handler named "FormShow" is back in place, so the next show
// calls it alone.
TEST_F(SplashTest, StaysUntilTheMainFormIsShownWhoseOwnHandlerRunsOnce) {
    TForm mainForm;
    mainForm.resize(200, 100);
    int ownShows = 0;
    mainForm.SetOnShow(TNotifyEvent([&](QObject*) { ++ownShows; }, QStringLiteral("FormShow")));
    auto* s = new TSkSmoothSplashScreen(&mainForm);  // owned by the main form
    s->SetDisplayStyle(dsNormal);
    s->SetCloseOnTimeout(false);
    s->Loaded();  // AutoShow: shows while the main form is being created
    ASSERT_TRUE(s->Showing());
    EXPECT_EQ(s->MainForm(), &mainForm);
    clock.advance(5000);
    EXPECT_TRUE(s->Showing());

    mainForm.show();
    EXPECT_FALSE(s->Showing());
    EXPECT_EQ(ownShows, 1);
    EXPECT_EQ(mainForm.OnShow().HandlerName(), QStringLiteral("FormShow"));
    mainForm.hide();
    mainForm.show();
    EXPECT_EQ(ownShows, 2);
    Flush();
}

// Showing twice keeps the same window, and hooking the same form again must not make the hook call
// itself. A single show of the form therefore runs the own handler exactly once and restores it.
TEST_F(SplashTest, ShowTwiceAndHookingTheSameFormAgainNeverRecurse) {
    TForm mainForm;
    int ownShows = 0;
    mainForm.SetOnShow(TNotifyEvent([&](QObject*) { ++ownShows; }, QStringLiteral("FormShow")));
    TSkSmoothSplashScreen s;
    s.SetDisplayStyle(dsNormal);
    s.SetMainForm(&mainForm);
    s.Show();
    TSplashScreenWindow* first = s.SplashWindow();
    s.Show();  // already showing: nothing
    EXPECT_EQ(s.SplashWindow(), first);
    s.SetMainForm(&mainForm);  // the same form again
    s.Hide();
    s.Show();  // hooks the form a second time
    s.Show();
    mainForm.show();
    EXPECT_EQ(ownShows, 1);
    EXPECT_FALSE(s.Showing());
    EXPECT_EQ(mainForm.OnShow().HandlerName(), QStringLiteral("FormShow"));
    Flush();
}

TEST_F(SplashTest, SettingMainFormMovesTheHook) {
    TForm a, b;
    a.SetOnShow(TNotifyEvent([](QObject*) {}, QStringLiteral("AShow")));
    b.SetOnShow(TNotifyEvent([](QObject*) {}, QStringLiteral("BShow")));
    TSkSmoothSplashScreen s;
    s.SetDisplayStyle(dsNormal);
    s.SetMainForm(&a);
    s.Show();
    // While the splash shows, the form's OnShow is the splash's hook, so its handler name differs.
    EXPECT_NE(a.OnShow().HandlerName(), QStringLiteral("AShow"));
    // Moving the main form gives a back its handler and hooks b instead. Showing b closes the
    // splash and restores b's handler.
    s.SetMainForm(&b);
    EXPECT_EQ(a.OnShow().HandlerName(), QStringLiteral("AShow"));
    EXPECT_NE(b.OnShow().HandlerName(), QStringLiteral("BShow"));
    b.show();
    EXPECT_FALSE(s.Showing());
    EXPECT_EQ(b.OnShow().HandlerName(), QStringLiteral("BShow"));
    Flush();
}

// The inner splash is destroyed while still fading in. Its window goes with it, the form's own
// OnShow is back, and advancing the clock must not reach any of its timers.
TEST_F(SplashTest, DestroyingTheComponentOrTheWindowLeavesNoDanglingPointer) {
    TForm mainForm;
    int ownShows = 0;
    mainForm.SetOnShow(TNotifyEvent([&](QObject*) { ++ownShows; }, QStringLiteral("FormShow")));
    QPointer<TSplashScreenWindow> window;
    {
        TSkSmoothSplashScreen s;
        s.SetDisplayStyle(dsFadeInOut);
        s.SetMainForm(&mainForm);
        s.Show();
        window = s.SplashWindow();
        ASSERT_TRUE(window);
    }
    EXPECT_FALSE(window);  // closed with its component
    mainForm.show();       // the hook is gone: only the form's own handler runs
    EXPECT_EQ(ownShows, 1);
    clock.advance(1000);   // no timer of the component fires any more

    TSkSmoothSplashScreen s2;
    s2.SetDisplayStyle(dsNormal);
    s2.Show();
    // When another owner deletes the window, the splash notices. It reports not showing and a null
    // window, Hide and Refresh do nothing harmful, and Show builds a new window.
    delete s2.SplashWindow();  // freed by someone else
    EXPECT_FALSE(s2.Showing());
    EXPECT_EQ(s2.SplashWindow(), nullptr);
    s2.Hide();
    s2.Refresh();
    s2.Show();  // a new window
    EXPECT_TRUE(s2.Showing());
    Flush();
}

TEST_F(SplashTest, FadesRunOnTheKitTimers) {
    // Opaque fill: a normal window fading its alpha from 5 to MaxOpacity in steps of 5.
    TSkSmoothSplashScreen s;
    s.SetMaxOpacity(255);
    s.Show();
    TSplashScreenWindow* w = s.SplashWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ForcedTransparent());
    // Fade-in: alpha starts at 5 and one step of 5 is taken at once, giving 10. Each further 5 ms
    // adds 5, so 48 steps reach 10 + 240 = 250, and the next step stops at 255 and ends the fade.
    EXPECT_EQ(w->AlphaBlendValue(), 10);  // 5, and the first step at once
    EXPECT_TRUE(s.Fading());
    clock.advance(5 * 48);
    EXPECT_EQ(w->AlphaBlendValue(), 250);
    clock.advance(5);
    EXPECT_EQ(w->AlphaBlendValue(), 255);
    EXPECT_FALSE(s.Fading());

    // Hiding fades out (steps of 20 every 15 ms down to 10), then frees the window.
    int closed = 0;
    s.SetOnClose(TNotifyEvent([&](QObject*) { ++closed; }));
    QPointer<TSplashScreenWindow> fading(w);
    s.Hide();
    EXPECT_FALSE(s.Showing());
    EXPECT_EQ(closed, 0);
    // Fade-out: Hide takes one step of 20 at once, 255 to 235, and each 15 ms takes another.
    // OnClose comes within twelve more steps, 180 ms, and only then is the window deleted later.
    EXPECT_EQ(w->AlphaBlendValue(), 235);
    clock.advance(15 * 12);
    EXPECT_EQ(closed, 1);
    Flush();
    EXPECT_FALSE(fading);

    // Layered: opacity 5, +20 per 5 ms, 13 updates up to 255.
    TSkSmoothSplashScreen t;
    t.Fill()->SetOpacity(200);
    t.Show();
    TSplashScreenWindow* lw = t.SplashWindow();
    ASSERT_TRUE(lw->ForcedTransparent());
    // Layered fade: 5 plus an immediate step of 20 gives 25, eleven steps of 5 ms give 245, and
    // the next one clamps to 255.
    EXPECT_EQ(lw->Opacity(), 25);
    clock.advance(5 * 11);
    EXPECT_EQ(lw->Opacity(), 245);
    clock.advance(5);
    EXPECT_EQ(lw->Opacity(), 255);
    EXPECT_FALSE(t.Fading());
    Flush();
}

TEST_F(SplashTest, InvalidatingALayeredWindowDoesNotChangeItsPictureOnlyRefreshDoes) {
    TSkSmoothSplashScreen s;
    ConfigureAsMainWindowSplash(s);
    s.Show();
    TSplashScreenWindow* w = s.SplashWindow();
    const QImage before = w->MainBuffer();
    s.BasicProgramInfo()->ProgramVersion()->SetColorStart(clRed);
    s.BasicProgramInfo()->ProgramVersion()->SetColorEnd(clRed);
    // SetTextRendering only invalidates. A layered window keeps its last drawn buffer until
    // Refresh redraws it with the red version text.
    s.SetTextRendering(tAntiAlias);  // invalidates
    EXPECT_EQ(w->MainBuffer(), before);
    s.Refresh();
    EXPECT_NE(w->MainBuffer(), before);
    EXPECT_GT(CountNear(w->MainBuffer(), QRect(490, 140, 80, 25), Qt::red, 40), 40);
    s.Hide();
    Flush();
}

TEST_F(SplashTest, ItemsListLinesTopLayerAndProgramInfoRender) {
    TSkSmoothSplashScreen s;
    s.SetDisplayStyle(dsNormal);
    s.SetWidth(400);
    s.SetHeight(260);
    s.Fill()->SetColor(TColorOf(0xF0E0D0));
    s.Fill()->SetColorTo(TColorOf(0xA06040));
    s.Fill()->SetBorderColor(clNavy);
    s.Fill()->SetRounding(10);
    TBasicProgramInfo* info = s.BasicProgramInfo();
    info->ProgramName()->SetText(QStringLiteral("Name"));
    info->ProgramName()->SetLocation(ilTopRight);
    info->ProgramVersion()->SetText(QStringLiteral("1.3"));
    info->ProgramVersion()->SetLocation(ilTopRight);
    info->ProgramVersion()->SetColorStart(clMaroon);
    info->ProgramVersion()->SetColorEnd(clNone);  // gradient falls back to solid
    info->SetCopyRight(QStringLiteral("(c) KOVA"));
    info->SetCopyRightLocation(ilBottomLeft);
    TSplashItem* item = s.Items()->Add();
    item->SetText(QStringLiteral("item text"));
    item->SetPosX(20);
    item->SetPosY(200);
    for (int i = 0; i < 10; ++i)
        s.ListItems()->Add()->SetHTMLText(QStringLiteral("<b>line %1</b> of the list").arg(i));
    s.ListItemsSettings()->Rect()->SetTop(60);
    s.ListItemsSettings()->Rect()->SetHeight(100);
    TSkSplashTopLayerItem* top = s.TopLayerItems()->Add();
    top->SetLeft(250);
    top->SetTop(120);
    top->SetWidth(120);
    top->SetHeight(60);
    top->Fill()->SetColor(clYellow);
    top->Fill()->SetColorTo(clYellow);
    top->Fill()->SetRounding(6);
    top->HTMLText()->SetText(QStringLiteral("<font color=\"#0000ff\">top layer</font>"));
    top->HTMLText()->SetLocation(cpCenterCenter);
    s.ProgressBar()->SetVisible(true);
    s.ProgressBar()->SetValueVisible(true);
    s.ProgressBar()->SetLeft(20);
    s.ProgressBar()->SetTop(225);
    s.ProgressBar()->SetWidth(200);
    s.ProgressBar()->SetHeight(17);
    s.ProgressBar()->ProgressFill()->SetColor(clLime);
    s.ProgressBar()->ProgressFill()->SetColorTo(clGreen);
    s.ProgressBar()->SetPosition(40);
    s.Show();
    TSplashScreenWindow* w = s.SplashWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ForcedTransparent());
    const QImage img = w->RenderToImage();
    SaveTestImage(img, QStringLiteral("splash-content"));

    // Ten lines in a 100-pixel area: the last ones show, the first shown starts at the area's
    // top, and the hidden ones keep (-1) tops and bottoms.
    TSplashListItems* list = s.ListItems();
    int firstShown = -1;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Item(i)->DisplayRect().Top != -1) {
            firstShown = i;
            break;
        }
    ASSERT_GT(firstShown, 0);
    EXPECT_EQ(list->Item(firstShown)->DisplayRect().Top, 60);
    EXPECT_EQ(list->Item(0)->DisplayRect().Bottom, -1);
    // The area ends at 60 + 100 = 160; eight pixels are allowed beyond it.
    EXPECT_LE(list->Item(list->Count() - 1)->DisplayRect().Bottom, 160 + 8);
    // Version drawn in solid maroon at the right edge, the name to its left.
    EXPECT_GT(CountNear(img, QRect(300, 0, 100, 40), QColor(128, 0, 0), 40), 20);
    // The top layer is 120 x 60 = 7200 pixels, and more than 3000 of them must be its yellow fill.
    // Blue pixels inside come from the HTML text.
    EXPECT_GT(CountNear(img, QRect(250, 120, 120, 60), QColor(255, 255, 0), 10), 3000);
    EXPECT_GT(CountNear(img, QRect(250, 120, 120, 60), QColor(0, 0, 255), 60), 20);  // the tag's colour
    // Position 40 of the default range 0 to 100 fills about the first 80 of the bar's 200 pixels,
    // so only that part is probed.
    EXPECT_GT(CountNear(img, QRect(20, 225, 80, 17), QColor(0, 200, 0), 80), 100);
    s.Hide();
    Flush();
}

// Adding items emits no changed signal. Clear emits it once and calls OnDeleteItem for each of the
// two items.
TEST_F(SplashTest, AddingAnItemDoesNotRefreshButClearingDoes) {
    TSkSmoothSplashScreen s;
    int changes = 0;
    QObject::connect(s.Items(), &TPersistent::changed, [&] { ++changes; });
    s.Items()->Add();
    s.Items()->Add();
    EXPECT_EQ(changes, 0);
    int deleted = 0;
    s.Items()->OnDeleteItem = TOnDeleteItemEvent([&](QObject*, int) { ++deleted; });
    s.Items()->Clear();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(deleted, 2);
}

// The table matches an object 30 wide and 10 high in r = (10, 20, 100, 50). Centre x is 10 + (100
// - 30) / 2 = 45 and right is 10 + 100 - 30 = 80; centre y is 20 + (50 - 10) / 2 = 40 and bottom
// is 20 + 50 - 10 = 60.
TEST(SplashPlacement, PlaceInRectTable) {
    const QRect r(10, 20, 100, 50);
    struct Case {
        TSkSmoothSplashScreenLocation loc;
        int x, y;
    } cases[] = {
        {cpTopLeft, 10, 20},   {cpTopCenter, 45, 20},   {cpTopRight, 80, 20},
        {cpCenterLeft, 10, 40}, {cpCenterCenter, 45, 40}, {cpCenterRight, 80, 40},
        {cpBottomLeft, 10, 60}, {cpBottomCenter, 45, 60}, {cpBottomRight, 80, 60},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        PlaceInRect(x, y, r, c.loc, 10, 30);
        EXPECT_EQ(x, c.x) << int(c.loc);
        EXPECT_EQ(y, c.y) << int(c.loc);
    }
}

// Each listed class must declare the same defaults its constructor sets, so a fresh object writes
// no property.
TEST(SplashStoring, DeclaredDefaultsAgreeWithConstructors) {
    RegisterStyledKitExtras();
    TSkSplashHTMLText html;
    TSplashListItemsSettings settings;
    TListItemsRect rect;
    TGDIPSplashProgress progress;
    TSplashHeadingText heading;
    TBasicProgramInfo info;
    TSkSmoothSplashScreen splash;
    for (const QObject* o : std::initializer_list<const QObject*>{&html, &settings, &rect, &progress, &heading, &info, &splash})
        EXPECT_TRUE(CheckDeclaredDefaults(o).isEmpty())
            << o->metaObject()->className() << ": " << CheckDeclaredDefaults(o).join(QLatin1Char(',')).toStdString();
}

TEST(SplashStoring, LocationOfTheHtmlTextSurvivesWriteAndRead) {
    for (TSkSmoothSplashScreenLocation loc : {cpTopLeft, cpCenterLeft, cpBottomRight}) {
        TSkSplashHTMLText written;
        written.SetLocation(loc);
        const QStringList lines = WriteProperties(&written);
        TSkSplashHTMLText read;
        read.SetLocation(cpCustom);  // something else first, as a reused object would hold
        TSkSplashHTMLText fresh;
        for (const QString& line : lines) {
            // Each written line has the form "name = value" and is split at " = ".
            const int eq = int(line.indexOf(QLatin1String(" = ")));
            SetPropertyText(&fresh, line.left(eq).trimmed(), line.mid(eq + 3).trimmed());
        }
        EXPECT_EQ(fresh.Location(), loc) << lines.join(QLatin1Char('|')).toStdString();
    }
}

TEST(SplashStoring, HeadingPositionsOfBothProgramTextsSurviveWriteAndRead) {
    TBasicProgramInfo info;
    // The version's own start value is 80, as the window definition test shows. 10 therefore
    // differs from it and must be written, while the name's 10 is its constructor value.
    info.ProgramVersion()->SetPosX(10);  // the name's start value, not the version's
    const QStringList lines = WriteProperties(&info);
    TBasicProgramInfo fresh;
    for (const QString& line : lines) {
        const int eq = int(line.indexOf(QLatin1String(" = ")));
        SetPropertyText(&fresh, line.left(eq).trimmed(), line.mid(eq + 3).trimmed());
    }
    EXPECT_EQ(fresh.ProgramVersion()->PosX(), 10);
    EXPECT_EQ(fresh.ProgramName()->PosX(), 10);
}

// A format is accepted with at most one float conversion plus literal %%. A text without
// conversions is accepted as is. Integer, string and %n conversions, two conversions, an oversized
// width and a lone % are refused. The output text is compared only for accepted formats.
TEST(SplashProgress, FormatValueAcceptsOneFloatConversionOnly) {
    struct Case {
        const char* format;
        bool ok;
        const char* text;
    } cases[] = {
        {"%.0f%%", true, "50%"}, {"%5.1f", true, " 50.0"}, {"value", true, "value"}, {"%d", false, ""},
        {"%s", false, ""},       {"%f %f", false, ""},      {"%n", false, ""},       {"%9999f", false, ""},
        {"%", false, ""},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(FormatFloatValue(QLatin1String(c.format), 50.0, out), c.ok) << c.format;
        if (c.ok) {
            EXPECT_EQ(out, QLatin1String(c.text)) << c.format;
        }
    }
}

TEST(SplashProgress, FilledPartValueTextAndRangeEdges) {
    TGDIPSplashProgress p;
    const TRect r(0, 0, 101, 11);  // inside 100 x 10 without border
    // The filled width is proportional to the value in the range: 50 of 0 to 100 fills 50 of 100
    // pixels. A value above the maximum fills everything, and an empty range fills nothing.
    EXPECT_FLOAT_EQ(p.CalculateProgressRectangle(r, 50, 100, 0).Width, 50);
    EXPECT_FLOAT_EQ(p.CalculateProgressRectangle(r, 150, 100, 0).Width, 100);
    EXPECT_FLOAT_EQ(p.CalculateProgressRectangle(r, 50, 50, 50).Width, 0);  // min = max
    p.SetValueType(vtPercentage);
    // As a percentage, 25 of a range from 0 to 50 is 50%.
    EXPECT_EQ(p.ValueText(25, 50, 0), QStringLiteral("50%"));
    EXPECT_EQ(p.ValueText(25, 50, 50), QStringLiteral("50%"));  // min not below max: the maximum
    p.BackGroundFill()->SetBorderColor(clBlack);
    p.BackGroundFill()->SetBorderWidth(3);
    // A border of width 3 moves the inside 2 pixels in from each side, so the width goes from 100
    // to 96.
    const TGPRectF in = p.GetInsideRectF(r);
    EXPECT_FLOAT_EQ(in.X, 2);
    EXPECT_FLOAT_EQ(in.Width, 96);
}

TEST_F(SplashTest, ProgressBarPositionEasingAndRange) {
    TSkSplashProgressBar bar;
    std::vector<double> reported;
    bar.SetOnPositionChanged(TSkSmoothProgressBarPositionChanged([&](QObject*, double v) { reported.push_back(v); }));
    // Positions above the maximum of 100 are clamped, and OnPositionChanged reports the clamped
    // value.
    bar.SetPosition(150);
    EXPECT_DOUBLE_EQ(bar.Position(), 100);
    ASSERT_FALSE(reported.empty());
    EXPECT_DOUBLE_EQ(reported.back(), 100);

    bar.SetPosition(80);
    // Lowering the maximum below the position pulls the position down with it.
    bar.SetMaximum(60);  // pulls the position down
    EXPECT_DOUBLE_EQ(bar.Position(), 60);

    TSkSplashProgressBar eased;
    eased.SetProgressAnimation(true);
    eased.SetPosition(100);
    EXPECT_DOUBLE_EQ(eased.Position(), 0);
    EXPECT_TRUE(eased.AnimationInProgress());
    // Eased, each 10 ms moves the position one fifteenth of the remaining distance: 100 / 15 ≈
    // 6.67, then 6.67 + 93.33 / 15 ≈ 12.89. After 4000 ms more it has settled on 100 exactly and
    // the animation has ended.
    clock.advance(10);
    EXPECT_NEAR(eased.Position(), 100.0 / 15, 1e-9);
    clock.advance(10);
    EXPECT_NEAR(eased.Position(), 100.0 / 15 + (100 - 100.0 / 15) / 15, 1e-9);
    clock.advance(10 * 400);
    EXPECT_DOUBLE_EQ(eased.Position(), 100);
    EXPECT_FALSE(eased.AnimationInProgress());
}

TEST_F(SplashTest, ProgressBarRendersWithValueText) {
    TSkSplashProgressBar bar;
    bar.resize(200, 20);
    bar.Appearance()->SetValueVisible(true);
    bar.Appearance()->SetWidth(200);
    bar.Appearance()->SetHeight(20);
    bar.Appearance()->SetVisible(true);
    bar.Appearance()->ProgressFill()->SetColor(TColorOf(0x30A030));
    bar.Appearance()->ProgressFill()->SetColorTo(TColorOf(0x208020));
    bar.Appearance()->BackGroundFill()->SetBorderColor(clGray);
    bar.SetPosition(62);
    const QImage img = bar.PaintToImage();
    SaveTestImage(img, QStringLiteral("splash-progress"));
    // The probe covers rows 8 to 13 and columns 5 to 104, inside the filled part for position 62.
    EXPECT_GT(CountNear(img, QRect(5, 8, 100, 6), QColor(0x30, 0xA0, 0x30), 60), 150);
}

TEST(SplashVersion, ProgramInfoLoadsFromTheProgramsVersion) {
    TSkSmoothSplashScreen s;
    s.SetAutoShow(false);
    s.BasicProgramInfo()->SetCopyRight(QStringLiteral("old"));
    s.Loaded();
    EXPECT_EQ(s.BasicProgramInfo()->ProgramName()->Text(), QStringLiteral("KOVA DSP Processor Editor"));
    EXPECT_EQ(s.BasicProgramInfo()->ProgramVersion()->Text(), QStringLiteral("1.3.0.0"));
    EXPECT_EQ(s.BasicProgramInfo()->CopyRight(), QString());
    EXPECT_EQ(s.Version(), QStringLiteral("1.2.0.0"));
    // The component's version text is fixed, so the assigned "9" is ignored.
    s.SetVersion(QStringLiteral("9"));
    EXPECT_EQ(s.Version(), QStringLiteral("1.2.0.0"));
}

TEST(SplashStoring, TheMainWindowsSplashReadsFromAndWritesToAWindowDefinition) {
    RegisterStyledKitExtras();
    const QString definition = QStringLiteral(
        "object asScreen: TSkSmoothSplashScreen\n"
        "  AutoShow = False\n"
        "  BasicProgramInfo.AutoLoad = False\n"
        "  BasicProgramInfo.ProgramName.Text = 'KOVA DSP Processor Editor'\n"
        "  BasicProgramInfo.ProgramName.Font.Height = -29\n"
        "  BasicProgramInfo.ProgramName.Location = ilCustom\n"
        "  BasicProgramInfo.ProgramName.PosX = 70\n"
        "  BasicProgramInfo.ProgramName.PosY = 130\n"
        "  BasicProgramInfo.ProgramName.ColorStart = clWhite\n"
        "  BasicProgramInfo.ProgramName.ColorEnd = clWhite\n"
        "  BasicProgramInfo.ProgramVersion.Text = 'Ver 1.3'\n"
        "  CloseOnTimeout = True\n"
        "  Fill.Opacity = 249\n"
        "  Fill.PicturePosition = ppBottomCenter\n"
        "  TimeOut = 100\n"
        "  ListItems = <\n"
        "    item\n"
        "      HTMLText = '<FONT size=\"20\" color=\"clWhite\">Loading Program....</FONT><br>'\n"
        "    end>\n"
        "  ListItemsSettings.Rect.Left = 180\n"
        "  ProgressBar.ValueFormat = '%.0f%%'\n"
        "  ProgressBar.Step = 10\n"
        "  DisplayStyle = dsNormal\n"
        "  TopLayerItems = <\n"
        "    item\n"
        "      HTMLText.Text = 'x'\n"
        "      HTMLText.Location = cpCenterLeft\n"
        "    end>\n"
        "end\n");
    std::unique_ptr<IComponent> read(CreateComponentFromText(definition, QStringLiteral("asScreen")));
    auto* s = dynamic_cast<TSkSmoothSplashScreen*>(read.get());
    ASSERT_NE(s, nullptr);
    // AutoShow = False in the definition keeps reading from showing the splash.
    EXPECT_FALSE(s->Showing());
    EXPECT_EQ(s->TimeOut(), 100);
    EXPECT_TRUE(s->CloseOnTimeout());
    EXPECT_EQ(s->DisplayStyle(), dsNormal);
    EXPECT_EQ(s->Fill()->Opacity(), 249);
    EXPECT_EQ(s->BasicProgramInfo()->ProgramName()->Text(), QStringLiteral("KOVA DSP Processor Editor"));
    EXPECT_EQ(s->BasicProgramInfo()->ProgramName()->PosX(), 70);
    EXPECT_EQ(s->BasicProgramInfo()->ProgramVersion()->Text(), QStringLiteral("Ver 1.3"));
    // The definition sets no version PosX, so 80 is the constructor's value.
    EXPECT_EQ(s->BasicProgramInfo()->ProgramVersion()->PosX(), 80);
    ASSERT_EQ(s->ListItems()->Count(), 1);
    EXPECT_TRUE(s->ListItems()->Item(0)->HTMLText().startsWith(QLatin1String("<FONT size=\"20\"")));
    EXPECT_EQ(s->ListItemsSettings()->Rect()->Left(), 180);
    ASSERT_EQ(s->TopLayerItems()->Count(), 1);
    EXPECT_EQ(s->TopLayerItems()->Item(0)->HTMLText()->Location(), cpCenterLeft);

    // The written text, read again and written once more, must be identical. Values read from the
    // definition, including the top layer's HTML location, must survive the trip.
    const QString written = WriteComponent(s);
    std::unique_ptr<IComponent> again(CreateComponentFromText(written, QStringLiteral("asScreen")));
    EXPECT_EQ(WriteComponent(again.get()), written);
    auto* s2 = dynamic_cast<TSkSmoothSplashScreen*>(again.get());
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->TopLayerItems()->Item(0)->HTMLText()->Location(), cpCenterLeft);
    EXPECT_EQ(s2->BasicProgramInfo()->ProgramVersion()->PosX(), 80);
}
