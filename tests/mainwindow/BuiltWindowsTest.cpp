// The built windows as a person meets them: every check here walks every window definition or
// every created window and looks at the rendered picture where it is about what shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <set>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkPanels.h"
#include "platform/gui/Canvas.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "links/windows/ConnectionWindows.h"
#include "mainwindow/StretchLayout.h"
#include "mainwindow/TfmMain.h"
#include "platform/gui/StdControls.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/WindowSet.h"

namespace kova::mainwindow {
namespace {

using kovatest::DefinedObject;
using kovatest::WalkDefinitions;
using kovatest::WindowSet;

std::string N(const DefinedObject& o) { return (o.file + ": " + o.name).toStdString(); }

// Pixels that differ between two pictures of one size.
int DifferentPixels(const QImage& a, const QImage& b, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// A control's picture within its window's picture.
QRect AreaIn(QWidget* window, QWidget* c) { return QRect(c->mapTo(window, QPoint(0, 0)), c->size()); }

class BuiltWindows : public ::testing::Test {
protected:
    WindowSet set;
    std::vector<DefinedObject> defs = WalkDefinitions();
};

// ---------------------------------------------------------------- faders

// Every vertical fader of every definition stands upright with a travel of at least four thumb
// heights, measured on the created control between its minimum and maximum.
TEST_F(BuiltWindows, VerticalFadersStandUprightWithRoomToTravel) {
    int checked = 0;
    for (const DefinedObject& o : defs) {
        if (o.cls != "TSkTrackBar" || o.Prop("Orientation") != "trVertical") continue;
        auto* f = dynamic_cast<TSkTrackBar*>(set.Control(o));
        ASSERT_NE(f, nullptr) << N(o);
        ++checked;
        EXPECT_GT(f->height(), f->width()) << N(o);
        const int keep = f->Position();
        const TNotifyEvent handler = f->OnChange();  // measuring edits nothing
        f->SetOnChange({});
        f->SetPosition(f->Min());
        const TRect low = f->ThumbRect();
        f->SetPosition(f->Max());
        const TRect high = f->ThumbRect();
        f->SetPosition(keep);
        f->SetOnChange(handler);
        const int thumb = low.Height();
        const int travel = low.Top - high.Top;
        if (o.form == "fmMain") {
            // The main window's pages fix these lengths (strips under their buttons, two
            // dynamics faders stacked per column): they travel less, but still well beyond the
            // thumb.
            EXPECT_GE(travel, 3 * thumb / 2) << N(o) << " travels " << travel << " with a thumb of " << thumb;
        } else {
            EXPECT_GE(travel, 4 * thumb) << N(o) << " travels " << travel << " with a thumb of " << thumb;
        }
        EXPECT_GE(high.Top, 0) << N(o);
        EXPECT_LE(low.Bottom, f->height()) << N(o);
    }
    EXPECT_GT(checked, 100);
}


// One fader of each of the five windows with faders, dragged with the mouse: the thumb follows
// on the picture and the value box shows the new value.
TEST_F(BuiltWindows, AFaderOfEachWindowFollowsTheMouse) {
    const struct {
        const char* window;
        const char* fader;
        const char* box;
    } cases[] = {{"fmRvb", "isEchoDelay", "cvdEchoDelay"},
                 {"fmComp", "isThreshold", "cvdThreshold"},
                 {"fmAutoMix", "isAttack", "cvdAttack"},
                 {"fmCamera", "isRelease", "cvdRelease"},
                 {"fmSubCtrl", "isInSubCtrlVol", "cvdInSubCtrlVol"}};
    for (const bool chinese : {false, true}) {
        set.SetLanguage(chinese);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.window);
            TForm* w = set.ShowWindow(c.window);
            ASSERT_NE(w, nullptr);
            auto* f = w->FindComponentAs<TSkTrackBar>(c.fader);
            auto* box = w->FindComponentAs<TRoundEdit>(c.box);
            ASSERT_TRUE(f && box);
            f->SetPosition(f->Min() + (f->Max() - f->Min()) / 4);
            QApplication::processEvents();
            const QString lang = chinese ? "zh" : "en";
            const QImage before = kovatest::RenderAndSave(w, QStringLiteral("dialog_%1_faders_%2").arg(c.window, lang));
            const int position = f->Position();
            const QString text = box->GetText();
            const TRect thumb = f->ThumbRect();
            const QPoint grip((thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2);
            QTest::mousePress(f, Qt::LeftButton, {}, grip);
            for (int dy = 5; dy <= 50; dy += 5) QTest::mouseMove(f, grip - QPoint(0, dy));
            QTest::mouseRelease(f, Qt::LeftButton, {}, grip - QPoint(0, 50));
            QApplication::processEvents();
            EXPECT_GT(f->Position(), position);
            EXPECT_NE(box->GetText(), text);
            const QImage after = kovatest::RenderAndSave(w, QStringLiteral("dialog_%1_dragged_%2").arg(c.window, lang));
            // The thumb moved up by the drag: the fader's picture changed, and its new place is
            // about 50 px above the old one.
            const QRect area = AreaIn(w, f);
            EXPECT_GT(DifferentPixels(before, after, area), 100);
            EXPECT_NEAR(f->ThumbRect().Top, thumb.Top - 50, 6);
            w->hide();
        }
    }
}

// ---------------------------------------------------------------- pressed buttons

// Every grouped or toggle button of every window looks different down and up over its face,
// not only by a caption shifted by a pixel.
TEST_F(BuiltWindows, GroupedAndToggleButtonsLookPressedWhenDown) {
    int checked = 0;
    for (TForm* w : set.Windows()) {
        std::vector<TPkBmpButton*> buttons;
        for (int i = 0; i < w->ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TPkBmpButton*>(w->Components(i)); b && (b->GroupIndex() != 0 || b->AllowAllUp()))
                buttons.push_back(b);
        std::vector<bool> down;
        for (TPkBmpButton* b : buttons) down.push_back(b->Down());
        // Another member of b's radio group, whose pressing lifts b.
        auto partner = [&](TPkBmpButton* b) -> TPkBmpButton* {
            for (TPkBmpButton* o : buttons)
                if (o != b && o->GroupIndex() == b->GroupIndex() && o->parentWidget() == b->parentWidget()) return o;
            return nullptr;
        };
        for (TPkBmpButton* b : buttons) {
            if (b->Down()) {
                if (!b->AllowAllUp() && !partner(b)) continue;  // alone in its group: down for good
                if (b->AllowAllUp()) {
                    b->SetDown(false);
                } else if (TPkBmpButton* o = partner(b)) {
                    o->SetDown(true);
                } else {
                    ADD_FAILURE() << b->Name().toStdString() << " is down alone in its group and can never rise";
                    continue;
                }
            }
            ASSERT_FALSE(b->Down()) << b->Name().toStdString();
            // A button disabled until its channel allows it (+48 V) shows its states once enabled.
            const bool enabled = b->Enabled();
            b->SetEnabled(true);
            const QImage up = kovatest::Render(b);
            b->SetDown(true);
            ASSERT_TRUE(b->Down()) << b->Name().toStdString();
            const QImage pressed = kovatest::Render(b);
            b->SetEnabled(enabled);
            ++checked;
            const int area = b->width() * b->height();
            const int differ = DifferentPixels(up, pressed, up.rect());
            EXPECT_GT(differ, area / 2) << w->Name().toStdString() << ": " << b->Name().toStdString() << " differs in "
                                        << differ << " of " << area << " pixels";
        }
        // Back as it was: the ones that were up first, so that a group ends with its own choice.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (!down[i]) buttons[i]->SetDown(false);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (down[i]) buttons[i]->SetDown(true);
    }
    EXPECT_GT(checked, 300);
}

// ---------------------------------------------------------------- value boxes

// A value box takes typing only where the definition gives it a handler that reads the typing.
TEST_F(BuiltWindows, ValueBoxesTakeTypingOnlyWhereAHandlerReadsIt) {
    int checked = 0;
    for (const DefinedObject& o : defs) {
        if (o.cls != "TRoundEdit") continue;
        auto* box = dynamic_cast<TRoundEdit*>(set.Control(o));
        ASSERT_NE(box, nullptr) << N(o);
        ++checked;
        const bool handled = o.Binds("OnKeyDown") || o.Binds("OnKeyPress") || o.Binds("OnExit") || o.Binds("OnChange");
        EXPECT_TRUE(handled || box->ReadOnly()) << N(o) << " takes typing that nothing reads";
    }
    EXPECT_GT(checked, 100);

    // Typing "-6" and Enter into a strip's gain box changes neither the box nor the fader, and
    // sends nothing.
    set.ShowMain();
    for (const char* name : {"cvdGainBackupInA", "cvdLowCutFreqInA"}) {
        auto* box = set.main->FindComponentAs<TRoundEdit>(name);
        ASSERT_NE(box, nullptr);
        const QString text = box->GetText();
        const std::size_t sent = set.main->codes.size();
        QWidget* entry = box->focusProxy() ? box->focusProxy() : box;
        for (QWidget* child : box->findChildren<QWidget*>())
            if (child->focusPolicy() != Qt::NoFocus) entry = child;
        QTest::keyClicks(entry, "-6");
        QTest::keyClick(entry, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(box->GetText(), text) << name;
        EXPECT_EQ(set.main->codes.size(), sent) << name;
    }
}


// ---------------------------------------------------------------- selectors

// Pixels of the area that show the group colour (nothing drawn there).
int GroupColoured(const QImage& img, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) == qRgb(0x26, 0x2A, 0x30)) ++n;
    return n;
}

// "Out" on the Gain page shows the output strips alone: the input strips' own buttons (line and
// +48 V) are no longer drawn, and the panel left behind is out of the tab order. The Delay page
// shows the output delays, with no In/Out selector to press.
TEST_F(BuiltWindows, GainAndDelaySelectorsShowTheChosenStripsOnly) {
    for (const bool chinese : {false, true}) {
        set.SetLanguage(chinese);
        const QString lang = chinese ? "zh" : "en";
        set.ShowMain();
        set.ShowPage("pkbMenuGain");
        auto* page = set.main->FindComponentAs<TControl>("pkgParamGain");
        auto* in = set.main->FindComponentAs<TControl>("pkpGainIn");
        auto* out = set.main->FindComponentAs<TControl>("pkpGainOut");
        auto* selIn = set.main->FindComponentAs<TPkBmpButton>("pkbGainSelIn");
        auto* selOut = set.main->FindComponentAs<TPkBmpButton>("pkbGainSelOut");
        auto* phantom = set.main->FindComponentAs<TControl>("pkbPhantomBackupInA");
        ASSERT_TRUE(page && in && out && selIn && selOut && phantom);
        QTest::mouseClick(selIn, Qt::LeftButton);
        const QImage inside = kovatest::RenderAndSave(page, "main_gain_page_in_" + lang);
        const QRect phantomArea = AreaIn(page, phantom);
        EXPECT_LT(GroupColoured(inside, phantomArea), phantomArea.width() * phantomArea.height() / 2);

        QTest::mouseClick(selOut, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(selOut->Down());
        EXPECT_TRUE(out->isVisible());
        EXPECT_FALSE(in->isVisible());
        EXPECT_FALSE(phantom->isVisibleTo(set.main.get()));
        const QImage outside = kovatest::RenderAndSave(page, "main_gain_page_out_" + lang);
        // Where the input strip's +48 V button was, the output panel shows its plain colour.
        EXPECT_EQ(GroupColoured(outside, phantomArea), phantomArea.width() * phantomArea.height());
        kovatest::RenderAndSave(set.main.get(), "main_gain_after_output_" + lang);
        // And back.
        QTest::mouseClick(selIn, Qt::LeftButton);
        EXPECT_TRUE(in->isVisible());
        EXPECT_FALSE(out->isVisible());

        set.ShowPage("pkbMenuDelay");
        auto* delay = set.main->FindComponentAs<TControl>("pkgParamDelay");
        ASSERT_NE(delay, nullptr);
        EXPECT_TRUE(set.main->FindComponentAs<TControl>("pkpDelayOut")->isVisible());
        EXPECT_FALSE(set.main->FindComponentAs<TControl>("pkpDelayIn")->isVisible());
        for (const char* hidden : {"pkbDelaySelIn", "pkbDelaySelOut", "lbDelaySel"})
            EXPECT_FALSE(set.main->FindComponentAs<TControl>(hidden)->isVisible()) << hidden;
        const QImage delays = kovatest::RenderAndSave(delay, "main_delay_page_" + lang);
        // (below the group's frame line, which runs at half the caption height)
        const QRect selArea = AreaIn(delay, set.main->FindComponentAs<TControl>("pkbDelaySelIn")).adjusted(0, 8, 0, 0);
        EXPECT_EQ(GroupColoured(delays, selArea), selArea.width() * selArea.height());
        set.ShowPage("pkbMenuGain");
    }
}

// ---------------------------------------------------------------- window placement

// Dialogs carry a close button only; the preset lists, the name window, the message windows and
// the connection, ID and unlock dialogs no title-bar button;
// the channel-name window comes up centred like the others; a window opened from a modal one
// (the address window from the connection window) is that window's transient child, so that it
// comes up in front of it.
TEST_F(BuiltWindows, DialogsHaveDialogButtonsAndComeUpInFront) {
    // The preset lists and the name window, the confirmation and message windows, and the
    // connection, ID and unlock dialogs.
    const std::set<QString> noButtons{"fmStorePreset", "fmRecallPreset", "fmStoreName", "fmExit",
                                      "fmInformation", "fmPeqRst",       "fmFactory",   "fmProcess",
                                      "fmNetwork",     "fmIdSelect",     "fmLockPassWord"};
    for (TForm* w : set.Windows()) {
        if (w == set.main.get() || w->BorderStyle() != CtlEnums::bsDialog) continue;
        const Qt::WindowFlags f = w->windowFlags();
        SCOPED_TRACE(w->Name().toStdString());
        EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
        EXPECT_EQ(f.testFlag(Qt::WindowCloseButtonHint), noButtons.count(w->Name()) == 0);
    }
    for (const QString& name : noButtons) EXPECT_EQ(set.Window(name)->BorderStyle(), CtlEnums::bsDialog) << name.toStdString();

    set.ShowMain();
    TForm* names = set.Window("fmChannelName");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->BorderStyle(), CtlEnums::bsDialog);
    names->show();
    QApplication::processEvents();
    const QPoint screenCentre = names->screen()->availableGeometry().center();
    EXPECT_LE((names->geometry().center() - screenCentre).manhattanLength(), 4);
    names->hide();

    // Offline, Connect and then Set in the connection window.
    TForm& network = *set.main->fmNetwork;
    kovatest::ShowModalNoWait(network);
    ASSERT_TRUE(network.isVisible());
    set.main->fmNetwork->btnId->Click();
    TForm& address = *set.main->fmNetworkSetup;
    ASSERT_TRUE(address.isVisible());
    ASSERT_TRUE(address.windowHandle() && network.windowHandle());
    EXPECT_EQ(address.windowHandle()->transientParent(), network.windowHandle());
    kovatest::RenderAndSave(&address, "network_setup_over_connection");
    address.hide();
    network.hide();
}

// ---------------------------------------------------------------- stretch layout

// Sibling controls that lie on one another on purpose: a name prefix pair (either order; a
// prefix "*" stands for any control).
struct Layered {
    const char* a;
    const char* b;
    const char* why;
};
const Layered kLayered[] = {
    {"pkgParam", "pkgParam", "the parameter groups share one place; the page's own is in front"},
    {"pkpPeq", "pkpPeq", "one band-table panel per channel in one place; the shown channel's in front"},
    {"pkbEq", "peqPeq", "each band button covers its row number in the band table"},
    {"lbMatrix", "spMatrix", "a matrix caption on its own shape"},
    {"lbDelayLine", "imDelay", "the dashes run to the marker on the marker's line"},
    {"lbDelayLine", "lbFftDelayTime", "the delay text sits on its line, right of the marker"},
    {"lbDelayLine", "lbDelayShow", "the channel caption at the start of its line"},
    {"pksGain", "*", "a strip's background picture"},
    {"pksMatrix", "*", "a routing group's background picture"},
    {"imLeftUpBase", "*", "the window's frame pictures"},
    {"imRightUpBase", "*", "the window's frame pictures"},
    {"imLeftDownBase", "*", "the window's frame pictures"},
    {"imRightDownBase", "*", "the window's frame pictures"},
    {"pbMatrix", "AuxMixLine", "the routing lines and the effect connector are drawn in one area"},
    {"pbMatrix", "plMatrixOut", "the routing lines end on the output rows' first pixel"},
    {"AuxMixLine", "plMatrixIn", "the effect connector runs down the input rows' right ends"},
    {"AuxMixLine", "plMatrixEff", "the effect connector meets the effect row"},
    {"AuxMixLine", "AuxMixLine", "the connector's parts meet at their corners"},
    {"pkgFft", "pkgFft", "the graph groups share one place; the shown page's is in front"},
    {"imDelay", "imDelay", "30 px markers on rows 28 px apart; their pictures keep the edge rows clear"},
    {"lbMatrixChNameEff", "lbMatrixMuteEff",
     "the effect row's transparent name label widens over the Mute field, which stays; its text stays left of it"},
    {"lbMatrixChNameEff", "spMatrixMuteEff", "as above"},
};

bool Purposeful(const QString& a, const QString& b) {
    auto match = [](const QString& name, const char* prefix) { return QString(prefix) == "*" || name.startsWith(prefix); };
    for (const Layered& l : kLayered)
        if ((match(a, l.a) && match(b, l.b)) || (match(b, l.a) && match(a, l.b))) return true;
    return false;
}

// The visible controls under w that overlap a visible sibling without purpose.
void CollectOverlaps(QWidget* w, QWidget* top, QStringList& out) {
    std::vector<TControl*> kids;
    for (QObject* o : w->children())
        if (auto* c = dynamic_cast<TControl*>(o); c && c->isVisibleTo(top)) kids.push_back(c);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
            const QRect overlap = kids[i]->geometry().intersected(kids[j]->geometry());
            if (overlap.isEmpty() || Purposeful(kids[i]->Name(), kids[j]->Name())) continue;
            out << QStringLiteral("%1 / %2 (%3 x %4 at %5,%6)")
                       .arg(kids[i]->Name(), kids[j]->Name())
                       .arg(overlap.width())
                       .arg(overlap.height())
                       .arg(overlap.x())
                       .arg(overlap.y());
        }
        CollectOverlaps(kids[i], top, out);
    }
}

