// Texts that reach far beyond what shows. A line that cannot show is not drawn on any device, one
// that reaches far past what shows is laid out and drawn only where it shows, each character on
// the pixels the whole line gives it; the rest is drawn whole. Word breaks and ellipses find the
// same lines as measuring the line once for every word and every character taken off.
#include "TestTypes.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/SvgTestSupport.h"
#include "tests/support/VectorOutput.h"

#include "platform/gui/Headless.h"
#include "platform/gui/Picture.h"

#include <gtest/gtest.h>

#include <QPaintEngine>

#include <functional>
#include <vector>

namespace {

// A paint engine that keeps the texts that reach it: where each starts and how many characters
// it has.
class TextEngine : public QPaintEngine {
public:
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<std::pair<QPointF, int>> texts;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.emplace_back(p, int(item.text().size())); }
};

class TextDevice : public kovatest::EngineDevice {
public:
    explicit TextDevice(QSize size) : EngineDevice(&engine, size) {}
    TextEngine engine;
};

struct TextCase {
    const char* name;
    QString text;
    const char* font;
};

std::vector<TextCase> TextCases() {
    return {
        // Kerned pairs and ligatures, shaped.
        {"kerned", kovatest::Repeated(QStringLiteral("AVAWAY To Ta Yo fi fl Wa. "), 3000), "DejaVu Sans"},
        // Letters with combining marks.
        {"marks", kovatest::Repeated(QStringLiteral("e\u0301a\u0300o\u0308 n\u0303 "), 3000), "DejaVu Sans"},
        // Chinese among Latin letters (another font, smoothed).
        {"chinese", kovatest::Repeated(QStringLiteral("中文 text 混合。"), 2000), "DejaVu Sans"},
        // Written right to left in part: drawn whole.
        {"right to left", kovatest::Repeated(QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD def "), 2000), "DejaVu Sans"},
        // Longer than the canvas shapes: placed by its characters' advances (no kerning here).
        {"long", kovatest::Repeated(QStringLiteral("Long line 0123456789 "), 10000), "DejaVu Sans Mono"},
    };
}

// Draws the text from (x, y) with TextOut, in the case's font, 13 pixels high, transparent.
void DrawLine(TCanvas& canvas, const TextCase& c, int x, int y) {
    canvas.Font()->SetName(QString::fromLatin1(c.font));
    canvas.Font()->SetHeight(-13);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(x, y, c.text);
}

// The same on an image whose top-left pixel is the logical point (left, top).
QImage TextOutOn(QSize size, int left, int top, const TextCase& c, int x, int y) {
    QImage img = WhiteImage(size.width(), size.height());
    TCanvas canvas(&img);
    canvas.SetWindowOrg(left, top);
    DrawLine(canvas, c, x, y);
    canvas.Finish();
    return img;
}

int TextWidth(const TextCase& c) {
    QImage img = WhiteImage(4, 4);
    TCanvas canvas(&img);
    canvas.Font()->SetName(QString::fromLatin1(c.font));
    canvas.Font()->SetHeight(-13);
    return canvas.TextWidth(c.text);
}

}  // namespace

// Lines of several thousand characters (kerned, with marks, Chinese, in part right to left, and
// longer than the canvas shapes) drawn on a 400 x 40 image: crossing it from far left to far
// right, starting inside it, ending inside it, and wholly beside, above or below it. Each shows
// what the whole line shows (drawn on an image wide enough for all of it); on a device that keeps
// what it is given, the lines that cannot show give nothing and the others no more characters
// than the device's width holds and a few more on either side; an SVG file holds no text for
// the lines that cannot show.
TEST(CanvasText, LinesReachingFarBeyondWhatShowsDrawWhatTheWholeLineDraws) {
    const QSize size(400, 40);
    for (const TextCase& c : TextCases()) {
        const int width = TextWidth(c);
        ASSERT_GT(width, 10000) << c.name;
        struct Place {
            const char* name;
            int x, y;
            bool shows;
        };
        const std::vector<Place> places{
            {"across", 200 - width / 2, 10, true},  {"from inside", 150, 10, true},
            {"to inside", 250 - width, 10, true},    {"right of it", 1000, 10, false},
            {"left of it", -width - 1000, 10, false}, {"above it", -width / 2, -500, false},
            {"below it", -width / 2, 700, false},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << p.name);
            const QImage drawn = TextOutOn(size, 0, 0, c, p.x, p.y);
            EXPECT_EQ(InkBox(drawn).isEmpty(), !p.shows);
            if (p.shows) {
                // The whole line, on an image that holds all of it and 300 pixels to either side.
                const int left = std::min(0, p.x) - 300, top = -60;
                const QImage whole = TextOutOn(QSize(std::max(p.x + width, 400) + 300 - left, 160), left, top, c, p.x, p.y);
                EXPECT_EQ(kovatest::PixelsDiffering(drawn, whole.copy(-left, -top, size.width(), size.height()), 0), 0);
            }

            TextDevice device(size);
            {
                TCanvas canvas(&device);
                DrawLine(canvas, c, p.x, p.y);
            }
            int characters = 0;
            for (const auto& t : device.engine.texts) characters += t.second;
            if (!p.shows) EXPECT_EQ(characters, 0);
            else if (QLatin1String(c.name) != QLatin1String("right to left")) EXPECT_LT(characters, 400);

            const QByteArray svg = kovatest::SvgOf(size, [&](QPainter& painter) {
                TCanvas canvas(&painter);
                DrawLine(canvas, c, p.x, p.y);
            });
            EXPECT_EQ(svg.contains("<text"), p.shows);
        }
    }
}

