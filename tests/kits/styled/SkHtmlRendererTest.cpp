// The HTML-subset renderer: colours, layout of each tag (size, colour, line breaks, lists,
// links, pictures, alignment), measuring versus drawing, and termination on hostile text.
#include "kits/styled/SkHtmlRenderer.h"
#include "kits/styled/SkImageList.h"
#include "kits/styled/SkOfficeImage.h"
#include "platform/gui/Headless.h"
#include "platform/gui/ImageCodecs.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Expected heights and widths are measured with this font: Tahoma through MapFontFamily, with
// DejaVu Sans as a fallback family.
QFont PointFont(double pt, bool bold = false) {
    QFont f(MapFontFamily(QStringLiteral("Tahoma")));
    f.setFamilies({MapFontFamily(QStringLiteral("Tahoma")), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// A white (or given colour) surface with a GDI+ graphics object over it.
struct Surface {
    // The surface is a premultiplied ARGB image. The painter and graphics are held by unique_ptr
    // so that Finish can tear them down in order.
    explicit Surface(int w = 400, int h = 200, QColor fill = Qt::white)
        : image(w, h, QImage::Format_ARGB32_Premultiplied) {
        image.fill(fill);
        painter = std::make_unique<QPainter>(&image);
        g = std::make_unique<TGPGraphics>(painter.get());
    }
    // Finish resets g before ending the painter. After Finish, g is null, so GhHeight and
    // TextWidth must be called before it.
    QImage Finish() {
        g.reset();
        painter->end();
        return image;
    }
    // The height of "gh", which has both an ascender and a descender, is the line height the tests
    // compare ContentHeight against.
    int GhHeight(double pt) { return g->TextHeight(QStringLiteral("gh"), PointFont(pt)); }
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TGPGraphics> g;
};

// Request turns word wrap on and uses a 400x200 layout rectangle unless one is given. Every other
// field keeps its THTMLTextRequest default.
THTMLTextRequest Request(Surface& s, const TFont* font, const QString& text, TRect r = TRect(0, 0, 400, 200)) {
    THTMLTextRequest q;
    q.Graphics = s.g.get();
    q.Font = font;
    q.Text = text;
    q.LayoutRect = r;
    q.WordWrap = true;
    return q;
}

// Number of pixels in r whose colour is within tolerance of c.
int CountColour(const QImage& img, const QRect& r, QColor c, int tol = 40) {
    int n = 0;
    // Intersecting with the image rectangle keeps a partly off-image rectangle from reading
    // outside the image. The tolerance applies to each channel separately.
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
                std::abs(p.blue() - c.blue()) <= tol)
                ++n;
        }
    return n;
}

// InkBox returns the union of every pixel whose rgb() differs from the background, so alpha is
// ignored. It returns an empty QRect when no pixel differs.
QRect InkBox(const QImage& img, QColor background) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).rgb() != background.rgb()) box = box.united(QRect(x, y, 1, 1));
    return box;
}

}  // namespace

// HTMLHexColor swaps the byte order: "#FF0000" yields 0x0000FF, and "#0080C0" yields 0xC08000.
TEST(HtmlColours, HexAndNames) {
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#FF0000"))), 0x0000FFu);
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#0080C0"))), 0xC08000u);
    // Lower-case digits give the same colour as upper-case ones.
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#ff8000"))), uint32_t(HTMLHexColor(QStringLiteral("#FF8000"))));
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#abcdef"))), 0xEFCDABu);
    // A short text: missing pairs are 0; a character that is no digit counts as 0.
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#12"))), 0x000012u);
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#1"))), 0u);
    EXPECT_EQ(uint32_t(HTMLHexColor(QStringLiteral("#zz0000"))), 0u);

    // Names are matched in lower case with the "cl" prefix. System colours such as clbtnface carry
    // a high byte of 0xFF, unlike the plain RGB names. An unknown name gives 0.
    const std::pair<const char*, uint32_t> names[] = {
        {"clred", 0x0000FF}, {"clnavy", 0x800000}, {"clwhite", 0xFFFFFF}, {"clbtnface", 0xFF00000F},
        {"clinfobk", 0xFF000018}, {"cl3ddkshadow", 0xFF000015}, {"nosuchcolour", 0},
    };
    for (const auto& [name, value] : names) EXPECT_EQ(uint32_t(HTMLColorByName(QLatin1String(name))), value) << name;
    // HTMLAttributeColor maps empty text to clNone and accepts a mixed-case name such as
    // "clWhite". It reads "#00ff00" as hex, which gives clLime.
    EXPECT_EQ(HTMLAttributeColor(QString()), clNone);
    EXPECT_EQ(HTMLAttributeColor(QStringLiteral("clWhite")), clWhite);
    EXPECT_EQ(HTMLAttributeColor(QStringLiteral("#00ff00")), clLime);
}

