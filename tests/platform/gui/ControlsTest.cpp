// Controls: alignment, parent font and colour, visibility, clicks, declared defaults.
#include "TestComponents.h"

#include <QTest>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Each alignment takes its strip from the area the earlier strips leave. top1 covers rows 0 to 10,
// and top2 stacks under it at rows 10 to 25 even though it asked for top 50. bottom takes rows 80
// to 100, left gets a 30-wide strip of rows 25 to 80, and client fills the rest. Resizing the host
// then moves bottom to rows 100 to 120.
TEST(Controls, AlignStacksChildrenInTheClientArea) {
    TControl host;
    host.SetBounds(0, 0, 200, 100);
    // Each child gets its size first and its alignment second, so the alignment decides which size
    // survives: alTop and alBottom keep h, alLeft keeps w, and alClient keeps neither.
    auto make = [&](TAlign a, int w, int h, int top = 0) {
        auto* c = new TControl(nullptr, &host);
        c->SetBounds(0, top, w, h);
        c->SetAlign(a);
        return c;
    };
    TControl* top1 = make(alTop, 10, 10, 0);
    TControl* top2 = make(alTop, 10, 15, 50);
    TControl* bottom = make(alBottom, 10, 20);
    TControl* left = make(alLeft, 30, 5);
    TControl* client = make(alClient, 1, 1);
    EXPECT_EQ(top1->BoundsRect(), TRect(0, 0, 200, 10));
    EXPECT_EQ(top2->BoundsRect(), TRect(0, 10, 200, 25));
    EXPECT_EQ(bottom->BoundsRect(), TRect(0, 80, 200, 100));
    EXPECT_EQ(left->BoundsRect(), TRect(0, 25, 30, 80));
    EXPECT_EQ(client->BoundsRect(), TRect(30, 25, 200, 80));
    host.SetBounds(0, 0, 300, 120);
    EXPECT_EQ(client->BoundsRect(), TRect(30, 25, 300, 100));
}

// A new child starts with ParentFont on. Writing to its own font clears the flag and cuts it off
// from later parent changes. SetParentColor(true) copies the parent's colour at once and follows
// it until the child's own SetColor clears the flag.
TEST(Controls, ParentFontAndParentColourFollowTheParent) {
    TControl parent;
    parent.SetColor(clNavy);
    parent.Font()->SetColor(clRed);
    auto* child = new TControl(nullptr, &parent);
    EXPECT_TRUE(child->ParentFont());
    EXPECT_EQ(child->Font()->Color(), clRed);
    parent.Font()->SetSize(14);
    EXPECT_EQ(child->Font()->Size(), 14);
    child->Font()->SetColor(clGreen);  // its own font from now on
    EXPECT_FALSE(child->ParentFont());
    parent.Font()->SetColor(clBlue);
    EXPECT_EQ(child->Font()->Color(), clGreen);
    child->SetParentColor(true);
    EXPECT_EQ(child->Color(), clNavy);
    parent.SetColor(clMaroon);
    EXPECT_EQ(child->Color(), clMaroon);
    child->SetColor(clWhite);
    EXPECT_FALSE(child->ParentColor());
}

// Counts the font changes a control is told about.
class FontWatcher : public TControl {
public:
    using TControl::TControl;
    int changes = 0;

protected:
    // Counts each notification; the checks below expect one call per font property written on an
    // ancestor.
    void FontChanged() override { ++changes; }
};

// Controls that never ask for their font follow their parent's through a chain of such controls:
// the widget font, the font change hook and a font object made later all show the font in use.
TEST(Controls, AControlThatNeverAskedForItsFontFollowsTheChain) {
    // Neither middle nor leaf ever calls Font(), so the font in use comes from root through
    // middle. A negative height is a pixel size, so -20 gives a 20-pixel widget font.
    TControl root;
    root.Font()->SetHeight(-20);
    auto* middle = new FontWatcher(nullptr, &root);
    auto* leaf = new FontWatcher(nullptr, middle);
    EXPECT_EQ(leaf->UsedFont().Height(), -20);
    EXPECT_EQ(leaf->font().pixelSize(), 20);
    root.Font()->SetHeight(-15);
    root.Font()->SetColor(clRed);
    // Two property writes on root give two FontChanged calls to each descendant, including the
    // leaf, which reaches root only through middle.
    EXPECT_EQ(middle->changes, 2);
    EXPECT_EQ(leaf->changes, 2);
    EXPECT_EQ(leaf->font().pixelSize(), 15);
    EXPECT_EQ(leaf->UsedFont().Color(), clRed);
    EXPECT_TRUE(leaf->ParentFont());
    // A font object made now holds the font in use and is the leaf's own once changed.
    TFont* own = leaf->Font();
    EXPECT_EQ(own->Height(), -15);
    EXPECT_EQ(own->Color(), clRed);
    EXPECT_TRUE(leaf->ParentFont());
    root.Font()->SetHeight(-12);
    EXPECT_EQ(own->Height(), -12) << "an object made while following still follows";
    own->SetColor(clGreen);
    EXPECT_FALSE(leaf->ParentFont());
    // Writing the colour froze the whole font at the values then in use, height -12 included,
    // while middle keeps following root.
    root.Font()->SetHeight(-30);
    EXPECT_EQ(leaf->UsedFont().Height(), -12);
    EXPECT_EQ(middle->UsedFont().Height(), -30);
}

