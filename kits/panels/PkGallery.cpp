// The panel kit's controls in their main states for the kova-gallery program.
#include <QApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMouseEvent>

#include "kits/panels/LbButtons.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/panels/PkButton.h"
#include "kits/panels/PkLabel.h"
#include "kits/panels/PkShapeButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkPanels.h"
#include "kits/panels/PkResources.h"
#include "platform/gui/Gallery.h"

using namespace PkCommon;

namespace {

QWidget* Backdrop(QWidget* parent) {
    auto* b = new TPkPictureBackdrop(QStringLiteral("background"), parent);
    b->resize(parent->size());
    return b;
}

TPkPanel* Panel(QWidget* parent, TFrameStyleEx outer, TFrameStyleEx inner, const QString& caption) {
    auto* p = new TPkPanel(nullptr, parent);
    p->SetBounds(4, 4, 152, 52);
    p->SetBorderOuter(outer);
    p->SetBorderInner(inner);
    p->SetCaption(caption);
    return p;
}

TPkBmpButton* FaceButton(QWidget* parent, const QString& stem, TColor key, int x, int y) {
    auto* b = new TPkBmpButton(nullptr, parent);
    b->SetLeft(x);
    b->SetTop(y);
    b->Bitmaps()->SetTransparentColor(key);
    b->Bitmaps()->SetUp(LoadPanelPicture(stem + QStringLiteral("_up")).get());
    b->Bitmaps()->SetDown(LoadPanelPicture(stem + QStringLiteral("_down")).get());
    b->Bitmaps()->SetHot(LoadPanelPicture(stem + QStringLiteral("_hot")).get());
    b->Bitmaps()->SetStayDown(LoadPanelPicture(stem + QStringLiteral("_staydown")).get());
    return b;
}

void Send(QWidget* w, QEvent::Type type, int key) {
    QKeyEvent e(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &e);
}

void Hover(QWidget* w) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &e);
}

TLbPowerButton* Led(QWidget* parent, int x, int y, bool active, const QString& caption, TColor font) {
    auto* b = new TLbPowerButton(nullptr, parent);
    b->SetBounds(x, y, 47, 16);
    b->Palette()->SetLow(clOlive);
    b->Palette()->SetHigh(clYellow);
    b->SetOutlineWidth(0);
    b->SetBevelWidth(0);
    b->SetColor(clBlack);
    b->SetParentFont(false);
    b->Font()->SetName(QStringLiteral("Tahoma"));
    b->Font()->SetHeight(-11);
    b->Font()->SetColor(font);
    b->SetCaption(caption);
    b->SetActive(active);
    return b;
}

TLbDemoButton* Bevel(QWidget* parent, int x, int y, const QString& caption) {
    auto* b = new TLbDemoButton(nullptr, parent);
    b->SetBounds(x, y, 65, 17);
    b->SetBevelWidth(1);
    b->SetColor(clBlack);
    for (TFont* f : {b->FontEnter(), b->FontLeave()}) {
        f->SetName(QStringLiteral("Arial"));
        f->SetHeight(-11);
        f->SetColor(clActiveBorder);
        f->SetStyle(TFontStyles());
    }
    b->SetCaption(caption);
    return b;
}

}  // namespace

KOVA_GALLERY_ENTRY(panels, PanelFrameStyles, 480, 240) {
    auto* host = new QWidget(parent);
    const TFrameStyleEx styles[] = {fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised,
                                    fsButtonUp, fsStatus, fsPopup, fsFlatBold, fsFlatRounded, fsNone};
    for (int i = 0; i < 12; ++i) {
        TPkPanel* p = Panel(host, styles[i], fsNone, QString::fromLatin1(QMetaEnum::fromType<TFrameStyleEx>().valueToKey(styles[i])));
        p->SetBounds(4 + (i % 4) * 118, 4 + (i / 4) * 78, 112, 72);
    }
    return host;
}