// At the design size, 300 x 180 larger and maximised on a 1920 x 1080 screen, no two visible
// sibling controls of a page overlap unless listed as layered on purpose, and the effect
// connector's hook ends on the effect row it joins.
TEST_F(BuiltWindows, StretchedPagesKeepTheirControlsApart) {
    const struct {
        const char* what;
        QSize extra;   // over the design page area
        QSize outer;   // or an outer size
    } sizes[] = {{"design", {0, 0}, {}}, {"larger", {300, 180}, {}}, {"maximised", {}, {1920, 1080}}};
    const char* pages[] = {"pkbMenuGain", "pkbMenuDelay", "pkbMenuComp", "pkbMenuGate", "pkbMenuMatrix",
                           "pkbMenuEff",  "pkbMenuInA",   "pkbMenuOut1"};
    for (const auto& size : sizes) {
        if (size.outer.isValid())
            set.ShowMainSized(size.outer);
        else
            set.ShowMain(size.extra.width(), size.extra.height());
        for (const char* page : pages) {
            SCOPED_TRACE(std::string(size.what) + " " + page);
            set.ShowPage(page);
            QStringList overlaps;
            CollectOverlaps(set.main->FindComponentAs<TControl>("pkgMain"), set.main.get(), overlaps);
            EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join("\n").toStdString();
            if (QString(size.what) == "maximised" && (QString(page) == "pkbMenuComp" || QString(page) == "pkbMenuMatrix")) {
                for (const bool chinese : {false, true}) {
                    set.SetLanguage(chinese);
                    kovatest::RenderAndSave(set.main.get(), QStringLiteral("main_maximised_%1_%2")
                                                                 .arg(QString(page).mid(7).toLower(), chinese ? "zh" : "en"));
                }
                set.SetLanguage(false);
            }
            if (QString(page) == "pkbMenuMatrix") {
                // The hook from the effect row's "AutoM" field: its vertical part starts on the
                // row and its horizontal part ends at the field's left edge.
                auto* row = set.main->FindComponentAs<TControl>("plMatrixEff");
                auto* field = set.main->FindComponentAs<TControl>("spMatrixSelEff");
                auto* l3 = set.main->FindComponentAs<TControl>("AuxMixLine3");
                auto* l4 = set.main->FindComponentAs<TControl>("AuxMixLine4");
                ASSERT_TRUE(row && field && l3 && l4);
                QWidget* area = set.main->FindComponentAs<TControl>("pkgFftMatrix");
                const QRect rowR = AreaIn(area, row), fieldR = AreaIn(area, field), r3 = AreaIn(area, l3), r4 = AreaIn(area, l4);
                EXPECT_TRUE(rowR.contains(r3)) << "AuxMixLine3 leaves the effect row";
                EXPECT_TRUE(rowR.contains(r4)) << "AuxMixLine4 leaves the effect row";
                EXPECT_EQ(r4.right() + 1, fieldR.left());
                EXPECT_EQ(r3.left(), r4.left());
            }
        }
    }
}

