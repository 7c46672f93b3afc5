/*
 * Converts between a subset of RTF and QTextDocument and uses the result to show rich text in a
 * label. RtfReader walks the bytes once, keeping a stack of group states and collecting font and
 * colour tables, and inserts text in runs that share one format. WriteRtf walks blocks and
 * fragments and builds its tables from what it meets. TSkRichEditor holds the document, loads and
 * saves it as RTF or Latin-1 text, and lays it out into a pixel rectangle on a painter. TRTFLabel
 * keeps its content as a one-character-per-byte string, reloads it into the editor on each render,
 * and converts its rectangle to twips and back before drawing.
 */
#include "kits/styled/SkRichLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------- RTF reader

namespace {

// Windows-1252 characters 0x80..0x9F; the rest of the code page is Latin-1.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of the same
// value.
QChar Cp1252(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return QChar(kCp1252High[b - 0x80]);
    return QChar(b);
}

// Where characters go: body text, nowhere, the current font name, or the colour table.
enum class Dest { Normal, Skip, FontTable, ColorTable };

// Formatting in effect; a copy is pushed at each '{' and restored at the matching '}', so changes
// inside a group end with it.
struct RtfState {
    Dest dest = Dest::Normal;
    int font = 0;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;
    int background = 0;
    int ucSkip = 1;
    // Paragraph format.
    Qt::Alignment align = Qt::AlignLeft;
    // Indents and spacing in twips, as read from the control words.
    int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0;

    // Whether text in either state gets the same character and paragraph formats.
    bool SameLook(const RtfState& o) const {
        // Destination and ucSkip are left out, since they do not change how text looks.
        return font == o.font && halfPoints == o.halfPoints && bold == o.bold && italic == o.italic &&
               underline == o.underline && strike == o.strike && color == o.color && background == o.background &&
               align == o.align && leftIndent == o.leftIndent && rightIndent == o.rightIndent &&
               firstIndent == o.firstIndent && spaceBefore == o.spaceBefore && spaceAfter == o.spaceAfter;
    }
};

class RtfReader {
public:
    // Holds a reference to the input bytes, so they must outlive the reader.
    RtfReader(const QByteArray& rtf, QTextDocument& doc) : in_(rtf), doc_(doc), cursor_(&doc) {}

