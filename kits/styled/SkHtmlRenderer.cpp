// HTML-subset text renderer: see SkHtmlRenderer.h.
//
// A call walks the text line by line. Each line gets a layout pass, which decides which runs and
// tags fit on it (and so how wide and high it is), and, unless only measuring, a drawing pass
// over exactly that part of the text inside the rectangle shifted for the line's alignment. The
// layout pass works on a copy of the render state, so that tags seen twice (once per pass) act
// once; the fonts of each pass carry over from line to line.
#include "kits/styled/SkHtmlRenderer.h"

#include "kits/styled/GdipPicture.h"
#include "kits/styled/SkImageList.h"
#include "kits/styled/SkOfficeImage.h"
#include "platform/gui/Canvas.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Bounds on values read from tags, so that hostile text cannot ask for giant fonts or pictures.
constexpr double kMinPoints = 1.0;
// kMinPoints and kMaxPoints clamp every font size: the working font in ToQFont, FONT SIZE values
// and list bullets.
constexpr double kMaxPoints = 400.0;
// Caps the explicit WIDTH and HEIGHT of an IMG tag.
constexpr int kMaxPictureSide = 10000;
// LeadingNumber stops growing at this value, and the shadow offset and each line's start offset
// are clamped to it.
constexpr int kMaxOffset = 1000000;

// The font properties that tags switch on and off, held as plain values so each pass can keep and
// copy its own.
struct FontState {
    QString name;
    double points = 8.25;
    bool bold = false, italic = false, underline = false, strike = false;
    TColor color = clBlack;

    // A second family is listed as a fallback in case the mapped family is missing. The size is
    // clamped to 1..400 points here, whatever a tag asked for.
    QFont ToQFont() const {
        QFont f(MapFontFamily(name));
        f.setFamilies({MapFontFamily(name), QStringLiteral("DejaVu Sans")});
        f.setPointSizeF(std::clamp(points, kMinPoints, kMaxPoints));
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        f.setStrikeOut(strike);
        return f;
    }
};

// Turns a TFont into a FontState; a null font gives Tahoma at the 8.25-point default.
FontState FontStateOf(const TFont* font) {
    FontState s;
    if (!font) {
        s.name = QStringLiteral("Tahoma");
        return s;
    }
    s.name = font->Name();
    const int h = font->Height();
    // A negative height counts as pixels at 96 dpi, so -29 gives 29 * 72 / 96 = 21.75 points. A
    // positive height is first scaled by 0.86, so 20 gives about 12.9 points, and 0 falls back to
    // 8.25.
    s.points = h < 0 ? -h * 72.0 / 96.0 : (h > 0 ? h * 0.86 * 72.0 / 96.0 : 8.25);
    const TFontStyles st = font->Style();
    s.bold = st.testFlag(fsBold);
    s.italic = st.testFlag(fsItalic);
    s.underline = st.testFlag(fsUnderline);
    s.strike = st.testFlag(fsStrikeOut);
    s.color = font->Color();
    return s;
}

// The state one call keeps while it walks the text.
struct RenderState {
    FontState font;  // working font
    FontState base;  // the font closing tags restore from
    // The background colour passed to every DrawText; clNone leaves the text without one.
    TColor brush = clNone;
    bool linkOpen = false;
    QString linkTarget;
    bool sub = false, sup = false, shadow = false, hidden = false, errorUnderline = false;
    // Colours saved by an opening A tag for hover styling and put back by </A>.
    TColor hoverSavedBrush = clNone, hoverSavedFont = clNone;
    // Brush saved by FONT BGCOLOR (and by the BO tag) and put back by </FONT>.
    TColor fontSavedBrush = clNone;
    // Colour and brush saved by HI and put back by the closing H tag.
    TColor highlightSavedFont = clNone, highlightSavedBrush = clNone;
    TColor paragraphBrush = clNone;
    // Nesting depth of U-tags other than <U>, such as UL; it sets the list indent and the bullet
    // glyph.
    int listLevel = 0;
    // 1-based number of the most recent link. It is compared with the focus and hover indices, and
    // its end value becomes LinkCount.
    int linkCounter = 0;
    // 1-based number of the most recent IMG tag. It is stepped back when a picture moves to the
    // next line, so the picture keeps its number.
    int pictureCounter = 0;
    // Number of the picture last hit inside a link; that picture is then drawn from its ALT value
    // instead of SRC.
    int hitPicture = -1;
    // Set by an OF tag and cleared by its closing tag; DrawHTMLText uses it as the start offset of
    // the following lines.
    int offset = 0;
    int align = 0;   // 0 left, 1 right, 2 centre
    // Set by P INDENT and added to the left edge of every following line until another P changes
    // it.
    int indent = 0;
    // Where the open link started (for the hit box).
    int linkStartX = 0, linkStartY = 0;
    // Set when a run or picture of the open link was hit, so that </A> can record the link's
    // rectangle.
    bool linkHit = false;
};

// Height is the tallest item on the line, and subExtra and supExtra are the extra room needed for
// sub- and superscripts. pictureOffset moves the text hit band up past a top- or middle-aligned
// picture.
struct LineMetrics {
    int height = 0;
    int width = 0;
    int subExtra = 0;
    int supExtra = 0;
    int pictureOffset = 0;
};

// Settings fixed for one call, plus outputs collected across all lines and both passes.
struct Context {
    TGPGraphics* g = nullptr;
    const TSkImageList* imageList = nullptr;
    const TGDIPPictureContainer* container = nullptr;
    TRect layout;
    int hitX = 0, hitY = 0;
    int focusIndex = -1, hoverIndex = -1;
    int shadowOffset = 0;
    bool printing = false, selected = false, blinkOn = false, hoverOnly = false, wordWrap = true;
    double imageScale = 1.0;
    TColor linkColor = clBlue, hoverBack = clNone, hoverText = clNone, shadowColor = clGray;
    TColor blinkOffColor = clWhite;
    // Outputs.
    QString hitAnchor, plainText, focusAnchor;
    // The widest line measured so far plus 2 pixels.
    int contentWidth = 0;
    int hitLinkIndex = -1;
    TRect hitLinkRect;
    bool textHit = false;
    bool pictureHit = false;
};

