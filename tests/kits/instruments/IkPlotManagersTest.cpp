// Object managers: automatic names, first-insertion defaults, case-insensitive look-up, the
// removal cascade through a stand-in master, Clear during the cascade, and channel colours.
#include <gtest/gtest.h>

#include "IkTestSupport.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotKindManagers.h"
#include "kits/instruments/plot/IkPlotManagers.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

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

namespace {

// The next name by a plain pass over the names, the way the managers once worked it out for
// every new object: the largest number after the base name (letter case ignored, blanks around
// it skipped) plus one.
QString PlainNextName(const QString& base, const std::vector<TIkPlotObject*>& objects) {
    long long largest = 0;
    for (const TIkPlotObject* o : objects) {
        const QString& name = o->Name();
        if (name.left(base.size()).compare(base, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const long long n = name.mid(base.size()).trimmed().toLongLong(&ok);
        if (ok && n > largest) largest = n;
    }
    return base + ' ' + QString::number(quint64(largest) + 1);
}

// The next channel's colour by a plain count of the channels' colours over the palette: the first
// palette colour of those used least (red while there are fewer than two channels).
TColor PlainNextColor(const std::vector<TIkPlotObject*>& channels) {
    const uint32_t palette[30] = {
        0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FF00, 0xFFFFFF, 0x000080, 0x008000, 0x008080,
        0x800000, 0x800080, 0x808000, 0x808080, 0x0000C0, 0x00C000, 0x00C0C0, 0xC00000, 0xC000C0, 0xC0C000,
        0xC0C0C0, 0x0080FF, 0x8000FF, 0x8080FF, 0xFF0080, 0xFF8000, 0xFF8080, 0x00FF80, 0x80FF00, 0x80FF80};
    if (channels.size() < 2) return TColor(palette[0]);
    int counts[30] = {};
    for (const TIkPlotObject* o : channels)
        for (int i = 0; i < 30; ++i) counts[i] += uint32_t(static_cast<const TIkPlotChannelCustom*>(o)->Color()) == palette[i];
    const int smallest = *std::min_element(std::begin(counts), std::end(counts));
    for (int i = 0; i < 30; ++i)
        if (counts[i] == smallest) return TColor(palette[i]);
    return TColor(palette[0]);
}

}  // namespace

// The plot's channel manager and its flat list of every object, through the plot's own master,
// beside a plain model of each list: after every step each list holds the model's objects in the
// model's order, every object's index is its place there, and the next name and the next channel
// colour are the plain passes'. The steps add channels (unnamed, which takes the next name and
// colour, and named), free them, rename and recolour them, and drop entries without freeing; a run
// of many adds and frees renumbers the positions.
TEST(IkPlotManagers, InsertRemoveRenameAndRecolourKeepOrderIndexesNamesAndColours) {
    TIkPlot plot;
    TIkPlotChannelManager* channels = plot.Master()->ChannelManager();
    TIkPlotObjectManager* all = plot.Master()->ObjectManager();
    std::vector<TIkPlotObject*> listed, every;  // the models of channels and all
    for (int i = 0; i < channels->Count(); ++i) listed.push_back(channels->Items(i));
    for (int i = 0; i < all->Count(); ++i) every.push_back(all->Items(i));
    ASSERT_EQ(listed.size(), 1u);
    std::vector<std::unique_ptr<TIkPlotObject>> dropped;  // left the channel list, still alive
    enum Op { Add, AddNamed, Free, Rename, Recolour, Drop, RenameDropped, RecolourDropped };
    struct Step {
        Op op;
        int index;
        const char* name;  // or the colour, as a number
        const char* next;  // the next name after the step
    };
    const Step steps[] = {
        {Add, 0, "", "Channel 3"},
        {Add, 0, "", "Channel 4"},
        {Add, 0, "", "Channel 5"},
        {Rename, 1, "Data", "Channel 5"},
        {Rename, 0, "channel 7", "Channel 8"},
        {Add, 0, "", "Channel 9"},
        {Rename, 0, "Channel", "Channel 9"},          // the base name alone adds nothing
        {Free, 4, "", "Channel 5"},                   // Channel 8
        {Recolour, 1, "65535", "Channel 5"},          // yellow
        {Recolour, 2, "65535", "Channel 5"},
        {Recolour, 0, "16711680", "Channel 5"},       // blue
        {AddNamed, 0, "  CHANNEL 40", "Channel 5"},   // not the base name at the start
        {AddNamed, 0, "cHANNEl\t41 ", "Channel 42"},  // blanks around the number
        {AddNamed, 0, "Channel -50", "Channel 42"},
        {AddNamed, 0, "Channel +60", "Channel 61"},
        {AddNamed, 0, "Channel 0x70", "Channel 61"},
        {AddNamed, 0, "Channel 1e3", "Channel 61"},
        {AddNamed, 0, "Channel 00080", "Channel 81"},
        {Recolour, 5, "12345", "Channel 81"},         // no palette colour
        {Rename, 10, "Channel 5", "Channel 61"},      // the 00080 one
        {Drop, 7, "", "Channel 42"},                  // Channel +60 leaves the list, kept alive
        {RenameDropped, 0, "Channel 500", "Channel 42"},
        {RecolourDropped, 0, "255", "Channel 42"},
        {AddNamed, 0, "Channel 9223372036854775808", "Channel 42"},  // beyond long long: not a number
        {AddNamed, 0, "Channel 9223372036854775807", "Channel 9223372036854775808"},
        {Free, 11, "", "Channel 42"},
        {Rename, 5, "Channel 3", "Channel 6"},        // cHANNEl 41
        {Free, 0, "", "Channel 6"},
        {Add, 0, "", "Channel 7"},
    };
    auto check = [&](const char* next) {
        ASSERT_EQ(channels->Count(), int(listed.size()));
        for (size_t i = 0; i < listed.size(); ++i) {
            ASSERT_EQ(channels->Items(int(i)), listed[i]) << i;
            ASSERT_EQ(channels->GetIndex(listed[i]), int(i));
        }
        ASSERT_EQ(all->Count(), int(every.size()));
        for (size_t i = 0; i < every.size(); ++i) {
            ASSERT_EQ(all->Items(int(i)), every[i]) << i;
            ASSERT_EQ(all->GetIndex(every[i]), int(i));
        }
        for (const auto& d : dropped) ASSERT_EQ(channels->GetIndex(d.get()), -1);
        const std::string nextName = channels->GetNextName().toStdString();
        EXPECT_EQ(nextName, PlainNextName(QStringLiteral("Channel"), listed).toStdString());
        if (next) {
            EXPECT_EQ(nextName, next);
        }
        EXPECT_EQ(all->GetNextName().toStdString(), PlainNextName(QStringLiteral("n/a"), every).toStdString());
        EXPECT_EQ(uint32_t(channels->GetNextChannelColor()), uint32_t(PlainNextColor(listed)));
    };
    auto add = [&](const QString& name) {
        TIkPlotObject* c = channels->CreateObject();
        if (!name.isNull()) c->SetName(name);
        c->NotifyInsert();
        listed.push_back(c);
        every.push_back(c);
    };
    auto free = [&](int index) {
        TIkPlotObject* c = listed.at(size_t(index));
        std::erase(every, c);
        listed.erase(listed.begin() + index);
        delete c;
    };
    auto recolour = [](TIkPlotObject* c, const char* colour) {
        static_cast<TIkPlotChannelCustom*>(c)->SetColor(TColor(QByteArray(colour).toUInt()));
    };
    check("Channel 2");
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << (&s - steps) << ": " << s.op << " " << s.index << " " << s.name);
        switch (s.op) {
            case Add: add(QString()); break;
            case AddNamed: add(QString::fromLatin1(s.name)); break;
            case Free: free(s.index); break;
            case Rename: listed.at(size_t(s.index))->SetName(QString::fromLatin1(s.name)); break;
            case Recolour: recolour(listed.at(size_t(s.index)), s.name); break;
            case Drop:
                dropped.emplace_back(listed.at(size_t(s.index)));
                channels->Delete(s.index);
                listed.erase(listed.begin() + s.index);
                break;
            case RenameDropped: dropped.at(size_t(s.index))->SetName(QString::fromLatin1(s.name)); break;
            case RecolourDropped: recolour(dropped.at(size_t(s.index)).get(), s.name); break;
        }
        check(s.next);
        // The flat list follows names too: a name of its base name counts there.
        if (s.op == RenameDropped) {
            dropped.back()->SetName(QStringLiteral("n/a 33"));
            check(nullptr);
            EXPECT_EQ(all->GetNextName().toStdString(), "n/a 34");
        }
    }
    // Many adds and frees (most slots then belong to freed objects, and the positions are
    // numbered afresh), freeing from the front, the middle and the end.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 150; ++i) add(i % 7 == 0 ? QStringLiteral("Channel %1").arg(1000 * round + i) : QString());
        check(nullptr);
        for (int i = 0; i < 140; ++i) free(i % 3 == 0 ? 0 : i % 3 == 1 ? int(listed.size()) / 2 : int(listed.size()) - 1);
        check(nullptr);
    }
    EXPECT_THROW(channels->Delete(int(listed.size())), std::out_of_range);
    EXPECT_THROW(channels->Delete(-1), std::out_of_range);
    // Unlisted objects are freed by the test: the flat list lets them go.
    dropped.clear();
}
