// The component base in virtual time: repaint rules, the update object, the internal timer, the
// error display and picture export.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkWinComponent.h"
#include "platform/gui/ImageCodecs.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using kova::platform::VirtualClock;

namespace {

// Concrete component built for these tests. Its input hooks append to log, so a test can compare
// the order of hook and event calls and whether UserGenerated() was set during each one. Setting
// fail makes painting throw, and Change sends an int through SetIntegerProperty, which is the path
// the repaint throttle watches.
class TProbe : public TIkCustomComponent {
public:
    using TIkCustomComponent::TIkCustomComponent;
    int value = 0;
    bool fail = false;
    std::vector<std::string> log;

    // Records the click position and the UserGenerated flag, so the input test can match this
    // entry against the one written by the OnMouseDown handler.
    void ikMouseDown(TMouseButton, TShiftState, int x, int y) override {
        log.push_back("hook down " + std::to_string(x) + "," + std::to_string(y) + (UserGenerated() ? " user" : ""));
    }
    void ikMouseUp(TMouseButton, TShiftState, int, int) override { log.push_back("hook up"); }
    void ikKeyDown(int& key, TShiftState) override {
        log.push_back("hook key " + std::to_string(key) + (UserGenerated() ? " user" : ""));
    }
    void ikKeyPress(QChar& c) override { log.push_back(std::string("hook press ") + char(c.unicode())); }
    // value is the backing field for the property. The frame-rate test shows that passing the
    // value it already holds causes no invalidation.
    void Change(int v) { SetIntegerProperty(v, value, 0); }

protected:
    // A throw here exercises the error display. Otherwise the control is filled with clGreen, the
    // colour the pixel checks look for.
    void ikPaintTo(TCanvas* canvas) override {
        if (fail) throw EIkError("Axis range is empty");
        DrawBackGround(canvas, clGreen);
    }
};

// Installs a VirtualClock that starts at 1000 as the kit clock for each test and removes it
// afterwards. clock.advance then fires timers deterministically. The TEST cases below do not use
// this fixture.
struct VirtualTime : ::testing::Test {
    VirtualClock clock{1000};
    void SetUp() override { SetIkKitClock(&clock); }
    void TearDown() override { SetIkKitClock(nullptr); }
};

using IkComponentTime = VirtualTime;

// Trace: at 1100 the first change invalidates at once. At 1105 the second change is held and
// NeedsRepaint() reports it. Advancing 1000 lets the update object's timer draw it, which clears
// NeedsRepaint(). At 2125 the next change falls outside the period and invalidates immediately.
TEST_F(IkComponentTime, ThrottleHoldsTheSecondChangeUntilTheTick) {
    TProbe p;
    p.SetAutoFrameRate(true);
    clock.advance(100);
    // The count is read after construction and after SetAutoFrameRate, so only invalidations
    // caused by Change are counted.
    long long n = p.InvalidationCount();
    p.Change(1);
    EXPECT_EQ(p.InvalidationCount(), n + 1);
    clock.advance(5);
    p.Change(2);
    EXPECT_EQ(p.InvalidationCount(), n + 1);
    EXPECT_TRUE(p.NeedsRepaint());
    clock.advance(1000);  // the update object's tick
    EXPECT_EQ(p.InvalidationCount(), n + 2);
    EXPECT_FALSE(p.NeedsRepaint());
    // A later change outside the period invalidates at once.
    clock.advance(20);
    p.Change(3);
    EXPECT_EQ(p.InvalidationCount(), n + 3);
}

// Advancing 1 ms after every ten changes gives 1000 advances, one second of virtual time. At 50
// frames a second that allows at most 50 throttled invalidations plus the immediate first one. The
// lower bound of 45 shows the held changes really are drawn.
TEST_F(IkComponentTime, TenThousandChangesASecondRepaintAtTheFrameRate) {
    TProbe p;
    p.SetAutoFrameRate(true);
    p.SetUpdateFrameRate(50);
    const long long n = p.InvalidationCount();
    for (int i = 0; i < 10000; ++i) {
        p.Change(i + 1);
        if (i % 10 == 9) clock.advance(1);
    }
    EXPECT_LE(p.InvalidationCount() - n, 50 + 1);
    EXPECT_GE(p.InvalidationCount() - n, 45);
}

// A clock whose reading can be set back, as a wall clock can be.
class SteppedClock : public kova::platform::IClock {
public:
    // Timers, parking and counters are all forwarded to the VirtualClock. Only now() adds offset,
    // so the reading can jump backwards while timers keep running on the base clock.
    explicit SteppedClock(VirtualClock& base) : base_(base) {}
    kova::platform::Millis now() const override { return base_.now() + offset; }
    kova::platform::TimerId startTimer(kova::platform::Millis i, kova::platform::TimerKind k,
                                       std::function<void()> fn) override {
        return base_.startTimer(i, k, std::move(fn));
    }
    void stopTimer(kova::platform::TimerId id) override { base_.stopTimer(id); }
    bool timerActive(kova::platform::TimerId id) const override { return base_.timerActive(id); }
    void park(const std::shared_ptr<kova::platform::Parker>& p, kova::platform::Millis d) override { base_.park(p, d); }
    std::int64_t counterTicks() const override { return base_.counterTicks(); }
    std::int64_t counterFrequency() const override { return base_.counterFrequency(); }
    kova::platform::Millis offset = 0;

private:
    VirtualClock& base_;
};

// After the step back the reading lies an hour before the last invalidation. Change 2 must still
// invalidate at once rather than wait out that hour. Change 3, five ms later, must be throttled
// relative to the new reading, and the tick then draws it.
TEST_F(IkComponentTime, AClockStepBackDoesNotFreezeTheThrottle) {
    SteppedClock stepped(clock);
    // p lives in an inner block so it is destroyed while stepped is still installed. The fixture
    // clock is restored only after that.
    SetIkKitClock(&stepped);
    {
        TProbe p;
        p.SetAutoFrameRate(true);
        clock.advance(100);
        p.Change(1);
        const long long n = p.InvalidationCount();
        stepped.offset = -3600 * 1000;  // an hour back
        clock.advance(20);
        p.Change(2);
        EXPECT_EQ(p.InvalidationCount(), n + 1);
        clock.advance(5);
        p.Change(3);  // throttled again from the new reading
        EXPECT_EQ(p.InvalidationCount(), n + 1);
        clock.advance(1000);
        EXPECT_EQ(p.InvalidationCount(), n + 2);
    }
    SetIkKitClock(&clock);
}

// Without AutoFrameRate, and also with AutoFrameRate on and a frame rate of 0, each change to a
// new value invalidates immediately.
TEST_F(IkComponentTime, FrameRateZeroAndPlainChangesInvalidateAtOnce) {
    TProbe p;
    const long long n = p.InvalidationCount();
    p.Change(1);
    p.Change(2);
    EXPECT_EQ(p.InvalidationCount(), n + 2);
    p.SetAutoFrameRate(true);
    p.SetUpdateFrameRate(0);
    const long long m = p.InvalidationCount();
    p.Change(3);
    p.Change(4);
    EXPECT_EQ(p.InvalidationCount(), m + 2);
    p.Change(4);  // an equal value does nothing
    EXPECT_EQ(p.InvalidationCount(), m + 2);
}

// Calling BeginUpdate twice and EndUpdate once still ends the update. The 20 held changes collapse
// into a single invalidation at EndUpdate.
TEST_F(IkComponentTime, UpdateBrackets) {
    TProbe p;
    long long n = p.InvalidationCount();
    p.BeginUpdate();
    p.BeginUpdate();  // a flag, not a counter
    for (int i = 1; i <= 20; ++i) p.Change(i);
    EXPECT_EQ(p.InvalidationCount(), n);
    clock.advance(3000);  // the tick leaves a control inside an update alone
    EXPECT_EQ(p.InvalidationCount(), n);
    p.EndUpdate();
    EXPECT_FALSE(p.UpdateActive());
    EXPECT_EQ(p.InvalidationCount(), n + 1);

    // Turning AutoFrameRate off inside an update ends it and draws the held change.
    p.SetAutoFrameRate(true);
    n = p.InvalidationCount();
    p.BeginUpdate();
    p.Change(99);
    // Turning AutoFrameRate off inside an update ends the update and draws the change made during
    // it.
    p.SetAutoFrameRate(false);
    EXPECT_FALSE(p.UpdateActive());
    EXPECT_EQ(p.InvalidationCount(), n + 1);
}

// The update object is a process-wide singleton. Its timer runs only while a component exists. The
// first assertion needs every TProbe from earlier tests to be destroyed already.
TEST_F(IkComponentTime, UpdateObjectTimerFollowsTheControls) {
    ASSERT_EQ(TIkUpdateObject::Instance().Count(), 0);
    EXPECT_FALSE(TIkUpdateObject::Instance().TimerEnabled());
    {
        TProbe p;
        EXPECT_TRUE(TIkUpdateObject::Instance().TimerEnabled());
    }
    EXPECT_FALSE(TIkUpdateObject::Instance().TimerEnabled());
    TProbe q;
    EXPECT_TRUE(TIkUpdateObject::Instance().TimerEnabled());
}

// TimerStart(500, 100) ticks first at start+500 and then every 100 ms. A second TimerStart while
// the timer is running is ignored.
TEST_F(IkComponentTime, InternalTimer) {
    TProbe p;
    std::vector<kova::platform::Millis> ticks;
    p.OnInternalTimer = TNotifyEvent([&](QObject*) { ticks.push_back(clock.now()); });
    const auto start = clock.now();
    p.TimerStart(500, 100);
    p.TimerStart(10, 10);  // running: changes nothing
    clock.advance(750);
    EXPECT_EQ(ticks, (std::vector<kova::platform::Millis>{start + 500, start + 600, start + 700}));
    p.TimerStop();
    EXPECT_FALSE(p.TimerRunning());
    ticks.clear();
    // With no delay and a 100 ms interval, 250 ms yields exactly two ticks.
    p.TimerStart(0, 100);
    clock.advance(250);
    EXPECT_EQ(ticks.size(), 2u);
    p.TimerStop();
    // An interval of 0 does not start the timer.
    p.TimerStart(0, 0);
    EXPECT_FALSE(p.TimerRunning());
}

// When ikPaintTo throws, OnPaint still runs. The bottom-right pixel turns black and more than 20
// pixels in the top half turn white, which is the error drawn inside the control. Clearing fail
// shows the error is not latched.
TEST(IkComponent, PaintErrorIsShownInsideTheControl) {
    TProbe p;
    p.SetBounds(0, 0, 120, 40);
    p.fail = true;
    bool onPaint = false;
    p.OnPaint = TIkPaintEvent([&](QObject*, TCanvas*) { onPaint = true; });
    QImage img = p.RenderImage();
    EXPECT_TRUE(onPaint);
    EXPECT_EQ(FromQColor(img.pixelColor(119, 39)), clBlack);
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) white += FromQColor(img.pixelColor(x, y)) == clWhite;
    EXPECT_GT(white, 20);
    p.fail = false;  // the next paint tries again
    img = p.RenderImage();
    EXPECT_EQ(FromQColor(img.pixelColor(60, 20)), clGreen);
}

