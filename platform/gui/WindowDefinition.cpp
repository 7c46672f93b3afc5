/*
 * Reads and writes a text format of nested "object Name: Class ... end" blocks that describe a
 * component tree and its published properties. The Lexer turns text into tokens, and the Parser
 * builds a KdfObject tree of KdfProperty and KdfValue entries. The Reader then walks that tree
 * against a live root component: it creates registered child classes, converts each value to its
 * property's meta type through ConvertValue, binds event handlers and finally calls Loaded on
 * every component it touched. The writer goes the other way, walking published properties and the
 * root's components, with ValueToTextImpl as the inverse of ConvertValue. Single-property helpers
 * reuse the same parser and converters, and file references resolve under ResourceRoot.
 */
#include "platform/gui/WindowDefinition.h"

#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QWidget>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

#ifndef KOVA_SOURCE_RESOURCES
// With no build-time resource folder defined, the last fallback of ResourceRoot is an empty path.
#define KOVA_SOURCE_RESOURCES ""
#endif

// what() carries "file(line): message" so that an uncaught error reads well on its own, while
// file, line and message also stay available separately; PropertyValueFromText reuses the bare
// message.
EWindowDefinitionError::EWindowDefinitionError(const QString& file, int line, const QString& message)
    : std::runtime_error(QStringLiteral("%1(%2): %3").arg(file).arg(line).arg(message).toStdString()),
      file_(file),
      line_(line),
      message_(message) {}

// ============================================================================================
// Lexer and parser
// ============================================================================================

namespace {

// A copy with texts of its own, for values that leave the reader (hooks keep them).
QString OwnText(const QString& s) { return QString(s.constData(), s.size()); }

// Scalar fields come along with the copy, but the text, the set or list items and the names and
// values inside collection items are rebuilt with OwnText. Nested values are handled recursively,
// so no part of the result still views the parser's source buffer.
KdfValue OwnedValue(const KdfValue& v) {
    KdfValue o = v;
    o.text = OwnText(v.text);
    for (QString& item : o.items) item = OwnText(item);
    for (std::vector<KdfProperty>& props : o.collection)
        for (KdfProperty& p : props) {
            p.name = OwnText(p.name);
            p.value = OwnedValue(p.value);
        }
    return o;
}

// Identifier and symbol tokens view the definition's text (QString::fromRawData, no copy); the
// parser keeps that text alive for as long as its result lives (KdfObject::source).
struct Token {
    // Kinds of token the parser switches on; DqString is a double-quoted file name, used only
    // after the 'file' keyword.
    enum Type { End, Ident, Integer, Float, String, DqString, Symbol, Hex };
    Type type = End;
    QString text;
    // Holds the UTF-16 code of a Symbol token; IsSym compares against this rather than the text.
    char16_t symbol = 0;  // Symbol
    qint64 integer = 0;
    double number = 0;
    // The 1-based line on which the token starts; every parse error reports it.
    int line = 1;
};

// Hand-written scanner over one QString with a single token of lookahead; every error throws
// EWindowDefinitionError carrying the file name and a line.
class Lexer {
public:
    Lexer(const QString& text, const QString& file) : s_(text), file_(file) {}

    [[noreturn]] void Fail(int line, const QString& msg) const { throw EWindowDefinitionError(file_, line, msg); }

    // Caches one token, so repeated Peek calls cost a single Read until Next consumes it.
    const Token& Peek() {
        if (!hasPeek_) {
            peek_ = Read();
            hasPeek_ = true;
        }
        return peek_;
    }
    // Returns the cached token and clears the flag, so the following Peek or Next reads afresh.
    Token Next() {
        Peek();
        hasPeek_ = false;
        return peek_;
    }
    // Reads raw hexadecimal digits up to '}' (after a '{' symbol).
    QByteArray ReadHex(int startLine) {
        // Called by the parser right after it took a '{' symbol: the digits are scanned straight
        // from the text, not as tokens, with whitespace and newlines allowed between them. For
        // example, "{0A ff}" yields the two bytes 0x0A and 0xFF, while "{ABC}" fails on its odd
        // digit count.
        QByteArray hex;
        while (pos_ < s_.size() && s_[pos_] != QLatin1Char('}')) {
            const QChar c = s_[pos_++];
            if (c == QLatin1Char('\n')) ++line_;
            if (c.isSpace()) continue;
            if (!isxdigit(c.toLatin1())) Fail(line_, QStringLiteral("Invalid character '%1' in binary data").arg(c));
            hex.append(c.toLatin1());
        }
        // Reaching the end without a '}' reports the line of the opening brace, where the block
        // began.
        if (pos_ >= s_.size()) Fail(startLine, QStringLiteral("Unterminated binary data"));
        // Steps over the closing '}' so the next token starts after it.
        ++pos_;
        if (hex.size() % 2) Fail(line_, QStringLiteral("Odd number of hex digits in binary data"));
        return QByteArray::fromHex(hex);
    }
    int Line() const { return line_; }

private:
    // Skips whitespace and '//' line comments. It loops because a comment may be followed by more
    // space and further comments; the newline that ends a comment is counted on the next pass.
    void SkipSpace() {
        for (;;) {
            while (pos_ < s_.size() && s_[pos_].isSpace()) {
                if (s_[pos_] == QLatin1Char('\n')) ++line_;
                ++pos_;
            }
            if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('/') && s_[pos_ + 1] == QLatin1Char('/')) {
                while (pos_ < s_.size() && s_[pos_] != QLatin1Char('\n')) ++pos_;
                continue;
            }
            break;
        }
    }

