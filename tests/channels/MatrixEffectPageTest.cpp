// The routing matrix and the effect channel's controls on the main window's definition: the
// routing rule as a table of states and clicks, the lines' geometry and pixels, the switches,
// the effect compressor threshold, gain and mute, and the settings buttons handing the model's
// values to their dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkPanels.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/StdControls.h"
#include "protocol/CommandCodes.h"
#include "tests/channels/RecordingMain.h"
#include "texts/TextCatalog.h"

namespace kova::channels {
namespace {

// A main window with stand-in dialogs behind the four settings buttons.
class DialogMain : public test::RecordingMain {
public:
    using RecordingMain::RecordingMain;
    struct Fake : TForm {
        Fake() { SetName("fmFake"); }
    } dialog;
    std::vector<std::string> preloads;
    protocol::CompressorParams comp{};
    protocol::EchoParams echo{};
    protocol::ReverbParams reverb{};
    protocol::MixGateParams mix{};
    int volume = -1, busMask = -1, cameraEntry = -2;
    bool withDialogs = true;
    TForm* PreloadCompressor(const protocol::CompressorParams& c) override {
        preloads.push_back("comp");
        comp = c;
        return withDialogs ? &dialog : nullptr;
    }
    TForm* PreloadEffects(const protocol::EchoParams& e, const protocol::ReverbParams& r, int v) override {
        preloads.push_back("effects");
        echo = e;
        reverb = r;
        volume = v;
        return withDialogs ? &dialog : nullptr;
    }
    TForm* PreloadAutomix(const protocol::MixGateParams& m, int mask) override {
        preloads.push_back("automix");
        mix = m;
        busMask = mask;
        return withDialogs ? &dialog : nullptr;
    }
    TForm* PreloadCamera(const protocol::MixGateParams& m, int mask, int entry) override {
        preloads.push_back("camera");
        mix = m;
        busMask = mask;
        cameraEntry = entry;
        return withDialogs ? &dialog : nullptr;
    }
};

class MatrixEffectPage : public test::MainWindowFixture<DialogMain> {
protected:
    TPkBmpButton* Button(const QString& name) { return Get<TPkBmpButton>(name); }
    QString In(int k, int j) { return QStringLiteral("pkb%1MatrixOut%2").arg(QChar('A' + k)).arg(j); }
    QString Aux(int j) { return QStringLiteral("pkbEffMatrixOut%1").arg(j); }
    QString Bus(int k) { return QStringLiteral("pkb%1MatrixEff").arg(QChar('A' + k)); }
    // The model's masks and the buttons' states loaded from them, as the full refresh does.
    void Load(int effectBus, std::initializer_list<std::pair<int, std::uint16_t>> outputs) {
        main->UiUpdateGuard = true;
        main->UnitControl->SetMatrix(18, std::uint16_t(effectBus));
        for (auto [j, m] : outputs) main->UnitControl->SetMatrix(7 + j, m);
        main->UiUpdateGuard = false;
        for (int j = 1; j <= 8; ++j) {
            const int m = main->UnitControl->GetMatrix(7 + j);
            for (int k = 0; k < 8; ++k) Button(In(k, j))->SetDown((m >> k) & 1);
            Button(Aux(j))->SetDown((m >> 8) & 1);
        }
        for (int k = 0; k < 8; ++k) Button(Bus(k))->SetDown((effectBus >> k) & 1);
        main->UpdateMatrixExclusion();
        main->sent.clear();
    }
    // The payload of every matrix command: channel, mask.
    std::vector<std::pair<int, int>> MatrixSent() {
        std::vector<std::pair<int, int>> out;
        for (const auto& s : main->sent)
            if (s.code == protocol::CMD_MATRIX) out.emplace_back(s.payload[0], s.payload[1] | s.payload[2] << 8);
        return out;
    }
    bool Enabled(const QString& n) { return Button(n)->isEnabled(); }
    bool Down(const QString& n) { return Button(n)->Down(); }
};

TEST_F(MatrixEffectPage, RoutingRule) {
    using V = std::vector<std::pair<int, int>>;
    // Aux on for output 1 while input 2 feeds the bus: In2 released and disabled, mask untouched
    // but for the Aux bit; Aux off enables it again.
    Load(0x02, {{1, 0x01}});
    Click(Aux(1));
    EXPECT_TRUE(Down(Aux(1)));
    EXPECT_FALSE(Enabled(In(1, 1)));
    EXPECT_TRUE(Enabled(In(0, 1)));
    EXPECT_EQ(MatrixSent(), (V{{8, 0x101}}));
    Click(Aux(1));
    EXPECT_TRUE(Enabled(In(1, 1)));
    EXPECT_EQ(main->UnitControl->GetMatrix(8), 0x01);

    // A bus input routed directly disables the output's Aux; removing it enables Aux again.
    Load(0x02, {{2, 0x02}});
    Click(In(1, 2));  // released: output 2 no longer takes input 2
    EXPECT_TRUE(Enabled(Aux(2)));
    Click(In(1, 2));
    EXPECT_FALSE(Enabled(Aux(2)));
    Click(In(2, 2));  // not a bus input: Aux stays disabled (input 2 still routed)
    EXPECT_FALSE(Enabled(Aux(2)));
    EXPECT_EQ(MatrixSent(), (V{{9, 0x00}, {9, 0x02}, {9, 0x06}}));

    // Making input 3 a bus source: output 3 (Aux on, input 3 routed) loses the direct route and
    // sends it; output 4 (Aux off, input 3 routed) loses its Aux button; output 5 (Aux on, input
    // 3 not routed) has In3 disabled.
    Load(0x00, {{3, 0x104}, {4, 0x004}, {5, 0x100}});
    Click(Bus(2));
    EXPECT_FALSE(Down(In(2, 3)));
    EXPECT_FALSE(Enabled(In(2, 3)));
    EXPECT_EQ(main->UnitControl->GetMatrix(10), 0x100);
    EXPECT_FALSE(Enabled(Aux(4)));
    EXPECT_TRUE(Down(In(2, 4)));
    EXPECT_FALSE(Enabled(In(2, 5)));
    EXPECT_EQ(Get<TControl>("lbMatrixDelayInC")->Font()->Color(), RGB(0, 255, 0));
    EXPECT_EQ(MatrixSent(), (V{{10, 0x100}, {18, 0x04}}));
    // Removing it from the bus enables its buttons everywhere and Aux where no bus input is left.
    main->sent.clear();
    Click(Bus(2));
    for (int j = 1; j <= 8; ++j) EXPECT_TRUE(Enabled(In(2, j))) << j;
    EXPECT_TRUE(Enabled(Aux(4)));
    EXPECT_EQ(Get<TControl>("lbMatrixDelayInC")->Font()->Color(), RGB(255, 255, 255));
    EXPECT_EQ(MatrixSent(), (V{{18, 0x00}}));

    // A loaded state with Aux and a bus input on one output: Aux down, the input released and
    // disabled, both bits kept in the model.
    Load(0x02, {{1, 0x102}});
    EXPECT_TRUE(Down(Aux(1)));
    EXPECT_FALSE(Down(In(1, 1)));
    EXPECT_FALSE(Enabled(In(1, 1)));
    EXPECT_EQ(main->UnitControl->GetMatrix(8), 0x102);

    // Bits above the effect return never go out, nor bit 8 on the bus mask.
    Load(0x00, {{6, 0xFE20}});
    Click(In(0, 6));
    EXPECT_EQ(MatrixSent(), (V{{13, 0x021}}));
    for (int k = 0; k < 8; ++k) Click(Bus(k));
    EXPECT_EQ(main->UnitControl->GetMatrix(18), 0xFF);
    EXPECT_EQ(main->sent.back().payload, (std::vector<std::uint8_t>{18, 0xFF, 0x00}));
}

TEST_F(MatrixEffectPage, RoutingLines) {
    // Source row 8 and output 8 at design size and 180 px taller.
    EXPECT_EQ(TfmMainChannels::MatrixLine(0, 0, 97, 0), QLine(0, 3, 97, 12));
    EXPECT_EQ(TfmMainChannels::MatrixLine(8, 7, 97, 0), QLine(0, 235, 97, 222));
    EXPECT_EQ(TfmMainChannels::MatrixLine(8, 7, 97, 180), QLine(0, 235 + 160, 97, 222 + 154));
    // Drawn: the pixels of input 1's line to output 1 carry its colour, nothing else is drawn
    // where no route runs.
    QImage image(97, 240, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        TCanvas canvas(&image);
        std::array<std::uint16_t, 8> masks{};
        masks[0] = 0x001;
        masks[7] = 0x100;
        TfmMainChannels::DrawMatrixLines(canvas, 97, 0, masks);
    }
    EXPECT_EQ(image.pixelColor(48, 7).rgb() & 0xFFFFFF, 0x800000u);  // midway from (0,3) to (97,12)
    EXPECT_EQ(image.pixelColor(48, 228).rgb() & 0xFFFFFF, 0xC0C0C0u);  // the effect return to output 8
    EXPECT_EQ(image.pixelColor(48, 120).rgb() & 0xFFFFFF, 0u);
}

TEST_F(MatrixEffectPage, EffectSwitchesFadersAndMute) {
    main->UiUpdateGuard = true;
    main->UnitControl->SetEffect(1, 70);
    main->UnitControl->SetAutomix(protocol::MixGateParams{5, 6, 100, 0x03, 0});
    main->UiUpdateGuard = false;
    Button("pkbOnOffEff")->SetDown(true);
    main->sent.clear();
    Click("pkbOnOffEff");
    ASSERT_EQ(main->Count(protocol::CMD_EFFECT), 1);
    EXPECT_EQ(main->sent.back().payload, (std::vector<std::uint8_t>{0, 70}));
    EXPECT_EQ(Button("pkbOnOffEff")->Caption().toStdString(), main->LookupText("SID_OFF"));

    Click("pkbAutoMixOnOffEff");
    ASSERT_EQ(main->Count(protocol::CMD_MIX_GATE), 1);
    EXPECT_EQ(main->sent.back().payload,
              (std::vector<std::uint8_t>{18, 5, 0, 6, 0, 100, 0, 0x03, 0, 1, 0}));
    EXPECT_EQ(Button("pkbAutoMixOnOffEff")->Caption().toStdString(), main->LookupText("SID_ON"));
    Click("pkbCameraOnOffEff");
    EXPECT_EQ(main->sent.back().payload[0], 19);
    EXPECT_EQ(main->UnitControl->GetCameraTracking().On, 1);

    Get<TSkTrackBar>("isGainEff")->SetPosition(0);
    EXPECT_EQ(main->UnitControl->GetGain(18), 280);
    Get<TSkTrackBar>("isGainEff")->SetPosition(-100);
    EXPECT_EQ(main->UnitControl->GetGain(18), 180);
    EXPECT_EQ(Get<TRoundEdit>("cvdGainEff")->GetText().toStdString(), TfmMainChannels::FormatGainText(-100));
    EXPECT_EQ(main->Channels(protocol::CMD_GAIN), std::vector<int>{18});
    Click("pkbMuteEff");
    EXPECT_EQ(main->Channels(protocol::CMD_MUTE), std::vector<int>{18});
    EXPECT_TRUE(main->UnitControl->IsMuted(18));

    // The dialogs' operations: nothing under the guard; the volume goes with the stored On.
    main->sent.clear();
    main->UiUpdateGuard = true;
    main->SendMixGate(18, protocol::MixGateParams{1, 2, 3, 4, 1});
    main->SendAutoMixSlope(2);
    main->UiUpdateGuard = false;
    EXPECT_TRUE(main->sent.empty());
    main->SendAutoMixSlope(2);
    EXPECT_EQ(main->Count(protocol::CMD_AUTOMIX_SLOPE), 1);
    main->SendMixGate(19, protocol::MixGateParams{1, 2, 3, 4, 1});
    EXPECT_EQ(main->UnitControl->GetCameraTracking(), (protocol::MixGateParams{1, 2, 3, 4, 1}));
    main->SendEffectVolume(90);
    EXPECT_EQ(main->sent.back().payload, (std::vector<std::uint8_t>{0, 90}));  // the effect is off
}

TEST_F(MatrixEffectPage, SettingsButtonsHandTheModelToTheirDialogs) {
    main->UiUpdateGuard = true;
    main->UnitControl->SetCompressor(18, protocol::CompressorParams{3, 10, 20, 150});
    main->UnitControl->SetMatrix(18, 0x05);
    main->UnitControl->SetDefaultCamera(3);
    main->UiUpdateGuard = false;
    main->sent.clear();
    Click("pkbCompSetEff");
    Click("pkbEffectSetEff");
    Click("pkbAutoMixSetEff");
    Click("pkbCameraSetEff");
    EXPECT_EQ(main->preloads, (std::vector<std::string>{"comp", "effects", "automix", "camera"}));
    EXPECT_EQ(main->comp, (protocol::CompressorParams{3, 10, 20, 150}));
    EXPECT_EQ(main->echo, main->UnitControl->GetEcho());
    EXPECT_EQ(main->reverb, main->UnitControl->GetReverb());
    EXPECT_EQ(main->volume, main->UnitControl->GetEffectVolume());
    EXPECT_EQ(main->mix, main->UnitControl->GetCameraTracking());
    EXPECT_EQ(main->busMask, 0x05);
    EXPECT_EQ(main->cameraEntry, 2);
    EXPECT_EQ(main->shown, std::vector<std::string>(4, "fmFake"));
    EXPECT_TRUE(main->sent.empty());
    // No dialog yet: the button does nothing.
    main->withDialogs = false;
    main->shown.clear();
    Click("pkbCompSetEff");
    EXPECT_TRUE(main->shown.empty());
    // The stored default camera numbers the list's entries from 1; others select none.
    EXPECT_EQ(TfmMainChannels::DefaultCameraEntry(1), 0);
    EXPECT_EQ(TfmMainChannels::DefaultCameraEntry(8), 7);
    EXPECT_EQ(TfmMainChannels::DefaultCameraEntry(0), -1);
    EXPECT_EQ(TfmMainChannels::DefaultCameraEntry(9), -1);
}

// Screenshots of the compressor, gate, matrix and effect pages in both languages, the matrix
// page also 180 pixels taller than its design height (the routing lines stretch with it).
TEST_F(MatrixEffectPage, PageScreenshots) {
    Load(0x06, {{1, 0x101}, {2, 0x0A}, {4, 0x1F0}, {8, 0x1FF}});
    main->SetCompressorParam(10, 0, -40);
    for (int language : {texts::kMenuTagEnglish, texts::kMenuTagChineseSimplified}) {
        main->SelectLanguage(language);
        const char* tag = language == texts::kMenuTagEnglish ? "en" : "zh";
        main->resize(1118, 720);
        QApplication::processEvents();
        for (const char* page : {"Comp", "Gate", "Matrix", "Eff"}) {
            Click(QStringLiteral("pkbMenu") + page);
            QApplication::processEvents();
            kovatest::RenderAndSave(main.get(), QStringLiteral("channels_%1_page_%2").arg(QString(page).toLower(), tag));
        }
        Click("pkbMenuMatrix");
        const int designHeight = Get<TControl>("pbMatrix")->Height();
        main->resize(1118, 900);
        QApplication::processEvents();
        const QImage tall = kovatest::RenderAndSave(main.get(), QStringLiteral("channels_matrix_page_tall_%1").arg(tag));
        EXPECT_EQ(tall.height(), 900);
        EXPECT_EQ(Get<TControl>("pbMatrix")->Height(), designHeight + 180);
    }
    main->SelectLanguage(texts::kMenuTagEnglish);
}

// A group's heading sits on the group's top frame line as a group box caption does: on the
// rendered page the line stops at the heading's text and goes on on both sides of it, and no
// glyph is cut by the heading's own edges, in both languages (Chinese glyphs are taller).
TEST_F(MatrixEffectPage, GroupHeadingsInterruptTheFrameLineAndShowWholeGlyphs) {
    Load(0x06, {{1, 0x101}, {2, 0x0A}, {4, 0x1F0}, {8, 0x1FF}});
    for (int language : {texts::kMenuTagEnglish, texts::kMenuTagChineseSimplified}) {
        main->SelectLanguage(language);
        main->resize(1118, 720);
        int probed = 0;
        for (const char* page : {"Comp", "Gate", "Eff", "Gain", "InA"}) {
            Click(QStringLiteral("pkbMenu") + page);
            QApplication::processEvents();
            for (auto* heading : main->findChildren<TLabel*>()) {
                auto* group = qobject_cast<TPkCustomGroupBox*>(heading->parentWidget());
                if (!group || !heading->isVisibleTo(main.get()) || !group->isVisible() || !heading->AutoSize()) continue;
                SCOPED_TRACE(heading->Name().toStdString() + " " + std::to_string(language));
                const QImage img = group->grab().toImage();
                const QRgb back = ToQColor(heading->Color()).rgb();
                // The frame's top line: the first row under the heading's left corner that differs
                // from the group's colour, a few pixels left of the heading.
                const int x0 = heading->x() - 3;
                int line = -1;
                for (int y = 0; y < heading->y() + heading->height() && line < 0; ++y)
                    if (img.pixel(x0, y) != back) line = y;
                ASSERT_GE(line, 0) << "no frame line left of the heading";
                const QRgb frame = img.pixel(x0, line);
                EXPECT_EQ(img.pixel(heading->x() + heading->width() + 2, line), frame) << "the line goes on right of it";
                for (int x = heading->x(); x < heading->x() + heading->width(); ++x)
                    if (img.pixel(x, line) == frame && img.pixel(x, line - 1) == back && img.pixel(x, line + 1) == back) {
                        ADD_FAILURE() << "the frame line runs through the heading at x " << x;
                        break;
                    }
                // No text pixel on the heading's top and bottom rows: nothing is clipped.
                const QImage label = heading->grab().toImage();
                const QRgb fill = back;
                int edgeInk = 0, ink = 0;
                for (int x = 0; x < label.width(); ++x) {
                    edgeInk += (label.pixel(x, 0) != fill) + (label.pixel(x, label.height() - 1) != fill);
                    for (int y = 0; y < label.height(); ++y) ink += label.pixel(x, y) != fill;
                }
                EXPECT_GT(ink, 20) << "the heading shows its text";
                EXPECT_EQ(edgeInk, 0) << "glyphs touch the heading's edge";
                ++probed;
            }
        }
        EXPECT_GE(probed, 20);
    }
    main->SelectLanguage(texts::kMenuTagEnglish);
}

}  // namespace
}  // namespace kova::channels