TEST(HtmlRenderer, SplashLineIsWhiteTwentyPointTextEndingTheLine) {
    TFont font;
    Surface s(400, 60, Qt::black);
    THTMLTextRequest q = Request(s, &font, QStringLiteral("<FONT size=\"20\" color=\"clWhite\">Loading Program....</FONT><br>"),
                                 TRect(0, 0, 400, 60));
    q.LineSpacing = 2;
    const THTMLTextResult r = DrawHTMLText(q);
    // The <br> shows up as "\r" in PlainText.
    EXPECT_EQ(r.PlainText, QStringLiteral("Loading Program....\r"));
    const int lineHeight = s.GhHeight(20);  // measured while the surface's graphics still exist
    // A single line measures lineHeight + 2. The trailing <br> adds neither a second line nor the
    // 2 pixels of LineSpacing.
    EXPECT_EQ(r.ContentHeight, lineHeight + 2);
    EXPECT_GT(r.ContentWidth, 150);
    const QImage img = s.Finish();
    // Over 200 near-white pixels appear in the top 40 rows. The ink stays within the first line
    // and starts at x 1 or later.
    EXPECT_GT(CountColour(img, QRect(0, 0, 400, 40), Qt::white, 10), 200);
    const QRect ink = InkBox(img, Qt::black);
    EXPECT_LE(ink.bottom(), lineHeight);
    EXPECT_GE(ink.left(), 1);
}

TEST(HtmlRenderer, FontSizesMapOneToFiveAndUseOtherNumbersAsPoints) {
    TFont font;
    // Sizes 1 to 5 map to 8, 10, 12, 14 and 16 points. Any other number, such as 6 or 24, is used
    // as a point size directly.
    const std::pair<const char*, double> sizes[] = {{"1", 8}, {"2", 10}, {"3", 12}, {"4", 14}, {"5", 16}, {"6", 6}, {"24", 24}};
    for (const auto& [value, points] : sizes) {
        Surface s;
        THTMLTextRequest q = Request(s, &font, QStringLiteral("<FONT size=\"%1\">Xg</FONT>").arg(QLatin1String(value)));
        q.MeasureOnly = true;
        const THTMLTextResult r = DrawHTMLText(q);
        // The line is as high as the larger of the base font's and the sized run's text height.
        const int expected = std::max(s.GhHeight(8.25), s.g->TextHeight(QStringLiteral("Xg"), PointFont(points)));
        EXPECT_EQ(r.ContentHeight, expected + 2) << value;
    }
}

TEST(HtmlRenderer, EmptyTextAndLineBreaks) {
    TFont font;
    Surface s;
    THTMLTextRequest q = Request(s, &font, QString());
    q.MeasureOnly = true;
    THTMLTextResult r = DrawHTMLText(q);
    // Empty text still measures one line (h + 2) with ContentWidth 0.
    const int h = s.GhHeight(8.25);
    EXPECT_EQ(r.ContentHeight, h + 2);
    EXPECT_EQ(r.ContentWidth, 0);

    struct Case {
        const char* text;
        int spacing;
        int lines;
        const char* plain;
    } cases[] = {
        {"a<br>b<br>c", 0, 3, "a\rb\rc"},
        {"a<br>b<br>c", 2, 3, "a\rb\rc"},
        {"a\r\nb", 0, 2, "a\rb"},
        {"one<p>two</p>three", 0, 2, "onetwothree"},
        {"x<hr>y", 0, 2, "xy"},
    };
    for (const Case& c : cases) {
        q.Text = QLatin1String(c.text);
        q.LineSpacing = c.spacing;
        r = DrawHTMLText(q);
        // Height is lines*h + (lines-1)*spacing + 2. For example, "a<br>b<br>c" with spacing 2
        // gives 3h + 4 + 2. The <p> and <hr> cases each give two lines, and neither adds a
        // character to PlainText.
        EXPECT_EQ(r.ContentHeight, c.lines * h + (c.lines - 1) * c.spacing + 2) << c.text;
        EXPECT_EQ(r.PlainText, QLatin1String(c.plain)) << c.text;
    }
}

