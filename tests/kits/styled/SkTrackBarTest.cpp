// The styled track bar: geometry (the main window's fader), position rules and events, keyboard,
// wheel, mouse (drag, jump, page clicks with auto-repeat in virtual time), parts and streaming.
#include "kits/styled/SkTrackBar.h"
#include "kits/styled/StyledKit.h"
#include "platform/core/Clock.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/ImageCodecs.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/support/GuiTestSupport.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray Picture(const char* name) {
    // An unreadable file gives an empty array instead of failing here.
    QFile f(QStringLiteral(KOVA_STYLED_PICTURES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A main-window fader: vertical, 27 by 180, 3-pixel slider, 16 by 29 picture thumb.
std::unique_ptr<TSkTrackBar> Fader(int min = -180, int max = 40, int position = 0) {
    auto t = std::make_unique<TSkTrackBar>();
    t->SetOrientation(trVertical);
    t->SetBounds(0, 0, 27, 180);
    // A 3-pixel slider; with the thumb picture loaded next, the thumb becomes 16 by 29, as
    // WorkedExampleGeometry checks.
    t->Slider()->SetSize(3);
    t->TickMark()->SetStyle(tsNone);
    t->Thumb()->Picture()->LoadFromStream(Picture("fader-thumb.png"));
    t->SetMin(min);
    t->SetMax(max);
    // Min and Max are set before the position because SetPosition clamps against the range in
    // force at the time.
    t->SetPosition(position);
    return t;
}

// A pointer move with no button held (hover).
void Hover(QWidget* w, QPoint p) {
    // A move with no button held, delivered synchronously by sendEvent so the hover state is set
    // when it returns.
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Counts OnChange calls and records the position seen at each one.
struct Counter {
    int changes = 0;
    std::vector<int> positions;
    void Attach(TSkTrackBar* t) {
        t->SetOnChange(TNotifyEvent([this, t](QObject*) {
            ++changes;
            positions.push_back(t->Position());
        }));
    }
};

} // namespace

TEST(SkTrackBar, WorkedExampleGeometry) {
    auto t = Fader();
    EXPECT_EQ(t->Thumb()->Size(), 16);
    EXPECT_EQ(t->Thumb()->Width(), 29);
    // The 27 by 180 control minus a 3-pixel inset on every side.
    EXPECT_EQ(t->ContentRect(), TRect(3, 3, 24, 177));
    EXPECT_EQ(t->TrackRect(), TRect(13, 3, 24, 177));
    // The slider is the track's first 3 columns, from x 13 to 16.
    EXPECT_EQ(t->SliderRect(), TRect(13, 3, 16, 177));
    struct Case {
        int position;
        TRect thumb;
    } cases[] = {{0, TRect(6, 29, 22, 58)}, {40, TRect(6, 3, 22, 32)}, {-180, TRect(6, 148, 22, 177)}};
    for (const Case& c : cases) {
        t->SetPosition(c.position);
        EXPECT_EQ(t->ThumbRect(), c.thumb) << c.position;
    }
    // Halves round to the even neighbour: 145 * 499 / 998 = 72.5 gives 72.
    auto u = Fader(0, 998, 499);
    EXPECT_EQ(u->ThumbRect().Bottom, 177 - 72);
    // Max = Min puts the thumb at the track's start.
    auto v = Fader(5, 5, 5);
    EXPECT_EQ(v->ThumbRect().Bottom, 177);
}

TEST(SkTrackBar, SetPositionRules) {
    auto t = Fader(0, 10, 0);
    Counter c;
    c.Attach(t.get());
    t->SetPosition(0);
    EXPECT_EQ(c.changes, 0); // the same value: nothing at all
    t->SetPosition(10);
    t->SetPosition(15); // above Max at Max: stored Max, OnChange still called
    EXPECT_EQ(t->Position(), 10);
    // Two changes: the move to 10 and the clamped request for 15.
    EXPECT_EQ(c.changes, 2);
    t->SetPosition(-1);
    EXPECT_EQ(t->Position(), 0);
    t->SetPosition(7);
    t->SetMax(5); // below Position: moves it down with OnChange
    EXPECT_EQ(t->Position(), 5);
    t->SetPosition(1);
    t->SetMin(3); // Min above Position: moves it up
    EXPECT_EQ(t->Position(), 3);
    t->SetPosition(4);
    EXPECT_EQ(t->Position(), 4);
    t->SetMin(6); // also above Max: Min and Max are not compared, the value ends at Max
    EXPECT_EQ(t->Position(), 5);
    EXPECT_EQ(c.positions.back(), 5);
    t->SetPosition(-100); // below Min: never less than Min, even when Min > Max
    // Min wins over Max when they conflict: a value below Min ends at Min (6).
    EXPECT_EQ(t->Position(), 6);
    t->SetPosition(100); // above Min with Min > Max: stored as Max
    EXPECT_EQ(t->Position(), 5);
}

TEST(SkTrackBar, Keyboard) {
    struct Case {
        TTrackBarOrientation orientation;
        int key;
        Qt::KeyboardModifiers mods;
        int expected;
    } cases[] = {
        {trVertical, Qt::Key_Up, {}, 6},          {trVertical, Qt::Key_Down, {}, 4},
        {trVertical, Qt::Key_Left, {}, 4},        {trVertical, Qt::Key_Right, {}, 6},
        {trVertical, Qt::Key_PageUp, {}, 8},      {trVertical, Qt::Key_PageDown, {}, 2},
        {trVertical, Qt::Key_Home, {}, 10},       {trVertical, Qt::Key_End, {}, 0},
        {trHorizontal, Qt::Key_Home, {}, 0},      {trHorizontal, Qt::Key_End, {}, 10},
        {trVertical, Qt::Key_Up, Qt::ShiftModifier, 5},
        {trVertical, Qt::Key_A, {}, 5},
    };
    for (const Case& c : cases) {
        auto t = Fader(0, 10, 5);
        t->SetOrientation(c.orientation);
        t->SetPageSize(3);
        QTest::keyClick(t.get(), Qt::Key(c.key), c.mods);
        EXPECT_EQ(t->Position(), c.expected) << c.orientation << " key " << c.key;
    }
    auto t = Fader(0, 10, 10);
    Counter c;
    c.Attach(t.get());
    QTest::keyClick(t.get(), Qt::Key_Up); // at Max the arrow does nothing
    EXPECT_EQ(c.changes, 0);
    // The handler zeroes the key it is given, so the bar sees no key to act on.
    t->SetOnKeyDown(TKeyEvent([](QObject*, int& key, TShiftState) { key = 0; }));
    QTest::keyClick(t.get(), Qt::Key_Down); // a handler may swallow the key
    EXPECT_EQ(t->Position(), 10);
}

TEST(SkTrackBar, WheelMovesByOneWithinTheRange) {
    auto t = Fader(0, 10, 9);
    t->SetPageSize(5);
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(t.get(), &e);
    };
    wheel(120);
    // Each notch moves by one, not by the page size 5; the second notch is clamped at Max.
    wheel(120);
    EXPECT_EQ(t->Position(), 10);
    wheel(-120);
    EXPECT_EQ(t->Position(), 9);
}

TEST(SkTrackBar, PageClickRepeatsInVirtualTime) {
    kova::platform::VirtualClock clock;
    auto t = Fader(0, 100, 0);
    t->SetClock(clock);
    Counter c;
    c.Attach(t.get());
    // The press steps once at once, before any timer runs.
    QTest::mousePress(t.get(), Qt::LeftButton, {}, QPoint(14, 20)); // above the thumb
    EXPECT_EQ(t->Position(), 1);
    // Nothing repeats until 400 ms have passed since the press.
    clock.advance(399);
    EXPECT_EQ(t->Position(), 1);
    clock.advance(1);
    EXPECT_EQ(t->Position(), 2);
    clock.advance(100);
    // After the first repeat further steps follow every 100 ms.
    EXPECT_EQ(t->Position(), 3);
    clock.advance(300);
    // 300 ms more give three steps, 3 to 6.
    EXPECT_EQ(t->Position(), 6);
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, QPoint(14, 20));
    clock.advance(1000);
    EXPECT_EQ(t->Position(), 6); // no step on release, no repeat after it
    // Six changes: the press and five repeats.
    EXPECT_EQ(c.changes, 6);
}

