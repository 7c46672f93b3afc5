// The plot's own files and bulk data: the data file in both forms and both header forms, in a
// point and a comma locale; logging of AddDataArray rows (text and compact, appended, overflowing);
// AddDataArray and TransferChannelData; the properties file round trip and its bad counts; the
// annotations file.
#include <gtest/gtest.h>

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "kits/instruments/plot/IkPlotFileSupport.h"
#include "kits/instruments/plot/IkPlotLimit.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Returns a marker text instead of empty bytes when the file cannot be opened, so a missing file
// never compares equal to expected contents that happen to be empty.
QByteArray Bytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Truncate replaces whatever an earlier case left at the same path. ASSERT_TRUE in a void helper
// returns only from this helper, so a failed open shows as a failure and the caller goes on.
void Write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds compact-file bodies from floats in the order given. Each value goes through
// ikplotfile::AppendSingle, so the bytes in these tests are encoded as that routine encodes them.
QByteArray Singles(std::initializer_list<float> values) {
    QByteArray out;
    for (float v : values) ikplotfile::AppendSingle(out, v);
    return out;
}

// Restores the default locale on scope exit, even when a fatal assertion returns early. saved is
// initialised before the constructor body runs, so it captures the default locale in force before
// setDefault replaces it.
struct LocaleScope {
    QLocale saved;
    explicit LocaleScope(QLocale::Language l) { QLocale::setDefault(QLocale(l)); }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

// A point as the tests write it: 'v' valid, 'n' null, 'e' empty.
struct Pt {
    // Kind is 'v' for valid, 'n' for null or 'e' for empty, as PointsOf derives it from the
    // channel's flags.
    double X, Y;
    char Kind = 'v';
    // X and Kind are always compared. Y counts only for valid points, because a null or empty
    // point's stored Y is not part of what the tests assert. Two NaN Ys are treated as equal,
    // since NaN never equals itself.
    bool operator==(const Pt& o) const {
        return X == o.X && Kind == o.Kind && (Kind != 'v' || Y == o.Y || (std::isnan(Y) && std::isnan(o.Y)));
    }
};
// Lets gtest print a point in failure messages, for example "(1,0,n)".
std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "(" << p.X << "," << p.Y << "," << p.Kind << ")"; }

// Reads every point of a channel through GetXYEmptyNull. A point flagged both null and empty is
// reported as null, because null is tested first.
std::vector<Pt> PointsOf(const TIkPlotChannelCustom* c) {
    std::vector<Pt> out;
    for (int i = 0; i < c->Count(); ++i) {
        double x, y;
        bool empty, null;
        c->GetXYEmptyNull(i, x, y, empty, null);
        // Classifies the point: null wins over empty, and only a point with neither flag is 'v'.
        out.push_back({x, y, null ? 'n' : empty ? 'e' : 'v'});
    }
    return out;
}

// Each test gets its own temporary directory and a fresh two-channel plot. Files written through
// Path disappear with the fixture.
struct PlotFiles : PlotTest {
    QTemporaryDir dir;
    std::unique_ptr<TIkPlot> plot;
    // Runs the base set-up first, so the plot is built on whatever PlotTest prepares.
    void SetUp() override {
        PlotTest::SetUp();
        plot = MakePlot(2);
    }
    // A line plot with n channels titled A, B, C ... and no tracking.
    static std::unique_ptr<TIkPlot> MakePlot(int n) {
        // Channels are only added, never removed, so the plot ends with at least n channels.
        // Titles 'A' + i give header fields such as "A(X)" and "B(Y)".
        auto p = std::make_unique<TIkPlot>();
        while (p->ChannelCount() < n) p->AddChannel();
        for (int i = 0; i < n; ++i) p->GetChannel(i)->SetTitleText(QString(QChar('A' + i)));
        // Called before any points are added, so every plot these tests build starts with tracking
        // off.
        p->DisableAllTracking();
        return p;
    }
    // All file names resolve inside the fixture's temporary directory.
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Shortcut to the custom channel interface, which PointsOf and Count need.
    TIkPlotChannelCustom* Ch(int i) const { return plot->GetChannelCustom(i); }
};

}  // namespace

// Under a German default locale the writer must still use a point. ReadNumber accepts a comma
// decimal only when its second argument is true, and rejects "1.2.3" either way.
TEST_F(PlotFiles, NumbersAreWrittenWithAPointAndReadBack) {
    // The locale stays German until the end of the test body, including the failure messages.
    LocaleScope german(QLocale::German);
    // The values cover zero, tiny and huge magnitudes near the double limits, and fractions with
    // no short decimal form, so FloatToStr's exponent and precision rules are each exercised.
    for (double v : {0.0, 1.5, -4e-5, 1e20, 1e15, 123456789012345.0, 0.1, 1.0 / 3, 5e-301, 1e-300, -2.5e300})
        EXPECT_EQ(ikplotfile::NumberText(v), FloatToStr(v, QLatin1Char('.'))) << v;
    // Values that are not finite are written as upper-case words, not as numbers.
    EXPECT_EQ(ikplotfile::NumberText(std::nan("")), "NAN");
    EXPECT_EQ(ikplotfile::NumberText(-INFINITY), "-INF");
    EXPECT_TRUE(std::isnan(ikplotfile::ReadNumber(QStringLiteral("NAN"), false)));
    // Surrounding blanks and a leading plus sign are accepted, and the exponent may be written
    // with an upper-case E.
    EXPECT_EQ(ikplotfile::ReadNumber(QStringLiteral(" +1E20 "), false), 1e20);
    EXPECT_EQ(ikplotfile::ReadNumber(QStringLiteral("-4,25"), true), -4.25);
    EXPECT_EQ(iktest::ErrorOf([] { ikplotfile::ReadNumber(QStringLiteral("-4,25"), false); }),
              "'-4,25' is not a valid floating point value");
    EXPECT_EQ(iktest::ErrorOf([] { ikplotfile::ReadNumber(QStringLiteral("1.2.3"), true); }),
              "'1.2.3' is not a valid floating point value");
}

// Saves a text data file of two channels of unequal length, checks the exact bytes, then loads it
// twice into another plot.
TEST_F(PlotFiles, TextFileOfTwoChannelsLoadsAndLoadsAgain) {
    // Channel A gets (0,1), (1,2), (2,3). Channel B gets (10,0.25) and a null at 11, so B runs out
    // one row before A.
    for (double x : {0.0, 1.0, 2.0}) Ch(0)->AddXY(x, x + 1);
    Ch(1)->AddXY(10, 0.25);
    plot->GetChannel(1)->AddXNull(11);
    int saved = 0, loaded = 0;
    // The counter rises only when the sender is the saving plot itself.
    plot->OnAfterSaveData = TNotifyEvent([&](QObject* s) { saved += s == plot.get(); });
    const QString file = Path("data.txt");
    plot->SaveDataToFile(file);
    // Rows run to the longest channel. In row 2, B has no point, so both of its fields are empty
    // ("2\t3\t\t"). A null point writes "Null" in place of Y. Every line ends in CRLF.
    EXPECT_EQ(Bytes(file), "A(X)\tA(Y)\tB(X)\tB(Y)\r\n0\t1\t10\t0.25\r\n1\t2\t11\tNull\r\n2\t3\t\t\r\n");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(plot->LastDataFileName(), file);

    // Loads into a separate plot with matching channels, so points and null marks are compared
    // across a real round trip.
    auto other = MakePlot(2);
    other->OnAfterLoadData = TNotifyEvent([&](QObject*) { ++loaded; });
    other->LoadDataFromFile(file);
    EXPECT_EQ(PointsOf(other->GetChannelCustom(0)), PointsOf(Ch(0)));
    EXPECT_EQ(PointsOf(other->GetChannelCustom(1)), PointsOf(Ch(1)));
    // Loading adds: a second load doubles the points (the line channel's order check is not asked).
    other->LoadDataFromFile(file);
    // Each load appends: A goes from 3 to 3 + 3 = 6 points, and B from 2 to 4.
    EXPECT_EQ(other->GetChannelCustom(0)->Count(), 6);
    EXPECT_EQ(other->GetChannelCustom(1)->Count(), 4);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(other->LastDataFileName(), file);
    // After a load, UpdateActive is expected to be false, whether the load succeeds or fails;
    // every loader test here checks this.
    EXPECT_FALSE(other->UpdateActive());

    // With the comma separator, the layout stays the same and only the delimiter changes,
    // including between the empty trailing fields.
    plot->SetDataFileColumnSeparator(ipdfcsComma);
    plot->SaveDataToFile(file);
    EXPECT_EQ(Bytes(file), "A(X),A(Y),B(X),B(Y)\r\n0,1,10,0.25\r\n1,2,11,Null\r\n2,3,,\r\n");
}

// One table of inputs; the reader used is chosen from the file's first line alone: pairs header,
// shared-X header, or a compact title.
TEST_F(PlotFiles, ReadersChosenByTheFirstLine) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Pt> a, b;
        // Only the start of the message is compared, so messages with a variable tail still match.
        const char* error;  // "" or the start of the message
    };
    const double nan = std::nan("");
    // Compact header for two channels: the title line, then the channel count line.
    const QByteArray compact2 = "Compact Interval\r\n2\r\n";
    // Compact body: the first two rows hold an X,Y pair per channel, and later rows hold Y only,
    // with X extended from the interval of the first two. In "compact in any letter case" the rows
    // are (1,10)(1,20), (2,11)(2,21), then Y 12 and 22 at X 2 + (2 - 1) = 3. 1e38 marks a hole and
    // 2e38 ends the data.
    const Case cases[] = {
        {"pairs, null and empty in any case", "A(X)\tA(Y)\tB(X)\tB(Y)\r\n1\tnull\t2\tEMPTY\r\n3\t4\r\n",
         {{1, 0, 'n'}, {3, 4}}, {{2, 0, 'e'}}, ""},
        {"pairs, a half-empty pair is skipped", "A(X),A(Y),B(X),B(Y)\r\n1,,5,6\r\n", {}, {{5, 6}}, ""},
        {"pairs beyond the channels are ignored", "h\th\th\th\th\th\r\n1\t2\t3\t4\t5\t6\r\n", {{1, 2}}, {{3, 4}}, ""},
        {"tab file, comma decimals", "A(X)\tA(Y)\r\n1,5\t-2,25\r\n", {{1.5, -2.25}}, {}, ""},
        {"shared X", "(X)\tA(Y)\tB(Y)\r\n1\t2\t3\r\n2\t\tNull\r\n\t5\t6\r\n", {{1, 2}}, {{1, 3}, {2, 0, 'n'}}, ""},
        {"shared X in lower case, commas", "(x),A(Y)\r\n1.5,NAN\n", {{1.5, nan}}, {}, ""},
        {"malformed keeps the points before", "A(X)\tA(Y)\r\n1\t2\r\nx\t3\r\n4\t5\r\n", {{1, 2}}, {},
         "Error Loading Data - 'x' is not a valid floating point value"},
        {"empty file", "", {}, {}, ""},
        {"compact in any letter case", "compact INTERVAL\r\n2\r\n" + Singles({1, 10, 1, 20, 2, 11, 2, 21, 12, 22, 2e38f}),
         {{1, 10}, {2, 11}, {3, 12}}, {{1, 20}, {2, 21}, {3, 22}}, ""},
        {"compact holes are skipped", compact2 + Singles({0, 1, 1e38f, 1e38f, 0.5f, 2, 5, 6, 3, 1e38f, 2e38f}),
         {{0, 1}, {0.5, 2}, {1, 3}}, {{5, 6}}, ""},
        {"compact log without end mark", compact2 + Singles({0, 1, 0, 2, 1, 3, 1, 4, 5, 6}), {{0, 1}, {1, 3}, {2, 5}},
         {{0, 2}, {1, 4}, {2, 6}}, ""},
        {"compact truncated", compact2 + Singles({0, 1, 0, 2}) + QByteArray("\x01\x02", 2), {{0, 1}}, {{0, 2}},
         "Error Loading Data - Invalid Data"},
        {"compact of no channels", "Compact Interval\r\n0\r\n" + Singles({1, 2}), {}, {}, ""},
        {"compact count malformed", "Compact Interval\r\nx\r\n", {}, {}, "Error Loading Data - 'x' is not a valid integer"},
        {"compact of more channels than the plot", "Compact Interval\r\n3\r\n" + Singles({1, 2, 1, 3, 1, 4, 2e38f}),
         {{1, 2}}, {{1, 3}}, ""},
        // NaN is no value below 9e37: it is passed over as a hole is, and leaves the later X alone.
        {"compact NaN Y is skipped", compact2 + Singles({0, 1, 0, 2, 1, 3, 1, 4, nanf(""), 6, 2e38f}),
         {{0, 1}, {1, 3}}, {{0, 2}, {1, 4}, {2, 6}}, ""},
        {"compact NaN X in row 0 as a hole there", compact2 + Singles({nanf(""), 1, 0, 2, 1, 3, 1, 4, 5, 6, 2e38f}),
         {{1, 3}, {0, 5}}, {{0, 2}, {1, 4}, {2, 6}}, ""},
        {"compact NaN X in row 1 as a hole there", compact2 + Singles({0, 1, 0, 2, nanf(""), 3, 1, 4, 5, 6, 2e38f}),
         {{0, 1}, {0, 5}}, {{0, 2}, {1, 4}, {2, 6}}, ""},
        // A first line that is no header: refused before anything is added.
        {"NUL byte in the first line", QByteArray("A(X)\0,A(Y)\r\n1,2\r\n", 17), {}, {},
         "Error Loading Data - Invalid Data"},
        {"no line break in the first 64 KiB", QByteArray(64 * 1024, 'h') + "\r\n1,2\r\n", {}, {},
         "Error Loading Data - Invalid Data"},
        {"first line just within 64 KiB", QByteArray(64 * 1024 - 2, 'h') + "\r\n1,2\r\n", {{1, 2}}, {}, ""},
        {"first line without a line break at the end of a short file", "A(X),A(Y)", {}, {}, ""},
        {"compact title followed by zeros", "Compact Interval" + QByteArray(100000, '\0'), {}, {},
         "Error Loading Data - Invalid Data"},
        {"long data lines are fine", "A(X),A(Y),B(X),B(Y)\r\n1,2,3," + QByteArray(200000, '0') + "4\r\n", {{1, 2}},
         {{3, 4}}, ""},
    };
    // The same path is rewritten for each case, and each case loads into a new two-channel plot,
    // so no points carry over between cases.
    const QString file = Path("in.dat");
    for (const Case& k : cases) {
        auto p = MakePlot(2);
        Write(file, k.bytes);
        // ErrorOf turns a thrown error into its message, so both failing and passing loads are
        // checked the same way.
        const std::string error = iktest::ErrorOf([&] { p->LoadDataFromFile(file); });
        // rfind(prefix, 0) == 0 means the message starts with the expected text.
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << k.name << ": " << error;
        EXPECT_EQ(PointsOf(p->GetChannelCustom(0)), k.a) << k.name;
        EXPECT_EQ(PointsOf(p->GetChannelCustom(1)), k.b) << k.name;
        // A refused file must also leave UpdateActive false.
        EXPECT_FALSE(p->UpdateActive()) << k.name;
    }
    // A missing file is refused with "Cannot open file" before anything else is read.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->LoadDataFromFile(Path("none.txt")); }).rfind("Error Loading Data - Cannot open file", 0), 0u);
    // The fixture plot has neither saved nor loaded a file, so LastDataFileName stays empty after
    // this failed load.
    EXPECT_EQ(plot->LastDataFileName(), "");
}