TEST(HtmlRenderer, WordWrapMovesWordsButKeepsAnOverlongWord) {
    TFont font;
    Surface s;
    const int h = s.GhHeight(8.25);
    // word is the width of "aaaa " at the base font. A rectangle 8 pixels wider than that fits one
    // word per line, so the three words take 3 lines.
    const int word = s.g->TextWidth(QStringLiteral("aaaa "), PointFont(8.25));
    THTMLTextRequest q = Request(s, &font, QStringLiteral("aaaa bbbb cccc"), TRect(0, 0, word + 8, 200));
    q.MeasureOnly = true;
    THTMLTextResult r = DrawHTMLText(q);
    EXPECT_EQ(r.ContentHeight, 3 * h + 2);

    // A 26-letter word in a 20-pixel rectangle stays on one line and overflows it: a word is never
    // split.
    q.Text = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    q.LayoutRect = TRect(0, 0, 20, 200);
    r = DrawHTMLText(q);
    EXPECT_EQ(r.ContentHeight, h + 2);
    EXPECT_GT(r.ContentWidth, 20);

    // Without word wrap lines end only at tags.
    q.Text = QStringLiteral("aaaa bbbb cccc");
    q.LayoutRect = TRect(0, 0, word + 8, 200);
    q.WordWrap = false;
    r = DrawHTMLText(q);
    EXPECT_EQ(r.ContentHeight, h + 2);

    // Text glued to a word (no blank between) stays on its line.
    q.WordWrap = true;
    // "bbbb" follows "aaaa" with no blank, so the two stay on one line even past the rectangle's
    // width.
    q.Text = QStringLiteral("aaaa<b>bbbb</b>");
    r = DrawHTMLText(q);
    EXPECT_EQ(r.ContentHeight, h + 2);
}

TEST(HtmlRenderer, DrawingStopsAtTheBottomButMeasuringDoesNot) {
    TFont font;
    Surface s;
    const int h = s.GhHeight(8.25);
    // The layout rectangle is 2*h + 2 high, room for two lines. Measuring still reports all five
    // lines (5h + 2). Drawing stops early, reports less height and never reaches "5".
    THTMLTextRequest q = Request(s, &font, QStringLiteral("1<br>2<br>3<br>4<br>5"), TRect(0, 0, 200, 2 * h + 2));
    q.MeasureOnly = true;
    EXPECT_EQ(DrawHTMLText(q).ContentHeight, 5 * h + 2);
    q.MeasureOnly = false;
    const THTMLTextResult r = DrawHTMLText(q);
    EXPECT_LT(r.ContentHeight, 5 * h + 2);
    EXPECT_FALSE(r.PlainText.contains(QLatin1Char('5')));
}

TEST(HtmlRenderer, ColoursStylesAndBackgrounds) {
    TFont font;
    Surface s(300, 40);
    DrawHTMLText(Request(s, &font, QStringLiteral("<font color=\"#ff0000\">RRRR</font> <font bgcolor=\"clLime\">gg</font>"
                                                  "<b>bold</b><i>it</i><u>ul</u><s>st</s>")));
    const QImage img = s.Finish();
    SaveTestImage(img, QStringLiteral("html-colours"));
    EXPECT_GT(CountColour(img, QRect(0, 0, 60, 20), QColor(255, 0, 0)), 20);  // lower-case hex is red
    EXPECT_GT(CountColour(img, img.rect(), QColor(0, 255, 0), 5), 40);         // run background
}

TEST(HtmlRenderer, ListsBulletsAndLevels) {
    TFont font;
    Surface s(300, 120);
    const int h = s.GhHeight(8.25);
    // The bullet colour comes from each LI's color attribute. The type attribute picks a square or
    // a circle.
    THTMLTextRequest q = Request(s, &font, QStringLiteral("<UL><LI type=\"square\" color=\"#FF0000\">one<LI type=\"circle\" color=\"#0000FF\">two</UL>"),
                                 TRect(0, 0, 300, 120));
    const THTMLTextResult r = DrawHTMLText(q);
    // <UL> ends its line; the second list item starts a new line.
    EXPECT_EQ(r.ContentHeight, 3 * h + 2);
    EXPECT_EQ(r.PlainText, QStringLiteral("onetwo"));
    const QImage img = s.Finish();
    SaveTestImage(img, QStringLiteral("html-lists"));
    // Square bullet: 8 x 8 red at the pen x (line left + 1), 2 pixels below the line top.
    EXPECT_EQ(CountColour(img, QRect(1, h + 2, 8, 8), QColor(255, 0, 0), 5), 64);
    // A circle covers only part of its 8x8 box, so the blue count needs only to exceed 30, not
    // reach 64.
    EXPECT_GT(CountColour(img, QRect(1, 2 * h + 2, 8, 8), QColor(0, 0, 255), 60), 30);
    // Text starts 12 pixels right of the bullet.
    EXPECT_EQ(CountColour(img, QRect(9, h, 3, h), QColor(0, 0, 0), 100), 0);
}

