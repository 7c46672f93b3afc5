// The rounded value box: fixed height, placement of the inner edit, text get/set, forwarded
// events with the box as Sender, colours, the empty-text cue and the control items.
#include "kits/styled/RoundEdit.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/ImageCodecs.h"
#include "tests/support/GuiTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Box gives every test a 24-pixel-high box of the given width with Rounding 6. The inset numbers
// below derive from that 6.
std::unique_ptr<TRoundEdit> Box(int width = 66) {
    auto e = std::make_unique<TRoundEdit>();
    e->SetBounds(0, 0, width, 24);
    e->SetRounding(6);
    return e;
}

QByteArray Png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    return EncodePng(img);
}

} // namespace

// Both SetBounds and SetHeight leave Height at 24 while Width follows the request. A
// default-constructed box is 100x24.
TEST(RoundEdit, HeightStaysTwentyFour) {
    auto e = Box();
    e->SetBounds(5, 6, 70, 40);
    EXPECT_EQ(e->Height(), 24);
    e->SetHeight(10);
    EXPECT_EQ(e->Height(), 24);
    EXPECT_EQ(e->Width(), 70);
    TRoundEdit fresh;
    EXPECT_EQ(fresh.Width(), 100);
    EXPECT_EQ(fresh.Height(), 24);
}

TEST(RoundEdit, InnerEditPlacement) {
    auto e = Box(66);
    // With Rounding 6 the inner edit is inset 6 pixels on each side: x is 6 and width is 66-12=54.
    // At y 5 with height 18 it stays inside the 24-pixel box.
    EXPECT_EQ(e->Edit()->geometry(), QRect(6, 5, 66 - 12, 18)); // sums all 0: Rounding each side
    e->Controls()->Add();
    e->Controls()->Delete(0); // any collection change: the right in-control sum carries 2
    // The extra 2 on the right shrinks the edit to 66-14=52 wide while its left edge stays at 6.
    EXPECT_EQ(e->Edit()->geometry(), QRect(6, 5, 66 - 14, 18));
    TRoundControl* item = e->Controls()->Add();
    item->Picture()->LoadFromStream(Png(9, 12));
    item->SetPosition(cpLeftInControl);
    // A left control holding a 9-pixel-wide picture takes 11 pixels, which moves x to 6+11=17. The
    // width becomes 66-12-2-11=41, and the right-side 2 from before still applies.
    EXPECT_EQ(e->Edit()->geometry().left(), 6 + 11);
    EXPECT_EQ(e->Edit()->width(), 66 - 12 - 2 - 11);
}