TEST(SkTrackBar, PageRepeatStopsWhenTheThumbReachesThePointer) {
    kova::platform::VirtualClock clock;
    auto t = Fader(0, 100, 0);
    t->SetClock(clock);
    t->SetPageSize(30);
    Counter c;
    c.Attach(t.get());
    // The pointer at the middle of the track: value about 50.
    QTest::mousePress(t.get(), Qt::LeftButton, {}, QPoint(14, 90));
    clock.advance(2000);
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, QPoint(14, 90));
    // 30, then 60 (past the pointer); then the repeat ends instead of stepping to and fro.
    EXPECT_EQ(c.positions, (std::vector<int>{30, 60}));
}

TEST(SkTrackBar, PageRepeatAtTheEndKeepsReportingChanges) {
    kova::platform::VirtualClock clock;
    auto t = Fader(0, 10, 10);
    t->SetClock(clock);
    Counter c;
    c.Attach(t.get());
    QTest::mousePress(t.get(), Qt::LeftButton, {}, QPoint(14, 1)); // above the thumb at Max, in the grown track
    // 400 ms for the first repeat, then three more at 100 ms each.
    clock.advance(400 + 100 * 3);
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, QPoint(14, 1));
    EXPECT_EQ(t->Position(), 10);
    EXPECT_EQ(c.changes, 5); // press, first repeat, three more: each asks for Max + 1
}

