// Plot object base classes: notification order, percent clamps, selection, mouse routing,
// popup menus from mouse and keyboard, and button auto-repeat on a virtual clock.
#include <gtest/gtest.h>

#include "IkTestSupport.h"
#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/plot/IkPlotObject.h"

#include <QStringList>
#include <cmath>

using kova::platform::VirtualClock;

namespace {

// Records every handler call as "Handler:ObjectName" and every host call.
struct Recorder : QObject, IIkPlotHost {
    QStringList log;
    bool cancelPopup = false;
    int popups = 0;
    TPoint lastPopup;
    TNotifyEvent Handler(const QString& what) {
        return TNotifyEvent([this, what](QObject* s) {
            auto* o = static_cast<TIkPlotObject*>(s);
            log << what + ":" + o->Name();
        });
    }
    void DoObjectMouseDown(TIkPlotObject* o, TMouseButton, TShiftState, int, int) override { log << "Down:" + o->Name(); }
    void DoObjectMouseUp(TIkPlotObject* o, TMouseButton, TShiftState, int, int) override { log << "Up:" + o->Name(); }
    void DoObjectGotFocus(TIkPlotObject* o) override { log << "Got:" + o->Name(); }
    void DoObjectLostFocus(TIkPlotObject* o) override { log << "Lost:" + o->Name(); }
    void DoPopupMenu(TIkPlotObject*, bool& cancel, int, int) override { cancel = cancelPopup; }
    void PopupMenuAt(TIkPopupMenu&, int x, int y) override {
        ++popups;
        lastPopup = {x, y};
    }
    TPoint ClientToScreen(TPoint p) const override { return {p.X + 1000, p.Y + 2000}; }
    QString TranslateText(const QString& t) const override { return t == "Edit..." ? "Bearbeiten..." : t; }
};

template <class T = TIkPlotLayoutObject>
std::unique_ptr<T> Make(Recorder& r, const QString& name) {
    auto o = std::make_unique<T>(&r, r.Handler("Change"), r.Handler("Insert"), r.Handler("Remove"), r.Handler("Rename"));
    o->SetName(name);
    o->OnLayoutChange = r.Handler("Layout");
    o->OnSetFocus = r.Handler("Focus");
    o->OnInvalidateNow = r.Handler("Now");
    r.log.clear();
    return o;
}

// A layout object whose menu holds its edit item.
struct EditableObject : TIkPlotLayoutObject {
    using TIkPlotLayoutObject::TIkPlotLayoutObject;
    void PopulatePopupMenu(TIkPopupMenu& menu) override {
        TIkPlotLayoutObject::PopulatePopupMenu(menu);
        AddEditMenuItem(menu);
    }
};

}  // namespace