// Writes a compact file and checks the exact layout, then reads it back into standard stores and
// into a compact-interval store.
TEST_F(PlotFiles, CompactFileStoresXForTwoRowsAndRestoresItAfterwards) {
    plot->SetDataFileFormat(ipdffCompactInterval);
    // Channel A holds four points at X 100, 100.5, 101, 101.5 with Y 0 to 3. Channel B holds one
    // point, (7,-1).
    for (int i = 0; i < 4; ++i) Ch(0)->AddXY(100 + 0.5 * i, i);
    Ch(1)->AddXY(7, -1);
    const QString file = Path("data.cmp");
    plot->SaveDataToFile(file);
    // Row 0 pairs both channels: {100,0,7,-1}. Row 1 has B as a hole in X and Y:
    // {100.5,1,1e38,1e38}. Rows 2 and 3 hold Y only, with B a hole: {2,1e38}, {3,1e38}. Then comes
    // the end mark.
    EXPECT_EQ(Bytes(file), "Compact Interval\r\n2\r\n" +
                               Singles({100, 0, 7, -1, 100.5, 1, 1e38f, 1e38f, 2, 1e38f, 3, 1e38f, 2e38f}));
    // Into standard stores: the later rows' X follows from the first two (not 0).
    auto other = MakePlot(2);
    // The reader rebuilds A's X as 100.5 + 0.5 = 101 and 101.5 from the interval of rows 0 and 1.
    other->LoadDataFromFile(file);
    EXPECT_EQ(PointsOf(other->GetChannelCustom(0)), PointsOf(Ch(0)));
    EXPECT_EQ(PointsOf(other->GetChannelCustom(1)), PointsOf(Ch(1)));
    // Into a compact-interval store alike.
    auto interval = MakePlot(1);
    // A channel stored as a compact interval must end up with the same four points as the standard
    // store.
    interval->GetChannel(0)->SetDataStyle(ipdsCompactInterval);
    interval->LoadDataFromFile(file);
    EXPECT_EQ(PointsOf(interval->GetChannelCustom(0)), PointsOf(Ch(0)));
    // Null and empty points are not marked in this form: their stored Y is written.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->SaveDataToFile(Path("no/such/dir/x")); }).rfind("Error Saving Data - Cannot create file", 0), 0u);
}

// A file saved under a comma locale must still contain points, and must load the same under both
// an English and a German locale.
TEST_F(PlotFiles, CommaLocaleFileLoadsInAPointLocale) {
    Ch(0)->AddXY(1.5, 2.5);
    // An empty point and a NaN Y are included, so the "Empty" and "NAN" words are written and read
    // back.
    plot->GetChannel(0)->AddXEmpty(2.25);
    Ch(0)->AddXY(3, std::nan(""));
    Ch(1)->AddXY(-4e-5, 1e20);
    const QString file = Path("de.txt");
    {
        LocaleScope german(QLocale::German);
        plot->SaveDataToFile(file);
    }
    // -4e-5 and 1e20 are written as "-4E-5" and "1E20". B's missing rows leave empty fields, as in
    // the tab file above.
    EXPECT_EQ(Bytes(file), "A(X)\tA(Y)\tB(X)\tB(Y)\r\n1.5\t2.5\t-4E-5\t1E20\r\n2.25\tEmpty\t\t\r\n3\tNAN\t\t\r\n");
    // The same file must load identically whichever default locale is in force.
    for (QLocale::Language l : {QLocale::English, QLocale::German}) {
        LocaleScope scope(l);
        auto other = MakePlot(2);
        other->LoadDataFromFile(file);
        EXPECT_EQ(PointsOf(other->GetChannelCustom(0)), PointsOf(Ch(0))) << int(l);
        EXPECT_EQ(PointsOf(other->GetChannelCustom(1)), PointsOf(Ch(1))) << int(l);
    }
}

// A one-dimensional list is one row at X = xValue, with one value per channel. A list of lists is
// one column per channel, with X stepping by xValue after the channel's last point. The test names
// 5e-301 as the null sentinel and 1.5e-302 as the empty sentinel.
TEST_F(PlotFiles, AddDataArray) {
    struct Case {
        const char* name;
        QVariant data;
        double xValue;
        // Channel 2 already holds (0,0) in every case, which shows both the appending and where
        // column X values start.
        std::vector<std::vector<Pt>> channels;  // of a three-channel line plot with (0, 0) in channel 2
        const char* error;
    };
    // The middle value is the null sentinel, so the row makes channel 1 null at X 5, while
    // channels 0 and 2 get values 1 and 2.
    const QVariantList row{1.0, 5e-301, 2.0};
    // Worked column case: channel 0 is empty, so its values 1 and 2 land at X 0 and 0.5. Channel
    // 2's last X is 0, so 5 and 6 land at 0.5 and 1. Every error case adds nothing, not even the
    // values that precede the bad element.
    const Case cases[] = {
        {"one row, null sentinel", row, 5, {{{5, 1}}, {{5, 0, 'n'}}, {{0, 0}, {5, 2}}}, ""},
        {"empty sentinel", QVariantList{1.5e-302}, 1, {{{1, 0, 'e'}}, {}, {{0, 0}}}, ""},
        {"beside the sentinels a value", QVariantList{1e-300, 1e-301, 1e-302}, 1,
         {{{1, 1e-300}}, {{1, 1e-301}}, {{0, 0}, {1, 1e-302}}}, ""},
        {"columns per channel", QVariantList{QVariantList{1.0, 2.0}, QVariantList{3.0, 4.0}, QVariantList{5.0, 6.0}}, 0.5,
         {{{0, 1}, {0.5, 2}}, {{0, 3}, {0.5, 4}}, {{0, 0}, {0.5, 5}, {1, 6}}}, ""},
        {"not an array", QVariant(3.0), 0, {{}, {}, {{0, 0}}}, "Data Array must be 1 or 2 Dimensions"},
        // Each level wrapped in a QVariant: a braced list holding one list of its own type is a
        // copy of that list for some compilers, not a list around it.
        {"three dimensions", QVariantList{QVariant(QVariantList{QVariant(QVariantList{1.0})})}, 0, {{}, {}, {{0, 0}}},
         "Data Array must be 1 or 2 Dimensions"},
        {"ragged", QVariantList{QVariantList{1.0, 2.0}, QVariantList{3.0}}, 0, {{}, {}, {{0, 0}}},
         "Data Array must be 1 or 2 Dimensions"},
        {"mixed", QVariantList{1.0, QVariantList{3.0}}, 0, {{}, {}, {{0, 0}}}, "Data Array must be 1 or 2 Dimensions"},
        {"more elements than channels", QVariantList{1.0, 2.0, 3.0, 4.0}, 0, {{}, {}, {{0, 0}}},
         "Data Array channel index 3 out of range (channels 0 to 2)"},
        {"not a number adds nothing", QVariantList{1.0, QStringLiteral("abc")}, 0, {{}, {}, {{0, 0}}},
         "Could not convert variant of type (QString) into type (Double)"},
    };
    // A fresh three-channel plot per case, with the pre-existing (0,0) in channel 2.
    for (const Case& k : cases) {
        auto p = MakePlot(3);
        p->GetChannel(2)->AddXY(0, 0);
        // The message must match exactly, and be empty when the call succeeds.
        EXPECT_EQ(iktest::ErrorOf([&] { p->AddDataArray(k.xValue, k.data); }), k.error) << k.name;
        // Every channel is compared, so a failed call that adds partial data shows up here.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(PointsOf(p->GetChannelCustom(c)), k.channels[size_t(c)]) << k.name << c;
    }
    // An XY channel's null point keeps the row's X.
    TIkXYPlot xy;
    xy.AddDataArray(4, QVariantList{5e-301});
    EXPECT_EQ(PointsOf(xy.GetChannelCustom(0)), (std::vector<Pt>{{4, 0, 'n'}}));
}

// Copies a range of points from one channel to another, with their null and empty marks, appending
// after the destination's points. Bad indices are refused before anything is copied.
TEST_F(PlotFiles, TransferChannelData) {
    struct Case {
        int from, to, start, stop;
        std::vector<Pt> destination;
        const char* error;
    };
    // The source channel's four points, one of each kind, which must stay unchanged whenever
    // source and destination differ.
    const std::vector<Pt> source{{0, 1}, {1, 0, 'n'}, {2, 0, 'e'}, {3, 4}};
    // Start 2 and stop 1 copies nothing without error. Start -1 and stop 4 (past index 3) are
    // refused. From 0 to 0 over 0..3 copies the four original points once, giving eight.
    const Case cases[] = {
        {0, 1, 2, 1, {{9, 9}}, ""},
        {0, 1, -1, 0, {{9, 9}}, "Start Index Must be 0 or Greater"},
        {0, 1, 0, 4, {{9, 9}}, "StopIndex Must Out Of Range"},
        {0, 1, 1, 3, {{9, 9}, {1, 0, 'n'}, {2, 0, 'e'}, {3, 4}}, ""},
        {0, 0, 0, 3, {{0, 1}, {1, 0, 'n'}, {2, 0, 'e'}, {3, 4}, {0, 1}, {1, 0, 'n'}, {2, 0, 'e'}, {3, 4}}, ""},
    };
    // Each case builds its own plot, so the (9,9) point in channel 1 is always the destination's
    // only prior point.
    for (const Case& k : cases) {
        auto p = MakePlot(2);
        TIkPlotChannel* c = p->GetChannel(0);
        c->AddXY(0, 1);
        c->AddXNull(1);
        c->AddXEmpty(2);
        c->AddXY(3, 4);
        p->GetChannel(1)->AddXY(9, 9);
        EXPECT_EQ(iktest::ErrorOf([&] { p->TransferChannelData(k.from, k.to, k.start, k.stop); }), k.error);
        // The destination is compared with its prior point first, followed by the copied points.
        EXPECT_EQ(PointsOf(p->GetChannelCustom(k.to)), k.destination) << k.start << ".." << k.stop;
        if (k.to != 0) {
            // A transfer must read its source without changing it.
            EXPECT_EQ(PointsOf(c), source);
        }
    }
}