    static bool IsIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    // Chooses the token kind from its first character; at end of text it returns an End token
    // carrying the current line.
    Token Read() {
        SkipSpace();
        Token t;
        t.line = line_;
        if (pos_ >= s_.size()) return t;
        const QChar c = s_[pos_];
        if (IsIdentStart(c)) {
            const int start = pos_;
            // A dot stays inside an identifier only when an identifier start follows it, so
            // "Font.Size" is one token. In "Font." the token stops before the dot, and the dot
            // then fails as an invalid character.
            while (pos_ < s_.size() && (IsIdentChar(s_[pos_]) ||
                                        (s_[pos_] == QLatin1Char('.') && pos_ + 1 < s_.size() && IsIdentStart(s_[pos_ + 1]))))
                ++pos_;
            t.type = Token::Ident;
            t.text = View(start, pos_ - start);
            return t;
        }
        // A sign starts a number only when a digit or '$' follows it directly. Otherwise '+' is
        // lexed as a symbol, which strings use for continuation, and a lone '-' is an invalid
        // character.
        if (c.isDigit() || c == QLatin1Char('$') ||
            ((c == QLatin1Char('-') || c == QLatin1Char('+')) && pos_ + 1 < s_.size() &&
             (s_[pos_ + 1].isDigit() || s_[pos_ + 1] == QLatin1Char('$')))) {
            return ReadNumber(t);
        }
        // Strings begin either with a quote or with a '#' character code, as in #9.
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) return ReadString(t);
        // Double-quoted text is only a file name: it has no escapes and must close on the same
        // line.
        if (c == QLatin1Char('"')) {
            ++pos_;
            QString v;
            while (pos_ < s_.size() && s_[pos_] != QLatin1Char('"') && s_[pos_] != QLatin1Char('\n')) v += s_[pos_++];
            if (pos_ >= s_.size() || s_[pos_] != QLatin1Char('"')) Fail(t.line, QStringLiteral("Unterminated file name"));
            ++pos_;
            t.type = Token::DqString;
            t.text = v;
            return t;
        }
        // Single-character punctuation; the token views that one character of the source.
        static const QString symbols = QStringLiteral("=:[](){}<>,+");
        if (symbols.contains(c)) {
            t.type = Token::Symbol;
            t.symbol = c.unicode();
            t.text = View(pos_++, 1);
            return t;
        }
        Fail(t.line, QStringLiteral("Invalid character '%1'").arg(c));
    }

    // Returns Integer or Float tokens. '$' introduces hexadecimal, so "$FF" gives 255 and "-$10"
    // gives -16; decimal text goes through Qt's own number conversion.
    Token ReadNumber(Token& t) {
        const int start = pos_;
        bool neg = false;
        if (s_[pos_] == QLatin1Char('-') || s_[pos_] == QLatin1Char('+')) {
            neg = s_[pos_] == QLatin1Char('-');
            ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('$')) {
            ++pos_;
            const int hs = pos_;
            while (pos_ < s_.size() && isxdigit(s_[pos_].toLatin1())) ++pos_;
            bool ok = false;
            const quint64 v = QStringView(s_).mid(hs, pos_ - hs).toULongLong(&ok, 16);
            // A bare "$" gives an empty digit run, which toULongLong rejects; more than 16 digits
            // cannot fit 64 bits.
            if (!ok || pos_ - hs > 16) Fail(t.line, QStringLiteral("Invalid hexadecimal number"));
            t.type = Token::Integer;
            t.integer = neg ? -qint64(v) : qint64(v);
            return t;
        }
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        bool isFloat = false;
        // A dot counts as a decimal point only when a digit follows it. "1." therefore lexes as
        // the integer 1, and the dot then fails as an invalid character.
        if (pos_ + 1 < s_.size() && s_[pos_] == QLatin1Char('.') && s_[pos_ + 1].isDigit()) {
            isFloat = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        }
        // An exponent is taken only when digits follow it: "1.5e3" becomes the Float 1500. "3e"
        // leaves the 'e' unread, which the next check rejects.
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('e') || s_[pos_] == QLatin1Char('E'))) {
            int p = pos_ + 1;
            if (p < s_.size() && (s_[p] == QLatin1Char('-') || s_[p] == QLatin1Char('+'))) ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                isFloat = true;
                pos_ = p;
                while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
            }
        }
        // A number that runs straight into a letter, digit or underscore, as in "12px", is refused
        // rather than split into two tokens.
        if (pos_ < s_.size() && IsIdentChar(s_[pos_])) Fail(t.line, QStringLiteral("Invalid number"));
        const QStringView text = QStringView(s_).mid(start, pos_ - start);
        bool ok = false;
        if (isFloat) {
            t.type = Token::Float;
            t.number = text.toDouble(&ok);
        } else {
            t.type = Token::Integer;
            t.integer = text.toLongLong(&ok);
        }
        // Overflow also lands here: a decimal integer beyond the qint64 range makes toLongLong
        // report failure.
        if (!ok) Fail(t.line, QStringLiteral("Invalid number '%1'").arg(text));
        return t;
    }

    // 'quoted' pieces and #code characters, adjacent or joined by '+'.
    Token ReadString(Token& t) {
        QString v;
        // The fast path applies only to one quoted piece that closes on its line, contains no
        // doubled quote, and is not followed (past spaces or tabs) by something that could
        // continue it. Such a follower is '#', '+', another quote, a line end (a '+' may come on
        // the next line) or '/' (a comment may come before that '+').
        if (s_[pos_] == QLatin1Char('\'')) {
            // The common case, one quoted piece without '' or character codes: one copy.
            qsizetype end = pos_ + 1;
            while (end < s_.size() && s_[end] != QLatin1Char('\'') && s_[end] != QLatin1Char('\n')) ++end;
            // Only the first closing quote is examined. In 'It''s' the scan stops after "It",
            // doubled is true, and the general loop below produces It's.
            const bool doubled = end + 1 < s_.size() && s_[end] == QLatin1Char('\'') && s_[end + 1] == QLatin1Char('\'');
            if (end < s_.size() && s_[end] == QLatin1Char('\'') && !doubled) {
                qsizetype after = end + 1;
                while (after < s_.size() && (s_[after] == QLatin1Char(' ') || s_[after] == QLatin1Char('\t'))) ++after;
                const bool continued = after < s_.size() && (s_[after] == QLatin1Char('#') || s_[after] == QLatin1Char('+') ||
                                                             s_[after] == QLatin1Char('\'') || s_[after] == QLatin1Char('\r') ||
                                                             s_[after] == QLatin1Char('\n') || s_[after] == QLatin1Char('/'));
                if (!continued) {
                    t.type = Token::String;
                    t.text = s_.mid(pos_ + 1, end - pos_ - 1);
                    pos_ = int(end + 1);
                    return t;
                }
            }
        }
        // General form: quoted pieces and #codes are appended one after another until something
        // else follows; the loop starts again from the opening character.
        for (;;) {
            if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'')) {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size() || s_[pos_] == QLatin1Char('\n')) Fail(t.line, QStringLiteral("Unterminated string"));
                    if (s_[pos_] == QLatin1Char('\'')) {
                        // Inside a piece, two quotes in a row stand for one literal quote.
                        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == QLatin1Char('\'')) {
                            v += QLatin1Char('\'');
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    v += s_[pos_++];
                }
            } else if (pos_ < s_.size() && s_[pos_] == QLatin1Char('#')) {
                ++pos_;
                const int ds = pos_;
                while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
                bool ok = false;
                // An empty digit run, as in a bare "#", makes toUInt fail. Codes up to 0x10FFFF
                // are accepted.
                const uint code = QStringView(s_).mid(ds, pos_ - ds).toUInt(&ok);
                if (!ok || code > 0x10FFFF) Fail(line_, QStringLiteral("Invalid character code in string"));
                // The code is converted as one UCS-4 code point, so codes above 0xFFFF become two
                // UTF-16 units.
                v += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else {
                // A '+' continues the string on the next piece.
                const int savePos = pos_, saveLine = line_;
                SkipSpace();
                if (pos_ < s_.size() && s_[pos_] == QLatin1Char('+')) {
                    ++pos_;
                    SkipSpace();
                    if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('\'') || s_[pos_] == QLatin1Char('#'))) continue;
                    Fail(line_, QStringLiteral("String expected after '+'"));
                }
                pos_ = savePos;
                line_ = saveLine;
                break;
            }
        }
        t.type = Token::String;
        t.text = v;
        return t;
    }

    // Start and length are in UTF-16 units of s_; the returned string borrows s_'s buffer.
    QString View(int start, int length) const { return QString::fromRawData(s_.constData() + start, length); }

    const QString s_;  // const: reading it never detaches it from the caller's text
    QString file_;
    // Index of the next unread UTF-16 unit in s_.
    int pos_ = 0;
    // Incremented for each newline that is consumed, including those inside binary data.
    int line_ = 1;
    // Meaningful only while hasPeek_ is true.
    Token peek_;
    bool hasPeek_ = false;

public:
    // The parser stores this text in KdfObject::source, which keeps the identifier views valid.
    const QString& Text() const { return s_; }
};

