// The framework's plain controls (label, image, shape, panel, paint box, up-down, speed button),
// the common published properties every control keeps, and the name and property indexes behind
// lookups.
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/StdControls.h"
#include "platform/gui/WindowDefinition.h"
#include "tests/support/GuiTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TfmStd : public TForm {
    Q_OBJECT
public:
    explicit TfmStd(IComponent* owner = nullptr) : TForm(owner) {}
};

void RegisterAll() {
    RegisterStandardControls();
    ClassRegistry::Instance().Register<TfmStd>();
}

TEST(NameIndex, FollowsRenamesRemovalsAndDestruction) {
    TfmStd form;
    auto* a = new TLabel(&form, &form);
    a->SetName("lbGainInA");
    auto* b = new TShape(&form, &form);
    b->SetName("spMatrixGainInA");
    EXPECT_EQ(form.FindComponent("LBGAININA"), a);
    EXPECT_EQ(form.FindComponentAs<TShape>("spmatrixgaina"), nullptr);
    EXPECT_EQ(form.FindComponentAs<TShape>("SPMATRIXGAININA"), b);
    EXPECT_EQ(form.FindComponentAs<TLabel>("spMatrixGainInA"), nullptr);  // class checked
    // A rename moves the entry; the old name is free again, a clash in other case is refused.
    a->SetName("lbGainInB");
    EXPECT_EQ(form.FindComponent("lbGainInA"), nullptr);
    EXPECT_EQ(form.FindComponent("lbgaininb"), a);
    EXPECT_THROW(b->SetName("LBGAININB"), EComponentError);
    EXPECT_EQ(form.FindComponent("spMatrixGainInA"), b);
    // A component created under a taken name is refused by its new owner.
    auto* c = new TLabel(nullptr, nullptr);
    c->SetName("LbGainInB");
    EXPECT_THROW(c->SetOwner(&form), EComponentError);
    delete c;
    // Deleting a control (also through its parent widget) removes its entry.
    delete b;
    EXPECT_EQ(form.FindComponent("spMatrixGainInA"), nullptr);
    auto* panel = new TPanel(&form, &form);
    panel->SetName("plMatrixInA");
    auto* inner = new TLabel(&form, panel);
    inner->SetName("lbInner");
    delete panel;
    EXPECT_EQ(form.FindComponent("lbInner"), nullptr);
    EXPECT_EQ(form.ComponentCount(), 1);
    // The freed name can be taken again.
    auto* again = new TLabel(&form, &form);
    EXPECT_NO_THROW(again->SetName("lbInner"));
}

TEST(PropertyIndex, FindsPublishedPropertiesInAnyCaseAndKeepsRedeclaredOnes) {
    RegisterAll();
    const PropertyRegistry& reg = PropertyRegistry::Instance();
    const QMetaObject* m = &TPanel::staticMetaObject;
    EXPECT_TRUE(reg.Find(m, "beveLOUTER").isValid());
    EXPECT_TRUE(reg.Find(m, "constraints").isValid());
    EXPECT_FALSE(reg.Find(m, "NoSuchThing").isValid());
    // The panel's Alignment is its own (taCenter), not the label's.
    EXPECT_EQ(*reg.DefaultText(m, "alignment"), "taCenter");
    EXPECT_EQ(*reg.DefaultText(&TLabel::staticMetaObject, "Alignment"), "taLeftJustify");
    int names = 0;
    for (const QMetaProperty& p : reg.Published(m)) names += QLatin1String(p.name()) == QLatin1String("Alignment");
    EXPECT_EQ(names, 1);
    // The same list object comes back: it is computed once.
    EXPECT_EQ(&reg.Published(m), &reg.Published(m));
    EXPECT_EQ(ClassRegistry::Instance().MetaObject("tpaintbox"), &TPaintBox::staticMetaObject);
}

TEST(StdControls, DeclaredDefaultsMatchTheConstructors) {
    TLabel l;
    TImage i;
    TShape s;
    TPanel p;
    TPaintBox b;
    TUpDown u;
    TSpeedButton sb;
    for (QObject* o : std::initializer_list<QObject*>{&l, &i, &s, &p, &b, &u, &sb})
        EXPECT_TRUE(CheckDeclaredDefaults(o).isEmpty())
            << o->metaObject()->className() << ": " << CheckDeclaredDefaults(o).join(",").toStdString();
}