// Covers activation errors, the header written on activation, per-call and buffered flushing, the
// setters that logging locks, and reading the log back.
TEST_F(PlotFiles, TextLogOfAddedRows) {
    const QString log = Path("log.txt");
    // Logging needs a file name; with none set, activation is refused.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->LogActivate(false); }), "Log File Name not Defined");
    plot->SetLogFileName(QStringLiteral("  "));
    // A name of blanks counts as no name.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->LogActivate(false); }), "Log File Name not Defined");
    plot->SetLogFileName(log);
    // Activating in append mode with a file that does not exist yet is refused as a file that
    // cannot be opened.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->LogActivate(true); }).rfind("Cannot open file", 0), 0u);
    // Deactivating while not logging is refused.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->LogDeactivate(); }), "Logging not Active");
    Ch(0)->AddXY(-1, -1);  // points added before and outside AddDataArray are not logged
    Ch(1)->AddXY(-1, -1);
    // A fresh activation truncates the file and writes the header at once: a shared "(X)" column,
    // then one "(Y)" column per channel title.
    plot->LogActivate(false);
    EXPECT_EQ(Bytes(log), "(X)\tA(Y)\tB(Y)\r\n");
    // A second activation while logging is refused.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->LogActivate(false); }), "Logging Already Active");
    // The file name and the data file format cannot be changed while logging is active.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->SetLogFileName(Path("x")); }),
              "Log File Name can not be changed while logging is active.");
    EXPECT_EQ(iktest::ErrorOf([&] { plot->SetDataFileFormat(ipdffCompactInterval); }),
              "Data File Format can not be changed while logging active");
    // The second value is the null sentinel, so channel B's field is written as "Null".
    plot->AddDataArray(0.5, QVariantList{1.25, 5e-301});
    EXPECT_EQ(Bytes(log), "(X)\tA(Y)\tB(Y)\r\n0.5\t1.25\tNull\r\n");  // buffer size 0: every call
    plot->LogDeactivate();

    // Buffer of 3 rows, appended: the file grows every third row and on deactivation.
    plot->SetLogBufferSize(3);
    plot->LogActivate(true);
    // Appended rows: the second value is the empty sentinel, written as "Empty".
    plot->AddDataArray(1, QVariantList{2.0, 1.5e-302});
    plot->AddDataArray(2, QVariantList{3.0, 4.0});
    // After two of three buffered rows, the file still has only its two earlier lines, because the
    // buffer has not filled.
    EXPECT_EQ(Bytes(log).count('\n'), 2);
    // The third row fills the buffer, so all three rows are written in one go.
    plot->AddDataArray(3, QVariantList{5.0, 6.0});
    EXPECT_EQ(Bytes(log), "(X)\tA(Y)\tB(Y)\r\n0.5\t1.25\tNull\r\n1\t2\tEmpty\r\n2\t3\t4\r\n3\t5\t6\r\n");
    // A two-dimensional array at interval 0.5 after X 3 gives two rows, at X 3.5 and 4, which stay
    // in the buffer.
    plot->AddDataArray(0.5, QVariantList{QVariantList{7.0, 8.0}, QVariantList{9.0, 10.0}});  // two rows
    EXPECT_EQ(plot->LogBufferCount(), 2);
    // Clearing the data ends logging with its flush.
    plot->ClearAllData();
    // Clearing the data deactivates logging, and the two buffered rows are flushed to the file
    // first.
    EXPECT_FALSE(plot->LoggingActive());
    EXPECT_EQ(Ch(0)->Count(), 0);
    EXPECT_TRUE(Bytes(log).endsWith("\r\n3.5\t7\t9\r\n4\t8\t10\r\n"));
    // The log reads back through the shared-X reader.
    auto other = MakePlot(2);
    other->LoadDataFromFile(log);
    // Channel B as read back from the log: the null and the empty mark survive, and the (-1,-1)
    // point added before logging is absent.
    EXPECT_EQ(PointsOf(other->GetChannelCustom(1)),
              (std::vector<Pt>{{0.5, 0, 'n'}, {1, 0, 'e'}, {2, 4}, {3, 6}, {3.5, 9}, {4, 10}}));
}

// A compact log written with a buffer, then appended to; the rule for when rows carry X depends on
// the file, not on the points the channels already hold.
TEST_F(PlotFiles, CompactLogOfChannelsThatHoldPointsReadsBack) {
    plot->SetDataFileFormat(ipdffCompactInterval);
    plot->SetLogFileName(Path("log.cmp"));
    // These five rows go to the channels before logging starts, so they never reach the log.
    for (int i = 0; i < 5; ++i) plot->AddDataArray(i, QVariantList{double(i), -double(i)});
    plot->LogActivate(false);
    // The buffer size can change while logging is active, unlike the file name and format.
    plot->SetLogBufferSize(2);
    // Rows at X 10, 12 and 14, with Y i and -i. The first two fill the buffer and are flushed; the
    // third is written on deactivation.
    for (int i = 5; i < 8; ++i) plot->AddDataArray(i * 2, QVariantList{double(i), -double(i)});
    plot->LogDeactivate();
    // The first two rows after the header carry X, though the channels held points before.
    EXPECT_EQ(Bytes(plot->LogFileName()),
              "Compact Interval\r\n2\r\n" + Singles({10, 5, 10, -5, 12, 6, 12, -6, 7, -7}));
    // Appended: the file's rows are kept, so the new row stores Y only.
    plot->LogActivate(true);
    // Appending to a file that already has two rows with X writes Y only; the reader rebuilds X as
    // 14 + 2 = 16.
    plot->AddDataArray(16, QVariantList{8.0, -8.0});
    plot->LogDeactivate();
    auto other = MakePlot(2);
    other->LoadDataFromFile(plot->LogFileName());
    EXPECT_EQ(PointsOf(other->GetChannelCustom(0)), (std::vector<Pt>{{10, 5}, {12, 6}, {14, 7}, {16, 8}}));
    EXPECT_EQ(PointsOf(other->GetChannelCustom(1)), (std::vector<Pt>{{10, -5}, {12, -6}, {14, -7}, {16, -8}}));
    // Appending to a log of a single row: the next row still carries X.
    plot->LogActivate(false);
    plot->AddDataArray(18, QVariantList{9.0, -9.0});
    plot->LogDeactivate();
    plot->LogActivate(true);
    // Because the file holds only one row, the appended row at X 20 still carries X, so the
    // interval can later be derived.
    plot->AddDataArray(20, QVariantList{10.0, -10.0});
    plot->LogDeactivate();
    EXPECT_EQ(Bytes(plot->LogFileName()), "Compact Interval\r\n2\r\n" + Singles({18, 9, 18, -9, 20, 10, 20, -10}));
}

// When the log cannot find a row in a channel, it writes the fields it has, reports "Index out of
// Bounds" once, empties the buffer and goes on logging.
TEST_F(PlotFiles, LogFlushOfMissingRowsWritesWhatExistsAndGoesOn) {
    const QString log = Path("log.txt");
    plot->SetLogFileName(log);
    plot->LogActivate(false);
    // Channel 1 is behind channel 0: its field stays empty, the row is written, the fault reported once.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->AddDataArray(1, QVariantList{2.0}); }), "Index out of Bounds");
    // The faulty row is flushed and not kept for a retry.
    EXPECT_EQ(plot->LogBufferCount(), 0);
    // B's point is added directly and so is not logged, but it brings B back to the same count as
    // A.
    Ch(1)->AddXY(1, 9);  // level again
    EXPECT_EQ(iktest::ErrorOf([&] { plot->AddDataArray(2, QVariantList{3.0, 4.0}); }), "");
    // Both rows are present, the first with B's field empty.
    EXPECT_EQ(Bytes(log), "(X)\tA(Y)\tB(Y)\r\n1\t2\t\r\n2\t3\t4\r\n");
    plot->LogDeactivate();
    // A buffer larger than the ring: the rows that still exist are written.
    for (int c = 0; c < 2; ++c) Ch(c)->SetRingBufferSize(2);
    plot->SetLogBufferSize(4);
    plot->LogActivate(false);
    for (int i = 0; i < 3; ++i) plot->AddDataArray(i, QVariantList{double(i), double(i)});
    // The fourth row triggers the flush. Rows 0 and 1 no longer exist in the rings, so only rows 2
    // and 3 are written, and the error is reported.
    EXPECT_EQ(iktest::ErrorOf([&] { plot->AddDataArray(3, QVariantList{3.0, 3.0}); }), "Index out of Bounds");
    EXPECT_EQ(plot->LogBufferCount(), 0);
    // LogActivate(false) truncated the file, so only the new header and the two surviving rows
    // remain.
    EXPECT_EQ(Bytes(log), "(X)\tA(Y)\tB(Y)\r\n2\t2\t2\r\n3\t3\t3\r\n");
    plot->LogDeactivate();
}

namespace {
// A plot of every kind the properties file holds, with values away from the defaults.
void Furnish(TIkPlot& p) {
    // Sets a value away from its default on every kind of object the properties file holds, so a
    // round trip that drops any of them shows.
    p.SetName(QStringLiteral("source"));
    // Adds a second channel; with the one the plot starts with, the file says ChannelCount = 2.
    p.AddChannel();
    // A title with non-ASCII characters checks the file's encoding on the round trip.
    p.GetChannel(0)->SetTitleText(QStringLiteral("Gain 增益"));
    p.GetChannel(0)->SetColor(clLime);
    p.GetChannel(1)->SetName(QStringLiteral("Second"));
    p.GetChannel(1)->SetTraceLineWidth(3);
    // A second X axis named "Time"; channel 1 refers to it by name, and the load must resolve that
    // name back to axis 1.
    p.GetXAxis(p.AddXAxis())->SetName(QStringLiteral("Time"));
    p.GetChannel(1)->SetXAxisName(QStringLiteral("Time"));
    p.GetYAxis(0)->SetMin(-12.5);
    p.GetLegend(0)->SetVisible(false);
    p.AddTable();
    p.GetLabel(p.AddLabel())->SetCaption(QStringLiteral("Second label"));
    // A title containing a line break is written escaped as #13#10.
    p.SetTitleText(QStringLiteral("Title\r\nline 2"));
    p.GetLimit(p.AddLimit())->SetLine1Position(3.25);
    p.AddDataCursor();
    // Gives tool bar 0 a non-default Z order, so the loaded plot can be checked to take its
    // section.
    p.GetToolBar(0)->SetZOrder(7);
    p.SetBackGroundColor(clNavy);
    p.SetLogBufferSize(12);
    p.SetDataViewZHorz(4);
    // Checked below to be absent from the file.
    p.SetWidth(333);
}
}  // namespace

// Runs once writing every property and once writing only changed ones. Either way, loading into an
// unlike plot and saving again must reproduce the same lines.
TEST_F(PlotFiles, PropertiesFileRoundTrip) {
    for (bool differential : {false, true}) {
        TIkPlot source;
        Furnish(source);
        source.SetDifferentialPropertySave(differential);
        int saved = 0;
        source.OnAfterSaveProperties = TNotifyEvent([&](QObject*) { ++saved; });
        const QString file = Path("plot.txt"), again = Path("again.txt");
        source.SavePropertiesToFile(file);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(source.LastPropertiesFileName(), file);
        const QStringList lines = LoadLinesFromFile(file);
        // The first 13 lines are fixed: the type line, each object count in this order, then the
        // two data-view Z orders. There are two labels because the plot's own label comes before
        // the added one.
        EXPECT_EQ(lines.mid(0, 13).join(QLatin1Char('|')).toStdString(),
                  "File Type = Plot Config|ChannelCount = 2|XAxisCount = 2|YAxisCount = 1|ToolBarCount = 1|"
                  "LegendCount = 1|TableCount = 1|LabelCount = 2|DataViewCount = 1|DataCursorCount = 2|"
                  "LimitCount = 1|DataViewZHorz = 4|DataViewZVert = 2");
        EXPECT_TRUE(lines.contains(QStringLiteral("Channel1.TraceLineWidth = 3")));
        // The plot's title is saved as Label0's caption, with CR and LF escaped.
        EXPECT_TRUE(lines.contains(QStringLiteral("Label0.Caption = Title#13#10line 2")));
        EXPECT_FALSE(lines.contains(QStringLiteral("Width = 333")));  // left out unless saving all
        // No top-level Name line: the plot's own name "source" is not saved.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Name ="))).size(), 0);
        // Only the full save writes a default-valued property such as Visible = 1.
        EXPECT_EQ(lines.contains(QStringLiteral("Channel0.Visible = 1")), !differential);

        // Into a plot of other objects: every kind is replaced, tool bar 0 takes its section.
        TIkPlot target;
        target.AddChannel();
        target.AddChannel();
        target.AddLimit();
        target.AddAnnotation();
        std::vector<std::string> events;
        target.OnBeforeLoadProperties = TNotifyEvent([&](QObject*) { events.push_back("before"); });
        target.OnAfterLoadProperties = TNotifyEvent([&](QObject*) { events.push_back("after"); });
        target.LoadPropertiesFromFile(file);
        // Before-load and after-load events each fire exactly once, in that order.
        EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
        EXPECT_EQ(target.ChannelCount(), 2);
        // The annotation is gone, although the properties file has no annotation section.
        EXPECT_EQ(target.AnnotationCount(), 0);
        EXPECT_EQ(target.ToolBarCount(), 1);
        EXPECT_EQ(target.GetToolBar(0)->ZOrder(), 7);
        EXPECT_EQ(target.GetChannel(0)->TitleText().toStdString(), "Gain 增益");
        EXPECT_EQ(target.GetChannel(0)->Color(), clLime);
        // The X axis name saved for channel 1 is resolved to the loaded plot's second X axis.
        EXPECT_EQ(target.GetChannel(1)->XAxis(), target.GetXAxis(1));
        EXPECT_EQ(target.GetLimit(0)->Line1Position(), 3.25);
        EXPECT_EQ(target.TitleText().toStdString(), "Title\r\nline 2");
        // Width was not in the file, so the target keeps the default width of a new plot.
        EXPECT_EQ(target.Width(), TIkPlot().Width());
        EXPECT_EQ(target.LastPropertiesFileName(), file);
        // The load must leave the layout manager enabled.
        EXPECT_TRUE(target.Master()->LayoutManager()->Enabled());
        EXPECT_FALSE(target.UpdateActive());
        target.SetDifferentialPropertySave(differential);
        target.SavePropertiesToFile(again);
        // A save of the loaded plot must match the first file line for line, in the same mode.
        EXPECT_EQ(LoadLinesFromFile(again).join(QLatin1Char('\n')).toStdString(), lines.join(QLatin1Char('\n')).toStdString())
            << differential;
    }
}

