/*
 * Exercises the plot editor's check box and radio group: the order of protected, change and user
 * notifications under mouse, keyboard and code; auto-sizing from the caption; pixel checks of
 * rendered pictures; the radio group's index clamping, arrow keys and hit testing; and
 * transparency over the parent. Each case builds fresh controls and records the tags passed to
 * EventLog's Note handlers in log.events, so an expected list states both which notifications fire
 * and their order. Pictures come from RenderWidget of a host widget and are probed with Pixel
 * against white, black or a system colour through Rgb. SaveTestImage keeps some of them under a
 * name.
 */
#include "kits/ploteditor/IkCheckBox.h"
#include "PlotEditorTestSupport.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

using namespace petest;

namespace {

// One scripted action: act drives the box, events is the exact log it must produce and checked the
// final state.
struct CheckBoxCase {
    const char* name;
    std::function<void(TIkCheckBox&)> act;
    std::vector<std::string> events;
    bool checked;
};

// Routes all three notifications into the log; the protected one records the changed property's
// name after protected:.
void Log(TIkCheckBox& box, EventLog& log) {
    box.SetOnChange(log.Note("change"));
    box.SetOnChangeUser(log.Note("user"));
    box.OnChangeProtected = TChangePropertyEvent([&log](QObject*, QString p) { log.events.push_back("protected:" + p.toStdString()); });
}

}  // namespace

// A user change logs protected, change and user in that order, a change from code skips user.
// Releasing outside, the right button, a space press without release and a refusal by
// OnRequestEdit change nothing and log nothing.
TEST(IkCheckBox, EventOrderOfMouseKeyAndCode) {
    const std::vector<CheckBoxCase> cases = {
        {"click inside", [](TIkCheckBox& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 8)); },
         {"protected:Checked", "change", "user"}, true},
        {"press inside, release outside",
         [](TIkCheckBox& b) {
             QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 8));
             QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(b.Width() + 30, 8));
         },
         {}, false},
        {"right click", [](TIkCheckBox& b) { QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(5, 8)); }, {}, false},
        {"space down only", [](TIkCheckBox& b) { QTest::keyPress(&b, Qt::Key_Space); }, {}, false},
        {"space down and up",
         [](TIkCheckBox& b) {
             QTest::keyPress(&b, Qt::Key_Space);
             QTest::keyRelease(&b, Qt::Key_Space);
         },
         {"protected:Checked", "change", "user"}, true},
        {"code", [](TIkCheckBox& b) { b.SetChecked(true); }, {"protected:Checked", "change"}, true},
        {"refused by request-edit",
         [](TIkCheckBox& b) {
             b.OnRequestEdit = TRequestEditEvent([](QObject*, QString, bool& allow) { allow = false; });
             b.SetChecked(true);
         },
         {}, false},
    };
    // Each case runs on a fresh box and log, and SCOPED_TRACE names the case in any failure.
    for (const CheckBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        TIkCheckBox box;
        EventLog log;
        Log(box, log);
        c.act(box);
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(box.Checked(), c.checked);
    }
}

// With AutoSize on, width is the caption's advance plus 20 and height the font height plus 4. The
// first box keeps its left edge at 10; with taLeftJustify the right edge stays put instead, so a
// caption advancing 150 gives width 170 and Left 100 + 97 - 170 = 27.
TEST(IkCheckBox, AutoSizeFollowsTheCaptionAndKeepsTheBoxEdge) {
    QWidget host;
    host.resize(400, 100);
    auto* right = new TIkCheckBox(nullptr, &host);
    right->SetBounds(10, 10, 97, 17);
    right->SetCaption(QStringLiteral("A much longer caption"));
    const QFontMetrics fm(right->Font()->ToQFont());
    EXPECT_EQ(right->Width(), fm.horizontalAdvance(QStringLiteral("A much longer caption")) + 20);
    EXPECT_EQ(right->Height(), fm.height() + 4);
    EXPECT_EQ(right->Left(), 10);

    auto* left = new TIkCheckBox(nullptr, &host);
    left->SetAlignment(StdEnums::taLeftJustify);
    left->SetBounds(100, 40, 97, 17);  // alignment alone does not resize
    EXPECT_EQ(left->Width(), 97);
    const int rightEdge = left->Left() + left->Width();
    left->SetCaption(QStringLiteral("Another, wider caption text"));
    EXPECT_EQ(left->Left() + left->Width(), rightEdge);
    EXPECT_EQ(left->Width(), fm.horizontalAdvance(QStringLiteral("Another, wider caption text")) + 20);
}

