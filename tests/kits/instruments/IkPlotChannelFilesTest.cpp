// A channel's own files: the log of new points (buffered, appended, overflowing), the data file in
// a point and a comma locale and with either column separator, the properties file, and the line
// channel's colours read back from a window definition.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/kits/instruments/IkTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <QLocale>
#include <QTemporaryDir>

namespace {

QString Text(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromLatin1(f.readAll());
}

void Write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The default locale for the time of a test.
struct LocaleScope {
    QLocale saved;
    explicit LocaleScope(QLocale::Language l) { QLocale::setDefault(QLocale(l)); }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

struct ChannelFiles : PlotTest {
    QTemporaryDir dir;
    TIkPlot plot;
    TIkPlotChannel* c = nullptr;
    void SetUp() override {
        PlotTest::SetUp();
        plot.SetName(QStringLiteral("ipPlot"));
        c = plot.GetChannel(0);
        c->SetXAxisTrackingEnabled(false);
        c->SetYAxisTrackingEnabled(false);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(ChannelFiles, LogWritesEachPointOrEveryBufferFull) {
    const QString log = Path("log.txt");
    EXPECT_EQ(iktest::ErrorOf([&] { c->LogActivate(false); }), "Log File Name not Defined");
    c->SetLogFileName(log);
    EXPECT_EQ(iktest::ErrorOf([&] { c->LogActivate(true); }).rfind("Cannot open file", 0), 0u);  // append needs the file
    EXPECT_EQ(iktest::ErrorOf([&] { c->LogDeactivate(); }), "Logging not Active");
    c->LogActivate(false);
    EXPECT_EQ(Text(log), "");
    EXPECT_EQ(iktest::ErrorOf([&] { c->LogActivate(false); }), "Logging Already Active");
    EXPECT_EQ(iktest::ErrorOf([&] { c->SetLogFileName(Path("other.txt")); }),
              "Log File Name can not be changed while logging is active.");
    EXPECT_EQ(c->LogFileName(), log);
    c->AddXY(1, 2);
    EXPECT_EQ(Text(log), "1\t2\r\n");  // buffer size 0: at once
    c->LogDeactivate();

    // Buffer 10: the file grows every tenth point and on deactivation; null points keep their Y.
    c->SetLogBufferSize(10);
    c->LogActivate(true);
    for (int i = 0; i < 9; ++i) c->AddXY(i, 0.5);
    EXPECT_EQ(Text(log).count(QLatin1Char('\n')), 1);
    c->AddXNull(9);
    EXPECT_EQ(Text(log).count(QLatin1Char('\n')), 11);
    EXPECT_TRUE(Text(log).endsWith("9\t0\r\n"));
    c->AddXY(10, -1.25);
    c->LogDeactivate();
    EXPECT_TRUE(Text(log).endsWith("10\t-1.25\r\n"));
    // Clearing the channel ends logging with its flush.
    c->LogActivate(true);
    c->AddXY(11, 1);
    c->Clear();
    EXPECT_FALSE(c->LoggingActive());
    EXPECT_TRUE(Text(log).endsWith("11\t1\r\n"));
}

TEST_F(ChannelFiles, LogFlushBeyondTheRingWritesWhatExistsAndGoesOn) {
    const QString log = Path("ring.txt");
    c->SetLogFileName(log);
    c->SetRingBufferSize(5);
    c->SetLogBufferSize(8);
    c->LogActivate(false);
    for (int i = 0; i < 7; ++i) c->AddXY(i, i);
    EXPECT_EQ(iktest::ErrorOf([&] { c->AddXY(7, 7); }), "Index out of Bounds");  // reported once
    EXPECT_EQ(c->LogBufferCount(), 0);
    EXPECT_EQ(Text(log), "3\t3\r\n4\t4\r\n5\t5\r\n6\t6\r\n7\t7\r\n");  // the five that exist
    // Adding goes on; a buffer the ring can hold logs as usual.
    c->SetLogBufferSize(2);
    EXPECT_EQ(iktest::ErrorOf([&] { c->AddXY(8, 8); }), "");
    EXPECT_EQ(iktest::ErrorOf([&] { c->AddXY(9, 9); }), "");
    EXPECT_TRUE(Text(log).endsWith("7\t7\r\n8\t8\r\n9\t9\r\n"));
    c->LogDeactivate();
}

TEST_F(ChannelFiles, DataFileRoundTripsInAPointAndACommaLocale) {
    for (QLocale::Language language : {QLocale::English, QLocale::German}) {
        LocaleScope scope(language);
        for (TIkPlotDataFileColumnSeparator sep : {ipdfcsTab, ipdfcsComma}) {
            plot.SetDataFileColumnSeparator(sep);
            c->Clear();
            c->AddXY(1.5, 2.5);
            c->AddXNull(2.25);
            c->AddXEmpty(3);
            c->AddXY(-4e-5, 1e20);
            const QString file = Path("data.txt");
            c->SaveDataToFile(file);
            const QString s = sep == ipdfcsTab ? "\t" : ",";
            EXPECT_EQ(Text(file), "1.5" + s + "2.5\r\n2.25" + s + "Null\r\n-4E-5" + s + "1E20\r\n") << int(language);
            TIkPlot other;
            other.SetDataFileColumnSeparator(sep);
            TIkPlotChannel* o = other.GetChannel(0);
            o->LoadDataFromFile(file, true);
            ASSERT_EQ(o->Count(), 3);
            EXPECT_EQ(o->GetDataX(0), 1.5);
            EXPECT_EQ(o->GetDataY(0), 2.5);
            EXPECT_TRUE(o->GetDataNull(1));
            EXPECT_EQ(o->GetDataX(2), -4e-5);
            EXPECT_EQ(o->GetDataY(2), 1e20);
        }
    }
}

TEST_F(ChannelFiles, DataFileReadingRules) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<double, double>> points;  // NaN Y: a null point
        const char* error;
    };
    const double null = std::nan("");
    const Case cases[] = {
        {"null word, skipped line", "1.5,null\r\n2,3\r\nword\r\n", {{1.5, null}, {2, 3}}, ""},
        {"tab file, comma decimals", "1,5\t2,5\r\n3\t-4,25\n", {{1.5, 2.5}, {3, -4.25}}, ""},
        {"first line decides", "1,2\r\n3\t4\r\n", {{1, 2}}, ""},
        {"malformed keeps the points before", "1,2\r\nabc,1\r\n4,5\r\n", {{1, 2}}, "'abc' is not a valid floating point value"},
        {"empty X skipped", ",7\r\n8,9\r\n", {{8, 9}}, ""},
        {"empty file", "", {}, ""},
    };
    for (const Case& k : cases) {
        const QString file = Path("in.txt");
        Write(file, k.bytes);
        c->Clear();
        const std::string err = iktest::ErrorOf([&] { c->LoadDataFromFile(file, true); });
        EXPECT_NE(err.find(k.error), std::string::npos) << k.name << ": " << err;
        EXPECT_EQ(err.empty(), std::string(k.error).empty()) << k.name << ": " << err;
        ASSERT_EQ(c->Count(), int(k.points.size())) << k.name;
        for (size_t i = 0; i < k.points.size(); ++i) {
            EXPECT_EQ(c->GetDataX(int(i)), k.points[i].first) << k.name;
            if (std::isnan(k.points[i].second)) EXPECT_TRUE(c->GetDataNull(int(i))) << k.name;
            else EXPECT_EQ(c->GetDataY(int(i)), k.points[i].second) << k.name;
        }
    }
    // A missing file changes nothing.
    c->AddXY(1, 1);
    EXPECT_NE(iktest::ErrorOf([&] { c->LoadDataFromFile(Path("none.txt"), true); }), "");
    EXPECT_EQ(c->Count(), 1);
}

TEST_F(ChannelFiles, PropertiesFileAndItsType) {
    c->SetColor(clLime);
    c->SetHighLowBarColor(TColor(16711680));
    c->SetInterpolationStyle(ipistCubicSpline);
    const QString file = Path("props.txt");
    c->SavePropertiesToFile(file);
    EXPECT_TRUE(Text(file).startsWith("File Type = Plot Channel Config\r\n"));
    EXPECT_FALSE(Text(file).contains("Channel.Name"));
    TIkPlot other;
    TIkPlotChannel* o = other.GetChannel(0);
    o->LoadPropertiesFromFile(file);
    EXPECT_EQ(o->Color(), clLime);
    EXPECT_EQ(o->HighLowBarColor(), TColor(16711680));
    EXPECT_EQ(o->InterpolationStyle(), ipistCubicSpline);
    // The type is compared without case; another type fails.
    Write(file, "FILE TYPE = PLOT CHANNEL CONFIG\r\nChannel.TraceLineWidth = 3\r\n");
    o->LoadPropertiesFromFile(file);
    EXPECT_EQ(o->TraceLineWidth(), 3);
    Write(file, "File Type = Plot Config\r\n");
    EXPECT_EQ(iktest::ErrorOf([&] { o->LoadPropertiesFromFile(file); }),
              "Error Loading Properties - Incompatible Plot Channel Configuration File Type");
    EXPECT_EQ(iktest::ErrorOf([&] { c->SavePropertiesToFile(Path("no/such/dir/p.txt")); }).rfind("Error Saving Properties - ", 0),
              0u);
}

// A ring size the store refuses leaves the channel's points and store as they were, through the
// channel's properties file (the lines before the refused one stay applied), the plot's properties
// file and code; a data style whose store cannot hold the present ring size is refused alike.
TEST_F(ChannelFiles, ARefusedRingSizeLeavesThePointsAsTheyWere) {
    for (int i = 1; i <= 10; ++i) c->AddXY(i, i);
    const int capacity = c->Capacity();
    const QString file = Path("ring.txt");
    Write(file, "File Type = Plot Channel Config\r\nChannel.TraceLineWidth = 3\r\nChannel.RingBufferSize = 2000000000\r\n"
                "Channel.TraceLineWidth = 5\r\n");
    EXPECT_EQ(iktest::ErrorOf([&] { c->LoadPropertiesFromFile(file); }),
              "Error Loading Properties - Exceed Maximum List Size");
    EXPECT_EQ(c->TraceLineWidth(), 3);
    EXPECT_EQ(c->RingBufferSize(), 0);
    EXPECT_EQ(c->Capacity(), capacity);
    Write(file, "File Type = Plot Config\r\nChannelCount = 1\r\nChannel0.RingBufferSize = 2000000000\r\n");
    EXPECT_EQ(iktest::ErrorOf([&] { plot.LoadPropertiesFromFile(file); }),
              "Error Loading Properties - Exceed Maximum List Size");
    EXPECT_EQ(iktest::ErrorOf([&] { c->SetRingBufferSize(2000000000); }), "Exceed Maximum List Size");
    EXPECT_EQ(c->RingBufferSize(), 0);
    // Later points are added, none pushed out.
    for (int i = 11; i <= 30; ++i) c->AddXY(i, i);
    ASSERT_EQ(c->Count(), 30);
    EXPECT_EQ(c->GetDataX(0), 1);
    EXPECT_EQ(c->GetDataX(29), 30);

    // 15,000,000 slots of 4 bytes fit the interval store; the full store holds at most
    // 14,913,080 of its 144-byte points.
    c->SetDataStyle(ipdsCompactInterval);
    c->SetRingBufferSize(15000000);
    c->AddXY(1, 7);
    c->AddXY(2, 8);
    EXPECT_EQ(iktest::ErrorOf([&] { c->SetDataStyle(ipdsFullFeature); }), "Exceed Maximum List Size");
    EXPECT_EQ(c->DataStyle(), ipdsCompactInterval);
    EXPECT_EQ(c->DataPointSize(), 4);
    EXPECT_EQ(c->RingBufferSize(), 15000000);
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->GetDataY(1), 8);
}

TEST_F(ChannelFiles, HighLowColoursReadBackFromADefinitionAsWritten) {
    // The old declared defaults (blue, green) are values like any other: they come back.
    c->SetHighLowBarColor(TColor(16711680));
    c->SetHighLowOpenColor(TColor(32768));
    TIkPlot second;
    second.SetName(QStringLiteral("ipSecond"));
    const QString text = WriteComponent(&plot);
    auto* copy = dynamic_cast<TIkPlot*>(CreateComponentFromText(text, QStringLiteral("plot.kdf")));
    ASSERT_NE(copy, nullptr);
    std::unique_ptr<TIkPlot> owner(copy);
    EXPECT_EQ(copy->GetChannel(0)->HighLowBarColor(), TColor(16711680));
    EXPECT_EQ(copy->GetChannel(0)->HighLowOpenColor(), TColor(32768));
    // The starting colours are the declared defaults: not written, and read back as they were.
    const QString plain = WriteComponent(&second);
    EXPECT_FALSE(plain.contains("HighLowBarColor"));
    std::unique_ptr<TIkPlot> copy2(dynamic_cast<TIkPlot*>(CreateComponentFromText(plain, QStringLiteral("p.kdf"))));
    ASSERT_NE(copy2, nullptr);
    EXPECT_EQ(copy2->GetChannel(0)->HighLowBarColor(), TColor(16776960));
    EXPECT_EQ(copy2->GetChannel(0)->HighLowOpenColor(), TColor(65280));
}

TEST_F(ChannelFiles, ImageListsTravelInTheDefinition) {
    QImage a(24, 24, QImage::Format_RGB32);
    a.fill(QColor(0, 128, 128));  // the teal key
    for (int i = 4; i < 20; ++i) a.setPixelColor(i, i, Qt::red);
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::blue);
    plot.ImageListAdd(1, a, TColorOf(0x808000));
    plot.ImageListAdd(1, small, clBlack);
    const QString text = WriteComponent(&plot);
    EXPECT_TRUE(text.contains("ImageList1 = {"));
    EXPECT_FALSE(text.contains("ImageList0"));  // an empty list writes nothing
    std::unique_ptr<TIkPlot> copy(dynamic_cast<TIkPlot*>(CreateComponentFromText(text, QStringLiteral("p.kdf"))));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->ImageListCount(1), 2);
    EXPECT_EQ(copy->ImageListSize(1), (TSize{24, 24}));
    const QImage& back = copy->ImageListImage(1, 0);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);  // the key colour is transparent
    EXPECT_EQ(back.pixel(10, 10), QColor(Qt::red).rgba());
    EXPECT_EQ(copy->ImageListImage(1, 1).pixel(12, 12), QColor(Qt::blue).rgba());  // centred
    EXPECT_EQ(qAlpha(copy->ImageListImage(1, 1).pixel(1, 1)), 0);
    // Malformed data is refused with the list left empty.
    QString bad = text;
    bad.replace(QRegularExpression("ImageList1 = \\{[0-9A-F]{40}"), "ImageList1 = {4B494C31FFFF");
    std::string err;
    try {
        delete CreateComponentFromText(bad, QStringLiteral("p.kdf"));
    } catch (const std::exception& e) {
        err = e.what();
    }
    EXPECT_NE(err.find("Failed to read ImageList data from stream"), std::string::npos) << err;
}