    void Run() {
        doc_.clear();
        cursor_ = QTextCursor(&doc_);
        firstBlock_ = true;
        const int n = int(in_.size());
        int skipChars = 0;  // characters still to skip after a \u
        while (pos_ < n) {
            const char c = in_[pos_];
            if (c == '{') {
                stack_.push_back(st_);
                ++pos_;
                continue;
            }
            // A font name still being gathered is stored before the group's state is dropped. A
            // '}' with an empty stack keeps the current state.
            if (c == '}') {
                FlushName();
                if (!stack_.empty()) {
                    st_ = stack_.back();
                    stack_.pop_back();
                }
                ++pos_;
                continue;
            }
            if (c == '\\') {
                ++pos_;
                // A trailing backslash ends the input.
                if (pos_ >= n) break;
                const char d = in_[pos_];
                if (d == '\\' || d == '{' || d == '}') {
                    ++pos_;
                    if (skipChars > 0) --skipChars;
                    else Char(QChar(d));
                    continue;
                }
                // Reads up to two hex digits; non-hex digits count as 0, so \'4a gives 4*16+10 =
                // 74.
                if (d == '\'') {
                    ++pos_;
                    int v = 0;
                    for (int k = 0; k < 2 && pos_ < n; ++k, ++pos_) v = v * 16 + Hex(in_[pos_]);
                    if (skipChars > 0) --skipChars;
                    else Char(Cp1252((unsigned char)v));
                    continue;
                }
                // \* marks the group as ignorable; its state, and with it the skip, ends at the
                // closing brace.
                if (d == '*') {
                    st_.dest = Dest::Skip;
                    ++pos_;
                    continue;
                }
                // Other non-letter symbols, including \-, are consumed and produce nothing.
                if (!std::isalpha((unsigned char)d)) {
                    // Control symbols: \~ non-breaking space, \- optional hyphen, \_ hyphen.
                    ++pos_;
                    if (d == '~') Char(QChar(0xA0));
                    else if (d == '_') Char(QChar('-'));
                    else if (d == '\n' || d == '\r') Par();
                    continue;
                }
                // Words are cut at 32 letters. Only the first 10 digits of a parameter are
                // accumulated, which fits in long long; further digits are consumed and ignored.
                QByteArray word;
                while (pos_ < n && std::isalpha((unsigned char)in_[pos_]) && word.size() < 32) word += in_[pos_++];
                bool hasParam = false;
                long long param = 0;
                bool negative = false;
                if (pos_ < n && in_[pos_] == '-') {
                    negative = true;
                    ++pos_;
                }
                int digits = 0;
                while (pos_ < n && std::isdigit((unsigned char)in_[pos_])) {
                    if (digits < 10) param = param * 10 + (in_[pos_] - '0');
                    ++digits;
                    ++pos_;
                    hasParam = true;
                }
                if (negative) param = -param;
                // One space after a control word is its delimiter and is not text.
                if (pos_ < n && in_[pos_] == ' ') ++pos_;
                if (word == "u" && hasParam) {
                    long long u = param < 0 ? param + 65536 : param;
                    if (st_.dest == Dest::Normal && u > 0 && u < 0x110000) {
                        const char32_t cp = char32_t(u);
                        Text(QString::fromUcs4(&cp, 1));
                    }
                    // The next ucSkip plain, escaped or hex characters are the fallback for
                    // readers without Unicode, and are dropped.
                    skipChars = std::max(0, st_.ucSkip);
                    continue;
                }
                // The parameter is clamped to plus or minus a million before any handler sees it.
                Control(word, hasParam, int(std::clamp<long long>(param, -1000000, 1000000)));
                continue;
            }
            // Raw line breaks in RTF source are formatting only; paragraphs come from \par.
            if (c == '\r' || c == '\n') {
                ++pos_;
                continue;
            }
            ++pos_;
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            // Any other byte becomes the code point with the same value.
            Char(QChar((unsigned char)c));
        }
        FlushText();
    }

private:
    // Characters that are not hex digits give 0.
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    }

    void Char(QChar ch) {
        switch (st_.dest) {
        case Dest::Skip: return;
        case Dest::FontTable:
            // ';' ends a font table entry.
            if (ch == QLatin1Char(';')) FlushName();
            else name_ += ch;
            return;
        case Dest::ColorTable:
            // ';' ends a colour entry. An entry with no \red, \green or \blue, such as the leading
            // empty one, becomes an invalid QColor, which CharFormat ignores.
            if (ch == QLatin1Char(';')) {
                FlushText();
                colors_.push_back(pendingColor_ ? QColor(r_, g_, b_) : QColor());
                pendingColor_ = false;
                r_ = g_ = b_ = 0;
            }
            return;
        case Dest::Normal: Text(QString(ch)); return;
        }
    }

    // Stores the trimmed name under the \f number in effect. It runs at ';', at '}' and before
    // each \f changes that number.
    void FlushName() {
        if (st_.dest == Dest::FontTable && !name_.trimmed().isEmpty()) {
            FlushText();
            fonts_[st_.font] = name_.trimmed();
        }
        name_.clear();
    }