// Runs through this after the text has been split into runs. A space from &nbsp; therefore never
// becomes a break point, and &lt; and &gt; never start a tag.
QString ReplaceRunEntities(QString run) {
    run.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    run.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    run.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    return run;
}

// Replaces at most one occurrence of each entity per sweep and sweeps until nothing changes. So
// "&amp;amp;" becomes "&amp;" and then "&".
QString PrepareText(QString text) {
    static const std::pair<const char16_t*, const char16_t*> entities[] = {
        {u"&amp;", u"&"},      {u"&quot;", u"\""},     {u"&sect;", u"\u00A7"},
        {u"&permil;", u"\u2030"}, {u"&reg;", u"\u00AE"}, {u"&copy;", u"\u00A9"},
        {u"&para;", u"\u00B6"}, {u"&trade;", u"\u2122"}, {u"&euro;", u"\u20AC"},
    };
    // Every replacement shortens the text, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [from, to] : entities) {
            const QString f = QString::fromUtf16(from);
            const int at = int(text.indexOf(f, 0, Qt::CaseInsensitive));
            if (at >= 0) {
                text.replace(at, f.size(), QString::fromUtf16(to));
                changed = true;
            }
        }
    }
    // Only the first "<#" is unwrapped: its '<' and the next '>' are dropped, so "<#x>" becomes
    // "#x" instead of being read as a tag.
    const int hashTag = int(text.indexOf(QStringLiteral("<#")));
    if (hashTag >= 0) {
        text.remove(hashTag, 1);
        const int close = int(text.indexOf(QLatin1Char('>'), hashTag));
        if (close >= 0) text.remove(close, 1);
    }
    // Carriage returns become line breaks and line feeds are dropped, so "a\r\nb" becomes
    // "a<BR>b".
    text.replace(QStringLiteral("\r"), QStringLiteral("<BR>"));
    text.remove(QLatin1Char('\n'));
    return text;
}

// The value between the first two double quotes after name in tag (searched ignoring case);
// "" when the attribute or its quotes are missing. found tells whether the name occurs.
QString Attribute(const QString& tag, const QString& name, bool* found = nullptr) {
    // The first occurrence anywhere in the tag counts, even inside a longer attribute name. This
    // is why FONT searches for " COLOR" with a leading space.
    const int at = int(tag.indexOf(name, 0, Qt::CaseInsensitive));
    if (found) *found = at >= 0;
    if (at < 0) return {};
    const int q1 = int(tag.indexOf(QLatin1Char('"'), at + name.size()));
    if (q1 < 0) return {};
    const int q2 = int(tag.indexOf(QLatin1Char('"'), q1 + 1));
    if (q2 < 0) return {};
    return tag.mid(q1 + 1, q2 - q1 - 1);
}

