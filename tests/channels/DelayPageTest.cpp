// The delay page on the main window's definition: texts in the three units, typed entry through
// the value box's keys, marker placement and dragging with the mouse on the delay line, and a
// linked pair of outputs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "kits/panels/PkBmpButton.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "platform/gui/StdControls.h"
#include "protocol/CommandCodes.h"
#include "tests/channels/RecordingMain.h"

namespace kova::channels {
namespace {

class DelayPage : public test::MainWindowFixture<> {
protected:
    void ClickUnit(int u) { Click(QString("pkbUnit%1").arg(u)); }
    // Types text into output 1's box and presses Enter.
    void Type(const QString& text) {
        auto* box = Get<TRoundEdit>("cvdDelayOut1");
        box->SetText(QString());
        QTest::keyClicks(box->Edit(), text);
        QTest::keyClick(box->Edit(), Qt::Key_Return);
    }
    QString Box() { return Get<TRoundEdit>("cvdDelayOut1")->GetText(); }
    int Fader() { return Get<TSkTrackBar>("isDelayOut1")->Position(); }
};

TEST_F(DelayPage, TextsInEveryUnit) {
    struct Case {
        int position;
        const char *ms, *m, *ft;
    };
    const Case cases[] = {{0, "0.000 ms", "0.000 m", "0.000 ft"},
                          {1, "0.021 ms", "0.007 m", "0.023 ft"},
                          {48, "1.000 ms", "0.344 m", "1.127 ft"},
                          {32640, "680.000 ms", "233.580 m", "766.329 ft"}};
    for (const auto& c : cases) {
        Get<TSkTrackBar>("isDelayOut1")->SetPosition(c.position == 0 ? 5 : 0);
        Get<TSkTrackBar>("isDelayOut1")->SetPosition(c.position);
        ClickUnit(0);
        EXPECT_EQ(Box().toStdString(), c.ms);
        ClickUnit(1);
        EXPECT_EQ(Box().toStdString(), c.m);
        EXPECT_EQ(Get<TLabel>("lbFftDelayTimeOut1")->Caption().toStdString(), c.m);
        ClickUnit(2);
        EXPECT_EQ(Box().toStdString(), c.ft);
    }
    EXPECT_EQ(main->UnitControl->GetDelayUnit(), 2);
    EXPECT_GE(main->Count(protocol::CMD_DELAY_UNIT), 1);
}

TEST_F(DelayPage, TypedEntry) {
    struct Case {
        int unit;
        const char* typed;
        int samples;
        const char* shown;
    };
    const Case cases[] = {
        {0, "10", 480, "10.000 ms"},      {1, "1", 139, "0.995 m"},          {2, "1", 42, "0.986 ft"},
        {0, "700ms", 32640, "680.000 ms"}, {0, "0.5ms", 24, "0.500 ms"},      {0, "1,5", 48, "1.000 ms"},
        {0, "99999999999999999999", 32640, "680.000 ms"},
    };
    for (const auto& c : cases) {
        ClickUnit(c.unit);
        Get<TSkTrackBar>("isDelayOut1")->SetPosition(c.samples == 1 ? 2 : 1);
        main->sent.clear();
        Type(c.typed);
        EXPECT_EQ(Fader(), c.samples) << c.typed;
        EXPECT_EQ(Box().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(main->UnitControl->GetDelay(8), c.samples) << c.typed;
        EXPECT_EQ(main->Count(protocol::CMD_DELAY), 1) << c.typed;
    }
    // The value already shown sends nothing.
    ClickUnit(0);
    Type("10");
    main->sent.clear();
    Type("10");
    EXPECT_EQ(main->Count(protocol::CMD_DELAY), 0);
    EXPECT_EQ(Box(), "10.000 ms");
    // Rejected texts bring the shown value back with the caret at the end.
    for (const char* bad : {"abc", "", "12 ms", "-5"}) {
        Type(bad);
        EXPECT_EQ(Box(), "10.000 ms") << bad;
        EXPECT_EQ(Get<TRoundEdit>("cvdDelayOut1")->Edit()->cursorPosition(), 9) << bad;
        EXPECT_EQ(Fader(), 480) << bad;
    }
    EXPECT_EQ(main->Count(protocol::CMD_DELAY), 0);
}

TEST_F(DelayPage, MarkersLinesAndDrag) {
    auto* line = Get<TLabel>("lbDelayLineOut1");
    auto* marker = Get<TControl>("imDelayOut1");
    auto* fader = Get<TSkTrackBar>("isDelayOut1");
    line->SetWidth(950);
    fader->SetPosition(32640);
    EXPECT_EQ(marker->Left(), 900);
    fader->SetPosition(16320);
    EXPECT_EQ(marker->Left(), 470);
    EXPECT_EQ(Get<TLabel>("lbFftDelayTimeOut1")->Left(), 500);
    Get<TSkTrackBar>("isDelayOut4")->SetPosition(4800);
    kovatest::RenderAndSave(Get<TControl>("plFftDelayOut"), "channels_delay_markers");
    EXPECT_TRUE(TfmMainChannels::DelayLineText(line, line->Left() + 2).isEmpty());
    // A line never holds more dashes than it can show.
    EXPECT_LE(line->Canvas()->TextWidth(TfmMainChannels::DelayLineText(line, 100000)), line->Width());

    // A press off the marker brings the output panel but starts no drag.
    const int mid = line->Height() / 2;
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(100, mid));
    EXPECT_EQ(main->DelayDragging, 0);
    EXPECT_TRUE(Get<TPkBmpButton>("pkbDelaySelOut")->Down());
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(100, mid));