    QTextCharFormat CharFormat(const RtfState& st) const {
        QTextCharFormat f;
        const QString family = fonts_.value(st.font);
        // MapFontFamily's result comes first, with DejaVu Sans as the fallback family.
        if (!family.isEmpty()) f.setFontFamilies({MapFontFamily(family), QStringLiteral("DejaVu Sans")});
        // Half-points are clamped to 2 to 1000, that is 1 to 500 points; \fs24 gives 12 points.
        f.setFontPointSize(std::clamp(st.halfPoints, 2, 1000) / 2.0);
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        f.setFontStrikeOut(st.strike);
        // Index 0 and indices past the table leave the default colour.
        if (st.color > 0 && st.color < int(colors_.size()) && colors_[size_t(st.color)].isValid())
            f.setForeground(colors_[size_t(st.color)]);
        if (st.background > 0 && st.background < int(colors_.size()) && colors_[size_t(st.background)].isValid())
            f.setBackground(colors_[size_t(st.background)]);
        return f;
    }

    // Twips divided by 15 give pixels at 96 per inch, since an inch is 1440 twips: \li720 becomes
    // a 48-pixel margin.
    static QTextBlockFormat BlockFormat(const RtfState& st) {
        QTextBlockFormat b;
        b.setAlignment(st.align);
        b.setLeftMargin(st.leftIndent / 15.0);
        b.setRightMargin(st.rightIndent / 15.0);
        b.setTextIndent(st.firstIndent / 15.0);
        b.setTopMargin(st.spaceBefore / 15.0);
        b.setBottomMargin(st.spaceAfter / 15.0);
        return b;
    }

    // Text is gathered while its formats stay the same and inserted as one run: an insertion
    // per character costs the document a cursor position and a format lookup each time.
    void Text(const QString& s) {
        if (st_.dest != Dest::Normal) return;
        // A change of format closes the gathered run before the new text starts.
        if (!pending_.isEmpty() && !pendingState_.SameLook(st_)) FlushText();
        // A run takes the state current when its first character arrives.
        if (pending_.isEmpty()) pendingState_ = st_;
        pending_ += s;
    }

    void FlushText() {
        if (pending_.isEmpty()) return;
        // The run's paragraph format is applied to the block it lands in before its text is
        // inserted.
        cursor_.setBlockFormat(BlockFormat(pendingState_));
        cursor_.insertText(pending_, CharFormat(pendingState_));
        pending_.clear();
    }

    // Closes the current run and paragraph, then starts a new block carrying the same paragraph
    // and character format.
    void Par() {
        if (st_.dest != Dest::Normal) return;
        FlushText();
        cursor_.setBlockFormat(BlockFormat(st_));
        cursor_.insertBlock(BlockFormat(st_), CharFormat(st_));
    }

