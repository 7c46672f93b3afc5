// The main window for channel tests: it records every command it would send, shows a modal
// window without waiting (the test drives it), and a fixture gives controls by name and clicks.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/TfmMain.h"
#include "platform/gui/Services.h"
#include "tests/support/GuiTestSupport.h"

namespace kova::channels::test {

struct Sent {
    int code;
    std::vector<std::uint8_t> payload;
    bool noMerge = false;
};

class RecordingMain : public mainwindow::TfmMain {
public:
    explicit RecordingMain(platform::IClock& clock)
        : TfmMain(clock, mainwindow::InstanceOptions{
                             QStringLiteral("kova-test-channels-%1").arg(QCoreApplication::applicationPid())}) {}
    void SendCommand(const protocol::LCmd& command, bool noMerge, bool /*framed*/ = true) override {
        auto p = command.GetPayload();
        sent.push_back({command.GetCode(), {p.begin(), p.end()}, noMerge});
    }
    int RunModal(TForm& form) override {
        shown.push_back(form.Name().toStdString());
        form.show();
        return 0;
    }
    int refreshes = 0;
    void RefreshAllControls() override { ++refreshes; }

    std::vector<Sent> sent;
    std::vector<std::string> shown;
    // The channel byte of every command of that code, in order.
    std::vector<int> Channels(int code) const {
        std::vector<int> out;
        for (const auto& s : sent)
            if (s.code == code) out.push_back(s.payload.empty() ? -1 : s.payload[0]);
        return out;
    }
    int Count(int code) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.code == code; }));
    }
};

template <class Main = RecordingMain>
class MainWindowFixture : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScopedMessageService messages;
    std::unique_ptr<Main> main;
    void SetUp() override {
        main = std::make_unique<Main>(clock);
        main->show();
        main->sent.clear();
    }
    template <class T>
    T* Get(const QString& name) {
        T* t = main->template FindComponentAs<T>(name);
        EXPECT_NE(t, nullptr) << name.toStdString();
        return t;
    }
    void Click(const QString& name) {
        auto* c = Get<TControl>(name);
        ASSERT_NE(c, nullptr);
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() / 2, c->height() / 2));
    }
    // The model's link masks, stored without sending.
    void Link(std::initializer_list<std::pair<int, std::uint16_t>> masks) {
        main->UiUpdateGuard = true;
        for (auto [c, m] : masks) main->UnitControl->SetLinkMask(c, m);
        main->UiUpdateGuard = false;
        main->sent.clear();
    }
};

}  // namespace kova::channels::test
