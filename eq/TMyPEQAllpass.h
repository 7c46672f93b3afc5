// TMyPEQAllpass: the EQ band table. One row per band: number, frequency, Q and gain boxes (each
// with a spin button that also stores the row's position), a band-type list and a BYPASS
// button. The control owns the shown values, converts typed texts into stored positions (a
// rejected text shows the stored value again), keeps track of the row being worked on and
// reports every change through OnChange with itself as sender.
#pragma once

#include "kits/panels/PkButton.h"
#include "kits/panels/PkComboBox.h"
#include "kits/panels/PkLabel.h"
#include "kits/panels/PkPanels.h"

#include <QLineEdit>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kova::eq {

// A value box of the table: reports Enter, leaving and mouse presses.
class TBandEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TBandEdit(QWidget* parent);
  int Tag = 0;
  std::function<void(TBandEdit*)> OnEnter, OnExit;
  std::function<void(TBandEdit*, QMouseEvent*)> OnMouseDown;
  // The framework's text box font colour.
  void SetFontColor(TColor c);
  TColor FontColor() const { return fontColor_; }
  void SetBackColor(TColor c);

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

private:
  TColor fontColor_ = clWindowText;
};

// A spin button. While hidden it is only an integer store (no range); shown, its clicks step the
// position inside its range.
class TBandSpin : public TCustomControl {
  Q_OBJECT
public:
  TBandSpin(QWidget* parent, int min, int max, int position);
  int Tag = 0;
  int Position() const { return position_; }
  void SetPosition(int p);
  bool Limited() const { return limited_; }
  void SetLimited(bool on) { limited_ = on; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  // Click: +1 for the upper half, -1 for the lower.
  void Step(int direction);
  std::function<void(TBandSpin*)> OnStep;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  int min_, max_, position_;
  bool limited_ = false;
};

class TMyPEQAllpass : public TPkGroupBox {
  Q_OBJECT
  Q_PROPERTY(TNotifyEvent OnChange READ OnChange WRITE SetOnChange)
  Q_PROPERTY(bool UpdownVisable READ UpdownVisable WRITE SetUpdownVisable)
  Q_PROPERTY(bool TitleVisable READ TitleVisable WRITE SetTitleVisable)
  Q_PROPERTY(int TopBottomSpace READ TopBottomSpace WRITE SetTopBottomSpace)
  Q_PROPERTY(int ChannelNumber READ ChannelNumber WRITE SetChannelNumber)
  Q_PROPERTY(TColor LabelColor READ LabelColor WRITE SetLabelColor)
  Q_PROPERTY(TColor EditBackColor READ EditBackColor WRITE SetEditBackColor)
  Q_PROPERTY(TColor BypassBackColor READ BypassBackColor WRITE SetBypassBackColor)
  Q_PROPERTY(TMouseEvent OnEditMouseDown READ OnEditMouseDown WRITE SetOnEditMouseDown)
  Q_PROPERTY(TMouseWheelEvent OnPeqTypeMouseWheel READ OnPeqTypeMouseWheel WRITE SetOnPeqTypeMouseWheel)
  // What a window definition leaves out (not the values a new table starts with).
  Q_CLASSINFO("default:Height", "420")
  Q_CLASSINFO("default:UpdownVisable", "True")
  Q_CLASSINFO("default:TitleVisable", "False")
  Q_CLASSINFO("default:TopBottomSpace", "15")
  Q_CLASSINFO("default:ChannelNumber", "50")
  Q_CLASSINFO("default:LabelColor", "0")
  Q_CLASSINFO("default:EditBackColor", "clWindow")
  Q_CLASSINFO("default:BypassBackColor", "clWindow")

public:
  static constexpr int kRows = 50;
  static constexpr TColor kHighlight = TColorOf(0xB000);
  static constexpr TColor kBypassedColor = TColorOf(0x8080FF);

