// Gallery entries of the splash screen, the HTML-subset text, the rich-text label and the track
// bar's tick marks, label, rating mode, drawn thumbs and min/max buttons.
#include "kits/styled/SkHtmlRenderer.h"
#include "kits/styled/SkRichLabel.h"
#include "kits/styled/SkSplashScreen.h"
#include "kits/styled/SkTrackBar.h"
#include "platform/gui/Gallery.h"
#include "platform/gui/ImageCodecs.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Shows what a splash window draws (its layers and progress bar) inside an ordinary widget.
class SplashPreview : public QWidget {
public:
    SplashPreview(QWidget* parent, int w, int h) : QWidget(parent) {
        resize(w, h);
        splash_ = new TSkSmoothSplashScreen();
        splash_->setParent(this);
        splash_->SetDisplayStyle(dsNormal);
        window_ = std::make_unique<TSplashScreenWindow>(splash_, false);
        window_->resize(w, h);
    }
    TSkSmoothSplashScreen* Splash() const { return splash_; }

protected:
    // The progress bar's look is copied from the splash settings on each paint, so settings
    // changed after construction (as the gallery entries do) still appear. The grey fill goes down
    // first and the layers are drawn over it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(232, 232, 232));
        window_->SplashProgressBar()->SetAppearance(splash_->ProgressBar());
        TGPGraphics g(&p);
        window_->DrawLayers(&g, true);
    }

private:
    TSkSmoothSplashScreen* splash_;
    std::unique_ptr<TSplashScreenWindow> window_;
};

// Builds a dark vertical gradient with a 40-pixel lighter band centred on the middle row. For h =
// 330 the band covers rows 145 to 184. The image is returned as PNG bytes so it can be handed to a
// picture's LoadFromStream.
QByteArray SplashBackground(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient grad(0, 0, 0, h);
    grad.setColorAt(0, QColor(20, 40, 90));
    grad.setColorAt(1, QColor(5, 10, 30));
    p.fillRect(img.rect(), grad);
    p.fillRect(QRect(0, h / 2 - 20, w, 40), QColor(40, 80, 150));
    p.end();
    return EncodePng(img);
}

// Draws an HTML-subset text on a white widget.
class HtmlPreview : public QWidget {
public:
    // The text is kept and redrawn on every paint; font_ is a default-constructed TFont.
    HtmlPreview(QWidget* parent, int w, int h, QString text) : QWidget(parent), text_(std::move(text)) { resize(w, h); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        TGPGraphics g(&p);
        THTMLTextRequest q;
        q.Graphics = &g;
        q.Font = &font_;
        q.Text = text_;
        // Keeps a 4-pixel margin on every side, as Left, Top, Right, Bottom; a 320 x 150 preview
        // gives (4, 4, 316, 146).
        q.LayoutRect = TRect(4, 4, width() - 4, height() - 4);
        // The renderer adds these 2 pixels below every line except the last.
        q.LineSpacing = 2;
        DrawHTMLText(q);
    }

private:
    QString text_;
    TFont font_;
};

// Makes an opaque track bar with a white to light-grey colour pair. Orientation is set only when
// vertical is asked for.
TSkTrackBar* PlainBar(QWidget* parent, int w, int h, TTrackBarOrientation o = trHorizontal) {
    auto* t = new TSkTrackBar(nullptr, parent);
    if (o == trVertical) t->SetOrientation(trVertical);
    t->SetBounds(0, 0, w, h);
    t->SetTransparent(false);
    t->SetColor(clWhite);
    t->SetColorTo(TColorOf(0xF0F0F0));
    return t;
}

}  // namespace