TEST(SkTrackBar, DragAndJump) {
    // Travel is 174 - 29 = 145 pixels, matching the 145 values.
    auto t = Fader(0, 145, 0); // one value per pixel of track
    Counter c;
    c.Attach(t.get());
    const TRect th = t->ThumbRect();
    const QPoint grab(th.Left + 8, th.Top + 14);
    QTest::mousePress(t.get(), Qt::LeftButton, {}, grab);
    EXPECT_TRUE(t->Sliding());
    EXPECT_EQ(t->Position(), 0);
    QTest::mouseMove(t.get(), grab - QPoint(0, 50));
    // Dragging 50 pixels upward adds 50, since the vertical bar puts Max at the top.
    EXPECT_EQ(t->Position(), 50);
    QTest::mouseMove(t.get(), QPoint(grab.x(), -500));
    // Far above the track the position is clamped at Max.
    EXPECT_EQ(t->Position(), 145);
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, QPoint(grab.x(), -500));
    EXPECT_FALSE(t->Sliding());

    t->SetMoveOnClick(mcMove);
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(14, 177 - 29 - 40)); // the thumb's bottom goes there
    EXPECT_EQ(t->Position(), 40);
}

TEST(SkTrackBar, TrackNoLongerThanTheThumbDoesNotMap) {
    auto t = Fader(0, 10, 3);
    // The 30-pixel height leaves a 24-pixel track, shorter than the 29-pixel thumb, so there is no
    // travel to map; neither a jump click nor a drag changes the position.
    t->SetBounds(0, 0, 27, 30); // track 24 pixels, thumb 29
    t->SetMoveOnClick(mcMove);
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(14, 28));
    EXPECT_EQ(t->Position(), 3);
    const TRect th = t->ThumbRect();
    QTest::mousePress(t.get(), Qt::LeftButton, {}, QPoint(th.Left + 2, th.Top + 2));
    QTest::mouseMove(t.get(), QPoint(th.Left + 2, th.Top - 40));
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, QPoint(th.Left + 2, th.Top - 40));
    EXPECT_EQ(t->Position(), 3);
}

