/*
 * Builds the two plot controls, casts their channels to each plot's channel class, registers both
 * classes together with readers for old streamed properties, and sets an XY plot up as a transfer
 * plot. Each constructor sets its channel class before adding the shared default objects, so the
 * default channel and any later AddChannel produce that class. ConfigureTransferPlot relies on the
 * default objects at index 0 and so must run on a plot that has been fully constructed.
 */
#include "kits/instruments/plot/IkPlot.h"

#include "platform/gui/ClassRegistry.h"

namespace {

// The default objects of a new plot, added with the layout manager off and the order fixed
// (tool bar outermost above, title below it, legend right, X axis below, Y axis left).
void AddDefaultObjects(TIkPlotComponent* plot) {
    // The layout manager is re-enabled both after success and before rethrowing, so a failed add
    // never leaves it off.
    plot->DisableLayoutManager();
    try {
        // The tool bar gets the highest Z order, 3; the legend and the title get 2; the other
        // objects keep their default.
        plot->GetToolBar(plot->AddToolBar())->SetZOrder(3);
        plot->GetLegend(plot->AddLegend())->SetZOrder(2);
        plot->AddXAxis();
        plot->AddYAxis();
        // The channel is created through the class set by Master()->SetChannelClass, which the
        // caller must have set beforehand.
        plot->AddChannel();
        plot->AddDataView();
        plot->AddDataCursor();
        // The title is an ordinary label, told apart only by its name "Title". It is added last
        // and has no bottom margin.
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
    // A null result from GetChannelCustom fails the cast too and throws the same error.
    auto* c = dynamic_cast<Channel*>(plot->GetChannelCustom(index));
    if (!c) throw EIkError("Invalid class typecast");
    return c;
}

}  // namespace

// ---- the plots

TIkPlot::TIkPlot(IComponent* owner, QWidget* parent) : TIkPlotComponent(owner, parent) {
    // EndUpdate also runs before a rethrow, so the BeginUpdate/EndUpdate pair stays balanced when
    // construction fails.
    BeginUpdate();
    // Must come before AddDefaultObjects, otherwise the default channel would not be a
    // TIkPlotChannel and GetChannel(0) would throw.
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
    // Set first for the same reason, so GetChannel(0) yields a TIkXYPlotChannel.
    Master()->SetChannelClass(&IkCreateChannel<TIkXYPlotChannel>);
    AddDefaultObjects(this);
}

TIkXYPlotChannel* TIkXYPlot::GetChannel(int index) const { return TypedChannel<TIkXYPlotChannel>(this, index); }

// ---- registration

void RegisterPlotClasses() {
    ClassRegistry::Instance().Register<TIkPlot>();
    ClassRegistry::Instance().Register<TIkXYPlot>();
    PropertyRegistry& props = PropertyRegistry::Instance();
    for (const QString& n : TIkPlotComponent::StreamedManagerNames()) {
        // n is captured by value, so each reader keeps its own manager name after the loop moves
        // on.
        props.AddOldPropertyReader(&TIkPlotComponent::staticMetaObject, n, [n](QObject* target, const KdfValue& v) {
            // Targets that are not plot components are ignored without an error.
            if (auto* plot = qobject_cast<TIkPlotComponent*>(target)) plot->ReadManagerCollection(n, v);
        });
    }
    for (int i = 0; i < 3; ++i) {
        // Registers the three names ImageList0, ImageList1 and ImageList2; each reader keeps its
        // own index i.
        props.AddOldPropertyReader(&TIkPlotComponent::staticMetaObject, QStringLiteral("ImageList%1").arg(i),
                                   [i](QObject* target, const KdfValue& v) {
                                       auto* plot = qobject_cast<TIkPlotComponent*>(target);
                                       if (!plot) return;
                                       // Anything other than binary data aborts the read with an
                                       // exception.
                                       if (v.kind != KdfValue::Binary)
                                           throw EIkError("Failed to read ImageList data from stream");
                                       plot->ReadImageList(i, v.bytes);
                                   });
    }
    props.AddOldPropertyReader(&TIkPlotComponent::staticMetaObject, QStringLiteral("TranslationManager"),
                               [](QObject* target, const KdfValue& v) {
                                   // As with the other readers, non-plot targets are skipped.
                                   if (auto* plot = qobject_cast<TIkPlotComponent*>(target))
                                       plot->ReadTranslationCollection(v);
                               });
}

void ConfigureTransferPlot(TIkXYPlot* plot) {
    plot->SetUserCanEditObjects(false);
    plot->SetBorderStyle(ibsNone);
    plot->SetTitleVisible(false);
    plot->TitleFont()->SetColor(clWhite);
    plot->TitleFont()->SetName(QStringLiteral("Arial"));
    plot->TitleFont()->SetStyle(TFontStyles(fsBold));
    plot->SetAnnotationDefaultReference(iprtChannel);
    plot->SetAnnotationDefaultReferencePositionX(ipriChannel);
    plot->SetAnnotationDefaultReferencePositionY(ipriChannel);
    plot->SetAnnotationDefaultReferenceSizeX(ipriChannel);
    plot->SetAnnotationDefaultReferenceSizeY(ipriChannel);
    // The tool bar, data cursor, legend, axes, data view and channel at index 0 all come from
    // AddDefaultObjects.
    plot->GetToolBar(0)->SetVisible(false);
    plot->GetDataCursor(0)->SetVisible(false);
    TIkPlotLegend* legend = plot->GetLegend(0);
    legend->SetVisible(false);
    legend->SetEnabled(false);
    legend->SetPopupEnabled(false);
    legend->SetCanFocus(false);
    for (TIkPlotAxis* axis : {static_cast<TIkPlotAxis*>(plot->GetXAxis(0)), static_cast<TIkPlotAxis*>(plot->GetYAxis(0))}) {
        axis->SetEnabled(false);
        axis->SetPopupEnabled(false);
        axis->SetCanFocus(false);
        // Min -100 with span 120 gives the range -100..+20 on both axes.
        axis->SetMin(-100);
        axis->SetSpan(120);
        axis->SetDesiredStart(20);
        axis->LabelsFont()->SetColor(clYellow);
        axis->SetTrackingEnabled(false);
    }
    // Requests X steps of 20 (-100, -80, …, 20) and Y steps of 10 (-100, -90, …, 20).
    plot->GetXAxis(0)->SetDesiredIncrement(20);
    plot->GetYAxis(0)->SetDesiredIncrement(10);
    TIkPlotDataView* view = plot->GetDataView(0);
    view->SetLayer(0);
    view->SetPopupEnabled(false);
    view->SetCanFocus(false);
    view->SetAxesControlEnabled(false);
    // Channel 0 is the default channel and carries the curve.
    TIkXYPlotChannel* curve = plot->GetChannel(0);
    curve->SetColor(clWhite);
    curve->SetTraceLineWidth(2);
    // Added at index 1. The typed GetChannel succeeds because the constructor set the XY channel
    // class.
    TIkXYPlotChannel* point = plot->GetChannel(plot->AddChannel());
    point->SetColor(TColorOf(8421631));
    point->SetTraceLineStyle(iplsDot);
    point->SetTraceLineWidth(5);
    point->SetMarkersVisible(true);
    point->SetMarkersSize(5);
    point->SetMarkersPenWidth(3);
}