// Every case is refused, or accepted, before any object changes. A refused file leaves the
// starting plot of one channel, one legend and one annotation as it was.
TEST_F(PlotFiles, PropertiesFileCountsAreCheckedBeforeAnythingChanges) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* error;
        int channels, legends;  // after the load
    };
    // The type line's text is compared without regard to case ("plot config" is accepted). Counts
    // outside 0..1000 or not numeric name the key and the value. A count absent from the file
    // means none of those objects.
    const Case cases[] = {
        {"another type", "File Type = Plot Channel Config\r\nChannelCount = 1\r\n",
         "Error Loading Properties - Incompatible Plot Configuration File Type", 1, 1},
        {"no type", "ChannelCount = 1\r\n", "Error Loading Properties - Incompatible Plot Configuration File Type", 1, 1},
        {"huge count", "File Type = plot config\r\nChannelCount = 1000000000\r\n",
         "Error Loading Properties - Invalid ChannelCount '1000000000' (0 to 1000 allowed)", 1, 1},
        {"negative count", "File Type = Plot Config\r\nLegendCount = -1\r\n",
         "Error Loading Properties - Invalid LegendCount '-1' (0 to 1000 allowed)", 1, 1},
        {"count no number", "File Type = Plot Config\r\nLimitCount = two\r\n",
         "Error Loading Properties - Invalid LimitCount 'two' (0 to 1000 allowed)", 1, 1},
        {"z order no number", "File Type = Plot Config\r\nDataViewZVert = x\r\n",
         "Error Loading Properties - 'x' is not a valid integer value", 1, 1},
        {"counts absent: none of those", "File Type = Plot Config\r\nChannelCount = 3\r\n", "", 3, 0},
        // The whole file is checked before the plot changes: a refused file leaves it as it was.
        {"malformed value after the change", "File Type = Plot Config\r\nChannelCount = 2\r\nChannel0.Color = red\r\n",
         "Error Loading Properties - 'red' is not a valid integer value", 1, 1},
    };
    const QString file = Path("bad.txt");
    for (const Case& k : cases) {
        // A new plot per case, with one annotation added, which only a successful load removes.
        TIkPlot p;
        p.AddAnnotation();
        Write(file, k.text);
        EXPECT_EQ(iktest::ErrorOf([&] { p.LoadPropertiesFromFile(file); }), k.error) << k.name;
        EXPECT_EQ(p.ChannelCount(), k.channels) << k.name;
        EXPECT_EQ(p.LegendCount(), k.legends) << k.name;
        // One annotation remains exactly in the refused cases. Every refused case expects one
        // channel and one legend, so the expression is true just when an error is expected.
        EXPECT_EQ(p.AnnotationCount(), *k.error && k.channels == 1 && k.legends == 1 ? 1 : 0) << k.name;
        // Even a refused load must leave the layout manager enabled.
        EXPECT_TRUE(p.Master()->LayoutManager()->Enabled()) << k.name;
        EXPECT_FALSE(p.UpdateActive()) << k.name;
    }
}

TEST_F(PlotFiles, AnnotationsFileReloadsAsSavedWhateverThePlotsDefaults) {
    TIkPlot source;
    // Two annotations at the same X. The "#" in the second text exercises the escaping of that
    // character.
    for (const char* text : {"first", "second #1"}) {
        TIkPlotAnnotation* a = source.GetAnnotation(source.AddAnnotation());
        a->SetText(QString::fromUtf8(text));
        a->SetX(2.5);
    }
    // A non-default pen width on one annotation only, to tell the two apart after loading.
    source.GetAnnotation(1)->SetPenWidth(4);
    const QString file = Path("notes.txt");
    source.SaveAnnotationsToFile(file);
    // The annotations file starts with its count line.
    EXPECT_EQ(LoadLinesFromFile(file).first(), "AnnotationCount = 2");

    TIkPlot target;
    // The target's defaults differ from the source's in pen width, pen colour, brush style and
    // font colour. The loaded annotations must still match the source property for property, so
    // the file sets each of these.
    target.SetAnnotationDefaultPenWidth(0);
    target.SetAnnotationDefaultPenColor(clRed);
    target.SetAnnotationDefaultBrushStlye(bsClear);
    target.AnnotationDefaultFont()->SetColor(clYellow);
    // Three existing annotations, which the load replaces with the file's two.
    target.AddAnnotation();
    target.AddAnnotation();
    target.AddAnnotation();
    target.LoadAnnotationsFromFile(file);
    ASSERT_EQ(target.AnnotationCount(), 2);
    // Every property of each annotation is compared as text, in the order WriteAllProperties
    // produces.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(target.GetAnnotation(i)->WriteAllProperties().join(QLatin1Char('\n')).toStdString(),
                  source.GetAnnotation(i)->WriteAllProperties().join(QLatin1Char('\n')).toStdString())
            << i;

    struct Case {
        const char* name;
        QByteArray text;
        const char* error;
        int count;  // annotations after the load (2 before)
    };
    // A failed load keeps the two annotations. A count with no sections creates that many
    // annotations from nothing but the count.
    const Case cases[] = {
        {"no count line", "Annotation0.Text = x\r\n", "Error Loading Annotations - AnnotationCount not Found", 2},
        {"huge count", "AnnotationCount = 1000000000\r\n",
         "Error Loading Annotations - Invalid AnnotationCount '1000000000' (0 to 1000 allowed)", 2},
        {"malformed value", "AnnotationCount = 1\r\nAnnotation0.PenWidth = wide\r\n",
         "Error Loading Annotations - 'wide' is not a valid integer value", 2},
        {"no sections", "AnnotationCount = 3\r\n", "", 3},
        {"missing file", "", "Error Loading Annotations - Cannot open file", 2},
    };
    for (const Case& k : cases) {
        // Restores two annotations before each case, since the "no sections" case leaves three.
        target.LoadAnnotationsFromFile(file);  // two annotations to start from
        const QString bad = Path("bad.txt");
        // Removes the previous case's file, so the "missing file" case really has no file.
        QFile::remove(bad);
        // Only cases with text write a file.
        if (!k.text.isEmpty()) Write(bad, k.text);
        const std::string error = iktest::ErrorOf([&] { target.LoadAnnotationsFromFile(bad); });
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << k.name << ": " << error;
        EXPECT_EQ(target.AnnotationCount(), k.count) << k.name;
        EXPECT_FALSE(target.UpdateActive()) << k.name;
    }
}

namespace {
// Bytes the process has read through read calls so far (/proc/self/io).
qint64 BytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    // -1 means the counter is unavailable; every caller asserts a non-negative value before
    // relying on it.
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}
}  // namespace