// SetParentFont(false) keeps the font in use at that moment (-18), not a default. A parent that is
// not a control keeps the last inherited font. Returning under a control, or turning ParentFont
// back on, takes the parent's current font (-11).
TEST(Controls, ParentFontOffAndLeavingTheParentKeepTheFontInUse) {
    TControl root;
    root.Font()->SetHeight(-18);
    auto* frozen = new TControl(nullptr, &root);
    auto* leaving = new TControl(nullptr, &root);
    frozen->SetParentFont(false);
    root.Font()->SetHeight(-9);
    EXPECT_EQ(frozen->UsedFont().Height(), -18);
    EXPECT_EQ(frozen->font().pixelSize(), 18);
    EXPECT_EQ(leaving->UsedFont().Height(), -9);
    QWidget host;
    leaving->SetParent(&host);
    EXPECT_EQ(leaving->UsedFont().Height(), -9) << "a parent that is no control leaves the font as it was";
    EXPECT_EQ(leaving->font().pixelSize(), 9);
    leaving->SetParent(&root);
    root.Font()->SetHeight(-11);
    EXPECT_EQ(leaving->UsedFont().Height(), -11);
    frozen->SetParentFont(true);
    EXPECT_EQ(frozen->UsedFont().Height(), -11);
    EXPECT_EQ(frozen->font().pixelSize(), 11);
    // A control without a control parent uses the default font.
    TControl alone;
    EXPECT_EQ(alone.UsedFont().Height(), TFont().Height());
    EXPECT_EQ(alone.UsedFont().Name(), TFont().Name());
}

// Constraints() creates its object on the first call, with 0 as the unset MaxWidth, and returns
// the same pointer afterwards. SetConstraints gives d the other object's values, and c keeps its
// own MinWidth of 12.
TEST(Controls, ConstraintsAreMadeOnFirstUseAndKeepTheirValues) {
    TControl c;
    TSizeConstraints* k = c.Constraints();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->MaxWidth(), 0);
    k->SetMinWidth(12);
    EXPECT_EQ(c.Constraints(), k);
    TSizeConstraints other;
    other.SetMaxHeight(40);
    TControl d;
    d.SetConstraints(&other);
    EXPECT_EQ(d.Constraints()->MaxHeight(), 40);
    EXPECT_EQ(c.Constraints()->MinWidth(), 12);
}

// Visible and Enabled report the control's own flag, not its effective state. The child of a
// never-shown form reads Visible, and disabling then re-enabling the form leaves the child's own
// false Enabled untouched.
TEST(Controls, VisibleIsTheControlsOwnFlag) {
    TfmTest form;
    auto* c = new TControl(&form, &form);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(c->Visible()) << "a child of a hidden form is still Visible";
    c->SetVisible(false);
    EXPECT_FALSE(c->Visible());
    c->SetEnabled(false);
    EXPECT_FALSE(c->Enabled());
    form.SetEnabled(false);
    form.SetEnabled(true);
    EXPECT_FALSE(c->Enabled()) << "Enabled is not inherited";
}

// OnClick needs a left-button press and release both inside the 40 by 20 panel. The release at x =
// 60 is outside, and a right-button click is ignored, so the count stays 1.
TEST(Controls, ClickFiresOnlyWhenReleasedInside) {
    TTestPanel p;
    p.resize(40, 20);
    int clicks = 0;
    p.SetOnClick(TNotifyEvent([&](QObject* s) {
        EXPECT_EQ(s, &p);
        ++clicks;
    }));
    QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&p, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(60, 3));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&p, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
}

// An empty list from CheckDeclaredDefaults means every declared default agrees with the
// constructed value; the second call only builds the failure text.
TEST(Controls, DeclaredDefaultsOfTheBaseClassesMatchTheirConstructors) {
    TControl c;
    TCustomControl cc;
    TfmTest f;
    for (QObject* o : std::initializer_list<QObject*>{&c, &cc, &f})
        EXPECT_TRUE(CheckDeclaredDefaults(o).isEmpty()) << o->metaObject()->className() << ": "
                                                        << CheckDeclaredDefaults(o).join(",").toStdString();
}

// TextWidth works outside painting and uses the control's current font, so size 20 measures the
// same word more than twice as wide. TextOut there has nowhere to draw; the test only requires
// that it returns.
TEST(Controls, CanvasOutsidePaintMeasuresWithTheControlsFont) {
    TTestPanel p;
    const int w8 = p.Canvas()->TextWidth("Measure");
    EXPECT_GT(w8, 0);
    p.Font()->SetSize(20);
    EXPECT_GT(p.Canvas()->TextWidth("Measure"), w8 * 2);
    p.Canvas()->TextOut(0, 0, "goes nowhere");
}