TEST(SkTrackBar, MouseDownHandlerSeesThePositionBeforeTheClick) {
    auto t = Fader(0, 100, 0);
    int seen = -1;
    // The handler reads the position when OnMouseDown fires.
    t->SetOnMouseDown(TMouseEvent([&](QObject*, TMouseButton, TShiftState, int, int) { seen = t->Position(); }));
    QTest::mousePress(t.get(), Qt::LeftButton, {}, QPoint(14, 20));
    // The handler ran before the page step; the step then moved 0 to 1.
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(t->Position(), 1);
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, QPoint(14, 20));
}

TEST(SkTrackBar, OrientationSwapsTheSizeExceptWhileLoading) {
    TSkTrackBar t;
    EXPECT_EQ(t.Width(), 150);
    EXPECT_EQ(t.Height(), 26);
    t.SetOrientation(trVertical);
    // Switching to vertical swaps the default 150 by 26 size.
    EXPECT_EQ(t.Width(), 26);
    EXPECT_EQ(t.Height(), 150);
    TSkTrackBar loading;
    loading.SetState(TComponentState::csLoading, true);
    loading.SetOrientation(trVertical);
    // While csLoading is set the size is left as it is.
    EXPECT_EQ(loading.Width(), 150);
}

TEST(SkTrackBar, ThumbPictureDecidesItsSize) {
    TSkTrackBar horizontal;
    horizontal.Thumb()->Picture()->LoadFromStream(Picture("fader-thumb.png"));
    // On a horizontal bar the picture's height becomes Size and its width Width; the vertical
    // fader gets them the other way round.
    EXPECT_EQ(horizontal.Thumb()->Size(), 29);
    EXPECT_EQ(horizontal.Thumb()->Width(), 16);
    int changes = 0;
    horizontal.Thumb()->OnChange = TNotifyEvent([&](QObject*) { ++changes; });
    horizontal.Thumb()->SetSize(20);
    // While a picture sets the size, SetSize is ignored and raises no OnChange.
    EXPECT_EQ(horizontal.Thumb()->Size(), 29);
    EXPECT_EQ(changes, 0);
    // The thumb picture setters copy: the caller keeps its picture.
    TGDIPPicture hot;
    hot.LoadFromStream(Picture("fader-thumb-hot.png"));
    horizontal.Thumb()->SetPictureHot(&hot);
    // Clearing the caller's picture afterwards leaves the thumb's copy intact.
    hot.Assign(nullptr);
    EXPECT_FALSE(horizontal.Thumb()->PictureHot()->Empty());
}

TEST(SkTrackBar, LabelFormatFromAStoredPropertyIsChecked) {
    auto t = Fader(0, 10, 5);
    QString text;
    t->GetTrackLabelText(text);
    EXPECT_EQ(text, QStringLiteral("Pos: 5"));
    for (const char* bad : {"%s", "%d %d", "%n", "%*d", "%.2f"}) {
        t->TrackLabel()->SetFormat(QString::fromLatin1(bad));
        t->GetTrackLabelText(text);
        // Each rejected format falls back to the bare number.
        EXPECT_EQ(text, QStringLiteral("5")) << bad;
    }
    t->TrackLabel()->SetFormat(QStringLiteral("%03d%%"));
    t->GetTrackLabelText(text);
    // Zero padding and a literal %% are accepted.
    EXPECT_EQ(text, QStringLiteral("005%"));
}