// Each reader given a 1 GiB file of zeros must refuse it with its own message after reading less
// than 4 MiB, and must change nothing.
TEST_F(PlotFiles, AGibibyteOfZerosIsRefusedAfterItsFirstPiece) {
    // Sparse: it costs no disk.
    const QString file = Path("zeros.dat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Extending with resize writes no data, so the file holds zeros without the test writing a
        // gibibyte.
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    struct Case {
        const char* name;
        std::function<void()> load;
        const char* error;
    };
    const Case cases[] = {
        {"data file", [&] { plot->LoadDataFromFile(file); }, "Error Loading Data - Invalid Data"},
        // A text file holding a NUL byte is no text file.
        {"properties file", [&] { plot->LoadPropertiesFromFile(file); }, "Error Loading Properties - NUL Byte in Line 1"},
        {"annotations file", [&] { plot->LoadAnnotationsFromFile(file); },
         "Error Loading Annotations - NUL Byte in Line 1"},
        {"channel data file", [&] { Ch(0)->LoadDataFromFile(file, false); }, "NUL Byte in Line 1"},
        {"translation file", [&] { plot->LoadTranslationsFromFile(file); },
         "Error Loading Data - NUL Byte in Line 1"},
        {"channel properties file", [&] { Ch(0)->LoadPropertiesFromFile(file); },
         "Error Loading Properties - NUL Byte in Line 1"},
    };
    // One point in channel 0 that every refused load must leave exactly as it is.
    Ch(0)->AddXY(1, 2);
    for (const Case& k : cases) {
        const qint64 before = BytesReadSoFar();
        ASSERT_GE(before, 0);
        EXPECT_EQ(iktest::ErrorOf(k.load), k.error) << k.name;
        // The reader must stop within 4 MiB of the 1 GiB file.
        EXPECT_LT(BytesReadSoFar() - before, 4 << 20) << k.name;
        EXPECT_EQ(PointsOf(Ch(0)), (std::vector<Pt>{{1, 2}})) << k.name;
        EXPECT_EQ(plot->ChannelCount(), 2) << k.name;
    }
}

// A large file of another kind (a valid data file) given to a reader that refuses it by its first
// line is read no further than that: the reader stops after its first piece, whatever the file's
// size, with its usual refusal. A first line that never ends is judged by its beginning.
TEST_F(PlotFiles, ReadersStopAtTheFirstLineThatRefusesTheFile) {
    const QString dataFile = Path("large.dat");
    const QString oneLine = Path("one_line.dat");
    // 8 MiB: far more than the 512 KiB a refusing reader may read.
    constexpr qint64 kSize = 8 << 20;
    {
        // A valid pairs data file, a few lines of which fill 8 MiB; it is handed to readers of
        // other kinds.
        QByteArray bytes = "A(X),A(Y)\r\n";
        bytes.reserve(kSize + 16);
        while (bytes.size() < kSize) bytes += "1.5,2.25\r\n";
        Write(dataFile, bytes);
        // A second file: 8 MiB in a single line with no line break at all.
        Write(oneLine, QByteArray(kSize, 'h'));
    }
    // A translation, a point and a line width that each refused load must keep.
    plot->AddTranslation(QStringLiteral("Edit..."), QStringLiteral("Bearbeiten..."));
    Ch(0)->AddXY(1, 2);
    Ch(0)->SetTraceLineWidth(3);
    struct Case {
        const char* name;
        QString file;
        std::function<void()> load;
        const char* error;
    };
    // Each refusal is the reader's normal message for a wrong first line. With the never-ending
    // line, the reader judges the file by the line's beginning and stops there.
    const Case cases[] = {
        {"properties reader", dataFile, [&] { plot->LoadPropertiesFromFile(dataFile); },
         "Error Loading Properties - Incompatible Plot Configuration File Type"},
        {"channel properties reader", dataFile, [&] { Ch(0)->LoadPropertiesFromFile(dataFile); },
         "Error Loading Properties - Incompatible Plot Channel Configuration File Type"},
        {"annotations reader", dataFile, [&] { plot->LoadAnnotationsFromFile(dataFile); },
         "Error Loading Annotations - AnnotationCount not Found"},
        {"translation reader", dataFile, [&] { plot->LoadTranslationsFromFile(dataFile); },
         "Error Loading Data - Invalid Format - Tab Deliminator Missing"},
        {"properties reader, a first line that never ends", oneLine, [&] { plot->LoadPropertiesFromFile(oneLine); },
         "Error Loading Properties - Incompatible Plot Configuration File Type"},
        {"channel properties reader, a first line that never ends", oneLine,
         [&] { Ch(0)->LoadPropertiesFromFile(oneLine); },
         "Error Loading Properties - Incompatible Plot Channel Configuration File Type"},
        {"annotations reader, a first line that never ends", oneLine, [&] { plot->LoadAnnotationsFromFile(oneLine); },
         "Error Loading Annotations - AnnotationCount not Found"},
    };
    for (const Case& k : cases) {
        const qint64 before = BytesReadSoFar();
        ASSERT_GE(before, 0);
        EXPECT_EQ(iktest::ErrorOf(k.load), k.error) << k.name;
        const qint64 read = BytesReadSoFar() - before;
        // Each reader may read at most 512 KiB of the 8 MiB file.
        EXPECT_LT(read, 512 << 10) << k.name << ": " << read << " bytes read";
        EXPECT_EQ(PointsOf(Ch(0)), (std::vector<Pt>{{1, 2}})) << k.name;
        EXPECT_EQ(Ch(0)->TraceLineWidth(), 3) << k.name;
        EXPECT_EQ(plot->ChannelCount(), 2) << k.name;
        // The refused translation load must not have cleared the existing translation.
        EXPECT_EQ(plot->TranslationCount(), 1) << k.name;
    }
    // Files that start as the kit writes them are read to their end as before.
    const QString props = Path("p.txt"), notes = Path("n.txt"), words = Path("t.txt"), channel = Path("c.txt");
    // Files written by the plot itself start as their readers expect, so all four load in full.
    plot->SavePropertiesToFile(props);
    plot->SaveAnnotationsToFile(notes);
    plot->SaveTranslationsToFile(words);
    Ch(0)->SavePropertiesToFile(channel);
    auto other = MakePlot(1);
    other->LoadPropertiesFromFile(props);
    EXPECT_EQ(other->ChannelCount(), 2);
    // The line width set on channel 0 above comes back through the plot's properties file.
    EXPECT_EQ(other->GetChannelCustom(0)->TraceLineWidth(), 3);
    other->LoadAnnotationsFromFile(notes);
    other->LoadTranslationsFromFile(words);
    EXPECT_EQ(other->TranslationCount(), 1);
    // The channel's own properties file is loaded into a different channel, which must take its
    // line width.
    other->GetChannelCustom(1)->LoadPropertiesFromFile(channel);
    EXPECT_EQ(other->GetChannelCustom(1)->TraceLineWidth(), 3);
}

// Every line of a text data file is checked as the first one is: a NUL byte anywhere, or a line
// longer than the longest row the writer makes, is "Invalid Data"; the points of the lines before
// it stay. The file is read no further than the line that holds it. The longest row the writer
// makes reads back.
TEST_F(PlotFiles, LaterLinesWithANulOrBeyondTheLongestRowAreInvalidData) {
    // A header and one valid row, whose points every refused case must keep.
    const QByteArray head = "A(X),A(Y),B(X),B(Y)\r\n1,2,3,4\r\n";
    // The longest data line the reader accepts; the blank-line cases sit exactly at this limit and
    // one byte beyond it.
    const qsizetype most = ikplotfile::kMaxDataLine;
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Pt> a, b;
        const char* error;
    };
    // The first two cases are long runs of zeros that contain no line break. Blanks of length most
    // followed by a line break are accepted and skipped, but one more blank is refused. A row of
    // exactly most bytes, without a line break at the end of the file, is read.
    const Case cases[] = {
        {"zeros after a valid row", head + QByteArray(200000, '\0'), {{1, 2}}, {{3, 4}}, "Error Loading Data - Invalid Data"},
        {"zeros beyond the longest row", head + QByteArray(3 << 20, '\0'), {{1, 2}}, {{3, 4}},
         "Error Loading Data - Invalid Data"},
        {"a NUL inside a row", head + QByteArray("5,6,7,8\0,9\r\n10,11\r\n", 19), {{1, 2}}, {{3, 4}},
         "Error Loading Data - Invalid Data"},
        {"a NUL in a row without a line break", head + QByteArray("5,6\0", 4), {{1, 2}}, {{3, 4}},
         "Error Loading Data - Invalid Data"},
        {"a NUL in a shared-X row", "(X),A(Y)\r\n1,2\r\n" + QByteArray("3,\0\r\n", 5), {{1, 2}}, {},
         "Error Loading Data - Invalid Data"},
        {"blanks one byte beyond the longest row", head + QByteArray(most + 1, ' ') + "\r\n5,6\r\n", {{1, 2}}, {{3, 4}},
         "Error Loading Data - Invalid Data"},
        {"blanks as long as the longest row", head + QByteArray(most, ' ') + "\r\n5,6\r\n", {{1, 2}, {5, 6}}, {{3, 4}}, ""},
        {"the longest row at the end without a line break", head + QByteArray(most - 3, ' ') + "5,6", {{1, 2}, {5, 6}},
         {{3, 4}}, ""},
        {"a NUL in the compact count line", QByteArray("Compact Interval\r\n2\0\r\n", 22), {}, {},
         "Error Loading Data - Invalid Data"},
    };
    const QString file = Path("in.dat");
    for (const Case& k : cases) {
        auto p = MakePlot(2);
        Write(file, k.bytes);
        const qint64 before = BytesReadSoFar();
        const std::string error = iktest::ErrorOf([&] { p->LoadDataFromFile(file); });
        // The reader may read at most twice the line limit plus 2 MiB, whatever the file's size.
        EXPECT_LT(BytesReadSoFar() - before, 2 * most + (2 << 20)) << k.name;
        EXPECT_EQ(error, k.error) << k.name;
        EXPECT_EQ(PointsOf(p->GetChannelCustom(0)), k.a) << k.name;
        EXPECT_EQ(PointsOf(p->GetChannelCustom(1)), k.b) << k.name;
        // The points before the refused line take their own room, none asked ahead for the rest.
        EXPECT_LT(p->GetChannelCustom(0)->Capacity(), 1000) << k.name;
        EXPECT_FALSE(p->UpdateActive()) << k.name;
    }

    // The longest row the writer makes (the most channels a header line can name, every number at
    // its longest) is well within the limit and reads back.
    auto wide = std::make_unique<TIkPlot>();
    wide->DisableAllTracking();
    // Each channel takes "(X)", "(Y)" and two separators of the header at least.
    const int channels = int(ikplotfile::kMaxFirstLine / 8) - 1;
    while (wide->ChannelCount() < channels) wide->AddChannel();
    for (int i = 0; i < channels; ++i) {
        // Empty titles keep each header field short, so the header limit, and not title length,
        // decides the channel count.
        wide->GetChannel(i)->SetTitleText(QString());
        // The longest number text: each of these values is written in 22 characters, so a channel
        // takes 22 + 1 + 22 + 1 = 46 bytes of the row.
        wide->GetChannel(i)->AddXY(-1.23456789012345e-308, -9.87654321098765e-300);
    }
    wide->SetDataFileColumnSeparator(ipdfcsComma);
    const QString wideFile = Path("wide.dat");
    wide->SaveDataToFile(wideFile);
    const QByteArray bytes = Bytes(wideFile);
    const qsizetype headerEnd = bytes.indexOf("\r\n");
    // Cuts out the data row, leaving out the header with its CRLF and the row's own final CRLF.
    const QByteArray row = bytes.mid(headerEnd + 2, bytes.size() - headerEnd - 4);
    // n channels give 46 * n bytes less the one trailing separator that is not written.
    EXPECT_EQ(row.size(), qsizetype(channels) * 46 - 1);
    // The row exceeds 64 KiB, so data lines need a larger limit than the first line.
    EXPECT_GT(row.size(), 64 * 1024);
    EXPECT_LT(row.size(), ikplotfile::kMaxDataLine);
    // One channel more does not fit the header line.
    wide->AddChannel();
    wide->GetChannel(channels)->SetTitleText(QString());
    // One channel more is refused when saving, before any file is written.
    EXPECT_EQ(iktest::ErrorOf([&] { wide->SaveDataToFile(Path("wider.dat")); }).rfind("Error Saving Data - Too many channels", 0), 0u);
    wide->DeleteChannel(channels);
    // Removes the extra channel and clears the points, so the load below fills empty channels.
    for (int i = 0; i < channels; ++i) wide->GetChannel(i)->Clear();
    EXPECT_EQ(iktest::ErrorOf([&] { wide->LoadDataFromFile(wideFile); }), "");
    // Spot checks the first, middle and last channels, so the widest row has been split correctly.
    for (int i : {0, channels / 2, channels - 1}) {
        ASSERT_EQ(wide->GetChannel(i)->Count(), 1) << i;
        EXPECT_EQ(wide->GetChannel(i)->GetDataX(0), -1.23456789012345e-308) << i;
        EXPECT_EQ(wide->GetChannel(i)->GetDataY(0), -9.87654321098765e-300) << i;
    }
}

// A text file holding a NUL byte is no text file: every text reader refuses it with its own error,
// naming the line, and changes nothing, wherever the NUL is (the text does not end there: a file
// of zeros is no empty translation list).
TEST_F(PlotFiles, TextFilesHoldingANulAreRefusedAndChangeNothing) {
    // State that every refused load must keep: a translation, a point, a line width, an
    // annotation's text and an LED's colour.
    plot->AddTranslation(QStringLiteral("Edit..."), QStringLiteral("Bearbeiten..."));
    Ch(0)->AddXY(1, 2);
    Ch(0)->SetTraceLineWidth(3);
    plot->GetAnnotation(plot->AddAnnotation())->SetText(QStringLiteral("kept"));
    TIkLedRound led;
    led.SetActiveColor(clLime);
    // A single NUL byte, appended to the cases' texts.
    const QByteArray nul(1, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        std::function<void(const QString&)> load;
        const char* error;
    };
    const Case cases[] = {
        {"translation file of zeros", QByteArray(4096, '\0'), [&](const QString& f) { plot->LoadTranslationsFromFile(f); },
         "Error Loading Data - NUL Byte in Line 1"},
        {"translation file, a NUL after its pairs", "a\tx\r\nb\ty\r\n" + nul,
         [&](const QString& f) { plot->LoadTranslationsFromFile(f); }, "Error Loading Data - NUL Byte in Line 3"},
        {"translation file, a NUL inside a pair", "a\tx" + nul + "y\r\n", [&](const QString& f) { plot->LoadTranslationsFromFile(f); },
         "Error Loading Data - NUL Byte in Line 1"},
        {"properties file", "File Type = Plot Config\r\nChannelCount = 1\r\n" + nul + "\r\n",
         [&](const QString& f) { plot->LoadPropertiesFromFile(f); }, "Error Loading Properties - NUL Byte in Line 3"},
        {"channel properties file", "File Type = Plot Channel Config\r\nChannel.TraceLineWidth = 7" + nul + "\r\n",
         [&](const QString& f) { Ch(0)->LoadPropertiesFromFile(f); }, "Error Loading Properties - NUL Byte in Line 2"},
        {"annotations file", "AnnotationCount = 1\r\nAnnotation0.Text = a" + nul + "b\r\n",
         [&](const QString& f) { plot->LoadAnnotationsFromFile(f); }, "Error Loading Annotations - NUL Byte in Line 2"},
        {"component properties file", "File Type = TIkLedRound\r\nActiveColor = 255\r\n" + nul,
         [&](const QString& f) { led.LoadPropertiesFromFile(f); }, "Error Loading Properties - NUL Byte in Line 3"},
    };
    const QString file = Path("nul.txt");
    for (const Case& k : cases) {
        // Rewrites the same file for each case; the plot and LED are shared, so every case also
        // checks that no earlier case changed them.
        Write(file, k.bytes);
        EXPECT_EQ(iktest::ErrorOf([&] { k.load(file); }), k.error) << k.name;
        // ASSERT stops the test if the translation is gone, since reading its replacement would
        // then be out of range.
        ASSERT_EQ(plot->TranslationCount(), 1) << k.name;
        EXPECT_EQ(plot->GetTranslationReplacementString(0), QStringLiteral("Bearbeiten...")) << k.name;
        EXPECT_EQ(plot->ChannelCount(), 2) << k.name;
        EXPECT_EQ(PointsOf(Ch(0)), (std::vector<Pt>{{1, 2}})) << k.name;
        EXPECT_EQ(Ch(0)->TraceLineWidth(), 3) << k.name;
        ASSERT_EQ(plot->AnnotationCount(), 1) << k.name;
        EXPECT_EQ(plot->GetAnnotation(0)->Text(), QStringLiteral("kept")) << k.name;
        EXPECT_EQ(led.ActiveColor(), clLime) << k.name;
        EXPECT_FALSE(plot->UpdateActive()) << k.name;
        EXPECT_FALSE(led.UpdateActive()) << k.name;
    }
}

