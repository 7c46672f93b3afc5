// The level replies on the main window's meters: which meter shows what, the limiter and effect
// compressor lamps against the compressor ratios, the activity hooks, short replies, and the
// reset.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "channels/LProgressBar.h"
#include "kits/instruments/leds/IkLed.h"
#include "kits/styled/SkTrackBar.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "protocol/CommandCodes.h"
#include "tests/channels/RecordingMain.h"

namespace kova::channels {
namespace {

class MeterMain : public test::RecordingMain {
public:
    using RecordingMain::RecordingMain;
    std::array<int, 8> automix{-1, -1, -1, -1, -1, -1, -1, -1}, camera{-1, -1, -1, -1, -1, -1, -1, -1};
    std::string automixText, cameraText;
    int effectDialogLamp = -1;
    void ShowAutomixActivity(int i, bool on) override { automix[i] = on; }
    void ShowAutomixGain(const std::string& t) override { automixText = t; }
    void ShowCameraActivity(int i, bool on) override { camera[i] = on; }
    void ShowCameraPosition(const std::string& t) override { cameraText = t; }
    void SetEffectCompDialogLamp(bool on) override { effectDialogLamp = on; }
};

void PutLevel(std::vector<std::uint8_t>& p, int slot, std::uint8_t b0, std::uint8_t b1) {
    p[slot * 3] = b0, p[slot * 3 + 1] = b1, p[slot * 3 + 2] = 0;
}

class LevelMeters : public test::MainWindowFixture<MeterMain> {
protected:
    int Meter(const QString& name) {
        auto* m = main->FindComponentAs<LProgressBar>(name);
        EXPECT_NE(m, nullptr) << name.toStdString();
        return m ? m->GetPosition() : -1;
    }
    bool EffectLamp() { return main->FindComponentAs<TIkLed>("ilrCompLedEff")->Active(); }
    // Every channel at 0 dB, limiters of every output and the effect bus on.
    std::vector<std::uint8_t> LoudReply() {
        std::vector<std::uint8_t> p(55, 0);
        for (int s = 0; s < 17; ++s) PutLevel(p, s, 0x80, 0x3F);
        p[51] = 0xFF;
        p[52] = 0x0F;  // automix: inputs 5-8 active
        p[53] = 0xF0;  // camera: inputs 1-4 active
        p[54] = 0x31;
        return p;
    }
};

TEST_F(LevelMeters, AReplyDrivesEveryMeterAndLamp) {
    main->EditorChannel = 10;    // output 3 in the page editor
    main->GatePlotChannel = 2;   // input C on the gate page
    main->CompPlotChannel = 12;  // output 5 on the compressor page
    // Ratio sliders: output 5 not 1:1, the others at 1:1; the effect compressor at 1:1.
    main->FindComponentAs<TCustomTrackBar>("isCompRatioOut5")->SetPosition(3);
    auto p = LoudReply();
    PutLevel(p, 2, 0x00, 0x3F);   // input C at -6 dB
    PutLevel(p, 10, 0x00, 0x3F);  // output 3 at -6 dB
    PutLevel(p, 12, 0xFF, 0xFF);  // output 5 silent (the limiter bit stays set)
    p[12 * 3 + 2] = 0xFF;
    main->HandleLevelReply(p);

    EXPECT_EQ(Meter("pbLevelBackupInA"), 9);
    EXPECT_EQ(Meter("pbLevelGateInA"), 9);
    EXPECT_EQ(Meter("pbLevelBackupInC"), 8);
    EXPECT_EQ(Meter("pbLevelGateIn"), 8);
    EXPECT_EQ(Meter("pbLevelInA"), 0);  // the editor shows an output
    EXPECT_EQ(Meter("pbLevelBackupOut3"), 7);
    EXPECT_EQ(Meter("pbLevelCompOut3"), 7);
    EXPECT_EQ(Meter("pbLevelOut1"), 7);
    EXPECT_EQ(Meter("pbLevelBackupOut1"), 8);
    EXPECT_EQ(Meter("pbLevelCompOut5"), 0);
    EXPECT_EQ(Meter("pbLevelCompOut"), 0);
    EXPECT_EQ(Meter("pbLevelEff"), 9);
    // Limiter lamps only where the ratio is not 1:1.
    EXPECT_EQ(Meter("pbLimitBackupOut1"), 0);
    EXPECT_EQ(Meter("pbLimitOut1"), 0);
    EXPECT_EQ(Meter("pbLimitBackupOut5"), 1);
    EXPECT_EQ(Meter("pbLimitCompOut5"), 1);
    EXPECT_EQ(Meter("pbLimitCompOut"), 1);
    EXPECT_FALSE(EffectLamp());
    EXPECT_EQ(main->effectDialogLamp, 0);
    EXPECT_EQ(main->automix, (std::array<int, 8>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(main->camera, (std::array<int, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(main->automixText, "0.0dB");
    EXPECT_EQ(main->cameraText, "In3");

    // The effect compressor lamps light once its ratio is not 1:1.
    auto comp = main->UnitControl->GetCompressor(18);
    comp.Ratio = 2;
    main->UiUpdateGuard = true;
    main->UnitControl->SetCompressor(18, comp);
    main->UiUpdateGuard = false;
    main->HandleLevelReply(p);
    EXPECT_TRUE(EffectLamp());
    EXPECT_EQ(main->effectDialogLamp, 1);

    // The gate reply writes the gate page only.
    std::vector<std::uint8_t> g(24, 0xFF);
    PutLevel(g, 2, 0x80, 0x3F);
    main->HandleGateLevelReply(g);
    EXPECT_EQ(Meter("pbLevelGateInC"), 9);
    EXPECT_EQ(Meter("pbLevelGateIn"), 9);
    EXPECT_EQ(Meter("pbLevelGateInA"), 0);
    EXPECT_EQ(Meter("pbLevelBackupInA"), 9);

    // Reset: meters and lamps to 0, automix lamps off, camera lamps kept.
    main->ResetLevelMeters();
    for (const char* n : {"pbLevelBackupInA", "pbLevelGateInC", "pbLevelGateIn", "pbLevelBackupOut1", "pbLevelCompOut3",
                          "pbLevelOut1", "pbLimitBackupOut5", "pbLimitCompOut5", "pbLimitCompOut", "pbLevelEff"})
        EXPECT_EQ(Meter(n), 0) << n;
    EXPECT_FALSE(EffectLamp());
    EXPECT_EQ(main->automix, (std::array<int, 8>{}));
    EXPECT_EQ(main->camera, (std::array<int, 8>{1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(LevelMeters, ShortRepliesChangeNothing) {
    struct Case {
        std::uint8_t code;
        std::size_t size;
        int expected;  // pbLevelBackupInA afterwards
    };
    const Case cases[] = {{protocol::CMD_GET_LEVELS, 0, 0},   {protocol::CMD_GET_LEVELS, 54, 0},
                          {protocol::CMD_GET_LEVELS, 55, 9},  {protocol::CMD_GET_LEVELS, 56, 9},
                          {protocol::CMD_GATE_LEVELS, 23, 0}, {protocol::CMD_GATE_LEVELS, 24, 9}};
    for (const auto& c : cases) {
        main->ResetLevelMeters();
        std::vector<std::uint8_t> payload(c.size, 0);
        for (int s = 0; s < 8 && std::size_t(s * 3 + 2) < c.size; ++s) PutLevel(payload, s, 0x80, 0x3F);
        if (c.code == protocol::CMD_GET_LEVELS) main->HandleLevelReply(payload);
        else main->HandleGateLevelReply(payload);
        const QString meter = c.code == protocol::CMD_GET_LEVELS ? "pbLevelBackupInA" : "pbLevelGateInA";
        EXPECT_EQ(Meter(meter), c.expected) << int(c.code) << " " << c.size;
    }
}

}  // namespace
}  // namespace kova::channels