// PNG output decodes back to a green centre, with the lowered border's shadow colour at the
// corner. Level 0 produces larger output than level 9. The baseline JPEG must lack the progressive
// frame header that the progressive one contains.
TEST(IkComponent, PictureExport) {
    TProbe p;
    p.SetBounds(0, 0, 16, 8);
    p.SetBorderStyle(ibsLowered);
    const QByteArray png = p.GetBytesPNG(9);
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage back = DecodePng(png);
    EXPECT_EQ(FromQColor(back.pixelColor(8, 4)), clGreen);
    EXPECT_EQ(FromQColor(back.pixelColor(0, 0)), TColorOf(ColorToRGB(clBtnShadow)));
    EXPECT_GT(p.GetBytesPNG(0).size(), png.size());
    const QByteArray base = p.GetBytesJPEG(80, false), prog = p.GetBytesJPEG(80, true);
    EXPECT_TRUE(base.startsWith("\xFF\xD8"));
    EXPECT_TRUE(prog.contains("\xFF\xC2"));   // progressive frame header
    EXPECT_FALSE(base.contains("\xFF\xC2"));
    // Each entry must throw EIkError with exactly this message. The Save calls with a nonexistent
    // path report the compression error, so compression is checked before the path is used.
    struct Bad {
        std::function<void()> call;
        const char* message;
    } bad[] = {
        {[&] { p.GetBytesJPEG(0, false); }, "Compression must be in the range of 1-100"},
        {[&] { p.GetBytesJPEG(101, false); }, "Compression must be in the range of 1-100"},
        {[&] { p.SaveImageToJPEG(QStringLiteral("/nonexistent/x.jpg"), 0, false); }, "Compression must be in the range of 1-100"},
        {[&] { p.GetBytesPNG(10); }, "Compression must be in the range of 0-9"},
        {[&] { p.SaveImageToPNG(QStringLiteral("/nonexistent/x.png"), -1); }, "Compression must be in the range of 0-9"},
    };
    for (const Bad& b : bad) {
        try {
            b.call();
            // This line is reached only if the call returned instead of throwing.
            ADD_FAILURE() << b.message;
        } catch (const EIkError& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
    // The lock was released on the error path: painting still works.
    EXPECT_EQ(FromQColor(p.RenderImage().pixelColor(8, 4)), clGreen);
    QTemporaryDir dir;
    p.SaveImageToBitmap(dir.filePath(QStringLiteral("p.bmp")));
    p.SaveImageToPNG(dir.filePath(QStringLiteral("p.png")), 6);
    p.SaveImageToJPEG(dir.filePath(QStringLiteral("p.jpg")), 90, true);
    // The exported SVG text must contain an svg element, the given string and the green
    // background. A path in a missing directory throws EIkError.
    p.SaveImageToMetaFile(dir.filePath(QStringLiteral("p.svg")));
    QFile svg(dir.filePath(QStringLiteral("p.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.contains("Vomrek"));
    EXPECT_TRUE(svgText.contains("#008000"));  // the green background
    EXPECT_THROW(p.SaveImageToMetaFile(QStringLiteral("/nonexistent/dir/p.svg")), EIkError);
    QFile bmp(dir.filePath(QStringLiteral("p.bmp")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromQColor(DecodeBmp(bmp.readAll()).pixelColor(8, 4)), clGreen);
}

// ikPaintToDC draws the 10x10 control at the given offset. The draw at (5,5) covers pixels 5 to
// 14, leaving 4 and 15 white. Within the transparent draw at (18,18) no green background appears.
// The throwing paint at (0,20) does not escape the call.
TEST(IkComponent, PaintsIntoACallersPainter) {
    TProbe p;
    p.SetBounds(0, 0, 10, 10);
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        p.ikPaintToDC(5, 5, false, &painter);
        p.ikPaintToDC(18, 18, true, &painter);
        p.fail = true;
        p.ikPaintToDC(0, 20, false, &painter);  // swallowed
    }
    EXPECT_EQ(FromQColor(img.pixelColor(4, 4)), clWhite);
    EXPECT_EQ(FromQColor(img.pixelColor(5, 5)), clGreen);
    EXPECT_EQ(FromQColor(img.pixelColor(14, 14)), clGreen);
    EXPECT_EQ(FromQColor(img.pixelColor(15, 15)), clWhite);
    EXPECT_EQ(FromQColor(img.pixelColor(20, 20)), clWhite);  // transparent: nothing of the background
}

// A QTest click at (5,6) reaches ikMouseDown and then OnMouseDown, both while UserGenerated() is
// true. For keys, OnKeyDown runs before ikKeyDown.
TEST(IkComponent, InputReachesTheHooksAsUserGenerated) {
    TProbe p;
    p.SetBounds(0, 0, 40, 20);
    p.SetOnMouseDown(TMouseEvent([&](QObject*, TMouseButton, TShiftState, int, int) {
        p.log.push_back(std::string("event down") + (p.UserGenerated() ? " user" : ""));
    }));
    p.OnKeyDown = TKeyEvent([&](QObject*, int&, TShiftState) { p.log.push_back("event key"); });
    p.OnKeyPress = TKeyPressEvent([](QObject*, QChar&) { throw EIkError("swallowed"); });
    QTest::mouseClick(&p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::keyClick(&p, Qt::Key_A);
    // No hook press entry follows the OnKeyPress handler that throws, and its exception does not
    // escape keyClick.
    EXPECT_EQ(p.log, (std::vector<std::string>{"hook down 5,6 user", "event down user", "hook up", "event key",
                                               "hook key " + std::to_string(int(Qt::Key_A)) + " user"}));
    // The flag is set only while input is being delivered.
    EXPECT_FALSE(p.UserGenerated());
    p.log.clear();
    // Once the handler is cleared, ikKeyPress receives the typed character.
    p.OnKeyPress = TKeyPressEvent();
    QTest::keyClick(&p, Qt::Key_B);
    EXPECT_EQ(p.log.back(), "hook press b");
}

// Property names match regardless of case. A boolean reports tkEnumeration, dotted names reach
// sub-properties such as Font.Style, and an unknown name yields tkUnknown.
TEST(IkComponent, PropertyTypeKinds) {
    TProbe p;
    EXPECT_EQ(TIkComponent::GetPropertyTypeKind(&p, QString(), QStringLiteral("updateframerate")), TIkTypeKind::tkInteger);
    EXPECT_EQ(TIkComponent::GetPropertyTypeKind(&p, QString(), QStringLiteral("AutoFrameRate")), TIkTypeKind::tkEnumeration);
    EXPECT_EQ(TIkComponent::GetPropertyTypeKind(&p, QString(), QStringLiteral("Font.Name")), TIkTypeKind::tkString);
    EXPECT_EQ(TIkComponent::GetPropertyTypeKind(&p, QString(), QStringLiteral("Font.Style")), TIkTypeKind::tkSet);
    EXPECT_EQ(TIkComponent::GetPropertyTypeKind(&p, QString(), QStringLiteral("Nothing")), TIkTypeKind::tkUnknown);
}

}  // namespace