    void Control(const QByteArray& w, bool hasParam, int p) {
        // A bare word or a nonzero parameter switches on: \b and \b1 set bold, \b0 clears it.
        const bool on = !hasParam || p != 0;
        if (w == "fonttbl") st_.dest = Dest::FontTable;
        else if (w == "colortbl") {
            // A new colour table replaces any earlier one; pending text is inserted first.
            FlushText();
            st_.dest = Dest::ColorTable;
            colors_.clear();
        } else if (w == "info" || w == "stylesheet" || w == "pict" || w == "header" || w == "footer" ||
                   w == "object" || w == "filetbl" || w == "listtable" || w == "listoverridetable" ||
                   w == "rsidtbl" || w == "generator" || w == "themedata" || w == "colorschememapping" ||
                   w == "latentstyles" || w == "datastore" || w == "xmlnstbl" || w == "fldinst")
            st_.dest = Dest::Skip;
        else if (w == "red") { r_ = std::clamp(p, 0, 255); pendingColor_ = true; }
        else if (w == "green") { g_ = std::clamp(p, 0, 255); pendingColor_ = true; }
        else if (w == "blue") { b_ = std::clamp(p, 0, 255); pendingColor_ = true; }
        else if (w == "f") { FlushName(); st_.font = p; }
        else if (w == "fs") st_.halfPoints = hasParam ? p : 24;
        else if (w == "b") st_.bold = on;
        else if (w == "i") st_.italic = on;
        else if (w == "ul") st_.underline = on;
        else if (w == "ulnone") st_.underline = false;
        else if (w == "strike") st_.strike = on;
        else if (w == "cf") st_.color = p;
        else if (w == "highlight" || w == "cb" || w == "chcbpat") st_.background = p;
        else if (w == "plain") {
            // \plain resets character formatting only; paragraph settings stay.
            st_.bold = st_.italic = st_.underline = st_.strike = false;
            st_.halfPoints = 24;
            st_.color = st_.background = 0;
            st_.font = 0;
        } else if (w == "par") Par();
        else if (w == "line") Text(QString(QChar(0x2028)));
        else if (w == "tab") Text(QStringLiteral("\t"));
        else if (w == "emdash") Text(QString(QChar(0x2014)));
        else if (w == "endash") Text(QString(QChar(0x2013)));
        else if (w == "bullet") Text(QString(QChar(0x2022)));
        else if (w == "lquote") Text(QString(QChar(0x2018)));
        else if (w == "rquote") Text(QString(QChar(0x2019)));
        else if (w == "ldblquote") Text(QString(QChar(0x201C)));
        else if (w == "rdblquote") Text(QString(QChar(0x201D)));
        else if (w == "pard") {
            // \pard resets paragraph formatting only.
            st_.align = Qt::AlignLeft;
            st_.leftIndent = st_.rightIndent = st_.firstIndent = st_.spaceBefore = st_.spaceAfter = 0;
        } else if (w == "ql") st_.align = Qt::AlignLeft;
        else if (w == "qc") st_.align = Qt::AlignHCenter;
        else if (w == "qr") st_.align = Qt::AlignRight;
        else if (w == "qj") st_.align = Qt::AlignJustify;
        else if (w == "li") st_.leftIndent = p;
        else if (w == "ri") st_.rightIndent = p;
        else if (w == "fi") st_.firstIndent = p;
        else if (w == "sb") st_.spaceBefore = p;
        else if (w == "sa") st_.spaceAfter = p;
        else if (w == "uc") st_.ucSkip = std::clamp(p, 0, 10);
    }

    const QByteArray& in_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    int pos_ = 0;
    RtfState st_;
    // Saved states of enclosing groups.
    std::vector<RtfState> stack_;
    // Font names keyed by their RTF font number.
    QHash<int, QString> fonts_;
    QString name_;
    std::vector<QColor> colors_;
    // Whether the colour entry being read has received any component.
    bool pendingColor_ = false;
    int r_ = 0, g_ = 0, b_ = 0;
    bool firstBlock_ = true;
    // Text gathered under pendingState_ and not yet inserted.
    QString pending_;
    RtfState pendingState_;
};

}  // namespace

// Input without the RTF signature is loaded as Latin-1 plain text.
void ReadRtf(const QByteArray& rtf, QTextDocument& doc) {
    if (!rtf.startsWith("{\\rtf")) {
        doc.setPlainText(QString::fromLatin1(rtf));
        return;
    }
    RtfReader(rtf, doc).Run();
}

// ---------------------------------------------------------------- RTF writer