// Red sits in the low byte, so clRed resolves to 0x0000FF yet converts to QColor(255, 0, 0).
// System colours carry 0xFF in the top byte and resolve through a fixed table. clNone and an
// unknown system index both give 0. StringToColor takes a name in any case, $-prefixed hex or
// decimal, and returns an empty optional for an unknown name.
TEST(Controls, ColoursResolveThroughTheFixedTable) {
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC8D0D4u);
    EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080u);
    EXPECT_EQ(ColorToRGB(cl3DDkShadow), 0x404040u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(clNone), 0u);
    EXPECT_EQ(ColorToRGB(SysColor(200)), 0u);
    EXPECT_EQ(uint32_t(clNone), 0x1FFFFFFFu);
    EXPECT_EQ(uint32_t(clBtnFace), 0xFF00000Fu);
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(TColorOf(0x00123456)), "$00123456");
    EXPECT_EQ(StringToColor("CLRED"), clRed);
    EXPECT_EQ(StringToColor("$00FF8000"), TColorOf(0xFF8000));
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_FALSE(StringToColor("clPuce").has_value());
}

// Right and bottom are exclusive, so (1, 2, 11, 7) is 10 by 5 and holds x = 10 but not 11, while
// QRect reports an inclusive right() of 10. A disjoint intersection yields the empty TRect(), and
// a union with the empty TRect() returns r unchanged.
TEST(Controls, RectanglesKeepExclusiveRightAndBottom) {
    const TRect r(1, 2, 11, 7);
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_EQ(ToQRect(r), QRect(1, 2, 10, 5));
    EXPECT_EQ(ToQRect(r).right(), 10);
    EXPECT_EQ(FromQRect(QRect(1, 2, 10, 5)), r);
    EXPECT_TRUE(r.Contains({10, 6}));
    EXPECT_FALSE(r.Contains({11, 6}));
    EXPECT_EQ(InflateRect(r, -1, -1), TRect(2, 3, 10, 6));
    EXPECT_EQ(IntersectRect(r, TRect(20, 20, 30, 30)), TRect());
    EXPECT_EQ(IntersectRect(r, TRect(5, 0, 30, 4)), TRect(5, 2, 11, 4));
    EXPECT_EQ(UnionRect(r, TRect()), r);
    EXPECT_EQ(Bounds(1, 2, 10, 5), r);
}

// A handler that replaces the form's OnShow while it runs (as a splash screen's hook does) keeps
// its own captures until it returns, and the new handler takes the next show.
TEST(Controls, ShowHandlerThatReplacesItselfRunsToCompletion) {
    struct Capture {
        explicit Capture(bool* d) : destroyed(d) {}
        ~Capture() { *destroyed = true; }
        bool* destroyed;
    };
    bool destroyed = false, capturesAlive = false;
    int laterShows = 0;
    TForm form(nullptr);
    form.resize(40, 30);
    auto capture = std::make_shared<Capture>(&destroyed);
    // The handler replaces OnShow first and uses its captures afterwards, so capturesAlive is true
    // only if the running handler outlives its own replacement.
    form.SetOnShow(TNotifyEvent([&form, &destroyed, &capturesAlive, &laterShows, capture](QObject*) {
        form.SetOnShow(TNotifyEvent([&laterShows](QObject*) { ++laterShows; }));
        capturesAlive = !destroyed && capture->destroyed == &destroyed;
    }));
    capture.reset();  // the handler holds the only reference
    form.show();
    EXPECT_TRUE(capturesAlive);
    EXPECT_TRUE(destroyed) << "the replaced handler is released once it has returned";
    form.hide();
    form.show();
    EXPECT_EQ(laterShows, 1);
    form.hide();
}

}  // namespace

// A dialog border is fixed while the window shows: equal minimum and maximum sizes, the size it
// is shown at (so that a window manager offers neither resize nor maximise). Hidden, it takes
// the size code gives it and keeps its own constraints; a sizeable window is never fixed.
TEST(Controls, DialogBorderFixesTheSizeWhileShown) {
    TForm dialog;
    dialog.SetBorderStyle(CtlEnums::bsDialog);
    dialog.resize(240, 150);
    dialog.setMinimumWidth(100);  // a constraint of its own
    dialog.show();
    EXPECT_EQ(dialog.minimumSize(), QSize(240, 150));
    EXPECT_EQ(dialog.maximumSize(), QSize(240, 150));
    dialog.hide();
    // Hidden again, the form gets back its own minimum width of 100 and an unbounded maximum.
    EXPECT_EQ(dialog.minimumSize(), QSize(100, 0));
    EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    dialog.resize(300, 180);
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(300, 180));
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 180));
    EXPECT_EQ(dialog.maximumSize(), QSize(300, 180));
    dialog.hide();

    TForm sizeable;
    sizeable.resize(400, 300);
    sizeable.show();
    EXPECT_EQ(sizeable.minimumSize(), QSize(0, 0));
    EXPECT_EQ(sizeable.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    sizeable.hide();
}
