// The styled track bar's extensions: tick positions and labels, the position label, rating
// mode, the drawn thumb shapes, the min/max buttons, the drag hint window and style presets.
#include "kits/styled/SkImageList.h"
#include "kits/styled/SkTrackBar.h"
#include "kits/styled/SkTrackHintWindow.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// SetOrientation runs before SetBounds because switching orientation swaps the current width and
// height; doing it first means the w by h given here is the final size in either orientation.
std::unique_ptr<TSkTrackBar> Bar(int w, int h, TTrackBarOrientation o = trHorizontal) {
    auto t = std::make_unique<TSkTrackBar>();
    if (o == trVertical) t->SetOrientation(trVertical);
    t->SetBounds(0, 0, w, h);
    return t;
}

// Each channel may differ by up to tol, and the pixel must also be more than half opaque, so a
// transparent pixel never matches whatever its RGB; tol 0 demands an exact match.
bool IsColour(QColor p, QColor c, int tol = 8) {
    return std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
           std::abs(p.blue() - c.blue()) <= tol && p.alpha() > 128;
}

// The x positions in row y whose pixel has colour c.
std::vector<int> ColumnsOf(const QImage& img, int y, QColor c) {
    // Scans left to right, so the returned positions are ascending and can be compared directly
    // with an expected list.
    std::vector<int> xs;
    for (int x = 0; x < img.width(); ++x)
        if (IsColour(img.pixelColor(x, y), c)) xs.push_back(x);
    return xs;
}

// An opaque solid image encoded as PNG bytes, the form LoadFromStream takes in these tests.
QByteArray SolidPng(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return EncodePng(img);
}

}  // namespace

TEST(TrackBarTicks, AutoTicksOfANewControlSpreadOverTheTrack) {
    auto t = Bar(150, 26);
    t->SetMax(1000);
    t->TickMark()->SetStyle(tsAuto);
    t->TickMark()->SetColor(clRed);
    t->Thumb()->SetShowAtMinMax(false);  // keep the thumb off the ticks
    TRect area;
    t->GetTickRectBottomRight(area);
    // Tick area width: 142 - 8 + 1 = 135 pixels for 1000 values, so ticks land about every 2
    // pixels.
    EXPECT_EQ(area.Left, 8);   // track left 3 plus pointer offset 5
    EXPECT_EQ(area.Right, 142);
    const QImage img = t->PaintToImage();
    SaveTestImage(img, QStringLiteral("trackbar-ticks"));
    std::vector<int> expected;
    for (int x = 8; x <= 142; x += 2) expected.push_back(x);  // values 0..67, step 2.0
    // The whole sampled row must equal the expected list, so any stray red pixel in it, or a
    // missing tick, fails the test.
    EXPECT_EQ(ColumnsOf(img, area.Top + 1, QColor(255, 0, 0)), expected);

    // tsManual and a tick size of 0 draw no ticks.
    t->TickMark()->SetStyle(tsManual);
    // The same row is repainted after each change; an empty result means no red tick pixel was
    // drawn.
    EXPECT_TRUE(ColumnsOf(t->PaintToImage(), area.Top + 1, QColor(255, 0, 0)).empty());
    t->TickMark()->SetStyle(tsAuto);
    t->TickMark()->SetSize(0);
    EXPECT_TRUE(ColumnsOf(t->PaintToImage(), area.Top + 1, QColor(255, 0, 0)).empty());
}

