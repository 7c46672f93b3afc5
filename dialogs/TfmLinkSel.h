#pragma once
// The channel link window: two lower-triangular grids of buttons (inputs In1-In8, outputs
// Out1-Out8). The button in row r and column c, when down, makes channel r a member of the group
// led by channel c; a diagonal button down makes its channel a leader (alone or with members).
// Each row is one exclusive group, and a column below its diagonal is enabled only while its
// channel leads, so that only a leader takes members. Set turns the grids into link masks, gives
// every new member its leader's settings, sends the changed masks and brings the main window's page
// buttons and overlays up to date; Exit drops the changes. While connected, Set is refused with
// the information window while another operation runs, and then drops the changes as Exit does.
#include <QString>
#include <cstdint>

#include "channels/TfmMainChannels.h"
#include "kits/panels/PkBmpButton.h"
#include "platform/gui/Controls.h"

namespace kova::dialogs {

class TfmLinkSel : public TForm {
    Q_OBJECT
public:
    explicit TfmLinkSel(channels::TfmMainChannels& main);

    TPkBmpButton* bnSet = nullptr;
    TPkBmpButton* bnExit = nullptr;
    int Modified = 0;

    // Name of the grid button in row r, column c (0-7) of the input (0) or output (1) grid.
    static QString ButtonName(int grid, int row, int column);
    // The grid button of that row and column, or nullptr (also for column > row).
    TPkBmpButton* Button(int grid, int row, int column) const;

    // In channel's column (0-15), presses and clicks the button of every row from the diagonal
    // down whose bit is set in mask; other rows are not touched.
    void ShowLinkMask(int channel, std::uint16_t mask);
    // Overlay buttons shown for leaders and hidden for members; leaders' page captions.
    void ShowGroupLeaders();
    // Every pressed button's page caption ("3=1" for a member, "In1" on the diagonal).
    void ShowGroupMembers();
    // The grids show the model's grouping again (ShowLinkMask of every channel's mask).
    void ShowModelGrouping();

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void bnSetClick(QObject* Sender);
    void bnExitClick(QObject* Sender);
    // The row handlers: grid 0 or 1, row 1-7.
    void RowClick(QObject* Sender, int grid, int row);

private:
    channels::TfmMainChannels& main_;
};

}  // namespace kova::dialogs
