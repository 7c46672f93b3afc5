#include "dialogs/TfmLinkSel.h"

#include <array>

namespace kova::dialogs {

namespace {
constexpr const char* kLetters = "ABCDEFGH";
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TfmLinkSel::TfmLinkSel(channels::TfmMainChannels& main) : TForm(nullptr), main_(main) {
    BindField("bnSet", &bnSet);
    BindField("bnExit", &bnExit);
    RegisterHandler("FormCreate", &TfmLinkSel::FormCreate);
    RegisterHandler("FormShow", &TfmLinkSel::FormShow);
    RegisterHandler("bnSetClick", &TfmLinkSel::bnSetClick);
    RegisterHandler("bnExitClick", &TfmLinkSel::bnExitClick);
    // Rows 2-8 of both grids; every button of a row shares its row's handler.
    for (int grid = 0; grid < 2; ++grid)
        for (int row = 1; row < 8; ++row) {
            const QString name = row == 7 ? ButtonName(grid, 7, 7) + "Click" : ButtonName(grid, row, 0) + "Click";
            AddHandler(name, QVariant::fromValue(TNotifyEvent(
                                 [this, grid, row](QObject* s) { RowClick(s, grid, row); }, name)));
        }
    LoadDefinition("fmLinkSel.kdf");
}

QString TfmLinkSel::ButtonName(int grid, int row, int column) {
    if (grid == 0) return QStringLiteral("pkb%1LinkIn%2").arg(QChar(kLetters[row])).arg(QChar(kLetters[column]));
    return QStringLiteral("pkb%1LinkOut%2").arg(row + 1).arg(column + 1);
}

TPkBmpButton* TfmLinkSel::Button(int grid, int row, int column) const {
    if (grid < 0 || grid > 1 || row < 0 || row > 7 || column < 0 || column > row) return nullptr;
    return FindComponentAs<TPkBmpButton>(ButtonName(grid, row, column));
}

void TfmLinkSel::FormCreate(QObject*) {
    // Every grid button looks like the first diagonal one when pressed or hovered.
    TPkBmpButton* model = Button(0, 0, 0);
    if (!model) return;
    for (int grid = 0; grid < 2; ++grid)
        for (int c = 0; c < 8; ++c)
            for (int r = c; r < 8; ++r) {
                TPkBmpButton* b = Button(grid, r, c);
                if (!b) return;
                b->Bitmaps()->SetDown(model->Bitmaps()->Down());
                b->Bitmaps()->SetHot(model->Bitmaps()->Hot());
                b->Bitmaps()->SetStayDown(model->Bitmaps()->StayDown());
            }
}

void TfmLinkSel::FormShow(QObject*) {
    SetCaption(Q(main_.LookupText("SID_LINK_TITLE")));
    bnSet->SetCaption(Q(main_.LookupText("SID_SET")));
    bnExit->SetCaption(Q(main_.LookupText("SID_EXIT")));
    Modified = 0;
}

void TfmLinkSel::RowClick(QObject* Sender, int grid, int row) {
    Modified = 1;
    if (row >= 7) return;  // no column lies below the last row
    auto* clicked = dynamic_cast<TControl*>(Sender);
    if (!clicked) return;
    const int tag = int(clicked->Tag());
    if (tag == row) {
        // The row's channel leads: its column below accepts members.
        for (int k = row + 1; k < 8; ++k)
            if (TPkBmpButton* b = Button(grid, k, row)) b->SetEnabled(true);
        return;
    }
    // The row's channel joins another group: it can no longer lead, and its members lead
    // themselves again.
    for (int k = row + 1; k < 8; ++k) {
        TPkBmpButton* b = Button(grid, k, row);
        if (!b) continue;
        b->SetEnabled(false);
        if (!b->Down()) continue;
        if (TPkBmpButton* diagonal = Button(grid, k, k)) {
            diagonal->SetDown(true);
            diagonal->Click();
        }
    }
}

void TfmLinkSel::ShowLinkMask(int channel, std::uint16_t mask) {
    if (channel < 0 || channel > 15) return;
    const int grid = channel / 8;
    const int column = channel % 8;
    for (int r = column; r < 8; ++r) {
        if (!(mask & (1u << r))) continue;
        TPkBmpButton* b = Button(grid, r, column);
        if (!b) return;
        b->SetDown(true);
        b->Click();
    }
}

void TfmLinkSel::ShowGroupLeaders() {
    for (int ch = 0; ch < 16; ++ch) {
        TPkBmpButton* diagonal = Button(ch / 8, ch % 8, ch % 8);
        if (!diagonal) return;
        const bool leads = diagonal->Down();
        main_.SetOverlayButtonsVisible(ch, leads);
        if (leads) main_.SetPageButtonCaption(ch, ch);
    }
}

void TfmLinkSel::ShowGroupMembers() {
    for (int ch = 0; ch < 16; ++ch) {
        const int grid = ch / 8, column = ch % 8;
        for (int r = column; r < 8; ++r) {
            TPkBmpButton* b = Button(grid, r, column);
            if (!b) return;
            if (b->Down()) main_.SetPageButtonCaption(ch, grid * 8 + r);
        }
    }
}

void TfmLinkSel::bnSetClick(QObject*) {
    // Each column's mask from its pressed buttons, the diagonal first, then downward.
    std::array<int, 16> masks{};
    for (int grid = 0; grid < 2; ++grid)
        for (int column = 0; column < 8; ++column)
            for (int r = column; r < 8; ++r) {
                TPkBmpButton* b = Button(grid, r, column);
                if (!b) return;  // an incomplete window: nothing more is done
                if (b->Down()) masks[std::size_t(grid * 8 + column)] |= 1 << r;
            }
    // A link change while connected is an operation: while another runs it would take over that
    // one's acknowledges. Asked before anything is sent or changed; refused, the grids show the
    // model's grouping again.
    bool changes = false;
    for (int ch = 0; ch < 16; ++ch) changes = changes || main_.GetLinkMask(ch) != masks[std::size_t(ch)];
    if (changes && main_.RefusedWhileAnotherRuns()) {
        ShowModelGrouping();
        Close();
        return;
    }
    bool changed = false;
    for (int leader = 0; leader < 16; ++leader) {
        const int grid = leader / 8, column = leader % 8;
        const int mask = masks[std::size_t(leader)];
        for (int r = column; r < 8; ++r) {
            if (!(mask & (1 << r)) || (main_.GetLinkMask(leader) & (1 << r))) continue;
            // A channel new to this group takes its leader's settings.
            const int member = grid * 8 + r;
            main_.SetPageButtonCaption(leader, member);
            main_.CopyChannel(leader, member, false);
            main_.MarkCurveDirty(member);
            changed = true;
        }
        if (main_.GetLinkMask(leader) != mask) {
            main_.SendLinkSetting(leader, std::uint16_t(mask));
            changed = true;
        }
    }
    if (changed) {
        main_.ApplyLinkChange();
        ShowGroupLeaders();
        if (auto* gain = main_.FindControlAs<TPkBmpButton>("pkbMenuGain")) {
            gain->Click();
            gain->SetDown(true);
        }
        main_.RefreshGainPageOverlays();
    }
    Close();
}

void TfmLinkSel::ShowModelGrouping() {
    for (int ch = 0; ch < 16; ++ch) ShowLinkMask(ch, std::uint16_t(main_.GetLinkMask(ch)));
}

void TfmLinkSel::bnExitClick(QObject*) {
    if (Modified == 1) ShowModelGrouping();
    Close();
}

}  // namespace kova::dialogs