TEST(TrackBarTicks, OwnerDrawingIsOfferedEveryValueWithItsPlace) {
    auto t = Bar(150, 40);
    t->SetMax(1000);
    t->TickMark()->SetPosition(tmBoth);
    // Each entry records the value, the location and the side of one owner-draw call.
    std::vector<std::tuple<int, TPoint, TTickMark>> calls;
    t->SetOnDrawTick(TDrawTickEvent([&](QObject*, TCanvas*, TPoint loc, int v, TTickMark side, int& length, TColor&,
                                        TColor&, QString&, bool& def) {
        calls.emplace_back(v, loc, side);
        // The handler writes through the by-reference length and flag; only the recorded calls are
        // checked below.
        length = 2;
        def = v % 100 == 0;
    }));
    t->PaintToImage();
    // 2002 = 1001 values (0 to 1000 inclusive) times two sides, because tmBoth offers every value
    // once per side.
    ASSERT_EQ(calls.size(), 2002u);
    TRect tl, br;
    t->GetTickRectTopLeft(tl);
    t->GetTickRectBottomRight(br);
    EXPECT_EQ(std::get<0>(calls[0]), 0);
    // For value 0 the top-left call comes first and the bottom-right call second, each at the
    // top-left corner of its tick rectangle.
    EXPECT_EQ(std::get<1>(calls[0]), TPoint(tl.Left, tl.Top));
    EXPECT_EQ(std::get<2>(calls[0]), tmTopLeft);
    EXPECT_EQ(std::get<1>(calls[1]), TPoint(br.Left, br.Top));
    EXPECT_EQ(std::get<2>(calls[1]), tmBottomRight);
    EXPECT_EQ(std::get<0>(calls.back()), 1000);
}

TEST(TrackBarTicks, TextValuesAndTheirReplacement) {
    auto t = Bar(200, 50);
    t->SetMax(4);
    t->TickMark()->SetShowText(true);
    t->SetOnGetTickMarkText(TGetTrackHintEvent([](QObject*, int v, QString& text) {
        // Only value 4 gets replaced text; the other values keep their plain decimal text.
        if (v == 4) text = QStringLiteral("max");
    }));
    std::vector<QString> texts;
    t->SetOnDrawTick(TDrawTickEvent([&](QObject*, TCanvas*, TPoint, int, TTickMark, int&, TColor&, TColor&, QString& text,
                                        bool&) { texts.push_back(text); }));
    const QImage img = t->PaintToImage();
    SaveTestImage(img, QStringLiteral("trackbar-tick-text"));
    // The draw hook receives the text in value order, after the replacement hook has run.
    EXPECT_EQ(texts, (std::vector<QString>{"0", "1", "2", "3", "max"}));
    // Tick text height is the tick font's line height plus 4 pixels.
    EXPECT_EQ(t->TickTextHeight(), QFontMetrics(t->TickMark()->Font()->ToQFont()).height() + 4);
}