  explicit TMyPEQAllpass(IComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TMyPEQAllpass() override;

  // The band types the list offers and the limit of typed gains (plus or minus, dB).
  int TypeCount() const { return int(typeNames_.size()); }
  int GainLimit() const { return gainLimit_; }

  // ---- properties ----
  TNotifyEvent OnChange() const { return onChange_; }
  void SetOnChange(const TNotifyEvent& e) { onChange_ = e; }
  bool UpdownVisable() const { return updownVisable_; }
  void SetUpdownVisable(bool v);
  bool TitleVisable() const { return titleVisable_; }
  void SetTitleVisable(bool v);
  int TopBottomSpace() const { return topBottomSpace_; }
  void SetTopBottomSpace(int v) { topBottomSpace_ = v; }
  int ChannelNumber() const { return channelNumber_; }
  void SetChannelNumber(int v);
  TColor LabelColor() const { return labelColor_; }
  void SetLabelColor(TColor v);
  TColor EditBackColor() const { return editBackColor_; }
  void SetEditBackColor(TColor v);
  TColor BypassBackColor() const { return bypassBackColor_; }
  void SetBypassBackColor(TColor v);
  TMouseEvent OnEditMouseDown() const { return onEditMouseDown_; }
  void SetOnEditMouseDown(const TMouseEvent& e) { onEditMouseDown_ = e; }
  TMouseWheelEvent OnPeqTypeMouseWheel() const { return onPeqTypeMouseWheel_; }
  void SetOnPeqTypeMouseWheel(const TMouseWheelEvent& e) { onPeqTypeMouseWheel_ = e; }

  // ---- rows ----
  double GetFreqValue(int row) const;
  double GetQValue(int row) const;
  double GetGainValue(int row) const;
  int GetTypeValue(int row) const;
  bool GetBypassValue(int row) const { return bypassed_.at(row); }
  int GetNowIndex() const { return nowIndex_; }
  int GetPrevIndex() const { return prevIndex_; }
  int GetChannelNumber() const { return channelNumber_; }
  void SetFreqValue(int row, double hz);
  void SetQValue(int row, double qIndex);
  void SetGainValue(int row, double dB);
  void SetTypeValue(int row, int type);
  void SetBypassValue(int row, bool bypass);
  void SetEqParamValue(int row, double hz, double qIndex, double dB, int type, bool bypass);

  void SetNowIndex(int row);
  void SetColor(int row, TColor colour);
  Q_INVOKABLE void SetEqTypeString(const QString& text, int i);
  Q_INVOKABLE void SetBypassString(const QString& text);
  Q_INVOKABLE void ChangeLanguage();

  // Fires OnChange after colouring the BYPASS buttons; nothing without a handler.
  virtual void Change();

  // Stored positions and the children, for the owner's tests and the main window. Asking for a
  // row's child builds the controls of that row (and of the rows above it) if they do not exist
  // yet; the positions are read without building anything.
  int FrequencyPosition(int row) const;
  int QPosition(int row) const;
  int GainPosition(int row) const;
  TBandEdit* FrequencyBox(int row) const;
  TBandEdit* QBox(int row) const;
  TBandEdit* GainBox(int row) const;
  TBandSpin* FrequencySpin(int row) const;
  TBandSpin* QSpin(int row) const;
  TBandSpin* GainSpin(int row) const;
  TPkComboBox* TypeList(int row) const;
  TPkButton* BypassButton(int row) const;
  TPkLabel* NumberLabel(int row) const;
  // The horizontal middle, in the table's pixels, of column k of the rows at the table's
  // current width: 0 the band number, 1 frequency, 2 Q, 3 gain, 4 type, 5 bypass. Builds nothing.
  int ColumnCentre(int k) const;
  TPkLabel* TitleCaption(int i) const { return titles_.at(i); }
  // How many rows have their controls (always the first ones). A table builds a row's controls
  // only when the row is shown, worked on through its controls or asked for: the main window
  // shows 5 or 7 of the 50 rows.
  int BuiltRows() const { return builtRows_; }
  TColor NormalFontColor() const { return normalFontColor_; }

  // The full layout pass (only when the size changed since the last one).
  void LayoutRows();

protected:
  // A table with its own list of band types and gain limit (a narrower equaliser).
  TMyPEQAllpass(IComponent* owner, QWidget* parent, const std::vector<QString>& typeNames, int gainLimit);
  void Paint() override;
  void Resized() override;
  void showEvent(QShowEvent* e) override;

private:
  void MakeCurrent(int row);
  void FrequencyEntry(TBandEdit* box);
  void QEntry(TBandEdit* box, bool leaving);
  void GainEntry(TBandEdit* box);
  void EditMouseDown(TBandEdit* box, QMouseEvent* e);
  void ShowStored(TBandEdit* box);
  // The type names as the lists take them.
  QStringList TypeNameList() const;
  // The row's list refilled with names (its selection kept) and its bypass caption.
  void RefillTexts(int row, const QStringList& names);
  void ApplyLayout(int row);
  void PlaceTitles(int W, int H, bool constructing);
  void PlaceRow(int row, int W, int H, int top, bool updown);
  // Builds the controls of rows up to and including `row` (which must be 0 to 49).
  void BuildRowsThrough(int row) const;
  void BuildRow(int row);
  void ColourEdits(int row, TColor colour);
  void ColourBypass(int row, TColor colour);
  // True when the row's controls exist; throws std::out_of_range for a row outside 0 to 49.
  bool Built(int row) const;
  void StoreFrequency(int row, int position);
  void StoreFrequencyText(int row);
  void StoreQ(int row, int position);
  void StoreGain(int row, int position, const QString& text);
  void StoreType(int row, int type);
  QString FrequencyTextOf(int position) const;

  // The values of a row whose controls do not exist yet: what its spin buttons, value boxes and
  // type list would hold. Once the row is built its controls hold them.
  struct RowState {
    int freq = 0, q = 20, gain = 0;
    int type = 1;
    QString freqText, qText, gainText;
    // What the row's list and bypass button were last given.
    QStringList typeNames;
    QString bypassCaption;
    // The colours the row's boxes (text and back) and bypass button were last given, if any.
    std::optional<TColor> fontColour, editColour, bypassColour;
  };
  std::array<RowState, kRows> state_;
  int builtRows_ = 0;
  // A full layout pass has run since construction: rows not shown by it are hidden far below.
  bool laidOut_ = false;
  // The last layout pass: row width and height, top of the first row, spin buttons shown, and
  // how many rows it shows.
  struct RowLayout {
    int W = 0, H = 0, top = 0;
    bool updown = false;
    int rows = 0;
  } layout_;

  std::array<TPkLabel*, 6> titles_{};
  std::array<TBandEdit*, kRows> freqEdit_{}, qEdit_{}, gainEdit_{};
  std::array<TPkLabel*, kRows> numberLabel_{};
  std::array<TBandSpin*, kRows> freqSpin_{}, qSpin_{}, gainSpin_{};
  std::array<QWidget*, kRows> freqFrame_{}, qFrame_{}, gainFrame_{};
  std::array<TPkComboBox*, kRows> typeList_{};
  std::array<TPkButton*, kRows> bypassButton_{};
  std::array<bool, kRows> bypassed_{};
  bool titleVisable_ = false, updownVisable_ = false;
  int topBottomSpace_ = 15, channelNumber_ = kRows;
  TColor labelColor_ = TColorOf(0), editBackColor_ = TColorOf(0), bypassBackColor_ = TColorOf(0);
  int layoutWidth_ = 490, layoutHeight_ = 420;
  int nowIndex_ = 0, prevIndex_ = 0;
  std::vector<QString> typeNames_;
  int gainLimit_ = 12;
  QString bypassCaption_;
  TColor normalFontColor_ = TColorOf(0);
  int titleRowHeight_ = 0;
  TNotifyEvent onChange_;
  TMouseEvent onEditMouseDown_;
  TMouseWheelEvent onPeqTypeMouseWheel_;
};

// The shared type names and bypass caption every table starts with.
const std::vector<QString>& DefaultPeqTypeNames();
const QString& DefaultBypassCaption();

// The band table of equalisers with five band types and a gain range of plus or minus 6 dB.
class TMyPEQGain6dB : public TMyPEQAllpass {
  Q_OBJECT
public:
  explicit TMyPEQGain6dB(IComponent* owner = nullptr, QWidget* parent = nullptr);
};

// The type names every five-type table starts with.
const std::vector<QString>& DefaultGain6dBTypeNames();

}  // namespace kova::eq
