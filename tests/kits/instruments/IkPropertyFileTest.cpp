// The property text file: round trips of a fixture object in a point- and a comma-decimal
// locale, the escapes, the 255-character cut, prefixes, and the table of bad lines.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkPropertyFile.h"
#include "platform/gui/GraphicsObjects.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Fixture with one property of each kind the file handles: int, bool, enum, flag set, double,
// string, colour and a font sub-object. ReadOnly has no WRITE and Hidden is STORED false, and
// neither shows up in any expected write list. Count and Flag have default class infos that match
// their start values, so a write that skips defaults leaves them out. Style and Styles have no
// such info and are written even at 0.
class TIkFixture : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(IkEnums::TIkBevelStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(GfxEnums::TFontStyles Styles READ Styles WRITE SetStyles)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(TColor Colour READ Colour WRITE SetColour)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int ReadOnly READ Count)
    Q_PROPERTY(int Hidden READ Count WRITE SetCount STORED false)
    Q_CLASSINFO("default:Count", "3")
    Q_CLASSINFO("default:Flag", "False")
public:
    // The fields are public so the tests can set and check state directly, without the property
    // system; 3 matches default:Count.
    int count = 3;
    bool flag = false;
    TIkBevelStyle style = ibsNone;
    TFontStyles styles;
    double ratio = 0;
    QString title;
    // The default object writes this as -16777201, while Populate's clBtnShadow writes -16777200.
    TColor colour = clBtnFace;
    // Owned here for the fixture's whole life; GetObjectProperty hands back this very pointer, as
    // checked near the end of HelpersAndFiles.
    std::unique_ptr<TFont> font = std::make_unique<TFont>();

    int Count() const { return count; }
    void SetCount(int v) { count = v; }
    bool Flag() const { return flag; }
    void SetFlag(bool v) { flag = v; }
    TIkBevelStyle Style() const { return style; }
    void SetStyle(TIkBevelStyle v) { style = v; }
    TFontStyles Styles() const { return styles; }
    void SetStyles(TFontStyles v) { styles = v; }
    double Ratio() const { return ratio; }
    void SetRatio(double v) { ratio = v; }
    QString Title() const { return title; }
    void SetTitle(const QString& v) { title = v; }
    TColor Colour() const { return colour; }
    void SetColour(TColor v) { colour = v; }
    TFont* Font() const { return font.get(); }
    // Copies the values into the owned font with Assign, so reading the Font.* lines never swaps
    // the pointer.
    void SetFont(TFont* f) { font->Assign(f); }
};