KOVA_GALLERY_ENTRY(panels, PanelGradientsAndGrid, 480, 170) {
    auto* host = new QWidget(parent);
    const TGradientDirection dirs[] = {gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox,
                                       gdVerticalEnd, gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox};
    for (int i = 0; i < 10; ++i) {
        TPkPanel* p = Panel(host, fsFlat, fsNone, QString());
        p->SetBounds(4 + (i % 5) * 95, 4 + (i / 5) * 56, 90, 50);
        p->SetVisualStyle(vsGradient);
        p->SetGradientColorStyle(gcsCustom);
        p->SetGradientColorStart(TColorOf(0xFFE0C0));
        p->SetGradientColorStop(TColorOf(0x603010));
        p->SetGradientDirection(dirs[i]);
    }
    TPkPanel* g = Panel(host, fsLowered, fsNone, QStringLiteral("grid"));
    g->SetBounds(4, 116, 230, 50);
    g->SetShowGrid(true);
    g->SetGridStyle(gsDottedLines);
    TPkPanel* r = Panel(host, fsRaised, fsLowered, QStringLiteral("raised + lowered, width 3"));
    r->SetBounds(240, 116, 236, 50);
    r->SetBorderWidth(3);
    return host;
}

KOVA_GALLERY_ENTRY(panels, TransparentOverPicture, 320, 240) {
    QWidget* back = Backdrop(parent);
    auto* p = Panel(back, fsNone, fsNone, QStringLiteral("transparent panel"));
    p->SetBounds(10, 10, 140, 60);
    p->SetTransparent(true);
    p->Font()->SetColor(clWhite);
    auto* g = new TPkGroupBox(nullptr, back);
    g->SetGroupStyle(gsCustom);
    g->SetTransparent(true);
    g->SetBorderOuter(fsFlat);
    g->SetBounds(160, 10, 150, 100);
    g->SetCaption(QStringLiteral("custom, transparent"));
    g->Font()->SetColor(clYellow);
    const TPkGroupBoxStyle styles[] = {gsStandard, gsTopLine, gsFlat, gsBanner, gsUnderline};
    for (int i = 0; i < 5; ++i) {
        auto* s = new TPkGroupBox(nullptr, back);
        s->SetGroupStyle(styles[i]);
        s->SetTransparent(i % 2 == 0);
        s->SetBounds(10 + (i % 2) * 150, 120 + (i / 2) * 40, 140, 38);
        s->SetCaption(QString::fromLatin1(QMetaEnum::fromType<TPkGroupBoxStyle>().valueToKey(styles[i])));
    }
    return back;
}

KOVA_GALLERY_ENTRY(panels, GroupBoxStylesOpaque, 480, 120) {
    auto* host = new QWidget(parent);
    const TPkGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
    for (int i = 0; i < 6; ++i) {
        auto* s = new TPkGroupBox(nullptr, host);
        s->SetGroupStyle(styles[i]);
        s->SetBounds(4 + (i % 3) * 158, 4 + (i / 3) * 58, 152, 54);
        s->SetCaption(QString::fromLatin1(QMetaEnum::fromType<TPkGroupBoxStyle>().valueToKey(styles[i])));
        if (styles[i] == gsCustom) s->SetBorderOuter(fsLowered);
    }
    return host;
}