QByteArray WriteRtf(const QTextDocument& doc) {
    // Fonts and colours are collected while the body is written; the header is assembled
    // afterwards, once their indices are known.
    QStringList fonts;
    std::vector<QColor> colors;
    auto fontIndex = [&](const QString& family) {
        int i = int(fonts.indexOf(family));
        if (i < 0) {
            fonts << family;
            i = int(fonts.size()) - 1;
        }
        return i;
    };
    // Indices start at 1 because entry 0 is the empty entry written as "\colortbl ;". Colours are
    // compared through rgb(), so ones that differ only in alpha share an entry.
    auto colorIndex = [&](const QColor& c) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i].rgb() == c.rgb()) return int(i) + 1;
        colors.push_back(c);
        return int(colors.size());
    };
    auto escape = [](const QString& s) {
        QByteArray out;
        for (QChar ch : s) {
            const ushort u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == 0x2028) {
                out += "\\line ";
            } else if (u < 0x80) {
                out += char(u);
            } else {
                out += "\\u" + QByteArray::number(int(short(u))) + '?';
            }
        }
        return out;
    };
    QByteArray body;
    bool firstBlock = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // \par goes between blocks and not after the last, so reading back gives the same number
        // of blocks.
        if (!firstBlock) body += "\\par\n";
        firstBlock = false;
        const QTextBlockFormat bf = block.blockFormat();
        // Each paragraph starts with \pard and an explicit alignment; margins are written only
        // when nonzero, converted to twips by times 15.
        body += "\\pard";
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        body += a == Qt::AlignHCenter ? "\\qc" : a == Qt::AlignRight ? "\\qr" : a == Qt::AlignJustify ? "\\qj" : "\\ql";
        if (bf.leftMargin() != 0) body += "\\li" + QByteArray::number(qRound(bf.leftMargin() * 15));
        if (bf.rightMargin() != 0) body += "\\ri" + QByteArray::number(qRound(bf.rightMargin() * 15));
        if (bf.textIndent() != 0) body += "\\fi" + QByteArray::number(qRound(bf.textIndent() * 15));
        if (bf.topMargin() != 0) body += "\\sb" + QByteArray::number(qRound(bf.topMargin() * 15));
        if (bf.bottomMargin() != 0) body += "\\sa" + QByteArray::number(qRound(bf.bottomMargin() * 15));
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            // Each fragment is its own group, so its character formatting ends with it.
            QByteArray run = "{";
            const QStringList families = f.fontFamilies().toStringList();
            // Fragments without a family use Tahoma; without a point size, 12 points, which is
            // written as \fs24.
            const QString family = families.isEmpty() ? QStringLiteral("Tahoma") : families.first();
            run += "\\f" + QByteArray::number(fontIndex(family));
            const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : 12.0;
            run += "\\fs" + QByteArray::number(qRound(pt * 2));
            if (f.fontWeight() >= QFont::Bold) run += "\\b";
            if (f.fontItalic()) run += "\\i";
            if (f.fontUnderline()) run += "\\ul";
            if (f.fontStrikeOut()) run += "\\strike";
            // Colours are written only where the fragment sets a brush of its own.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                run += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                run += "\\highlight" + QByteArray::number(colorIndex(f.background().color()));
            run += ' ';
            run += escape(frag.text());
            run += '}';
            body += run;
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    // An empty document still gets a font 0, matching \deff0.
    if (fonts.isEmpty()) fonts << QStringLiteral("Tahoma");
    for (int i = 0; i < fonts.size(); ++i) out += "{\\f" + QByteArray::number(i) + ' ' + escape(fonts[i]) + ";}";
    out += "}";
    // The colour table is written only when some fragment used a colour.
    if (!colors.empty()) {
        out += "{\\colortbl ;";
        for (const QColor& c : colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}";
    }
    out += '\n';
    out += body;
    out += "}\n";
    return out;
}

// ---------------------------------------------------------------- TSkRichEditor

TSkRichEditor::TSkRichEditor(QObject* parent) : QObject(parent) {}

void TSkRichEditor::LoadFromBytes(const QByteArray& bytes) {
    // In plain text mode, bytes map one to one onto Latin-1 characters.
    if (plainText_) doc_.setPlainText(QString::fromLatin1(bytes));
    else ReadRtf(bytes, doc_);
}

QByteArray TSkRichEditor::SaveToBytes() const {
    // An empty document saves as no bytes, not as an empty RTF frame.
    if (doc_.isEmpty()) return {};
    if (plainText_) return doc_.toPlainText().toLatin1();
    return WriteRtf(doc_);
}

void TSkRichEditor::SetDefaultAttributes(const QFont& font, TColor) { doc_.setDefaultFont(font); }

