#include "kits/instruments/plot/IkPlot.h"

#include "platform/gui/ClassRegistry.h"

namespace {

// The default objects of a new plot, added with the layout manager off and the order fixed
// (tool bar outermost above, title below it, legend right, X axis below, Y axis left).
void AddDefaultObjects(TIkPlotComponent* plot) {
    plot->DisableLayoutManager();
    try {
        plot->GetToolBar(plot->AddToolBar())->SetZOrder(3);
        plot->GetLegend(plot->AddLegend())->SetZOrder(2);
        plot->AddXAxis();
        plot->AddYAxis();
        plot->AddChannel();
        plot->AddDataView();
        plot->AddDataCursor();
        TIkPlotLabel* title = plot->GetLabel(plot->AddLabel());
        title->SetZOrder(2);
        title->SetCaption(QStringLiteral("Untitled"));
        title->SetMarginBottom(0);
        title->SetName(QStringLiteral("Title"));
    } catch (...) {
        plot->EnableLayoutManager();
        throw;
    }
    plot->EnableLayoutManager();
}

template <class Channel>
Channel* TypedChannel(const TIkPlotComponent* plot, int index) {
    auto* c = dynamic_cast<Channel*>(plot->GetChannelCustom(index));
    if (!c) throw EIkError("Invalid class typecast");
    return c;
}

}  // namespace

// ---- the plot channel

TIkPlotChannel::TIkPlotChannel(QObject* owner, const TNotifyEvent& onChange, const TNotifyEvent& onInsert,
                               const TNotifyEvent& onRemove, const TNotifyEvent& onRename)
    : TIkPlotChannelCustom(owner, onChange, onInsert, onRemove, onRename) {}

void TIkPlotChannel::CalcStartIndex() { SetStartIndex(0); }
void TIkPlotChannel::CalcStopIndex() { SetStopIndex(Count() - 1); }

void TIkPlotChannel::PrepareDraw() {
    SetCanDraw(false);
    if (HasAxes() && Visible() && Count() > 0) {
        CalcStartIndex();
        CalcStopIndex();
        SetCanDraw(true);
    }
}

void TIkPlotChannel::Draw(TCanvas* canvas, TColor backGroundColor) {
    DrawTrace(canvas, XYAxesReversed(), backGroundColor);
    DrawMarkers(canvas, XYAxesReversed(), backGroundColor);
}

template <class Fn, class Better>
double TIkPlotChannel::Fit(double start, Fn fn, Better better) {
    CalcStartIndex();
    CalcStopIndex();
    if (!HasAxes() || !Visible()) return start;
    double result = start;
    for (int i = DrawStartIndex(); i <= DrawStopIndex(); ++i)
        if (IsDataValid(i) && better(fn(i), result)) result = fn(i);
    return result;
}

double TIkPlotChannel::GetFitXMax() {
    return Fit(-1e300, [this](int i) { return GetXPlusMarker(i); }, [](double a, double b) { return a > b; });
}
double TIkPlotChannel::GetFitXMin() {
    return Fit(1e300, [this](int i) { return GetXMinusMarker(i); }, [](double a, double b) { return a < b; });
}
double TIkPlotChannel::GetFitYMax() {
    return Fit(-1e300, [this](int i) { return GetYPlusMarker(i); }, [](double a, double b) { return a > b; });
}
double TIkPlotChannel::GetFitYMin() {
    return Fit(1e300, [this](int i) { return GetYMinusMarker(i); }, [](double a, double b) { return a < b; });
}

// ---- the plots

TIkPlot::TIkPlot(IComponent* owner, QWidget* parent) : TIkPlotComponent(owner, parent) {
    BeginUpdate();
    Master()->SetChannelClass(&IkCreateChannel<TIkPlotChannel>);
    try {
        AddDefaultObjects(this);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TIkPlotChannel* TIkPlot::GetChannel(int index) const { return TypedChannel<TIkPlotChannel>(this, index); }

TIkXYPlot::TIkXYPlot(IComponent* owner, QWidget* parent) : TIkPlotComponent(owner, parent) {
    Master()->SetChannelClass(&IkCreateChannel<TIkXYPlotChannel>);
    AddDefaultObjects(this);
}

TIkXYPlotChannel* TIkXYPlot::GetChannel(int index) const { return TypedChannel<TIkXYPlotChannel>(this, index); }

// ---- registration

void RegisterPlotClasses() {
    ClassRegistry::Instance().Register<TIkPlot>();
    ClassRegistry::Instance().Register<TIkXYPlot>();
    PropertyRegistry& props = PropertyRegistry::Instance();
    for (const char* name : {"ToolBarManager", "LegendManager", "TableManager", "XAxisManager", "YAxisManager",
                             "ChannelManager", "DataViewManager", "DataCursorManager", "LimitManager", "LabelManager"}) {
        const QString n = QString::fromLatin1(name);
        props.AddOldPropertyReader(&TIkPlotComponent::staticMetaObject, n, [n](QObject* target, const KdfValue& v) {
            if (auto* plot = qobject_cast<TIkPlotComponent*>(target)) plot->ReadManagerCollection(n, v);
        });
    }
    props.AddOldPropertyReader(&TIkPlotComponent::staticMetaObject, QStringLiteral("TranslationManager"),
                               [](QObject* target, const KdfValue& v) {
                                   if (auto* plot = qobject_cast<TIkPlotComponent*>(target))
                                       plot->ReadTranslationCollection(v);
                               });
}