TEST(TrackBarTicks, ImageListWithFewerImagesUsesTheFirstForHigherValues) {
    auto t = Bar(200, 40);
    t->SetMax(4);
    // The thumb is kept off the track ends so it cannot cover the tick images there.
    t->Thumb()->SetShowAtMinMax(false);
    TSkImageList images(nullptr, 4, 4);
    QImage red(4, 4, QImage::Format_ARGB32), green(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    green.fill(Qt::green);
    images.Add(red);
    images.Add(green);
    // Two images for five values: value 0 takes the first, value 1 the second, and values 2 to 4,
    // which have no image of their own, fall back to the first.
    t->SetTickImages(&images);
    TRect br;
    t->GetTickRectBottomRight(br);
    const QImage img = t->PaintToImage();
    // Pixels per value: the track width less the thumb length, divided by Max (4).
    const double k = double(t->TrackRect().Width() - t->GetThumbLength()) / 4;
    for (int v = 0; v <= 4; ++v) {
        // Truncated like the track bar's own placement, so the sample lands inside the 4-pixel
        // image.
        const int x = br.Left + int(v * k);
        EXPECT_TRUE(IsColour(img.pixelColor(x, br.Top + 1), v == 1 ? QColor(0, 255, 0) : QColor(255, 0, 0))) << v;
    }
    // images is declared after t and so is destroyed first; the bar must not keep its address past
    // that point.
    t->SetTickImages(nullptr);
}

TEST(TrackBarLabel, FormatAndRectangles) {
    auto t = Bar(200, 60);
    t->SetMax(10);
    t->SetPosition(5);
    t->TrackLabel()->SetVisible(true);
    QString text;
    t->GetTrackLabelText(text);
    // The default label format yields "Pos: 5" for position 5.
    EXPECT_EQ(text, QStringLiteral("Pos: 5"));
    const TRect C = t->ContentRect();
    // The unfitted rectangle starts at the content's left edge and sits the slider offset below
    // the content top.
    const TRect r = t->TrackLabelRect(false);
    EXPECT_EQ(r.Top, C.Top + t->Slider()->Offset());
    EXPECT_EQ(r.Left, C.Left);
    const TRect f = t->TrackLabelRect(true);
    const int w = QFontMetrics(t->TrackLabel()->Font()->ToQFont()).horizontalAdvance(text);
    // With the default position the fitted rectangle is the text width plus 5 wide and centred in
    // the content width.
    EXPECT_EQ(f.Left, C.Left + (C.Width() - w) / 2);
    EXPECT_EQ(f.Right, f.Left + w + 5);
    t->TrackLabel()->SetPosition(lpTopRight);
    // Right alignment: the fitted rectangle ends at the content's right edge, so it starts w + 5
    // to the left of it.
    EXPECT_EQ(t->TrackLabelRect(true).Left, C.Right - w - 5);
    t->TrackLabel()->SetPosition(lpTopCenter);
    const QImage img = t->PaintToImage();
    SaveTestImage(img, QStringLiteral("trackbar-label"));
    int ink = 0;
    // Counts dark pixels (tolerance 90 allows anti-aliased text) in the label rows; more than 15
    // shows the text was drawn.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = f.Left; x < f.Right; ++x) ink += IsColour(img.pixelColor(x, y), Qt::black, 90);
    EXPECT_GT(ink, 15);

    // Vertical: the fitted rectangle runs upward from its top.
    auto v = Bar(60, 200, trVertical);
    v->TrackLabel()->SetVisible(true);
    v->TrackLabel()->SetPosition(lpTopLeft);
    const TRect vf = v->TrackLabelRect(true);
    EXPECT_EQ(vf.Top, v->ContentRect().Bottom);
    // Bottom below Top in value: the vertical rectangle is stored inverted.
    EXPECT_LT(vf.Bottom, vf.Top);
    SaveTestImage(v->PaintToImage(), QStringLiteral("trackbar-label-vertical"));
}

TEST(TrackBarRating, PicturesReplaceSliderAndClicksSetThePosition) {
    auto t = Bar(120, 30);
    t->SetMax(5);
    t->RateActive()->LoadFromStream(SolidPng(16, 16, QColor(255, 200, 0)));
    t->RateInActive()->LoadFromStream(SolidPng(16, 16, QColor(180, 180, 180)));
    // Loading both the active and the inactive picture is what puts the bar into rating mode.
    ASSERT_TRUE(t->IsRatingMode());
    const TRect T = t->TrackRect();
    // Index 0 has no picture and returns the all -1 rectangle.
    EXPECT_EQ(t->RatingRect(0), TRect(-1, -1, -1, -1));
    EXPECT_EQ(t->RatingRect(1), Bounds(T.Left, T.Top, 16, 16));
    // Picture n starts (n - 1) * 16 pixels along the track, so picture 3 starts at +32.
    EXPECT_EQ(t->RatingRect(3), Bounds(T.Left + 32, T.Top, 16, 16));
    const TRect third = t->RatingRect(3);
    // A click inside picture 3 sets Position to 3.
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(third.Left + 5, third.Top + 5));
    EXPECT_EQ(t->Position(), 3);
    const QImage img = t->PaintToImage();
    SaveTestImage(img, QStringLiteral("trackbar-rating"));
    // Pictures up to the position are drawn active, later ones inactive.
    EXPECT_TRUE(IsColour(img.pixelColor(third.Left + 8, third.Top + 8), QColor(255, 200, 0)));
    const TRect fourth = t->RatingRect(4);
    EXPECT_TRUE(IsColour(img.pixelColor(fourth.Left + 8, fourth.Top + 8), QColor(180, 180, 180)));
    // Up to 4 pixels left of the first picture sets Min.
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, QPoint(t->RatingRect(1).Left - 2, T.Top + 4));
    EXPECT_EQ(t->Position(), 0);
    // A narrow track wraps the pictures into rows.
    t->SetBounds(0, 0, 50, 60);
    const TRect T2 = t->TrackRect();
    // Picture 3 opens the second row at the track's left, so at this width each row holds two
    // 16-pixel pictures.
    EXPECT_EQ(t->RatingRect(3), Bounds(T2.Left, T2.Top + 16, 16, 16));
}