// The number of the leading digits of value (an optional minus sign first when allowNegative);
// ok is false when there are none. Bounded to +-kMaxOffset.
int LeadingNumber(const QString& value, bool* ok = nullptr, bool allowNegative = false) {
    int i = 0;
    bool negative = false;
    if (allowNegative && i < value.size() && value[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    long long n = 0;
    const int first = i;
    // Only ASCII digits count, because isDigit also accepts digits of other scripts. The clamp at
    // each step keeps "99999999999" at 1000000 instead of overflowing.
    while (i < value.size() && value[i].isDigit() && value[i].unicode() < 128) {
        n = std::min<long long>(n * 10 + (value[i].unicode() - '0'), kMaxOffset);
        ++i;
    }
    if (ok) *ok = i > first;
    return int(negative ? -n : n);
}

// Any character that is not a hex digit counts as 0.
int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return 0;
}

// Gives 0 when fewer than two characters remain at the given position, so a short "#F" yields a
// red of 0.
int HexPair(const QString& text, int at) {
    if (at + 2 > text.size()) return 0;
    return HexDigit(text[at]) * 16 + HexDigit(text[at + 1]);
}

// Rounds a drawing rectangle to integers for TGPGraphics::DrawText.
int MeasureRun(TGPGraphics* g, const QString& run, const QFont& font) {
    QRect r(0, 0, 1, 1);
    // DT_CALCRECT makes DrawText grow r to the extent of the text instead of drawing it. A
    // negative width is read as 0.
    g->DrawText(run, -1, r, font, QColor(Qt::black), DT_CALCRECT, clNone);
    return std::max(0, r.width());
}

// One pass over one line. measuring skips drawing and adds run widths, and layoutPass allows the
// line to stop where the next item would not fit. finalPass records link hits and plain text.
// DrawHTMLText runs a measuring layout walker over the remaining text, then a drawing walker over
// just the line text it consumed.
class LineWalker {
public:
    LineWalker(Context& ctx, RenderState& st, LineMetrics& m, bool measuring, bool layoutPass,
               bool finalPass)
        : c_(ctx), s_(st), m_(m), measuring_(measuring), layout_(layoutPass), final_(finalPass) {}

    // Walks text from pos; returns the part consumed (the line text) and advances pos.
    QString Walk(const QString& text, int& pos, const TRect& r, int startOffset) {
        r_ = r;
        // startOffset is the OF offset carried over from the previous line.
        penX_ = r.Left + startOffset;
        avail_ = r.Right - (r.Left + startOffset);
        QString line;
        const int n = int(text.size());
        // The walk stops at the end of the text, at a line-ending tag (BR, HR, a list opener,
        // </LI>, </P>) or when the next item does not fit.
        while (pos < n && !lineEnded_ && !overflow_) {
            if (text[pos] != QLatin1Char('<')) {
                Run(text, pos, line);
            } else {
                Tag(text, pos, line);
            }
        }
        if (m_.width > c_.contentWidth) c_.contentWidth = m_.width + 2;
        return line;
    }

private:
    QFont Font() const { return s_.font.ToQFont(); }
    int GhHeight() { return c_.g->TextHeight(QStringLiteral("gh"), Font()); }

    // A run ends at the next '<' or, with word wrap, just after the next blank, so each word
    // travels with its trailing blank. From 0 in "ab cd<b>" the runs are "ab " and then "cd".
    void Run(const QString& text, int& pos, QString& line) {
        const int n = int(text.size());
        int lt = int(text.indexOf(QLatin1Char('<'), pos));
        if (lt < 0) lt = n;
        int end = lt;
        if (c_.wordWrap) {
            const int blank = int(text.indexOf(QLatin1Char(' '), pos));
            if (blank >= 0 && blank < lt) end = blank + 1;
        }
        const int start = pos;
        const QString raw = text.mid(start, end - start);
        pos = end;
        const QString run = ReplaceRunEntities(raw);
        if (run.isEmpty()) {
            line += raw;
            return;
        }
        const QFont font = Font();
        const int h = c_.g->TextHeight(run, font);
        const LineMetrics before = m_;
        // Once a sub- or superscript run is found and the extra room is under a quarter of its
        // height, the room becomes half that height; a 16-pixel run gives 8.
        if (s_.sub && m_.subExtra < h / 4) m_.subExtra = h / 2;
        if (s_.sup && m_.supExtra < h / 4) m_.supExtra = h / 2;
        m_.height = std::max(m_.height, h);
        // Hidden text still raises the line height and is consumed, but it is not drawn or
        // measured and not added to the plain text.
        if (s_.hidden) return;  // hidden text leaves the line

        const bool blank = run == QStringLiteral(" ");
        int w = 0;
        const int runLeft = penX_;
        if (measuring_) {
            // While measuring, a lone blank adds no width to the line.
            w = blank ? 0 : MeasureRun(c_.g, run, font);
            m_.width += w;
        } else {
            DrawRun(run, font, h);
            w = MeasureRun(c_.g, run, font);
        }
        // Horizontal hit on the run span, at least 1 pixel wide. The link target is taken only
        // when HitY is also inside the first text row; DrawHTMLText checks the vertical band for
        // textHit itself.
        if (final_ && s_.linkOpen && c_.hitX >= runLeft && c_.hitX < runLeft + std::max(w, 1)) {
            c_.textHit = true;
            if (c_.hitY > r_.Top && c_.hitY < r_.Top + GhHeight()) {
                c_.hitAnchor = s_.linkTarget;
                s_.linkHit = true;
            }
        }

        bool fits = true;
        // Wrapping happens only in the layout pass and never before the first item of a line, so
        // an over-long first word stays on its own line.
        if (layout_ && c_.wordWrap && !line.isEmpty()) {
            // A run that is wider than the whole line on its own is kept rather than moved,
            // because moving it would not help.
            if (m_.width > avail_ && w < avail_) fits = false;
            // If the previous run did not end with a blank, this run continues the same word (for
            // example "wo<b>rd"), so no break is allowed here.
            if (hasVisible_ && !lastVisibleBlank_) fits = true;
        }
        if (!fits) {
            // The run goes back to be the start of the next line; its width and height are removed
            // from this line.
            m_ = before;
            pos = start;
            overflow_ = true;
            return;
        }
        penX_ += w;
        line += raw;
        hasVisible_ = true;
        lastVisibleBlank_ = run.endsWith(QLatin1Char(' '));
        if (final_) c_.plainText += run;
    }

    // Superscripts move up by half supExtra and subscripts down by half subExtra from the line
    // top.
    void DrawRun(const QString& run, const QFont& font, int h) {
        int y = r_.Top;
        if (s_.sup) y -= m_.supExtra / 2;
        if (s_.sub) y += m_.subExtra / 2;
        // linkCounter is 1-based while focusIndex is 0-based, so link number 1 matches focusIndex
        // 0. This runs before the blank check, so a link made only of blanks can still take focus.
        if (s_.linkOpen && s_.linkCounter - 1 == c_.focusIndex) c_.focusAnchor = s_.linkTarget;
        if (run == QStringLiteral(" ")) return;  // a lone blank only advances the pen
        // The shadow is drawn first, moved by shadowOffset on both axes, so the text lies on top
        // of it.
        if (s_.shadow) {
            QRect sr(penX_ + c_.shadowOffset, y + c_.shadowOffset, 1, h);
            c_.g->DrawText(run, -1, sr, font, ToQColor(c_.shadowColor), 0, s_.brush);
        }
        QRect tr(penX_, y, 1, h);
        c_.g->DrawText(run, -1, tr, font, ToQColor(s_.font.color), 0, s_.brush);
        // Draws a red zigzag in 2-pixel steps that swings between 2 and 4 pixels above the line
        // bottom. It runs from the even x at or before the pen (13 gives 12) to 2 pixels past the
        // run.
        if (s_.errorUnderline) {
            const int w = MeasureRun(c_.g, run, font);
            const int bottom = r_.Top + m_.height;
            TGPPen pen(OpaqueArgb(clRed), 1);
            int x = penX_ & ~1;
            bool up = false;
            int prevY = bottom - 2;
            for (; x <= penX_ + w + 2; x += 2) {
                const int yy = up ? bottom - 4 : bottom - 2;
                if (x > (penX_ & ~1)) c_.g->DrawLine(&pen, float(x - 2), float(prevY), float(x), float(yy));
                prevY = yy;
                up = !up;
            }
        }
    }

    // Handles the tag at pos and consumes it (unless it overflows the line).
    void Tag(const QString& text, int& pos, QString& line) {
        const int n = int(text.size());
        // A '<' in one of the last two characters ends the walk and drops the rest of the text.
        if (pos + 1 >= n || (pos + 2 >= n)) {
            // A lone "<", or "<" plus one character, at the end of the text.
            pos = n;
            return;
        }
        const int close = int(text.indexOf(QLatin1Char('>'), pos));
        // An unclosed tag takes the rest of the text as its tag text.
        const QString tag = close < 0 ? text.mid(pos) : text.mid(pos, close - pos + 1);
        const bool overflowBefore = overflow_;
        if (text[pos + 1] == QLatin1Char('/')) {
            // Closing tags are matched in upper case. Opening tags keep their original text so
            // that attribute values such as FACE or SRC keep their case.
            CloseTag(tag.toUpper());
        } else {
            OpenTag(tag, line);
        }
        // When this tag made the line overflow, pos stays on its '<', so the same tag is handled
        // again at the start of the next line.
        if (overflow_ && !overflowBefore) return;  // the tag starts the next line
        if (close < 0) {
            pos = n;  // no ">": the rest of the text is dropped
            return;
        }
        // The tag text goes into the line text so the drawing pass sees the same tags as the
        // layout pass.
        line += tag;
        pos = close + 1;
    }

    void EndLine() { lineEnded_ = true; }

    // Dispatches on the first letter after '<' and then on a prefix. Prefixes that include '>'
    // tell <B> from <BR> and <S> from <SUB>. Unknown tags change nothing but are still consumed.
    void OpenTag(const QString& tag, QString& line) {
        const QString up = tag.toUpper();
        const QStringView name = QStringView(up).mid(1);
        auto starts = [&](const char* s) { return name.startsWith(QLatin1String(s)); };
        const QChar c0 = name.isEmpty() ? QChar() : name[0];
        switch (c0.unicode()) {
        case 'A': {
            ++s_.linkCounter;
            const bool hovered = s_.linkCounter == c_.hoverIndex;
            // Hover styling is applied only when drawing, and in hover-only mode only to the link
            // whose number equals hoverIndex.
            if (!measuring_ && (!c_.hoverOnly || hovered)) {
                s_.font.underline = true;
                if (c_.hoverBack != clNone) {
                    s_.hoverSavedBrush = s_.brush;
                    s_.brush = c_.hoverBack;
                }
                if (c_.hoverText != clNone) {
                    s_.hoverSavedFont = s_.font.color;
                    s_.font.color = c_.hoverText;
                }
            }
            // The link colour replaces the text colour unless the text is selected, or the hovered
            // link already took the hover text colour in hover-only mode.
            if (!c_.selected && !(c_.hoverOnly && hovered && c_.hoverText != clNone))
                s_.font.color = c_.linkColor;
            // The target is the first quoted value in the tag, whatever the attribute: <A
            // href="x"> gives "x".
            const int q1 = int(tag.indexOf(QLatin1Char('"')));
            const int q2 = q1 >= 0 ? int(tag.indexOf(QLatin1Char('"'), q1 + 1)) : -1;
            s_.linkTarget = q2 > q1 ? tag.mid(q1 + 1, q2 - q1 - 1) : QString();
            s_.linkOpen = true;
            // The pen position and line top where the link starts; </A> builds the link's hit
            // rectangle from them.
            s_.linkStartX = penX_;
            s_.linkStartY = r_.Top;
            s_.linkHit = false;
            break;
        }
        case 'B':
            if (starts("B>")) {
                s_.font.bold = true;
            } else if (starts("BL")) {
                if (!c_.blinkOn) s_.font.color = c_.blinkOffColor;
            } else if (starts("BO")) {
                bool hasFrom = false, hasTo = false;
                const QString from = Attribute(tag, QStringLiteral("BGCOLOR"), &hasFrom);
                Attribute(tag, QStringLiteral("BGCOLORTO"), &hasTo);
                // BGCOLOR alone sets the brush, and together with BGCOLORTO it clears the brush to
                // clNone.
                if (hasFrom && !measuring_ && !c_.selected) {
                    if (!hasTo) {
                        s_.fontSavedBrush = s_.brush;
                        s_.brush = HTMLAttributeColor(from);
                    } else {
                        s_.brush = clNone;
                    }
                }
            } else if (starts("BR")) {
                // The line ends and the plain text gets a '\r' in its place.
                EndLine();
                if (final_) c_.plainText += QLatin1Char('\r');
            }
            break;
        case 'E':
            if (!measuring_) s_.errorUnderline = true;
            break;
        case 'F': {
            bool has = false;
            const QString face = Attribute(tag, QStringLiteral("FACE"), &has);
            // The face is stored in upper case and mapped through MapFontFamily when the QFont is
            // built.
            if (has && !face.isEmpty()) s_.font.name = face.toUpper();
            const QString color = Attribute(tag, QStringLiteral(" COLOR"), &has);
            if (has && !c_.selected) s_.font.color = HTMLAttributeColor(color);
            const QString bg = Attribute(tag, QStringLiteral("BGCOLOR"), &has);
            if (has && !measuring_ && !c_.selected) {
                s_.fontSavedBrush = s_.brush;
                s_.brush = HTMLAttributeColor(bg);
            }
            const QString size = Attribute(tag, QStringLiteral("SIZE"), &has);
            if (has) {
                static const int sizes[] = {8, 10, 12, 14, 16};
                const int v = LeadingNumber(size);
                // SIZE 1 to 5 picks from the table, so "4" gives 14 points. Other values are
                // points clamped to 1..400, so "20" gives 20 and a missing number gives 1.
                s_.font.points = (v >= 1 && v <= 5) ? sizes[v - 1]
                                                    : std::clamp<double>(v, kMinPoints, kMaxPoints);
            }
            break;
        }
        case 'H':
            if (starts("HI")) {
                if (!measuring_) {
                    s_.highlightSavedFont = s_.font.color;
                    s_.highlightSavedBrush = s_.brush;
                    s_.brush = clHighlight;
                    s_.font.color = clHighlightText;
                }
            } else if (starts("HR")) {
                // Ends the line and draws a 1-pixel rule across the line rectangle, 1 pixel below
                // the content so far.
                EndLine();
                if (!measuring_) {
                    TGPPen pen(OpaqueArgb(clBlack), 1);
                    const float y = float(r_.Top + m_.height + m_.supExtra + 1);
                    c_.g->DrawLine(&pen, float(r_.Left), y, float(r_.Right), y);
                }
            }
            break;
        case 'I':
            if (starts("I>")) {
                s_.font.italic = true;
            } else if (starts("IN")) {
                bool ok = false;
                const int x = LeadingNumber(Attribute(tag, QStringLiteral("X")), &ok);
                // Moves the pen to the absolute X from the layout's left edge, and only forward.
                // With width 30 and X="100" the width becomes 100 and the pen Left + 100.
                if (ok && m_.width < x) {
                    m_.width = x;
                    penX_ = c_.layout.Left + x;
                }
            } else if (starts("IM")) {
                Picture(tag, line);
            }
            break;
        case 'L':
            // Any tag starting with L is taken as a list item.
            ListItem(tag, line);
            break;
        case 'O':
            // Unlike IN, this sets the width and pen even backwards. It also sets the offset the
            // following lines start from, until the closing O-tag.
            if (starts("OF")) {
                const int x = LeadingNumber(Attribute(tag, QStringLiteral("X")));
                s_.offset = x;
                m_.width = x;
                penX_ = c_.layout.Left + x;
            }
            break;
        case 'P': {
            // Read from the upper-cased tag. The checks run RIGHT, LEFT, CENTER, so the last one
            // that matches wins.
            const QString align = Attribute(up, QStringLiteral("ALIGN"));
            if (!align.isEmpty()) {
                if (align.contains(QLatin1String("RIGHT"))) s_.align = 1;
                if (align.contains(QLatin1String("LEFT"))) s_.align = 0;
                if (align.contains(QLatin1String("CENTER"))) s_.align = 2;
            }
            bool has = false;
            const int indent = LeadingNumber(Attribute(up, QStringLiteral("INDENT"), &has));
            if (has) s_.indent = indent;
            bool hasFrom = false, hasTo = false;
            Attribute(up, QStringLiteral("BGCOLOR"), &hasFrom);
            Attribute(up, QStringLiteral("BGCOLORTO"), &hasTo);
            // Only the pair BGCOLOR plus BGCOLORTO affects the brush here, clearing it; BGCOLOR
            // alone is ignored.
            if (hasFrom && hasTo && !measuring_) s_.brush = clNone;
            break;
        }
        case 'S':
            // SUB> and SUP> must match exactly; any other S-tag that is not SH or <S> (such as
            // SPAN) is ignored.
            if (starts("SUB>")) s_.sub = true;
            else if (starts("SUP>")) s_.sup = true;
            else if (starts("SH")) s_.shadow = true;
            else if (starts("S>")) s_.font.strike = true;
            break;
        case 'U':
            if (starts("U>")) {
                s_.font.underline = true;
            } else {
                // Any U-tag other than <U> opens a list level and ends the line.
                ++s_.listLevel;
                EndLine();
            }
            break;
        case 'Z':
            s_.hidden = true;
            break;
        default:
            break;
        }
    }

    void CloseTag(const QString& up) {
        const QStringView name = QStringView(up).mid(2);
        auto starts = [&](const char* s) { return name.startsWith(QLatin1String(s)); };
        const QChar c0 = name.isEmpty() ? QChar() : name[0];
        switch (c0.unicode()) {
        case 'A': {
            const bool hovered = s_.linkCounter == c_.hoverIndex;
            if (!(c_.hoverOnly && !hovered) && !measuring_) {
                s_.font.underline = false;
                if (c_.hoverBack != clNone) s_.brush = s_.hoverSavedBrush;
                if (c_.hoverText != clNone) s_.font.color = s_.hoverSavedFont;
            }
            // Closing a link puts back the base colour unless the text is selected, whether or not
            // the link was hovered.
            if (!c_.selected) s_.font.color = s_.base.color;
            // The hit rectangle runs from the link's start to the current pen, and from the
            // starting line top down to this line's bottom.
            if (s_.linkOpen && s_.linkHit && final_) {
                c_.hitLinkIndex = s_.linkCounter;
                c_.hitLinkRect = TRect(s_.linkStartX, s_.linkStartY, penX_, r_.Top + m_.height + m_.supExtra);
            }
            s_.linkOpen = false;
            s_.linkHit = false;
            break;
        }
        case 'B':
            if (starts("B>")) s_.font.bold = false;
            else s_.font.color = s_.base.color;
            break;
        case 'E':
            if (!measuring_) s_.errorUnderline = false;
            break;
        case 'F':
            // Name and size return to the base even while measuring, so both passes agree on
            // widths; colour and brush return only when drawing.
            s_.font.name = s_.base.name;
            s_.font.points = s_.base.points;
            if (!measuring_ && !c_.selected) {
                s_.font.color = s_.base.color;
                s_.brush = s_.fontSavedBrush;
            }
            break;
        case 'H':
            if (!measuring_) {
                s_.font.color = s_.highlightSavedFont;
                s_.brush = s_.highlightSavedBrush;
            }
            break;
        case 'I':
            s_.font.italic = false;
            break;
        case 'L':
            EndLine();
            break;
        case 'O':
            s_.offset = 0;
            break;
        case 'P':
            EndLine();
            if (!measuring_) s_.brush = s_.paragraphBrush;
            break;
        case 'S':
            // Closing either SUB or SUP turns both off.
            if (starts("SU")) s_.sub = s_.sup = false;
            else if (starts("SH")) s_.shadow = false;
            else s_.font.strike = false;
            break;
        case 'U':
            // A closing U-tag other than </U> pops a list level. When no level is open, the tag
            // turns underline off instead.
            if (!starts("U>") && s_.listLevel > 0) --s_.listLevel;
            else s_.font.underline = false;
            break;
        case 'Z':
            s_.hidden = false;
            break;
        default:
            break;
        }
    }

    // SRC is read in three forms. "IDX:n" is an image-list index, "SSYS:"/"LSYS:" is a 16- or
    // 32-pixel system icon, and a plain name without ':' is looked up in the picture container.
    // Any other source with ':' takes no room.
    void Picture(const QString& tag, QString& line) {
        ++s_.pictureCounter;
        QString src = Attribute(tag, QStringLiteral("SRC"));
        const int explicitW = std::min(LeadingNumber(Attribute(tag, QStringLiteral("WIDTH"))), kMaxPictureSide);
        const int explicitH = std::min(LeadingNumber(Attribute(tag, QStringLiteral("HEIGHT"))), kMaxPictureSide);
        bool hasAlt = false;
        const QString alt = Attribute(tag, QStringLiteral("ALT"), &hasAlt);
        // After a hit, the picture of that number is shown from its ALT value in upper case.
        if (hasAlt && s_.hitPicture == s_.pictureCounter) src = alt.toUpper();
        int pw = 0, ph = 0;
        const int top = r_.Top;
        if (src.startsWith(QLatin1String("IDX:"), Qt::CaseInsensitive)) {
            bool ok = false;
            // A minus sign is accepted so that "IDX:-1" parses, and is then turned away by the
            // range check.
            const int index = LeadingNumber(src.mid(4).trimmed(), &ok, true);
            // A negative index or one past the list names no image.
            if (ok && c_.imageList && index >= 0 && index < c_.imageList->Count()) {
                pw = c_.imageList->Width();
                ph = c_.imageList->Height();
                // Image-list pictures take room but are not drawn when printing.
                if (!measuring_ && !c_.printing) c_.imageList->Draw(c_.g->Painter(), penX_, top, index, true);
            }
        } else if (src.startsWith(QLatin1String("SSYS:"), Qt::CaseInsensitive) ||
                   src.startsWith(QLatin1String("LSYS:"), Qt::CaseInsensitive)) {
            const bool large = src.startsWith(QLatin1String("L"), Qt::CaseInsensitive);
            TSize size;
            std::unique_ptr<TCanvas> canvas;
            if (!measuring_ && c_.g->Painter()) canvas = std::make_unique<TCanvas>(c_.g->Painter());
            DrawSystemIcon(canvas.get(), penX_, top, size, c_.imageScale, c_.printing, !measuring_ && canvas,
                           large, src.mid(5));
            pw = size.cx;
            ph = size.cy;
        } else if (!src.contains(QLatin1Char(':'))) {
            if (c_.container) {
                TSkGDIPPicture* pic = c_.container->FindPicture(src);
                if (pic && !pic->Empty()) {
                    pic->GetImageSizes();
                    pw = pic->Width();
                    ph = pic->Height();
                    // The explicit size replaces the natural size only when both WIDTH and HEIGHT
                    // are positive.
                    if (explicitW > 0 && explicitH > 0) {
                        pw = explicitW;
                        ph = explicitH;
                    }
                    if (!measuring_) pic->DrawImageRect(c_.g, penX_, top, pw, ph);
                }
            }
        }
        // The bounds are strict, so the picture's edge pixels do not count as a hit.
        if (final_ && s_.linkOpen && c_.hitX > penX_ && c_.hitX < penX_ + pw && c_.hitY > top &&
            c_.hitY < top + ph) {
            c_.pictureHit = true;
            c_.hitAnchor = s_.linkTarget;
            s_.hitPicture = s_.pictureCounter;
            s_.linkHit = true;
        }
        // Like a word, a picture moves to the next line unless it starts the line or is wider than
        // the whole line. Its number is stepped back so it is counted again there.
        if (layout_ && !line.isEmpty() && m_.width + pw > avail_ && pw < avail_) {
            overflow_ = true;
            --s_.pictureCounter;
            return;
        }
        m_.width += pw;
        penX_ += pw;
        m_.height = std::max(m_.height, ph);
        const QString up = tag.toUpper();
        if (up.contains(QLatin1String("ALIGN"))) {
            // For a 40-pixel line with 16-pixel text, TOP gives an offset of 24 and MIDDLE 12.
            // DrawHTMLText moves the text hit band up by this amount.
            if (up.contains(QLatin1String("\"TOP"))) m_.pictureOffset = m_.height - GhHeight();
            else if (up.contains(QLatin1String("\"MIDDLE"))) m_.pictureOffset = (m_.height - GhHeight()) / 2;
        }
        // WRAP keeps the picture from making the line taller than one text row.
        if (up.contains(QLatin1String("WRAP"))) {
            m_.height = GhHeight();
            m_.pictureOffset = 0;
        }
    }

    void ListItem(const QString& tag, QString& line) {
        const QString up = tag.toUpper();
        // listItems_ counts items per walker, that is per line, so a second item in the layout
        // pass moves to the next line.
        if (listItems_ > 0 && layout_ && !line.isEmpty()) {
            overflow_ = true;  // a second list item starts the next line
            return;
        }
        ++listItems_;
        const QString type = Attribute(up, QStringLiteral("TYPE"));
        bool hasColor = false;
        const QString colorText = Attribute(up, QStringLiteral("COLOR"), &hasColor);
        const TColor color = hasColor ? HTMLAttributeColor(colorText) : clNone;
        const QString pictureName = Attribute(up, QStringLiteral("NAME"));
        m_.width += 12 * s_.listLevel;
        penX_ += 12 * std::max(0, s_.listLevel - 1);
        if (!measuring_ && !s_.hidden) {
            const int y = r_.Top + 2;
            // A marker without COLOR is filled white.
            const TColor fill = color == clNone ? clWhite : color;
            if (type == QLatin1String("SQUARE")) {
                TGPSolidBrush b(OpaqueArgb(fill));
                c_.g->FillRectangle(&b, float(penX_), float(y), 8, 8);
            } else if (type == QLatin1String("CIRCLE")) {
                TGPSolidBrush b(OpaqueArgb(fill));
                c_.g->FillEllipse(&b, float(penX_), float(y), 8, 8);
            } else if (type == QLatin1String("IMAGE")) {
                if (c_.container) {
                    TSkGDIPPicture* pic = c_.container->FindPicture(pictureName);
                    if (pic && !pic->Empty()) {
                        pic->GetImageSizes();
                        pic->DrawImage(c_.g, penX_, y);
                        // An image wider than the 12-pixel marker slot pushes the pen by the
                        // excess.
                        if (pic->Width() > 12) penX_ += pic->Width() - 12;
                    }
                }
            } else {
                QFont f(QStringLiteral("DejaVu Sans"));
                f.setPointSizeF(std::clamp(s_.font.points, kMinPoints, kMaxPoints));
                // Odd levels use a filled bullet and even levels an "o".
                const QString bullet = (s_.listLevel % 2 == 1) ? QStringLiteral("\u2022") : QStringLiteral("o");
                QRect br(penX_, r_.Top, 1, 1);
                c_.g->DrawText(bullet, -1, br, f, ToQColor(hasColor ? color : s_.font.color), 0, clNone);
            }
        }
        penX_ += 12;
    }

    Context& c_;
    RenderState& s_;
    LineMetrics& m_;
    const bool measuring_;
    const bool layout_;
    const bool final_;
    TRect r_;
    int penX_ = 0;
    int avail_ = 0;
    bool lineEnded_ = false;
    bool overflow_ = false;
    bool hasVisible_ = false;
    bool lastVisibleBlank_ = false;
    int listItems_ = 0;
};

}  // namespace