TEST(IkPlotObject, NotificationOrder) {
    Recorder r;
    auto o = Make(r, "A");
    o->NotifyInsert();
    o->SetVisible(true);  // unchanged: silent
    o->SetLayer(100);
    o->SetStartPercent(0);
    EXPECT_EQ(r.log, (QStringList{"Insert:A", "Layout:A"}));
    r.log.clear();
    o->SetName("a");  // a case change is a change
    EXPECT_EQ(o->NameOld(), "A");
    o->SetHorizontal(true);
    o->SetVisible(false);
    o->SetUserCanEdit(false);  // stores only
    EXPECT_EQ(r.log, (QStringList{"Rename:a", "Change:a", "Layout:a", "Change:a", "Change:a"}));
    r.log.clear();
    o.reset();
    EXPECT_EQ(r.log, (QStringList{"Remove:a", "Layout:a", "Change:a"}));

    // After shutting down, destruction is silent.
    auto p = Make(r, "B");
    p->ShutDown();
    p.reset();
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(IkPlotObject, ManagerObjectChecksArguments) {
    Recorder r;
    const TNotifyEvent h = r.Handler("x"), none;
    using iktest::ErrorOf;
    EXPECT_EQ(ErrorOf([&] { TIkPlotManagerObject(nullptr, none, none, none, none); }), "Owner must be assigned");
    EXPECT_EQ(ErrorOf([&] { TIkPlotManagerObject(&r, none, h, h, h); }), "OnChange event handler can not be null");
    EXPECT_EQ(ErrorOf([&] { TIkPlotManagerObject(&r, h, none, none, h); }), "OnInsert event handler can not be null");
    EXPECT_EQ(ErrorOf([&] { TIkPlotManagerObject(&r, h, h, none, h); }), "OnRemove event handler can not be null");
    EXPECT_EQ(ErrorOf([&] { TIkPlotManagerObject(&r, h, h, h, none); }), "AOnRename event handler can not be null");
    // A plain plot object takes no checks (buttons are made by their owners without handlers).
    TIkPlotButton b(nullptr, none, none, none, none);
    b.Change();
}

TEST(IkPlotObject, StartStopPercentClamps) {
    struct Case {
        double start0, stop0;
        bool setStart;
        double value, start, stop;
    };
    const Case cases[] = {
        {0, 100, true, 99.5, 99, 100},  {0, 100, false, 0.5, 0, 1},   {0, 100, true, -5, 0, 100},
        {0, 100, true, NAN, 0, 100},    {0, 100, false, 150, 0, 100}, {0, 50, true, 49.5, 49.5, 50.5},
        {40, 100, false, 40.5, 39.5, 40.5}, {0, 100, true, 120, 99, 100},
    };
    Recorder r;
    for (const Case& c : cases) {
        auto o = Make(r, "L");
        o->SetStartStop(c.start0, c.stop0);
        if (c.setStart)
            o->SetStartPercent(c.value);
        else
            o->SetStopPercent(c.value);
        EXPECT_DOUBLE_EQ(o->StartPercent(), c.start) << c.value;
        EXPECT_DOUBLE_EQ(o->StopPercent(), c.stop) << c.value;
    }
    auto o = Make(r, "K");
    o->SetStartStop(7.5, 50);
    o->SetZOrder(3);
    o->SetLayer(42);
    EXPECT_EQ(o->GetStartPercentSortKey(), "008");
    EXPECT_EQ(o->GetZOrderSortKey(), "003");
    EXPECT_EQ(o->GetLayerSortKey(), "000042");
}

TEST(IkPlotObject, SelectionAndDisable) {
    Recorder r;
    auto o = Make(r, "V");
    o->SetUserSelected(true);
    EXPECT_EQ(r.log, (QStringList{"Now:V", "Focus:V", "Got:V"}));
    r.log.clear();
    o->SetUserSelected(true);
    EXPECT_TRUE(r.log.isEmpty());
    o->SetEnabled(false);  // disabling deselects
    EXPECT_FALSE(o->UserSelected());
    EXPECT_EQ(r.log, (QStringList{"Now:V", "Lost:V", "Change:V"}));
}

TEST(IkPlotObject, MouseRoutingAndPopup) {
    Recorder r;
    auto o = Make<EditableObject>(r, "D");
    o->SetDrawRect(TRect(10, 10, 110, 60));
    TIkPopupMenu menu;
    menu.Items.emplace_back().Caption = "stale";

    // A right press and release on the object opens the menu; the release lies outside: none.
    o->ikMouseDown(mbRight, {}, 20, 20, 520, 520);
    EXPECT_TRUE(o->MouseDownPopup());
    o->ikMouseUp(mbRight, {}, 200, 200, 700, 700, false, menu);
    EXPECT_EQ(r.popups, 0);
    EXPECT_FALSE(o->MouseDown());
    o->ikMouseDown(mbRight, {}, 20, 20, 520, 520);
    o->ikMouseUp(mbRight, {}, 20, 20, 520, 520, false, menu);
    EXPECT_EQ(r.popups, 1);
    ASSERT_EQ(menu.Items.size(), 1u);  // the object's own item; the stale one is gone
    EXPECT_EQ(menu.Items[0].Caption, "Bearbeiten...");

    // A cancelling handler keeps the menu shut; PopupEnabled False never arms it.
    r.cancelPopup = true;
    o->ikMouseDown(mbRight, {}, 20, 20, 520, 520);
    o->ikMouseUp(mbRight, {}, 20, 20, 520, 520, false, menu);
    r.cancelPopup = false;
    o->SetPopupEnabled(false);
    o->ikMouseDown(mbRight, {}, 20, 20, 520, 520);
    EXPECT_FALSE(o->MouseDownPopup());
    o->ikMouseUp(mbRight, {}, 20, 20, 520, 520, false, menu);
    EXPECT_EQ(r.popups, 1);
    o->SetPopupEnabled(true);

    // A disabled object ignores the press but still routes the release.
    r.log.clear();
    o->SetEnabled(false);
    o->ikMouseDown(mbLeft, {}, 20, 20, 0, 0);
    EXPECT_FALSE(o->MouseDown());
    o->SetEnabled(true);
    r.log.clear();
    o->ikMouseDown(mbLeft, {}, 20, 20, 0, 0);
    o->ikMouseUp(mbLeft, {}, 500, 500, 0, 0, false, menu);
    EXPECT_EQ(r.log, (QStringList{"Down:D", "Up:D"}));

    // Keyboard: Shift+F10 opens at the centre of DrawRect in screen pixels; F10 alone does not.
    int key = IK_VK_F10;
    EXPECT_FALSE(o->ikKeyDown(key, {}, menu));
    EXPECT_TRUE(o->ikKeyDown(key, ssShift, menu));
    EXPECT_EQ(r.lastPopup, TPoint(1060, 2035));
    key = IK_VK_APPS;
    EXPECT_TRUE(o->ikKeyDown(key, {}, menu));
    EXPECT_EQ(r.popups, 3);
    // A menu without a visible item is not shown, from the mouse or the keys (it would open as an
    // empty popup that swallows the next click).
    o->SetUserCanEdit(false);
    o->ikMouseDown(mbRight, {}, 20, 20, 520, 520);
    o->ikMouseUp(mbRight, {}, 20, 20, 520, 520, false, menu);
    EXPECT_TRUE(o->ikKeyDown(key, {}, menu));
    EXPECT_EQ(r.popups, 3);
    EXPECT_TRUE(menu.Items.empty());
    o->SetUserCanEdit(true);
    // With editing allowed the menu gets the translated edit item, which fires OnEdit.
    int edits = 0;
    o->OnEdit = TNotifyEvent([&](QObject*) { ++edits; });
    o->TIkPlotLayoutObject::PopulatePopupMenu(menu);
    o->AddEditMenuItem(menu);
    ASSERT_EQ(menu.Items.size(), 1u);
    EXPECT_EQ(menu.Items[0].Caption, "Bearbeiten...");
    menu.Items[0].OnClick();
    EXPECT_EQ(edits, 1);
    o->SetUserCanEdit(false);
    o->TIkPlotLayoutObject::PopulatePopupMenu(menu);
    o->AddEditMenuItem(menu);
    EXPECT_TRUE(menu.Items.empty());

    // Hit test of a layout object: inside DrawRect, right and bottom edges excluded.
    EXPECT_TRUE(o->HitTest(10, 10));
    EXPECT_FALSE(o->HitTest(110, 10));  // right edge excluded
}

TEST(IkPlotObject, ButtonAutoRepeat) {
    VirtualClock clock{0};
    SetIkKitClock(&clock);
    Recorder r;
    TIkPlotButton b(&r, {}, {}, {}, {});
    b.SetDrawRect(TRect(0, 0, 10, 10));
    b.SetTimerEnabled(true);
    int clicks = 0, invalidates = 0;
    b.OnClick = TNotifyEvent([&](QObject*) { ++clicks; });
    b.OnInvalidate = TNotifyEvent([&](QObject*) { ++invalidates; });
    TIkPopupMenu menu;
    b.ikMouseDown(mbLeft, {}, 5, 5, 0, 0);
    clock.advance(499);
    EXPECT_EQ(clicks, 0);
    clock.advance(1);
    EXPECT_EQ(clicks, 1);
    clock.advance(49);
    EXPECT_EQ(clicks, 1);
    clock.advance(1);
    EXPECT_EQ(clicks, 2);
    clock.advance(100);
    EXPECT_EQ(clicks, 4);
    b.ikMouseUp(mbLeft, {}, 5, 5, 0, 0, false, menu);  // once more on release over the button
    EXPECT_EQ(clicks, 5);
    EXPECT_FALSE(b.TimerRunning());
    clock.advance(1000);
    EXPECT_EQ(clicks, 5);
    EXPECT_GT(invalidates, 0);

    // Released outside: no click; disabling while held stops the repeat.
    b.ikMouseDown(mbLeft, {}, 5, 5, 0, 0);
    b.ikMouseUp(mbLeft, {}, 50, 5, 0, 0, false, menu);
    EXPECT_EQ(clicks, 5);
    b.ikMouseDown(mbLeft, {}, 5, 5, 0, 0);
    b.SetEnabled(false);
    clock.advance(1000);
    EXPECT_EQ(clicks, 5);

    // Group click comes before the click; Down reports its change.
    b.SetEnabled(true);
    b.SetTimerEnabled(false);
    b.SetGroupIndex(2);
    QStringList order;
    b.OnGroupClick = TNotifyEvent([&](QObject*) { order << "group"; });
    b.OnClick = TNotifyEvent([&](QObject*) { order << "click"; });
    b.OnDownChange = TNotifyEvent([&](QObject*) { order << "down"; });
    b.ikMouseDown(mbLeft, {}, 5, 5, 0, 0);
    b.ikMouseUp(mbLeft, {}, 5, 5, 0, 0, false, menu);
    b.SetDown(true);
    b.SetDown(true);
    EXPECT_EQ(order, (QStringList{"group", "click", "down"}));
    SetIkKitClock(nullptr);
}