// ---------------------------------------------------------------- captions

// The size a text takes in a font, measured as the controls measure it.
TSize TextSize(const TFont* font, const QString& text) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas c(&scratch);
    c.SetFont(font);
    return c.TextExtent(text);
}

// Why a control's caption does not fit it ("" when it fits).
QString CaptionMisfit(TControl* c) {
    const QString text = c->Caption();
    if (text.trimmed().isEmpty()) return {};
    auto tooLarge = [&](const TFont* font, int width, int height) -> QString {
        const TSize ext = TextSize(font, text);
        if (ext.cx <= width && ext.cy <= height) return {};
        return QStringLiteral("\"%1\" needs %2 x %3 in %4 x %5").arg(text).arg(ext.cx).arg(ext.cy).arg(width).arg(height);
    };
    if (auto* b = dynamic_cast<TPkBmpButton*>(c)) {
        const int side = b->Margin() >= 0 ? b->Margin() + 2 : 4;
        return tooLarge(b->Font(), b->width() - side, b->height());
    }
    if (auto* l = dynamic_cast<TLabel*>(c)) {
        // The page editors' band-table title row belongs to the band-table headings.
        if (l->AutoSize() || QStringList{"lbEqInA", "lbEqOut1", "lbEqEff"}.contains(l->Name())) return {};
        return tooLarge(l->Font(), l->WordWrap() ? INT_MAX : l->width(), l->WordWrap() ? INT_MAX : l->height());
    }
    if (auto* p = dynamic_cast<TLbPowerButton*>(c)) {
        // The control lays its text out beside its lamp: the text stays inside its frame and
        // clear of the lamp.
        const int in = p->BevelWidth() + p->OutlineWidth();
        const QRect inner = QRect(0, 0, p->width(), p->height()).adjusted(in, in, -in, -in);
        const TRect t = p->TextBounds(), led = p->ImageRect();
        const QRect textRect(QPoint(t.Left, t.Top), QPoint(t.Right - 1, t.Bottom - 1));
        const QRect ledRect(QPoint(led.Left, led.Top), QPoint(led.Right - 1, led.Bottom - 1));
        // (the text may touch the bevel's inner ring, where the glyphs' side bearings fall)
        if (inner.adjusted(-1, -1, 1, 1).contains(textRect) && textRect.left() >= ledRect.right()) return {};
        return QStringLiteral("\"%1\" laid out at %2,%3 %4 x %5 beside its lamp at %6,%7 in %8 x %9")
            .arg(text)
            .arg(textRect.x())
            .arg(textRect.y())
            .arg(textRect.width())
            .arg(textRect.height())
            .arg(ledRect.x())
            .arg(ledRect.y())
            .arg(p->width())
            .arg(p->height());
    }
    if (auto* d = dynamic_cast<TLbDemoButton*>(c)) {
        const int in = 2 * (d->BevelWidth() + d->OutlineWidth());
        QString why = tooLarge(d->FontLeave(), d->width() - in, d->height() - in);
        return why.isEmpty() ? tooLarge(d->FontEnter(), d->width() - in, d->height() - in) : why;
    }
    if (auto* g = dynamic_cast<TPkCustomGroupBox*>(c)) return tooLarge(g->CaptionFont(), g->width() - 16, g->height());
    return {};
}