TEST(IkCheckBox, PaintsTheMarkOnlyWhenChecked) {
    QWidget host;
    host.resize(200, 40);
    auto* box = new TIkCheckBox(nullptr, &host);
    box->SetBounds(4, 4, 120, 20);
    box->SetAutoSize(false);
    box->SetBounds(4, 4, 120, 20);
    // h is half the height; the probe points below are in host coordinates, so the box's offset of
    // 4 is added to the BoxRect values.
    const int h = box->Height() / 2;
    const TRect r = box->BoxRect();
    // A point of the first stroke of the mark and a point of the white box away from it.
    const QPoint mark(4 + r.Left + 4, 4 + h + 1);
    const QPoint plain(4 + r.Left + 9, 4 + h + 3);
    QImage img = RenderWidget(&host);
    // Unchecked, the point on the mark's stroke is plain white.
    EXPECT_EQ(Pixel(img, mark.x(), mark.y()), 0xFFFFFFu);
    box->SetChecked(true);
    img = RenderWidget(&host);
    SaveTestImage(img, QStringLiteral("ploteditor_checkbox_checked"));
    EXPECT_EQ(Pixel(img, mark.x(), mark.y()), 0x000000u);
    EXPECT_EQ(Pixel(img, plain.x(), plain.y()), 0xFFFFFFu);
    // The sunken edge: its outer top-left line is the button shadow.
    EXPECT_EQ(Pixel(img, 4 + r.Left + 3, 4 + r.Top), Rgb(clBtnShadow));
}

// ---------------------------------------------------------------- radio group

TEST(IkRadioGroup, FiveItemsInTwoColumnsMakeThreeRows) {
    // Five items in two columns fill the first column with three rows, items 0 to 2, and the
    // second with items 3 and 4, so item 3 sits level with item 0. RenderImage lays the items out
    // before ItemCentre and ItemAt are used.
    TIkRadioGroup g;
    g.SetBounds(0, 0, 200, 100);
    g.SetItems({"a", "b", "c", "d", "e"});
    g.SetColumns(2);
    g.RenderImage();
    EXPECT_EQ(g.MaxRows(), 3);
    for (int i = 0; i < 5; ++i) {
        const TPoint p = g.ItemCentre(i);
        EXPECT_EQ(g.ItemAt(p.X, p.Y), i) << i;
    }
    EXPECT_EQ(g.ItemCentre(0).X, g.ItemCentre(2).X);  // 0-2 in the first column
    EXPECT_GT(g.ItemCentre(3).X, g.ItemCentre(2).X);
    EXPECT_EQ(g.ItemCentre(3).Y, g.ItemCentre(0).Y);
}

// An empty group reports 0, but set indexes are clamped to the item range: 10 becomes the last, 2,
// any negative becomes -1, and replacing the items with none resets it to -1. Column counts below
// 1 are ignored, leaving 1.
TEST(IkRadioGroup, IndexClampingAndColumnsZeroIgnored) {
    TIkRadioGroup g;
    EXPECT_EQ(g.ItemIndex(), 0);  // also while empty
    g.SetItems({"a", "b", "c"});
    g.SetItemIndex(10);
    EXPECT_EQ(g.ItemIndex(), 2);
    g.SetItemIndex(-5);
    EXPECT_EQ(g.ItemIndex(), -1);
    g.SetItemIndex(2);
    g.SetItems({});
    EXPECT_EQ(g.ItemIndex(), -1);
    g.SetColumns(0);
    g.SetColumns(-3);
    EXPECT_EQ(g.Columns(), 1);
    g.SetItems({"a", "b"});
    g.RenderImage();  // no division by zero columns
}

// Right and Down step forward, Left and Up back; Right from the last item wraps to 0 and Left from
// 0 to the last. With nothing chosen, Left keeps -1 and Right picks 0; Space changes nothing. One
// user notification comes exactly when the index changes.
TEST(IkRadioGroup, ArrowKeysWrap) {
    struct Case {
        int start;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {{2, Qt::Key_Right, 0}, {1, Qt::Key_Down, 2}, {0, Qt::Key_Left, 2}, {2, Qt::Key_Up, 1},
                          {-1, Qt::Key_Left, -1}, {-1, Qt::Key_Right, 0}, {1, Qt::Key_Space, 1}};
    for (const Case& c : cases) {
        // The trace value only combines start and key to tell the cases apart.
        SCOPED_TRACE(c.start * 100 + int(c.key));
        TIkRadioGroup g;
        g.SetItems({"a", "b", "c"});
        g.SetItemIndex(c.start);
        EventLog log;
        g.SetOnChangeUser(log.Note("user"));
        QTest::keyClick(&g, c.key);
        EXPECT_EQ(g.ItemIndex(), c.expected);
        EXPECT_EQ(log.events.size(), c.expected != c.start ? 1u : 0u);
    }
}

// Pressing on item 1 and releasing on item 2 chooses nothing; a click 20 pixels right of item 2's
// centre still hits item 2 and logs change then user.
TEST(IkRadioGroup, MouseChoosesAnItemOnlyWhenReleasedOnIt) {
    TIkRadioGroup g;
    g.SetBounds(0, 0, 120, 90);
    g.SetItems({"a", "b", "c"});
    g.RenderImage();
    EventLog log;
    g.SetOnChange(log.Note("change"));
    g.SetOnChangeUser(log.Note("user"));
    const TPoint p1 = g.ItemCentre(1), p2 = g.ItemCentre(2);
    QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(p1.X, p1.Y));
    QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(p2.X, p2.Y));
    EXPECT_EQ(g.ItemIndex(), 0);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(p2.X + 20, p2.Y));
    EXPECT_EQ(g.ItemIndex(), 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"change", "user"}));
    g.SetItemIndex(1);  // code: no user notification
    EXPECT_EQ(log.events.back(), "change");
}

