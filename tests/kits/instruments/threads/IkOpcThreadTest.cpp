// A callback of the OPC library from its own thread reaches the control on the GUI thread.
#include <gtest/gtest.h>

#include "kits/instruments/leds/IkLed.h"
#include "platform/core/GuiDispatcher.h"
#include "tests/kits/instruments/IkFakeOpc.h"

#include <thread>

namespace {

// The fake library is installed for this test's scope. Activating the item registers a signal, and
// the fake keeps that signal's callback and data under the item's handle.
TEST(IkOpcThreads, CallbackFromTheLibraryThreadIsAppliedOnTheGuiThread) {
    iktest::FakeOpc fake;
    iktest::LibraryScope scope(fake.Library());
    TIkLedRound led;
    TIkOPCItem* item = led.OPCItem(led.OPCAddItem());
    item->SetPropertyName("Active");
    item->SetServerName("Srv");
    item->SetItemName("Lamp");
    item->Activate();
    ASSERT_NE(item->SignalHandle(), 0);
    IIkOPCItemCallback* callback = fake.signals_[item->SignalHandle()].callback;
    for (int round = 0; round < 20; ++round) {
        const bool value = round % 2 == 0;
        fake.signals_[item->SignalHandle()].data = QVariant(value);
        // Each round calls NewData from a new thread, so the callback never runs on the GUI
        // thread.
        std::thread worker([callback] { callback->NewData(); });
        // Active can only change while GUI events are processed, and the value alternates each
        // round. This shows that every callback took effect there.
        EXPECT_TRUE(kova::platform::GuiDispatcher::processEventsUntil([&] { return led.Active() == value; }));
        worker.join();
    }
}

}  // namespace