// Returns early for a null painter or an empty rectangle. The wrap mode, margin and width are set
// on the document itself and stay set after the call.
void TSkRichEditor::FormatRange(QPainter* painter, const QRect& pixels) {
    if (!painter || pixels.width() <= 0 || pixels.height() <= 0) return;
    QTextOption option = doc_.defaultTextOption();
    option.setWrapMode(wordWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc_.setDefaultTextOption(option);
    doc_.setDocumentMargin(0);
    // Lines are aligned within the rectangle; without word wrap they run past its right edge.
    doc_.setTextWidth(pixels.width());
    painter->save();
    // The clip is intersected with any existing one, and the translation makes the document's
    // origin the rectangle's corner.
    painter->setClipRect(pixels, Qt::IntersectClip);
    painter->translate(pixels.topLeft());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, 0, pixels.width(), pixels.height());
    // Text whose fragment has no colour of its own is drawn in black.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc_.documentLayout()->draw(painter, ctx);
    painter->restore();
}

namespace {
// A function-local static, created on first use and empty until SetRichTextPrinter fills it.
TRichTextPrinter& PrinterSlot() {
    static TRichTextPrinter printer;
    return printer;
}
}  // namespace

void SetRichTextPrinter(TRichTextPrinter printer) { PrinterSlot() = std::move(printer); }

// ---------------------------------------------------------------- TRTFLabel

TRTFLabel::TRTFLabel(IComponent* owner, QWidget* parent)
    : TCustomControl(owner, parent), editor_(std::make_unique<TSkRichEditor>()) {
    SetColor(clWindow);
    SetCaption(QString());
}

// The editor is released explicitly before the base class is torn down.
TRTFLabel::~TRTFLabel() { editor_.reset(); }

// After loading, the editor's word wrap is switched off and the editor detached. SetWordWrap
// reaches the editor only once loading is over and a parent exists.
void TRTFLabel::Loaded() {
    TCustomControl::Loaded();
    editor_->SetWordWrap(false);
    editor_->Detach();
    SetCaption(QString());
}

void TRTFLabel::SetWordWrap(bool on) {
    wordWrap_ = on;
    if (parentWidget() && editor_ && !IsLoading()) editor_->SetWordWrap(on);
}

void TRTFLabel::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    Invalidate();
}

void TRTFLabel::EndUpdate() {
    // Calls without a matching BeginUpdate are ignored; the last one to close shows the text.
    if (updateCount_ <= 0) return;
    if (--updateCount_ == 0) ShowRTF();
}

// Returns null without a parent or editor; otherwise the editor is attached, emptied and given the
// label's font.
TSkRichEditor* TRTFLabel::PrepareRichEdit() {
    if (!parentWidget() || !editor_) return nullptr;
    editor_->Attach(parentWidget());
    editor_->Clear();
    editor_->SetDefaultAttributes(Font()->ToQFont(), Font()->Color());
    return editor_.get();
}

QByteArray TRTFLabel::RichBytes() const {
    QByteArray bytes;
    bytes.reserve(richText_.size());
    // richText_ holds one character per byte, each below 256 as built by CopyFromRichEdit, so
    // taking the low byte restores the bytes exactly.
    for (QChar c : richText_) bytes += char(c.unicode() & 0xFF);
    return bytes;
}

// Pulls the editor's content into richText_ while attached to the parent.
void TRTFLabel::ShowRTF() {
    if (!parentWidget() || !editor_) return;
    editor_->Attach(parentWidget());
    CopyFromRichEdit(editor_.get());
    editor_->Detach();
}

void TRTFLabel::CopyFromRichEdit(TSkRichEditor* editor) {
    if (!editor) return;
    const QByteArray bytes = editor->SaveToBytes();
    QString text;
    text.reserve(bytes.size());
    // Each byte becomes a character of the same value, 0 to 255.
    for (char b : bytes) text += QChar(ushort((unsigned char)b));
    richText_ = text;
    Repaint();
}

