// Object managers: automatic names, first-insertion defaults, case-insensitive look-up, the
// removal cascade through a stand-in master, Clear during the cascade, and channel colours.
#include <gtest/gtest.h>

#include "IkTestSupport.h"
#include "kits/instruments/plot/IkPlotManagers.h"

#include <memory>

namespace {

// Routes the objects' notifications to every manager, as the plot's master does.
struct Master : QObject, IIkPlotHost {
    std::vector<TIkPlotObjectManagerCustom*> managers;
    int changes = 0;
    TNotifyEvent change{[this](QObject*) { ++changes; }};
    TNotifyEvent insert{[this](QObject* s) {
        if (dynamic_cast<TIkPlotObjectManagerCustom*>(s)) return;
        for (auto* m : managers) m->NotificationInsert(s);
    }};
    TNotifyEvent remove{[this](QObject* s) {
        const auto copy = managers;
        for (auto* m : copy) m->NotificationRemove(s);
    }};
    TNotifyEvent rename{[this](QObject* s) {
        for (auto* m : managers) m->NotificationRename(static_cast<TIkPlotObject*>(s));
    }};
    std::unique_ptr<TIkPlotObjectManager> all{new TIkPlotObjectManager(this, change, insert, remove, rename)};
    std::unique_ptr<TIkPlotXAxisManager> xs{new TIkPlotXAxisManager(this, change, insert, remove, rename)};
    std::unique_ptr<TIkPlotYAxisManager> ys{new TIkPlotYAxisManager(this, change, insert, remove, rename)};
    std::unique_ptr<TIkPlotDataViewManager> views{new TIkPlotDataViewManager(this, change, insert, remove, rename)};
    std::unique_ptr<TIkPlotChannelManager> channels{new TIkPlotChannelManager(this, change, insert, remove, rename)};
    Master() {
        managers = {all.get(), xs.get(), ys.get(), views.get(), channels.get()};
        views->XAxisManager = xs.get();
        views->YAxisManager = ys.get();
        channels->XAxisManager = xs.get();
        channels->YAxisManager = ys.get();
    }
    ~Master() override {
        all->ShutDownSetup();
        managers.clear();
        channels.reset();
        views.reset();
        ys.reset();
        xs.reset();
    }
    std::vector<TIkPlotAxis*> PlotXAxes() const override {
        std::vector<TIkPlotAxis*> out;
        for (int i = 0; i < xs->Count(); ++i) out.push_back(xs->GetItem(i));
        return out;
    }
    TIkPlotObject* Add(TIkPlotObjectManagerCustom& m) {
        TIkPlotObject* o = m.CreateObject();
        o->NotifyInsert();
        return o;
    }
};

}  // namespace

TEST(IkPlotManagers, NamesDefaultsAndLookup) {
    Master m;
    m.Add(*m.xs);
    m.Add(*m.xs);
    m.Add(*m.xs);
    EXPECT_EQ(m.xs->Items(0)->Name(), "X-Axis 1");
    EXPECT_EQ(m.xs->GetItem(2)->Title(), "X-Axis 3");
    m.xs->Items(1)->SetName("Data");
    EXPECT_EQ(m.xs->GetNextName(), "X-Axis 4");
    m.xs->Items(0)->SetName("x-axis 7");
    EXPECT_EQ(m.xs->GetNextName(), "X-Axis 8");
    m.xs->Items(0)->SetName("X-Axis");  // the base name alone adds nothing
    EXPECT_EQ(m.xs->GetNextName(), "X-Axis 4");
    EXPECT_EQ(m.xs->GetObjectByName("x-axis 3"), m.xs->Items(2));
    EXPECT_EQ(m.xs->GetIndexByName("none"), -1);
    EXPECT_EQ(m.all->Count(), 3);

    // A data view takes the first axes' names; without a Y axis its Y name stays empty.
    auto* v = static_cast<TIkPlotDataView*>(m.Add(*m.views));
    EXPECT_EQ(v->Name(), "Data View 1");
    EXPECT_EQ(v->GridXAxisName(), "X-Axis");
    EXPECT_EQ(v->GridYAxisName(), "");
    // The flat manager makes nothing.
    EXPECT_EQ(iktest::ErrorOf([&] { m.all->CreateObject(); }), "Object Manager does not support creation of objects");
    const TNotifyEvent none;
    EXPECT_EQ(iktest::ErrorOf([&] { TIkPlotXAxisManager(nullptr, none, none, none, none); }), "Owner must be Assigned");
    EXPECT_EQ(iktest::ErrorOf([&] { TIkPlotXAxisManager(&m, m.change, m.insert, m.remove, none); }),
              "AOnRename event handler can not be null");
}