// Names are matched exactly, so callers pass them in lower case, as HTMLAttributeColor does. An
// unknown name gives TColorOf(0).
TColor HTMLColorByName(const QString& name) {
    static const std::pair<const char*, uint32_t> table[] = {
        {"clred", 0x0000FF},       {"clblack", 0x000000},     {"clblue", 0xFF0000},
        {"clgreen", 0x008000},     {"claqua", 0xFFFF00},      {"clyellow", 0x00FFFF},
        {"clfuchsia", 0xFF00FF},   {"clwhite", 0xFFFFFF},     {"cllime", 0x00FF00},
        {"clsilver", 0xC0C0C0},    {"clgray", 0x808080},      {"clolive", 0x008080},
        {"clnavy", 0x800000},      {"clpurple", 0x800080},    {"clteal", 0x808000},
        {"clmaroon", 0x000080},    {"clbackground", 0xFF000001}, {"clactivecaption", 0xFF000002},
        {"clinactivecaption", 0xFF000003}, {"clmenu", 0xFF000004}, {"clwindow", 0xFF000005},
        {"clwindowframe", 0xFF000006}, {"clmenutext", 0xFF000007}, {"clwindowtext", 0xFF000008},
        {"clcaptiontext", 0xFF000009}, {"clactiveborder", 0xFF00000A},
        {"clinactiveborder", 0xFF00000B}, {"clappworkspace", 0xFF00000C},
        {"clhighlight", 0xFF00000D}, {"clhighlighttext", 0xFF00000E}, {"clbtnface", 0xFF00000F},
        {"clbtnshadow", 0xFF000010}, {"clgraytext", 0xFF000011}, {"clbtntext", 0xFF000012},
        {"clinactivecaptiontext", 0xFF000013}, {"clbtnhighlight", 0xFF000014},
        {"cl3ddkshadow", 0xFF000015}, {"cl3dlight", 0xFF000016}, {"clinfotext", 0xFF000017},
        {"clinfobk", 0xFF000018},
    };
    for (const auto& [n, v] : table)
        if (name == QLatin1String(n)) return TColorOf(v);
    return TColorOf(0);
}

