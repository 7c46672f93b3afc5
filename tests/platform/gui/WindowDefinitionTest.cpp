// Components, the class and property registries, and window definitions: reading every kind of
// property, writing back only what differs from declared defaults, round trips, errors with file
// and line, old property names, handler binding and case-insensitive lookup.
#include "TestComponents.h"

#include "platform/gui/ImageCodecs.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WindowDefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before any definition is read, so every class name used by the tests below
        // resolves; the temporary folder must be valid before any file is written into it.
        RegisterTestClasses();
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        QDir().mkpath(root + "/forms");
        QDir().mkpath(root + "/pictures");
        // The 3×2 red PNG is the content that file references to pictures/red.png must yield byte
        // for byte; its width of 3 is checked after decoding.
        QImage img(3, 2, QImage::Format_RGB32);
        img.fill(Qt::red);
        png = EncodePng(img);
        Write("pictures/red.png", png);
        // The first 30 bytes of a valid PNG make a truncated image, which the CorruptPicture case
        // expects to be refused with a PNG error.
        Write("pictures/broken.png", png.left(30));
        // The load-order list is reached through the class rather than an instance, so it is
        // cleared here; otherwise the load-order test would also see entries from earlier tests.
        TTestPanel::loadOrder().clear();
    }
    // An ASSERT inside a void helper returns only from the helper, so a file that cannot be opened
    // stops this write but not the calling test.
    void Write(const QString& rel, const QByteArray& bytes) {
        QFile f(root + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every read reports errors under the fixed name fmTest.kdf, and resolves file references
    // against the temporary root.
    void Read(IComponent* c, const QString& text) { ReadComponentFromText(c, text, "fmTest.kdf", root); }

    // Its files are removed when the fixture is destroyed, so each test starts with only the files
    // SetUp wrote.
    QTemporaryDir dir;
    QString root;
    QByteArray png;
};

// The text covers every value syntax the reader accepts. It has quoted strings with doubled quotes
// and #13#10 character codes, identifiers, sets in brackets, $ hex colours, dotted sub-object
// paths, a float and a file reference. It also has a collection in angle brackets, a string list
// in parentheses, handler names, and objects nested two levels deep.
const char* kFull = R"(object fmTest: TfmTest
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = 'Test ''window'''#13#10'line two'
  Color = clBtnFace
  OnShow = FormShow
  object pnlTop: TTestPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 60
    Bevel = bvLowered
    Sides = [sdLeft, sdBottom]
    BorderColor = $00123456
    Caption = 'Top'
    Font.Color = clRed
    Font.Style = [fsBold, fsItalic]
    Fill.StartColor = clNavy
    Fill.Angle = 22.5
    Picture.Data = file "pictures/red.png"
    Items = <
      item
        Text = 'one'
        Value = 1
      end
      item
        Text = 'two'
      end>
    Lines = ('a' 'b c')
    OnChange = PanelChange
    object pnlInner: TTestPanel
      Left = 4
      Top = 4
      Width = 50
      Height = 20
      Tag = 7
    end
  end
  object tmPoll: TTestTimer
    Interval = 300
    OnTimer = TimerFired
  end
end
)";