TEST(IkPlotManagers, RemovalCascadeAndClear) {
    Master m;
    m.Add(*m.xs);
    m.Add(*m.ys);
    auto* v = static_cast<TIkPlotDataView*>(m.Add(*m.views));
    // Renaming the grid axis is followed by the view (once it has looked the axis up).
    QImage img(4, 4, QImage::Format_RGB32);
    TCanvas c(&img);
    v->Draw(&c, TColor(0));
    m.xs->Items(0)->SetName("Time 2");
    EXPECT_EQ(v->GridXAxisName(), "Time 2");
    // Freeing an object takes it out of its manager and the flat list.
    delete m.ys->Items(0);
    EXPECT_EQ(m.ys->Count(), 0);
    EXPECT_EQ(m.all->Count(), 2);
    // Delete drops the entry only; Clear frees every object while the cascade runs.
    m.Add(*m.xs);
    TIkPlotObject* kept = m.xs->Items(1);
    m.xs->Delete(1);
    EXPECT_EQ(m.xs->Count(), 1);
    m.xs->Clear();
    EXPECT_EQ(m.xs->Count(), 0);
    EXPECT_EQ(m.all->Count(), 2);  // the view and the detached axis
    m.all->Clear();                // the flat list frees nothing
    EXPECT_EQ(m.all->Count(), 2);
    delete kept;
    EXPECT_EQ(m.all->Count(), 1);
}

TEST(IkPlotManagers, ChannelColours) {
    const TColor red = TColor(0x0000FF), yellow = TColor(0x00FFFF), blue = TColor(0xFF0000);
    EXPECT_EQ(IkNextChannelColor({red}), red);
    EXPECT_EQ(IkNextChannelColor({red, red}), yellow);
    EXPECT_EQ(IkNextChannelColor({red, yellow, red}), blue);
    // After all 30 colours are used once the palette wraps: the new channel still counts as red,
    // so yellow is the first of the least used.
    std::vector<TColor> used;
    for (int i = 0; i < 31; ++i) {
        used.push_back(red);
        const TColor next = IkNextChannelColor(used);
        used.back() = next;
    }
    EXPECT_EQ(used[30], yellow);
    EXPECT_EQ(used[29], TColor(0x80FF80));
}

TEST(IkPlotManagers, ChannelsNamedColouredAndBound) {
    Master m;
    m.Add(*m.xs);
    auto* c1 = dynamic_cast<TIkXYPlotChannel*>(m.Add(*m.channels));
    ASSERT_NE(c1, nullptr);  // the default channel class
    auto* c2 = static_cast<TIkPlotChannelCustom*>(m.Add(*m.channels));
    auto* c3 = static_cast<TIkPlotChannelCustom*>(m.Add(*m.channels));
    EXPECT_EQ(c1->Name(), "Channel 1");
    EXPECT_EQ(c3->Name(), "Channel 3");
    EXPECT_EQ(c2->TitleText(), "Channel 2");
    EXPECT_EQ(c1->Color(), TColor(0x0000FF));
    EXPECT_EQ(c2->Color(), TColor(0x00FFFF));
    EXPECT_EQ(c3->Color(), TColor(0xFF0000));
    // Bound to the first X axis; no Y axis exists, so the Y name stays empty.
    EXPECT_EQ(c1->XAxisName(), "X-Axis 1");
    EXPECT_EQ(c1->YAxisName(), "");
    c2->SetName("Data");
    EXPECT_EQ(m.channels->GetNextName(), "Channel 4");
    EXPECT_EQ(m.channels->GetObjectByName("channel 3"), c3);
    // Removing the X-axis manager unlinks it; new channels then get no X name.
    m.channels->NotificationRemove(m.xs.get());
    EXPECT_EQ(m.channels->XAxisManager, nullptr);
    auto* c4 = static_cast<TIkPlotChannelCustom*>(m.Add(*m.channels));
    EXPECT_EQ(c4->XAxisName(), "");
    // A channel read with its name keeps what it was given.
    auto* stored = static_cast<TIkPlotChannelCustom*>(m.channels->CreateObject());
    stored->SetName("Trace");
    stored->SetColor(TColor(0x00FF00));
    stored->NotifyInsert();
    EXPECT_EQ(stored->Color(), TColor(0x00FF00));
    EXPECT_EQ(stored->TitleText(), "");
    m.channels->Clear();
    EXPECT_EQ(m.channels->Count(), 0);
}