    // Drag from the marker's centre to the far right: Max; then left of 15: 0.
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(marker->Left() - 25 + 3, mid + 2));
    EXPECT_EQ(main->DelayDragging, 1);
    QTest::mouseMove(line, QPoint(940, mid));
    EXPECT_EQ(fader->Position(), 32640);
    QTest::mouseMove(line, QPoint(10, mid));
    EXPECT_EQ(fader->Position(), 0);
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(10, mid));
    EXPECT_EQ(main->DelayDragging, 0);
    EXPECT_EQ(main->UnitControl->GetDelay(8), 0);
}

// The drawn dashes end at the marker (less than one dash short), measured on the painted line,
// at the window definition's widths and at stretched ones, for positions along the whole line.
TEST_F(DelayPage, DrawnLineReachesTheMarker) {
    auto* line = Get<TLabel>("lbDelayLineOut1");
    auto* marker = Get<TControl>("imDelayOut1");
    auto* fader = Get<TSkTrackBar>("isDelayOut1");
    const int dash = line->Canvas()->TextWidth("-");
    ASSERT_GT(dash, 0);
    for (int width : {475, 950, 1006, 1400, 1823, 2600}) {
        line->SetWidth(width);
        for (int position : {480, 5000, 16320, 25000, 32640}) {
            fader->SetPosition(position == 480 ? 0 : 480);
            fader->SetPosition(position);
            const QImage image = line->PaintToImage();
            int right = -1;  // rightmost painted pixel of the line
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() - 1; x > right; --x)
                    if (qAlpha(image.pixel(x, y)) != 0) right = x;
            const int gap = marker->Left() - line->Left() - (right + 1);
            EXPECT_GE(gap, 0) << width << " " << position;
            EXPECT_LE(gap, dash + 1) << width << " " << position << " dash " << dash;
        }
    }
}

TEST_F(DelayPage, LinkedOutputsMoveTogether) {
    Link({{9, 0x06}, {10, 0}});  // outputs 2 and 3
    // An edit of the member reaches the leader in the model too.
    Get<TSkTrackBar>("isDelayOut3")->SetPosition(960);
    EXPECT_EQ(main->Count(protocol::CMD_DELAY), 1);
    EXPECT_EQ(main->UnitControl->GetDelay(9), 960);
    EXPECT_EQ(main->UnitControl->GetDelay(10), 960);
    EXPECT_EQ(Get<TSkTrackBar>("isDelayOut2")->Position(), 960);
    EXPECT_EQ(Get<TControl>("imDelayOut2")->Left(), Get<TControl>("imDelayOut3")->Left());
    EXPECT_EQ(Get<TRoundEdit>("cvdDelayOut2")->GetText(), "20.000 ms");
    EXPECT_EQ(Get<TLabel>("lbDelayLineOut2")->Caption(), Get<TLabel>("lbDelayLineOut3")->Caption());
    EXPECT_EQ(main->UnitControl->GetDelay(11), 0);
    EXPECT_FALSE(main->UiUpdateGuard);
}

}  // namespace
}  // namespace kova::channels
