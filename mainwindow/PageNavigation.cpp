// Page navigation: the 22 page buttons of the top bar, the Matrix-page labels that lead to a
// page and the In/Out selectors of the Delay and Gain pages.
#include "eq/LMyFFTDrawPhase.h"
#include "eq/response/Plot.h"
#include "eq/response/ResponseTables.h"
#include "mainwindow/PageNames.h"
#include "mainwindow/TfmMain.h"

namespace kova::mainwindow {

namespace {
// Font colour of the button of the page now shown; pkbMenuInAClick sets it on the clicked button.
constexpr TColor kPageButtonActive = TColorOf(0x00FF00);
// Font colour that the previous page's button gets back when another page is chosen.
constexpr TColor kPageButtonIdle = TColorOf(0xFFFFFF);
}  // namespace

// pkbMenuInAClick tells pages apart by the sender's Tag, so any page button whose Tag is a
// MainPage value can be bound to it.
void TfmMain::RegisterNavigationHandlers() {
    RegisterHandler("pkbMenuInAClick", &TfmMain::pkbMenuInAClick);
    RegisterHandler("lbMatrixHpLpInAClick", &TfmMain::lbMatrixHpLpInAClick);
    RegisterHandler("lbMatrixDelayInAClick", &TfmMain::lbMatrixDelayInAClick);
    RegisterHandler("lbMatrixCompOut1Click", &TfmMain::lbMatrixCompOut1Click);
    RegisterHandler("lbMatrixGateInAClick", &TfmMain::lbMatrixGateInAClick);
    RegisterHandler("lbMatrixCompEffClick", &TfmMain::lbMatrixCompEffClick);
    RegisterHandler("pkbDelaySelInClick", &TfmMain::pkbDelaySelInClick);
    RegisterHandler("pkbGainSelInClick", &TfmMain::pkbGainSelInClick);
}

// Finds the lowest channel of t's kind (inputs 0-7 or outputs 8-15) whose link mask holds t's bit.
// For example, t=10 gives base 8 and bit 1<<2=4; if GetLinkMask(8) holds bit 4, the result is 8.
// Expects t in 0-15.
int TfmMain::PageLeader(int t) const {
    const int base = t < 8 ? 0 : 8;
    const int bit = 1 << (t - base);
    for (int i = base; i < base + 8; ++i)
        if (UnitControl->GetLinkMask(i) & bit) return i;
    return t;  // a channel that no mask holds stands alone
}

void TfmMain::pkbMenuInAClick(QObject* Sender) {
    auto* clicked = dynamic_cast<TPkBmpButton*>(Sender);
    if (!clicked) return;
    const int t = static_cast<int>(clicked->Tag());
    // A click on the page already shown, or a Tag outside 0-21, changes nothing.
    if (t == CurrentPage || t < 0 || t > PAGE_GAIN) return;

    // Everything the click touches is looked up before anything changes.
    const int oldShown = IsChannelPage(CurrentPage) ? PageChannel : CurrentPage;
    auto* oldButton = FindComponentAs<TPkBmpButton>(PageButtonName(CurrentPage));
    auto* oldGraph = FindComponentAs<TControl>(GraphGroupName(oldShown));
    // Linked channels share the leader's graph, band panel and curve. For example, t=3 led by 1
    // gives pkgFftInB.
    const int leader = IsChannelPage(t) ? PageLeader(t) : t;
    const int shown = IsChannelPage(t) ? leader : t;
    auto* graph = FindComponentAs<TControl>(GraphGroupName(shown));
    auto* param = FindComponentAs<TControl>(ParamGroupName(t));
    // Any missing control ends the click here, before any state or colour has changed.
    if (!oldButton || !oldGraph || !graph || !param) return;
    TControl* bandPanel = nullptr;
    TLabel* channelLabel = nullptr;
    TLabel* nameLabel = nullptr;
    eq::LMyFFTDrawPhase* curve = nullptr;
    if (IsChannelPage(t)) {
        bandPanel = FindComponentAs<TControl>("pkpPeq" + ChannelSuffix(leader));
        channelLabel = FindComponentAs<TLabel>("lbFftChannel" + ChannelSuffix(leader));
        nameLabel = FindComponentAs<TLabel>(t < 8 ? "lbGainNameInA" : "lbGainNameOut1");
        curve = FindComponentAs<eq::LMyFFTDrawPhase>("fftDraw" + ChannelSuffix(leader));
        if (!bandPanel || !channelLabel || !nameLabel || !curve) return;
    }

    SetComSpareResends(1);  // only when a serial link exists
    oldButton->Font()->SetColor(kPageButtonIdle);
    oldButton->update();
    if (IsChannelPage(t)) {
        // PageChannel holds the leader, not t, so the next switch hides the graph that is really
        // visible.
        PageChannel = leader;
        bandPanel->raise();
        // The plot may be absent. The total curve is redrawn in the colour of t, not of the
        // leader.
        if (eq::Plot* plot = CurvePlots[static_cast<std::size_t>(leader)]) {
            plot->HideCurve(eq::kTotalBlock);
            plot->ShowBlockCurve(eq::kTotalBlock, eq::CurveColors[static_cast<std::size_t>(t)]);
        }
        curve->UpdateCurvePage();
        // Captions use t itself, so a linked page names its own channel: t=2 gives "In3" and t=10
        // gives "Out3".
        const QString text = t < 8 ? QStringLiteral("In%1").arg(t + 1) : QStringLiteral("Out%1").arg(t - 7);
        channelLabel->SetCaption(text);
        nameLabel->SetCaption(text);
    } else if (t == PAGE_EFFECT) {
        // The other non-channel pages leave PageChannel as it was.
        PageChannel = CHANNEL_EFFECT;
    }
    clicked->Font()->SetColor(kPageButtonActive);
    clicked->update();
    if (t == PAGE_GAIN)
        RefreshGainPageOverlays();
    else
        RefreshChannelOverlays(IsChannelPage(t) ? PageChannel : t);
    // Set only after every lookup succeeded, so a failed click leaves CurrentPage unchanged.
    CurrentPage = t;
    LoadChannelEditor(t);

    // One repaint of the page area for the whole switch.
    QWidget* area = pkgMain ? static_cast<QWidget*>(pkgMain) : static_cast<QWidget*>(this);
    // Updates are held off so that the hides, shows and raises below repaint once; without pkgMain
    // the whole form is held.
    area->setUpdatesEnabled(false);
    // When both pages show the same graph group, as with two channels that have the same leader,
    // it stays visible.
    if (oldGraph != graph) oldGraph->SetVisible(false);
    param->SetVisible(true);
    param->raise();
    graph->SetVisible(true);
    graph->raise();
    area->setUpdatesEnabled(true);
}

// Presses the named page button and leaves it drawn down while the Matrix button is released. An
// unknown name does nothing.
void TfmMain::PressPageButton(const QString& name) {
    auto* button = FindComponentAs<TPkBmpButton>(name);
    if (!button) return;
    button->Click();
    button->SetDown(true);
    if (auto* matrix = FindComponentAs<TPkBmpButton>("pkbMenuMatrix")) matrix->SetDown(false);
}

void TfmMain::lbMatrixHpLpInAClick(QObject* Sender) {
    // Only tags 0-15 lead to a channel page.
    const int t = TagOf(Sender);
    if (IsChannelPage(t)) PressPageButton(PageButtonName(t));
}

void TfmMain::lbMatrixDelayInAClick(QObject* Sender) {
    const int t = TagOf(Sender);
    PressPageButton("pkbMenuDelay");
    // An output tag also brings the output delay panel to the front.
    if (t >= 8 && t <= 15) {
        ShowOneOfTwoPanels("pkpDelayOut", "pkpDelayIn");
    } else if (t >= 0 && t < 8) {
        PressPageButton("pkbMenuEff");
    }
}

// These three labels always lead to one fixed page, whatever the sender.
void TfmMain::lbMatrixCompOut1Click(QObject*) { PressPageButton("pkbMenuComp"); }

void TfmMain::lbMatrixGateInAClick(QObject*) { PressPageButton("pkbMenuGate"); }

void TfmMain::lbMatrixCompEffClick(QObject*) { PressPageButton("pkbMenuEff"); }

// Of two panels that share one place, shows the chosen one in front and hides the other, so that
// neither its strips show through nor its controls stay in the tab order.
void TfmMain::ShowOneOfTwoPanels(const QString& shown, const QString& hidden) {
    auto* front = FindComponentAs<TControl>(shown);
    auto* back = FindComponentAs<TControl>(hidden);
    // If either panel is missing, neither is touched.
    if (!front || !back) return;
    back->SetVisible(false);
    front->SetVisible(true);
    front->raise();
}

void TfmMain::pkbDelaySelInClick(QObject* Sender) {
    // Tag 0 selects the input panel; any other tag selects the output panel.
    if (TagOf(Sender) == 0)
        ShowOneOfTwoPanels("pkpDelayIn", "pkpDelayOut");
    else
        ShowOneOfTwoPanels("pkpDelayOut", "pkpDelayIn");
}

void TfmMain::pkbGainSelInClick(QObject* Sender) {
    // Tag 0 selects the input panel; any other tag selects the output panel.
    if (TagOf(Sender) == 0)
        ShowOneOfTwoPanels("pkpGainIn", "pkpGainOut");
    else
        ShowOneOfTwoPanels("pkpGainOut", "pkpGainIn");
}

}  // namespace kova::mainwindow
