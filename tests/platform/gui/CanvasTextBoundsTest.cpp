// Texts far wider than their rectangle: word breaks and ellipses find the same lines as measuring
// the line once for every word and every character taken off.
#include "TestTypes.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString Repeated(const QString& piece, int n) {
    QString out;
    while (out.size() < n) out += piece;
    out.truncate(n);
    return out;
}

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
        Repeated(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. "), 3000),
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
