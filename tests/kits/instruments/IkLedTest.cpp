// Lamps on the component base: events and veto, colours probed on rendered pictures, the square
// round lamp, transparency over a coloured parent, property files, registration.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "kits/instruments/base/IkRegister.h"
#include "kits/instruments/base/IkUtils.h"
#include "kits/instruments/leds/IkLed.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/support/GuiTestSupport.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// Reads one pixel as a TColor, so it can be compared with the colour constants.
TColor Px(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

TEST(IkLed, EventsAndVeto) {
    // Each case gives the starting value, the requested value, and whether OnRequestEdit vetoes
    // and SetActiveNoEvent is used. It also gives the expected outcomes: value changed and
    // repainted, OnChangeProtected ran, OnChange ran.
    struct Case {
        const char* name;
        bool start, target, veto, noEvent;
        bool changed, protectedRan, changeRan;
    } cases[] = {
        {"switch on", false, true, false, false, true, true, true},
        {"same value", true, true, false, false, false, false, false},
        {"vetoed", false, true, true, false, false, false, false},
        {"no event", false, true, false, true, true, true, false},
        {"no event, vetoed", false, true, true, true, false, false, false},
    };
    // A fresh lamp per case keeps handlers and state from leaking between cases.
    for (const Case& c : cases) {
        TIkLedRound led;
        // Set before any handler is attached, so reaching the starting state fires none of them.
        led.SetActive(c.start);
        bool asked = false, prot = false, change = false;
        QString askedName, protName;
        led.OnRequestEdit = TRequestEditEvent([&](QObject*, QString name, bool& canEdit) {
            asked = true;
            askedName = name;
            // The veto works by clearing canEdit; otherwise the flag is left as it came in.
            if (c.veto) canEdit = false;
        });
        led.OnChangeProtected = TChangePropertyEvent([&](QObject*, QString name) {
            prot = true;
            protName = name;
        });
        led.SetOnChange(TNotifyEvent([&](QObject*) { change = true; }));
        // A repaint shows as a rise in the invalidation count; "same value" and the vetoed cases
        // expect no rise.
        const long long before = led.InvalidationCount();
        // The no-event setter still honours the veto and still runs OnChangeProtected, but skips
        // OnChange ("no event" expects protectedRan true, changeRan false).
        if (c.noEvent)
            led.SetActiveNoEvent(c.target);
        else
            led.SetActive(c.target);
        EXPECT_EQ(led.Active(), c.changed ? c.target : c.start) << c.name;
        EXPECT_EQ(led.InvalidationCount() > before, c.changed) << c.name;
        EXPECT_EQ(prot, c.protectedRan) << c.name;
        EXPECT_EQ(change, c.changeRan) << c.name;
        // The names are checked only when the handlers actually ran, because the same-value case
        // may never ask.
        if (asked) {
            EXPECT_EQ(askedName, QStringLiteral("Active"));
        }
        if (prot) {
            EXPECT_EQ(protName, QStringLiteral("Active"));
        }
        EXPECT_TRUE(bool(led.OnChange())) << c.name;  // put back after SetActiveNoEvent
    }
}

// OnChangeProtected throws in the middle of SetActiveNoEvent. The exception reaches the caller,
// and the OnChange handler must still be restored.
TEST(IkLed, OnChangeIsPutBackWhenAHandlerRaises) {
    TIkLedRectangle led;
    led.OnChangeProtected = TChangePropertyEvent([](QObject*, QString) { throw EIkError("boom"); });
    led.SetOnChange(TNotifyEvent([](QObject*) {}));
    EXPECT_THROW(led.SetActiveNoEvent(true), EIkError);
    EXPECT_TRUE(bool(led.OnChange()));
}

TEST(IkLed, LampColours) {
    TIkLedRectangle led;
    // The default size is 20 by 20, so (10, 10) is the face centre. Bevel and reflection are
    // turned off so that pixel shows the plain face.
    EXPECT_EQ(led.Width(), 20);
    EXPECT_EQ(led.Height(), 20);
    led.SetActiveColor(clYellow);
    led.SetInactiveColor(clOlive);
    led.SetBevelStyle(ibsNone);
    led.SetShowReflection(false);
    // Checked while AutoInactiveColor is still on, so the inactive face comes from ActiveColor and
    // ignores the olive InactiveColor set above.
    EXPECT_EQ(Px(led.RenderImage(), 10, 10), TColorOf(0x005555));  // automatic, not InactiveColor
    led.SetAutoInactiveColor(false);
    EXPECT_EQ(Px(led.RenderImage(), 10, 10), clOlive);
    led.SetActive(true);
    EXPECT_EQ(Px(led.RenderImage(), 10, 10), clYellow);

    TIkLedRound round;
    round.SetShowReflection(false);
    // The round lamp defaults to lime when active; its inactive face is ScaleColor(clLime, 3).
    EXPECT_EQ(Px(round.RenderImage(), 10, 10), ScaleColor(clLime, 3));
    round.SetActive(true);
    EXPECT_EQ(Px(round.RenderImage(), 10, 10), clLime);
}

TEST(IkLed, RoundLampGeometry) {
    TIkLedRound led;
    led.SetBounds(0, 0, 12, 12);
    led.SetActive(true);
    led.SetShowReflection(false);
    const QImage img = led.RenderImage();
    // Renders the same 12 by 12 lamp to a saved picture for inspection; the assertions use img.
    kovatest::RenderAndSave(&led, QStringLiteral("ik_led_round_12"));
    // The lowered ring around the ellipse (2, 2, 9, 9).
    EXPECT_EQ(Px(img, 5, 5), clLime);
    EXPECT_EQ(Px(img, 2, 5), clLime);
    EXPECT_EQ(Px(img, 8, 5), clLime);
    // Columns 9 and 1 fall outside the lime fill, so x = 2..8 on row 5 is the lit span.
    EXPECT_NE(Px(img, 9, 5), clLime);
    EXPECT_NE(Px(img, 1, 5), clLime);
    EXPECT_EQ(Px(img, 0, 0), TColorOf(ColorToRGB(clBtnFace)));  // background outside the ring

    // Outside loading the lamp squares itself: a width change from 12 to 30 gives 30 by 30, and a
    // height change from 30 to 16 gives width 16.
    led.SetBounds(0, 0, 30, 12);
    EXPECT_EQ(led.Width(), 30);
    EXPECT_EQ(led.Height(), 30);
    led.SetBounds(0, 0, 30, 16);
    EXPECT_EQ(led.Width(), 16);
    // While csLoading is set, bounds are kept as given, and clearing the state afterwards does not
    // square them again.
    led.SetState(TComponentState::csLoading, true);
    led.SetBounds(0, 0, 30, 12);
    led.SetState(TComponentState::csLoading, false);
    EXPECT_EQ(led.Width(), 30);
    EXPECT_EQ(led.Height(), 12);
}

TEST(IkLed, ReflectionAndLabel) {
    TIkLedRectangle led;
    led.SetBounds(0, 0, 60, 20);
    led.SetBevelStyle(ibsNone);
    led.SetActiveColor(clYellow);
    led.SetActive(true);
    QImage img = led.RenderImage();
    // The reflection highlight covers x = 3 and 4 on row 3; x = 5 already shows the yellow face.
    EXPECT_EQ(Px(img, 3, 3), clWhite);
    EXPECT_EQ(Px(img, 4, 3), clWhite);
    EXPECT_EQ(Px(img, 5, 3), clYellow);  // the end point is not drawn
    led.SetCenterLabelText(QStringLiteral("   "));
    // A label of only spaces is treated as no label, so the picture is pixel-identical.
    EXPECT_EQ(led.RenderImage(), img);  // only spaces: no label
    led.SetCenterLabelText(QStringLiteral("LIMIT"));
    // A named font keeps the glyph pixel counts from depending on the system default font.
    led.CenterLabelFont()->SetName(QStringLiteral("DejaVu Sans"));
    img = led.RenderImage();
    kovatest::RenderAndSave(&led, QStringLiteral("ik_led_rect_label"));
    int black = 0;
    // Counts black pixels over the whole 60 by 20 image; more than 10 means the label was drawn.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) black += Px(img, x, y) == clBlack;
    EXPECT_GT(black, 10);  // the active label colour
    led.SetActive(false);
    img = led.RenderImage();
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 6; x < 60; ++x) white += Px(img, x, y) == clWhite;
    EXPECT_GT(white, 10);  // the inactive label colour
}