bool IsSym(const Token& t, char c) { return t.type == Token::Symbol && t.symbol == char16_t(c); }
// Keywords are matched without regard to case, so "OBJECT" and "End" work too.
bool IsWord(const Token& t, const char* w) {
    return t.type == Token::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

// Recursive descent over the lexer's tokens into a KdfObject tree. Nesting of objects and of
// values is limited by kMaxDepth, which bounds the recursion.
class Parser {
public:
    Parser(const QString& text, const QString& file) : lex_(text, file), file_(file) {}

    // The text must begin with 'object'. The per-depth scratch lists are sized once here, leaving
    // a slot for every depth that ParseObject accepts.
    KdfObject ParseRoot() {
        const Token t = lex_.Peek();
        if (!IsWord(t, "object")) lex_.Fail(t.line, QStringLiteral("'object' expected"));
        properties_.resize(kMaxDepth + 2);
        children_.resize(kMaxDepth + 2);
        KdfObject o = ParseObject(0);
        // Keeping the whole text in source keeps every identifier token's raw view valid for as
        // long as the returned tree lives.
        o.source = lex_.Text();
        const Token e = lex_.Peek();
        // Anything after the root's 'end' is an error, so one text holds exactly one root object.
        if (e.type != Token::End) lex_.Fail(e.line, QStringLiteral("Text after the end of the definition"));
        return o;
    }

    // A value alone, with texts of its own (the text it was read from may go first).
    KdfValue ParseValueOnly() {
        // Parses at depth 0 and then requires the end of text, so "[A, B]" is accepted but "[A] x"
        // is not.
        KdfValue v = ParseValue(0);
        const Token e = lex_.Peek();
        if (e.type != Token::End) lex_.Fail(e.line, QStringLiteral("Unexpected text after the value"));
        return OwnedValue(v);
    }

private:
    static constexpr int kMaxDepth = 64;

    // Reads "object Name: Class", then properties and nested objects until 'end'. Both the name
    // and the class must be plain identifiers without dots.
    KdfObject ParseObject(int depth) {
        if (depth > kMaxDepth) lex_.Fail(lex_.Line(), QStringLiteral("Objects nested too deeply"));
        Token kw = lex_.Next();  // object
        KdfObject o;
        o.line = kw.line;
        Token name = lex_.Next();
        if (name.type != Token::Ident || name.text.contains(QLatin1Char('.')))
            lex_.Fail(name.line, QStringLiteral("Object name expected"));
        Token colon = lex_.Next();
        if (!IsSym(colon, ':')) lex_.Fail(colon.line, QStringLiteral("':' expected after the object name"));
        Token cls = lex_.Next();
        if (cls.type != Token::Ident || cls.text.contains(QLatin1Char('.')))
            lex_.Fail(cls.line, QStringLiteral("Class name expected"));
        // The name is kept by the component read from it; the class name is only looked up.
        o.name = QString(name.text.constData(), name.text.size());
        o.className = cls.text;
        // The properties and children are gathered in lists kept per depth and then moved into
        // lists of their exact size: one allocation each per object.
        std::vector<KdfProperty>& properties = properties_[std::size_t(depth)];
        std::vector<KdfObject>& children = children_[std::size_t(depth)];
        for (;;) {
            const Token t = lex_.Peek();
            // Reaching end of text before 'end' reports the object's opening line, not the last
            // line read.
            if (t.type == Token::End) lex_.Fail(o.line, QStringLiteral("'end' missing for object %1").arg(o.name));
            if (IsWord(t, "end")) {
                lex_.Next();
                break;
            }
            // A nested 'object' becomes a child; every other entry must be a property.
            if (IsWord(t, "object")) {
                children.push_back(ParseObject(depth + 1));
                continue;
            }
            properties.push_back(ParseProperty(depth));
        }
        o.properties.reserve(properties.size());
        std::move(properties.begin(), properties.end(), std::back_inserter(o.properties));
        properties.clear();
        o.children.reserve(children.size());
        std::move(children.begin(), children.end(), std::back_inserter(o.children));
        children.clear();
        return o;
    }

    // Reads "Name = value". The name may be a dotted path such as "Font.Size"; the Reader resolves
    // it later against the live object.
    KdfProperty ParseProperty(int depth) {
        Token name = lex_.Next();
        if (name.type != Token::Ident) lex_.Fail(name.line, QStringLiteral("Property name expected"));
        Token eq = lex_.Next();
        if (!IsSym(eq, '=')) lex_.Fail(eq.line, QStringLiteral("'=' expected after %1").arg(name.text));
        KdfProperty p;
        p.name = name.text;
        p.line = name.line;
        p.value = ParseValue(depth);
        return p;
    }

    // Scalar tokens map directly onto value kinds. The keyword 'file' followed by a double-quoted
    // name gives a FileRef. Any other identifier (True, an enumeration name, a handler name) stays
    // an Ident, and ConvertValue interprets it by the property's type.
    KdfValue ParseValue(int depth) {
        if (depth > kMaxDepth) lex_.Fail(lex_.Line(), QStringLiteral("Values nested too deeply"));
        Token t = lex_.Next();
        KdfValue v;
        v.line = t.line;
        switch (t.type) {
            case Token::Integer:
                v.kind = KdfValue::Integer;
                v.integer = t.integer;
                return v;
            case Token::Float:
                v.kind = KdfValue::Float;
                v.number = t.number;
                return v;
            case Token::String:
                v.kind = KdfValue::String;
                v.text = t.text;
                return v;
            case Token::Ident:
                if (IsWord(t, "file")) {
                    Token f = lex_.Next();
                    if (f.type != Token::DqString) lex_.Fail(f.line, QStringLiteral("File name in double quotes expected after 'file'"));
                    v.kind = KdfValue::FileRef;
                    v.text = f.text;
                    return v;
                }
                v.kind = KdfValue::Ident;
                v.text = t.text;
                return v;
            case Token::Symbol:
                break;
            default:
                lex_.Fail(t.line, QStringLiteral("Value expected"));
        }
        // A set holds comma-separated identifiers, and "[]" is the empty set. A trailing comma
        // fails because an identifier must follow each comma.
        if (IsSym(t, '[')) {
            v.kind = KdfValue::Set;
            Token n = lex_.Next();
            if (IsSym(n, ']')) return v;
            for (;;) {
                if (n.type != Token::Ident) lex_.Fail(n.line, QStringLiteral("Set element expected"));
                v.items << n.text;
                Token sep = lex_.Next();
                if (IsSym(sep, ']')) return v;
                if (!IsSym(sep, ',')) lex_.Fail(sep.line, QStringLiteral("',' or ']' expected in set"));
                n = lex_.Next();
            }
        }
        // In a string list commas are optional and ignored, so ('a' 'b') and ('a', 'b') both give
        // two items. Only String tokens may appear.
        if (IsSym(t, '(')) {
            v.kind = KdfValue::StringList;
            for (;;) {
                Token n = lex_.Next();
                if (IsSym(n, ')')) return v;
                if (IsSym(n, ',')) continue;
                if (n.type != Token::String) lex_.Fail(n.line, QStringLiteral("String or ')' expected in list"));
                v.items << n.text;
            }
        }
        // The lexer reads the raw hex digits and the closing brace itself.
        if (IsSym(t, '{')) {
            v.kind = KdfValue::Binary;
            v.bytes = lex_.ReadHex(t.line);
            return v;
        }
        // A collection is '<', then "item ... end" blocks, then '>'. Each item's properties are
        // parsed one level deeper, and itemLines records the 'item' line in step with collection.
        if (IsSym(t, '<')) {
            v.kind = KdfValue::Collection;
            for (;;) {
                Token n = lex_.Next();
                if (IsSym(n, '>')) return v;
                if (!IsWord(n, "item")) lex_.Fail(n.line, QStringLiteral("'item' or '>' expected in collection"));
                std::vector<KdfProperty> props;
                for (;;) {
                    const Token p = lex_.Peek();
                    if (p.type == Token::End) lex_.Fail(n.line, QStringLiteral("'end' missing for collection item"));
                    if (IsWord(p, "end")) {
                        lex_.Next();
                        break;
                    }
                    props.push_back(ParseProperty(depth + 1));
                }
                v.collection.push_back(std::move(props));
                v.itemLines.push_back(n.line);
            }
        }
        // Reached for any symbol that cannot start a value, such as ')' or '='.
        lex_.Fail(t.line, QStringLiteral("Value expected, found '%1'").arg(t.text));
    }

    Lexer lex_;
    QString file_;
    std::vector<std::vector<KdfProperty>> properties_;  // per depth, see ParseObject
    std::vector<std::vector<KdfObject>> children_;
};

// Inverse of ReadString. Characters from code 32 upward sit inside quotes, with each quote
// doubled; lower codes are written as #codes outside the quotes. For example, "a\tb" becomes
// 'a'#9'b', and the empty string becomes ''.
QString QuoteString(const QString& s) {
    if (s.isEmpty()) return QStringLiteral("''");
    QString out;
    bool inQuote = false;
    for (const QChar c : s) {
        if (c.unicode() < 32) {
            if (inQuote) {
                out += QLatin1Char('\'');
                inQuote = false;
            }
            out += QLatin1Char('#') + QString::number(c.unicode());
        } else {
            if (!inQuote) {
                out += QLatin1Char('\'');
                inQuote = true;
            }
            if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
            out += c;
        }
    }
    if (inQuote) out += QLatin1Char('\'');
    return out;
}

// std::to_chars gives the shortest text that reads back to the same double. ".0" is appended when
// the text looks like an integer, so it lexes as a Float again: 2.0 gives "2.0", 0.1 stays "0.1",
// and 1e+20 keeps its exponent.
QString FormatDouble(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")) &&
        !s.contains(QLatin1String("nan")))
        s += QLatin1String(".0");
    return s;
}

}  // namespace

// Parses only; syntax errors come out as EWindowDefinitionError with the given file name.
KdfObject ParseWindowDefinition(const QString& text, const QString& fileName) {
    return Parser(text, fileName).ParseRoot();
}