const char* kDefinition = R"(object fmStd: TfmStd
  object plBack: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 60
    BevelInner = bvLowered
    BevelOuter = bvLowered
    Color = clBlack
    Anchors = [akLeft, akTop, akRight]
    Constraints.MinWidth = 50
    HelpContext = 7
    PopupMenu = pmNone
    DragMode = dmAutomatic
    object spMark: TShape
      Left = 10
      Top = 10
      Width = 20
      Height = 10
      Brush.Color = clRed
      Pen.Style = psClear
      Cursor = crHandPoint
      TabOrder = 1
    end
    object lbText: TLabel
      Left = 40
      Top = 10
      Width = 60
      Height = 16
      Caption = 'GAIN'
      Transparent = True
      Alignment = taCenter
      TabOrder = 0
    end
  end
  object udLine: TUpDown
    Left = 130
    Top = 0
    Width = 17
    Height = 40
    Min = -5
    Max = 5
    Position = 3
  end
end
)";

TEST(StdControls, ReadKeepAndWriteBackTheCommonProperties) {
    RegisterAll();
    TfmStd form;
    ReadComponentFromText(&form, kDefinition, "fmStd.kdf");
    auto* panel = form.FindComponentAs<TPanel>("PLBACK");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Anchors(), TAnchors(akLeft | akTop | akRight));
    EXPECT_EQ(panel->Constraints()->MinWidth(), 50);
    EXPECT_EQ(panel->PopupMenu(), "pmNone");
    auto* mark = form.FindComponentAs<TShape>("spMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Cursor(), crHandPoint);
    EXPECT_EQ(mark->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form.FindComponentAs<TUpDown>("udLine")->Position(), 3);
    // The written definition is the one read (property order is the registry's).
    TfmStd again;
    ReadComponentFromText(&again, WriteComponent(&form), "fmStd.kdf");
    EXPECT_EQ(WriteComponent(&again), WriteComponent(&form));
    EXPECT_TRUE(WriteComponent(&form).contains("Cursor = crHandPoint"));
    EXPECT_FALSE(WriteComponent(&form).contains("DragCursor"));
}

TEST(StdControls, PaintedPixels) {
    RegisterAll();
    TfmStd form;
    ReadComponentFromText(&form, kDefinition, "fmStd.kdf");
    form.resize(160, 70);
    const QImage img = kovatest::RenderAndSave(&form, "std-controls");
    EXPECT_EQ(img.pixelColor(20, 15), QColor(255, 0, 0));   // shape fill, no pen
    EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 0, 0));   // clear pen: the fill reaches the edge
    EXPECT_EQ(img.pixelColor(60, 45), QColor(0, 0, 0));     // panel colour
    EXPECT_NE(img.pixelColor(0, 0), QColor(0, 0, 0));       // lowered bevel at the corner
}

// An auto-sized label follows its text: wider and narrower with the caption, taller with the
// font, the right edge kept when right-aligned; off, or word-wrapping, it keeps its size.
TEST(StdControls, AutoSizedLabelTakesTheSizeOfItsText) {
    TfmStd form;
    auto* l = new TLabel(&form, &form);
    l->SetBounds(10, 20, 200, 40);
    l->SetCaption("In1");
    EXPECT_EQ(l->Width(), 200);  // off by default
    l->SetAutoSize(true);
    const QFontMetrics fm(l->font());
    const int shortWidth = l->Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_LT(shortWidth, 60);
    EXPECT_GE(l->Height(), fm.height());
    EXPECT_EQ(l->Left(), 10);
    l->SetCaption("In 1  Compressor");
    EXPECT_GT(l->Width(), 2 * shortWidth);
    const int oneLine = l->Height();
    l->SetCaption("");
    EXPECT_EQ(l->Width(), 0);
    EXPECT_EQ(l->Height(), oneLine);  // an empty caption keeps one line's height
    l->SetCaption("In1");
    l->Font()->SetHeight(-24);
    EXPECT_GT(l->Height(), oneLine);
    auto* r = new TLabel(&form, &form);
    r->SetAlignment(StdEnums::taRightJustify);
    r->SetBounds(100, 0, 150, 16);
    r->SetCaption("Channel");
    r->SetAutoSize(true);
    EXPECT_EQ(r->Left() + r->Width(), 250);
    auto* w = new TLabel(&form, &form);
    w->SetWordWrap(true);
    w->SetBounds(0, 0, 70, 30);
    w->SetAutoSize(true);
    w->SetCaption("A caption much longer than the label");
    EXPECT_EQ(w->Width(), 70);
}