TEST_F(WindowDefinitionTest, ReadsEveryKindOfProperty) {
    TfmTest form;
    Read(&form, kFull);
    EXPECT_EQ(form.Name(), "fmTest");
    // The doubled quote becomes one quote, and #13#10 joins the two quoted parts with CR LF.
    EXPECT_EQ(form.Caption(), "Test 'window'\r\nline two");
    // Setting Caption also sets the Qt window title.
    EXPECT_EQ(form.windowTitle(), form.Caption());
    ASSERT_NE(form.pnlTop, nullptr);
    TTestPanel* p = form.pnlTop;
    EXPECT_EQ(p->Bevel(), bvLowered);
    EXPECT_EQ(p->Sides(), sdLeft | sdBottom);
    EXPECT_EQ(p->BorderColor(), TColorOf(0x123456));
    EXPECT_EQ(p->Font()->Color(), clRed);
    EXPECT_EQ(p->Font()->Style(), fsBold | fsItalic);
    // Giving pnlTop its own Font.Color in the definition turns ParentFont off for it.
    EXPECT_FALSE(p->ParentFont());
    EXPECT_EQ(p->Fill()->StartColor(), clNavy);
    EXPECT_DOUBLE_EQ(p->Fill()->Angle(), 22.5);
    // The file reference yields exactly the bytes written in SetUp, and the picture decodes them
    // (width 3).
    EXPECT_EQ(p->Picture()->Data(), png);
    EXPECT_EQ(p->Picture()->Width(), 3);
    ASSERT_EQ(p->Items()->Count(), 2);
    EXPECT_EQ(static_cast<TTestItem*>(p->Items()->Items(0))->Text(), "one");
    EXPECT_EQ(static_cast<TTestItem*>(p->Items()->Items(0))->Value(), 1);
    EXPECT_EQ(p->Lines(), QStringList({"a", "b c"}));
    EXPECT_EQ(p->geometry(), QRect(8, 8, 200, 60));
    // The enclosing object becomes the widget parent, while the owner of every nested component is
    // the root form.
    EXPECT_EQ(p->parentWidget(), &form);
    auto* inner = form.FindComponentAs<TTestPanel>("pnlInner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parentWidget(), p);
    EXPECT_EQ(inner->Owner(), &form);
    EXPECT_EQ(inner->Tag(), 7);
    // pnlInner sets no font of its own, so it keeps following the red font of pnlTop, its
    // enclosing panel.
    EXPECT_EQ(inner->Font()->Color(), clRed) << "ParentFont follows the enclosing panel";
    auto* timer = form.FindComponentAs<TTestTimer>("tmPoll");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 300);
}

// Each handler name in the definition is bound to a method of the form. Calling it appends the
// handler name and the sender's name to form.calls, so the expected list follows the order of the
// calls here.
TEST_F(WindowDefinitionTest, HandlersAreBoundByNameFromTheTableAndInvokableMethods) {
    TfmTest form;
    Read(&form, kFull);
    form.pnlTop->OnChange()(form.pnlTop);
    // The sender is passed as a QObject obtained through asObject.
    form.FindComponentAs<TTestTimer>("tmPoll")->OnTimer()(form.FindComponent("tmPoll")->asObject());
    form.OnShow()(&form);
    EXPECT_EQ(form.calls, QStringList({"PanelChange:pnlTop", "TimerFired:tmPoll", "FormShow"}));
    // The bound handler keeps its name, which is what gets written back.
    EXPECT_EQ(form.pnlTop->OnChange().HandlerName(), "PanelChange");
}

// Keywords, class names, property paths, enum and colour identifiers, and handler names are all
// matched without regard to case.
TEST_F(WindowDefinitionTest, LookupIgnoresCase) {
    TfmTest form;
    Read(&form, R"(object FMTEST: tfmtest
  OBJECT PnlTop: ttestpanel
    bevel = BVNONE
    font.color = CLRED
    sides = [SDTOP]
    onchange = panelchange
  END
END)");
    EXPECT_EQ(form.FindComponent("pnltop"), form.FindComponent("PNLTOP"));
    ASSERT_NE(form.FindComponent("PnLtOp"), nullptr);
    EXPECT_EQ(form.pnlTop->Bevel(), bvNone);
    EXPECT_EQ(form.pnlTop->Font()->Color(), clRed);
    EXPECT_EQ(form.pnlTop->Sides(), TSides(sdTop));
    EXPECT_TRUE(bool(form.pnlTop->OnChange()));
    EXPECT_EQ(form.FindComponent("nothing"), nullptr);
    // FindComponentAs returns null when the name exists but belongs to a component of another
    // class.
    EXPECT_EQ(form.FindComponentAs<TTestTimer>("pnlTop"), nullptr) << "class checked";
}