// Writes a parsed value back in definition syntax, for messages and for reuse. An Ident is
// returned as its own copy, and a Collection is summarised as "<...>" rather than spelled out.
QString KdfValue::ToText() const {
    switch (kind) {
        case Ident: return OwnText(text);
        case String: return QuoteString(text);
        case Integer: return QString::number(integer);
        case Float: return FormatDouble(number);
        case Set: return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
        case StringList: {
            QStringList q;
            for (const QString& s : items) q << QuoteString(s);
            return QLatin1Char('(') + q.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        case Binary: return QLatin1Char('{') + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('}');
        case FileRef: return QStringLiteral("file \"%1\"").arg(text);
        case Collection: return QStringLiteral("<...>");
    }
    return {};
}

// Case-insensitive, so "true" matches "True".
bool KdfValue::IsIdent(const QString& name) const {
    return kind == Ident && text.compare(name, Qt::CaseInsensitive) == 0;
}

// Accepts an Integer, or the identifiers True and False as 1 and 0. Floats, strings and other
// identifiers throw EPropertyError quoting the value's text.
qint64 KdfValue::ToInt() const {
    if (kind == Integer) return integer;
    if (IsIdent(QStringLiteral("True"))) return 1;
    if (IsIdent(QStringLiteral("False"))) return 0;
    throw EPropertyError("Integer value expected, found " + ToText().toStdString());
}

bool KdfValue::ToBool() const { return ToInt() != 0; }

// ============================================================================================
// Values of properties
// ============================================================================================

namespace {

// Maps a meta type id to the adapter that turns a root method into an event value of that type. It
// is created on first use, which avoids any order-of-initialisation dependence.
std::map<int, EventFromMethod>& EventTypes() {
    static std::map<int, EventFromMethod> types;
    return types;
}

// One-time setup through a static initialiser: the built-in event signatures and the PopupMenu
// reader. IsEventType, the Reader's constructor and both writers call it first, so lookups always
// see these entries.
void EnsureBuiltinEventTypes() {
    static const bool done = [] {
        RegisterEventType<QObject*>();
        RegisterEventType<QObject*, TMouseButton, TShiftState, int, int>();
        RegisterEventType<QObject*, TShiftState, int, int>();
        RegisterEventType<QObject*, int&, TShiftState>();
        RegisterEventType<QObject*, QChar&>();
        RegisterEventType<QObject*, TCloseAction&>();
        RegisterEventType<QObject*, QObject*, int, int>();
        RegisterEventType<QObject*, QObject*, int, int, int, bool&>();
        RegisterEventType<QObject*, QObject*&>();
        RegisterEventType<QObject*, QPoint, bool&>();
        // A control's pop-up menu is a component reference: keep the name.
        PropertyRegistry::Instance().AddOldPropertyReader(&TControl::staticMetaObject, QStringLiteral("PopupMenu"),
                                                          [](QObject* o, const KdfValue& v) {
                                                              // The hook receives an OwnedValue, so the stored
                                                              // menu name does not depend on the parsed text.
                                                              static_cast<TControl*>(o)->SetPopupMenu(v.text);
                                                          });
        return true;
    }();
    (void)done;
}

// Finds the enumeration behind a property. moc's direct answer is used when present. Otherwise the
// type name is stripped of a "QFlags<...>" wrapper and any scope prefix, and matched against the
// enumerators of the meta object the type reports. For example, "QFlags<Ns::Kind>" becomes "Kind".
// An invalid result sends ConvertValue on to its plain type switch.
QMetaEnum EnumOf(const QMetaProperty& p) {
    if (p.isEnumType()) {
        QMetaEnum e = p.enumerator();
        if (e.isValid()) return e;
    }
    const QMetaType t = p.metaType();
    if (const QMetaObject* mo = t.metaObject()) {
        QString n = QString::fromLatin1(t.name());
        if (n.startsWith(QLatin1String("QFlags<"))) n = n.mid(7, n.size() - 8);
        const int i = n.lastIndexOf(QLatin1String("::"));
        if (i >= 0) n = n.mid(i + 2);
        for (int k = 0; k < mo->enumeratorCount(); ++k) {
            QMetaEnum e = mo->enumerator(k);
            if (n == QLatin1String(e.name()) || n == QLatin1String(e.enumName())) {
                // Flags types are found under their flag name.
                if (QString::fromLatin1(p.typeName()).contains(QLatin1String("QFlags")) ||
                    QString::fromLatin1(p.typeName()).endsWith(QLatin1String(e.name())))
                    return e;
                return e;
            }
        }
    }
    return QMetaEnum();
}

// Reads enum or flag storage by byte size as a signed integer, without knowing the concrete enum
// type. A 1-byte value of 0xFF reads as -1, and sizes other than 1, 2, 4 or 8 read as 0.
qint64 ReadRawInt(const QVariant& v) {
    const int size = v.metaType().sizeOf();
    const void* d = v.constData();
    switch (size) {
        case 1: { int8_t x; std::memcpy(&x, d, 1); return x; }
        case 2: { int16_t x; std::memcpy(&x, d, 2); return x; }
        case 4: { int32_t x; std::memcpy(&x, d, 4); return x; }
        case 8: { int64_t x; std::memcpy(&x, d, 8); return x; }
    }
    return 0;
}

// Builds a QVariant of type t from a value truncated to t's size. For example, 300 stored into a
// 1-byte type keeps 44. Sizes other than 1, 2 and 4 copy all 8 bytes.
QVariant MakeRawInt(QMetaType t, qint64 value) {
    char buf[8] = {};
    const int size = t.sizeOf();
    if (size == 1) { int8_t x = int8_t(value); std::memcpy(buf, &x, 1); }
    else if (size == 2) { int16_t x = int16_t(value); std::memcpy(buf, &x, 2); }
    else if (size == 4) { int32_t x = int32_t(value); std::memcpy(buf, &x, 4); }
    else { std::memcpy(buf, &value, 8); }
    return QVariant(t, buf);
}

// Always throws an EPropertyError naming the value's text, the property and its type name,
// followed by the optional reason.
[[noreturn]] void BadValue(const QMetaProperty& p, const KdfValue& v, const QString& why = QString()) {
    QString msg = QStringLiteral("Invalid value %1 for property %2 (%3)").arg(v.ToText(), QLatin1String(p.name()),
                                                                              QLatin1String(p.typeName()));
    if (!why.isEmpty()) msg += QStringLiteral(": ") + why;
    throw EPropertyError(msg.toStdString());
}

// True for properties holding a QObject pointer; these are walked as dotted paths or treated as
// collections, never converted from a value.
bool IsSubObject(const QMetaProperty& p) { return (p.metaType().flags() & QMetaType::PointerToQObject) != 0; }

// The files one definition read has read, by their relative path: a picture many controls
// share is read once per definition.
using FileCache = QHash<QString, QByteArray>;

// Converts a parsed value to a QVariant of the property's type. File references are read
// relative to resourceRoot (empty: not allowed), through the cache when one is given.
QVariant ConvertValue(const QMetaProperty& p, const KdfValue& v, const QString& resourceRoot, QString* fileRef,
                      FileCache* cache = nullptr) {
    // TColor is tested before the enumeration lookup, so a colour property takes colour
    // identifiers or integers and never reaches EnumOf.
    const QMetaType t = p.metaType();
    const int id = t.id();
    if (id == qMetaTypeId<TColor>()) {
        if (v.kind == KdfValue::Ident) {
            if (auto c = IdentToColor(v.text)) return QVariant::fromValue(*c);
            BadValue(p, v, QStringLiteral("unknown colour"));
        }
        // Integers from INT32_MIN to UINT32_MAX are accepted and reinterpreted as 32 bits, so -1
        // and $FFFFFFFF give the same colour.
        if (v.kind == KdfValue::Integer && v.integer >= INT32_MIN && v.integer <= qint64(UINT32_MAX))
            return QVariant::fromValue(TColorOf(uint32_t(v.integer)));
        BadValue(p, v);
    }
    const QMetaEnum e = EnumOf(p);
    if (e.isValid()) {
        // Flags take either a raw integer or a set of key names OR-ed together,
        // case-insensitively. With keys A=1 and C=4, [A, C] gives 5, and [] gives 0.
        if (e.isFlag()) {
            if (v.kind == KdfValue::Integer) return MakeRawInt(t, v.integer);
            if (v.kind != KdfValue::Set) BadValue(p, v, QStringLiteral("set expected"));
            qint64 bits = 0;
            for (const QString& item : v.items) {
                bool found = false;
                for (int k = 0; k < e.keyCount(); ++k) {
                    if (item.compare(QLatin1String(e.key(k)), Qt::CaseInsensitive) == 0) {
                        bits |= e.value(k);
                        found = true;
                        break;
                    }
                }
                if (!found) BadValue(p, v, QStringLiteral("unknown set element %1").arg(item));
            }
            return MakeRawInt(t, bits);
        }
        // A plain enumeration needs one identifier, matched case-insensitively against the keys.
        if (v.kind != KdfValue::Ident) BadValue(p, v, QStringLiteral("enumeration name expected"));
        for (int k = 0; k < e.keyCount(); ++k)
            if (v.text.compare(QLatin1String(e.key(k)), Qt::CaseInsensitive) == 0) return MakeRawInt(t, e.value(k));
        BadValue(p, v, QStringLiteral("unknown enumeration value"));
    }
    // Every case below either returns or calls BadValue, which never returns, so no case falls
    // into the next.
    switch (id) {
        case QMetaType::Bool:
            if (v.IsIdent(QStringLiteral("True"))) return true;
            if (v.IsIdent(QStringLiteral("False"))) return false;
            BadValue(p, v);
        // Signed types are range-checked by byte size before MakeRawInt truncates; for a 2-byte
        // type, 40000 is rejected as out of range.
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Char:
            if (v.kind != KdfValue::Integer) BadValue(p, v);
            if (t.sizeOf() == 4 && (v.integer < INT32_MIN || v.integer > INT32_MAX)) BadValue(p, v, QStringLiteral("out of range"));
            if (t.sizeOf() == 2 && (v.integer < INT16_MIN || v.integer > INT16_MAX)) BadValue(p, v, QStringLiteral("out of range"));
            if (t.sizeOf() == 1 && (v.integer < -128 || v.integer > 127)) BadValue(p, v, QStringLiteral("out of range"));
            return MakeRawInt(t, v.integer);
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
            // Negative values are refused, and each size has its own upper bound: 255 fits an
            // unsigned char but 256 does not.
            if (v.kind != KdfValue::Integer || v.integer < 0) BadValue(p, v);
            if (t.sizeOf() == 4 && v.integer > qint64(UINT32_MAX)) BadValue(p, v, QStringLiteral("out of range"));
            if (t.sizeOf() == 2 && v.integer > 0xFFFF) BadValue(p, v, QStringLiteral("out of range"));
            if (t.sizeOf() == 1 && v.integer > 0xFF) BadValue(p, v, QStringLiteral("out of range"));
            return MakeRawInt(t, v.integer);
        // These types take the lexed qint64 as it is; MakeRawInt stores it by the type's size.
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            if (v.kind != KdfValue::Integer) BadValue(p, v);
            return MakeRawInt(t, v.integer);
        case QMetaType::Double:
            // An integer is accepted for floating-point properties, so a value of 2 becomes 2.0.
            if (v.kind == KdfValue::Integer) return double(v.integer);
            if (v.kind == KdfValue::Float) return v.number;
            BadValue(p, v);
        case QMetaType::Float:
            if (v.kind == KdfValue::Integer) return float(v.integer);
            if (v.kind == KdfValue::Float) return float(v.number);
            BadValue(p, v);
        case QMetaType::QString:
            if (v.kind == KdfValue::String) return v.text;
            BadValue(p, v, QStringLiteral("string expected"));
        case QMetaType::QChar:
            // Needs a string of exactly one UTF-16 unit, as 'x' or #9; an empty or longer string
            // fails.
            if (v.kind == KdfValue::String && v.text.size() == 1) return v.text[0];
            BadValue(p, v);
        case QMetaType::QStringList:
            if (v.kind == KdfValue::StringList) return v.items;
            BadValue(p, v, QStringLiteral("string list expected"));
        case QMetaType::QByteArray:
            if (v.kind == KdfValue::Binary) return v.bytes;
            if (v.kind == KdfValue::FileRef) {
                if (resourceRoot.isEmpty()) BadValue(p, v, QStringLiteral("no resource folder for file references"));
                // The path is cleaned and must then stay relative and inside the folder.
                // "img/../a.png" becomes "a.png" and passes, while "../a.png", an absolute path
                // and an empty path are refused.
                const QString rel = QDir::cleanPath(v.text);
                if (rel.isEmpty() || QDir::isAbsolutePath(rel) || rel == QLatin1String("..") ||
                    rel.startsWith(QLatin1String("../")))
                    BadValue(p, v, QStringLiteral("file references must stay inside the resource folder"));
                if (cache) {
                    // A cache hit still reports the relative path through fileRef, so the caller
                    // records it as it would for a fresh read.
                    if (auto it = cache->constFind(rel); it != cache->constEnd()) {
                        if (fileRef) *fileRef = rel;
                        return *it;
                    }
                }
                QFile f(QDir(resourceRoot).filePath(rel));
                if (!f.open(QIODevice::ReadOnly))
                    BadValue(p, v, QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
                if (fileRef) *fileRef = rel;
                QByteArray bytes = f.readAll();
                // The key is the cleaned path, so "a/./b.png" and "a/b.png" share one entry.
                if (cache) cache->insert(rel, bytes);
                return bytes;
            }
            BadValue(p, v, QStringLiteral("binary data or file reference expected"));
        default:
            break;
    }
    BadValue(p, v, QStringLiteral("type not supported in definitions"));
}

// Inverse of ConvertValue: produces text that the parser and ConvertValue turn back into the same
// value. Colours and event values delegate to their own text forms; an event value gives its
// handler name.
QString ValueToTextImpl(const QMetaProperty& p, const QVariant& v) {
    const QMetaType t = p.metaType();
    const int id = t.id();
    if (id == qMetaTypeId<TColor>()) return ColorToString(v.value<TColor>());
    if (IsEventType(id)) return static_cast<const TEventBase*>(v.constData())->HandlerName();
    const QMetaEnum e = EnumOf(p);
    if (e.isValid()) {
        const qint64 raw = ReadRawInt(v);
        if (e.isFlag()) {
            QStringList names;
            qint64 covered = 0;
            for (int k = 0; k < e.keyCount(); ++k) {
                const qint64 kv = e.value(k);
                // Only single-bit keys count, so zero keys and composite masks are skipped. If the
                // named bits do not account for the value exactly, the raw number is written. With
                // keys 1, 2 and 4, the value 6 gives "[B, C]", 8 gives "8", and 0 gives "[]".
                if (kv != 0 && (kv & (kv - 1)) == 0 && (raw & kv)) {
                    names << QLatin1String(e.key(k));
                    covered |= kv;
                }
            }
            if (covered != raw) return QString::number(raw);
            return QLatin1Char('[') + names.join(QLatin1String(", ")) + QLatin1Char(']');
        }
        // The raw value is narrowed to int for the key lookup.
        const char* key = e.valueToKey(int(raw));
        if (!key) return QString::number(raw);  // not representable by name: an ordinal
        return QLatin1String(key);
    }
    switch (id) {
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Int: case QMetaType::Short: case QMetaType::SChar: case QMetaType::Char:
        case QMetaType::Long: case QMetaType::LongLong:
            return QString::number(v.toLongLong());
        case QMetaType::UInt: case QMetaType::UShort: case QMetaType::UChar: case QMetaType::ULong:
        case QMetaType::ULongLong:
            return QString::number(v.toULongLong());
        case QMetaType::Double: return FormatDouble(v.toDouble());
        case QMetaType::Float: return FormatDouble(double(v.toFloat()));
        case QMetaType::QString: return QuoteString(v.toString());
        case QMetaType::QChar: return QuoteString(QString(v.toChar()));
        case QMetaType::QStringList: {
            QStringList q;
            for (const QString& s : v.toStringList()) q << QuoteString(s);
            return QLatin1Char('(') + q.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        case QMetaType::QByteArray:
            return QLatin1Char('{') + QString::fromLatin1(v.toByteArray().toHex().toUpper()) + QLatin1Char('}');
        default:
            break;
    }
    // Types outside the switch have no text form, so writing them throws.
    throw EPropertyError(QStringLiteral("Property %1 of type %2 has no text form")
                             .arg(QLatin1String(p.name()), QLatin1String(p.typeName()))
                             .toStdString());
}

// Follows a dotted path to the object holding its last element.
QObject* ResolvePath(QObject* object, const QString& path, QString* last) {
    // Every part but the last must be a QObject-pointer property with a non-null value, otherwise
    // nullptr is returned and last is left unchanged. For example, "Font.Size" returns the Font
    // object and sets last to "Size".
    const QStringList parts = path.split(QLatin1Char('.'));
    QObject* o = object;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        QMetaProperty p = PropertyRegistry::Instance().Find(o->metaObject(), parts[i]);
        if (!p.isValid() || !IsSubObject(p)) return nullptr;
        o = p.read(o).value<QObject*>();
        if (!o) return nullptr;
    }
    *last = parts.last();
    return o;
}

// Names of dynamic properties that store, on the object, the relative path and the hash of bytes
// read from a file. The writer relies on them to write a file reference back only while the bytes
// are unchanged.
QString FileRefKey(const QMetaProperty& p) { return QStringLiteral("_kdf_file_") + QLatin1String(p.name()); }
QString FileHashKey(const QMetaProperty& p) { return QStringLiteral("_kdf_hash_") + QLatin1String(p.name()); }

}  // namespace

// A second registration for the same type id replaces the earlier adapter.
void RegisterEventType(int metaTypeId, EventFromMethod adapter) { EventTypes()[metaTypeId] = std::move(adapter); }

bool IsEventType(int metaTypeId) {
    // Built-in registration runs first, so the answer includes those types even before any Reader
    // exists.
    EnsureBuiltinEventTypes();
    return EventTypes().count(metaTypeId) != 0;
}

QString PropertyValueToText(const QMetaProperty& property, const QVariant& value) {
    return ValueToTextImpl(property, value);
}

// Parse errors are rethrown as EPropertyError, the same kind that ConvertValue throws. File
// references resolve under ResourceRoot, with no cache and no path recorded.
QVariant PropertyValueFromText(const QMetaProperty& property, const QString& valueText) {
    KdfValue v;
    try {
        v = Parser(valueText, QStringLiteral("<value>")).ParseValueOnly();
    } catch (const EWindowDefinitionError& e) {
        throw EPropertyError(QStringLiteral("Invalid value text '%1': %2").arg(valueText, e.Message()).toStdString());
    }
    return ConvertValue(property, v, ResourceRoot(), nullptr);
}

QString GetPropertyText(const QObject* object, const QString& path) {
    QString last;
    QObject* o = ResolvePath(const_cast<QObject*>(object), path, &last);
    QMetaProperty p = o ? PropertyRegistry::Instance().Find(o->metaObject(), last) : QMetaProperty();
    // A sub-object property has no text form of its own and is reported as unknown, the same as a
    // missing name.
    if (!p.isValid() || IsSubObject(p)) throw EPropertyError("Unknown property " + path.toStdString());
    return ValueToTextImpl(p, p.read(o));
}

void SetPropertyText(QObject* object, const QString& path, const QString& valueText) {
    QString last;
    QObject* o = ResolvePath(object, path, &last);
    QMetaProperty p = o ? PropertyRegistry::Instance().Find(o->metaObject(), last) : QMetaProperty();
    // Event, sub-object and read-only properties are refused. Converted bytes are written without
    // the file keys, so a file reference set here is later written out as hex data.
    if (!p.isValid() || IsSubObject(p) || IsEventType(p.metaType().id()) || !p.isWritable())
        throw EPropertyError("Unknown property " + path.toStdString());
    const QVariant v = PropertyValueFromText(p, valueText);
    if (!p.write(o, v)) throw EPropertyError("Cannot set property " + path.toStdString());
}

// Reads the file and records its path and hash, so that WriteComponent with keepFileReferences
// writes "file ..." back. An empty resourceRoot falls back to ResourceRoot().
void SetPropertyFileRef(QObject* object, const QString& path, const QString& relativePath, const QString& resourceRoot) {
    QString last;
    QObject* o = ResolvePath(object, path, &last);
    QMetaProperty p = o ? PropertyRegistry::Instance().Find(o->metaObject(), last) : QMetaProperty();
    if (!p.isValid() || p.metaType().id() != QMetaType::QByteArray || !p.isWritable())
        throw EPropertyError("Unknown data property " + path.toStdString());
    KdfValue v;
    v.kind = KdfValue::FileRef;
    v.text = relativePath;
    QString ref;
    const QVariant bytes = ConvertValue(p, v, resourceRoot.isEmpty() ? ResourceRoot() : resourceRoot, &ref);
    if (!p.write(o, bytes)) throw EPropertyError("Cannot set property " + path.toStdString());
    o->setProperty(FileRefKey(p).toLatin1(), ref);
    // The hash is taken from the bytes just stored; WriteProps compares it against the current
    // value.
    o->setProperty(FileHashKey(p).toLatin1(), QVariant::fromValue(qHash(bytes.toByteArray())));
}

// ============================================================================================
// Resource folder
// ============================================================================================

namespace {
QString& ResourceRootOverride() {
    // Empty until SetResourceRoot is called, which leaves the other sources in charge.
    static QString root;
    return root;
}
}  // namespace

QString ResourceRoot() {
    // Resolution order: the override, then the KOVA_RESOURCES variable, then a "resources" folder
    // beside the executable (looked for only once an application object exists, since
    // applicationDirPath relies on it), then the build-time path.
    if (!ResourceRootOverride().isEmpty()) return ResourceRootOverride();
    const QByteArray env = qgetenv("KOVA_RESOURCES");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
        if (QFileInfo(beside).isDir()) return beside;
    }
    return QString::fromUtf8(KOVA_SOURCE_RESOURCES);
}

void SetResourceRoot(const QString& path) { ResourceRootOverride() = path; }

// ============================================================================================
// Reader
// ============================================================================================

namespace {

// Carries one read of a definition into a root. It tracks, in creation order, the components whose
// loading it started, the widget that receives new controls, and the files already read.
class Reader {
public:
    Reader(IComponent* root, QString file, QString resourceRoot)
        : root_(root), file_(std::move(file)), resourceRoot_(std::move(resourceRoot)) {
        EnsureBuiltinEventTypes();
    }

    // The definition's class must match, case-insensitively, either the root's registered name or
    // the short name of any of its base classes, so a definition written for a base class reads
    // into a subclass.
    void ReadRoot(const KdfObject& def) {
        QObject* rootObj = root_->asObject();
        const ClassRegistry& classes = ClassRegistry::Instance();
        const QString rootClass = classes.NameOf(rootObj->metaObject());
        bool classOk = def.className.compare(rootClass, Qt::CaseInsensitive) == 0;
        for (const QMetaObject* m = rootObj->metaObject(); m && !classOk; m = m->superClass())
            classOk = def.className.compare(ClassRegistry::ShortClassName(m), Qt::CaseInsensitive) == 0;
        if (!classOk)
            Fail(def.line, QStringLiteral("The definition is of class %1, the object is a %2").arg(def.className, rootClass));
        // Components owned before the read are counted so that a failure removes only the ones
        // created after them, starting from the last.
        const int before = root_->ComponentCount();
        try {
            root_->SetState(TComponentState::csLoading, true);
            root_->SetState(TComponentState::csReading, true);
            loaded_.push_back({root_, def.line});
            try {
                root_->SetName(def.name);
            } catch (const std::exception& e) {
                Fail(def.line, QString::fromStdString(e.what()));
            }
            if (auto* w = qobject_cast<QWidget*>(rootObj)) {
                // A root control read from a definition is hidden until shown by the program.
                (void)w;
            }
            ReadProperties(rootObj, def.properties);
            // The root's own controls go into its control parent (the form, or its page area).
            for (const KdfObject& child : def.children) ReadChild(child, nullptr);
            FinishLoading();
        } catch (...) {
            root_->SetState(TComponentState::csReading, false);
            root_->SetState(TComponentState::csLoading, false);
            // Take back what this read created, so that a failed read leaves the root as it was.
            while (root_->ComponentCount() > before) delete root_->Components(root_->ComponentCount() - 1);
            throw;
        }
    }

private:
    struct LoadedEntry {
        IComponent* component;
        int line;
    };

    [[noreturn]] void Fail(int line, const QString& msg) const { throw EWindowDefinitionError(file_, line, msg); }

    // The parent widget is the enclosing object when that object is a widget; otherwise it is the
    // current enclosing widget. Every created component is owned by the root, whatever its
    // nesting.
    void ReadChild(const KdfObject& def, QObject* enclosing) {
        QWidget* parentWidget = nullptr;
        for (QObject* o = enclosing; o; o = nullptr) {
            if (auto* w = qobject_cast<QWidget*>(o)) parentWidget = w;
        }
        if (!parentWidget) parentWidget = enclosingWidget_;
        if (!ClassRegistry::Instance().IsRegistered(def.className))
            Fail(def.line, QStringLiteral("Class %1 not found (is it registered?)").arg(def.className));
        // Names must be unique among the root's components; an empty name skips the check.
        if (!def.name.isEmpty() && root_->FindComponent(def.name))
            Fail(def.line, QStringLiteral("A component named %1 already exists").arg(def.name));
        IComponent* c = nullptr;
        try {
            c = ClassRegistry::Instance().Create(def.className, root_, parentWidget);
        } catch (const std::exception& e) {
            Fail(def.line, QStringLiteral("Cannot create %1: %2").arg(def.className, QString::fromStdString(e.what())));
        }
        // Both states are set before any property is applied, so setters run during reading can
        // see them.
        c->SetState(TComponentState::csLoading, true);
        c->SetState(TComponentState::csReading, true);
        loaded_.push_back({c, def.line});
        try {
            c->SetName(def.name);
        } catch (const std::exception& e) {
            Fail(def.line, QString::fromStdString(e.what()));
        }
        // For a form, AssignField ties a component to a field of the same name; a match that is
        // refused means the field expects another class.
        if (auto* form = dynamic_cast<TForm*>(root_)) {
            bool matched = false;
            if (!form->AssignField(def.name, c, &matched) && matched)
                Fail(def.line, QStringLiteral("Component %1 is a %2, not of the class its field expects")
                                   .arg(def.name, def.className));
        }
        QObject* obj = c->asObject();
        ReadProperties(obj, def.properties);
        // A control added to a window that is already on screen must be shown explicitly.
        if (auto* w = qobject_cast<QWidget*>(obj); w && w->parentWidget() && w->parentWidget()->isVisible() &&
                                                    !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
        // The enclosing widget is saved and restored around the children, so siblings after a
        // nested widget go back to the outer parent.
        QWidget* saved = enclosingWidget_;
        if (auto* w = qobject_cast<QWidget*>(obj)) enclosingWidget_ = w;
        for (const KdfObject& child : def.children) ReadChild(child, obj);
        enclosingWidget_ = saved;
    }

    // Errors that already carry a line are rethrown unchanged; any other std::exception is
    // rethrown tagged with the property's line.
    void ReadProperties(QObject* obj, const std::vector<KdfProperty>& props) {
        for (const KdfProperty& p : props) {
            try {
                ApplyProperty(obj, p.name, p.value, p.line);
            } catch (const EWindowDefinitionError&) {
                throw;
            } catch (const std::exception& e) {
                Fail(p.line, QString::fromStdString(e.what()));
            }
        }
    }

    // Walks the dotted path, part by part, through sub-object properties. When a part is not such
    // a property, the old-property reader registered for the rest of the path at that point is
    // tried before the read fails.
    void ApplyProperty(QObject* obj, const QString& path, const KdfValue& value, int line) {
        const PropertyRegistry& reg = PropertyRegistry::Instance();
        // The dotted path is walked in place: each part is looked up, none is copied.
        QObject* o = obj;
        qsizetype start = 0;
        for (qsizetype dot; (dot = path.indexOf(QLatin1Char('.'), start)) >= 0; start = dot + 1) {
            const QStringView part = QStringView(path).mid(start, dot - start);
            QMetaProperty sp = reg.Find(o->metaObject(), part);
            if (!sp.isValid() || !IsSubObject(sp)) {
                if (auto* hook = reg.FindOldPropertyReader(o->metaObject(), path.mid(start))) {
                    (*hook)(o, OwnedValue(value));
                    return;
                }
                Fail(line, QStringLiteral("Unknown property %1 of class %2")
                               .arg(path.left(dot), ClassRegistry::ShortClassName(o->metaObject())));
            }
            // A sub-object property that currently holds no object stops the path with an error.
            QObject* next = sp.read(o).value<QObject*>();
            if (!next) Fail(line, QStringLiteral("Property %1 has no object").arg(part));
            o = next;
        }
        const QStringView name = QStringView(path).mid(start);
        QMetaProperty p = reg.Find(o->metaObject(), name);
        if (!p.isValid()) {
            if (auto* hook = reg.FindOldPropertyReader(o->metaObject(), name.toString())) {
                (*hook)(o, OwnedValue(value));
                return;
            }
            Fail(line, QStringLiteral("Unknown property %1 of class %2").arg(path, ClassRegistry::ShortClassName(o->metaObject())));
        }
        // As the last element of a path, a sub-object can only be a collection. Its existing items
        // are cleared, and one item is added per "item ... end" block. BeginUpdate and EndUpdate
        // stay paired even when an item's property throws.
        if (IsSubObject(p)) {
            QObject* sub = p.read(o).value<QObject*>();
            auto* coll = qobject_cast<TCollection*>(sub);
            if (!coll) Fail(line, QStringLiteral("Property %1 is an object; set its properties (%1.Name = value)").arg(path));
            if (value.kind != KdfValue::Collection) Fail(line, QStringLiteral("Property %1 expects a collection < item ... end >").arg(path));
            coll->BeginUpdate();
            try {
                coll->Clear();
                for (size_t i = 0; i < value.collection.size(); ++i) {
                    TCollectionItem* item = coll->Add();
                    ReadProperties(item, value.collection[i]);
                }
            } catch (...) {
                coll->EndUpdate();
                throw;
            }
            coll->EndUpdate();
            return;
        }
        // Writability is checked before the event test, so event properties must be writable too.
        if (!p.isWritable()) Fail(line, QStringLiteral("Property %1 is read-only").arg(path));
        const int typeId = p.metaType().id();
        if (IsEventType(typeId)) {
            BindEvent(o, p, value, line);
            return;
        }
        QString fileRef;
        // Shares this read's file cache; fileRef is filled only for file references, including
        // cache hits.
        QVariant v = ConvertValue(p, value, resourceRoot_, &fileRef, &files_);
        if (!p.write(o, v)) Fail(line, QStringLiteral("Cannot set property %1").arg(path));
        // Inline data records no keys; before trusting a stored path, WriteProps compares the
        // stored hash with the current bytes.
        if (!fileRef.isEmpty()) {
            o->setProperty(FileRefKey(p).toLatin1(), fileRef);
            o->setProperty(FileHashKey(p).toLatin1(), QVariant::fromValue(qHash(v.toByteArray())));
        }
    }

    // The value must be an undotted identifier; "nil" clears the event by writing a default value
    // of its type. A form's registered handler is tried first and must have exactly the event's
    // type. Otherwise the root's methods are matched by name, without regard to case, and adapted
    // through EventTypes.
    void BindEvent(QObject* o, const QMetaProperty& p, const KdfValue& value, int line) {
        if (value.kind != KdfValue::Ident || value.text.contains(QLatin1Char('.')))
            Fail(line, QStringLiteral("Handler name expected for %1").arg(QLatin1String(p.name())));
        if (value.IsIdent(QStringLiteral("nil"))) {
            p.write(o, QVariant(p.metaType()));
            return;
        }
        QObject* rootObj = root_->asObject();
        if (auto* form = dynamic_cast<TForm*>(root_)) {
            QVariant h = form->Handler(value.text);
            if (h.isValid()) {
                if (h.metaType() != p.metaType())
                    Fail(line, QStringLiteral("Handler %1 does not have the signature of %2 (%3)")
                                   .arg(value.text, QLatin1String(p.name()), QLatin1String(p.typeName())));
                p.write(o, h);
                return;
            }
        }
        const QMetaObject* mo = rootObj->metaObject();
        for (int i = 0; i < mo->methodCount(); ++i) {
            QMetaMethod m = mo->method(i);
            if (QString::fromLatin1(m.name()).compare(value.text, Qt::CaseInsensitive) != 0) continue;
            auto it = EventTypes().find(p.metaType().id());
            // With no adapter for this event type, the loop ends and reports the handler as not
            // found.
            if (it == EventTypes().end()) break;
            // The adapter keeps the name, so it gets an owned copy rather than a view.
            QVariant ev = it->second(rootObj, OwnText(value.text), i);
            if (ev.isValid()) {
                p.write(o, ev);
                return;
            }
            // The first method whose name matches decides: if the adapter rejects it, no later
            // overload is tried.
            Fail(line, QStringLiteral("Method %1 does not have the signature of %2").arg(value.text, QLatin1String(p.name())));
        }
        Fail(line, QStringLiteral("Handler %1 not found on %2").arg(value.text, ClassRegistry::ShortClassName(mo)));
    }

    // Two passes. First csReading is cleared on every component, so none is still reading when any
    // Loaded runs. Then Loaded runs in creation order, root first, and csLoading is cleared after
    // each. Errors from Loaded carry the line of that component's definition.
    void FinishLoading() {
        for (const LoadedEntry& e : loaded_) e.component->SetState(TComponentState::csReading, false);
        for (const LoadedEntry& e : loaded_) {
            try {
                e.component->Loaded();
            } catch (const EWindowDefinitionError&) {
                throw;
            } catch (const std::exception& ex) {
                Fail(e.line, QStringLiteral("Loaded: %1").arg(QString::fromStdString(ex.what())));
            }
            e.component->SetState(TComponentState::csLoading, false);
        }
    }

    IComponent* root_;
    QString file_;
    QString resourceRoot_;
    FileCache files_;
    // Parent for controls created at the current nesting level; SetRootWidget sets its starting
    // value.
    QWidget* enclosingWidget_ = nullptr;
    // Components in the order their loading began; FinishLoading walks it.
    std::vector<LoadedEntry> loaded_;

public:
    // Must be called before ReadRoot so that the root's own children get a parent widget.
    void SetRootWidget(QWidget* w) { enclosingWidget_ = w; }
};

}  // namespace

// A form's children go into its ControlParent. Any other root is used directly when it is a
// widget, otherwise its top-level children get no parent widget.
void ReadComponent(IComponent* root, const KdfObject& definition, const QString& fileName, const QString& resourceRoot) {
    Reader r(root, fileName, resourceRoot);
    if (auto* form = dynamic_cast<TForm*>(root))
        r.SetRootWidget(form->ControlParent());
    else
        r.SetRootWidget(qobject_cast<QWidget*>(root->asObject()));
    r.ReadRoot(definition);
}

void ReadComponentFromText(IComponent* root, const QString& text, const QString& fileName, const QString& resourceRoot) {
    ReadComponent(root, ParseWindowDefinition(text, fileName), fileName, resourceRoot);
}

void ReadComponentFromFile(IComponent* root, const QString& path, const QString& resourceRoot) {
    QString full = path;
    if (QDir::isRelativePath(path)) full = QDir(resourceRoot).filePath(QStringLiteral("forms/") + path);
    QFile f(full);
    if (!f.open(QIODevice::ReadOnly)) throw EWindowDefinitionError(full, 0, QStringLiteral("Cannot open: ") + f.errorString());
    const QByteArray bytes = f.readAll();
    ReadComponentFromText(root, QString::fromUtf8(bytes), full, resourceRoot);
}

// The root is created with neither owner nor parent, from the definition's own class; the caller
// owns it. It is deleted if reading fails.
IComponent* CreateComponentFromText(const QString& text, const QString& fileName, const QString& resourceRoot) {
    KdfObject def = ParseWindowDefinition(text, fileName);
    if (!ClassRegistry::Instance().IsRegistered(def.className))
        throw EWindowDefinitionError(fileName, def.line, QStringLiteral("Class %1 not found (is it registered?)").arg(def.className));
    IComponent* c = ClassRegistry::Instance().Create(def.className, nullptr, nullptr);
    try {
        ReadComponent(c, def, fileName, resourceRoot);
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

// ============================================================================================
// Writer
// ============================================================================================

namespace {

// Writes the published properties other than Name. A collection is written as "< item ... end >",
// and any other sub-object is flattened under a dotted prefix. An event is written only when a
// handler name is set, without consulting ShouldWrite. A byte array becomes a file reference when
// the stored hash still matches.
void WriteProps(const QObject* o, const QString& prefix, const QString& indent, QStringList& out,
                const KdfWriteOptions& options) {
    const PropertyRegistry& reg = PropertyRegistry::Instance();
    for (const QMetaProperty& p : reg.Published(o->metaObject())) {
        if (QLatin1String(p.name()) == QLatin1String("Name")) continue;
        const QString name = prefix + QLatin1String(p.name());
        if (IsSubObject(p)) {
            if (!reg.ShouldWrite(o, p)) continue;
            QObject* sub = p.read(o).value<QObject*>();
            if (auto* coll = qobject_cast<TCollection*>(sub)) {
                out << indent + name + QStringLiteral(" = <");
                for (int i = 0; i < coll->Count(); ++i) {
                    out << indent + QStringLiteral("  item");
                    WriteProps(coll->Items(i), QString(), indent + QStringLiteral("    "), out, options);
                    // The closing '>' joins the last item's "end". For an empty collection it is
                    // appended to the "= <" line, giving "= <>".
                    out << indent + QStringLiteral("  end") + (i + 1 == coll->Count() ? QStringLiteral(">") : QString());
                }
                if (coll->Count() == 0) out.last() += QLatin1Char('>');
                continue;
            }
            WriteProps(sub, name + QLatin1Char('.'), indent, out, options);
            continue;
        }
        const int typeId = p.metaType().id();
        if (IsEventType(typeId)) {
            const QVariant v = p.read(o);
            const QString h = static_cast<const TEventBase*>(v.constData())->HandlerName();
            if (!h.isEmpty()) out << indent + name + QStringLiteral(" = ") + h;
            continue;
        }
        if (!reg.ShouldWrite(o, p)) continue;
        const QVariant v = p.read(o);
        QString text;
        if (typeId == QMetaType::QByteArray && options.keepFileReferences) {
            const QVariant ref = o->property(FileRefKey(p).toLatin1());
            const QVariant hash = o->property(FileHashKey(p).toLatin1());
            if (ref.isValid() && hash.isValid() && hash.value<size_t>() == qHash(v.toByteArray()))
                text = QStringLiteral("file \"%1\"").arg(ref.toString());
        }
        if (text.isEmpty()) {
            // Empty byte arrays are left out instead of being written as "{}".
            if (typeId == QMetaType::QByteArray && v.toByteArray().isEmpty()) continue;
            text = ValueToTextImpl(p, v);
        }
        out << indent + name + QStringLiteral(" = ") + text;
    }
}

// The object under which a component of root is written: its nearest parent widget that is the
// root or one of root's components; else the root.
const IComponent* NestingParent(const IComponent* root, const IComponent* c) {
    // A component that is not a widget has no parent chain and goes straight under the root.
    // Widgets of other owners along the chain are passed over.
    const auto* w = qobject_cast<const QWidget*>(c->asObject());
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        const IComponent* pc = dynamic_cast<const IComponent*>(p);
        if (!pc) continue;
        if (pc == root) return root;
        if (pc->Owner() == root) return pc;
    }
    return root;
}

void WriteObject(const IComponent* root, const IComponent* c, const QString& indent, QStringList& out,
                 const KdfWriteOptions& options) {
    // The header uses the class's registered name, which is the name the reader looks up.
    out << indent + QStringLiteral("object %1: %2").arg(c->Name(), ClassRegistry::Instance().NameOf(c->asObject()->metaObject()));
    WriteProps(c->asObject(), QString(), indent + QStringLiteral("  "), out, options);
    if (const auto* defined = dynamic_cast<const IKdfDefinedProperties*>(c))
        out << defined->WriteDefinedProperties(indent + QStringLiteral("  "));
    // A control's pop-up menu is a reference by component name (an identifier, as the reader
    // takes it); a name that is no identifier could not be read back and is left out.
    if (const auto* ctl = qobject_cast<const TControl*>(c->asObject())) {
        // Accepts the same dotted identifiers that the lexer reads as one Ident token.
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
        if (!ctl->PopupMenu().isEmpty() && identifier.match(ctl->PopupMenu()).hasMatch())
            out << indent + QStringLiteral("  PopupMenu = ") + ctl->PopupMenu();
    }
    // Each level scans all of the root's components and nests those whose nesting parent is c, in
    // the root's component order.
    for (int i = 0; i < root->ComponentCount(); ++i) {
        const IComponent* child = root->Components(i);
        if (child == c) continue;
        if (NestingParent(root, child) == c) WriteObject(root, child, indent + QStringLiteral("  "), out, options);
    }
    out << indent + QStringLiteral("end");
}

}  // namespace

QString WriteComponent(const IComponent* root, const KdfWriteOptions& options) {
    EnsureBuiltinEventTypes();
    QStringList out;
    WriteObject(root, root, QString(), out, options);
    // Lines are joined with '\n', and the text ends with a newline.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList WriteProperties(const QObject* object, const QString& prefix) {
    EnsureBuiltinEventTypes();
    QStringList out;
    // Default options, so byte arrays are written as data rather than file references.
    WriteProps(object, prefix, QString(), out, KdfWriteOptions{});
    return out;
}