TEST(TrackBarThumbs, EveryDrawnShapeRendersInBothOrientations) {
    const TThumbShape shapes[] = {tsPointer, tsRectangle, tsRoundRect, tsRound, tsLine, tsPointerLeftUp,
                                  tsPointerRightUp, tsTriangle, tsTriangleLeft, tsTriangleRight};
    // A contact sheet: one 60-pixel column per shape, horizontal bars at y 0 and vertical ones at
    // y 40.
    QImage sheet(10 * 60, 150, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter sp(&sheet);
    int i = 0;
    for (TThumbShape shape : shapes) {
        for (TTrackBarOrientation o : {trHorizontal, trVertical}) {
            auto t = o == trHorizontal ? Bar(56, 30) : Bar(30, 100, trVertical);
            // An opaque white background means every non-white pixel inside ThumbRect belongs to
            // the thumb.
            t->SetTransparent(false);
            t->SetColor(clWhite);
            t->SetColorTo(clWhite);
            t->SetMax(10);
            t->SetPosition(5);
            t->Thumb()->SetShape(shape);
            t->Thumb()->SetWidth(14);
            t->Thumb()->SetSize(18);
            t->Thumb()->SetColor(TColorOf(0x3070E0));
            t->Thumb()->SetColorTo(TColorOf(0x2050B0));
            t->Thumb()->SetBorderColor(TColorOf(0x202080));
            const QImage img = t->PaintToImage();
            sp.drawImage(i * 60, o == trHorizontal ? 0 : 40, img);
            const TRect r = t->ThumbRect();
            int painted = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) painted += !IsColour(img.pixelColor(x, y), Qt::white, 0);
            // With tolerance 0 even faint edge pixels count; more than a quarter of ThumbRect must
            // be painted for each shape and orientation.
            EXPECT_GT(painted, r.Width() * r.Height() / 4) << int(shape) << " " << int(o);
        }
        ++i;
    }
    sp.end();
    SaveTestImage(sheet, QStringLiteral("trackbar-thumb-shapes"));
}

TEST(TrackBarThumbs, PointerTipsFollowTheTickSide) {
    for (TTickMark side : {tmBottomRight, tmBoth}) {
        auto t = Bar(40, 120, trVertical);
        t->SetTransparent(false);
        t->SetColor(clYellow);
        t->SetColorTo(clYellow);
        t->SetMax(10);
        t->SetPosition(5);
        // No ticks are drawn, so only the thumb and the yellow background appear in the thumb
        // rectangle.
        t->TickMark()->SetStyle(tsNone);
        t->TickMark()->SetPosition(side);
        t->Thumb()->SetWidth(10);
        t->Thumb()->SetSize(20);
        t->Thumb()->SetColor(clBlue);
        t->Thumb()->SetColorTo(clBlue);
        // With the mirror colours off the thumb fill is plain blue, which allows an exact colour
        // match.
        t->Thumb()->SetColorMirror(clNone);
        t->Thumb()->SetColorMirrorTo(clNone);
        const QImage img = t->PaintToImage();
        const TRect r = t->ThumbRect();
        const int cy = r.Top + r.Height() / 2;
        // The right tip: filled at the middle near the right edge, empty at the corners there.
        EXPECT_TRUE(IsColour(img.pixelColor(r.Right - 5, cy), Qt::blue, 0));
        EXPECT_TRUE(IsColour(img.pixelColor(r.Right - 1, r.Top), Qt::yellow, 0));
        const bool leftCornerEmpty = IsColour(img.pixelColor(r.Left, r.Top), Qt::yellow, 0);
        // The left corner is empty only when tmBoth gives the thumb a tip on both sides; with
        // tmBottomRight the left side stays square.
        EXPECT_EQ(leftCornerEmpty, side == tmBoth) << int(side);
    }
}

