// Channel names: the name window opened from a matrix label, OK and Cancel, the bytes stored
// and sent, double-byte names cut on a character boundary, the hover cursor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "channels/TfmChannelName.h"
#include "mainwindow/TfmMain.h"
#include "platform/core/TextCodec.h"
#include "platform/gui/Services.h"
#include "platform/gui/StdControls.h"
#include "protocol/CommandCodes.h"
#include "tests/channels/RecordingMain.h"

namespace kova::channels {
namespace {

// The helpers look up main-window controls by component name and drive them through QTest, so each
// test goes through the real click and key handlers.
class ChannelNames : public test::MainWindowFixture<> {
protected:
    TControl* Control(const QString& name) { return main->FindComponentAs<TControl>(name); }
    void ClickLabel(const QString& name) {
        auto* l = Control(name);
        ASSERT_NE(l, nullptr) << name.toStdString();
        // Clicks at (2, 2), just inside the label, so even a narrow label receives the click.
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(2, 2));
    }
    void TypeAndOk(const QString& text) {
        auto& w = main->ChannelNameWindow();
        // Clears the field first, so the typed text replaces the old name instead of adding to it.
        w.edName->clear();
        QTest::keyClicks(w.edName, text);
        QTest::mouseClick(w.btnOK, Qt::LeftButton, {}, QPoint(5, 5));
    }
};

TEST_F(ChannelNames, OkNamesTheChannel) {
    ClickLabel("lbMatrixChNameOut3");
    ASSERT_EQ(main->shown, std::vector<std::string>{"fmChannelName"});
    auto& w = main->ChannelNameWindow();
    // The Out3 label maps to channel 10. The caption shows the channel's label text, not the
    // stored name.
    EXPECT_EQ(w.Channel, 10);
    EXPECT_EQ(w.lbChannel->text(), "Out3 :");
    EXPECT_EQ(w.btnOK->Caption(), "OK");
    main->sent.clear();
    TypeAndOk("Mic 1");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Control("lbMatrixChNameOut3")->Caption(), "Mic 1");
    EXPECT_EQ(Control("pkbMenuOut3")->Hint(), "Mic 1");
    // The five characters "Mic 1" followed by three zero bytes fill the fixed eight-byte name.
    const std::vector<std::uint8_t> bytes{0x4D, 0x69, 0x63, 0x20, 0x31, 0, 0, 0};
    const auto& model = main->GetChannelName(10);
    EXPECT_EQ(std::vector<std::uint8_t>(model.begin(), model.end()), bytes);
    ASSERT_EQ(main->sent.size(), 1u);
    EXPECT_EQ(main->sent[0].code, protocol::CMD_CHANNEL_NAME);
    std::vector<std::uint8_t> payload{10};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    // The one message's payload is the channel number followed by the eight name bytes, nine bytes
    // in all.
    EXPECT_EQ(main->sent[0].payload, payload);
}

TEST_F(ChannelNames, NameBytes) {
    const std::string zhong = platform::EncodeAnsi("\xE4\xB8\xAD");
    // The character takes two bytes in the ANSI encoding, which the later cases rely on.
    ASSERT_EQ(zhong.size(), 2u);
    auto bytes = [](const std::string& s) {
        std::array<std::uint8_t, 8> a{};
        std::copy(s.begin(), s.end(), a.begin());
        return a;
    };
    EXPECT_EQ(ChannelNameBytes("100%"), bytes("100%"));
    EXPECT_EQ(ChannelNameBytes(""), bytes(""));
    // Ten single-byte characters are cut to the first eight.
    EXPECT_EQ(ChannelNameBytes("ABCDEFGHIJ"), bytes("ABCDEFGH"));
    // Eight double-byte characters: the first four fit.
    QString eight;
    for (int i = 0; i < 8; ++i) eight += QString::fromUtf8("\xE4\xB8\xAD");
    // Four two-byte characters fill the eight bytes exactly, so the other four are left out.
    EXPECT_EQ(ChannelNameBytes(eight), bytes(zhong + zhong + zhong + zhong));
    // Seven single bytes and a double-byte character: the character does not fit whole.
    EXPECT_EQ(ChannelNameBytes("ABCDEFG" + QString::fromUtf8("\xE4\xB8\xAD")), bytes("ABCDEFG"));
}

TEST_F(ChannelNames, PercentEmptyCancelAndTheOtherLabels) {
    ClickLabel("lbMatrixChNameInA");
    EXPECT_EQ(main->ChannelNameWindow().lbChannel->text(), "In1 :");
    TypeAndOk("100%");
    EXPECT_EQ(Control("lbMatrixChNameInA")->Caption(), "100%");
    EXPECT_EQ(Control("pkbMenuInA")->Hint(), "100%");

    ClickLabel("lbMatrixChNameInA");
    EXPECT_EQ(main->ChannelNameWindow().edName->text(), "100%");
    // An empty name clears the caption and stores eight zero bytes for channel 0.
    TypeAndOk("");
    EXPECT_EQ(Control("lbMatrixChNameInA")->Caption(), "");
    const auto& model = main->GetChannelName(0);
    EXPECT_EQ(std::vector<std::uint8_t>(model.begin(), model.end()), std::vector<std::uint8_t>(8, 0));

    // Cancel changes nothing and sends nothing.
    ClickLabel("lbMatrixChNameInB");
    main->sent.clear();
    auto& w = main->ChannelNameWindow();
    QTest::keyClicks(w.edName, "X");
    QTest::mouseClick(w.bnCancel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(main->sent.empty());
    EXPECT_NE(Control("lbMatrixChNameInB")->Caption(), "X");

    // The effect channel's label opens nothing.
    main->shown.clear();
    // The effect channel's label is left out of the click handling, so main->shown stays empty.
    ClickLabel("lbMatrixChNameEff");
    EXPECT_TRUE(main->shown.empty());

    // Hover: hand cursor while over a label, the default one after leaving it.
    auto* label = Control("lbMatrixChNameInC");
    QTest::mouseMove(label, QPoint(3, 3));
    EXPECT_EQ(label->Cursor(), crHandPoint);
    // A Leave event is sent by hand to end the hover, and the cursor then returns to crDefault.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    EXPECT_EQ(label->Cursor(), crDefault);
}

}  // namespace
}  // namespace kova::channels