namespace {

// saved is built by QLocale's default constructor, so it holds the default in force before the
// body replaces it. The destructor puts that default back, so a comma locale never leaks into
// later tests.
struct LocaleScope {
    QLocale saved;
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

// Every property gets a non-default value. The title mixes literal "#13" and "#10" text with a
// real CR LF, so the escapes must keep the two apart.
void Populate(TIkFixture& f) {
    f.count = -42;
    f.flag = true;
    f.style = ibsLowered;
    f.styles = TFontStyles(fsBold | fsUnderline);
    f.ratio = 1.5;
    f.title = QStringLiteral("Item #13\r\nsecond #10 line");
    f.colour = clBtnShadow;
    f.font->SetColor(clRed);
    f.font->SetName(QStringLiteral("DejaVu Sans"));
}

// Uses the C locale so the decimal point is fixed. With no default skipping, each stored property
// yields one line in declaration order, and Font expands into its own properties under "Font.".
TEST(IkPropertyFile, WritesEveryKindInOrder) {
    LocaleScope point(QLocale::c());
    TIkFixture f;
    Populate(f);
    QStringList lines;
    // false: write every property, whether or not it equals its default.
    WritePropertiesToList(&f, QString(), lines, false);
    // The title shows the escapes: a literal # becomes #35, CR becomes #13 and LF becomes #10, so
    // "#13" in the text turns into "#3513".
    const QStringList expected{
        QStringLiteral("Count = -42"),
        QStringLiteral("Flag = 1"),
        QStringLiteral("Style = 2"),
        QStringLiteral("Styles = 5"),
        QStringLiteral("Ratio = 1.5"),
        QStringLiteral("Title = Item #3513#13#10second #3510 line"),
        QStringLiteral("Colour = -16777200"),
        QStringLiteral("Font.Charset = 1"),
        QStringLiteral("Font.Color = 255"),
        QStringLiteral("Font.Height = -11"),
        QStringLiteral("Font.Name = DejaVu Sans"),
        QStringLiteral("Font.Pitch = 0"),
        QStringLiteral("Font.Style = 0"),
        QStringLiteral("Font.Orientation = 0"),
        QStringLiteral("Font.Quality = 0"),
    };
    EXPECT_EQ(lines, expected);
    // A prefix, only non-default ordinals (floats and strings always), an excluded sub-object.
    TIkFixture d;
    QStringList some;
    // The prefix and a dot come before each name. The exclusion is spelled "annotation3.FONT" yet
    // still drops every Font line, so it matches the prefixed name regardless of case.
    WritePropertiesToList(&d, QStringLiteral("Annotation3"), some, true, {QStringLiteral("annotation3.FONT")});
    EXPECT_EQ(some, (QStringList{QStringLiteral("Annotation3.Style = 0"), QStringLiteral("Annotation3.Styles = 0"),
                                 QStringLiteral("Annotation3.Ratio = 0"), QStringLiteral("Annotation3.Title = "),
                                 QStringLiteral("Annotation3.Colour = -16777201")}));
}

// The same object must survive a write and a read in a point-decimal and a comma-decimal default
// locale.
TEST(IkPropertyFile, RoundTripsInPointAndCommaLocales) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        LocaleScope scope(locale);
        TIkFixture f;
        Populate(f);
        // With many significant digits, EXPECT_DOUBLE_EQ (within 4 ulps) only passes if the
        // written text keeps enough digits in either locale.
        f.ratio = -0.000123456789012345;
        // Literal "#35", lone and doubled '#', a real LF and CR, then 300 x's. It reads back as
        // its first 255 characters.
        f.title = QStringLiteral("#35 # ##13 \n\r #") + QString(300, QChar('x'));
        QStringList lines;
        WritePropertiesToList(&f, QString(), lines, false);
        TIkFixture g;
        const TIkPropertyReadResult r = ReadPropertiesFromList(&g, QString(), lines);
        // The read removes each line it applies. 15 applied equals the 15 lines
        // WritesEveryKindInOrder expects.
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_EQ(r.Applied, 15);
        EXPECT_EQ(g.count, f.count);
        EXPECT_EQ(g.flag, f.flag);
        EXPECT_EQ(g.style, f.style);
        EXPECT_EQ(g.styles, f.styles);
        EXPECT_DOUBLE_EQ(g.ratio, f.ratio);
        EXPECT_EQ(g.title, f.title.left(255));
        EXPECT_EQ(g.colour, f.colour);
        EXPECT_EQ(g.font->Color(), clRed);
        EXPECT_EQ(g.font->Name(), QStringLiteral("DejaVu Sans"));
    }
}

TEST(IkPropertyFile, EitherDecimalSeparatorReads) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        LocaleScope scope(locale);
        // Both spellings must give 1.5 under both locales, so the reader does not depend on the
        // locale's separator.
        for (const char* text : {"1.5", "1,5"}) {
            TIkFixture f;
            EXPECT_TRUE(ApplyPropertyValue(&f, QStringLiteral("ratio"), QString::fromLatin1(text)));
            EXPECT_DOUBLE_EQ(f.ratio, 1.5) << text;
        }
    }
    // Stays in force to the end of the test, so FloatToStr without a separator argument uses the
    // comma.
    LocaleScope comma(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToStr(1.1), QStringLiteral("1,1"));
    // With '.', large and small values come out with a capital E and no plus sign or padded
    // exponent.
    EXPECT_EQ(FloatToStr(1e20, '.'), QStringLiteral("1E20"));
    EXPECT_EQ(FloatToStr(2.5e-7, '.'), QStringLiteral("2.5E-7"));
}

