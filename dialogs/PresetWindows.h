#pragma once
// The preset windows: the store list (TfmStorePreset, rows U01..U21), the recall list
// (TfmRecallPreset, rows F00 and U01..U21) and the name window (TfmStoreName) that a click on a
// list row opens: in store mode it takes the new name and stores, in recall mode it shows the
// name and recalls. The lists keep their rows between showings; each row name is 14 bytes in
// the 8-bit code page, blank-padded, as the processor holds it.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <string>
#include <string_view>
#include <vector>

#include "kits/panels/PkBmpButton.h"
#include "links/TfmMainLinks.h"
#include "platform/gui/Controls.h"

namespace kova::dialogs {

inline constexpr std::size_t kPresetNameLength = 14;
inline constexpr const char* kDefaultPresetName = "Default Preset";

// The 14-byte form of a typed name: encoded to the 8-bit code page, cut to at most 14 bytes
// (never inside a double-byte character) and blank-padded to 14.
std::string PresetNameBytes(const QString& typed);

class TfmStoreName;

// Common part of the two lists.
class TfmPresetList : public TForm {
    Q_OBJECT
public:
    TfmPresetList(links::TfmMainLinks& main, bool recall);

    QLabel* imWorkStatusBase = nullptr;  // the background picture under the controls
    QLabel* lPresetSelect = nullptr;
    QTableWidget* vledPresetName = nullptr;
    TPkBmpButton* bnCancel = nullptr;
    TfmStoreName* NameWindow = nullptr;  // set by the entry point

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The 14 bytes of a row's name ("" for a row out of range).
    std::string RowName(int row) const;
    // The label of a row: "U01".., and "F00" for the recall list's row 0.
    QString RowLabel(int row) const;
    // Replaces a row's name (14 bytes; others are padded or cut). A row out of range is ignored.
    void SetRowName(int row, std::string_view name);
    // A click on a row: loads it into the name window and shows that window.
    void vledPresetNameSelectCell(int row);
    void FormShow();
    void bnCancelClick();

protected:
    links::TfmMainLinks& main_;
    bool recall_;

private:
    void ShowRow(int row);
    std::vector<std::string> rows_;
};

class TfmStorePreset : public TfmPresetList {
    Q_OBJECT
public:
    explicit TfmStorePreset(links::TfmMainLinks& main) : TfmPresetList(main, false) {}
};

class TfmRecallPreset : public TfmPresetList {
    Q_OBJECT
public:
    explicit TfmRecallPreset(links::TfmMainLinks& main) : TfmPresetList(main, true) {}
};

class TfmStoreName : public TForm {
    Q_OBJECT
public:
    explicit TfmStoreName(links::TfmMainLinks& main);

    QLabel* lblPresetName = nullptr;
    QLabel* lTitle = nullptr;
    QLineEdit* edName = nullptr;
    TPkBmpButton* btnOK = nullptr;
    TPkBmpButton* bnCancel = nullptr;
    TfmStorePreset* StoreList = nullptr;
    TfmRecallPreset* RecallList = nullptr;

    int Slot = 0;
    int StoreMode = 0;

    void SetName(std::string_view name);
    void SetSlot(int slot) { Slot = slot; }
    void SetStoreMode(int flag) { StoreMode = flag; }
    void FormShow();
    void FormActivate();
    void btnOKClick();
    void bnCancelClick() { Close(); }
    // Called by a list when its row click opens this window: for the double-click interval from
    // now on, its controls take no click.
    void OpenedByRowClick() { openedByClick_.start(); }

protected:
    // Drops the clicks on the controls within the double-click interval after a row click.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter acts as OK also where the name cannot be edited (recall mode).
    void keyPressEvent(QKeyEvent* event) override;

private:
    links::TfmMainLinks& main_;
    QElapsedTimer openedByClick_;
};

}  // namespace kova::dialogs