void TRTFLabel::CopyToRichEdit(TSkRichEditor* editor) const {
    if (!editor) return;
    // RTF mode, so the bytes go through ReadRtf, which still falls back to plain text without the
    // signature.
    editor->SetPlainText(false);
    editor->LoadFromBytes(RichBytes());
}

void TRTFLabel::Print(const QString& caption) {
    if (!parentWidget() || !editor_) return;
    editor_->Attach(parentWidget());
    CopyToRichEdit(editor_.get());
    // Nothing is printed unless a printer callback has been registered.
    if (PrinterSlot()) PrinterSlot()(*editor_->Document(), caption);
    editor_->Detach();
}

TRect TRTFLabel::FormatRectTwips(const TRect& r, int dx, int dy) {
    // A DPI of 0 is taken as 96. The rectangle is moved in by one pixel and shortened by one
    // before conversion: at 96 DPI, (0, 0, 128, 18) gives left 15, top 15, right 1905 + 15 = 1920
    // and bottom 255 + 15 = 270.
    const double DX = dx == 0 ? 96 : dx, DY = dy == 0 ? 96 : dy;
    // std::nearbyint rounds halves to even in the default rounding mode.
    const int left = int(std::nearbyint((r.Left + 1) / DX * 1440));
    const int top = int(std::nearbyint((r.Top + 1) / DY * 1440));
    const int right = int(std::nearbyint((r.Right - r.Left - 1) / DX * 1440)) + left;
    const int bottom = int(std::nearbyint((r.Bottom - r.Top - 1) / DY * 1440)) + top;
    return TRect(left, top, right, bottom);
}

void TRTFLabel::RenderRichText(TCanvas* canvas, const TRect& r) {
    if (!canvas || !editor_) return;
    editor_->LoadFromBytes(RichBytes());
    TColor background = Color();
    if (transparent_) {
        auto* parentControl = qobject_cast<TControl*>(parentWidget());
        // A transparent label uses its parent control's colour, or clBtnFace when the parent is
        // not a TControl.
        background = parentControl ? parentControl->Color() : clBtnFace;
    }
    // ColorToRGB turns system colours into a concrete RGB value first.
    editor_->SetBackgroundColor(TColorOf(ColorToRGB(background)));
    const TRect twips = FormatRectTwips(r, dpiX_, dpiY_);
    // The twips rectangle is kept, and renders are counted, for inspection after painting.
    lastFormatRect_ = twips;
    ++renderCount_;
    // The canvas device works at 96 pixels per inch.
    auto px = [](int t) { return int(std::nearbyint(t * 96.0 / 1440.0)); };
    // Converting back, twips (15, 15, 1920, 270) give pixels 1, 1, 128, 18, which is a 127 by 17
    // rectangle at (1, 1).
    const QRect pixels(px(twips.Left), px(twips.Top), px(twips.Right) - px(twips.Left), px(twips.Bottom) - px(twips.Top));
    editor_->FormatRange(canvas->Painter(), pixels);
}

void TRTFLabel::PaintTo(TCanvas* canvas) {
    if (!parentWidget()) return;
    editor_->Attach(parentWidget());
    RenderRichText(canvas, ClientRect());
    editor_->Detach();
}

void TRTFLabel::Paint() {
    // The caption is cleared on each paint, so only the rich text shows.
    SetCaption(QString());
    TCanvas* c = Canvas();
    // An opaque label clears its client area with its own colour first.
    if (!transparent_) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(ClientRect());
    }
    // Rendering is skipped during an update, without an editor, or when Paint is re-entered while
    // already rendering.
    if (updateCount_ > 0 || !editor_ || painting_) return;
    painting_ = true;
    if (!parentWidget()) {
        painting_ = false;
        return;
    }
    editor_->Attach(parentWidget());
    // A transparent background mode lets the filled or parent background show behind the text.
    c->SetBkMode(bmTransparent);
    RenderRichText(c, TRect(0, 0, Width(), Height()));
    editor_->Detach();
    painting_ = false;
}