// "#2040a0" gives r = 32, g = 64, b = 160; missing digits count as 0.
TColor HTMLHexColor(const QString& text) {
    // text is "#RRGGBB".
    const int r = HexPair(text, 1);
    const int g = HexPair(text, 3);
    const int b = HexPair(text, 5);
    return RGB(r, g, b);
}

TColor HTMLAttributeColor(const QString& value) {
    // An empty value means no colour.
    if (value.isEmpty()) return clNone;
    if (value.startsWith(QLatin1Char('#'))) return HTMLHexColor(value);
    return HTMLColorByName(value.toLower());
}

void DrawSystemIcon(TCanvas* canvas, int x, int y, TSize& size, double scale, bool printing, bool draw,
                    bool large, const QString& source) {
    const int side = large ? 32 : 16;
    // The size is set before any early return, so measuring passes learn the icon's room without
    // drawing it.
    size = TSize{side, side};
    if (!draw || !canvas || !canvas->Painter()) return;
    QAbstractFileIconProvider provider;
    QIcon icon;
    bool isNumber = false;
    source.toInt(&isNumber);
    // A numeric source gets the generic file icon; otherwise an existing file gets its own icon
    // and a missing one the generic icon.
    if (isNumber) {
        icon = provider.icon(QAbstractFileIconProvider::File);
    } else {
        const QFileInfo info(source);
        icon = info.exists() ? provider.icon(info) : provider.icon(QAbstractFileIconProvider::File);
    }
    QPixmap pm = icon.pixmap(side, side);
    if (pm.isNull()) {
        // No icon theme: a plain document glyph keeps the place visible.
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(QColor(96, 96, 96));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(side / 8, 0, side * 3 / 4 - 1, side - 1);
        p.end();
        pm = QPixmap::fromImage(img);
    }
    QPainter* p = canvas->Painter();
    if (printing) {
        // When printing, the icon is scaled by imageScale and rounded, so 32 at 1.5 becomes 48.
        const int s = int(std::lround(side * scale));
        p->drawPixmap(QRect(x, y, s, s), pm);
    } else {
        p->drawPixmap(x, y, pm);
    }
}