TEST(SkTrackBar, DeclaredDefaultsAgreeWithCreation) {
    TSkTrackBar t;
    EXPECT_EQ(CheckDeclaredDefaults(&t), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(t.Thumb()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(t.Slider()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(t.TickMark()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(t.Buttons()), QStringList());
    EXPECT_EQ(CheckDeclaredDefaults(t.TrackLabel()), QStringList());
    EXPECT_EQ(t.Version(), QStringLiteral("1.6.3.0"));
    t.SetVersion(QStringLiteral("9"));
    // Version is fixed; SetVersion does not change it.
    EXPECT_EQ(t.Version(), QStringLiteral("1.6.3.0"));
}

TEST(SkTrackBar, ColourPropertiesSurviveAWriteReadRoundTrip) {
    RegisterStyledKit();
    struct Case {
        TColor color;
        TColor buttonMirror;
    } cases[] = {{clNone, TColorOf(15586496)}, {clWindow, TColorOf(12632256)}, {clRed, TColorOf(16245200)}};
    for (const Case& c : cases) {
        TSkTrackBar t;
        t.SetName(QStringLiteral("isGainInA"));
        t.SetColor(c.color);
        t.Buttons()->SetColorMirror(c.buttonMirror);
        const QString text = WriteComponent(&t);
        std::unique_ptr<IComponent> back(CreateComponentFromText(text, QStringLiteral("roundtrip")));
        auto* r = dynamic_cast<TSkTrackBar*>(back.get());
        ASSERT_NE(r, nullptr);
        // clNone and the system colour clWindow must read back unchanged, as well as a plain
        // colour.
        EXPECT_EQ(r->Color(), c.color) << text.toStdString();
        EXPECT_EQ(r->Buttons()->ColorMirror(), c.buttonMirror) << text.toStdString();
    }
}

TEST(SkTrackBar, PaintsThePictureThumbAndTheDisabledPicture) {
    auto t = Fader(-180, 40, 0);
    t->Thumb()->PictureDisabled()->LoadFromStream(Picture("fader-thumb-disabled.png"));
    const QImage enabled = kovatest::RenderAndSave(t.get(), QStringLiteral("styled-fader-enabled"));
    const TRect th = t->ThumbRect();
    const QColor capEnabled = enabled.pixelColor(th.Left + 8, th.Top + 10);
    EXPECT_LT(capEnabled.red(), 0xB0); // the dark cap
    t->SetEnabled(false);
    const QImage disabled = kovatest::RenderAndSave(t.get(), QStringLiteral("styled-fader-disabled"));
    // The same point is sampled in both renders: the red channel is low on the enabled cap and
    // high on the disabled one.
    EXPECT_GT(disabled.pixelColor(th.Left + 8, th.Top + 10).red(), 0xA0); // the light disabled cap
}

TEST(SkTrackBar, HoverAndPressStatesOfThePictureThumb) {
    auto t = Fader(0, 100, 50);
    t->Thumb()->PictureHot()->LoadFromStream(Picture("fader-thumb-hot.png"));
    t->Thumb()->PictureDown()->LoadFromStream(Picture("fader-thumb-down.png"));
    const TRect th = t->ThumbRect();
    const QPoint inside(th.Left + 8, th.Top + 5);
    Hover(t.get(), inside);
    EXPECT_TRUE(t->ThumbHot());
    const QColor hot = kovatest::Render(t.get()).pixelColor(th.Left + 8, th.Top + 10);
    QTest::mousePress(t.get(), Qt::LeftButton, {}, inside);
    EXPECT_TRUE(t->ThumbPressed());
    const QImage down = kovatest::Render(t.get());
    // While pressed the down picture shows an exact orange at this point.
    EXPECT_EQ(down.pixelColor(th.Left + 8, th.Top + 14), QColor(0xFF, 0x9A, 0x2E)); // the orange pointer line
    QTest::mouseRelease(t.get(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(t->ThumbPressed());
    // After release the pointer is still over the thumb, so it stays hot.
    EXPECT_TRUE(t->ThumbHot());
    // (2, 2) lies inside the 3-pixel inset, outside the thumb.
    Hover(t.get(), QPoint(2, 2));
    EXPECT_FALSE(t->ThumbHot());
    EXPECT_GT(hot.blue(), hot.red()); // the bluish hot cap
}

TEST(SkTrackBar, ThumbHiddenAtTheEndsWhenAsked) {
    auto t = Fader(0, 10, 10);
    t->Thumb()->SetShowAtMinMax(false);
    const TRect th = t->ThumbRect();
    const QImage img = kovatest::Render(t.get());
    // A point inside the thumb rectangle matches a point 30 pixels below it, so only the slider is
    // drawn at Max.
    EXPECT_EQ(img.pixelColor(th.Left + 8, th.Top + 10), img.pixelColor(th.Left + 8, th.Bottom + 30)); // the slider only
}

TEST(SkTrackBar, DrawingRoutines) {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        // With the last argument 0 a single band in the from colour fills the rectangle, so both
        // ends are red.
        DrawBandGradient(&c, clRed, clBlue, true, TRect(0, 0, 20, 10), 0); // one band in the from colour
        c.Finish();
    }
    EXPECT_EQ(img.pixelColor(0, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(18, 5), QColor(Qt::red));
    // BlendColor weights the first colour by the percentage: 10 % red on white gives 255 * 0.9 =
    // 229.5, taken as 230, for green and blue.
    EXPECT_EQ(BlendColor(clRed, clWhite, 10), RGB(255, 230, 230));
    EXPECT_EQ(BlendColor(clRed, clWhite, 100), clRed);
    EXPECT_EQ(BlendColor(clRed, clWhite, 0), clWhite);
}

TEST(SkTrackBar, PartsCopyAndPictureRules) {
    TSkTrackBar t;
    TGDIPPicture slider;
    slider.LoadFromStream(Picture("fader-thumb.png"));
    t.Slider()->SetPicture(&slider);
    EXPECT_EQ(t.Slider()->BorderColor(), clNone); // a slider picture removes the outline
    // A slider picture sets the slider size to the picture's height on a horizontal bar.
    EXPECT_EQ(t.Slider()->Size(), 29);            // its height on a horizontal control
    TTrackBarSlider other;
    other.SetOffset(4);
    other.SetDirection(gdVertical);
    t.SetSlider(&other); // copied, Direction excepted
    EXPECT_EQ(t.Slider()->Offset(), 4);
    EXPECT_EQ(t.Slider()->Direction(), gdHorizontal);
    int repaints = 0;
    t.Buttons()->OnChange = TNotifyEvent([&](QObject*) { ++repaints; });
    t.Buttons()->SetStep(5);
    t.Buttons()->SetRepeatPause(50);
    // Step and RepeatPause are stored without raising OnChange; Spacing raises it once.
    EXPECT_EQ(repaints, 0); // stored without notification
    t.Buttons()->SetSpacing(3);
    EXPECT_EQ(repaints, 1);
}

TEST(SkTrackBar, MinMaxButtonsStepOnReleaseAndRepeatWhileHeld) {
    kova::platform::VirtualClock clock;
    TSkTrackBar t; // horizontal, 150 by 26
    t.SetClock(clock);
    t.Buttons()->SetVisible(true);
    t.SetMax(100);
    t.SetPosition(50);
    EXPECT_EQ(t.MinButtonRect(), TRect(3, 3, 23, 23));
    // Each button is a 20-pixel square inside the 3-pixel inset; the track starts 2 pixels past
    // the min button.
    EXPECT_EQ(t.MaxButtonRect(), TRect(127, 3, 147, 23));
    EXPECT_EQ(t.TrackRect().Left, 23 + 2);
    QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(t.Position(), 50); // a press does not step
    clock.advance(400 + 100 * 2);
    // 400 ms for the first repeat plus two at 100 ms give three steps, 50 to 47.
    EXPECT_EQ(t.Position(), 47);
    QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(t.Position(), 46); // the release steps once more
    clock.advance(1000);
    // No repeat runs after release.
    EXPECT_EQ(t.Position(), 46);
    t.Buttons()->SetStep(10);
    QTest::mouseClick(&t, Qt::LeftButton, {}, QPoint(140, 12));
    // A full click on the max button steps once by the new Step, 46 to 56.
    EXPECT_EQ(t.Position(), 56);
}
