// The plot's data cursor: pointer layouts per style and plot kind, the pointer and the value box
// as drawn, dragging through the window, keys, snapping to data points, its popup menu with
// submenus, and reading a channel at any X.
#include <gtest/gtest.h>

#include "tests/kits/instruments/IkPlotMouseSupport.h"
#include "tests/kits/instruments/IkPlotTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

using iktest::Px;

namespace {

constexpr int kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkRight = 0x27, kVkUp = 0x26;

struct CursorPlot : PlotTest {
    std::unique_ptr<TIkPlot> plot;
    TIkPlotDataCursor* cursor = nullptr;
    TIkPlotChannel* ch = nullptr;
    int changes = 0;

    void SetUp() override {
        PlotTest::SetUp();
        plot = std::make_unique<TIkPlot>();
        plot->SetBounds(0, 0, 640, 320);
        ch = plot->GetChannel(0);
        ch->SetColor(clRed);
        for (int i = 0; i <= 10; ++i) ch->AddXY(10 * i, 2 * i);
        plot->GetXAxis(0)->SetTrackingEnabled(false);
        plot->GetXAxis(0)->SetMinSpan(0, 100);
        plot->GetYAxis(0)->SetTrackingEnabled(false);
        plot->GetYAxis(0)->SetMinSpan(0, 40);
        cursor = plot->GetDataCursor(0);
        plot->OnDataCursorChange = TIkPlotObjectEvent([this](int) { ++changes; });
    }
    void TearDown() override {
        plot.reset();
        PlotTest::TearDown();
    }
    QImage Render(const QString& name = {}) {
        plot->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
        return name.isEmpty() ? plot->RenderImage() : kovatest::RenderAndSave(plot.get(), name);
    }
    int Key(int code, TShiftState shift = {}) {
        TIkPopupMenu menu;
        cursor->ikKeyDown(code, shift, menu);
        return code;
    }
};

TEST_F(CursorPlot, PointerLayoutFollowsTheStyleAndThePlotKind) {
    struct Case {
        TIkPlotDataCursorStyle style;
        bool xy, show1, show2;
        TIkOrientation o1, o2, hint;
    };
    const Case cases[] = {
        {ipcsValueXY, true, true, true, ioVertical, ioHorizontal, ioVertical},
        {ipcsValueX, true, true, false, ioVertical, ioHorizontal, ioVertical},
        {ipcsValueY, true, false, true, ioVertical, ioHorizontal, ioHorizontal},
        {ipcsDeltaX, true, true, true, ioVertical, ioVertical, ioVertical},
        {ipcsDeltaY, true, true, true, ioHorizontal, ioHorizontal, ioHorizontal},
        {ipcsInverseDeltaX, true, true, true, ioVertical, ioVertical, ioVertical},
        {ipcsValueXY, false, true, false, ioVertical, ioHorizontal, ioVertical},
        {ipcsValueY, false, true, false, ioVertical, ioHorizontal, ioVertical},
        {ipcsDeltaY, false, true, true, ioHorizontal, ioHorizontal, ioHorizontal},
    };
    TIkXYPlot xyPlot;
    for (const Case& c : cases) {
        TIkPlotDataCursor* cur = c.xy ? xyPlot.GetDataCursor(0) : cursor;
        cur->SetStyle(c.style == ipcsValueXY ? ipcsValueX : ipcsValueXY);
        cur->SetStyle(c.style);
        EXPECT_EQ(cur->Pointer1Show(), c.show1) << c.style << c.xy;
        EXPECT_EQ(cur->Pointer2Show(), c.show2) << c.style << c.xy;
        if (c.show1) {
            EXPECT_EQ(cur->Pointer1Orientation(), c.o1) << c.style << c.xy;
        }
        if (c.show2) {
            EXPECT_EQ(cur->Pointer2Orientation(), c.o2) << c.style << c.xy;
        }
        EXPECT_EQ(cur->HintOrientation(), c.hint) << c.style << c.xy;
    }
    // Reversed axes turn every orientation.
    cursor->SetStyle(ipcsValueX);
    cursor->SetXYAxesReversed(true);
    EXPECT_EQ(cursor->Pointer1Orientation(), ioHorizontal);
    EXPECT_EQ(cursor->HintOrientation(), ioHorizontal);
    cursor->SetPointer1Position(140);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    cursor->SetPointer2Position(-3);
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 0);
}