TEST(IkRadioGroup, AClickBeforeAnyPaintOrInATinyGroupHitsNothing) {
    // Before the first paint there is no row spacing: the click must not divide by it.
    TIkRadioGroup fresh;
    fresh.SetItems({"a", "b"});
    fresh.SetItemIndex(0);
    QTest::mouseClick(&fresh, Qt::LeftButton, {}, QPoint(14, 12));
    EXPECT_EQ(fresh.ItemIndex(), 0);
    EXPECT_EQ(fresh.ItemAt(14, 12), -1);

    // 97 x 17 with two items: the painted row spacing is 0.
    TIkRadioGroup tiny;
    tiny.SetItems({"a", "b"});
    tiny.SetColumns(2);
    tiny.RenderImage();
    // At the default size with two columns ItemAt gives -1 even inside the control, and the click
    // leaves index 0.
    EXPECT_EQ(tiny.ItemAt(60, 12), -1);
    QTest::mouseClick(&tiny, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(tiny.ItemIndex(), 0);
}

// With item 1 chosen, its button shows a black dot just right of its centre while item 2's stays
// white.
TEST(IkRadioGroup, PaintsDotFrameAndPressedFace) {
    QWidget host;
    host.resize(140, 100);
    auto* g = new TIkRadioGroup(nullptr, &host);
    g->SetBounds(0, 0, 130, 90);
    g->SetItems({"one", "two", "three"});
    g->SetItemIndex(1);
    QImage img = RenderWidget(&host);
    SaveTestImage(img, QStringLiteral("ploteditor_radiogroup"));
    const TPoint chosen = g->ItemCentre(1), other = g->ItemCentre(2);
    EXPECT_EQ(Pixel(img, chosen.X + 1, chosen.Y), 0x000000u);  // the dot
    EXPECT_EQ(Pixel(img, other.X + 1, other.Y), 0xFFFFFFu);     // an empty button
    // Etched frame: shadow line inside, highlight outside, on the right edge.
    const int y = g->Height() - 20;
    EXPECT_EQ(Pixel(img, g->Width() - 2, y), Rgb(clBtnShadow));
    EXPECT_EQ(Pixel(img, g->Width() - 1, y), Rgb(clBtnHighlight));
    // While pressed the button face turns button-face grey.
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(other.X, other.Y));
    img = RenderWidget(&host);
    EXPECT_EQ(Pixel(img, other.X + 1, other.Y + 1), Rgb(clBtnFace));
    // Releasing on the pressed item chooses it.
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(other.X, other.Y));
    EXPECT_EQ(g->ItemIndex(), 2);
}

// ---------------------------------------------------------------- background

// Both are transparent over their parent from the first paint on: the parent's colour shows
// around the box and the caption (not the button face), for parents of any colour.
TEST(IkCheckBox, CheckBoxAndRadioGroupShowTheirParentsColour) {
    // Runs for white and for a pale yellow parent, so a control painting the button face or a
    // fixed white fails on at least one of them.
    for (const QColor parentColour : {QColor(Qt::white), QColor(255, 255, 192)}) {
        // The window is face-coloured; the page the controls sit on is not.
        QWidget window;
        window.resize(320, 140);
        auto* host = new QWidget(&window);
        host->setGeometry(10, 10, 300, 120);
        host->setAutoFillBackground(true);
        QPalette pal = host->palette();
        pal.setColor(QPalette::Window, parentColour);
        host->setPalette(pal);
        auto* box = new TIkCheckBox(nullptr, host);
        box->SetAutoSize(false);
        box->SetBounds(10, 10, 150, 20);
        box->SetCaption(QStringLiteral("Visible"));
        auto* group = new TIkRadioGroup(nullptr, host);
        group->SetBounds(10, 40, 200, 70);
        group->SetItems({"one", "two"});
        // As a page switched to in a shown window: the controls' first paint is this picture.
        host->hide();
        window.show();
        QCoreApplication::processEvents();
        host->show();
        // Only the host's area is kept, so the probe points below are in host coordinates.
        const QImage img = RenderWidget(&window).copy(host->geometry());
        SaveTestImage(img, QStringLiteral("ploteditor_checkbox_on_%1").arg(parentColour.name().mid(1)));
        const QRgb want = parentColour.rgb() & 0xFFFFFFu;
        // Corners of the check box, beyond its caption, and inside the radio group's frame.
        for (const QPoint p : {QPoint(10, 10), QPoint(159, 10), QPoint(10, 29), QPoint(150, 20), QPoint(100, 90)})
            EXPECT_EQ(Pixel(img, p.x(), p.y()), want) << parentColour.name().toStdString() << " at " << p.x() << "," << p.y();
        // The box itself stays white.
        const TRect r = box->BoxRect();
        // A point six pixels inside the box's rectangle, clear of its edge, must stay white on
        // either parent.
        EXPECT_EQ(Pixel(img, 10 + r.Left + 6, 10 + r.Top + 6), 0xFFFFFFu);
    }
}
