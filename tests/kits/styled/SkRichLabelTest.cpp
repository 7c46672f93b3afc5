// The rich-text label: the RTF reader and writer, capture and update nesting, the byte encoding
// of RichText, the formatting rectangle, painting and word wrap.
#include "kits/styled/SkRichLabel.h"
#include "platform/gui/Headless.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

const char* kSample =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}{\\f1\\fmodern Courier New;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "{\\*\\generator Test;}\\pard\\qc\\b\\fs32 Protocol\\b0\\par\n"
    "\\pard\\li300 Command \\cf1 10 02\\cf0  frame, caf\\'e9 \\u8364?.\\par\n"
    "\\pard\\qr{\\f1\\i\\ul mono}\\line next \\{x\\}\\par}";

// Each byte becomes one QChar, with `high` as the upper bits: with high = 0x4100, 'H' (0x48)
// becomes U+4148. The cast to unsigned char keeps bytes above 0x7F from sign-extending into the
// high bits.
QString AsRichText(const QByteArray& bytes, ushort high = 0) {
    QString s;
    for (char b : bytes) s += QChar(ushort(high | (unsigned char)b));
    return s;
}

}  // namespace

TEST(RtfReader, ReadsTheSubset) {
    QTextDocument doc;
    ReadRtf(QByteArray(kSample), doc);
    // Only the first three blocks are read below, so at least three must exist.
    ASSERT_GE(doc.blockCount(), 3);
    QTextBlock b0 = doc.begin();
    EXPECT_EQ(b0.text(), QStringLiteral("Protocol"));
    EXPECT_EQ(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(b0.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    // \fs gives the size in half-points, so \fs32 is 16 points.
    EXPECT_DOUBLE_EQ(b0.begin().fragment().charFormat().fontPointSize(), 16.0);
    QTextBlock b1 = b0.next();
    EXPECT_EQ(b1.text(), QStringLiteral("Command 10 02 frame, caf\u00E9 \u20AC."));
    // \li300 is in twips: 300 * 96 / 1440 = 20 at 96 dots per inch.
    EXPECT_DOUBLE_EQ(b1.blockFormat().leftMargin(), 20.0);
    bool red = false;
    // The last fragment holding "10 02" decides the result, and it must carry colour-table entry
    // 1, which is (255, 0, 0).
    for (auto it = b1.begin(); !it.atEnd(); ++it)
        if (it.fragment().text().contains(QLatin1String("10 02")))
            red = it.fragment().charFormat().foreground().color() == QColor(255, 0, 0);
    EXPECT_TRUE(red);
    QTextBlock b2 = b1.next();
    // \line stays inside the paragraph as U+2028 instead of starting a block, and \{ \} are
    // literal braces.
    EXPECT_EQ(b2.text(), QStringLiteral("mono\u2028next {x}"));
    EXPECT_EQ(b2.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(b2.begin().fragment().charFormat().fontItalic());
}

// Plain text must survive the round trip, and writing the re-read document must give the same
// bytes, so the writer is stable on its own output.
TEST(RtfReader, WriterAndReaderAgree) {
    QTextDocument doc;
    ReadRtf(QByteArray(kSample), doc);
    const QByteArray written = WriteRtf(doc);
    EXPECT_TRUE(written.startsWith("{\\rtf1"));
    QTextDocument again;
    ReadRtf(written, again);
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    EXPECT_EQ(WriteRtf(again), written);
}

// Text is inserted in runs: each change of the character format starts a new run where it
// happens, and a paragraph format set in the middle of a paragraph holds for the whole of it.
TEST(RtfReader, FormatChangesSplitTheTextWhereTheyHappen) {
    QTextDocument doc;
    ReadRtf(QByteArray("{\\rtf1{\\fonttbl{\\f0 Tahoma;}}{\\colortbl ;\\red0\\green128\\blue0;}"
                       "ab{\\b cd}e\\u8364?f\\cf1 gh\\qc ij\\cf0 k\\par\\pard l\\i m\\i0\\par}"),
            doc);
    struct Run {
        QString text;
        bool bold, italic, green;
    };
    std::vector<Run> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            runs.push_back({it.fragment().text(), f.fontWeight() >= QFont::Bold, f.fontItalic(),
                            f.foreground().color() == QColor(0, 128, 0)});
        }
    // Trace: the {\b cd} group ends the bold when it closes. "e€f" stays one run because the
    // Unicode escape changes no format. \cf1 opens the green run "gh", and \qc does not split it,
    // so "ij" joins it. \cf0 ends the green, \par\pard starts a left-aligned block, and \i starts
    // the italic "m".
    const std::vector<Run> expected = {{"ab", false, false, false}, {"cd", true, false, false},
                                       {QStringLiteral("e\u20ACf"), false, false, false},
                                       {"ghij", false, false, true}, {"k", false, false, false},
                                       {"l", false, false, false}, {"m", false, true, false}};
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, expected[i].text) << i;
        EXPECT_EQ(runs[i].bold, expected[i].bold) << i;
        EXPECT_EQ(runs[i].italic, expected[i].italic) << i;
        EXPECT_EQ(runs[i].green, expected[i].green) << i;
    }
    // \qc came after "gh" yet centres the whole first block, and \pard returns the second block to
    // left alignment.
    EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// These inputs only have to load without crashing: unclosed groups, stray closing braces, escapes
// cut off at the end, deep nesting and an oversized \fs number.
TEST(RtfReader, MalformedInputLoadsWhatCanBeRead) {
    const char* cases[] = {"{\\rtf1 open", "{\\rtf1 }}}}} x", "{\\rtf1 \\'", "{\\rtf1 \\u", "{\\rtf1 \\",
                           "{\\rtf1 {{{{{{{{{{{{{{{{{{ deep", "{\\rtf1 \\fs999999999999 big}", "plain text"};
    for (const char* c : cases) {
        QTextDocument doc;
        ReadRtf(QByteArray(c), doc);
        SUCCEED() << c;
    }
    QTextDocument doc;
    // Input without an {\rtf header is loaded as its plain text.
    ReadRtf(QByteArray("plain text"), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("plain text"));
}

// At 96 dots per inch one pixel is 1440 / 96 = 15 twips, so right 630 gives 9450. Left and top
// gain one pixel, so 0 gives 15. In the last case dx 120 gives 12 twips per pixel and dy 72 gives
// 20: left (10 + 1) * 12 = 132, top (20 + 1) * 20 = 420, right 110 * 12 = 1320, bottom 70 * 20 =
// 1400.
TEST(RTFLabel, FormattingRectangleInTwips) {
    struct Case {
        TRect r;
        int dx, dy;
        TRect twips;
    } cases[] = {
        {TRect(0, 0, 630, 4850), 96, 96, TRect(15, 15, 9450, 72750)},
        {TRect(0, 0, 630, 4850), 0, 0, TRect(15, 15, 9450, 72750)},  // 0 counts as 96
        {TRect(0, 0, 630, 4700), 96, 96, TRect(15, 15, 9450, 70500)},
        {TRect(10, 20, 110, 70), 120, 72, TRect(132, 420, 1320, 1400)},
    };
    for (const Case& c : cases) EXPECT_EQ(TRTFLabel::FormatRectTwips(c.r, c.dx, c.dy), c.twips);
}

// Two BeginUpdate calls open two levels. Text typed into the editor is captured only when the
// count returns to zero, and an extra EndUpdate leaves the count at zero instead of going below
// it.
TEST(RTFLabel, UpdateNestingCapturesOnceAtTheOutermostEnd) {
    QWidget parent;
    auto* label = new TRTFLabel(nullptr, &parent);
    label->Loaded();
    label->BeginUpdate();
    label->BeginUpdate();
    TSkRichEditor* ed = label->PrepareRichEdit();
    ASSERT_NE(ed, nullptr);
    QTextCursor(ed->Document()).insertText(QStringLiteral("typed by the program"));
    label->EndUpdate();
    EXPECT_TRUE(label->RichText().isEmpty());
    label->EndUpdate();
    EXPECT_TRUE(label->RichText().startsWith(QLatin1String("{\\rtf1")));
    // RichText holds the RTF bytes one per character, so no character reaches 256.
    for (QChar c : label->RichText()) EXPECT_LT(c.unicode(), 256);
    label->EndUpdate();  // unmatched: nothing
    EXPECT_EQ(label->UpdateCount(), 0);

    // The captured stream goes back to an editor byte for byte.
    TSkRichEditor other;
    label->CopyToRichEdit(&other);
    EXPECT_EQ(other.Document()->toPlainText(), QStringLiteral("typed by the program"));

    // With no parent, PrepareRichEdit returns null and ShowRTF leaves RichText empty.
    TRTFLabel orphan;  // no parent: nothing to attach to
    EXPECT_EQ(orphan.PrepareRichEdit(), nullptr);
    orphan.ShowRTF();
    EXPECT_TRUE(orphan.RichText().isEmpty());
}

TEST(RTFLabel, RichTextCharactersCountOnlyByTheirLowByte) {
    TRTFLabel label;
    // With the high byte 0x41 on every character, the text still reads as "{\rtf1 Hello}".
    label.SetRichText(AsRichText("{\\rtf1 Hello}", 0x4100));
    TSkRichEditor ed;
    label.CopyToRichEdit(&ed);
    EXPECT_EQ(ed.Document()->toPlainText(), QStringLiteral("Hello"));
}

TEST(RTFLabel, PaintingRendersTheDocumentAndEmptiesTheCaption) {
    QWidget parent;
    parent.resize(320, 140);
    auto* label = new TRTFLabel(nullptr, &parent);
    label->SetBounds(0, 0, 320, 140);
    label->Loaded();
    label->SetCaption(QStringLiteral("never drawn"));
    label->SetRichText(AsRichText(QByteArray(kSample)));
    // Painting draws the document into the formatting rectangle for 320 x 140 at 96 dots per inch,
    // renders once and empties the caption. Red pixels come from the \cf1 run, dark ones from the
    // black text.
    const QImage img = label->PaintToImage();
    SaveTestImage(img, QStringLiteral("rtf-label"));
    EXPECT_TRUE(label->Caption().isEmpty());
    EXPECT_EQ(label->RenderCount(), 1);
    EXPECT_EQ(label->LastFormatRect(), TRTFLabel::FormatRectTwips(TRect(0, 0, 320, 140), 96, 96));
    int red = 0, dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
            if (c.red() < 80 && c.green() < 80 && c.blue() < 80) ++dark;
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(dark, 100);

    // While an update is open, and for an empty text, only the background shows.
    label->BeginUpdate();
    // With an update open, painting does not render, so RenderCount stays 1. The check samples
    // every seventh pixel in each direction and expects white everywhere.
    const QImage blank = label->PaintToImage();
    EXPECT_EQ(label->RenderCount(), 1);
    label->EndUpdate();
    for (int y = 0; y < blank.height(); y += 7)
        for (int x = 0; x < blank.width(); x += 7) ASSERT_EQ(blank.pixelColor(x, y), QColor(Qt::white));
}

// A WordWrap read while csLoading is set is stored on the label but not passed to the editor.
// Setting the same value again at run time does reach the editor.
TEST(RTFLabel, WordWrapReachesTheEditorOnlyWhenAssignedAtRunTime) {
    QWidget parent;
    auto* label = new TRTFLabel(nullptr, &parent);
    label->SetState(TComponentState::csLoading, true);
    label->SetWordWrap(true);  // as read from a window definition
    label->SetState(TComponentState::csLoading, false);
    label->Loaded();
    EXPECT_TRUE(label->WordWrap());
    EXPECT_FALSE(label->Editor()->WordWrap());
    label->SetWordWrap(true);
    EXPECT_TRUE(label->Editor()->WordWrap());
    // The version text is fixed, so the assigned "2.0" is ignored.
    label->SetVersion(QStringLiteral("2.0"));
    EXPECT_EQ(label->Version(), QStringLiteral("1.3.1.0"));
}