TEST_F(CursorPlot, DrawsThePointerInTheChannelColourAndABoxWithTheReading) {
    cursor->SetVisible(true);
    cursor->SetPointer1Position(30);
    const QImage img = Render(QStringLiteral("ik_plot_data_cursor"));
    TIkPlotDataView* view = plot->GetDataView(0);
    const int x = view->PositionPercentToPixelsX(30);
    int red = 0;
    for (int y = view->DrawRect().Top; y < view->DrawRect().Bottom; ++y) red += Px(img, x, y) == clRed;
    EXPECT_GT(red, view->DrawRect().Height() / 2);
    EXPECT_EQ(cursor->Pointer1Rect(), TRect(x - 5, view->DrawRect().Top, x + 6, view->DrawRect().Bottom));
    // The reading: X 30 reads Y 6 on the channel, and the change was reported.
    EXPECT_NEAR(cursor->ValueX(), 30, 0.5);
    EXPECT_NEAR(cursor->ValueY(), 6, 0.1);
    EXPECT_EQ(cursor->Status(), ipdpsValid);
    EXPECT_GT(changes, 0);
    // The box right of the pointer, inside the view, in the info background colour.
    ASSERT_TRUE(cursor->HintShowing());
    const TRect box = cursor->HintRect();
    EXPECT_EQ(box.Left, x + 5);
    const TColor infoBk = TColorOf(ColorToRGB(clInfoBk));
    int bk = 0;
    for (int px = box.Left + 1; px < box.Right - 1; ++px) bk += Px(img, px, box.Top + 1) == infoBk;
    EXPECT_GT(bk, box.Width() / 2);
    // Near the right edge the box flips to the left side and keeps that side.
    cursor->SetPointer1Position(98);
    Render();
    EXPECT_EQ(cursor->HintOrientationSide(), iosTopLeft);
    EXPECT_LE(cursor->HintRect().Right, view->PositionPercentToPixelsX(98) - 5);
    // "<All>" shows no box; an unknown channel shows "No Channel".
    cursor->SetChannelName(QStringLiteral("<All>"));
    Render();
    EXPECT_FALSE(cursor->HintShowing());
    cursor->SetChannelName(QStringLiteral("Nothing"));
    Render();
    EXPECT_TRUE(cursor->HintShowing());
    EXPECT_EQ(cursor->GetCursorChannel(), nullptr);
}

TEST_F(CursorPlot, DraggingAPointerThroughTheWindowStopsAtTheViewsEdge) {
    cursor->SetVisible(true);
    cursor->SetHintShow(false);
    cursor->SetPointer1Position(40);
    Render();
    TIkPlotDataView* view = plot->GetDataView(0);
    const int x = view->PositionPercentToPixelsX(40), y = (view->DrawRect().Top + view->DrawRect().Bottom) / 2;
    iktest::Press(plot.get(), x, y);
    iktest::DragTo(plot.get(), x + 20, y);
    EXPECT_NEAR(cursor->Pointer1Position(), view->PixelsXToPositionPercent(x + 20), 1e-9);
    iktest::DragTo(plot.get(), view->DrawRect().Right + 80, y);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    iktest::Release(plot.get(), view->DrawRect().Right + 80, y);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
}