// A translation file loaded over the plot's own translations replaces them (the plot is told of
// each removed entry, which is no plot object).
TEST_F(PlotFiles, TranslationsLoadOverThePlotsOwn) {
    plot->AddTranslation(QStringLiteral("Edit..."), QStringLiteral("Bearbeiten..."));
    const QString file = Path("t.txt");
    // The file names two entries, one of which is the plot's existing "Edit...".
    Write(file, "None\tKeine\r\nEdit...\tÄndern...\r\n");
    plot->LoadTranslationsFromFile(file);
    // Two entries: the file's "Edit..." took the place of the plot's own and was not added beside
    // it.
    ASSERT_EQ(plot->TranslationCount(), 2);
    EXPECT_EQ(plot->GetTranslationOriginalString(0), QStringLiteral("Edit..."));
    // Deleting one entry and removing all are checked on translations that came from a file.
    plot->DeleteTranslation(0);
    EXPECT_EQ(plot->TranslationCount(), 1);
    plot->RemoveAllTranslations();
    EXPECT_EQ(plot->TranslationCount(), 0);
}

// No writer of the kit writes a NUL byte: a NUL in a text (a title, an annotation's text, a
// translation) is written as a blank, so that the file reads back.
TEST_F(PlotFiles, WritersWriteANulAsABlank) {
    // A text with a NUL between "a" and "b", given to a channel title, an annotation, and both
    // sides of a translation.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    Ch(0)->SetTitleText(withNul);
    plot->GetAnnotation(plot->AddAnnotation())->SetText(withNul);
    plot->AddTranslation(withNul, withNul);
    const QString props = Path("p.txt"), notes = Path("n.txt"), words = Path("t.txt"), channel = Path("c.txt");
    plot->SavePropertiesToFile(props);
    plot->SaveAnnotationsToFile(notes);
    plot->SaveTranslationsToFile(words);
    Ch(0)->SavePropertiesToFile(channel);
    // None of the four files may contain a NUL byte.
    for (const QString& f : {props, notes, words, channel}) EXPECT_FALSE(Bytes(f).contains('\0')) << f.toStdString();
    auto other = MakePlot(2);
    other->LoadPropertiesFromFile(props);
    // The NUL comes back as a blank: "a b".
    EXPECT_EQ(other->GetChannelCustom(0)->TitleText(), QStringLiteral("a b"));
    other->LoadAnnotationsFromFile(notes);
    ASSERT_EQ(other->AnnotationCount(), 1);
    EXPECT_EQ(other->GetAnnotation(0)->Text(), QStringLiteral("a b"));
    other->LoadTranslationsFromFile(words);
    ASSERT_EQ(other->TranslationCount(), 1);
    EXPECT_EQ(other->GetTranslationOriginalString(0), QStringLiteral("a b"));
    other->GetChannelCustom(1)->LoadPropertiesFromFile(channel);
    EXPECT_EQ(other->GetChannelCustom(1)->TitleText(), QStringLiteral("a b"));
}

// A compact file's values that are not finite: +INF (above 1.5e38) ends the read; NaN and -INF
// are passed over as a hole (1e38) is, so no later point takes its X from them.
TEST_F(PlotFiles, CompactReaderPassesOverValuesThatAreNotFinite) {
    // Compact cases with values that are not finite. No case raises an error, and none may leave
    // an X that is not finite.
    const float inf = INFINITY;
    const QByteArray compact2 = "Compact Interval\r\n2\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Pt> a, b;
    };
    // In "+INF X ends the read", row 1's X is +INF, so only row 0 is kept. In "+INF Y ends the
    // read", reading stops at B's Y in row 2, after A's (2,5) was taken, so the 7 and 8 that
    // follow are never read.
    const Case cases[] = {
        {"-INF X in row 0 as a hole there", compact2 + Singles({-inf, 1, 0, 2, 1, 3, 1, 4, 5, 6, 2e38f}),
         {{1, 3}, {0, 5}}, {{0, 2}, {1, 4}, {2, 6}}},
        {"-INF X in row 1 as a hole there", compact2 + Singles({0, 1, 0, 2, -inf, 3, 1, 4, 5, 6, 2e38f}),
         {{0, 1}, {0, 5}}, {{0, 2}, {1, 4}, {2, 6}}},
        {"-INF Y in row 1 as a hole there", compact2 + Singles({0, 1, 0, 2, 1, -inf, 1, 4, 5, 6, 2e38f}), {{0, 1}, {0, 5}},
         {{0, 2}, {1, 4}, {2, 6}}},
        {"-INF Y in row 0 keeps the X of the later rows", compact2 + Singles({0, -inf, 0, 2, 1, 3, 1, 4, 5, 6, 2e38f}),
         {{1, 3}, {0, 5}}, {{0, 2}, {1, 4}, {2, 6}}},
        {"+INF X ends the read", compact2 + Singles({0, 1, 0, 2, inf, 3, 1, 4, 5, 6, 2e38f}), {{0, 1}}, {{0, 2}}},
        {"+INF Y ends the read", compact2 + Singles({0, 1, 0, 2, 1, 3, 1, 4, 5, inf, 7, 8, 2e38f}), {{0, 1}, {1, 3}, {2, 5}},
         {{0, 2}, {1, 4}}},
    };
    const QString file = Path("in.cmp");
    for (const Case& k : cases) {
        auto p = MakePlot(2);
        Write(file, k.bytes);
        // Every case is accepted without an error.
        EXPECT_EQ(iktest::ErrorOf([&] { p->LoadDataFromFile(file); }), "") << k.name;
        EXPECT_EQ(PointsOf(p->GetChannelCustom(0)), k.a) << k.name;
        EXPECT_EQ(PointsOf(p->GetChannelCustom(1)), k.b) << k.name;
        // Whatever is skipped, each point's X must be finite.
        for (int c = 0; c < 2; ++c)
            for (const Pt& pt : PointsOf(p->GetChannelCustom(c))) EXPECT_TRUE(std::isfinite(pt.X)) << k.name;
    }
    // The text readers still carry NAN and INF both ways.
    Ch(0)->AddXY(1, std::nan(""));
    Ch(0)->AddXY(2, INFINITY);
    Ch(0)->AddXY(3, -INFINITY);
    plot->SaveDataToFile(Path("nan.txt"));
    auto other = MakePlot(2);
    other->LoadDataFromFile(Path("nan.txt"));
    EXPECT_EQ(PointsOf(other->GetChannelCustom(0)), PointsOf(Ch(0)));
}

// Titles holding separators, line breaks, control characters, the shared-X mark or great length.
// Each is written so that both the data file and the log read back, for both separators.
TEST_F(PlotFiles, TitlesAreWrittenSoThatTheFileReadsBackAsWritten) {
    struct Case {
        const char* name;
        QString title0, title1;
        // Only the first header field is compared, since that is where the shared-X mark would
        // change how the file is read.
        std::string field0;  // the header's first field as written ("": not checked)
        std::string field0Tab = "";  // with tabs, when it differs
    };
    // A first field that would start with "(X)" or "(x)" gets a leading blank, so the pairs reader
    // is still chosen. A comma in a title becomes ";" only with the comma separator. Tabs, line
    // breaks and other control characters become blanks.
    const Case cases[] = {
        {"plain", QStringLiteral("Gain"), QStringLiteral("B"), "Gain(X)"},
        {"empty first title", QString(), QStringLiteral("B"), " (X)"},
        {"first title starts with the shared-X mark", QStringLiteral("(X) time"), QString(), " (X) time(X)"},
        {"the mark in lower case", QStringLiteral("(x)"), QStringLiteral("B"), " (x)(X)"},
        {"the mark later is harmless", QStringLiteral("A"), QStringLiteral("(X)"), "A(X)"},
        {"tab", QStringLiteral("a\tb"), QStringLiteral("c\td"), "a b(X)"},
        {"comma", QStringLiteral("Gain, dB"), QStringLiteral("x,y"), "Gain; dB(X)", "Gain, dB(X)"},
        {"line breaks", QStringLiteral("line 1\r\nline 2"), QStringLiteral("a\nb\rc"), "line 1  line 2(X)"},
        {"NUL and other controls", QString(QChar(0)) + QStringLiteral("a") + QChar(0x1B), QStringLiteral("B"), " a (X)"},
        {"long titles are shortened to keep the header readable", QString(40000, QLatin1Char('w')),
         QString(40000, QLatin1Char('v')), ""},
    };
    for (const Case& k : cases) {
        for (TIkPlotDataFileColumnSeparator separator : {ipdfcsComma, ipdfcsTab}) {
            // The actual delimiter byte, used to split the written header.
            const char sep = separator == ipdfcsComma ? ',' : '\t';
            const std::string name = std::string(k.name) + (sep == ',' ? ", comma" : ", tab");
            auto p = MakePlot(2);
            p->SetDataFileColumnSeparator(separator);
            p->GetChannel(0)->SetTitleText(k.title0);
            p->GetChannel(1)->SetTitleText(k.title1);
            p->GetChannel(0)->AddXY(1, 2);
            p->GetChannel(0)->AddXY(3, 4);
            p->GetChannel(1)->AddXY(10, 20);
            const QString file = Path("titles.txt");
            p->SaveDataToFile(file);
            const QByteArray bytes = Bytes(file);
            const QByteArray header = bytes.left(bytes.indexOf("\r\n"));
            // The written header must stay below the 64 KiB first-line limit, even with two
            // 40000-character titles.
            EXPECT_LT(header.size(), 64 * 1024 - 1) << name;
            // Four fields, the titles as written where they can be.
            const QList<QByteArray> fields = header.split(sep);
            ASSERT_EQ(fields.size(), 4) << name << ": " << header.left(200).toStdString();
            // The tab form's expected field is used only where it differs from the comma form's.
            const std::string field0 = sep == '\t' && !k.field0Tab.empty() ? k.field0Tab : k.field0;
            if (!field0.empty()) {
                EXPECT_EQ(fields[0].toStdString(), field0) << name;
            }
            // The last field must still end in "(Y)", however long channel B's title is.
            EXPECT_TRUE(fields[3].endsWith("(Y)")) << name;
            auto other = MakePlot(2);
            EXPECT_EQ(iktest::ErrorOf([&] { other->LoadDataFromFile(file); }), "") << name;
            EXPECT_EQ(PointsOf(other->GetChannelCustom(0)), PointsOf(p->GetChannelCustom(0))) << name;
            EXPECT_EQ(PointsOf(other->GetChannelCustom(1)), PointsOf(p->GetChannelCustom(1))) << name;

            // The log's header alike: it reads back through the shared-X reader.
            auto logging = MakePlot(2);
            logging->SetDataFileColumnSeparator(separator);
            logging->GetChannel(0)->SetTitleText(k.title0);
            logging->GetChannel(1)->SetTitleText(k.title1);
            logging->SetLogFileName(Path("titles.log"));
            logging->LogActivate(false);
            // One logged row at X 5, with values 1 and 2.
            logging->AddDataArray(5, QVariantList{1.0, 2.0});
            logging->LogDeactivate();
            auto fromLog = MakePlot(2);
            EXPECT_EQ(iktest::ErrorOf([&] { fromLog->LoadDataFromFile(Path("titles.log")); }), "") << name;
            EXPECT_EQ(PointsOf(fromLog->GetChannelCustom(0)), (std::vector<Pt>{{5, 1}})) << name;
            EXPECT_EQ(PointsOf(fromLog->GetChannelCustom(1)), (std::vector<Pt>{{5, 2}})) << name;
        }
    }
}

namespace {
// A shown plot of two channels with points, two annotations (a rectangle and a polygon) and a
// legend, at a fixed size: what a refused file must leave as it is.
std::unique_ptr<TIkPlot> FurnishedPlot() {
    // Fixed bounds and axes from 0 to 10, so renders before and after a load can be compared pixel
    // for pixel.
    auto p = std::make_unique<TIkPlot>();
    p->SetBounds(0, 0, 420, 300);
    p->AddChannel();
    p->GetChannel(0)->SetColor(clYellow);
    p->GetChannel(1)->SetColor(clAqua);
    p->GetChannel(1)->SetTitleText(QStringLiteral("Second"));
    p->DisableAllTracking();
    p->GetXAxis(0)->SetMin(0);
    p->GetXAxis(0)->SetSpan(10);
    p->GetYAxis(0)->SetMin(0);
    p->GetYAxis(0)->SetSpan(10);
    for (int i = 0; i <= 10; ++i) {
        // Eleven points per channel, with Y varying by i % 3 and i % 4, so both traces cross the
        // view.
        p->GetChannel(0)->AddXY(i, i % 3 + 2);
        p->GetChannel(1)->AddXY(i, 8 - i % 4);
    }
    TIkPlotAnnotation* box = p->GetAnnotation(p->AddAnnotation());
    box->SetStyle(ipasRectangle);
    // Comma expressions set four values in one statement.
    box->SetX(30), box->SetY(60), box->SetWidth(20), box->SetHeight(15);
    box->SetBrushColor(clBlue);
    TIkPlotAnnotation* corners = p->GetAnnotation(p->AddAnnotation());
    corners->SetStyle(ipasPolygon);
    corners->SetBrushColor(clFuchsia);
    // Three corners for the polygon annotation.
    for (auto [x, y] : {std::pair{60.0, 20.0}, {80.0, 25.0}, {70.0, 45.0}}) corners->PolyPointAdd(x, y);
    return p;
}

// The state a refused load must keep: the plot's three files as it writes them.
QByteArray StateOf(TIkPlotComponent* p, const QTemporaryDir& dir) {
    // A refused load must leave all three saved forms byte for byte as before, together with the
    // rendered image that the test checks separately.
    const QString props = dir.filePath(QStringLiteral("state.props")), notes = dir.filePath(QStringLiteral("state.notes")),
                  data = dir.filePath(QStringLiteral("state.data"));
    p->SavePropertiesToFile(props);
    p->SaveAnnotationsToFile(notes);
    p->SaveDataToFile(data);
    // The separator lines keep a change in one file from being hidden by a shift in another.
    return Bytes(props) + "\n--\n" + Bytes(notes) + "\n--\n" + Bytes(data);
}
}  // namespace