TEST(IkLed, TransparentRoundLampShowsItsParent) {
    TCustomControl parent;
    parent.SetColor(clRed);
    parent.SetBounds(0, 0, 40, 40);
    // The plain lamp at the origin is opaque; the transparent lit one sits at (20, 20) over the
    // red parent.
    auto* plain = new TIkLedRound(nullptr, &parent);
    plain->SetBounds(0, 0, 12, 12);
    auto* clear = new TIkLedRound(nullptr, &parent);
    clear->SetBounds(20, 20, 12, 12);
    clear->SetTransparent(true);
    clear->SetActive(true);
    const QImage img = kovatest::RenderAndSave(&parent, QStringLiteral("ik_led_transparent"));
    // The opaque lamp's corner shows the button face colour, not the parent's red.
    EXPECT_EQ(Px(img, 0, 0), TColorOf(ColorToRGB(clBtnFace)));
    EXPECT_EQ(Px(img, 20, 20), clRed);   // corner outside the ellipse: the parent's pixels
    EXPECT_EQ(Px(img, 31, 31), clRed);
    EXPECT_EQ(Px(img, 25, 27), clLime);  // the lamp itself
}

TEST(IkLed, PropertyFileRoundTrip) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("led.txt"));
    TIkLedRectangle a;
    a.SetName(QStringLiteral("ledA"));
    a.SetBounds(5, 6, 30, 14);
    a.SetActiveColor(clYellow);
    a.SetInactiveColor(clOlive);
    a.SetAutoInactiveColor(false);
    a.SetBevelStyle(ibsRaised);
    // The label holds CR LF and a '#' so the test checks that both survive the property file
    // format.
    a.SetCenterLabelText(QStringLiteral("Gain #13\r\nline"));
    a.CenterLabelFont()->SetColor(clBlue);
    a.SetCenterLabelAlignment(iahRight);
    a.SetCenterLabelEndsMargin(9);
    a.SetActive(true);
    a.SavePropertiesToFile(file);
    QStringList lines = LoadLinesFromFile(file);
    EXPECT_EQ(lines.first(), QStringLiteral("File Type = TIkLedRectangle"));
    // The position and size stay out (a sub-object's "Constraints.MaxWidth" is not the width).
    EXPECT_FALSE(lines.join('\n').contains(QRegularExpression(QStringLiteral("(^|\\n)Width\\s*="))));
    // A Name line after the header would follow a newline; its absence shows the component name is
    // not saved.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("\nName")));

    TIkLedRectangle b;
    b.SetName(QStringLiteral("ledB"));
    const TIkPropertyReadResult r = b.LoadPropertiesFromFile(file);
    // Only the header line counts as unknown; every other saved line was recognised.
    EXPECT_EQ(r.Unknown, 1);  // the File Type line
    // b keeps its own name and its default width of 20, since neither name nor bounds were in the
    // file.
    EXPECT_EQ(b.Name(), QStringLiteral("ledB"));
    EXPECT_EQ(b.Width(), 20);
    EXPECT_TRUE(b.Active());
    EXPECT_EQ(b.ActiveColor(), clYellow);
    EXPECT_EQ(b.InactiveColor(), clOlive);
    EXPECT_FALSE(b.AutoInactiveColor());
    EXPECT_EQ(b.BevelStyle(), ibsRaised);
    EXPECT_EQ(b.CenterLabelText(), a.CenterLabelText());
    EXPECT_EQ(b.CenterLabelFont()->Color(), clBlue);
    EXPECT_EQ(b.CenterLabelAlignment(), iahRight);
    EXPECT_EQ(b.CenterLabelEndsMargin(), 9);
    // UpdateActive reads false after loading; this is also checked after the failed load below.
    EXPECT_FALSE(b.UpdateActive());

    // With SaveAllProperties the bounds are written too, so c reads width 30 and left 5 from the
    // file.
    a.SetOptionSaveAllProperties(true);
    a.SavePropertiesToFile(file);
    QWidget host;  // positions of top-level windows belong to the window system
    TIkLedRectangle c(nullptr, &host);
    c.LoadPropertiesFromFile(file);
    EXPECT_EQ(c.Width(), 30);
    EXPECT_EQ(c.Left(), 5);

    // A bad Width value between two valid lines. The load raises an error with the given prefix,
    // while Active from the line before is still applied.
    SaveLinesToFile(file, {QStringLiteral("File Type = TIkLedRectangle"), QStringLiteral("Active = 1"),
                           QStringLiteral("Width = abc"), QStringLiteral("BevelStyle = 0")});
    TIkLedRectangle d;
    try {
        d.LoadPropertiesFromFile(file);
        FAIL() << "no error";
    } catch (const EIkError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error Loading Properties - "))) << e.what();
    }
    EXPECT_TRUE(d.Active());
    EXPECT_EQ(d.BevelStyle(), ibsLowered);
    EXPECT_FALSE(d.UpdateActive());
    // An enum value out of range raises an error and leaves BevelStyle as it was.
    SaveLinesToFile(file, {QStringLiteral("BevelStyle = 99")});
    EXPECT_THROW(d.LoadPropertiesFromFile(file), EIkError);
    EXPECT_EQ(d.BevelStyle(), ibsLowered);
    // A missing input file and an unwritable output path both raise EIkError.
    EXPECT_THROW(d.LoadPropertiesFromFile(dir.filePath(QStringLiteral("none.txt"))), EIkError);
    EXPECT_THROW(a.SavePropertiesToFile(dir.filePath(QStringLiteral("no/such/dir.txt"))), EIkError);
}