TEST_F(CursorPlot, KeysMovePointersAndTheBoxByPixelSteps) {
    cursor->SetVisible(true);
    cursor->SetPointer1Position(50);
    Render();
    TIkPlotDataView* view = plot->GetDataView(0);
    const double sx = std::abs(view->PixelsXToPositionPercent(101) - view->PixelsXToPositionPercent(100));
    const double sy = std::abs(view->PixelsYToPositionPercent(100) - view->PixelsYToPositionPercent(101));
    Key(kVkRight);
    EXPECT_NEAR(cursor->Pointer1Position(), 50 + sx, 1e-9);
    Key(kVkLeft);
    Key(kVkLeft);
    EXPECT_NEAR(cursor->Pointer1Position(), 50 - sx, 1e-9);
    // Up moves the box that slides beside a vertical pointer.
    Key(kVkUp);
    EXPECT_NEAR(cursor->HintPosition(), 50 + sy, 1e-9);
    Key(kVkEnd);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    Key(kVkRight);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 100);
    Key(kVkHome);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 0);
    // Ctrl acts on pointer 2, which this style hides: nothing moves.
    const double p2 = cursor->Pointer2Position();
    Key(kVkEnd, TShiftState(ssCtrl));
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), p2);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 0);
}

TEST_F(CursorPlot, SnappingMovesPointersOntoTheNearestPoint) {
    TIkPlotChannel* ch2 = plot->GetChannel(plot->AddChannel());
    for (int i = 0; i < 10; ++i) ch2->AddXY(10 * i + 7, 1);
    cursor->SetVisible(true);
    Render();
    cursor->SetSnapToDataPoint(true);
    cursor->SetPointer1Position(23);
    cursor->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 20);
    // Both pointers snap; the last snap (pointer 2 at 60) is recorded.
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 60);
    EXPECT_EQ(cursor->SnapToIndexData(), 6);
    // "<All>": the channel whose nearest point is closest wins.
    cursor->SetChannelName(QStringLiteral("<All>"));
    cursor->SetPointer1Position(26);
    cursor->SetPointer2Position(36);
    cursor->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 37);
    EXPECT_EQ(cursor->SnapToIndexChannel(), 1);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 27);
    // Snap keys step from point to point; End goes to the last one.
    cursor->SetChannelName(ch->Name());
    Key(kVkRight);
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 40);
    // A point beyond the axis's end scrolls the axis to show it 1/40 span inside.
    plot->GetXAxis(0)->SetMinSpan(0, 50);
    Key(kVkEnd);
    EXPECT_DOUBLE_EQ(plot->GetXAxis(0)->Min(), 100 - 50 + 50.0 / 40);
    EXPECT_NEAR(cursor->Pointer1Position(), 100 * (50 - 50.0 / 40) / 50, 1e-9);
    // Peak-Peak never snaps.
    cursor->SetStyle(ipcsDeltaY);
    cursor->SetPointer1Position(33);
    cursor->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 33);
}

TEST_F(CursorPlot, AnXYPlotNeverSnaps) {
    TIkXYPlot xy;
    xy.SetBounds(0, 0, 400, 200);
    xy.GetChannel(0)->AddXY(0, 0);
    xy.GetChannel(0)->AddXY(100, 100);
    TIkPlotDataCursor* c = xy.GetDataCursor(0);
    c->SetVisible(true);
    c->SetSnapToDataPoint(true);
    c->SetPointer1Position(23);
    c->DoSnapToDataPoint();
    EXPECT_DOUBLE_EQ(c->Pointer1Position(), 23);
}


// ---- popup menu

// The captions of a QMenu's actions (a submenu shows as its title).
QStringList Captions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) out << a->text();
    return out;
}

// Chooses a menu item. The plot runs an item's work queued, after the menu's own handling has
// returned: the events are processed before the test looks.
void Choose(QAction* action) {
    ASSERT_NE(action, nullptr);
    action->trigger();
    QCoreApplication::processEvents();
}