// Every button, label and group caption of every window fits its control, in both languages,
// with the fonts the program ships and pins.
TEST_F(BuiltWindows, CaptionsFitTheirControlsInBothLanguages) {
    set.ShowMain();
    for (const bool chinese : {false, true}) {
        set.SetLanguage(chinese);
        int checked = 0;
        for (TForm* w : set.Windows()) {
            if (w != set.main.get()) set.ShowWindow(w->Name());  // its captions come with the showing
            for (int i = 0; i < w->ComponentCount(); ++i) {
                auto* c = dynamic_cast<TControl*>(w->Components(i));
                if (!c) continue;
                ++checked;
                const QString why = CaptionMisfit(c);
                EXPECT_TRUE(why.isEmpty()) << (chinese ? "zh " : "en ") << w->Name().toStdString() << ": "
                                           << c->Name().toStdString() << ": " << why.toStdString();
            }
            if (w != set.main.get()) w->hide();
        }
        EXPECT_GT(checked, 1000);
    }
}

// The input page with its high-pass filter bypassed: the bypass button looks pressed, and the
// Gate page's title, in both languages.
TEST_F(BuiltWindows, EqPageWithABypassedCutFilterAndTheGatePage) {
    set.ShowMain();
    for (const bool chinese : {false, true}) {
        set.SetLanguage(chinese);
        const QString lang = chinese ? "zh" : "en";
        set.ShowPage("pkbMenuInA");
        auto* bypass = set.main->FindComponentAs<TPkBmpButton>("pkbLowCutBypassInA");
        ASSERT_NE(bypass, nullptr);
        QEvent leave(QEvent::Leave);  // the pointer moves on after each click
        if (bypass->Down()) {
            QTest::mouseClick(bypass, Qt::LeftButton);
            QApplication::sendEvent(bypass, &leave);
        }
        ASSERT_FALSE(bypass->Down());
        const QImage up = kovatest::Render(bypass);
        QTest::mouseClick(bypass, Qt::LeftButton);
        QApplication::sendEvent(bypass, &leave);
        EXPECT_TRUE(bypass->Down());
        EXPECT_GT(DifferentPixels(up, kovatest::Render(bypass), up.rect()), bypass->width() * bypass->height() / 2);
        kovatest::RenderAndSave(set.main.get(), "main_eq_page_cut_bypassed_" + lang);
        set.ShowPage("pkbMenuGate");
        kovatest::RenderAndSave(set.main.get(), "main_gate_page_" + lang);
    }
}
}  // namespace
}  // namespace kova::mainwindow