KOVA_GALLERY_ENTRY(buttons, BitmapButtonStates, 320, 140) {
    QWidget* back = Backdrop(parent);
    FaceButton(back, QStringLiteral("mute"), clOlive, 8, 8)->SetCaption(QStringLiteral("up"));
    TPkBmpButton* pressed = FaceButton(back, QStringLiteral("mute"), clOlive, 64, 8);
    pressed->SetCaption(QStringLiteral("down"));
    Send(pressed, QEvent::KeyPress, Qt::Key_Space);
    TPkBmpButton* stay = FaceButton(back, QStringLiteral("mute"), clOlive, 120, 8);
    stay->SetGroupIndex(1);
    stay->SetDown(true);
    stay->SetCaption(QStringLiteral("stay"));
    TPkBmpButton* hot = FaceButton(back, QStringLiteral("mute"), clOlive, 176, 8);
    hot->SetCaption(QStringLiteral("hot"));
    Hover(hot);
    TPkBmpButton* dis = FaceButton(back, QStringLiteral("mute"), clOlive, 232, 8);
    dis->SetCaption(QStringLiteral("off"));
    dis->Bitmaps()->SetDisabled(LoadPanelPicture(QStringLiteral("mute_disabled")).get());
    dis->SetEnabled(false);
    TPkBmpButton* gen = FaceButton(back, QStringLiteral("select"), clTeal, 8, 40);
    gen->SetCaption(QStringLiteral("generated"));
    gen->SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
        TPkBmpButton* s = FaceButton(back, QStringLiteral("select"), clTeal, 80 + i * 68, 40);
        s->SetGroupIndex(2);
        s->SetCaption(QStringLiteral("Page %1").arg(i + 1));
        s->Font()->SetColor(clWhite);
        if (i == 1) s->SetDown(true);
    }
    TPkBmpButton* stretched = FaceButton(back, QStringLiteral("dialog"), clOlive, 8, 76);
    stretched->SetButtonSize(bszStretchToButton);
    stretched->SetBounds(8, 76, 120, 30);
    stretched->SetCaption(QStringLiteral("Stretched OK"));
    TPkBmpButton* single = FaceButton(back, QStringLiteral("matrix"), clTeal, 140, 76);
    single->SetButtonBorder(bbSingle);
    TPkBmpButton* top = FaceButton(back, QStringLiteral("matrix"), clTeal, 170, 76);
    top->SetButtonSize(bszNeither);
    top->SetLayout(blGlyphTop);
    top->SetBounds(170, 76, 60, 50);
    top->SetCaption(QStringLiteral("glyph top"));
    top->Font()->SetColor(clWhite);
    TPkBmpButton* bare = new TPkBmpButton(nullptr, back);
    bare->SetBounds(240, 76, 70, 30);
    bare->SetButtonBorder(bbButton);
    bare->SetCaption(QStringLiteral("no bitmap"));
    return back;
}

KOVA_GALLERY_ENTRY(buttons, LedAndBevelButtons, 320, 110) {
    auto* host = new QWidget(parent);
    host->setAutoFillBackground(true);
    Led(host, 8, 8, false, QStringLiteral("EQ"), clGreen);
    Led(host, 60, 8, true, QStringLiteral("EQ"), clRed);
    TLbPowerButton* pressed = Led(host, 112, 8, false, QStringLiteral("HPF"), clYellow);
    Send(pressed, QEvent::KeyPress, Qt::Key_Space);
    TLbPowerButton* dis = Led(host, 164, 8, true, QStringLiteral("LPF"), clAqua);
    dis->SetEnabled(false);
    auto* classic = new TLbPowerButton(nullptr, host);
    classic->SetBounds(8, 30, 125, 25);
    classic->SetCaption(QStringLiteral("Power"));
    classic->SetActive(true);
    auto* classicOff = new TLbPowerButton(nullptr, host);
    classicOff->SetBounds(140, 30, 125, 25);
    classicOff->SetCaption(QStringLiteral("Power"));
    Bevel(host, 8, 64, QStringLiteral("RESET"));
    TLbDemoButton* down = Bevel(host, 80, 64, QStringLiteral("BYPASS"));
    Send(down, QEvent::KeyPress, Qt::Key_Space);
    TLbDemoButton* hot = Bevel(host, 152, 64, QStringLiteral("HOT"));
    hot->FontEnter()->SetColor(clYellow);
    Hover(hot);
    TLbDemoButton* flat = Bevel(host, 224, 64, QStringLiteral("FLAT"));
    flat->SetFlat(true);
    TLbDemoButton* raised = new TLbDemoButton(nullptr, host);
    raised->SetBounds(8, 84, 150, 24);
    raised->SetCaption(QStringLiteral("Raised 3D"));
    raised->Font3D()->SetStyle(LbEnums::f3dRaised);
    TLbDemoButton* disabled = Bevel(host, 224, 88, QStringLiteral("OFF"));
    disabled->SetEnabled(false);
    return host;
}