QAction* ActionNamed(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

struct CursorMenu : CursorPlot {
    TIkPlotChannel* ch2 = nullptr;

    void SetUp() override {
        CursorPlot::SetUp();
        ch->SetTitleText(QStringLiteral("Input\r\nLevel"));
        ch2 = plot->GetChannel(plot->AddChannel());
        ch2->SetColor(clLime);
        for (int i = 0; i <= 10; ++i) ch2->AddXY(10 * i + 3, 30 - i);
        ch2->SetTitleText(QStringLiteral("Output"));
        cursor->SetChannelName(ch->Name());
        cursor->SetVisible(true);
        cursor->SetPointer1Position(30);
    }
    void TearDown() override {
        if (QWidget* w = QApplication::activePopupWidget()) w->close();
        CursorPlot::TearDown();
    }
    // A right click on pointer 1, as the user opens the menu; the menu it shows.
    QMenu* OpenByRightClick() {
        Render();
        const TRect r = cursor->Pointer1Rect();
        const QPoint at((r.Left + r.Right) / 2, r.Top + 8);
        QTest::mousePress(plot.get(), Qt::RightButton, {}, at);
        QTest::mouseRelease(plot.get(), Qt::RightButton, {}, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
};

TEST_F(CursorMenu, ARightClickShowsTheNestedMenuAndItsItemsChangeTheCursor) {
    QMenu* menu = OpenByRightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(menu),
              (QStringList{"Channel", "Style", "Options", "Snap to Data-Point", "Edit..."}));
    // "Channel": "<All>" and each visible channel by its title, line breaks removed; the measured
    // one checked.
    QMenu* channels = ActionNamed(menu, "Channel")->menu();
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(Captions(channels), (QStringList{"<All>", "InputLevel", "Output"}));
    EXPECT_TRUE(ActionNamed(channels, "InputLevel")->isChecked());
    EXPECT_FALSE(ActionNamed(channels, "Output")->isChecked());
    // Choosing a channel measures it and selects it.
    Choose(ActionNamed(channels, "Output"));
    EXPECT_EQ(cursor->ChannelName(), ch2->Name());
    EXPECT_TRUE(ch2->UserSelected());
    menu->close();

    // Through the keys: down to "Style", right into it, down to the fourth entry, Return.
    menu = OpenByRightClick();
    ASSERT_NE(menu, nullptr);
    QMenu* styles = ActionNamed(menu, "Style")->menu();
    EXPECT_EQ(Captions(styles),
              (QStringList{"Value X-Y", "Value X", "Value Y", "Period", "Peak-Peak", "Frequency"}));
    EXPECT_TRUE(ActionNamed(styles, "Value X-Y")->isChecked());
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), styles->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_EQ(QApplication::activePopupWidget(), styles);
    for (int i = 0; i < 3; ++i) QTest::keyClick(styles, Qt::Key_Down);
    EXPECT_EQ(styles->activeAction()->text(), "Period");
    QTest::keyClick(styles, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(cursor->Style(), ipcsDeltaX);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // "Options": a delta style cannot flip the box; the two switches toggle.
    menu = OpenByRightClick();
    ASSERT_NE(menu, nullptr);
    QMenu* options = ActionNamed(menu, "Options")->menu();
    EXPECT_EQ(Captions(options), (QStringList{"Use Channel Color", "Hide Hint On Release", "Flip Alignment"}));
    EXPECT_TRUE(ActionNamed(options, "Use Channel Color")->isChecked());
    EXPECT_FALSE(ActionNamed(options, "Flip Alignment")->isEnabled());
    Choose(ActionNamed(options, "Use Channel Color"));
    EXPECT_FALSE(cursor->UseChannelColor());
    Choose(ActionNamed(options, "Hide Hint On Release"));
    EXPECT_TRUE(cursor->HintHideOnRelease());
    // Snapping switched on snaps both pointers at once (channel 2's points lie at 3, 13, ...).
    cursor->SetPointer1Position(31);
    cursor->SetPointer2Position(58);
    Choose(ActionNamed(menu, "Snap to Data-Point"));
    EXPECT_TRUE(cursor->SnapToDataPoint());
    EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 33);
    EXPECT_DOUBLE_EQ(cursor->Pointer2Position(), 53);
    menu->close();

    // Back on a value style "Flip Alignment" swaps the box's side.
    cursor->SetStyle(ipcsValueX);
    menu = OpenByRightClick();
    ASSERT_NE(menu, nullptr);
    options = ActionNamed(menu, "Options")->menu();
    EXPECT_FALSE(ActionNamed(options, "Use Channel Color")->isChecked());
    EXPECT_TRUE(ActionNamed(menu, "Snap to Data-Point")->isChecked());
    const TIkOrientationSide side = cursor->HintOrientationSide();
    Choose(ActionNamed(options, "Flip Alignment"));
    EXPECT_NE(cursor->HintOrientationSide(), side);
    menu->close();
}

TEST_F(CursorMenu, ItemsFollowTheMenuPropertiesAndThePlotKind) {
    struct Case {
        const char* what;
        std::function<void(TIkPlotDataCursor*)> set;
        QStringList top, channels, styles;
        bool flipEnabled;
    };
    const QStringList allStyles{"Value X-Y", "Value X", "Value Y", "Period", "Peak-Peak", "Frequency"};
    const QStringList top{"Channel", "Style", "Options", "Snap to Data-Point", "Edit..."};
    const Case cases[] = {
        {"defaults", [](TIkPlotDataCursor*) {}, top, {"<All>", "InputLevel", "Output"}, allStyles, true},
        {"no <All>", [](TIkPlotDataCursor* c) { c->SetChannelAllowAll(false); }, top, {"InputLevel", "Output"},
         allStyles, true},
        {"<All> measured", [](TIkPlotDataCursor* c) { c->SetChannelName(QStringLiteral("<all>")); }, top,
         {"<All>", "InputLevel", "Output"}, allStyles, false},
        {"no options",
         [](TIkPlotDataCursor* c) {
             c->SetMenuUserCanChangeOptions(false);
             c->SetUserCanEdit(false);
         },
         {"Channel", "Style", "Snap to Data-Point"}, {"<All>", "InputLevel", "Output"}, allStyles, true},
        {"own captions, two hidden",
         [](TIkPlotDataCursor* c) {
             c->SetMenuItemCaptionDeltaX(QStringLiteral("Periode"));
             c->SetMenuItemVisibleValueY(false);
             c->SetMenuItemVisibleInverseDeltaX(false);
         },
         top, {"<All>", "InputLevel", "Output"}, {"Value X-Y", "Value X", "Periode", "Peak-Peak"}, true},
        {"Peak-Peak", [](TIkPlotDataCursor* c) { c->SetStyle(ipcsDeltaY); }, top, {"<All>", "InputLevel", "Output"},
         allStyles, false},
    };
    auto visible = [](const TIkMenuItem& parent) {
        QStringList out;
        for (int i = 0; i < parent.Count(); ++i)
            if (parent.Item(i).Visible) out << parent.Item(i).Caption;
        return out;
    };
    for (const Case& c : cases) {
        TIkPlot fresh;
        TIkPlotChannel* a = fresh.GetChannel(0);
        a->SetTitleText(QStringLiteral("Input\r\nLevel"));
        fresh.GetChannel(fresh.AddChannel())->SetTitleText(QStringLiteral("Output"));
        const int hidden = fresh.AddChannel();
        fresh.GetChannel(hidden)->SetVisible(false);
        TIkPlotDataCursor* cur = fresh.GetDataCursor(0);
        cur->SetChannelName(a->Name());
        c.set(cur);
        TIkPopupMenu menu;
        menu.Items.resize(2);  // stale entries go
        cur->PopulatePopupMenu(menu);
        QStringList captions;
        for (const TIkMenuItem& i : menu.Items) captions << i.Caption;
        EXPECT_EQ(captions, c.top) << c.what;
        EXPECT_EQ(visible(menu.Items[0]), c.channels) << c.what;
        EXPECT_EQ(visible(menu.Items[1]), c.styles) << c.what;
        if (menu.Items.size() > 2 && menu.Items[2].Count() == 3) {
            EXPECT_EQ(menu.Items[2].Item(2).Enabled, c.flipEnabled) << c.what;
        }
    }
    // "<All>" deselects every channel.
    ch->SetUserSelected(true);
    TIkPopupMenu menu;
    cursor->PopulatePopupMenu(menu);
    menu.Items[0].Item(0).OnClick();
    EXPECT_EQ(cursor->ChannelName(), "<All>");
    EXPECT_FALSE(ch->UserSelected());
    // An XY plot offers no snapping.
    TIkXYPlot xy;
    xy.GetDataCursor(0)->PopulatePopupMenu(menu);
    QStringList captions;
    for (const TIkMenuItem& i : menu.Items) captions << i.Caption;
    EXPECT_EQ(captions, (QStringList{"Channel", "Style", "Options", "Edit..."}));
}

// The open menu with its "Style" and then its "Options" submenu, in English and in Chinese
// through the plot's translation list, composed as they stand on the screen. A delta style is
// measured, so "Period" is checked and "Flip Alignment" disabled.
TEST_F(CursorMenu, RendersTheOpenMenuWithItsSubmenusInBothLanguages) {
    const std::pair<const char*, const char*> chinese[] = {
        {"Channel", "通道"},
        {"Style", "样式"},
        {"Options", "选项"},
        {"Snap to Data-Point", "吸附到数据点"},
        {"Edit...", "编辑..."},
        {"Value X-Y", "X-Y 值"},
        {"Value X", "X 值"},
        {"Value Y", "Y 值"},
        {"Period", "周期"},
        {"Peak-Peak", "峰峰值"},
        {"Frequency", "频率"},
        {"<All>", "<全部>"},
        {"Use Channel Color", "使用通道颜色"},
        {"Hide Hint On Release", "松开时隐藏提示"},
        {"Flip Alignment", "翻转对齐"},
    };
    cursor->SetStyle(ipcsDeltaX);
    for (bool zh : {false, true}) {
        if (zh)
            for (const auto& [en, cn] : chinese) plot->AddTranslation(QString::fromUtf8(en), QString::fromUtf8(cn));
        for (int entry : {1, 2}) {
            QMenu* menu = OpenByRightClick();
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i <= entry; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Right);
            auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(sub, nullptr);
            ASSERT_NE(sub, menu);
            const QStringList expected =
                entry == 1 ? (zh ? QStringList{"X-Y 值", "X 值", "Y 值", "周期", "峰峰值", "频率"}
                                 : QStringList{"Value X-Y", "Value X", "Value Y", "Period", "Peak-Peak", "Frequency"})
                           : (zh ? QStringList{"使用通道颜色", "松开时隐藏提示", "翻转对齐"}
                                 : QStringList{"Use Channel Color", "Hide Hint On Release", "Flip Alignment"});
            EXPECT_EQ(Captions(sub), expected);
            const QRect both = menu->geometry().united(sub->geometry());
            QImage img(both.size(), QImage::Format_RGB32);
            img.fill(Qt::darkGray);
            {
                QPainter p(&img);
                p.drawPixmap(menu->geometry().topLeft() - both.topLeft(), menu->grab());
                p.drawPixmap(sub->geometry().topLeft() - both.topLeft(), sub->grab());
            }
            SaveTestImage(img, QStringLiteral("ik_plot_data_cursor_menu_%1%2")
                                   .arg(entry == 1 ? "style" : "options", zh ? "_zh" : ""));
            // The submenu opens beside its entry, and both carry text: dark pixels on each.
            EXPECT_GE(sub->geometry().left(), menu->geometry().right() - 8);
            for (QMenu* m : {menu, sub}) {
                const QImage face = m->grab().toImage();
                int dark = 0;
                for (int y = 0; y < face.height(); ++y)
                    for (int x = 0; x < face.width(); ++x) dark += qGray(face.pixel(x, y)) < 100;
                EXPECT_GT(dark, 40);
            }
            sub->close();
            menu->close();
        }
    }
}