TEST(HtmlRenderer, LinksAreCountedColouredAndHit) {
    TFont font;
    Surface s(300, 40);
    // before is the width of "go ", so a HitX of before + 6 falls inside "help".
    const int before = s.g->TextWidth(QStringLiteral("go "), PointFont(8.25));
    THTMLTextRequest q = Request(s, &font, QStringLiteral("go <A href=\"kova://help\">help</A> now"), TRect(0, 0, 300, 40));
    q.LinkColor = clRed;
    q.HitX = before + 6;
    q.HitY = 5;
    // FocusIndex 0 picks the first link as FocusAnchor. HitLinkIndex counts from 1 for the hit
    // link and is -1 when nothing is hit.
    q.FocusIndex = 0;
    THTMLTextResult r = DrawHTMLText(q);
    EXPECT_TRUE(r.Hit);
    EXPECT_EQ(r.HitAnchor, QStringLiteral("kova://help"));
    EXPECT_EQ(r.FocusAnchor, QStringLiteral("kova://help"));
    EXPECT_EQ(r.LinkCount, 1);
    EXPECT_EQ(r.HitLinkIndex, 1);
    EXPECT_GT(r.HitLinkRect.Width(), 10);
    const QImage img = s.Finish();
    // The link is painted in LinkColor (clRed), starting where "go " ends.
    EXPECT_GT(CountColour(img, QRect(before, 0, 30, 20), QColor(255, 0, 0), 60), 15);

    // s has already been finished, so a second surface and its graphics are needed for the next
    // draw.
    Surface s2(300, 40);
    q.Graphics = s2.g.get();
    q.HitX = 2;  // on "go", outside the link
    r = DrawHTMLText(q);
    EXPECT_FALSE(r.Hit);
    EXPECT_EQ(r.HitLinkIndex, -1);
}

TEST(HtmlRenderer, PicturesFromContainerAndImageList) {
    TFont font;
    TGDIPPictureContainer container;
    QImage pic(20, 30, QImage::Format_RGB32);
    pic.fill(QColor(255, 0, 255));
    TPictureItem* item = container.Items()->Add();
    item->SetName(QStringLiteral("Logo"));
    item->Picture()->LoadFromStream(EncodePng(pic));
    TSkImageList images(nullptr, 16, 16);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(0, 128, 255));
    images.Add(icon);

    // "LOGO" and "logo" both find the item named "Logo". "IDX:n" indexes the image list, so 5 is
    // out of range and -1 names nothing.
    struct Case {
        const char* text;
        int width;   // picture width (ContentWidth - 2), 0 when nothing is placed
        int height;  // line height when taller than the text, else 0
    } cases[] = {
        {"<IMG src=\"LOGO\">", 20, 30},
        {"<IMG src=\"logo\" width=\"40\" height=\"50\">", 40, 50},
        {"<IMG src=\"missing\">", 0, 0},
        {"<IMG src=\"IDX:0\">", 16, 16},
        {"<IMG src=\"idx:5\">", 0, 0},
        {"<IMG src=\"IDX:-1\">", 0, 0},  // a negative index names no image
    };
    for (const Case& c : cases) {
        Surface s;
        THTMLTextRequest q = Request(s, &font, QLatin1String(c.text));
        q.PictureContainer = &container;
        q.ImageList = &images;
        const THTMLTextResult r = DrawHTMLText(q);
        // Width is the picture's own or given size plus 2. It is 0, not 2, when nothing is placed,
        // just as empty text measures 0.
        EXPECT_EQ(r.ContentWidth, c.width ? c.width + 2 : 0) << c.text;
        // The line is as tall as the taller of the picture and the text, plus 2.
        EXPECT_EQ(r.ContentHeight, std::max(c.height, s.GhHeight(8.25)) + 2) << c.text;
        const QImage img = s.Finish();
        // The 20x30 magenta logo starts at x 1 and fills all 600 pixels of its box.
        if (QByteArray(c.text).contains("LOGO")) { EXPECT_EQ(CountColour(img, QRect(1, 0, 20, 30), QColor(255, 0, 255), 5), 600); }
        if (QByteArray(c.text).contains("IDX:0")) { EXPECT_EQ(CountColour(img, QRect(1, 0, 16, 16), QColor(0, 128, 255), 5), 256); }
    }
}