namespace {

// The lines a word break gives when the line is measured anew for every word: a line takes words
// while it stays within the width, a word wider than the width stays whole on a line of its own,
// and the empty words of spaces that lead a line are dropped.
QStringList BreakWordByWord(TCanvas& canvas, const QString& text, int width) {
    if (canvas.TextWidth(text) <= width) return {text};
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && canvas.TextWidth(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines << line;
}

// The line an ellipsis cut gives when it takes characters off one at a time until the rest and
// "..." fit.
QString EllipsisCharByChar(TCanvas& canvas, const QString& text, int width) {
    if (canvas.TextWidth(text) <= width) return text;
    QString t = text;
    while (!t.isEmpty() && canvas.TextWidth(t + QStringLiteral("...")) > width) t.chop(1);
    return t + QStringLiteral("...");
}

}  // namespace

// Word breaks and ellipsis cuts of texts with runs of spaces, leading and trailing spaces, kerned
// pairs, words wider than the rectangle and a few hundred words, at widths from a few letters to
// most of the text: DrawText draws the lines (one under the other) that measuring the line anew
// for every word, and for every character taken off, gives.
TEST(CanvasText, WordBreaksAndEllipsesFindTheLinesThatMeasuringEveryStepFinds) {
    const std::vector<QString> texts{
        QStringLiteral("alpha beta gamma delta epsilon"),
        QStringLiteral("  two  spaces   between   words  and around  "),
        QStringLiteral("AVAWAY To Ta Yo Wa. LT AT fi fl"),
        QStringLiteral("short Averyveryverylongwordthatnowidthholds short"),
        kovatest::Repeated(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. "), 3000),
    };
    for (const QString& text : texts)
        for (const int width : {6, 30, 61, 140, 333, 2000}) {
            SCOPED_TRACE(testing::Message() << text.left(30).toStdString() << "..., width " << width);
            for (const bool ellipsis : {false, true}) {
                QImage drawn = WhiteImage(2100, 300), expected = WhiteImage(2100, 300);
                TCanvas c(&drawn), e(&expected);
                for (TCanvas* canvas : {&c, &e}) {
                    canvas->Font()->SetName(QStringLiteral("DejaVu Sans"));
                    canvas->Font()->SetHeight(-13);
                    canvas->Brush()->SetStyle(bsClear);
                }
                const int lineHeight = e.TextHeight(QStringLiteral("0"));
                const TRect r(20, 0, 20 + width, 300);
                QStringList lines = BreakWordByWord(e, text, width);
                if (ellipsis)
                    for (QString& line : lines) line = EllipsisCharByChar(e, line, width);
                const unsigned flags = DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP | (ellipsis ? DT_WORD_ELLIPSIS : 0u);
                TRect calc = r;
                EXPECT_EQ(c.DrawText(text, calc, flags | DT_CALCRECT), lineHeight * lines.size());
                c.DrawText(text, r, flags);
                for (qsizetype k = 0; k < lines.size() && k * lineHeight < 300; ++k) e.TextOut(r.Left, int(k) * lineHeight, lines[k]);
                c.Finish();
                e.Finish();
                EXPECT_EQ(kovatest::PixelsDiffering(drawn, expected, 0), 0) << (ellipsis ? "with ellipses" : "");
            }
        }
}