TEST(IkLed, ReadFromAWindowDefinitionAsTheWindowsStoreThem) {
    // Registration lets CreateComponentFromText resolve the class names in the definition text.
    RegisterInstrumentKit();
    std::unique_ptr<IComponent> round(CreateComponentFromText(QStringLiteral(R"(object iledInA: TIkLedRound
  Left = 10
  Top = 20
  Width = 30
  Height = 12
  ActiveColor = clRed
  BevelStyle = ibsRaised
  Transparent = True
end
)"),
                                                              QStringLiteral("test.kdf"), QString()));
    // The cast confirms that the text's class name produced that class.
    auto* r = dynamic_cast<TIkLedRound*>(round.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Width(), 30);  // what the definition says, not squared while reading
    EXPECT_EQ(r->Height(), 12);
    EXPECT_EQ(r->ActiveColor(), clRed);
    EXPECT_EQ(r->BevelStyle(), ibsRaised);
    EXPECT_TRUE(r->Transparent());
    std::unique_ptr<IComponent> rect(CreateComponentFromText(QStringLiteral(R"(object ilrCompLed: TIkLedRectangle
  Width = 30
  Height = 14
  ActiveColor = clYellow
  InactiveColor = clOlive
  CenterLabelFont.Style = [fsBold]
end
)"),
                                                             QStringLiteral("test.kdf"), QString()));
    auto* l = dynamic_cast<TIkLedRectangle*>(rect.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->InactiveColor(), clOlive);
    EXPECT_EQ(l->CenterLabelFont()->Style(), TFontStyles(fsBold));
    // WriteComponent writes set properties and leaves out those at their declared default.
    const QString written = WriteComponent(l);
    EXPECT_TRUE(written.contains(QStringLiteral("ActiveColor = clYellow")));
    EXPECT_FALSE(written.contains(QStringLiteral("BevelStyle")));  // at its declared default
}

TEST(IkLed, RegisteredWithMatchingDefaults) {
    RegisterInstrumentKit();
    // For each registered name, the registry creates the component and maps its meta-object back
    // to the same name. CheckDeclaredDefaults must report an empty list of mismatches.
    for (const char* name : {"TIkLed", "TIkLedRound", "TIkLedRectangle"}) {
        std::unique_ptr<IComponent> c(ClassRegistry::Instance().Create(QString::fromLatin1(name), nullptr, nullptr));
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(ClassRegistry::Instance().NameOf(c->asObject()->metaObject()), QString::fromLatin1(name));
        EXPECT_EQ(CheckDeclaredDefaults(c->asObject()), QStringList()) << name;
    }
}

}  // namespace