TEST(HtmlRenderer, AlignmentAndIndent) {
    TFont font;
    // In a 400-pixel rectangle, right-aligned "xx" ink starts past 370, centred ink sits within 10
    // pixels of 200, and indent 50 starts at 50 or later.
    for (const char* text : {"<P align=\"right\">xx</P>", "<P align=\"center\">xx</P>", "<P indent=\"50\">xx</P>"}) {
        Surface s(400, 30);
        DrawHTMLText(Request(s, &font, QLatin1String(text), TRect(0, 0, 400, 30)));
        const QRect ink = InkBox(s.Finish(), Qt::white);
        const QByteArray t(text);
        if (t.contains("right")) { EXPECT_GT(ink.left(), 370) << text; }
        if (t.contains("center")) { EXPECT_NEAR(ink.center().x(), 200, 10) << text; }
        if (t.contains("indent")) { EXPECT_GE(ink.left(), 50) << text; }
    }
}

TEST(HtmlRenderer, EntitiesAndHiddenText) {
    TFont font;
    Surface s;
    THTMLTextRequest q = Request(s, &font, QStringLiteral("a&amp;b &lt;c&gt; &copy;&amp;amp;<Z>secret</Z>&nbsp;end"));
    q.MeasureOnly = true;
    const THTMLTextResult r = DrawHTMLText(q);
    // Text inside <Z> is left out of PlainText, and &nbsp; comes out as a plain space.
    EXPECT_EQ(r.PlainText, QStringLiteral("a&b <c> \u00A9& end"));
}

// The renderer ends on any text; a sample of hostile shapes, in both modes.
TEST(HtmlRenderer, TerminatesOnHostileText) {
    TFont font;
    QString deep;
    // 3000 nested openings with no closing tags.
    for (int i = 0; i < 3000; ++i) deep += QStringLiteral("<UL><FONT size=\"3\"><A href=\"x\">");
    const QString cases[] = {
        QStringLiteral("<"), QStringLiteral("<F"), QStringLiteral("abc<FONT size=\"4\""), QStringLiteral("<<<<<<"),
        QStringLiteral("</"), QStringLiteral("<>"), QStringLiteral("< >< >"), deep,
        QStringLiteral("<FONT size=\"999999999999999\">x</FONT>"), QStringLiteral("<FONT size=\"0\">x"),
        QStringLiteral("<IMG src=\"IDX:99999999999\"><IMG src=\"IDX:-2147483648\">"),
        QStringLiteral("<IMG src=\"missing\" width=\"99999999\" height=\"99999999\">"),
        QStringLiteral("<IN x=\"2147483647\">x<OF x=\"99999999\">y<br>z"),
        QStringLiteral("<LI><LI><LI><LI>") + QString(500, QLatin1Char('x')),
        QStringLiteral("&amp;amp;amp;amp;lt;&&&;;;"), QStringLiteral("<#<#<#>>>"),
        QString(2000, QLatin1Char(' ')), QStringLiteral("<SUB><SUP><SH><E><HI><Z>x</Z></HI></E></SH></SUP></SUB>"),
    };
    for (const QString& text : cases) {
        for (bool measure : {true, false}) {
            Surface s(200, 100);
            THTMLTextRequest q = Request(s, &font, text, TRect(0, 0, 200, 100));
            q.MeasureOnly = measure;
            q.LineSpacing = 2;
            const THTMLTextResult r = DrawHTMLText(q);
            // Each case must return, with a positive height, in both measuring and drawing mode.
            EXPECT_GT(r.ContentHeight, 0) << text.left(40).toStdString();
        }
    }
}

// The text is measured at width 120, then drawn into a rectangle of exactly the measured size at
// (10,5). It must render in the tag's blue, with no default black ink.
TEST(HtmlRenderer, MeasuredRectangleDrawsInTheTagColour) {
    TFont font;
    Surface s(200, 40);
    THTMLTextRequest q = Request(s, &font, QStringLiteral("<font color=\"#0000ff\">top layer</font>"), TRect(0, 0, 120, 60));
    q.MeasureOnly = true;
    const THTMLTextResult m = DrawHTMLText(q);
    q.MeasureOnly = false;
    // TRect takes right and bottom as coordinates, so the rectangle spans the measured width and
    // height from its corner at (10,5).
    q.LayoutRect = TRect(10, 5, 10 + m.ContentWidth, 5 + m.ContentHeight);
    const THTMLTextResult r = DrawHTMLText(q);
    EXPECT_EQ(r.PlainText, QStringLiteral("top layer"));
    const QImage img = s.Finish();
    EXPECT_GT(CountColour(img, img.rect(), QColor(0, 0, 255), 60), 20);
    EXPECT_EQ(CountColour(img, img.rect(), QColor(0, 0, 0), 60), 0);
}