KOVA_GALLERY_ENTRY(styled, TSkSmoothSplashScreen_main, 602, 332) {
    auto* preview = new SplashPreview(parent, 602, 332);
    TSkSmoothSplashScreen* s = preview->Splash();
    TGDIPFill* f = s->Fill();
    // The 600 x 330 background is slightly smaller than the 602 x 332 preview and is placed at
    // bottom centre.
    f->Picture()->LoadFromStream(SplashBackground(600, 330));
    f->SetPicturePosition(ppBottomCenter);
    // The fill colours and the shadow are cleared to clNone, so the loaded picture acts as the
    // backdrop.
    f->SetColor(clNone);
    f->SetColorTo(clNone);
    f->SetShadowColor(clNone);
    TSplashHeadingText* name = s->BasicProgramInfo()->ProgramName();
    name->SetText(QStringLiteral("KOVA DSP Processor Editor"));
    name->Font()->SetHeight(-29);
    // With ilCustom the heading is placed by the PosX/PosY values that follow rather than at a
    // preset corner.
    name->SetLocation(ilCustom);
    name->SetPosX(70);
    name->SetPosY(130);
    name->SetColorStart(clWhite);
    name->SetColorEnd(clWhite);
    TSplashHeadingText* version = s->BasicProgramInfo()->ProgramVersion();
    version->SetText(QStringLiteral("Ver 1.3"));
    version->Font()->SetHeight(-19);
    version->SetLocation(ilCustom);
    version->SetPosX(490);
    version->SetPosY(140);
    version->SetColorStart(clWhite);
    version->SetColorEnd(clWhite);
    // In the HTML renderer a FONT SIZE outside 1..5 is taken as points, so size 20 gives 20-point
    // text. The trailing <br> ends the line.
    s->ListItems()->Add()->SetHTMLText(QStringLiteral("<FONT size=\"20\" color=\"clWhite\">Loading Program....</FONT><br>"));
    s->ListItemsSettings()->Rect()->SetLeft(180);
    s->ListItemsSettings()->Rect()->SetTop(210);
    s->ListItemsSettings()->Rect()->SetWidth(500);
    s->ListItemsSettings()->Rect()->SetHeight(250);
    return preview;
}

KOVA_GALLERY_ENTRY(styled, TSkSmoothSplashScreen_content, 400, 260) {
    auto* preview = new SplashPreview(parent, 400, 260);
    TSkSmoothSplashScreen* s = preview->Splash();
    s->Fill()->SetColor(TColorOf(0xF0E0D0));
    s->Fill()->SetColorTo(TColorOf(0xA06040));
    s->Fill()->SetBorderColor(clNavy);
    s->Fill()->SetRounding(10);
    s->BasicProgramInfo()->ProgramName()->SetText(QStringLiteral("Name"));
    s->BasicProgramInfo()->ProgramName()->SetLocation(ilTopRight);
    s->BasicProgramInfo()->ProgramVersion()->SetText(QStringLiteral("1.3"));
    s->BasicProgramInfo()->ProgramVersion()->SetLocation(ilTopRight);
    s->BasicProgramInfo()->ProgramVersion()->SetColorStart(clMaroon);
    s->BasicProgramInfo()->SetCopyRight(QStringLiteral("(c) KOVA"));
    s->BasicProgramInfo()->SetCopyRightLocation(ilBottomRight);
    for (int i = 0; i < 6; ++i) s->ListItems()->Add()->SetHTMLText(QStringLiteral("<b>line %1</b> of the list").arg(i));
    s->ListItemsSettings()->Rect()->SetTop(60);
    s->ListItemsSettings()->Rect()->SetHeight(100);
    TSkSplashTopLayerItem* top = s->TopLayerItems()->Add();
    top->SetLeft(250);
    top->SetTop(120);
    top->SetWidth(120);
    top->SetHeight(60);
    top->Fill()->SetColor(clYellow);
    top->Fill()->SetColorTo(TColorOf(0x80FFFF));
    top->Fill()->SetRounding(6);
    top->HTMLText()->SetText(QStringLiteral("<font color=\"#0000ff\">top layer</font>"));
    top->HTMLText()->SetLocation(cpCenterCenter);
    TGDIPSplashProgress* bar = s->ProgressBar();
    bar->SetVisible(true);
    bar->SetValueVisible(true);
    bar->SetLeft(20);
    bar->SetTop(215);
    bar->SetWidth(200);
    bar->SetHeight(17);
    bar->ProgressFill()->SetColor(clLime);
    bar->ProgressFill()->SetColorTo(clGreen);
    // With SetValueVisible(true) the bar shows this position of 40 as well as filling to it.
    bar->SetPosition(40);
    return preview;
}