// SetText fires OnChange once with the box as Sender. Setting the same text again fires nothing.
// The Text property reads back the same string.
TEST(RoundEdit, TextGetSetAndChangeEvent) {
    auto e = Box();
    QObject* sender = nullptr;
    int changes = 0;
    e->SetOnChange(TNotifyEvent([&](QObject* s) {
        sender = s;
        ++changes;
    }));
    e->SetText(QStringLiteral("+0.0dB"));
    EXPECT_EQ(e->GetText(), QStringLiteral("+0.0dB"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, e.get());
    e->SetText(QStringLiteral("+0.0dB"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(e->property("Text").toString(), QStringLiteral("+0.0dB"));
}

// Keys typed into the inner edit reach OnKeyDown with the box, not the edit, as Sender. Setting
// key to 0 swallows X, so the text stays "5". Return is reported as 0x0D, but only "5" reaches
// OnKeyPress.
TEST(RoundEdit, ForwardedKeysAndMouseCarryTheBoxAsSender) {
    auto e = Box();
    std::vector<int> keys;
    QObject* keySender = nullptr;
    e->SetOnKeyDown(TKeyEvent([&](QObject* s, int& key, TShiftState) {
        keySender = s;
        keys.push_back(key);
        if (key == 'X') key = 0; // swallowed
    }));
    QString typed;
    e->SetOnKeyPress(TKeyPressEvent([&](QObject*, QChar& c) { typed += c; }));
    QTest::keyClick(e->Edit(), Qt::Key_5);
    QTest::keyClick(e->Edit(), Qt::Key_X);
    QTest::keyClick(e->Edit(), Qt::Key_Return);
    EXPECT_EQ(keySender, e.get());
    EXPECT_EQ(keys, (std::vector<int>{'5', 'X', 0x0D}));
    EXPECT_EQ(e->GetText(), QStringLiteral("5"));
    EXPECT_EQ(typed, QStringLiteral("5"));

    QObject* mouseSender = nullptr;
    QPoint where;
    e->SetOnMouseDown(TMouseEvent([&](QObject* s, TMouseButton, TShiftState, int x, int y) {
        mouseSender = s;
        where = QPoint(x, y);
    }));
    QTest::mousePress(e->Edit(), Qt::LeftButton, {}, QPoint(4, 3));
    EXPECT_EQ(mouseSender, e.get());
    EXPECT_EQ(where, QPoint(4, 3)); // in the inner edit's coordinates

    int exits = 0;
    // Adding the bool counts an exit only when the Sender is the box itself.
    e->SetOnExit(TNotifyEvent([&](QObject* s) { exits += s == e.get(); }));
    // A FocusOut sent straight to the inner edit is forwarded as the box's OnExit.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(e->Edit(), &out);
    EXPECT_EQ(exits, 1);
}

TEST(RoundEdit, ColourGoesToTheInnerEdit) {
    auto e = Box();
    // SetColor lands in the inner edit's Base palette role, which is the background an edit
    // paints.
    e->SetColor(TColorOf(0xFFFFDF));
    EXPECT_EQ(e->Edit()->palette().color(QPalette::Base), ToQColor(TColorOf(0xFFFFDF)));
    e->SetReadOnly(true);
    EXPECT_TRUE(e->Edit()->isReadOnly());
}

TEST(RoundEdit, FramePixelsAndEmptyCue) {
    auto e = Box(66);
    e->SetBorderColor(TColorOf(0x303030));
    e->SetColor(clWhite);
    e->SetEmptyText(QStringLiteral("value"));
    const QImage img = kovatest::RenderAndSave(e.get(), QStringLiteral("styled-roundedit-cue"));
    // (33,23) is the bottom row of the 24-pixel box at mid-width. A red value below 0x80 means a
    // dark frame pixel against the white fill.
    EXPECT_LT(img.pixelColor(33, 23).red(), 0x80); // the bottom frame line
    bool grey = false;
    // The scan covers the inner edit's area (x 6..29, y 5..22) and looks for a mid-grey pixel that
    // is not white. With no text set, only the cue can paint such a pixel.
    for (int x = 6; x < 30; ++x)
        for (int y = 5; y < 23; ++y)
            if (std::abs(img.pixelColor(x, y).red() - 0x80) < 40 && img.pixelColor(x, y) != QColor(Qt::white)) grey = true;
    EXPECT_TRUE(grey); // the grey cue text while empty
    e->SetText(QStringLiteral("12"));
    const QImage withText = kovatest::Render(e.get());
    // Once text is set the cue is no longer drawn, so the render must differ from the empty one.
    EXPECT_NE(withText, img);
}

TEST(RoundEdit, ControlItemsHitTestAndClick) {
    auto e = Box(100);
    TRoundControl* item = e->Controls()->Add();
    item->Picture()->LoadFromStream(Png(9, 12));
    // cpRightInControl starts at Width - RightSize - RightInControlSize - Rounding div 2 = 100 - 13 - 3.
    const int x = 100 - (2 + 11) - 3;
    // The hit test excludes both edges: x and x+11 miss, and x+1 hits item 0.
    EXPECT_EQ(e->ControlAtPos(x, 0), -1); // not at exactly x
    EXPECT_EQ(e->ControlAtPos(x + 1, 0), 0);
    EXPECT_EQ(e->ControlAtPos(x + 11, 0), -1); // nor at x + width
    int clicked = -1;
    e->SetOnControlClick(TControlClickEvent([&](QObject*, int index) { clicked = index; }));
    // A click at x+4, y 12 falls inside item 0, so OnControlClick reports index 0.
    QTest::mouseClick(e.get(), Qt::LeftButton, {}, QPoint(x + 4, 12));
    EXPECT_EQ(clicked, 0);
}

TEST(RoundEdit, VersionAndDefaults) {
    TRoundEdit e;
    e.SetVersion(QStringLiteral("2"));
    EXPECT_EQ(e.Version(), QStringLiteral("1.0.3.1"));
    // The test expects CheckDeclaredDefaults to report nothing for a fresh box.
    EXPECT_EQ(CheckDeclaredDefaults(&e), QStringList());
}

// A disabled box greys its text, whatever its font colour, as any disabled edit does; enabled
// again, the font colour comes back.
TEST(RoundEdit, DisabledTextIsGrey) {
    auto e = Box(66);
    e->SetColor(clWhite);
    e->Font()->SetColor(clBlack);
    e->SetText(QStringLiteral("-12.5"));
    // The count skips 4 pixel columns on each side, so only interior pixels are compared against
    // the colour.
    auto count = [](const QImage& img, QColor c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 4; x < img.width() - 4; ++x) n += img.pixelColor(x, y) == c;
        return n;
    };
    const QColor black(Qt::black), grey = ToQColor(clGrayText);
    const QImage enabled = kovatest::RenderAndSave(e.get(), QStringLiteral("styled-roundedit-enabled"));
    const int blackEnabled = count(enabled, black);
    EXPECT_GT(blackEnabled, 10);
    e->SetEnabled(false);
    const QImage disabled = kovatest::RenderAndSave(e.get(), QStringLiteral("styled-roundedit-disabled"));
    EXPECT_EQ(count(disabled, black), 0);
    EXPECT_GT(count(disabled, grey), 10);
    e->SetEnabled(true);
    // Enabled again, the box renders exactly as many black pixels as it did before being disabled.
    EXPECT_EQ(count(kovatest::Render(e.get()), black), blackEnabled);
}