TEST(StdControls, UpDownStepsAskFirstAndClampOrWrap) {
    RegisterAll();
    TUpDown u;
    u.SetMax(3);
    u.SetPosition(2);
    std::vector<std::pair<int, int>> asked;
    bool allow = true;
    int clicks = 0;
    u.SetOnChangingEx(TUDChangingEventEx([&](QObject*, bool& ok, int v, StdEnums::TUpDownDirection d) {
        asked.push_back({v, int(d)});
        ok = allow;
    }));
    u.SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    u.resize(17, 40);
    QTest::mouseClick(&u, Qt::LeftButton, {}, QPoint(8, 5));  // upper half: up
    EXPECT_EQ(u.Position(), 3);
    QTest::mouseClick(&u, Qt::LeftButton, {}, QPoint(8, 5));  // at Max: stays
    EXPECT_EQ(u.Position(), 3);
    allow = false;
    QTest::mouseClick(&u, Qt::LeftButton, {}, QPoint(8, 35));  // refused
    EXPECT_EQ(u.Position(), 3);
    allow = true;
    u.SetWrap(true);
    u.Step(StdEnums::updUp);  // wraps to Min
    EXPECT_EQ(u.Position(), 0);
    const std::vector<std::pair<int, int>> want{{3, 1}, {3, 1}, {2, 2}, {0, 1}};
    EXPECT_EQ(asked, want);
    EXPECT_EQ(clicks, 3);
    u.SetPosition(99);
    EXPECT_EQ(u.Position(), 3);
}

TEST(StdControls, MouseEnterAndLeaveEventsFire) {
    TLabel l;
    l.resize(20, 10);
    QStringList seen;
    l.SetOnMouseEnter(TNotifyEvent([&](QObject*) { seen << "enter"; }));
    l.SetOnMouseLeave(TNotifyEvent([&](QObject*) { seen << "leave"; }));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&l, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&l, &leave);
    EXPECT_EQ(seen, QStringList({"enter", "leave"}));
}

TEST(StdControls, PaintBoxDrawsThroughItsHandler) {
    TPaintBox box;
    box.resize(10, 10);
    box.SetOnPaint(TNotifyEvent([&](QObject*) {
        box.Canvas()->Brush()->SetColor(clBlue);
        box.Canvas()->FillRect(TRect(0, 0, 5, 10));
    }));
    const QImage img = box.PaintToImage();
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(0, 0, 255));
    EXPECT_EQ(qAlpha(img.pixel(7, 2)), 0);
}

// The picture object is made when first asked for: settings made before then still apply.
TEST(StdControls, ImageTransparencySetBeforeThePictureExistsApplies) {
    TImage image;
    image.SetBounds(0, 0, 4, 4);
    EXPECT_FALSE(image.PaintToImage().isNull()) << "painted without a picture object";
    image.SetTransparent(true);
    TPicture* p = image.Picture();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Empty());
    EXPECT_TRUE(p->Bitmap()->Transparent());
    // Olive key (bottom-left) around a red middle: the key is left out.
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(QColor(128, 128, 0));
    pic.setPixelColor(1, 1, Qt::red);
    p->Bitmap()->SetImage(pic);
    emit p->changed();
    const QImage img = image.PaintToImage();
    EXPECT_EQ(img.pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(image.Picture(), p);
    TSpeedButton button;
    EXPECT_EQ(button.Glyph(), button.Glyph());
    EXPECT_TRUE(button.Glyph()->Empty());
}

TEST(StdControls, SpeedButtonClicksWithoutFocusAndDrawsItsPictureWithoutTheKey) {
    QWidget host;
    host.resize(60, 40);
    auto* b = new TSpeedButton(nullptr, &host);
    b->SetBounds(4, 4, 28, 28);
    // A 4 x 4 picture: olive (the key, bottom-left) with a red square in the middle.
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(QColor(128, 128, 0));
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) glyph.setPixelColor(x, y, Qt::red);
    b->Glyph()->Bitmap()->SetImage(glyph);
    emit b->Glyph()->changed();
    int clicks = 0;
    b->SetOnClick(TNotifyEvent([&](QObject*) { ++clicks; }));
    host.show();
    QImage img = b->PaintToImage();
    EXPECT_EQ(img.pixelColor(13, 13), QColor(255, 0, 0));                  // the picture, centred
    EXPECT_EQ(img.pixelColor(12, 12), ToQColor(clBtnFace));          // its key left out
    EXPECT_EQ(img.pixelColor(0, 0), ToQColor(clBtnHighlight));       // raised
    // Pressed: sunken while held, the picture one pixel down and right; a click on release.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    img = b->PaintToImage();
    EXPECT_TRUE(b->Pressed());
    EXPECT_EQ(img.pixelColor(0, 0), ToQColor(cl3DDkShadow));
    EXPECT_EQ(img.pixelColor(14, 14), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(13, 13), ToQColor(clBtnFace));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->hasFocus());
    // Released outside: no click.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Pressed());
}

}  // namespace

#include "StdControlsTest.moc"