KOVA_GALLERY_ENTRY(combos, ComboBoxes, 320, 100) {
    auto* host = new QWidget(parent);
    auto* list = new TPkComboBox(nullptr, host);
    list->SetStyle(PkComboEnums::csOwnerDrawFixed);
    list->SetBounds(8, 8, 140, 21);
    list->SetItemsList({QStringLiteral("Butterworth"), QStringLiteral("Bessel"), QStringLiteral("Linkwitz-Riley")});
    list->SetItemIndex(1);
    list->SetFlatButtons(true);
    auto* framed = new TPkComboBox(nullptr, host);
    framed->SetBounds(160, 8, 140, 21);
    framed->SetItemsList({QStringLiteral("12 dB/Oct"), QStringLiteral("24 dB/Oct")});
    framed->SetItemIndex(0);
    framed->SetFrameVisible(true);
    framed->SetFlatButtons(true);
    framed->SetColor(TColorOf(0xFFFFDF));
    auto* ro = new TPkComboBox(nullptr, host);
    ro->SetStyle(PkComboEnums::csDropDownList);
    ro->SetBounds(8, 40, 140, 21);
    ro->SetItemsList({QStringLiteral("Read only")});
    ro->SetItemIndex(0);
    ro->SetReadOnly(true);
    auto* dis = new TPkComboBox(nullptr, host);
    dis->SetBounds(160, 40, 140, 21);
    dis->SetItemsList({QStringLiteral("Disabled")});
    dis->SetItemIndex(0);
    dis->SetEnabled(false);
    return host;
}

KOVA_GALLERY_ENTRY(buttons, PushButtons, 330, 100) {
    auto* host = new QWidget(parent);
    host->setAutoFillBackground(true);
    auto* plain = new TPkButton(nullptr, host);
    plain->SetBounds(8, 8, 75, 25);
    plain->SetCaption(QStringLiteral("Bypass"));
    plain->SetThemeAware(false);
    auto* red = new TPkButton(nullptr, host);
    red->SetBounds(90, 8, 75, 25);
    red->SetCaption(QStringLiteral("Band 1"));
    red->SetThemeAware(false);
    red->SetColor(TColorOf(0x8080FF));
    auto* pressed = new TPkButton(nullptr, host);
    pressed->SetBounds(172, 8, 75, 25);
    pressed->SetCaption(QStringLiteral("Pressed"));
    Send(pressed, QEvent::KeyPress, Qt::Key_Space);
    auto* dis = new TPkButton(nullptr, host);
    dis->SetBounds(254, 8, 70, 25);
    dis->SetCaption(QStringLiteral("Disabled"));
    dis->SetEnabled(false);
    auto* hot = new TPkButton(nullptr, host);
    hot->SetBounds(8, 40, 75, 25);
    hot->SetCaption(QStringLiteral("Hot track"));
    hot->SetHotTrack(true);
    auto* hover = new TPkButton(nullptr, host);
    hover->SetBounds(90, 40, 75, 25);
    hover->SetCaption(QStringLiteral("Hovered"));
    hover->SetHotTrack(true);
    Hover(hover);
    for (int i = 0; i < 2; ++i) {
        auto* g = new TPkButton(nullptr, host);
        g->SetBounds(172 + i * 78, 40, 75, 25);
        g->SetGroupIndex(1);
        g->SetCaption(i ? QStringLiteral("Group up") : QStringLiteral("Group down"));
        if (i == 0) g->SetDown(true);
    }
    auto* raised = new TPkButton(nullptr, host);
    raised->SetBounds(8, 72, 100, 25);
    raised->SetCaption(QStringLiteral("Raised text"));
    raised->SetTextStyle(tsRaised);
    auto* shadow = new TPkButton(nullptr, host);
    shadow->SetBounds(116, 72, 100, 25);
    shadow->SetCaption(QStringLiteral("Shadow text"));
    shadow->SetTextStyle(tsShadow);
    return host;
}