// ---- reading a channel at any X

TEST_F(CursorPlot, GetInterpolatedYValueReadsTheChannelAndLeavesEverythingAsItWas) {
    TIkPlotChannel* down = plot->GetChannel(plot->AddChannel());  // X decreasing
    for (int i = 10; i >= 0; --i) down->AddXY(10 * i, 100 - 3 * i);
    TIkPlotChannel* gaps = plot->GetChannel(plot->AddChannel());
    gaps->AddXY(0, 1);
    gaps->AddXY(10, 2);
    gaps->AddXNull(20);
    gaps->AddXY(30, 4);
    gaps->AddXEmpty(40);
    gaps->AddXY(50, 6);
    const int emptyIndex = plot->AddChannel();
    int axisEvents = 0;
    plot->OnXAxisMinChange = TIkPlotObjectDoubleValueChangeEvent([&](int, double, double) { ++axisEvents; });
    cursor->SetStyle(ipcsDeltaX);
    cursor->SetPointer1Position(42);
    const QString measured = cursor->ChannelName();
    Render();
    struct Case {
        TIkPlotChannel* channel;
        double x;
        TIkPlotDataPointStatus status;
        double y;
        // The drawn curve is read at pixel columns: an X exactly on the last point may land a
        // fraction beyond it there.
        bool fromCurveToo = true;
    };
    const Case cases[] = {
        {ch, 30, ipdpsValid, 6},      // exactly on a point
        {ch, 35, ipdpsValid, 7},      // between two points
        {ch, 0, ipdpsValid, 0},       // the first point
        {ch, 100, ipdpsValid, 20},    // the last point
        {ch, -5, ipdpsEmpty, 0},      // before the first point
        {ch, 105, ipdpsEmpty, 0},     // after the last point
        {ch, 150, ipdpsEmpty, 0},
        {down, 35, ipdpsValid, 89.5}, // decreasing X
        {down, 100, ipdpsValid, 70},
        {gaps, 15, ipdpsEmpty, 0},    // beside a null point
        {gaps, 20, ipdpsEmpty, 0},    // on the null point
        {gaps, 5, ipdpsValid, 1.5},
        {gaps, 35, ipdpsValid, 4.5},  // an empty point is bridged, as the trace bridges it
        {gaps, 40, ipdpsValid, 5},
        {gaps, 45, ipdpsValid, 5.5},
        {gaps, 50, ipdpsValid, 6, false},
        {plot->GetChannel(emptyIndex), 10, ipdpsEmpty, 0},
    };
    for (bool cached : {false, true}) {
        cursor->SetUseCachedInterpolatedData(cached);
        for (const Case& c : cases) {
            if (cached && !c.fromCurveToo) continue;
            double y = -1;
            const TIkPlotDataPointStatus status = cursor->GetInterpolatedYValue(c.channel->Name(), c.x, y);
            EXPECT_EQ(status, c.status) << c.channel->Name().toStdString() << " x " << c.x << " cached " << cached;
            EXPECT_NEAR(y, c.y, 0.15) << c.channel->Name().toStdString() << " x " << c.x << " cached " << cached;
            // The cursor and the axis are as they were, and no axis event fired.
            EXPECT_FALSE(cursor->Visible());
            EXPECT_EQ(cursor->Style(), ipcsDeltaX);
            EXPECT_EQ(cursor->ChannelName(), measured);
            EXPECT_DOUBLE_EQ(cursor->Pointer1Position(), 42);
            EXPECT_DOUBLE_EQ(plot->GetXAxis(0)->Min(), 0);
            EXPECT_FALSE(plot->GetXAxis(0)->MinSpanEventsBlocked());
        }
    }
    EXPECT_EQ(axisEvents, 0);
    // A point outside the axis's range is read where it is, also from the drawn curve (which
    // covers the range only).
    plot->GetXAxis(0)->SetMinSpan(0, 50);
    for (bool cached : {false, true}) {
        cursor->SetUseCachedInterpolatedData(cached);
        double y = 0;
        EXPECT_EQ(cursor->GetInterpolatedYValue(ch->Name(), 90, y), ipdpsValid) << cached;
        EXPECT_NEAR(y, 18, 0.15) << cached;
    }
    // Unknown names and XY channels read nothing.
    double y = 5;
    EXPECT_EQ(cursor->GetInterpolatedYValue(QStringLiteral("nothing"), 30, y), ipdpsNull);
    EXPECT_EQ(y, 0);
    TIkXYPlot xy;
    xy.GetChannel(0)->AddXY(0, 0);
    xy.GetChannel(0)->AddXY(100, 100);
    TIkPlotDataCursor* xc = xy.GetDataCursor(0);
    const QString xyMeasured = xc->ChannelName();
    y = 5;
    EXPECT_EQ(xc->GetInterpolatedYValue(xy.GetChannel(0)->Name(), 30, y), ipdpsNull);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(xc->Visible());
    EXPECT_EQ(xc->ChannelName(), xyMeasured);
}

}  // namespace