TEST(TrackBarThumbs, LineAndRoundDetails) {
    auto t = Bar(40, 120, trVertical);
    t->SetTransparent(false);
    t->SetColor(clWhite);
    t->SetColorTo(clWhite);
    t->SetMax(10);
    t->SetPosition(5);
    t->Thumb()->SetShape(tsLine);
    t->Thumb()->SetColor(clRed);
    t->Thumb()->SetColorTo(clBlue);
    QImage img = t->PaintToImage();
    TRect r = t->ThumbRect();
    // y0 is two rows above the thumb's vertical centre; the four lines start there.
    const int y0 = r.Top + r.Height() / 2 - 2;
    // Four horizontal lines across the whole content width: colour to, colour, 60 % and 10 % red on white.
    for (int x : {t->ContentRect().Left, t->ContentRect().Right - 2}) {
        EXPECT_TRUE(IsColour(img.pixelColor(x, y0), Qt::blue)) << x;
        EXPECT_TRUE(IsColour(img.pixelColor(x, y0 + 1), Qt::red)) << x;
        // 60 % red on white keeps red at 255 and gives 255 * 0.4 = 102 for green and blue.
        EXPECT_TRUE(IsColour(img.pixelColor(x, y0 + 2), QColor(255, 102, 102), 3)) << x;
        // 10 % red on white gives 255 * 0.9 = 229.5 for green and blue, taken as 230.
        EXPECT_TRUE(IsColour(img.pixelColor(x, y0 + 3), QColor(255, 230, 230), 3)) << x;
    }

    auto round = Bar(60, 30);
    round->SetMax(10);
    round->SetPosition(5);
    round->Thumb()->SetShape(tsRound);
    round->Thumb()->SetWidth(16);
    round->Thumb()->SetSize(16);
    round->Thumb()->SetBorderColor(TColorOf(0x00FF00));
    img = round->PaintToImage();
    r = round->ThumbRect();
    const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
    // The pixel just below and right of the round thumb's centre is drawn in the border colour.
    EXPECT_TRUE(IsColour(img.pixelColor(cx + 1, cy + 1), QColor(0, 255, 0)));
}

TEST(TrackBarButtons, MinusAndPlusAndTheirHitTests) {
    auto t = Bar(200, 30);
    t->SetTransparent(false);
    t->SetColor(clWhite);
    t->SetColorTo(clWhite);
    t->SetMax(10);
    t->SetPosition(5);
    t->Buttons()->SetVisible(true);
    t->Buttons()->SetShape(bsRectangle);
    t->Buttons()->SetColor(clRed);
    t->Buttons()->SetBorderColor(clBlue);
    const QImage img = t->PaintToImage();
    SaveTestImage(img, QStringLiteral("trackbar-buttons"));
    const TRect minR = t->MinButtonRect();
    // Minus: one bar 10 pixels long and 4 thick; its inner rows in the border colour.
    const int top = minR.Top + minR.Height() / 2 - 1;
    // (20 - 6) / 2 = 7, so the minus bar starts at minR.Left + 6 and runs 10 pixels; its inner
    // columns are x0 + 1 to x0 + 8.
    const int x0 = minR.Left - 1 + (20 - 6) / 2;
    int inner = 0;
    for (int x = x0 + 1; x < x0 + 9; ++x) inner += IsColour(img.pixelColor(x, top + 1), Qt::blue, 30);
    EXPECT_EQ(inner, 8);
    // The outer rows of the bar, top and top + 3, show the red button colour instead.
    EXPECT_TRUE(IsColour(img.pixelColor(x0 + 3, top), Qt::red, 30));
    EXPECT_TRUE(IsColour(img.pixelColor(x0 + 3, top + 3), Qt::red, 30));

    QTest::mouseClick(t.get(), Qt::LeftButton, {}, ToQPoint(TPoint(t->MaxButtonRect().Left + 5, 15)));
    // One click on the max button raises the position by one step, 5 to 6.
    EXPECT_EQ(t->Position(), 6);
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, ToQPoint(TPoint(minR.Left + 5, 15)));
    QTest::mouseClick(t.get(), Qt::LeftButton, {}, ToQPoint(TPoint(minR.Left + 5, 15)));
    // Two clicks on the min button step down twice, 6 to 4.
    EXPECT_EQ(t->Position(), 4);

    t->Buttons()->SetShape(bsRound);
    // The round shape is only rendered and saved; no pixel is checked.
    SaveTestImage(t->PaintToImage(), QStringLiteral("trackbar-buttons-round"));
}

