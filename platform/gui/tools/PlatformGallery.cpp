// Gallery entries of the platform layer itself: a canvas sampler and a form read from a
// window definition, so that the gallery shows something before any kit registers.
#include "platform/gui/Canvas.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gallery.h"

namespace {

class CanvasSampler : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(ClientRect());
        c->Pen()->SetColor(clBtnShadow);
        c->Brush()->SetColor(clWindow);
        c->Rectangle(8, 8, 120, 60);
        c->Pen()->SetStyle(psDot);
        c->MoveTo(8, 70);
        c->LineTo(120, 70);
        c->Pen()->SetStyle(psDash);
        c->MoveTo(8, 76);
        c->LineTo(120, 76);
        c->Pen()->SetStyle(psSolid);
        c->Brush()->SetStyle(bsDiagCross);
        c->Brush()->SetColor(clNavy);
        c->Ellipse(130, 8, 210, 60);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetStyle(fsBold);
        c->TextOut(12, 12, QStringLiteral("Canvas"));
        c->Font()->SetStyle({});
        TRect r(130, 66, 290, 96);
        c->DrawText(QStringLiteral("&Centred, single line"), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Font()->SetName(QStringLiteral("SimSun"));
        c->TextOut(220, 20, QString::fromUtf8("中文 样例"));
    }
};

}  // namespace

KOVA_GALLERY_ENTRY(platform, CanvasSampler, 300, 100) {
    auto* s = new CanvasSampler(nullptr, parent);
    s->setGeometry(0, 0, 300, 100);
    return s;
}