// A file many controls of one definition refer to is read once: they share its bytes, and each
// keeps its file reference for writing back.
TEST_F(WindowDefinitionTest, ASharedFileIsReadOncePerDefinition) {
    TfmTest form;
    QString text = QString::fromUtf8(kFull);
    // The replacement adds a second file reference to pnlInner just after its Tag line. It relies
    // on the exact six-space indentation of that line in kFull.
    text.replace(QStringLiteral("      Tag = 7\n"), QStringLiteral("      Tag = 7\n      Picture.Data = file \"pictures/red.png\"\n"));
    Read(&form, text);
    auto* inner = form.FindComponentAs<TTestPanel>("pnlInner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Picture()->Data(), png);
    // Equal data pointers show that both pictures share one buffer, not two equal copies.
    EXPECT_EQ(inner->Picture()->Data().constData(), form.pnlTop->Picture()->Data().constData());
    // Both controls keep their own file reference, so the reference is written twice.
    EXPECT_EQ(WriteComponent(&form).count(QStringLiteral("Picture.Data = file \"pictures/red.png\"")), 2);
}

// The second write is compared with the first, not with kFull. Writing may normalise the text, but
// it must be stable after one pass.
TEST_F(WindowDefinitionTest, WritingBackGivesTheSameDefinition) {
    TfmTest form;
    Read(&form, kFull);
    const QString written = WriteComponent(&form);
    TfmTest again;
    Read(&again, written);
    EXPECT_EQ(WriteComponent(&again), written);
    // The file reference survives unchanged data, and the values survive the trip.
    EXPECT_TRUE(written.contains("Picture.Data = file \"pictures/red.png\"")) << written.toStdString();
    EXPECT_EQ(again.pnlTop->Sides(), sdLeft | sdBottom);
    EXPECT_EQ(again.pnlTop->Items()->Count(), 2);
    EXPECT_EQ(again.pnlTop->Caption(), "Top");
    EXPECT_EQ(again.Caption(), form.Caption());
    EXPECT_EQ(again.FindComponentAs<TTestPanel>("pnlInner")->parentWidget(), again.pnlTop);
    // Nesting: the inner panel is written inside the top panel.
    const int top = int(written.indexOf("object pnlTop")), inner = int(written.indexOf("object pnlInner"));
    // The pattern matches only an end at two-space indentation, which is pnlTop's level. Finding
    // it after pnlInner starts shows that pnlInner is written inside pnlTop's block.
    const int topEnd = int(written.indexOf("\n  end", inner));
    EXPECT_LT(top, inner);
    EXPECT_GT(topEnd, inner);
}

// A definition's tab order is the keyboard focus order of the siblings, also when the first of
// them ends the window's focus chain; it is written back.
TEST_F(WindowDefinitionTest, TabOrderIsTheFocusOrderAndIsWrittenBack) {
    // The tab orders 2, 0 and 1 on a, b and c give the focus order b, c, a.
    const char* text = R"(object fmTest: TfmTest
  object pnlTop: TTestPanel
    object a: TTestPanel
      TabOrder = 2
      TabStop = True
    end
    object b: TTestPanel
      TabOrder = 0
      TabStop = True
    end
    object c: TTestPanel
      TabOrder = 1
      TabStop = True
    end
  end
end)";
    TfmTest form;
    Read(&form, text);
    auto* a = form.FindComponentAs<TTestPanel>("a");
    auto* b = form.FindComponentAs<TTestPanel>("b");
    auto* c = form.FindComponentAs<TTestPanel>("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->nextInFocusChain(), c);
    // c is last in tab order but is still followed by a, so the chain closes over the siblings
    // even though a is first in the text.
    EXPECT_EQ(c->nextInFocusChain(), a);
    const QString written = WriteComponent(&form);
    EXPECT_TRUE(written.contains("TabOrder = 2"));
    TfmTest again;
    Read(&again, written);
    EXPECT_EQ(again.FindComponentAs<TTestPanel>("c")->nextInFocusChain(), again.FindComponentAs<TTestPanel>("a"));
    // Changed by code after loading: the order follows at once.
    a->SetTabOrder(0);
    b->SetTabOrder(1);
    c->SetTabOrder(2);
    EXPECT_EQ(a->nextInFocusChain(), b);
    EXPECT_EQ(b->nextInFocusChain(), c);
}

// A control's pop-up menu reference is read, kept and written back as the identifier it is.
TEST_F(WindowDefinitionTest, PopupMenuReferenceIsWrittenBack) {
    // Only a names a pop-up menu; b and c leave it empty.
    const char* text = R"(object fmTest: TfmTest
  object pnlTop: TTestPanel
    object a: TTestPanel
      PopupMenu = pmStrip
    end
    object b: TTestPanel
    end
    object c: TTestPanel
    end
  end
end)";
    TfmTest form;
    Read(&form, text);
    auto* a = form.FindComponentAs<TTestPanel>("a");
    auto* b = form.FindComponentAs<TTestPanel>("b");
    auto* c = form.FindComponentAs<TTestPanel>("c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->PopupMenu(), "pmStrip");
    EXPECT_TRUE(b->PopupMenu().isEmpty());
    const QString written = WriteComponent(&form);
    EXPECT_TRUE(written.contains("PopupMenu = pmStrip")) << written.toStdString();
    // Exactly one occurrence shows that the empty references of b and c are not written.
    EXPECT_EQ(written.count("PopupMenu"), 1);
    TfmTest again;
    Read(&again, written);
    EXPECT_EQ(again.FindComponentAs<TTestPanel>("a")->PopupMenu(), "pmStrip");
    EXPECT_EQ(WriteComponent(&again), written);
    // Set by code: written as the reference it is; a name that is no identifier is left out.
    b->SetPopupMenu("pmOther");
    // The text contains spaces, so it is no identifier; it is kept on the control but must not
    // appear in the written definition.
    c->SetPopupMenu("not a name");
    const QString changed = WriteComponent(&form);
    EXPECT_TRUE(changed.contains("PopupMenu = pmOther"));
    EXPECT_FALSE(changed.contains("not a name"));
    TfmTest third;
    Read(&third, changed);
    EXPECT_EQ(third.FindComponentAs<TTestPanel>("b")->PopupMenu(), "pmOther");
}

// Once SetData replaces the data, the file reference no longer describes it, so the data is
// written inline as uppercase hex in braces.
TEST_F(WindowDefinitionTest, ChangedPictureDataIsWrittenInlineNotAsTheStaleFileReference) {
    TfmTest form;
    Read(&form, kFull);
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QByteArray blue = EncodePng(img);
    form.pnlTop->Picture()->SetData(blue);
    const QString written = WriteComponent(&form);
    EXPECT_FALSE(written.contains("file \"pictures/red.png\""));
    EXPECT_TRUE(written.contains("Picture.Data = {" + QString::fromLatin1(blue.toHex().toUpper()) + "}"));
    TfmTest again;
    Read(&again, written);
    EXPECT_EQ(again.pnlTop->Picture()->Data(), blue);
    // With keepFileReferences off, even unchanged file data is written inline, so no file
    // reference remains.
    KdfWriteOptions inlineAll;
    inlineAll.keepFileReferences = false;
    TfmTest third;
    Read(&third, kFull);
    EXPECT_FALSE(WriteComponent(&third, inlineAll).contains("file \""));
}

// The form is shown before reading, so controls created by the read must be shown as well, except
// one whose Visible is False.
TEST_F(WindowDefinitionTest, ControlsReadIntoAVisibleWindowAreShown) {
    TfmTest form;
    form.resize(100, 100);
    form.show();
    Read(&form, "object fmTest: TfmTest\n  object a: TTestPanel\n  end\n  object b: TTestPanel\n    Visible = False\n  end\nend\n");
    EXPECT_TRUE(static_cast<QWidget*>(form.FindComponentAs<TTestPanel>("a"))->isVisible());
    EXPECT_FALSE(static_cast<QWidget*>(form.FindComponentAs<TTestPanel>("b"))->isVisible());
    form.hide();
}

// A fresh panel changed in nothing writes none of the listed properties, because each equals its
// declared default.
TEST_F(WindowDefinitionTest, OnlyPropertiesThatDifferFromTheirDeclaredDefaultsAreWritten) {
    TfmTest form;
    form.SetName("fmTest");
    auto* p = new TTestPanel(&form, &form);
    p->SetName("pnl");
    QString text = WriteComponent(&form);
    // The checks match substrings, so "Fill." and "Font." cover every sub-property of those
    // objects.
    for (const char* absent : {"Bevel", "Sides", "BorderWidth", "BorderColor", "Fill.", "Font.", "Version", "Items",
                               "Picture", "Enabled", "Visible", "Align", "Caption", "Tag", "OnChange", "Lines"})
        EXPECT_FALSE(text.contains(absent)) << absent << "\n" << text.toStdString();
    // Properties without a declared default are always written.
    EXPECT_TRUE(text.contains("Left = 0"));
    EXPECT_TRUE(text.contains("Width = 185"));

    p->SetBevel(bvNone);
    p->Fill()->SetAngle(1.25);
    p->Font()->SetColor(clBlue);
    // An empty set differs from the default Sides, so it is written as an empty pair of brackets.
    p->SetSides(TSides());
    text = WriteComponent(&form);
    EXPECT_TRUE(text.contains("Bevel = bvNone"));
    EXPECT_TRUE(text.contains("Fill.Angle = 1.25"));
    // Only the changed sub-properties are written; untouched ones such as StartColor or Height
    // stay out.
    EXPECT_FALSE(text.contains("Fill.StartColor"));
    EXPECT_TRUE(text.contains("Font.Color = clBlue"));
    EXPECT_FALSE(text.contains("Font.Height"));
    EXPECT_TRUE(text.contains("Sides = []"));

    // A font following its parent (ParentFont) is not written even when it differs.
    p->SetParentFont(true);
    form.Font()->SetColor(clRed);
    EXPECT_EQ(p->Font()->Color(), clRed);
    text = WriteComponent(&form);
    const QString pnlBlock = text.mid(text.indexOf("object pnl"));
    EXPECT_FALSE(pnlBlock.contains("Font.")) << pnlBlock.toStdString();
    // The text before "object pnl" is the form's own block, which does carry the changed font.
    EXPECT_TRUE(text.left(text.indexOf("object pnl")).contains("Font.Color = clRed"));
}

// CheckDeclaredDefaults compares a freshly made object with its declared defaults and lists the
// names that disagree; an empty list means they all match.
TEST_F(WindowDefinitionTest, DeclaredDefaultsMatchTheConstructors) {
    TTestPanel panel;
    EXPECT_TRUE(CheckDeclaredDefaults(&panel).isEmpty()) << CheckDeclaredDefaults(&panel).join(",").toStdString();
    TFont font;
    TPen pen;
    TBrush brush;
    TTestTimer timer;
    for (QObject* o : std::initializer_list<QObject*>{&font, &pen, &brush, &timer})
        EXPECT_TRUE(CheckDeclaredDefaults(o).isEmpty()) << o->metaObject()->className() << ": "
                                                        << CheckDeclaredDefaults(o).join(",").toStdString();
    panel.SetBorderWidth(3);  // now the "fresh" instance disagrees with its declaration
    // Only the one property changed is reported.
    EXPECT_EQ(CheckDeclaredDefaults(&panel), QStringList({"BorderWidth"}));
}

// Each case gives a test-name suffix, the definition text, the expected line and a substring of
// the expected message, which is compared ignoring case.
struct BadCase {
    const char* name;
    const char* text;
    int line;
    const char* message;
};
// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The suite derives from the fixture, so the picture files from SetUp exist for the file-reference
// cases.
class MalformedDefinitionTest : public WindowDefinitionTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(MalformedDefinitionTest, ErrorNamesFileAndLine) {
    const BadCase& c = GetParam();
    TfmTest form;
    try {
        Read(&form, c.text);
        // Reached only when the read throws nothing.
        FAIL() << "no error";
    } catch (const EWindowDefinitionError& e) {
        EXPECT_EQ(e.File(), "fmTest.kdf");
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_TRUE(e.Message().contains(c.message, Qt::CaseInsensitive)) << e.what();
        // The message text begins with the file name and the line in parentheses, for example
        // "fmTest.kdf(3): ".
        EXPECT_TRUE(QString(e.what()).startsWith(QStringLiteral("fmTest.kdf(%1): ").arg(c.line))) << e.what();
    }
    // A failed read takes back the components it created.
    EXPECT_EQ(form.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDefinitionTest,
    ::testing::Values(
        BadCase{"MissingEnd", "object fmTest: TfmTest\n  object a: TTestPanel\n  end\n", 1, "'end' missing"},
        BadCase{"UnknownClass", "object fmTest: TfmTest\n  object a: TNoSuchThing\n  end\nend\n", 2, "TNoSuchThing"},
        BadCase{"UnknownProperty", "object fmTest: TfmTest\n  object a: TTestPanel\n    Colour = clRed\n  end\nend\n", 3, "Unknown property Colour"},
        BadCase{"BadEnum", "object fmTest: TfmTest\n  object a: TTestPanel\n\n    Bevel = bvSideways\n  end\nend\n", 4, "bvSideways"},
        BadCase{"BadSetElement", "object fmTest: TfmTest\n  object a: TTestPanel\n    Sides = [sdLeft, sdMiddle]\n  end\nend\n", 3, "sdMiddle"},
        BadCase{"StringForInteger", "object fmTest: TfmTest\n  Left = 'ten'\nend\n", 2, "Left"},
        BadCase{"IntegerOutOfRange", "object fmTest: TfmTest\n  Left = 99999999999\nend\n", 2, "out of range"},
        BadCase{"BadColour", "object fmTest: TfmTest\n  Color = clPuce\nend\n", 2, "clPuce"},
        BadCase{"DuplicateName", "object fmTest: TfmTest\n  object a: TTestPanel\n  end\n  object A: TTestTimer\n  end\nend\n", 4, "already exists"},
        BadCase{"UnterminatedString", "object fmTest: TfmTest\n  Caption = 'abc\nend\n", 2, "Unterminated string"},
        BadCase{"MissingEquals", "object fmTest: TfmTest\n  Caption 'abc'\nend\n", 2, "'=' expected"},
        BadCase{"MissingHandler", "object fmTest: TfmTest\n  OnShow = NoSuchHandler\nend\n", 2, "NoSuchHandler not found"},
        BadCase{"WrongHandlerSignature", "object fmTest: TfmTest\n  object t: TTestTimer\n    OnTimer = WrongSignature\n  end\nend\n", 3, "signature"},
        BadCase{"FileOutsideResources", "object fmTest: TfmTest\n  object a: TTestPanel\n    Picture.Data = file \"../../etc/passwd\"\n  end\nend\n", 3, "inside the resource folder"},
        BadCase{"MissingPictureFile", "object fmTest: TfmTest\n  object a: TTestPanel\n    Picture.Data = file \"pictures/none.png\"\n  end\nend\n", 3, "cannot read"},
        BadCase{"CorruptPicture", "object fmTest: TfmTest\n  object a: TTestPanel\n    Picture.Data = file \"pictures/broken.png\"\n  end\nend\n", 3, "PNG"},
        BadCase{"FieldOfOtherClass", "object fmTest: TfmTest\n  object pnlTop: TTestTimer\n  end\nend\n", 2, "not of the class"},
        BadCase{"WrongRootClass", "object fmOther: TTestPanel\nend\n", 1, "class TTestPanel"},
        BadCase{"ObjectAssigned", "object fmTest: TfmTest\n  object a: TTestPanel\n    Font = 3\n  end\nend\n", 3, "is an object"},
        BadCase{"TrailingText", "object fmTest: TfmTest\nend\nend\n", 3, "after the end"},
        BadCase{"OddHex", "object fmTest: TfmTest\n  object a: TTestPanel\n    Picture.Data = {ABC}\n  end\nend\n", 3, "Odd number"},
        BadCase{"InvalidName", "object fmTest: TfmTest\n  object 9a: TTestPanel\n  end\nend\n", 2, "Invalid number"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST_F(WindowDefinitionTest, OldPropertyNamesAreConsumedByReaderHooksAndNeverWritten) {
    // The counter is static so the capture-less lambda below can use it.
    static int dropped = 0;
    PropertyRegistry::Instance().AddOldPropertyReader(&TTestPanel::staticMetaObject, "FrameSides",
                                                      [](QObject* o, const KdfValue& v) {
                                                          // The old value 6 maps to sdTop | sdRight, as
                                                          // checked below, by taking the integer as the set's
                                                          // bits.
                                                          static_cast<TTestPanel*>(o)->SetSides(TSides(int(v.ToInt())));
                                                      });
    PropertyRegistry::Instance().AddOldPropertyReader(&TTestPanel::staticMetaObject, "ThemeAware",
                                                      [](QObject*, const KdfValue&) { ++dropped; });
    // The hook is registered on the fill class and reached through the dotted path Fill.Gradient;
    // only gtVertical has an effect, setting a 90° angle.
    PropertyRegistry::Instance().AddOldPropertyReader(&TTestFill::staticMetaObject, "Gradient",
                                                      [](QObject* o, const KdfValue& v) {
                                                          if (v.IsIdent("gtVertical")) static_cast<TTestFill*>(o)->SetAngle(90);
                                                      });
    TfmTest form;
    Read(&form, R"(object fmTest: TfmTest
  object pnlTop: TTestPanel
    FrameSides = 6
    themeaware = True
    Fill.Gradient = gtVertical
  end
end)");
    EXPECT_EQ(form.pnlTop->Sides(), sdTop | sdRight);
    EXPECT_EQ(dropped, 1);
    EXPECT_DOUBLE_EQ(form.pnlTop->Fill()->Angle(), 90);
    const QString written = WriteComponent(&form);
    EXPECT_FALSE(written.contains("FrameSides"));
    EXPECT_FALSE(written.contains("ThemeAware"));
    // The value the old name produced is written under the current name only.
    EXPECT_TRUE(written.contains("Sides = [sdTop, sdRight]"));
}

// Loaded runs after every property of the whole definition is set, once per panel and in creation
// order, and loading has ended for the form and the panel afterwards.
TEST_F(WindowDefinitionTest, LoadedRunsOnceForEveryComponentAfterAllPropertiesAreSet) {
    TfmTest form;
    Read(&form, kFull);
    EXPECT_EQ(TTestPanel::loadOrder(), QStringList({"pnlTop", "pnlInner"}));
    EXPECT_EQ(form.pnlTop->loadedCalls, 1);
    EXPECT_FALSE(form.pnlTop->IsLoading());
    EXPECT_FALSE(form.IsLoading());
}

// LoadDefinition looks for the name in the forms folder under the resource root. The root is
// cleared straight afterwards, before any expectation, so no later test sees it.
TEST_F(WindowDefinitionTest, LoadDefinitionReadsFromTheFormsFolder) {
    Write("forms/fmTest.kdf", kFull);
    SetResourceRoot(root);
    TfmTest form;
    form.LoadDefinition("fmTest.kdf");
    SetResourceRoot(QString());
    EXPECT_NE(form.pnlTop, nullptr);
    TfmTest other;
    // A file name that does not exist raises the same definition error as malformed text.
    EXPECT_THROW(ReadComponentFromFile(&other, "missing.kdf", root), EWindowDefinitionError);
}

// The root object is created from the class named on its first line, and the caller owns it, here
// through unique_ptr; an unregistered class throws.
TEST_F(WindowDefinitionTest, CreateComponentFromTextMakesTheRootByClassName) {
    std::unique_ptr<IComponent> c(CreateComponentFromText("object p: TTestPanel\n  Bevel = bvNone\nend\n", "p.kdf", root));
    auto* p = dynamic_cast<TTestPanel*>(c.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Bevel(), bvNone);
    EXPECT_THROW(CreateComponentFromText("object p: TUnknown\nend\n", "p.kdf", root), EWindowDefinitionError);
}

// Paths are matched without regard to case, and values use the definition syntax, so strings keep
// their quotes. Reading an untouched property gives its current value, such as clBtnShadow for
// BorderColor. Reading a whole object, an unknown path, a bad enum value or a value of the wrong
// kind throws EPropertyError.
TEST_F(WindowDefinitionTest, PropertyTextByPathUsesTheSameValueSyntax) {
    TTestPanel p;
    SetPropertyText(&p, "Font.Style", "[fsBold]");
    SetPropertyText(&p, "fill.startcolor", "clLime");
    SetPropertyText(&p, "Caption", "'Hi'");
    SetPropertyText(&p, "Bevel", "bvLowered");
    EXPECT_EQ(p.Font()->Style(), TFontStyles(fsBold));
    EXPECT_EQ(GetPropertyText(&p, "Font.Style"), "[fsBold]");
    EXPECT_EQ(GetPropertyText(&p, "Fill.StartColor"), "clLime");
    EXPECT_EQ(GetPropertyText(&p, "Caption"), "'Hi'");
    EXPECT_EQ(GetPropertyText(&p, "BorderColor"), "clBtnShadow");
    EXPECT_THROW(SetPropertyText(&p, "Font.Nope", "1"), EPropertyError);
    EXPECT_THROW(SetPropertyText(&p, "Bevel", "bvNope"), EPropertyError);
    EXPECT_THROW(SetPropertyText(&p, "Width", "'x'"), EPropertyError);
    EXPECT_THROW(GetPropertyText(&p, "Font"), EPropertyError);
    // WriteProperties gives one unindented "Name = value" line per written property.
    const QStringList lines = WriteProperties(&p);
    EXPECT_TRUE(lines.contains("Font.Style = [fsBold]"));
    EXPECT_TRUE(lines.contains("Bevel = bvLowered"));
}

// Names are unique within an owner ignoring case, so "alpha" clashes with "Alpha". A refused name
// leaves the old one in place, and names must be identifiers. An empty name is allowed and never
// found.
TEST(Components, OwnershipNamesAndLookup) {
    auto* owner = new TComponent(nullptr);
    auto* a = new TTestTimer(owner);
    a->SetName("Alpha");
    auto* b = new TTestTimer(owner);
    b->SetName("beta");
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->FindComponent("ALPHA"), a);
    EXPECT_THROW(b->SetName("alpha"), EComponentError);
    EXPECT_EQ(b->Name(), "beta");
    EXPECT_THROW(b->SetName("9lives"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("");
    EXPECT_EQ(owner->FindComponent(""), nullptr);
    delete a;  // an owned component leaves its owner's list
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->FindComponent("Alpha"), nullptr);
    // QPointer becomes null when its object is deleted, which shows the owner really freed b.
    QPointer<QObject> watch(b);
    delete owner;  // the owner deletes what it owns
    EXPECT_TRUE(watch.isNull());
}

// The child is owned by the form but is the widget child of the panel. Deleting the panel frees it
// through Qt and takes both out of the form's list, so deleting the form later does not free the
// child a second time.
TEST(Components, ControlsOwnedByAFormAndParentedByAPanelAreFreedOnce) {
    auto* form = new TfmTest();
    auto* panel = new TTestPanel(form, form);
    auto* child = new TTestPanel(form, panel);
    child->SetName("child");
    QPointer<QWidget> c(child);
    delete panel;  // the child widget goes with its parent and leaves the owner's list
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(form->ComponentCount(), 0);
    // The second pair checks the other path: deleting the form also frees the inner panel.
    auto* again = new TTestPanel(form, form);
    auto* inner = new TTestPanel(form, again);
    QPointer<QWidget> i(inner);
    delete form;
    EXPECT_TRUE(i.isNull());
}

}  // namespace