// Covers most tag families of DrawHTMLText. FONT SIZE 4 maps to 14 points, and a bgcolor without
// color changes only the background. The A tag takes its target from the first quoted value, and
// each LI draws an 8-pixel square or circle in its colour. P ALIGN="right" right-aligns the
// paragraph, and &amp; and &copy; are replaced before layout.
KOVA_GALLERY_ENTRY(styled, HTMLText_tags, 320, 150) {
    return new HtmlPreview(parent, 320, 150,
                           QStringLiteral("<FONT size=\"4\" color=\"#2040a0\"><b>Heading</b></FONT><br>"
                                          "Plain, <i>italic</i>, <u>underline</u>, <s>strike</s>, "
                                          "<font bgcolor=\"clYellow\">marked</font> and <A href=\"x\">a link</A>.<br>"
                                          "<UL><LI type=\"square\" color=\"#c00000\">first<LI type=\"circle\" color=\"#008000\">second</UL>"
                                          "<P align=\"right\">right &amp; done &copy;</P>"));
}

KOVA_GALLERY_ENTRY(styled, TRTFLabel_document, 320, 120) {
    auto* label = new TRTFLabel(nullptr, parent);
    label->SetBounds(0, 0, 320, 120);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}{\\colortbl ;\\red200\\green0\\blue0;}"
        "\\pard\\qc\\b\\fs28 Protocol\\b0\\par\\pard\\fs20 Frame \\cf1 10 02\\cf0  ID LEN CODE payload "
        "\\cf1 10 03\\cf0  XOR\\par\\pard\\qr\\i\\fs18 right aligned\\par}";
    // Each byte becomes the character with the same code, one for one. The RTF here is plain
    // ASCII, so the text is unchanged.
    QString text;
    for (char b : rtf) text += QChar(ushort((unsigned char)b));
    label->SetRichText(text);
    return label;
}

// Range 0..10 with the thumb at 4; tick texts and the track label are switched on.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_ticks_label, 220, 60) {
    auto* t = PlainBar(parent, 220, 60);
    t->SetMax(10);
    t->SetPosition(4);
    t->TickMark()->SetShowText(true);
    t->TrackLabel()->SetVisible(true);
    return t;
}

// Shows the min/max buttons together with a round-rectangle thumb.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_buttons, 220, 34) {
    auto* t = PlainBar(parent, 220, 34);
    t->SetMax(10);
    t->SetPosition(6);
    t->Buttons()->SetVisible(true);
    t->Thumb()->SetShape(tsRoundRect);
    return t;
}

// Vertical bar with ticks on both sides and a triangular thumb.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_vertical_triangle, 50, 160) {
    auto* t = PlainBar(parent, 50, 160, trVertical);
    t->SetMax(10);
    t->SetPosition(7);
    t->TickMark()->SetPosition(tmBoth);
    t->Thumb()->SetShape(tsTriangle);
    return t;
}

// Same bar as the buttons entry, but drawn in the tsOffice2007Luna component style.
KOVA_GALLERY_ENTRY(styled, TSkTrackBar_style_luna, 220, 34) {
    auto* t = PlainBar(parent, 220, 34);
    t->SetMax(10);
    t->SetPosition(3);
    t->Buttons()->SetVisible(true);
    t->SetComponentStyle(tsOffice2007Luna);
    return t;
}