TEST_F(PlotFiles, RefusedPropertiesAndAnnotationsFilesChangeNothing) {
    // A valid properties file of one channel and one of each other object, to which every case
    // appends one value that is refused.
    const QByteArray props = "File Type = Plot Config\r\nChannelCount = 1\r\nXAxisCount = 1\r\nYAxisCount = 1\r\n"
                             "LegendCount = 1\r\nDataViewCount = 1\r\n";
    // A valid annotations file of two annotations, to which every case appends one refused line.
    const QByteArray notes = "AnnotationCount = 2\r\nAnnotation0.Text = first\r\n";
    struct Case {
        const char* name;
        bool properties;  // else an annotations file
        QByteArray text;
        const char* error;
        bool logging = false;  // the plot logs while it loads
    };
    // Refusals include values that do not convert, setters that refuse a value, a ring size the
    // store cannot hold, a setting locked by logging, a corner without its Y, and a picture that
    // is not Base64 or does not decode. Each must leave the plot unchanged.
    const Case cases[] = {
        {"malformed axis value", true, props + "XAxis0.Span = abc\r\n",
         "Error Loading Properties - 'abc' is not a valid floating point value"},
        {"malformed value of the last object", true, props + "DataView0.Layer = x\r\n",
         "Error Loading Properties - 'x' is not a valid integer value"},
        {"malformed value of the plot itself", true, props + "Channel0.Color = 255\r\nBackGroundColor = navy\r\n",
         "Error Loading Properties - 'navy' is not a valid integer value"},
        {"a value the channel's setter refuses", true, props + "Channel0.RingBufferSize = -5\r\n",
         "Error Loading Properties - Ring buffer size out of Range"},
        {"a ring size the store cannot hold", true, props + "Channel0.RingBufferSize = 2000000000\r\n",
         "Error Loading Properties - Exceed Maximum List Size"},
        {"a setting that logging locks", true, props + "DataFileFormat = 1\r\n",
         "Error Loading Properties - Data File Format can not be changed while logging active", true},
        {"malformed annotation value", false, notes + "Annotation1.PenWidth = wide\r\n",
         "Error Loading Annotations - 'wide' is not a valid integer value"},
        {"malformed corner", false, notes + "Annotation1.PolyPoint0 = 1;x\r\n",
         "Error Loading Annotations - 'x' is not a valid floating point value"},
        {"corner without its Y", false, notes + "Annotation1.PolyPoint0 = 1\r\n",
         "Error Loading Annotations - Invalid corner PolyPoint0 '1'"},
        {"picture not in Base64", false, notes + "Annotation1.Image = %%%\r\n",
         "Error Loading Annotations - Invalid picture of Image"},
        {"picture that is no picture", false, notes + "Annotation1.Image = aGVsbG8gd29ybGQ=\r\n",
         "Error Loading Annotations - "},
    };
    const QString file = Path("refused.txt");
    for (const Case& k : cases) {
        auto p = FurnishedPlot();
        // Only the DataFileFormat case logs, so that the setting is locked while the file is
        // applied.
        if (k.logging) {
            p->SetLogFileName(Path("refused.log"));
            p->LogActivate(false);
        }
        // The render and saved state are taken before the load, after logging has started, so the
        // log's effect is part of the baseline.
        const QImage before = p->RenderImage();
        const QByteArray state = StateOf(p.get(), dir);
        Write(file, k.text);
        int loaded = 0;
        // The after-load event must not fire for a refused file.
        p->OnAfterLoadProperties = TNotifyEvent([&](QObject*) { ++loaded; });
        const std::string error =
            iktest::ErrorOf([&] { k.properties ? void(p->LoadPropertiesFromFile(file)) : p->LoadAnnotationsFromFile(file); });
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << k.name << ": " << error;
        // Even the case that names only a prefix must have some text after it.
        EXPECT_GT(error.size(), std::strlen("Error Loading Annotations - ")) << k.name;
        EXPECT_EQ(loaded, 0) << k.name;
        // A refused load must not end logging.
        EXPECT_EQ(p->LoggingActive(), k.logging) << k.name;
        // The saved properties, annotations and data must all be unchanged.
        EXPECT_EQ(StateOf(p.get(), dir).toStdString(), state.toStdString()) << k.name;
        EXPECT_TRUE(p->Master()->LayoutManager()->Enabled()) << k.name;
        EXPECT_FALSE(p->UpdateActive()) << k.name;
        const QImage after = p->RenderImage();
        // The render after the refusal must equal the one before, pixel for pixel.
        EXPECT_TRUE(after == before) << k.name;
        // Ends logging, so the log file is free for the next case.
        if (k.logging) p->LogDeactivate();
    }
    // What was shown: both channels' traces and both annotations.
    auto p = FurnishedPlot();
    // Proves the plot the refusals left alone actually draws both traces and both filled
    // annotations, so comparing its images means something.
    const QImage shown = kovatest::RenderAndSave(p.get(), QStringLiteral("ik_plot_files_refused_load_keeps"));
    int yellow = 0, aqua = 0, blue = 0, fuchsia = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const TColor c = iktest::Px(shown, x, y);
            // Counts exact-colour pixels; each sum adds one for a matching pixel.
            yellow += c == clYellow, aqua += c == clAqua, blue += c == clBlue, fuchsia += c == clFuchsia;
        }
    EXPECT_GT(yellow, 50);
    EXPECT_GT(aqua, 50);
    EXPECT_GT(blue, 100);
    EXPECT_GT(fuchsia, 100);
}

namespace {
// A plot whose axes run from 0 to 100, for annotations in percent and in channel coordinates.
std::unique_ptr<TIkPlot> AnnotationPlot() {
    // Both axes span 0 to 100, so annotation positions read the same whether taken as percent or
    // as channel coordinates.
    auto p = std::make_unique<TIkPlot>();
    p->SetBounds(0, 0, 420, 300);
    p->DisableAllTracking();
    // The polygon annotation refers to the channel by this name.
    p->GetChannel(0)->SetName(QStringLiteral("Ref"));
    for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(p->GetXAxis(0)), static_cast<TIkPlotAxis*>(p->GetYAxis(0))}) {
        a->SetMin(0);
        a->SetSpan(100);
    }
    return p;
}

// 16 by 12 pixels: a black border, an orange block and one green pixel, so any change to the
// picture in the round trip alters the render.
QImage Picture16() {
    QImage i(16, 12, QImage::Format_RGB32);
    i.fill(qRgb(0, 0, 0));
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 14; ++x) i.setPixel(x, y, qRgb(255, 128, 0));
    i.setPixel(5, 5, qRgb(0, 255, 0));
    return i;
}
}  // namespace

TEST_F(PlotFiles, EveryAnnotationKindRoundTripsOnTheRenderedPlot) {
    // Under a German locale, values and corners are written with decimal commas, as the PolyPoint0
    // line checked below shows.
    LocaleScope german(QLocale::German);  // decimal commas in the values and the corners
    auto source = AnnotationPlot();
    // Twelve styles, added in this order, so the annotation index equals the position here: the
    // image is Annotation5 and the polygon Annotation10.
    const TIkPlotAnnotationStyle styles[] = {ipasText,      ipasLine,    ipasRectangle, ipasLineX,
                                             ipasLineY,     ipasImage,   ipasTextRectangle, ipasEllipse,
                                             ipasTextBox,   ipasEllipse2, ipasPolygon,  ipasRectangle2};
    TBitmap own;
    own.SetImage(Picture16());
    for (TIkPlotAnnotationStyle style : styles) {
        const QImage before = source->RenderImage();
        TIkPlotAnnotation* a = source->GetAnnotation(source->AddAnnotation());
        // The style's enum value spreads positions and colours, so annotations of different styles
        // differ.
        const int i = int(style);
        a->SetStyle(style);
        // Fractional positions such as the 0.5 in X and the .25 in Y2 exercise the decimal comma.
        a->SetX(10 + 7 * i + 0.5), a->SetY(15 + 6 * i);
        a->SetX2(20 + 7 * i), a->SetY2(22.25 + 6 * i);
        a->SetWidth(9.5), a->SetHeight(7);
        a->SetPenColor(TColorOf(0x2040F0 + 0x1008 * i));
        a->SetBrushColor(TColorOf(0x30A010 + 0x0810 * i));
        a->SetText(QStringLiteral("k%1").arg(i));
        if (style == ipasImage) a->SetImage(&own);
        if (style == ipasPolygon) {
            a->SetReference(iprtChannel);
            a->SetChannelName(QStringLiteral("Ref"));
            // Four corners in channel coordinates, in the polygon's own "x;y" form.
            for (auto [x, y] : {std::pair{60.5, 70.25}, {90.0, 75.0}, {80.0, 95.5}, {62.0, 88.0}}) a->PolyPointAdd(x, y);
        }
        // Each kind added draws something, and the plot draws the same after a round trip.
        auto alone = AnnotationPlot();
        alone->AddAnnotation();
        const QString file = Path("one.notes");
        source->SaveAnnotationsToFile(file);
        alone->LoadAnnotationsFromFile(file);
        ASSERT_EQ(alone->AnnotationCount(), source->AnnotationCount()) << i;
        TIkPlotAnnotation* b = alone->GetAnnotation(alone->AnnotationCount() - 1);
        // The corners must come back in the same number.
        EXPECT_EQ(b->PolyPointsCount(), a->PolyPointsCount()) << i;
        // Only the image style carries a picture, and it must survive the round trip.
        EXPECT_EQ(b->Image() != nullptr && !b->Image()->Empty(), style == ipasImage) << i;
        const QImage original = source->RenderImage(), reloaded = alone->RenderImage();
        // The reloaded plot must render identically to the source.
        EXPECT_TRUE(reloaded == original) << "style " << i;
        // Adding each style must change the picture; otherwise the equality check above would
        // prove nothing.
        EXPECT_FALSE(original == before) << "style " << i;
    }
    const QString file = Path("all.notes");
    source->SaveAnnotationsToFile(file);
    auto target = AnnotationPlot();
    target->LoadAnnotationsFromFile(file);
    const QImage original = kovatest::RenderAndSave(source.get(), QStringLiteral("ik_plot_files_annotations_saved"));
    const QImage reloaded = kovatest::RenderAndSave(target.get(), QStringLiteral("ik_plot_files_annotations_reloaded"));
    EXPECT_TRUE(reloaded == original);

    // The new lines follow each annotation's published ones; no published line changes.
    const QStringList lines = LoadLinesFromFile(file);
    // The polygon's first corner is written as "x;y" with decimal commas.
    EXPECT_TRUE(lines.contains(QStringLiteral("Annotation10.PolyPoint0 = 60,5;70,25"))) << lines.filter(QStringLiteral("Annotation10.")).join(QLatin1Char('|')).toStdString();
    // The picture is written as one line of Base64.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Annotation5\\.Image = [A-Za-z0-9+/=]+$"))).size(), 1);
    // The file's lines without corners and pictures: the count line, then each annotation's
    // properties written by WritePropertiesToList.
    QStringList published{QStringLiteral("AnnotationCount = 12")};
    for (int i = 0; i < source->AnnotationCount(); ++i)
        WritePropertiesToList(source->GetAnnotation(i), QStringLiteral("Annotation%1").arg(i), published, false);
    QStringList withoutExtras = lines;
    // Removing the corner and picture lines must leave exactly the published lines, so the extra
    // lines only add.
    withoutExtras.removeIf([](const QString& l) { return l.contains(QStringLiteral(".PolyPoint")) || l.contains(QStringLiteral(".Image =")); });
    EXPECT_EQ(withoutExtras.join(QLatin1Char('\n')).toStdString(), published.join(QLatin1Char('\n')).toStdString());

    // A reader that knows only the published lines (each section through ReadPropertiesFromList)
    // passes over the new ones and gets what the new reader gets but corners and picture.
    {
        // Each section is read through ReadPropertiesFromList alone, which consumes its lines from
        // rest.
        auto old = AnnotationPlot();
        QStringList rest = lines;
        rest.removeFirst();
        for (int i = 0; i < 12; ++i) {
            const TIkPropertyReadResult r =
                ReadPropertiesFromList(old->GetAnnotation(old->AddAnnotation()), QStringLiteral("Annotation%1").arg(i), rest);
            // Unknown counts the lines the list reader passed over: four corners in Annotation10
            // and the picture in Annotation5.
            EXPECT_EQ(r.Unknown, i == 10 ? 4 : i == 5 ? 1 : 0) << i;
        }
        // Every line was claimed by a section, so nothing remains.
        EXPECT_TRUE(rest.isEmpty());
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(old->GetAnnotation(i)->WriteAllProperties(), target->GetAnnotation(i)->WriteAllProperties()) << i;
    }
    // A file written without the new lines loads as it did: no corners, no picture.
    Write(Path("old.notes"), published.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    auto fromOld = AnnotationPlot();
    fromOld->LoadAnnotationsFromFile(Path("old.notes"));
    ASSERT_EQ(fromOld->AnnotationCount(), 12);
    EXPECT_EQ(fromOld->GetAnnotation(10)->PolyPointsCount(), 0);
    EXPECT_TRUE(fromOld->GetAnnotation(5)->Image() == nullptr || fromOld->GetAnnotation(5)->Image()->Empty());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fromOld->GetAnnotation(i)->WriteAllProperties(), target->GetAnnotation(i)->WriteAllProperties()) << i;
    // Lines the reader does not know are passed over, the new ones among them too.
    QStringList unknown = lines;
    unknown.insert(unknown.indexOf(QStringLiteral("Annotation10.PolyPoint0 = 60,5;70,25")),
                   QStringLiteral("Annotation10.PolyPointer = 7"));
    unknown.insert(2, QStringLiteral("Annotation0.SomethingNew = 1"));
    Write(Path("unknown.notes"), unknown.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    auto fromUnknown = AnnotationPlot();
    fromUnknown->LoadAnnotationsFromFile(Path("unknown.notes"));
    ASSERT_EQ(fromUnknown->AnnotationCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fromUnknown->GetAnnotation(i)->WriteAllProperties(), target->GetAnnotation(i)->WriteAllProperties()) << i;
        // The inserted "PolyPointer" line must not add a corner.
        EXPECT_EQ(fromUnknown->GetAnnotation(i)->PolyPointsCount(), target->GetAnnotation(i)->PolyPointsCount()) << i;
    }
    // The render must still equal the original.
    EXPECT_TRUE(kovatest::RenderAndSave(fromUnknown.get(), QStringLiteral("ik_plot_files_annotations_unknown_lines")) == original);
}

