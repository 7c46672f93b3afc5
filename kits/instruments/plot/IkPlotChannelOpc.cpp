/*
 * Builds the two OPC items every plot channel holds and tears them down in a fixed order. Both
 * items ask Designing(), which reads the owning component's design state, and both are pointed at
 * the property named Data.
 */
#include "kits/instruments/plot/IkPlotChannelOpc.h"

#include "kits/instruments/base/IkComponent.h"

TIkPlotChannelOPC::TIkPlotChannelOPC(QObject* owner)
    : opcManager_(std::make_unique<TIkOPCManager>()),
      opcItemManager_(std::make_unique<TIkOPCItemManager>(dynamic_cast<IComponent*>(owner))),
      opcOwner_(owner) {
    opcItemManager_->OnGetDesigning = TGetDesigningEvent([this](QObject*, bool& designing) { designing = Designing(); });
    // Add returns the new item's index, so the items are 0 and 1, the two the header's accessors
    // use.
    for (int i = 0; i < 2; ++i) Item(opcItemManager_->Add())->SetPropertyName(QStringLiteral("Data"));
}

TIkPlotChannelOPC::~TIkPlotChannelOPC() {
    // The handlers reach into the channel, which is already partly gone.
    opcItemManager_->OnNewData = {};
    // Both handlers are emptied before either manager is released.
    opcManager_->OnAfterGroupUpdate = {};
    opcItemManager_.reset();
    opcManager_.reset();
}

bool TIkPlotChannelOPC::Designing() const {
    const auto* c = dynamic_cast<const TIkComponent*>(opcOwner_);
    return c && c->GetIsDesigning();
}

void TIkPlotChannelOPC::OPCDeactivate() {
    Item(0)->Deactivate();
    Item(1)->Deactivate();
}