TEST(TrackBarHint, StaysTwoPixelsInsideTheScreen) {
    TTrackHintWindow hint;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A 1 by 1 anchor 5 pixels from the screen's right and 3 from its bottom forces the hint past
    // both edges.
    hint.ActivateHint(QRect(screen.right() - 5, screen.bottom() - 3, 1, 1), QStringLiteral("1234"));
    // The window is moved back so its right and bottom edges sit 2 pixels inside the screen.
    EXPECT_EQ(hint.geometry().right(), screen.right() - 2);
    EXPECT_EQ(hint.geometry().bottom(), screen.bottom() - 2);
    const QRect t = hint.CalcHintRect(1000, QStringLiteral("1234"));
    // The window is the text rectangle plus 16 pixels wide and 4 pixels tall.
    EXPECT_EQ(hint.width(), t.width() + 16);
    EXPECT_EQ(hint.height(), t.height() + 4);
    SaveTestImage(hint.PaintToImage(), QStringLiteral("trackbar-hint"));
    // Hidden so that no hint window outlives the test.
    hint.hide();
}

TEST(TrackBarStyles, PresetsSetTheListedColoursAndResetPictures) {
    auto t = Bar(150, 30);
    t->Thumb()->Picture()->LoadFromStream(SolidPng(10, 10, Qt::red));
    t->Slider()->Picture()->LoadFromStream(SolidPng(10, 4, Qt::red));
    t->Thumb()->SetShape(tsRound);
    t->SetComponentStyle(tsOffice2003Blue);
    // Applying a preset clears the thumb and slider pictures and resets the thumb shape to the
    // pointer.
    EXPECT_TRUE(t->Thumb()->Picture()->Empty());
    EXPECT_TRUE(t->Slider()->Picture()->Empty());
    EXPECT_EQ(t->Thumb()->Shape(), tsPointer);
    // Expected colours are compared as raw 32-bit colour numbers, in the order Color, ColorTo,
    // ColorMirror, ColorMirrorTo, BorderColor.
    const uint32_t thumb0[] = {15653832, 16178633, 15586496, 16245200, 14727579};
    EXPECT_EQ(uint32_t(t->Thumb()->Color()), thumb0[0]);
    EXPECT_EQ(uint32_t(t->Thumb()->ColorTo()), thumb0[1]);
    EXPECT_EQ(uint32_t(t->Thumb()->ColorMirror()), thumb0[2]);
    EXPECT_EQ(uint32_t(t->Thumb()->ColorMirrorTo()), thumb0[3]);
    EXPECT_EQ(uint32_t(t->Thumb()->BorderColor()), thumb0[4]);
    EXPECT_EQ(uint32_t(t->Buttons()->Color()), 16706781u);
    EXPECT_EQ(uint32_t(t->Buttons()->ColorMirrorTo()), 14854529u);
    EXPECT_EQ(uint32_t(t->Buttons()->BorderColor()), 10248507u);
    EXPECT_EQ(uint32_t(t->Slider()->BorderColor()), 12752500u);
    EXPECT_EQ(uint32_t(t->TickMark()->Color()), 12752500u);
    EXPECT_EQ(uint32_t(t->Thumb()->ColorHot()), 13432063u);
    EXPECT_EQ(uint32_t(t->Buttons()->BorderColorDown()), 4548219u);

    // A second preset overwrites the colours set by the first.
    t->SetComponentStyle(tsWhidbey);
    EXPECT_EQ(uint32_t(t->Thumb()->Color()), 16777215u);
    EXPECT_EQ(uint32_t(t->Thumb()->ColorTo()), 14675440u);
    EXPECT_EQ(uint32_t(t->Thumb()->BorderColor()), 10070188u);
    EXPECT_EQ(uint32_t(t->Buttons()->BorderColor()), 10070188u);
    EXPECT_EQ(uint32_t(t->Slider()->BorderColor()), 9598070u);

    // Style 8 resets pictures and shapes but leaves every colour.
    t->Thumb()->PictureHot()->LoadFromStream(SolidPng(10, 10, Qt::red));
    t->SetComponentStyle(tsCustom);
    EXPECT_TRUE(t->Thumb()->PictureHot()->Empty());
    // These values are the ones tsWhidbey set above, so tsCustom left them alone.
    EXPECT_EQ(uint32_t(t->Thumb()->Color()), 16777215u);
    EXPECT_EQ(uint32_t(t->Slider()->BorderColor()), 9598070u);
}