TEST(IkPropertyFile, OldFilesWithoutHashEscapeReadAsBefore) {
    // #13 and #10 become CR and LF, while a lone '#', "#1" and a trailing '#' stay as written.
    EXPECT_EQ(UnescapePropertyText(QStringLiteral("a#13#10b # #1 #")), QStringLiteral("a\r\nb # #1 #"));
    EXPECT_EQ(UnescapePropertyText(EscapePropertyText(QStringLiteral("Item #13"))), QStringLiteral("Item #13"));
}

// Each case reads section "Item1". remaining counts lines left in the list; skipped and unknown
// come from the result.
TEST(IkPropertyFile, BadLines) {
    struct Case {
        const char* name;
        QStringList lines;
        bool throws;
        int remaining;  // lines left after the read
        int skipped;
        int unknown;
    } cases[] = {
        {"blank line inside a section", {"Item1.Count = 7", "", "Item1.Flag = 1", "Item2.Count = 9"}, false, 1, 1, 0},
        {"prefix in another case", {"ITEM1.Count = 7", "item1.Flag = 1"}, false, 0, 0, 0},
        {"line without =", {"Item1.Count = 7", "garbage", "Item1.Flag = 1"}, false, 0, 1, 0},
        {"unknown name", {"Item1.Count = 7", "Item1.Nothing = 1", "Item1.Flag = 1"}, false, 0, 0, 1},
        {"non-number", {"Item1.Count = 7", "Item1.Flag = x", "Item1.Style = 1"}, true, 2, 0, 0},
        {"out-of-range enum", {"Item1.Count = 7", "Item1.Style = 99", "Item1.Flag = 1"}, true, 2, 0, 0},
        {"out-of-range boolean", {"Item1.Count = 7", "Item1.Flag = 2"}, true, 1, 0, 0},
        {"set with a foreign bit", {"Item1.Count = 7", "Item1.Styles = 64"}, true, 1, 0, 0},
        {"non-number float", {"Item1.Count = 7", "Item1.Ratio = 1.5x"}, true, 1, 0, 0},
        {"duplicate line: last wins", {"Item1.Count = 1", "Item1.Count = 7", "Item1.Flag = 1"}, false, 0, 0, 0},
    };
    // Each case starts from a fresh fixture and its own copy of the lines, because the read
    // consumes the list.
    for (const Case& c : cases) {
        TIkFixture f;
        QStringList lines = c.lines;
        TIkPropertyReadResult r;
        bool threw = false;
        try {
            // Throws EIkConvertError on a value that won't convert. The failing line and all after
            // it stay in the list: "non-number" has 3 lines and leaves 2.
            r = ReadPropertiesFromList(&f, QStringLiteral("Item1"), lines);
        } catch (const EIkConvertError&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.name;
        EXPECT_EQ(lines.size(), c.remaining) << c.name;
        // Every case applies Count = 7 before any failure. The duplicate case ends at 7 only
        // because the second line overwrites the first.
        EXPECT_EQ(f.count, 7) << c.name;  // the lines before stay applied
        if (!c.throws) {
            // Flag comes after a blank line, a line without '=' or an unknown name, so those are
            // passed over and reading continues. "ITEM1" and "item1" both match the Item1 prefix.
            EXPECT_TRUE(f.flag) << c.name;
            EXPECT_EQ(r.Skipped, c.skipped) << c.name;
            EXPECT_EQ(r.Unknown, c.unknown) << c.name;
        }
        // A Style line behind a failing line is never reached, and Style = 99 is refused without
        // being stored.
        EXPECT_EQ(f.style, ibsNone) << c.name;
    }
}

// The read stops at the first line with another prefix, even though an Annotation2 line follows
// it.
TEST(IkPropertyFile, SectionStopsAtTheNextPrefix) {
    TIkFixture f;
    QStringList lines{QStringLiteral("Annotation2.Count = 5"), QStringLiteral("Annotation2.Title = t"),
                      QStringLiteral("Annotation3.Count = 6"), QStringLiteral("Annotation2.Count = 8")};
    ReadPropertiesFromList(&f, QStringLiteral("Annotation2"), lines);
    EXPECT_EQ(f.count, 5);
    EXPECT_EQ(f.title, QStringLiteral("t"));
    // The stopping line and everything after it stay for the next section's reader.
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Annotation3.Count = 6"));
}

TEST(IkPropertyFile, NameIsNeverApplied) {
    TIkFixture f;
    f.setObjectName(QStringLiteral("keep"));
    // Returns false for "Name", and objectName keeps its value.
    EXPECT_FALSE(ApplyPropertyValue(&f, QStringLiteral("Name"), QStringLiteral("other")));
    EXPECT_EQ(f.objectName(), QStringLiteral("keep"));
}

TEST(IkPropertyFile, HelpersAndFiles) {
    QString l, r;
    // Splits at the first '=' only and trims both sides. With no separator, both outputs are
    // emptied rather than left as they were.
    SplitAt(QStringLiteral(" a = b = c "), QStringLiteral("="), l, r);
    EXPECT_EQ(l, QStringLiteral("a"));
    EXPECT_EQ(r, QStringLiteral("b = c"));
    SplitAt(QStringLiteral("no separator"), QStringLiteral("="), l, r);
    EXPECT_TRUE(l.isEmpty() && r.isEmpty());
    QStringList lines{QStringLiteral("File Type = TIkLedRound"), QStringLiteral("Count = 1")};
    QString v;
    // The key matches without regard to case, and the matching line is removed, so a second lookup
    // of the same key fails.
    EXPECT_TRUE(ExtractValue(QStringLiteral("file type"), v, lines));
    EXPECT_EQ(v, QStringLiteral("TIkLedRound"));
    EXPECT_EQ(lines.size(), 1);
    EXPECT_FALSE(ExtractValue(QStringLiteral("File Type"), v, lines));
    TIkFixture f;
    // Returns a sub-object only for an object-valued property. An int property or an unknown name
    // gives nullptr.
    EXPECT_EQ(GetObjectProperty(&f, QStringLiteral("font")), f.font.get());
    EXPECT_EQ(GetObjectProperty(&f, QStringLiteral("Count")), nullptr);
    EXPECT_EQ(GetObjectProperty(&f, QStringLiteral("Missing")), nullptr);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.txt"));
    // Each line ends in CR LF. "a = 1\r\n" is 7 bytes, and the second line is 2 + 4 + 2 = 8.
    SaveLinesToFile(file, {QStringLiteral("a = 1"), QStringLiteral("名 = 2")});
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("a = 1\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.size(), 7 + 8);  // one GBK character of two bytes
    EXPECT_EQ(LoadLinesFromFile(file), (QStringList{QStringLiteral("a = 1"), QStringLiteral("名 = 2")}));
    QFile lf(dir.filePath(QStringLiteral("lf.txt")));
    ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
    lf.write("x = 1\ny = 2\n");
    lf.close();
    // Lines ending in LF alone read the same as CR LF.
    EXPECT_EQ(LoadLinesFromFile(lf.fileName()), (QStringList{QStringLiteral("x = 1"), QStringLiteral("y = 2")}));
    EXPECT_THROW(LoadLinesFromFile(dir.filePath(QStringLiteral("missing.txt"))), EIkError);
}

// The line reader takes a file apart line by line in pieces: CR LF, CR and LF end a line also where
// a piece ends between them, a character is never cut where a piece ends, a check sees each line
// as it is read and its refusal ends the read, and a NUL byte anywhere refuses the file.
TEST(IkPropertyFile, LinesAreReadOneByOneAndJudgedAsRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lines.txt"));
    auto write = [&](const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // One byte short of a piece, x puts the next byte (CR, or a lead byte) last in the first piece
    // and what follows first in the second.
    const qsizetype piece = 64 * 1024;
    const QByteArray x(piece - 1, 'x');
    const QString xs = QString::fromLatin1(x);
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"no line end at the end", "a\r\nb", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"empty lines inside are kept", "a\n\r\nb\r\n", {"a", "", "b"}},
        {"CR LF across pieces", x + "\r\nb\r\n", {xs, "b"}},
        {"CR at the end of a piece, then text", x + "\rb", {xs, "b"}},
        {"a two-byte character across pieces", x + "\xC3\xFB\r\n", {xs + QStringLiteral("名")}},
        {"empty file", "", {}},
    };
    // The same file is rewritten for each case; the truncate in write keeps no old bytes.
    for (const auto& k : cases) {
        write(k.bytes);
        EXPECT_EQ(LoadLinesFromFile(file), k.lines) << k.name;
    }

    // The check sees each line in order; a refusal ends the read there.
    write("a\r\nb\r\nc\r\n");
    QStringList seen;
    // The check receives the 0-based index, the line and whether it is whole. Throwing from it
    // ends the read, so "c" is never seen.
    const auto refuseB = [&](qsizetype index, const QString& line, bool whole) {
        EXPECT_TRUE(whole);
        EXPECT_EQ(index, seen.size());
        seen << line;
        if (line == QStringLiteral("b")) throw EIkError("refused at b");
    };
    EXPECT_THROW(LoadLinesFromFile(file, refuseB), EIkError);
    EXPECT_EQ(seen, (QStringList{"a", "b"}));

    // A first line longer than the head is judged by its beginning first.
    write(QByteArray(3 * piece, 'h') + "\r\nnext\r\n");
    std::vector<std::pair<qsizetype, bool>> calls;
    // Partial calls are recorded with negative lengths so that the expected list can tell them
    // from whole ones. Only the third call, for "next", has index 1.
    const auto record = [&](qsizetype index, const QString& line, bool whole) {
        calls.emplace_back(whole ? line.size() : -line.size(), whole);
        EXPECT_EQ(index, qsizetype(calls.size() == 3 ? 1 : 0));
    };
    EXPECT_EQ(LoadLinesFromFile(file, record).size(), 2);
    // The 3 * 65536-character first line is first judged by its first kIkFirstLineHead characters,
    // then again whole.
    EXPECT_EQ(calls, (std::vector<std::pair<qsizetype, bool>>{{-kIkFirstLineHead, false}, {3 * piece, true}, {4, true}}));

    // A NUL byte anywhere: refused, naming its line.
    for (const auto& [bytes, error] : std::vector<std::pair<QByteArray, std::string>>{
             {QByteArray("a\r\nb\0c\r\n", 8), "NUL Byte in Line 2"},
             {QByteArray("a\r\n\r\n\0", 6), "NUL Byte in Line 3"},
             {QByteArray(5 * piece, '\0'), "NUL Byte in Line 1"},
             {x + "\r\n" + QByteArray(1, '\0'), "NUL Byte in Line 2"}}) {
        write(bytes);
        try {
            LoadLinesFromFile(file);
            // Reached only if no exception is thrown; reports the expected message.
            ADD_FAILURE() << error;
        } catch (const EIkError& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
    // The writers never write one: a NUL in a text is a blank.
    EXPECT_EQ(EscapePropertyText(QStringLiteral("a") + QChar(0) + QStringLiteral("#")), QStringLiteral("a #35"));
    // The NUL written here comes back as a blank, so reading the file does not hit the NUL
    // refusal.
    SaveLinesToFile(file, {QStringLiteral("t = a") + QChar(0) + QStringLiteral("b")});
    EXPECT_EQ(LoadLinesFromFile(file), (QStringList{QStringLiteral("t = a b")}));
}

}  // namespace

#include "IkPropertyFileTest.moc"