KOVA_GALLERY_ENTRY(labels, Labels3D, 320, 160) {
    auto* host = new QWidget(parent);
    host->setAutoFillBackground(true);
    const TTextStyle styles[] = {tsNormal, tsRaised, tsRecessed, tsShadow};
    const char* names[] = {"Normal", "Raised", "Recessed", "Shadow"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new TPkLabel(nullptr, host);
        l->SetLeft(8 + (i % 2) * 100);
        l->SetTop(8 + (i / 2) * 30);
        l->Font()->SetHeight(-16);
        l->SetTextStyle(styles[i]);
        l->SetCaption(QString::fromLatin1(names[i]));
    }
    auto* framed = new TPkLabel(nullptr, host);
    framed->SetLeft(8);
    framed->SetTop(72);
    framed->SetBorderOuter(fsFlatBold);
    framed->SetTextMargin(3);
    framed->SetCaption(QStringLiteral("Framed label"));
    auto* blink = new TPkLabel(nullptr, host);
    blink->SetLeft(120);
    blink->SetTop(72);
    blink->SetBlinkColor(clRed);
    blink->SetCaption(QStringLiteral("Blink on"));
    blink->SetBlinking(true);
    blink->Blink(1);
    auto* rotated = new TPkLabel(nullptr, host);
    rotated->SetLeft(220);
    rotated->SetTop(8);
    rotated->SetAngle(90);
    rotated->SetCaption(QStringLiteral("Rotated"));
    auto* curved = new TPkLabel(nullptr, host);
    curved->SetAutoSize(false);
    curved->SetBounds(8, 96, 140, 60);
    curved->SetRotation(PkLabelEnums::roCurve);
    curved->SetCenterPoint(PkLabelEnums::cpLowerCenter);
    curved->SetAngle(60);
    curved->SetCaption(QStringLiteral("CURVED TEXT"));
    auto* dis = new TPkLabel(nullptr, host);
    dis->SetLeft(180);
    dis->SetTop(110);
    dis->SetCaption(QStringLiteral("Disabled"));
    dis->SetEnabled(false);
    return host;
}

KOVA_GALLERY_ENTRY(buttons, ShapeButtons, 330, 110) {
    QWidget* back = Backdrop(parent);
    auto* flat = new TPkShapeButton(nullptr, back);
    flat->SetBevelWidth(0);
    flat->SetBorderStyle(PkShapeEnums::bsNone);
    flat->SetBitmap(LoadPanelPicture(QStringLiteral("shape_strip")).get());
    flat->SetLeft(8);
    flat->SetTop(8);
    flat->Font()->SetColor(clWhite);
    flat->Font()->SetStyle(TFontStyles(fsBold));
    flat->SetCaptionXY(12, 4);
    flat->SetCaption(QStringLiteral("Preset Name"));
    flat->SetEnabled(false);
    auto* bevel = new TPkShapeButton(nullptr, back);
    bevel->SetBitmap(LoadPanelPicture(QStringLiteral("shape_strip")).get());
    bevel->SetLeft(8);
    bevel->SetTop(40);
    bevel->Font()->SetColor(clWhite);
    bevel->SetCaption(QStringLiteral("Bevelled"));
    auto* down = new TPkShapeButton(nullptr, back);
    down->SetBitmap(LoadPanelPicture(QStringLiteral("shape_strip")).get());
    down->SetLeft(160);
    down->SetTop(40);
    down->Font()->SetColor(clWhite);
    down->SetCaption(QStringLiteral("Pressed"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(down, &press);
    return back;
}