// Each text reader given a valid first line and then one long line (1.5 MiB: many of the
// reader's pieces, with two-byte characters across their ends): what it reads, keeps and paints.
// A long text is kept whole, as the file has it; a long value that does not convert is refused,
// and the error quotes its beginning only; a line without the tab a translation needs is refused
// where it ends, however long, and the file is read no further.
TEST_F(PlotFiles, AValidFirstLineThenALongLine) {
    // The long line's bytes: ASCII with "#35" (a property file's escaped "#") and a two-byte GBK
    // character every 7 bytes, so that characters lie across the ends of the reader's pieces.
    constexpr qsizetype kRepeats = (3 << 19) / 7 + 1;
    const QByteArray longBytes = QByteArray("a#35c\xC3\xFB").repeated(kRepeats);
    const QString asWritten = QStringLiteral("a#35c名").repeated(kRepeats);  // as a translation keeps it
    const QString unescaped = QStringLiteral("a#c名").repeated(kRepeats);    // as a property keeps it
    // 1.5 MiB of one letter: a value that never converts to a number.
    const QByteArray junk = QByteArray(3 << 19, 'x');
    // The error quotes only the first 64 characters of the value, followed by "...".
    const QString junkError = QStringLiteral("'") + QString(64, QChar('x')) + QStringLiteral("...' is not a valid floating point value");
    // Lines after the long one: a reader that stops at it never reads them.
    const QByteArray tail = QByteArray("more\ttext\r\n").repeated(400000);

    struct Case {
        const char* name;
        QByteArray bytes;
        std::function<void(TIkPlot&, const QString&)> load;
        QString error;
        std::function<void(TIkPlot&)> kept;
        // Negative means the default bound: the file's size plus two pieces.
        qint64 readAtMost;  // bytes read, beyond the file's first bytesBefore
    };
    TIkLedRectangle led;
    led.SetBounds(0, 0, 200, 40);
    // Summarises each translation as original, "->", the first 20 characters of the replacement,
    // then its length, for example "Edit...->Bearbeiten...13".
    auto entries = [](TIkPlot& p) {
        QStringList out;
        for (int i = 0; i < p.TranslationCount(); ++i)
            out << p.GetTranslationOriginalString(i) + "->" + p.GetTranslationReplacementString(i).left(20) +
                       QString::number(p.GetTranslationReplacementString(i).size());
        return out;
    };
    // The size of the reader's pieces as this test assumes it; the read bounds allow two of them.
    const qint64 piece = 64 << 10;
    const Case cases[] = {
        {"translation file, a long replacement", "Edit...\tBearbeiten...\r\nlong\t" + longBytes + "\r\n",
         [](TIkPlot& p, const QString& f) { p.LoadTranslationsFromFile(f); }, "",
         [&](TIkPlot& p) {
             // The file's "Edit..." replaces the plot's own, and "long" is listed first.
             ASSERT_EQ(p.TranslationCount(), 2);
             EXPECT_EQ(p.GetTranslationOriginalString(0), QStringLiteral("long"));
             EXPECT_TRUE(p.GetTranslationReplacementString(0) == asWritten);
             EXPECT_EQ(p.GetTranslationReplacementString(1), QStringLiteral("Bearbeiten..."));
             // Translating "long" returns the whole 1.5 MiB replacement, not a shortened one.
             EXPECT_EQ(p.TranslateText(QStringLiteral("long")).size(), asWritten.size());
         },
         -1},
        {"translation file, a long line without a tab", "a\tb\r\n" + longBytes + "\r\n" + tail,
         [](TIkPlot& p, const QString& f) { p.LoadTranslationsFromFile(f); },
         "Error Loading Data - Invalid Format - Tab Deliminator Missing",
         [&](TIkPlot& p) { EXPECT_EQ(entries(p), QStringList{"Edit...->Bearbeiten...13"}); },
         longBytes.size() + 5 + 2 * piece},
        {"annotations file, a long text", "AnnotationCount = 1\r\nAnnotation0.Text = " + longBytes + "\r\n",
         [](TIkPlot& p, const QString& f) { p.LoadAnnotationsFromFile(f); }, "",
         [&](TIkPlot& p) {
             ASSERT_EQ(p.AnnotationCount(), 1);
             EXPECT_TRUE(p.GetAnnotation(0)->Text() == unescaped);
             // Shown in the middle of the view, it runs across the whole view.
             p.SetBounds(0, 0, 420, 300);
             p.GetAnnotation(0)->SetX(50);
             p.GetAnnotation(0)->SetY(50);
             const QImage image = p.RenderImage();
             // Recalculates the layout so DrawRect gives the data view's current rectangle.
             p.ReCalcLayout();
             const TRect view = p.GetDataView(0)->DrawRect();
             // Looks for a bright pixel in 17 rows around the view's vertical middle, between x0
             // and x1.
             auto shows = [&](int x0, int x1) {
                 for (int y = (view.Top + view.Bottom) / 2 - 8; y <= (view.Top + view.Bottom) / 2 + 8; ++y)
                     for (int x = x0; x < x1; ++x)
                         if (qRed(image.pixel(x, y)) > 160 && qGreen(image.pixel(x, y)) > 160 && qBlue(image.pixel(x, y)) > 160)
                            return true;
                 return false;
             };
             // The text must show at both edges of the view.
             EXPECT_TRUE(shows(view.Left + 2, view.Left + 40));
             EXPECT_TRUE(shows(view.Right - 40, view.Right - 2));
         },
         -1},
        {"annotations file, a long value that is no number",
         "AnnotationCount = 1\r\nAnnotation0.X = " + junk + "\r\n",
         [](TIkPlot& p, const QString& f) { p.LoadAnnotationsFromFile(f); },
         "Error Loading Annotations - " + junkError, [](TIkPlot& p) { EXPECT_EQ(p.AnnotationCount(), 0); }, -1},
        {"annotations file, a long line without a name", "AnnotationCount = 1\r\n" + longBytes + "\r\n",
         [](TIkPlot& p, const QString& f) { p.LoadAnnotationsFromFile(f); }, "",
         [](TIkPlot& p) {
             // A long line with no name is passed over, and the annotation keeps an empty text.
             ASSERT_EQ(p.AnnotationCount(), 1);
             EXPECT_EQ(p.GetAnnotation(0)->Text(), QString());
         },
         -1},
        {"properties file, a long caption", "File Type = Plot Config\r\nLabelCount = 1\r\nLabel0.Caption = " + longBytes + "\r\n",
         [](TIkPlot& p, const QString& f) { p.LoadPropertiesFromFile(f); }, "",
         [&](TIkPlot& p) {
             // The escaped "#35" comes back as "#" in the caption.
             EXPECT_TRUE(p.GetLabel(0)->Caption() == unescaped);
             p.SetBounds(0, 0, 420, 300);
             EXPECT_FALSE(p.RenderImage().isNull());
         },
         -1},
        {"properties file, a long value that is no number", "File Type = Plot Config\r\nChannelCount = 1\r\nChannel0.TraceLineWidth = " + junk,
         [](TIkPlot& p, const QString& f) { p.LoadPropertiesFromFile(f); },
         "Error Loading Properties - " + junkError.left(junkError.indexOf(QLatin1String(" is not"))) + " is not a valid integer value",
         [](TIkPlot& p) { EXPECT_EQ(p.ChannelCount(), 2); }, -1},
        {"channel properties file, a long title", "File Type = Plot Channel Config\r\nChannel.TitleText = " + longBytes + "\r\n",
         [](TIkPlot& p, const QString& f) { p.GetChannelCustom(0)->LoadPropertiesFromFile(f); }, "",
         [&](TIkPlot& p) { EXPECT_TRUE(p.GetChannelCustom(0)->TitleText() == unescaped); }, -1},
        {"channel data file, a long value that is no number", "1,2\r\n3," + junk + "\r\n5,6\r\n",
         [](TIkPlot& p, const QString& f) { p.GetChannelCustom(0)->LoadDataFromFile(f, true); }, junkError,
         [](TIkPlot& p) { EXPECT_EQ(PointsOf(p.GetChannelCustom(0)), (std::vector<Pt>{{1, 2}})); }, -1},
        {"channel data file, a long line of blanks", "1,2\r\n" + QByteArray(3 << 19, ' ') + "\r\n5,6",
         [](TIkPlot& p, const QString& f) { p.GetChannelCustom(0)->LoadDataFromFile(f, true); }, "",
         [](TIkPlot& p) { EXPECT_EQ(PointsOf(p.GetChannelCustom(0)), (std::vector<Pt>{{1, 2}, {5, 6}})); }, -1},
        {"component properties file, a long label", "ShowReflection = 0\r\nCenterLabelText = " + longBytes + "\r\n",
         [&](TIkPlot&, const QString& f) { led.LoadPropertiesFromFile(f); }, "",
         [&](TIkPlot&) {
             // The LED's label is kept whole and unescaped, and the LED still renders.
             EXPECT_TRUE(led.CenterLabelText() == unescaped);
             EXPECT_FALSE(led.RenderImage().isNull());
         },
         -1},
    };
    const QString file = Path("long.txt");
    for (const Case& k : cases) {
        // A fresh plot with one translation per case, so each case's checks see only its own load.
        auto p = MakePlot(2);
        p->AddTranslation(QStringLiteral("Edit..."), QStringLiteral("Bearbeiten..."));
        Write(file, k.bytes);
        const qint64 before = BytesReadSoFar();
        const QString error = QString::fromStdString(iktest::ErrorOf([&] { k.load(*p, file); }));
        const qint64 read = BytesReadSoFar() - before;
        EXPECT_EQ(error, k.error) << k.name;
        // Bounds the bytes read: by default the file's size plus two pieces, and for the tab case
        // a point well before the tail.
        EXPECT_LE(read, k.readAtMost < 0 ? k.bytes.size() + 2 * piece : k.readAtMost) << k.name;
        k.kept(*p);
        // kept's assertions carry no case name, so this adds it. FAIL also returns from the test,
        // which ends the loop.
        if (HasFailure()) FAIL() << k.name;
    }
}
