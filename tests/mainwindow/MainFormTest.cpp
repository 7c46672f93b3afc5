// The main window on its window definition: the generator's output against the checked-in
// file, the control families the window relies on, the start-up state, picture sharing, the
// captions in both languages, the stretch layout (pure function and on the window), and the
// single running copy.
#include "kits/instruments/plot/IkPlot.h"
#include "protocol/CommandCodes.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <vector>
#include <unistd.h>

#include "channels/LProgressBar.h"
#include "eq/TMyPEQAllpass.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/MainFormDesign.h"
#include "mainwindow/StretchLayout.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/Services.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/support/GuiTestSupport.h"

namespace kova::mainwindow {
namespace {

// Appends the process id to the name, so runs of this suite in different processes never share a
// single-instance key; "form" in process 1234 gives "kova-test-form-1234". Within one process,
// equal names give equal keys, which the single-instance tests rely on.
QString TestKey(const char* what) {
    return QStringLiteral("kova-test-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}

// The main window recording what it would send.
class RecordingMain : public TfmMain {
public:
    // The key goes into InstanceOptions, and a second window built with the same key reports
    // SecondInstance(). The fixture's windows all share TestKey("form"), so each must be gone
    // before the next one is built.
    explicit RecordingMain(platform::IClock& clock, const QString& key = TestKey("form"))
        : TfmMain(clock, InstanceOptions{key}) {}
    // Nothing reaches a device: each command only bumps the counter and appends its code. The
    // tests read sent == 0 as "nothing went out" and check codes to see which commands a user
    // action produced.
    void SendCommand(const protocol::LCmd& command, bool noMerge, bool framed = true) override {
        (void)noMerge;
        (void)framed;
        ++sent;
        codes.push_back(command.GetCode());
    }
    int sent = 0;
    std::vector<int> codes;
};

TEST(MainForm, GeneratorOutputIsTheCheckedInDefinition) {
    QFile f(ResourceRoot() + "/forms/fmMain.kdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString file = QString::fromUtf8(f.readAll());
    const QString made = design::MainFormText();
    EXPECT_TRUE(file == made) << "resources/forms/fmMain.kdf is out of date: run kova-main-form on it";
}

// Each test gets a fresh window on a virtual clock, with the message service scoped to the test.
// Members are destroyed in reverse order of declaration, so the window is destroyed before the
// message service and the clock it was built with.
class MainFormOnWindow : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScopedMessageService messages;
    std::unique_ptr<RecordingMain> main;
    void SetUp() override { main = std::make_unique<RecordingMain>(clock); }
    // Uses EXPECT rather than ASSERT, so a missing name is reported while the test goes on, and
    // the caller receives nullptr; the picture-sharing test skips such names with its own null
    // check.
    template <class T>
    T* Get(const QString& name) {
        T* t = main->FindComponentAs<T>(name);
        EXPECT_NE(t, nullptr) << name.toStdString();
        return t;
    }
};

// One group of controls: a label for failure messages, the expected names, and the class name that
// ClassRegistry must know and that each control must inherit.
struct Family {
    const char* what;
    QStringList names;
    const char* cls;
};

// Inputs are lettered A to H and outputs numbered 1 to 8, each with the suffix appended. For
// example, ("isDelay", "", true, true) gives isDelayInA…isDelayInH and then
// isDelayOut1…isDelayOut8, 16 names in all.
QStringList Names(const QString& prefix, const QString& suffix, bool inputs, bool outputs) {
    QStringList l;
    for (int k = 0; k < 8 && inputs; ++k) l << prefix + "In" + QChar('A' + k) + suffix;
    for (int k = 0; k < 8 && outputs; ++k) l << prefix + "Out" + QString::number(k + 1) + suffix;
    return l;
}

// pkbEq<n><suffix>: 5 per input and the effect channel, 7 per output.
QStringList BandButtons() {
    // 8 inputs × 5 + 8 outputs × 7 + 5 for the effect channel = 40 + 56 + 5 = 101 names, the last
    // entry in the expected counts.
    QStringList l;
    for (int k = 0; k < 8; ++k)
        for (int n = 1; n <= 5; ++n) l << QStringLiteral("pkbEq%1In%2").arg(n).arg(QChar('A' + k));
    for (int k = 1; k <= 8; ++k)
        for (int n = 1; n <= 7; ++n) l << QStringLiteral("pkbEq%1Out%2").arg(n).arg(k);
    for (int n = 1; n <= 5; ++n) l << QStringLiteral("pkbEq%1Eff").arg(n);
    return l;
}

TEST_F(MainFormOnWindow, FamiliesHaveTheirClassesAndAnswerInAnyCase) {
    // 16 per-channel page buttons plus six named pages give 22.
    QStringList pages = Names("pkbMenu", "", true, true);
    pages << "pkbMenuGain" << "pkbMenuDelay" << "pkbMenuComp" << "pkbMenuGate" << "pkbMenuMatrix" << "pkbMenuEff";
    // Two input prefixes × 8, four output prefixes × 8, and seven single meters: 16 + 32 + 7 = 55.
    QStringList meters;
    for (const char* p : {"pbLevelBackup", "pbLevelGate"}) meters << Names(p, "", true, false);
    for (const char* p : {"pbLevelBackup", "pbLevelComp", "pbLimitBackup", "pbLimitComp"}) meters << Names(p, "", false, true);
    meters << "pbLevelInA" << "pbLevelGateIn" << "pbLevelEff" << "pbLevelOut1" << "pbLevelCompOut" << "pbLimitOut1" << "pbLimitCompOut";
    QStringList dynamics;
    for (const char* p : {"isCompThreshold", "isCompRatio", "isCompAttack", "isCompRelease"}) dynamics << Names(p, "", false, true);
    QStringList gate;
    for (const char* p : {"isGateThreshold", "isGateAttack", "isGateRelease"}) gate << Names(p, "", true, false);
    QStringList matrix;
    // Input letter varies fastest within each output number: pkbAMatrixOut1…pkbHMatrixOut1, then
    // Out2, and so on, giving 64.
    for (int n = 1; n <= 8; ++n) {
        for (int i = 0; i < 8; ++i) matrix << QStringLiteral("pkb%1MatrixOut%2").arg(QChar('A' + i)).arg(n);
    }
    QStringList aux;
    for (int n = 1; n <= 8; ++n) aux << QStringLiteral("pkbEffMatrixOut%1").arg(n);
    const Family families[] = {
        {"page buttons", pages, "TPkBmpButton"},
        {"meters and lamps", meters, "LProgressBar"},
        {"delay faders", Names("isDelay", "", true, true), "TSkTrackBar"},
        {"compressor faders", dynamics, "TSkTrackBar"},
        {"gate faders", gate, "TSkTrackBar"},
        {"matrix buttons", matrix, "TPkBmpButton"},
        {"aux matrix buttons", aux, "TPkBmpButton"},
        {"graph groups", Names("pkgFft", "", true, true), "TPkGroupBox"},
        {"response plots", Names("fftDraw", "", true, true), "LMyFFTDrawPhase"},
        {"band tables", Names("peqPeq", "", true, true), "TMyPEQAllpass"},
        {"preamp lists", Names("pkcLineBackup", "", true, false), "TPkComboBox"},
        {"dynamics columns", Names("pkgComp", "", false, true) + Names("pkgGate", "", true, false), "TPkGroupBox"},
        {"band buttons", BandButtons(), "TPkBmpButton"},
    };
    // Read by position against the families array above, so an entry added there needs its count
    // inserted here at the same index.
    const int counts[] = {22, 55, 16, 32, 24, 64, 8, 16, 16, 16, 8, 16, 101};
    int i = 0;
    for (const Family& f : families) {
        EXPECT_EQ(f.names.size(), counts[i++]) << f.what;
        const QMetaObject* meta = ClassRegistry::Instance().MetaObject(f.cls);
        ASSERT_NE(meta, nullptr) << f.cls;
        for (const QString& n : f.names) {
            // Upper-casing every composed name checks that the lookup ignores letter case, as
            // callers build names in any case.
            IComponent* c = main->FindComponent(n.toUpper());  // composed names in other letter case
            ASSERT_NE(c, nullptr) << f.what << ": " << n.toStdString();
            EXPECT_TRUE(c->asObject()->metaObject()->inherits(meta)) << n.toStdString();
        }
    }
    // The link grid relies on the lookup ignoring case.
    EXPECT_EQ(main->FindComponent("pkbhmatrixout8"), main->FindComponent("pkbHMatrixOut8"));
    // A lower bound rather than an exact count, so added controls don't break it.
    EXPECT_GT(main->ComponentCount(), 1600);
}

// The design layout: every control lies inside its parent, no two controls that take input
// overlap, and the band tables have their sizes with the band buttons over their row numbers.
TEST(MainForm, DesignLayoutFitsAndInputsDoNotOverlap) {
    // Builds the form from the design alone, without a main window, so only the definition's own
    // geometry is checked.
    auto form = design::BuildMainForm();
    const QStringList interactive{"TPkBmpButton", "TRoundEdit", "TSkTrackBar", "TPkComboBox", "TLbPowerButton",
                                  "TLbDemoButton", "TUpDown"};
    std::map<QWidget*, std::vector<TControl*>> inputsByParent;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* c = dynamic_cast<TControl*>(form->Components(i));
        // Components that are not controls, and controls without a parent widget, have no geometry
        // to place within a parent.
        if (!c || !c->parentWidget()) continue;
        // A child's geometry is in its parent's coordinates, so the parent's rectangle starts at
        // 0,0 with the parent's size.
        const QRect parent(QPoint(0, 0), c->parentWidget()->size());
        EXPECT_TRUE(parent.contains(c->geometry())) << c->Name().toStdString() << " lies outside its parent";
        // Class names are compared without their namespace: section("::", -1) turns
        // "kova::eq::TMyPEQAllpass" into "TMyPEQAllpass".
        if (interactive.contains(QString::fromLatin1(c->metaObject()->className()).section("::", -1)))
            inputsByParent[c->parentWidget()].push_back(c);
    }
    // Only siblings are compared, because geometries of controls with different parents are in
    // different coordinate systems. Each pair within a parent is checked once.
    for (const auto& [parent, list] : inputsByParent)
        for (size_t a = 0; a < list.size(); ++a)
            for (size_t b = a + 1; b < list.size(); ++b)
                EXPECT_FALSE(list[a]->geometry().intersects(list[b]->geometry()))
                    << list[a]->Name().toStdString() << " overlaps " << list[b]->Name().toStdString();
    // Band tables: rows and size by kind; button n covers row n's number (left 12, 20 wide,
    // top 23 + (n - 1) x row height) and stays left of the value boxes (left 40).
    const struct {
        const char* suffix;
        int rows, width, height;
    } tables[] = {{"InA", 5, 452, 260}, {"InH", 5, 452, 260}, {"Eff", 5, 452, 260}, {"Out1", 7, 536, 266}, {"Out8", 7, 536, 266}};
    for (const auto& t : tables) {
        auto* table = form->FindComponentAs<eq::TMyPEQAllpass>(QStringLiteral("peqPeq") + t.suffix);
        ASSERT_NE(table, nullptr) << t.suffix;
        EXPECT_EQ(table->ChannelNumber(), t.rows) << t.suffix;
        EXPECT_EQ(table->size(), QSize(t.width, t.height)) << t.suffix;
        EXPECT_FALSE(table->UpdownVisable());
        // 15 and 16 are subtracted from the height before dividing among the rows, using integer
        // division. Inputs: (260 − 31) / 5 = 45. Outputs: (266 − 31) / 7 = 33.
        const int rowHeight = (t.height - 15 - 16) / t.rows;
        for (int n = 1; n <= t.rows; ++n) {
            auto* button = form->FindComponentAs<TPkBmpButton>(QStringLiteral("pkbEq%1%2").arg(n).arg(t.suffix));
            ASSERT_NE(button, nullptr);
            // For row 3 of an input table, the number's rectangle starts 23 + 2 × 45 = 113 below
            // the table's top and 12 right of its left, 20 × 16 in size. Button and table share a
            // parent, so the coordinates compare directly.
            const QRect number(table->x() + 12, table->y() + 23 + (n - 1) * rowHeight, 20, 16);
            EXPECT_EQ(button->parentWidget(), table->parentWidget());
            EXPECT_TRUE(button->geometry().contains(number.center())) << button->Name().toStdString();
            // right() is the last pixel inside the rectangle, so the button must end at or before
            // the value boxes' left edge.
            EXPECT_LE(button->geometry().right(), table->x() + 40) << button->Name().toStdString();
        }
    }
}

TEST_F(MainFormOnWindow, MetersRangesListsAndTheHiddenPictureCarrier) {
    auto* in = Get<channels::LProgressBar>("pbLevelBackupInC");
    // The three digits are combined as hundreds, tens and units: digits 1, 2 and 6 give 126.
    EXPECT_EQ(in->GetFirstNum() * 100 + in->GetSecondNum() * 10 + in->GetThirdNum(), 126);
    EXPECT_EQ(in->GetMax(), 9);
    auto* out = Get<channels::LProgressBar>("pbLevelCompOut4");
    EXPECT_EQ(out->GetFirstNum() * 100 + out->GetSecondNum() * 10 + out->GetThirdNum(), 134);
    EXPECT_EQ(out->GetMax(), 8);
    // A limit lamp is a one-segment bar with maximum 1; its two colours are compared as raw TColor
    // integers.
    auto* lamp = Get<channels::LProgressBar>("pbLimitBackupOut2");
    EXPECT_EQ(lamp->SegmentCount(), 1);
    EXPECT_EQ(lamp->GetMax(), 1);
    EXPECT_EQ(lamp->GetSecondColor(), TColor(20123));
    EXPECT_EQ(lamp->GetLSecondColor(), TColor(4629503));
    // Fader limits in the faders' own integer units, one channel per kind, standing for its
    // family.
    const std::tuple<const char*, int, int> ranges[] = {
        {"isCompThresholdOut3", -180, 40}, {"isCompRatioOut3", 0, 15},   {"isCompAttackOut3", 0, 998},
        {"isCompReleaseOut3", 0, 2999},    {"isGateThresholdInD", -180, 40}, {"isGateAttackInD", 0, 998},
        {"isGateReleaseInD", 0, 2999},     {"isGainBackupInB", -280, 120}, {"isDelayOut5", 0, 32640}};
    for (const auto& [name, min, max] : ranges) {
        auto* f = Get<TSkTrackBar>(name);
        EXPECT_EQ(f->Min(), min) << name;
        EXPECT_EQ(f->Max(), max) << name;
    }
    // isBlue is never shown. The picture-sharing test finds its disabled thumb picture in all 56
    // compressor and gate faders.
    auto* blue = Get<TSkTrackBar>("isBlue");
    EXPECT_FALSE(blue->Visible());
    EXPECT_EQ(blue->Tag(), 8);
    EXPECT_EQ(blue->Min(), -180);
    EXPECT_EQ(blue->Max(), 40);
    // Both backup and plain preamp lists start at the last of their 51 items, "0 dB", and
    // disabled. Two-digit values have no space before "dB" and one-digit values have one.
    for (const char* n : {"pkcLineBackupInA", "pkcLineBackupInH", "pkcLineInA"}) {
        auto* l = Get<TPkComboBox>(n);
        EXPECT_EQ(l->ItemIndex(), 50) << n;
        EXPECT_FALSE(l->Enabled()) << n;
        const QStringList items = l->ItemsList();
        ASSERT_EQ(items.size(), 51);
        EXPECT_EQ(items[0], "50dB");
        EXPECT_EQ(items[40], "10dB");
        EXPECT_EQ(items[41], "9 dB");
        EXPECT_EQ(items[50], "0 dB");
    }
}

// The connect timer is armed at start-up, but no command has been sent yet.
TEST_F(MainFormOnWindow, StartUpState) {
    EXPECT_FALSE(main->SecondInstance());
    EXPECT_EQ(main->CurrentPage, 21);
    EXPECT_EQ(main->DeviceId, 1);
    EXPECT_EQ(main->lbShowIdNumber->Caption(), "ID : 1");
    EXPECT_EQ(main->SelectedCurveBlock, -1);
    EXPECT_EQ(main->CompPlotChannel, 8);
    EXPECT_EQ(main->GatePlotChannel, 0);
    EXPECT_EQ(main->ExtraHeight, 0);
    EXPECT_EQ(main->StartupLoading, 0);
    EXPECT_EQ(main->LanguageName, "English");
    EXPECT_TRUE(main->English->isChecked());
    EXPECT_FALSE(main->ChineseSimplified->isChecked());
    EXPECT_TRUE(main->tmStartConnect.active());
    EXPECT_EQ(main->sent, 0);
    EXPECT_EQ(main->windowTitle(), "KOVA DSP Processor Editor V1.3");
    EXPECT_EQ(main->PageRoot()->size(), QSize(1115, 671));
    // At the design height, the preset group's top is 626. Stretched by 180 it becomes 626 + 180 =
    // 806, the value the stretch tests expect.
    EXPECT_EQ(Get<TControl>("pkgPreset")->Top(), 626);
    // The definition's top-level controls live in the page root, below the menu bar.
    for (const char* n : {"pkgFunction", "pkgMain", "pkgPreset", "isBlue"})
        EXPECT_EQ(Get<TControl>(n)->parentWidget(), main->PageRoot()) << n;
    // The Gain page in front.
    auto* fftGain = Get<TControl>("pkgFftGain");
    // Qt keeps a widget's children in stacking order, with the one drawn on top last. The Gain
    // graph group is in front when every other pkgFft sibling comes before it.
    const QObjectList& siblings = fftGain->parentWidget()->children();
    int graph = 0, param = 0;
    for (int i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == fftGain) graph = i;
        if (siblings[i] == main->FindComponent("pkgParamGain")->asObject()) param = i;
    }
    for (int i = 0; i < siblings.size(); ++i) {
        auto* c = dynamic_cast<TControl*>(siblings[i]);
        if (!c || !c->Name().startsWith("pkgFft") || c == fftGain) continue;
        EXPECT_LT(i, graph) << c->Name().toStdString();
    }
    // param keeps 0 when pkgParamGain is not among the siblings, so a value above 0 also shows
    // that it shares the graph group's parent.
    EXPECT_GT(param, 0);
    // The transfer plots are the kit's XY plots, seeded with three curve points and one
    // operating point each.
    auto* comp = dynamic_cast<TIkXYPlot*>(main->FindComponent("ipComp"));
    auto* gate = dynamic_cast<TIkXYPlot*>(main->FindComponent("ipGate"));
    ASSERT_TRUE(comp && gate);
    // Channel 0 holds the three-point transfer curve and channel 1 the single operating point.
    ASSERT_EQ(comp->ChannelCount(), 2);
    ASSERT_EQ(comp->GetChannel(0)->Count(), 3);
    EXPECT_EQ(comp->GetChannel(0)->GetDataX(1), -10);
    ASSERT_EQ(comp->GetChannel(1)->Count(), 1);
    EXPECT_EQ(comp->GetChannel(1)->GetDataY(0), 20.4);
    ASSERT_EQ(gate->GetChannel(0)->Count(), 3);
    EXPECT_EQ(gate->GetChannel(0)->GetDataY(2), -100);
    EXPECT_EQ(gate->GetChannel(1)->GetDataX(0), -89.8);
    // The plots are for display only: objects can't be edited, the x axis is disabled, and the y
    // axis is stepped by 10.
    EXPECT_FALSE(comp->UserCanEditObjects());
    EXPECT_FALSE(comp->GetXAxis(0)->Enabled());
    EXPECT_EQ(comp->GetYAxis(0)->DesiredIncrement(), 10);
}

TEST_F(MainFormOnWindow, PictureSharingFollowsTheTemplates) {
    // Equal cacheKey values mean the images share the same data, not merely equal pixels. An empty
    // picture never counts, so two empty buttons can't pass as shared.
    auto same = [](const TPicture* a, const TPicture* b) {
        return !a->Empty() && a->Bitmap()->Image().cacheKey() == b->Bitmap()->Image().cacheKey();
    };
    auto btn = [&](const char* n) { return Get<TPkBmpButton>(n)->Bitmaps(); };
    for (const char* m : {"pkbMenuInB", "pkbMenuInH", "pkbMenuEff", "pkbMenuOut2", "pkbMenuOut7"}) {
        EXPECT_TRUE(same(btn("pkbMenuInA")->Down(), btn(m)->Down())) << m;
        EXPECT_TRUE(same(btn("pkbMenuInA")->Disabled(), btn(m)->Disabled())) << m;
    }
    // Out1 and Out8 keep the pictures of their own file references; copied pictures have none.
    auto ownFile = [](const TPicture* p) { return p->property("_kdf_file_Data").toString(); };
    for (const char* m : {"pkbMenuOut1", "pkbMenuOut8"}) {
        EXPECT_FALSE(btn(m)->Down()->Empty()) << m;
        EXPECT_EQ(ownFile(btn(m)->Down()), "pictures/panels/page_down.png") << m;
    }
    EXPECT_EQ(ownFile(btn("pkbMenuOut2")->Down()), "");
    // Maps each channel's button to its channel A counterpart by replacing the last letter:
    // "pkbPhaseBackupInH" becomes "pkbPhaseBackupInA".
    for (const char* m : {"pkbPhaseBackupInH", "pkbMuteBackupInD", "pkbLineBackupInB", "pkbPhantomBackupInG"})
        EXPECT_TRUE(same(btn(QByteArray(m).chopped(1) + "A")->StayDown(), btn(m)->StayDown())) << m;
    for (const char* m : {"pkbBMatrixOut1", "pkbEffMatrixOut1", "pkbHMatrixOut8", "pkbEffMatrixOut5"})
        EXPECT_TRUE(same(btn("pkbAMatrixOut1")->Up(), btn(m)->Up())) << m;
    auto* blue = Get<TSkTrackBar>("isBlue");
    int carriers = 0;
    // 8 channels × (4 compressor + 3 gate faders) = 56. Each one whose disabled thumb image shares
    // isBlue's data adds one, so 56 means all of them do.
    for (int n = 1; n <= 8; ++n) {
        for (const QString& f : {QStringLiteral("isCompThresholdOut%1").arg(n), QStringLiteral("isCompRatioOut%1").arg(n),
                                 QStringLiteral("isCompAttackOut%1").arg(n), QStringLiteral("isCompReleaseOut%1").arg(n),
                                 QStringLiteral("isGateThresholdIn%1").arg(QChar('A' + n - 1)),
                                 QStringLiteral("isGateAttackIn%1").arg(QChar('A' + n - 1)),
                                 QStringLiteral("isGateReleaseIn%1").arg(QChar('A' + n - 1))}) {
            auto* t = Get<TSkTrackBar>(f);
            if (!t) continue;
            // A null carrier image is not counted, so an empty picture on both sides can't reach
            // 56.
            const QImage& a = blue->Thumb()->PictureDisabled()->Image();
            const QImage& b = t->Thumb()->PictureDisabled()->Image();
            if (!a.isNull() && a.cacheKey() == b.cacheKey()) ++carriers;
        }
    }
    EXPECT_EQ(carriers, 56);
}

struct CaptionCase {
    const char* control;
    const char* english;
};

TEST_F(MainFormOnWindow, CaptionsFollowStateAndLanguage) {
    // With GatePlotChannel 0 and CompPlotChannel 8, the titles read "In 1" and "Out 1". After
    // setting 2 and 12 they read "In 3" and "Out 5", so the output channels follow the eight
    // inputs.
    const CaptionCase offline[] = {{"pkbMenuLink", "OffLine"}, {"pkbPhaseBackupInC", "Normal"}, {"pkbLineBackupInC", "Line"},
                                   {"pkbOnOffEff", "Off"},     {"lbGateName", "In 1  Gate"},   {"lbCompName", "Out 1  Compressor"}};
    for (const auto& c : offline) EXPECT_EQ(Get<TControl>(c.control)->Caption(), c.english) << c.control;
    EXPECT_EQ(main->Connected_->text(), "Connect");
    // State changes show after the next application.
    main->Connected = 1;
    // SetDown changes only the buttons' state. The captions below show that ApplyCaptions picks
    // the text for each state: Normal/Inverse, Line/Mic, Off/On.
    Get<TPkBmpButton>("pkbPhaseBackupInC")->SetDown(true);
    Get<TPkBmpButton>("pkbLineBackupInC")->SetDown(true);
    Get<TPkBmpButton>("pkbOnOffEff")->SetDown(true);
    main->GatePlotChannel = 2;
    main->CompPlotChannel = 12;
    // ApplyCaptions must report success before the new captions are checked.
    ASSERT_TRUE(main->ApplyCaptions());
    const CaptionCase online[] = {{"pkbMenuLink", "OnLine"}, {"pkbPhaseBackupInC", "Inverse"}, {"pkbLineBackupInC", "Mic"},
                                  {"pkbOnOffEff", "On"},     {"lbGateName", "In 3  Gate"},   {"lbCompName", "Out 5  Compressor"}};
    for (const auto& c : online) EXPECT_EQ(Get<TControl>(c.control)->Caption(), c.english) << c.control;
    EXPECT_EQ(main->Connected_->text(), "Disconnect");
    // Chinese: every one of them changes, the titles keep their channel numbers, the band
    // tables show the new type names with each row's selection kept.
    auto* table = main->FindComponentAs<eq::TMyPEQAllpass>("peqPeqOut2");
    ASSERT_NE(table, nullptr);
    // An output table has 7 rows and 7 filter types, so every row can be given a different type.
    ASSERT_EQ(table->TypeCount(), 7);
    auto rowTypes = [&] {
        std::vector<int> v;
        for (int row = 0; row < 7; ++row) v.push_back(table->GetTypeValue(row));
        return v;
    };
    // Row n gets type n, so a language switch that rebuilds the lists and resets or shuffles any
    // selection shows up as a changed vector.
    for (int row = 0; row < 7; ++row) table->TypeList(row)->SetItemIndex(row);
    ASSERT_EQ(rowTypes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(main->ApplyCaptions());
    EXPECT_EQ(table->TypeList(3)->Text(), "Low Pass");
    EXPECT_EQ(table->BypassButton(0)->Caption(), "Bypass");
    // Triggering the menu action switches the language. Expected texts come from LookupText, so
    // the check doesn't depend on the translated strings themselves.
    main->ChineseSimplified->trigger();
    EXPECT_EQ(rowTypes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_NE(table->TypeList(3)->Text(), "Low Pass");
    EXPECT_EQ(table->TypeList(3)->Text(), QString::fromStdString(main->LookupText("SID_EQ_TYPE3")));
    // value(5) returns an empty string when the list has fewer than six items, so a short list
    // fails the comparison instead of crashing.
    EXPECT_EQ(table->TypeList(3)->ItemsList().value(5), QString::fromStdString(main->LookupText("SID_EQ_TYPE5")));
    EXPECT_EQ(table->BypassButton(6)->Caption(), QString::fromStdString(main->LookupText("SID_EQ_BYPASS")));
    for (const auto& c : online) {
        // The link button's caption alone is not required to change in Chinese; every other
        // control in the online list must.
        if (QString(c.control) == "pkbMenuLink") continue;
        EXPECT_NE(Get<TControl>(c.control)->Caption(), c.english) << c.control;
    }
    EXPECT_TRUE(Get<TControl>("lbGateName")->Caption().startsWith("In 3  "));
    EXPECT_TRUE(Get<TControl>("lbCompName")->Caption().startsWith("Out 5  "));
    // Renders the window to an image saved under this name.
    kovatest::RenderAndSave(main.get(), "main-chinese");
    main->English->trigger();
    // Switching back keeps the state set earlier: the phase button is still down, so the English
    // caption is "Inverse".
    EXPECT_EQ(Get<TControl>("pkbPhaseBackupInC")->Caption(), "Inverse");
}

TEST(StretchLayout, DesignSizeChangesNothingAndTheTablesEdgeCases) {
    // e = w = 0 gives exactly the design positions of the definition.
    auto form = design::BuildMainForm();
    // Serialising the whole form before and after gives one string comparison covering every
    // property the placements could have touched.
    const QString before = WriteComponent(form.get());
    ASSERT_TRUE(ApplyPlacements(form.get(), StretchPlacements(0, 0)));
    EXPECT_TRUE(WriteComponent(form.get()) == before);

    // Returns the value of the last placement matching the name and property, or INT_MIN when the
    // list has none.
    auto value = [](const std::vector<StretchPlacement>& ps, const char* name, StretchProp p) {
        int v = INT_MIN;
        for (const auto& x : ps)
            if (x.name == name && x.prop == p) v = x.value;
        return v;
    };
    using P = StretchProp;
    // Extra height 180 and no extra width, with only the first table enabled. Design values from
    // the window test give the pattern: pkgFftGain height 284 + 180 = 464, preset top 626 + 180 =
    // 806.
    const auto tall = StretchPlacements(180, 0, true, false);
    const std::tuple<const char*, P, int> tallCases[] = {
        {"pkgFftGain", P::Height, 464},   {"pkgFftInC", P::Height, 464},   {"pkgParamGain", P::Top, 472},
        {"pkgParamOut1", P::Top, 472},    {"pbLevelCompOut3", P::Height, 345}, {"pbLevelCompOut", P::Top, 74},
        {"pbLevelGateInB", P::Height, 368}, {"pbLevelGateIn", P::Top, 52}, {"imDelayInH", P::Top, 352},
        {"imDelayOut8", P::Top, 374},     {"plMatrixEff", P::Top, 429},    {"pkgPreset", P::Top, 806}};
    for (const auto& [n, p, v] : tallCases) EXPECT_EQ(value(tall, n, p), v) << n;
    // With the second flag false, no Left placement is produced, so the sentinel INT_MIN comes
    // back.
    EXPECT_EQ(value(tall, "pkgParamGain", P::Left), INT_MIN);  // the width table did not run
    // 300 extra pixels of width: pkgParamGain moves from its design left of 20 to 170, that is by
    // 150, half the extra width.
    const auto wide = StretchPlacements(0, 300, false, true);
    const std::tuple<const char*, P, int> wideCases[] = {
        {"pkgParamGain", P::Left, 170},  {"pbMatrix", P::Left, 565},     {"pbMatrix", P::Width, 197},
        {"plMatrixOut1", P::Left, 761},  {"plMatrixOut8", P::Width, 610}, {"pkbMenuLink", P::Left, 1352}};
    for (const auto& [n, p, v] : wideCases) EXPECT_EQ(value(wide, n, p), v) << n;

    // A delay fader at its maximum puts the marker at line width - 50.
    auto* fader = form->FindComponentAs<TSkTrackBar>("isDelayOut4");
    fader->SetPosition(fader->Max());
    ASSERT_TRUE(PlaceDelayMarkers(form.get()));
    EXPECT_EQ(form->FindComponentAs<TControl>("imDelayOut4")->Left(),
              form->FindComponentAs<TControl>("lbDelayLineOut4")->Width() - 50);
    // On the design form, the time label sits 30 pixels right of its marker.
    EXPECT_EQ(form->FindComponentAs<TControl>("lbFftDelayTimeOut4")->Left(),
              form->FindComponentAs<TControl>("imDelayOut4")->Left() + 30);
}

TEST_F(MainFormOnWindow, StretchOnTheWindowThenRestoreBelowDesignScrolls) {
    // The menu bar sits above the page area, so its height is added to the window height to give
    // the page root exactly the design size.
    const int bar = main->menuBar()->sizeHint().height();
    main->resize(1115, bar + 671);
    main->show();
    // Resize and layout events are delivered only while events are processed, so each resize is
    // followed by processEvents before any check.
    QApplication::processEvents();
    EXPECT_EQ(main->PageRoot()->size(), QSize(1115, 671));
    EXPECT_EQ(main->ExtraHeight, 0);
    EXPECT_TRUE(main->menuBar()->isVisible());
    EXPECT_EQ(main->menuBar()->geometry(), QRect(0, 0, 1115, bar)) << main->menuBar()->actions().size();
    EXPECT_EQ(main->ScrollArea()->geometry(), QRect(0, bar, 1115, 671));
    kovatest::RenderAndSave(main.get(), "main-design");

    // 300 wider and 180 taller than the design. The window reaches the same values as the
    // StretchPlacements tables: height 464, left 170, top 472, preset top 806.
    main->resize(1415, bar + 851);
    QApplication::processEvents();
    EXPECT_EQ(main->PageRoot()->size(), QSize(1415, 851));
    EXPECT_EQ(main->ExtraHeight, 180);
    EXPECT_EQ(Get<TControl>("pkgFftGain")->Height(), 464);
    EXPECT_EQ(Get<TControl>("pkgParamGain")->Left(), 170);
    EXPECT_EQ(Get<TControl>("pkgParamGain")->Top(), 472);
    EXPECT_EQ(Get<TControl>("pkgPreset")->Top(), 806);
    EXPECT_EQ(Get<TControl>("fftDrawGainOut")->Left(), 700);
    kovatest::RenderAndSave(main.get(), "main-stretched-1415x851");

    // Below the design size: the layout stays as it was and the area scrolls.
    main->resize(900, bar + 500);
    QApplication::processEvents();
    // Below the design size, the page root keeps its last stretched size and ExtraHeight stays
    // 180, while both scroll bars appear.
    EXPECT_EQ(main->PageRoot()->size(), QSize(1415, 851));
    EXPECT_EQ(Get<TControl>("pkgParamGain")->Left(), 170);
    EXPECT_EQ(main->ExtraHeight, 180);
    EXPECT_TRUE(main->ScrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(main->ScrollArea()->verticalScrollBar()->isVisible());
    // Back at the design size, the design layout returns.
    main->resize(1115, bar + 671);
    QApplication::processEvents();
    EXPECT_EQ(main->PageRoot()->size(), QSize(1115, 671));
    EXPECT_EQ(Get<TControl>("pkgParamGain")->Left(), 20);
    EXPECT_EQ(Get<TControl>("pkgFftGain")->Height(), 284);
}

// The main window with a stand-in for the channel-link window, recording the delay-line updates.
class LinkedMain : public RecordingMain {
public:
    using RecordingMain::RecordingMain;
    // Only whether this pointer is set matters; LinkWindowExists reports it.
    std::unique_ptr<QWidget> linkWindow;
    std::vector<int> lineUpdates;
    bool LinkWindowExists() const override { return linkWindow != nullptr; }
    // Records the channel and then calls the base, so the line's caption is still really updated.
    void UpdateDelayLine(int c) override {
        lineUpdates.push_back(c);
        RecordingMain::UpdateDelayLine(c);
    }
};

TEST(StretchLayout, DelayLinesFollowTheMarkersOnceTheLinkWindowExists) {
    platform::VirtualClock clock;
    ScopedMessageService messages;
    // A key of its own, so this window is the first instance even alongside other windows in the
    // process.
    LinkedMain main(clock, TestKey("linked"));
    const int bar = main.menuBar()->sizeHint().height();
    main.resize(1115, bar + 671);
    main.show();
    QApplication::processEvents();
    // Output 2 at its maximum delay, set under the guard: only the stretch layout moves it.
    auto* fader = main.FindComponentAs<TSkTrackBar>("isDelayOut2");
    auto* marker = main.FindComponentAs<TControl>("imDelayOut2");
    auto* line = main.FindComponentAs<TControl>("lbDelayLineOut2");
    auto* text = main.FindComponentAs<TControl>("lbFftDelayTimeOut2");
    ASSERT_TRUE(fader && marker && line && text);
    // With the guard set around SetPosition, the fader's move does not itself place the marker or
    // send anything. The updates recorded so far are cleared, so only those caused by the resizes
    // are counted.
    main.UiUpdateGuard = true;
    fader->SetPosition(fader->Max());
    main.UiUpdateGuard = false;
    main.lineUpdates.clear();

    // No link window yet: the markers move, the lines are left alone.
    main.resize(1415, bar + 851);
    QApplication::processEvents();
    // Even without the link window, the marker follows the stretched line: at maximum delay it
    // sits 50 left of the line's right end.
    EXPECT_EQ(marker->Left(), line->Width() - 50);
    EXPECT_TRUE(main.lineUpdates.empty());
    // An empty caption shows that the line was never updated.
    EXPECT_TRUE(line->Caption().isEmpty());

    // With the link window: every resize redraws all 16 lines, inputs first, after the markers.
    main.linkWindow = std::make_unique<QWidget>();
    main.resize(1215, bar + 751);
    QApplication::processEvents();
    // Channels 0 to 15 in order: the eight inputs, then the eight outputs, one update each per
    // resize.
    std::vector<int> all(16);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(main.lineUpdates, all);
    EXPECT_EQ(marker->Left(), line->Width() - 50);
    EXPECT_EQ(text->Left(), marker->Left() + marker->Width());
    // The caption must equal what the static DelayLineText helper gives for this line and the
    // marker's new left, so the line was redrawn after the marker moved.
    EXPECT_EQ(line->Caption(), channels::TfmMainChannels::DelayLineText(line, marker->Left()));
    // Below the design size the layout stays, the markers and lines are placed all the same.
    main.lineUpdates.clear();
    // Even when the window shrinks below the design size and the layout is kept, all 16 lines are
    // still updated.
    main.resize(900, bar + 500);
    QApplication::processEvents();
    EXPECT_EQ(main.lineUpdates, all);
    // Resizes never send anything to the device.
    EXPECT_EQ(main.sent, 0);
}

TEST(SingleInstance, ASecondCopyRaisesTheFirstAndAForeignTitleDoesNotCount) {
    const QString key = TestKey("single");
    // Both guards use the same key. The second is scoped so it is destroyed right after it fails
    // to acquire, and the first still gets exactly one raise request.
    SingleInstance first(key);
    int raised = 0;
    first.OnRaiseRequest = [&] { ++raised; };
    ASSERT_TRUE(first.Acquire());
    {
        SingleInstance second(key);
        EXPECT_FALSE(second.Acquire());
    }
    // Waits up to 50 × 20 ms = 1 s. qWait processes events, which the first guard needs in order
    // to receive the request.
    for (int i = 0; i < 50 && raised == 0; ++i) QTest::qWait(20);
    EXPECT_EQ(raised, 1);
    // Another program's window titled with the program title: a fresh start is not stopped.
    QWidget foreign;
    // A visible window whose title begins like the program's own does not stop a guard with its
    // own key from acquiring, so acquisition does not look at window titles.
    foreign.setWindowTitle("KOVA DSP Processor Editor - file browser");
    foreign.show();
    SingleInstance other(TestKey("single-other"));
    EXPECT_TRUE(other.Acquire());
}

// Copies of the guard in processes of their own, as log-ins of one user with runtime folders of
// their own: two short ones, one too long for a socket's path beside the lock, and none at all
// (the temporary folder then holds a private one). A copy runs in each; a second start in each
// raises the copy of its own folder and no other.
TEST(SingleInstance, ASecondStartRaisesTheCopyOfItsOwnRuntimeFolder) {
    // The directory is removed when the QTemporaryDir is destroyed.
    QTemporaryDir tmp;  // the copies' temporary folder, so that nothing is left in the machine's
    ASSERT_TRUE(tmp.isValid());
    const QString a = tmp.filePath("a"), b = tmp.filePath("b");
    // Three 40-character components and two slashes already make 122 characters, before the
    // temporary path and key. That is beyond the 108 bytes of a Linux socket path.
    const QString deep = tmp.filePath(QString(40, QLatin1Char('d')) + "/" + QString(40, QLatin1Char('e')) + "/" +
                                      QString(40, QLatin1Char('f')));
    for (const QString& d : {a, b, deep}) {
        ASSERT_TRUE(QDir().mkpath(d));
        // Owner-only access (0700), as the XDG base directory specification requires of a runtime
        // folder.
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString key = TestKey("runtime");
    struct Copy {
        const char* what;
        QString runtime;  // empty: no XDG_RUNTIME_DIR
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray out;
        int raised = 0;
    };
    // All four copies share one key, so all of them can print "first" only because each works in a
    // different folder.
    Copy copies[] = {{"folder a", a, std::make_unique<QProcess>(), {}, 0}, {"folder b", b, std::make_unique<QProcess>(), {}, 0},
                      {"a folder too long for a socket path", deep, std::make_unique<QProcess>(), {}, 0},
                      {"no folder", {}, std::make_unique<QProcess>(), {}, 0}};
    // TMPDIR points at the test's own temporary directory, so any fallback folder lands there.
    // Each copy runs the probe program with the shared key, and the lambda reports whether it
    // started within 5 s.
    auto start = [&](Copy& c, QProcess& p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        if (c.runtime.isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        else
            env.insert("XDG_RUNTIME_DIR", c.runtime);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KOVA_SINGLE_INSTANCE_PROBE), {key});
        return p.waitForStarted(5000);
    };
    // Reads what every first copy has printed so far and counts its raises.
    auto poll = [&] {
        for (Copy& c : copies) {
            c.process->waitForReadyRead(10);
            c.out += c.process->readAllStandardOutput();
            c.raised = int(c.out.count("raised"));
        }
    };
    for (Copy& c : copies) {
        ASSERT_TRUE(start(c, *c.process)) << c.what;
        // Waits up to 500 × 10 ms for the copy to print "first", that is, to hold its guard. Its
        // standard error is shown if it never does.
        for (int i = 0; i < 500 && !c.out.contains("first\n"); ++i) {
            c.process->waitForReadyRead(10);
            c.out += c.process->readAllStandardOutput();
        }
        ASSERT_TRUE(c.out.contains("first\n")) << c.what << ": " << c.out.toStdString()
                                               << c.process->readAllStandardError().toStdString();
    }
    // The sockets lie beside the locks, in the runtime folders.
    for (const QString& d : {a, b}) {
        EXPECT_TRUE(QFileInfo::exists(d + "/" + key + ".lock")) << d.toStdString();
        EXPECT_TRUE(QFileInfo::exists(d + "/" + key + ".socket")) << d.toStdString();
    }
    for (std::size_t n = 0; n < std::size(copies); ++n) {
        QProcess second;
        // The second start gets the same environment as copy n. It must finish within 10 s and
        // print exactly "second", meaning it found copy n running.
        ASSERT_TRUE(start(copies[n], second)) << copies[n].what;
        ASSERT_TRUE(second.waitForFinished(10000)) << copies[n].what;
        EXPECT_EQ(second.readAllStandardOutput(), "second\n") << copies[n].what;
        // Polls until copy n is raised, then ten more rounds to let a raise that reached another
        // copy show up.
        for (int i = 0; i < 300 && copies[n].raised == 0; ++i) poll();
        for (int i = 0; i < 10; ++i) poll();  // time for a raise that went astray
        // Raise counts are cumulative: after the start in copy n, copies 0..n have one raise each
        // and later copies none. For n = 1, folders a and b show 1, the others 0.
        for (std::size_t m = 0; m < std::size(copies); ++m)
            EXPECT_EQ(copies[m].raised, m <= n ? 1 : 0) << "second start in " << copies[n].what << ": the copy in "
                                                        << copies[m].what;
    }
    for (Copy& c : copies) {
        // Each copy's standard input is closed and it is then expected to finish within 5 s with
        // exit code 0.
        c.process->closeWriteChannel();
        EXPECT_TRUE(c.process->waitForFinished(5000)) << c.what;
        EXPECT_EQ(c.process->exitCode(), 0) << c.what;
    }
    // The too-long folder's socket went to a private folder in the temporary folder, which
    // nobody else may enter.
    const QFileInfo own(tmp.filePath(QStringLiteral("kova-dsp-editor-%1").arg(getuid())));
    ASSERT_TRUE(own.isDir());
    EXPECT_EQ(own.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST(SingleInstance, TheSecondMainWindowShowsNothingAndOpensNoLink) {
    platform::VirtualClock clock;
    ScopedMessageService messages;
    const QString key = TestKey("second");
    RecordingMain first(clock, key);
    bool raised = false;
    first.show();
    // Minimising the first window gives something to observe: a raise request shows up as the
    // window no longer being minimised.
    first.showMinimized();
    QApplication::processEvents();
    // Same key as the first window, so this one must detect the running copy during construction.
    RecordingMain second(clock, key);
    EXPECT_TRUE(second.SecondInstance());
    EXPECT_FALSE(second.tmStartConnect.active());
    EXPECT_FALSE(second.isVisible());
    // Waits up to 50 × 20 ms for the first window to leave the minimised state.
    for (int i = 0; i < 50 && first.isMinimized(); ++i) QTest::qWait(20);
    raised = !first.isMinimized();
    EXPECT_TRUE(raised);
    EXPECT_EQ(second.sent, 0);

}

// The compressor page's plot area with the real transfer plot, in both languages.
TEST_F(MainFormOnWindow, CompressorPlotAreaRendersInBothLanguages) {
    auto* area = Get<TControl>("pkgFftComp");
    auto* plot = Get<TIkXYPlot>("ipComp");
    ASSERT_TRUE(area && plot);
    // The compressor's plot area may be hidden behind another page, so it is made visible before
    // rendering.
    area->SetVisible(true);
    const QImage en = kovatest::RenderAndSave(area, QStringLiteral("main_comp_plot_en"));
    // The curve is drawn white inside the plot.
    const TRect v = plot->GetDataView(0)->DrawRect();
    // The point where x and y are both −50 is converted to pixels by the plot's own axes, then
    // mapped into the area's coordinates, where the rendered image has its origin.
    const int x = plot->GetXAxis(0)->PositionToPixels(-50), y = plot->GetYAxis(0)->PositionToPixels(-50);
    const QPoint at = plot->mapTo(area, QPoint(x, y));
    bool white = false;
    // Searches the 3 × 3 pixels around the point, so one pixel of rounding in the axis mapping
    // doesn't fail the check.
    for (int d = -1; d <= 1 && !white; ++d)
        for (int e = -1; e <= 1 && !white; ++e) white = en.pixel(at.x() + d, at.y() + e) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
    EXPECT_FALSE(v.IsEmpty());
    main->ChineseSimplified->trigger();
    kovatest::RenderAndSave(area, QStringLiteral("main_comp_plot_zh"));
}

}  // namespace
}  // namespace kova::mainwindow

namespace kova::mainwindow {
namespace {
// The names of the controls around the focused widget, innermost first.
QStringList FocusPath() {
    // Only TControl widgets are named, so inner widgets without a name are skipped and the first
    // entry is the innermost named control.
    QStringList l;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w)) l << c->Name();
    return l;
}

// Tab from the focused control until the focus comes back, recording each focused control's
// path; Shift+Tab when back is set.
std::vector<QStringList> TabWalk(bool back = false, int limit = 400) {
    // The walk starts with the starting control's path, and ends when Tab brings the focus back to
    // a control with that same path. After 400 presses without coming back, a failure is recorded
    // and the partial walk is returned.
    std::vector<QStringList> walk{FocusPath()};
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QStringList path = FocusPath();
        if (path == walk.front()) return walk;
        walk.push_back(path);
    }
    ADD_FAILURE() << "the focus never came back";
    return walk;
}

TEST_F(MainFormOnWindow, TabWalksTheVisiblePageOnlyInCreationOrder) {
    // Keyboard focus and Tab reach only an active window, so the test waits for activation first.
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Clicks the page button, which runs its handler, and then marks it down.
    auto press = [&](const char* name) {
        auto* b = Get<TPkBmpButton>(name);
        b->Click();
        b->SetDown(true);
    };
    // The Delay page is in front of the Gain page's group, which stays visible behind it.
    press("pkbMenuDelay");
    Get<TControl>("isDelayOut1")->setFocus(Qt::TabFocusReason);
    std::vector<QStringList> walk = TabWalk();
    QStringList firstSixteen;
    // Index 0 is the starting control, so the first sixteen stops alternate between fader and box
    // for each output: isDelayOut1, cvdDelayOut1, isDelayOut2, and so on.
    for (size_t i = 0; i < 16 && i < walk.size(); ++i) firstSixteen << walk[i].front();
    QStringList expected;
    for (int n = 1; n <= 8; ++n) expected << QStringLiteral("isDelayOut%1").arg(n) << QStringLiteral("cvdDelayOut%1").arg(n);
    EXPECT_EQ(firstSixteen, expected);
    // Checking the whole path rules out every control inside these groups, not just the groups
    // themselves.
    for (const QStringList& path : walk) {
        EXPECT_FALSE(path.contains("pkgParamGain")) << path.join('/').toStdString();
        EXPECT_FALSE(path.contains("pkpDelayIn")) << path.join('/').toStdString();
    }
    // The cycle must also leave the page and reach controls outside it, such as pkbUnit2.
    EXPECT_TRUE(std::any_of(walk.begin(), walk.end(), [](const QStringList& p) { return p.front() == "pkbUnit2"; }));
    // Backwards: the same cycle in reverse.
    std::vector<QStringList> back = TabWalk(true);
    ASSERT_EQ(back.size(), walk.size());
    // Both walks start at the same control, so back[i] must equal walk[size − i]. For a walk of 5,
    // back[1] is walk[4].
    for (size_t i = 1; i < walk.size(); ++i) EXPECT_EQ(back[i], walk[walk.size() - i]);
    // Leaving the delay boxes with their text unchanged sends nothing.
    EXPECT_EQ(main->sent, 0);

    // A channel page: the editor and the shown channel's band table, never another channel's
    // table behind it nor the groups of the pages left.
    press("pkbMenuInC");
    Get<TControl>("isEqFreqInA")->setFocus(Qt::TabFocusReason);
    walk = TabWalk();
    bool table = false;
    for (const QStringList& path : walk) {
        const QString where = path.join('/');
        for (const char* other : {"pkpPeqInA", "pkpPeqInB", "pkpPeqInD", "pkgParamDelay", "pkgParamGain", "pkpGainIn"})
            EXPECT_FALSE(path.contains(other)) << where.toStdString();
        // The shown channel's own band table must be reached at least once.
        table = table || path.contains("peqPeqInC");
    }
    EXPECT_TRUE(table);
    // Leaving a band table's field enters its text, which the table reports as a band change:
    // the band goes out again (PEQ), and nothing else does.
    for (int code : main->codes) EXPECT_EQ(code, protocol::CMD_PEQ);
}

}  // namespace
}  // namespace kova::mainwindow