bool DrawHTMLText(TGPGraphics* Graphics, const TFont* Font, const QString& Text, const TRect& LayoutRect,
                  const TSkImageList* ImageList, int HitX, int HitY, int FocusIndex, int HoverIndex,
                  int ShadowOffset, bool HitTestOnly, bool MeasureOnly, bool Printing, bool Selected,
                  bool BlinkOn, bool HoverOnly, bool WordWrap, double ImageScale, TColor LinkColor,
                  TColor HoverBackColor, TColor HoverTextColor, TColor ShadowColor, QString& HitAnchor,
                  QString& PlainText, QString& FocusAnchor, int& ContentWidth, int& ContentHeight,
                  int& LinkCount, int& HitLinkIndex, TRect& HitLinkRect,
                  const TGDIPPictureContainer* PictureContainer, int LineSpacing) {
    Context c;
    c.g = Graphics;
    c.imageList = ImageList;
    c.container = PictureContainer;
    c.layout = LayoutRect;
    c.hitX = HitX;
    c.hitY = HitY;
    c.focusIndex = FocusIndex;
    c.hoverIndex = HoverIndex;
    c.shadowOffset = std::clamp(ShadowOffset, -kMaxOffset, kMaxOffset);
    c.printing = Printing;
    c.selected = Selected;
    c.blinkOn = BlinkOn;
    c.hoverOnly = HoverOnly;
    c.wordWrap = WordWrap;
    c.imageScale = ImageScale;
    c.linkColor = LinkColor;
    c.hoverBack = HoverBackColor;
    c.hoverText = HoverTextColor;
    c.shadowColor = ShadowColor;

    // The outputs are reset before the null check, so a null Graphics returns false with cleared
    // outputs; HitAnchor is written only on a hit.
    PlainText.clear();
    FocusAnchor.clear();
    ContentWidth = 0;
    ContentHeight = 0;
    LinkCount = 0;
    HitLinkIndex = -1;
    HitLinkRect = TRect();
    if (!Graphics) return false;

    const QString text = PrepareText(Text);
    RenderState state;
    state.font = state.base = FontStateOf(Font);
    // Each pass keeps its own font and base state, carried from line to line.
    FontState layoutFont = state.font, layoutBase = state.base;
    FontState drawFont = state.font, drawBase = state.base;

    int top = LayoutRect.Top;
    int pos = 0;
    int startOffset = 0;
    bool hit = false;
    const int n = int(text.size());
    while (pos < n) {
        // Each line starts 1 pixel in from the layout's left edge at the current top.
        const TRect lineRect(LayoutRect.Left + 1, top, LayoutRect.Right, LayoutRect.Bottom);
        LineMetrics m;
        // Sub- and superscript are reset at every line start.
        state.sub = state.sup = false;

        // Layout pass on a copy of the state.
        RenderState layout = state;
        layout.font = layoutFont;
        layout.base = layoutBase;
        const int h0 = Graphics->TextHeight(QStringLiteral("gh"), layout.font.ToQFont());
        // The line height starts at one text row, so an empty line still takes room.
        m.height = h0;
        c.textHit = c.pictureHit = false;
        // This walker records hits and plain text only in measure-only mode; otherwise the drawing
        // walker does, so each is recorded once.
        LineWalker measure(c, layout, m, true, true, MeasureOnly);
        const QString lineText = measure.Walk(text, pos, lineRect, startOffset);
        layoutFont = layout.font;
        layoutBase = layout.base;
        if (MeasureOnly) {
            state = layout;
        } else {
            // Only alignment and indent are taken from the layout pass, because they are needed
            // before this line is drawn. The drawing pass replays every other tag itself.
            state.align = layout.align;
            state.indent = layout.indent;
        }
        if (pos < n) m.height += LineSpacing;

        TRect drawRect = lineRect;
        if (state.align == 1) {
            // Right alignment puts the line's right end at the rectangle's right edge, unless the
            // line is wider than the rectangle.
            if (drawRect.Right - m.width > drawRect.Left) drawRect.Left = drawRect.Right - m.width;
        } else if (state.align == 2) {
            // Centring in a 300-pixel rectangle with a 100-pixel line shifts it by 100; no shift
            // happens if the line is too wide.
            const int shift = (drawRect.Right - drawRect.Left - m.width) / 2;
            if (shift > 0) drawRect.Left += shift;
        }
        drawRect.Left += state.indent;
        drawRect.Bottom = drawRect.Top + m.height + m.subExtra + m.supExtra;

        if (!MeasureOnly) {
            state.font = drawFont;
            state.base = drawBase;
            LineMetrics dm = m;
            dm.width = 0;
            c.textHit = c.pictureHit = false;
            // Hit-test-only calls walk as if measuring, so nothing is drawn but hits are still
            // found.
            LineWalker drawer(c, state, dm, HitTestOnly, false, true);
            int linePos = 0;
            // lineText holds only this line, so the drawing walk starts at 0 and needs no layout
            // pass.
            drawer.Walk(lineText, linePos, drawRect, startOffset);
            drawFont = state.font;
            drawBase = state.base;
            const int gh = Graphics->TextHeight(QStringLiteral("gh"), state.font.ToQFont());
            // A text hit counts only when HitY lies in the text row at the bottom of the line,
            // above any picture offset.
            if (c.textHit && HitY > drawRect.Bottom - m.pictureOffset - gh &&
                HitY < drawRect.Bottom - m.pictureOffset)
                hit = true;
            if (c.pictureHit) hit = true;
        } else if (c.textHit || c.pictureHit) {
            hit = true;
        }
        startOffset = std::clamp(state.offset, 0, kMaxOffset);

        const int advance = m.height + m.subExtra + m.supExtra;
        top += advance;
        ContentHeight += advance;
        // Drawing stops once the next line would not have room for one text row; measure-only mode
        // runs through the whole text.
        if (!MeasureOnly && top + h0 > LayoutRect.Bottom) break;
    }
    // Empty text still reports one text row of height; 2 pixels are then added in every case.
    if (ContentHeight == 0) ContentHeight = Graphics->TextHeight(QStringLiteral("gh"), FontStateOf(Font).ToQFont());
    ContentHeight += 2;
    ContentWidth = c.contentWidth;
    LinkCount = state.linkCounter;
    PlainText = c.plainText;
    FocusAnchor = c.focusAnchor;
    if (hit) HitAnchor = c.hitAnchor;
    HitLinkIndex = c.hitLinkIndex;
    HitLinkRect = c.hitLinkRect;
    return hit;
}

// Wraps the long-form call: the request's fields go in and the outputs come back in one result
// value.
THTMLTextResult DrawHTMLText(const THTMLTextRequest& q) {
    THTMLTextResult r;
    r.Hit = DrawHTMLText(q.Graphics, q.Font, q.Text, q.LayoutRect, q.ImageList, q.HitX, q.HitY, q.FocusIndex,
                         q.HoverIndex, q.ShadowOffset, q.HitTestOnly, q.MeasureOnly, q.Printing, q.Selected,
                         q.BlinkOn, q.HoverOnly, q.WordWrap, q.ImageScale, q.LinkColor, q.HoverBackColor,
                         q.HoverTextColor, q.ShadowColor, r.HitAnchor, r.PlainText, r.FocusAnchor,
                         r.ContentWidth, r.ContentHeight, r.LinkCount, r.HitLinkIndex, r.HitLinkRect,
                         q.PictureContainer, q.LineSpacing);
    return r;
}
