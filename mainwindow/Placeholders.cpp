#include "mainwindow/Placeholders.h"

#include "platform/gui/ClassRegistry.h"

namespace kova::mainwindow {

void TPlaceholderControl::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(TColor(0x404040));
    c->Pen()->SetColor(TColor(0x909090));
    c->Rectangle(0, 0, Width(), Height());
    c->SetBkMode(bmTransparent);
    c->Font()->SetColor(TColor(0xC0C0C0));
    if (auto* lamp = dynamic_cast<TLampStandIn*>(this); lamp && lamp->lit) {
        c->Brush()->SetColor(TColor(0x00FFFF));
        c->FillRect(TRect(2, 2, Width() - 2, Height() - 2));
    }
    c->DrawText(Name(), ClientRect(), DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

namespace {
template <class T>
void RegisterIfMissing(const QString& name, QStringList& done) {
    ClassRegistry& r = ClassRegistry::Instance();
    if (r.IsRegistered(name)) return;
    r.Register<T>(name);
    done << name;
}
}  // namespace

QStringList RegisterPlaceholders() {
    QStringList done;
    RegisterIfMissing<TResponsePlotStandIn>("LMyFFTDrawPhase", done);
    RegisterIfMissing<TBandTableStandIn>("TMyPEQAllpass", done);
    RegisterIfMissing<TTransferPlotStandIn>("TIkXYPlot", done);
    RegisterIfMissing<TLampStandIn>("TIkLedRectangle", done);
    return done;
}

}  // namespace kova::mainwindow
