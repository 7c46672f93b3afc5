/*
 * Implements the EQ band table and its row controls: value boxes that report Enter, leaving and
 * presses, spin buttons that store integer positions, and the shared default type names. A row's
 * values live in state_ until BuildRowsThrough builds its controls, always in order from row 0,
 * and after that the controls hold them, so every getter, Store helper and colour helper branches
 * on Built. LayoutRows records each pass in layout_, and ApplyLayout places a built row from that
 * record or hides it, so a row built later lands where the pass would have put it. Typed text is
 * parsed on Enter or on leaving a box, user actions mark the current row through MakeCurrent, and
 * each change ends in Change, which recolours the BYPASS buttons and fires OnChange.
 */
#include "eq/TMyPEQAllpass.h"

#include "eq/response/BandText.h"
#include "eq/response/ResponseTables.h"
#include "platform/gui/Application.h"
#include "protocol/ValueScales.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace kova::eq {

namespace {

// Height of each value box; the spin button takes 2 pixels less and its frame the same height.
constexpr int kEditHeight = 21;
constexpr int kSpinWidth = 20;
// Printable keys are refused once the box would hold more than this many characters (see
// keyPressEvent).
constexpr int kMaxTyped = 7;


// Turns 8-bit text from the band text helpers into a QString.
QString Latin(const std::string& s) { return QString::fromLatin1(s.c_str()); }

// The box's text as 8-bit text.
std::string EightBit(const QString& s) { return s.toLatin1().toStdString(); }

TShiftState ShiftOf(QMouseEvent* e) { return ShiftStateOf(e->modifiers(), e->buttons()); }

// Any button other than right or middle, including none, is reported as left.
TMouseButton ButtonOf(QMouseEvent* e) {
  return e->button() == Qt::RightButton ? mbRight : e->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// A rectangle outline in a system colour: the frame around a spin button.
class TSpinFrame : public TCustomControl {
public:
  explicit TSpinFrame(QWidget* parent) : TCustomControl(nullptr, parent) {}

protected:
  void Paint() override {
    // The frame is the spin's size plus one pixel on each side (see PlaceRow).
    Canvas()->Brush()->SetColor(clGradientActiveCaption);
    Canvas()->FrameRect(ClientRect());
  }
};

}  // namespace

const std::vector<QString>& DefaultPeqTypeNames() {
  static const std::vector<QString> names = {
      QStringLiteral(" Peak       "), QStringLiteral(" Low Shelf  "), QStringLiteral(" High Shelf "),
      QStringLiteral(" Low Cut    "), QStringLiteral(" High Cut   "), QStringLiteral(" Allpass 1  "),
      QStringLiteral(" Allpass 2  ")};
  return names;
}

const std::vector<QString>& DefaultGain6dBTypeNames() {
  // The first five names of the full list, from Peak to High Cut, without the two allpass types;
  // built once on first use.
  static const std::vector<QString> names(DefaultPeqTypeNames().begin(), DefaultPeqTypeNames().begin() + 5);
  return names;
}

const QString& DefaultBypassCaption() {
  static const QString caption = QStringLiteral("   BYPASS   ");
  return caption;
}

// ---------------------------------------------------------------- TBandEdit

TBandEdit::TBandEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignCenter);
}

void TBandEdit::SetFontColor(TColor c) {
  // Remembered so FontColor can report it; LayoutRows reads row 0's colour through it as the
  // normal text colour.
  fontColor_ = c;
  QPalette p = palette();
  p.setColor(QPalette::Text, ToQColor(c));
  setPalette(p);
}

void TBandEdit::SetBackColor(TColor c) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(c));
  setPalette(p);
}

void TBandEdit::keyPressEvent(QKeyEvent* e) {
  // Enter is not passed on to the line edit; only OnEnter sees it.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    GuardedCall([&] {
      if (OnEnter) OnEnter(this);
    });
    return;
  }
  // At most 7 characters can be typed (a value set by the table may be longer).
  const QString typed = e->text();
  // The selection is subtracted because typing replaces it: "1.00kHz" (7 characters) with 2
  // selected gives 5, so the key is accepted.
  if (!typed.isEmpty() && typed[0].isPrint() && text().size() - selectedText().size() >= kMaxTyped) return;
  QLineEdit::keyPressEvent(e);
}

void TBandEdit::focusOutEvent(QFocusEvent* e) {
  // The base class runs first, so OnExit sees the box already without focus.
  QLineEdit::focusOutEvent(e);
  GuardedCall([&] {
    if (OnExit) OnExit(this);
  });
}

void TBandEdit::mousePressEvent(QMouseEvent* e) {
  // The handler runs before the line edit handles the press, so the table's current row is set
  // first.
  GuardedCall([&] {
    if (OnMouseDown) OnMouseDown(this, e);
  });
  QLineEdit::mousePressEvent(e);
}

// ---------------------------------------------------------------- TBandSpin

TBandSpin::TBandSpin(QWidget* parent, int min, int max, int position)
    : TCustomControl(nullptr, parent), min_(min), max_(max), position_(position) {}

// Only a limited spin is held to its range; an unlimited one stores any integer.
void TBandSpin::SetPosition(int p) { position_ = limited_ ? std::clamp(p, min_, max_) : p; }

void TBandSpin::Step(int direction) {
  SetPosition(position_ + direction);
  if (OnStep) OnStep(this);
}

// A horizontal line splits the button in half; the upper triangle points up and the lower one
// down, matching the halves MouseDown steps by.
void TBandSpin::Paint() {
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(0, h / 2);
  c->LineTo(w, h / 2);
  c->Brush()->SetColor(clBtnText);
  c->Pen()->SetColor(clBtnText);
  const int cx = w / 2;
  c->Polygon({{cx - 3, h / 4 + 2}, {cx + 3, h / 4 + 2}, {cx, h / 4 - 1}});
  c->Polygon({{cx - 3, 3 * h / 4 - 2}, {cx + 3, 3 * h / 4 - 2}, {cx, 3 * h / 4 + 1}});
}

void TBandSpin::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // With a height of 19, y from 0 to 8 steps up and y from 9 down steps down; other buttons do not
  // step.
  if (button == mbLeft) Step(y < Height() / 2 ? 1 : -1);
}

// ---------------------------------------------------------------- construction

TMyPEQAllpass::TMyPEQAllpass(IComponent* owner, QWidget* parent)
    : TMyPEQAllpass(owner, parent, DefaultPeqTypeNames(), 12) {}

// Same table with the five-type list and gains limited to plus or minus 6 dB, so gain positions
// run from -60 to 60.
TMyPEQGain6dB::TMyPEQGain6dB(IComponent* owner, QWidget* parent)
    : TMyPEQAllpass(owner, parent, DefaultGain6dBTypeNames(), 6) {}

namespace {
// Where the constructor places the rows: the size it gives the table (490 x 420) with no title
// row and the starting top and bottom space.
constexpr int kInitialW = (490 - 68) / 5;
// With the 490 x 420 size: W = 422 / 5 = 84 and H = 389 / 50 = 7 pixels per row.
constexpr int kInitialH = (420 - 15 - 0 - 16) / TMyPEQAllpass::kRows;
constexpr int kInitialTop = 15;
}  // namespace

TMyPEQAllpass::TMyPEQAllpass(IComponent* owner, QWidget* parent, const std::vector<QString>& typeNames,
                             int gainLimit)
    : TPkGroupBox(owner, parent), gainLimit_(gainLimit) {
  SetCaption(QString());
  // The remembered layout size equals the size set here, so LayoutRows does nothing until the
  // table's size differs from 490 x 420.
  SetBounds(Left(), Top(), 490, 420);
  layoutWidth_ = 490;
  layoutHeight_ = 420;
  titleRowHeight_ = 0;
  static const char* const kTitles[] = {"EQ", "Frequency", "Q", "Gain", "Type", "Bypass"};
  for (int i = 0; i < 6; ++i) {
    auto* t = new TPkLabel(nullptr, this);
    t->SetAutoSize(false);
    t->SetTransparent(true);
    t->SetAlignment(PkPanelEnums::taCenter);
    t->SetCaption(QString::fromLatin1(kTitles[i]));
    titles_[i] = t;
  }
  // While constructing, the first title sits at left 8 instead of 12.
  PlaceTitles(kInitialW, kInitialH, true);
  // The rows' controls are made when a row is first shown or asked for (BuildRow); until then
  // each row keeps the values its controls would start with.
  // What the window creation does: the shared texts; every row's list is filled with these
  // names and type 1 is selected when the row is built.
  typeNames_ = typeNames;
  bypassCaption_ = DefaultBypassCaption();
  // Every row starts at Q position 20, the same default as RowState::q.
  const QString qText = Latin(BandQText(20));
  const QStringList names = TypeNameList();
  for (int row = 0; row < kRows; ++row) {
    RowState& st = state_[row];
    // Each row's start texts; once the row is built its boxes get these texts.
    st.freqText = QString::number(row);
    st.qText = qText;
    st.gainText = QStringLiteral("0dB");
    st.typeNames = names;
    st.bypassCaption = bypassCaption_;
  }
}

bool TMyPEQAllpass::Built(int row) const {
  (void)state_.at(static_cast<std::size_t>(row));
  // Rows are built only from builtRows_ upward, so every row below it has its controls.
  return row < builtRows_;
}

void TMyPEQAllpass::BuildRowsThrough(int row) const {
  if (Built(row)) return;
  // The const getters build rows too, so the build goes through a non-const pointer.
  auto* self = const_cast<TMyPEQAllpass*>(this);
  while (self->builtRows_ <= row) self->BuildRow(self->builtRows_);
}

// Makes the controls of the next row, holding the row's values, where and as the constructor
// would have left them and the layout passes since then would have moved them: a row that is
// built now was never shown, so after a layout pass it lies hidden far below.
void TMyPEQAllpass::BuildRow(int row) {
  // The state is read only here; once the row is built its controls hold the values and state_ for
  // the row is no longer written.
  const RowState& st = state_[row];
  auto* label = new TPkLabel(nullptr, this);
  label->Font()->SetSize(12);
  label->Font()->SetColor(TColorOf(BandColorOf(row)));
  label->SetTransparent(true);
  label->SetAutoSize(false);
  label->SetAlignment(PkPanelEnums::taCenter);
  label->SetCaption(QString::number(row + 1));
  numberLabel_[row] = label;

  auto makeBox = [&](std::array<TBandEdit*, kRows>& boxes, std::array<TBandSpin*, kRows>& spins,
                     std::array<QWidget*, kRows>& frames, int min, int max, int position, const QString& text) {
    auto* box = new TBandEdit(this);
    // The callbacks find their row through Tag, not through the box pointer.
    box->Tag = row;
    box->setText(text);
    box->OnMouseDown = [this](TBandEdit* b, QMouseEvent* e) { EditMouseDown(b, e); };
    boxes[row] = box;
    auto* spin = new TBandSpin(this, min, max, position);
    spin->Tag = row;
    // Spins are made hidden and limited only while spin buttons are shown; ApplyLayout shows them
    // when the last pass had them on.
    spin->SetLimited(updownVisable_);
    spin->setVisible(false);
    spins[row] = spin;
    auto* frame = new TSpinFrame(this);
    frame->setVisible(false);
    frames[row] = frame;
  };
  makeBox(freqEdit_, freqSpin_, freqFrame_, -170, 130, st.freq, st.freqText);
  makeBox(qEdit_, qSpin_, qFrame_, 0, 100, st.q, st.qText);
  // Gain positions are tenths of a dB: with a limit of 12 they run from -120 to 120.
  makeBox(gainEdit_, gainSpin_, gainFrame_, -10 * gainLimit_, 10 * gainLimit_, st.gain, st.gainText);
  freqEdit_[row]->OnEnter = [this](TBandEdit* b) { FrequencyEntry(b); };
  freqEdit_[row]->OnExit = [this](TBandEdit* b) { FrequencyEntry(b); };
  // The Q parser is told whether the box is being left (true) or Enter was pressed (false).
  qEdit_[row]->OnEnter = [this](TBandEdit* b) { QEntry(b, false); };
  qEdit_[row]->OnExit = [this](TBandEdit* b) { QEntry(b, true); };
  gainEdit_[row]->OnEnter = [this](TBandEdit* b) { GainEntry(b); };
  gainEdit_[row]->OnExit = [this](TBandEdit* b) { GainEntry(b); };
  freqSpin_[row]->OnStep = [this](TBandSpin* s) {
    freqEdit_[s->Tag]->setText(FrequencyTextOf(s->Position()));
    MakeCurrent(s->Tag);
    Change();
    // A hidden spin, used only as a store, is not given focus.
    if (s->isVisible()) s->setFocus();
  };
  qSpin_[row]->OnStep = [this](TBandSpin* s) {
    qEdit_[s->Tag]->setText(Latin(BandQText(s->Position())));
    MakeCurrent(s->Tag);
    Change();
    if (s->isVisible()) s->setFocus();
  };
  gainSpin_[row]->OnStep = [this](TBandSpin* s) {
    gainEdit_[s->Tag]->setText(Latin(BandGainText(s->Position() / 10.0)));
    MakeCurrent(s->Tag);
    Change();
    if (s->isVisible()) s->setFocus();
  };

  auto* list = new TPkComboBox(nullptr, this, PkComboEnums::csDropDownList);
  list->SetTag(row);
  list->SetOnChange(TNotifyEvent([this, row](QObject*) {
    MakeCurrent(row);
    Change();
  }));
  list->SetOnMouseWheel(TMouseWheelEvent([this](QObject* sender, TShiftState shift, int delta, TPoint pos, bool& handled) {
    onPeqTypeMouseWheel_(sender, shift, delta, pos, handled);
  }));
  list->SetItemsList(st.typeNames);
  // A stored type of -1 leaves the list with nothing selected.
  list->SetItemIndex(st.type);
  typeList_[row] = list;

  auto* button = new TPkButton(nullptr, this);
  button->SetThemeAware(false);
  button->SetTag(row);
  button->SetCaption(st.bypassCaption);
  button->SetOnClick(TNotifyEvent([this, row](QObject*) {
    MakeCurrent(row);
    bypassed_[row] = !bypassed_[row];
    ColourBypass(row, bypassed_[row] ? kBypassedColor : bypassBackColor_);
    Change();
  }));
  bypassButton_[row] = button;
  // Set before the stored colours are applied: the colour helpers check Built and would otherwise
  // only store the colour again.
  builtRows_ = row + 1;
  if (st.fontColour)
    for (TBandEdit* b : {freqEdit_[row], qEdit_[row], gainEdit_[row]}) b->SetFontColor(*st.fontColour);
  if (st.editColour) ColourEdits(row, *st.editColour);
  if (st.bypassColour) ColourBypass(row, *st.bypassColour);
  // The constructor's geometry first, so a row built before any layout pass sits where the
  // constructor would have placed it.
  PlaceRow(row, kInitialW, kInitialH, kInitialTop, false);

  if (laidOut_) {
    // Where the last layout pass would have put it: shown in its place, or hidden far below.
    ApplyLayout(row);
  } else if (isVisible()) {
    // Children made after the table is shown are not shown with it.
    for (QWidget* w : std::initializer_list<QWidget*>{label, freqEdit_[row], qEdit_[row], gainEdit_[row], list, button})
      w->setVisible(true);
  }
}

TMyPEQAllpass::~TMyPEQAllpass() = default;

// A row's colours; a row without controls keeps them for when it is built.
void TMyPEQAllpass::ColourEdits(int row, TColor colour) {
  if (!Built(row)) {
    state_[row].editColour = colour;
    return;
  }
  for (TBandEdit* b : {freqEdit_[row], qEdit_[row], gainEdit_[row]}) b->SetBackColor(colour);
  // The list takes the same back colour as the row's boxes.
  typeList_[row]->TControl::SetColor(colour);
}

void TMyPEQAllpass::ColourBypass(int row, TColor colour) {
  if (!Built(row)) {
    state_[row].bypassColour = colour;
    return;
  }
  bypassButton_[row]->TControl::SetColor(colour);
}

QStringList TMyPEQAllpass::TypeNameList() const { return QStringList(typeNames_.begin(), typeNames_.end()); }

void TMyPEQAllpass::RefillTexts(int row, const QStringList& names) {
  if (!Built(row)) {
    state_[row].typeNames = names;
    state_[row].bypassCaption = bypassCaption_;
    return;
  }
  // The selection index is kept across the refill, so a language change does not change the band
  // type.
  const int index = typeList_[row]->ItemIndex();
  typeList_[row]->SetItemsList(names);
  typeList_[row]->SetItemIndex(index);
  bypassButton_[row]->SetCaption(bypassCaption_);
}

void TMyPEQAllpass::PlaceTitles(int W, int H, bool constructing) {
  for (int i = 0; i < 6; ++i) {
    TPkLabel* t = titles_[i];
    t->setVisible(titleVisable_);
    // With W = 84, title 1 starts at 8 + 0 + 33 = 41 and title 2 at 16 + 84 + 33 = 133.
    const int left = i == 0 ? (constructing ? 8 : 12) : 8 * i + (i - 1) * W + 33;
    t->SetBounds(left, topBottomSpace_, i == 0 ? 20 : W - 15, H);
  }
}

// One row at its place; rows from ChannelNumber on are hidden far below.
void TMyPEQAllpass::PlaceRow(int row, int W, int H, int top, bool updown) {
  // With top 15, H = 77 and row 2, the label's top is 15 + 154 + 8 = 177; the boxes sit one pixel
  // higher.
  const int labelTop = top + H * row + 8;
  numberLabel_[row]->SetBounds(12, labelTop, 20, std::max(1, H));
  const int t0 = labelTop - 1;
  const int boxW = updown ? W - 20 : W;
  const int lefts[3] = {40, W + 48, 2 * W + 56};
  TBandEdit* boxes[3] = {freqEdit_[row], qEdit_[row], gainEdit_[row]};
  TBandSpin* spins[3] = {freqSpin_[row], qSpin_[row], gainSpin_[row]};
  QWidget* frames[3] = {freqFrame_[row], qFrame_[row], gainFrame_[row]};
  for (int k = 0; k < 3; ++k) {
    boxes[k]->setGeometry(lefts[k], t0, std::max(1, boxW), kEditHeight);
    // Equal to the box's left plus its width, so the spin sits just right of its box; with W = 84
    // and spins shown, the frequency box spans 40 to 104 and its spin 104 to 124.
    const int spinLeft = lefts[k] + boxW - kSpinWidth + 20;
    spins[k]->setGeometry(spinLeft, t0 + 1, kSpinWidth, kEditHeight - 2);
    frames[k]->setGeometry(spinLeft - 1, t0, kSpinWidth + 2, kEditHeight);
  }
  // A drop-down list takes the height of its font, whatever height it is given.
  typeList_[row]->SetBounds(3 * W + 64, t0, W + 8, kEditHeight);
  // The width is kept at least 1 so a very narrow table does not give a control a zero or negative
  // width.
  bypassButton_[row]->SetBounds(4 * W + 78, t0, std::max(1, W - 14), kEditHeight);
}

int TMyPEQAllpass::ColumnCentre(int k) const {
  // The spans PlaceRow gives the row's controls.
  const int W = (Width() - 68) / 5;
  const int boxW = updownVisable_ ? W - 20 : W;
  switch (k) {
    // The middle of the number label, which sits at left 12 with width 20.
    case 0: return 12 + 10;
    case 1: return 40 + boxW / 2;
    case 2: return W + 48 + boxW / 2;
    case 3: return 2 * W + 56 + boxW / 2;
    case 4: return 3 * W + 64 + (W + 8) / 2;
    default: return 4 * W + 78 + std::max(1, W - 14) / 2;
  }
}

// ---------------------------------------------------------------- layout

void TMyPEQAllpass::Paint() { TPkGroupBox::Paint(); }

void TMyPEQAllpass::Resized() {
  TPkGroupBox::Resized();
  LayoutRows();
}

void TMyPEQAllpass::showEvent(QShowEvent* e) {
  TPkGroupBox::showEvent(e);
  // The layout pass runs before the build so the rows to build are taken from the new pass.
  GuardedCall([this] {
    LayoutRows();
    // The rows the last layout pass shows get their controls now.
    if (laidOut_) BuildRowsThrough(layout_.rows - 1);
  });
}

// A hidden table lays out only the rows that have controls; the others are built, in their
// place, when the table is shown or a row is asked for.
void TMyPEQAllpass::LayoutRows() {
  // Only a size change starts a pass; the property setters that call this do nothing more while
  // the size is unchanged.
  if (Width() == layoutWidth_ && Height() == layoutHeight_) return;
  titleRowHeight_ = titleVisable_ ? 13 : 0;
  layoutWidth_ = Width();
  layoutHeight_ = Height();
  // Row 0's colour, or the colour its box would be made with.
  normalFontColor_ = Built(0) ? freqEdit_[0]->FontColor() : clWindowText;
  // At least 1 so the division for the row height never divides by zero.
  const int n = std::max(1, channelNumber_);
  layout_.W = (Width() - 68) / 5;
  // With height 420, space 15, titles hidden and 5 rows: (420 - 15 - 0 - 16) / 5 = 77 pixels per
  // row.
  layout_.H = (Height() - topBottomSpace_ - titleRowHeight_ - 16) / n;
  layout_.top = topBottomSpace_ + titleRowHeight_;
  layout_.updown = updownVisable_;
  layout_.rows = channelNumber_;
  PlaceTitles(layout_.W, layout_.H, false);
  laidOut_ = true;
  // Built rows past the row count are visited too, so ApplyLayout hides them.
  const int last = std::max(channelNumber_, builtRows_);
  const QStringList names = TypeNameList();
  for (int row = 0; row < last; ++row) {
    // Only rows inside the count are refilled; rows past it keep their old texts.
    if (row < channelNumber_) RefillTexts(row, names);
    if (Built(row)) ApplyLayout(row);
  }
  // A hidden table builds nothing here; showEvent builds the rows when it is shown.
  if (isVisible()) BuildRowsThrough(layout_.rows - 1);
}

// One built row as the last layout pass leaves it: rows from the pass's row count on are
// hidden far below.
void TMyPEQAllpass::ApplyLayout(int row) {
  // Rows inside the count are placed with the recorded geometry and their spins shown only if the
  // pass had spin buttons on.
  if (row < layout_.rows) {
    PlaceRow(row, layout_.W, layout_.H, layout_.top, layout_.updown);
    for (TBandSpin* s : {freqSpin_[row], qSpin_[row], gainSpin_[row]}) s->setVisible(layout_.updown);
    for (QWidget* f : {freqFrame_[row], qFrame_[row], gainFrame_[row]}) f->setVisible(layout_.updown);
    for (QWidget* w : std::initializer_list<QWidget*>{numberLabel_[row], freqEdit_[row], qEdit_[row], gainEdit_[row],
                                                       typeList_[row], bypassButton_[row]})
      w->setVisible(true);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{numberLabel_[row], freqEdit_[row], qEdit_[row], gainEdit_[row],
                                                     freqSpin_[row], qSpin_[row], gainSpin_[row], freqFrame_[row],
                                                     qFrame_[row], gainFrame_[row], typeList_[row], bypassButton_[row]}) {
    w->setVisible(false);
    // Kept at its x but moved to y 10000, out of the table's area.
    w->move(w->x(), 10000);
  }
}

// ---------------------------------------------------------------- properties

void TMyPEQAllpass::SetUpdownVisable(bool v) {
  if (v == updownVisable_) return;
  // All rows in the count get controls so their spins can be shown; rows built here take the old
  // limit and the loop below sets the new one.
  BuildRowsThrough(channelNumber_ - 1);
  for (int row = 0; row < channelNumber_; ++row)
    for (TBandSpin* s : {freqSpin_[row], qSpin_[row], gainSpin_[row]}) s->setVisible(v);
  // Rows not built yet take the limit when they are built.
  for (int row = 0; row < builtRows_; ++row)
    for (TBandSpin* s : {freqSpin_[row], qSpin_[row], gainSpin_[row]}) s->SetLimited(v);
  // Stored after the loops, so the limit loop above is what updates rows built in this call.
  updownVisable_ = v;
  LayoutRows();
}

void TMyPEQAllpass::SetTitleVisable(bool v) {
  if (v == titleVisable_) return;
  for (TPkLabel* t : titles_) t->setVisible(v);
  titleVisable_ = v;
  LayoutRows();
}

void TMyPEQAllpass::SetChannelNumber(int v) {
  if (v == channelNumber_) return;
  // The layout divides by the row count: at least one row.
  channelNumber_ = std::clamp(v, 1, kRows);
  // Change recolours the BYPASS buttons of the rows under the new count, if a handler is set.
  Change();
}

void TMyPEQAllpass::SetLabelColor(TColor v) {
  if (v == labelColor_) return;
  // The labels change colour at once; the following LayoutRows only lays out again if the size
  // changed.
  for (TPkLabel* t : titles_) t->Font()->SetColor(v);
  labelColor_ = v;
  LayoutRows();
}

void TMyPEQAllpass::SetEditBackColor(TColor v) {
  if (v == editBackColor_) return;
  editBackColor_ = v;
  // Only rows inside the count are recoloured; unbuilt ones store the colour for BuildRow.
  for (int row = 0; row < channelNumber_; ++row) ColourEdits(row, v);
  LayoutRows();
}

void TMyPEQAllpass::SetBypassBackColor(TColor v) {
  if (v == bypassBackColor_) return;
  bypassBackColor_ = v;
  for (int row = 0; row < channelNumber_; ++row) ColourBypass(row, v);
  LayoutRows();
}

// ---------------------------------------------------------------- rows

int TMyPEQAllpass::FrequencyPosition(int row) const { return Built(row) ? freqSpin_[row]->Position() : state_[row].freq; }
// Like FrequencyPosition, reads the spin or the stored state without building the row.
int TMyPEQAllpass::QPosition(int row) const { return Built(row) ? qSpin_[row]->Position() : state_[row].q; }
int TMyPEQAllpass::GainPosition(int row) const { return Built(row) ? gainSpin_[row]->Position() : state_[row].gain; }

TBandEdit* TMyPEQAllpass::FrequencyBox(int row) const { return BuildRowsThrough(row), freqEdit_[row]; }
TBandEdit* TMyPEQAllpass::QBox(int row) const { return BuildRowsThrough(row), qEdit_[row]; }
TBandEdit* TMyPEQAllpass::GainBox(int row) const { return BuildRowsThrough(row), gainEdit_[row]; }
TBandSpin* TMyPEQAllpass::FrequencySpin(int row) const { return BuildRowsThrough(row), freqSpin_[row]; }
TBandSpin* TMyPEQAllpass::QSpin(int row) const { return BuildRowsThrough(row), qSpin_[row]; }
TBandSpin* TMyPEQAllpass::GainSpin(int row) const { return BuildRowsThrough(row), gainSpin_[row]; }
TPkComboBox* TMyPEQAllpass::TypeList(int row) const { return BuildRowsThrough(row), typeList_[row]; }
TPkButton* TMyPEQAllpass::BypassButton(int row) const { return BuildRowsThrough(row), bypassButton_[row]; }
TPkLabel* TMyPEQAllpass::NumberLabel(int row) const { return BuildRowsThrough(row), numberLabel_[row]; }

double TMyPEQAllpass::GetFreqValue(int row) const {
  // Position 0 gives 1000 Hz; each step multiplies the frequency by the grid base.
  return 1000 * std::pow(protocol::FREQ_GRID_BASE, FrequencyPosition(row));
}
double TMyPEQAllpass::GetQValue(int row) const {
  // An unlimited spin may hold any position, so the index is held to the table's 0 to 100 range.
  return protocol::QTable[static_cast<std::size_t>(std::clamp(QPosition(row), 0, 100))];
}
// A position of 35 gives 3.5 dB.
double TMyPEQAllpass::GetGainValue(int row) const { return GainPosition(row) * 0.1; }
// -1 when the list selects nothing.
int TMyPEQAllpass::GetTypeValue(int row) const { return Built(row) ? typeList_[row]->ItemIndex() : state_[row].type; }

// The row's stored positions, texts and type, in its controls when they exist. A spin button
// limits its position to its range while the spin buttons are shown; the list selects nothing
// for a type it does not hold.
void TMyPEQAllpass::StoreFrequency(int row, int position) {
  // The unbuilt branch applies the same range the frequency spin would apply while limited.
  if (Built(row)) freqSpin_[row]->SetPosition(position);
  else state_[row].freq = updownVisable_ ? std::clamp(position, -170, 130) : position;
}

void TMyPEQAllpass::StoreQ(int row, int position) {
  if (Built(row)) {
    qSpin_[row]->SetPosition(position);
    // The Q text follows the stored position, which may have been limited.
    qEdit_[row]->setText(Latin(BandQText(qSpin_[row]->Position())));
    return;
  }
  state_[row].q = updownVisable_ ? std::clamp(position, 0, 100) : position;
  state_[row].qText = Latin(BandQText(state_[row].q));
}

void TMyPEQAllpass::StoreGain(int row, int position, const QString& text) {
  if (Built(row)) {
    gainSpin_[row]->SetPosition(position);
    gainEdit_[row]->setText(text);
    return;
  }
  // Unlike the Q text, the gain text is stored as given, not rebuilt from the limited position.
  state_[row].gain = updownVisable_ ? std::clamp(position, -10 * gainLimit_, 10 * gainLimit_) : position;
  state_[row].gainText = text;
}

void TMyPEQAllpass::StoreType(int row, int type) {
  if (Built(row)) {
    typeList_[row]->SetItemIndex(type);
    return;
  }
  // Mirrors the list, which selects nothing for an index it does not hold.
  state_[row].type = type >= 0 && type < int(state_[row].typeNames.size()) ? type : -1;
}

// The frequency text follows the stored position (which may have been limited).
QString TMyPEQAllpass::FrequencyTextOf(int position) const {
  return Latin(BandFrequencyText(1000 * std::pow(protocol::FREQ_GRID_BASE, position)));
}

void TMyPEQAllpass::SetFreqValue(int row, double hz) {
  // The text is set afterwards so it follows the stored, possibly limited, position.
  StoreFrequency(row, FrequencyPositionOf(hz));
  StoreFrequencyText(row);
  Change();
}

void TMyPEQAllpass::StoreFrequencyText(int row) {
  const QString text = FrequencyTextOf(FrequencyPosition(row));
  if (Built(row)) freqEdit_[row]->setText(text);
  else state_[row].freqText = text;
}

void TMyPEQAllpass::SetQValue(int row, double qIndex) {
  // The Q index is truncated: 20.7 stores position 20.
  StoreQ(row, static_cast<int>(qIndex));
  Change();
}

void TMyPEQAllpass::SetGainValue(int row, double dB) {
  // Truncated toward zero in tenths: 3.47 dB stores 34 and -3.47 stores -34, while the text is
  // made from the dB value as given.
  StoreGain(row, static_cast<int>(dB * 10), Latin(BandGainText(dB)));
  Change();
}

void TMyPEQAllpass::SetTypeValue(int row, int type) {
  StoreType(row, type);
  Change();
}

void TMyPEQAllpass::SetBypassValue(int row, bool bypass) {
  // Throws std::out_of_range for a row outside 0 to 49; the button is recoloured only through
  // Change, which does nothing without a handler.
  bypassed_.at(row) = bypass;
  Change();
}

void TMyPEQAllpass::SetEqParamValue(int row, double hz, double qIndex, double dB, int type, bool bypass) {
  // A row outside 0 to 49 throws here, through Built, before anything is written; a single Change
  // at the end reports all the values together.
  StoreFrequency(row, FrequencyPositionOf(hz));
  StoreFrequencyText(row);
  StoreGain(row, GainPositionOfHundredths(dB), Latin(BandGainText(dB)));
  StoreType(row, type);
  bypassed_[row] = bypass;
  StoreQ(row, static_cast<int>(qIndex));
  Change();
}

void TMyPEQAllpass::SetColor(int row, TColor colour) {
  // Rows outside the current row count are ignored.
  if (row < 0 || row >= channelNumber_) return;
  if (!Built(row)) {
    state_[row].fontColour = colour;
    return;
  }
  for (TBandEdit* b : {freqEdit_[row], qEdit_[row], gainEdit_[row]}) b->SetFontColor(colour);
}

// Example: now 2, prev 2; SetNowIndex(5) restores row 2, highlights row 5 and leaves prev at 2;
// SetNowIndex(5) again restores row 2 and sets prev to 5; a third call does nothing.
void TMyPEQAllpass::SetNowIndex(int a) {
  if (a == -1) {
    // Only the colour is restored; nowIndex_ keeps the row.
    SetColor(nowIndex_, normalFontColor_);
    return;
  }
  // This is the case after a user action, where MakeCurrent has already moved nowIndex_ and left
  // the old row in prevIndex_.
  if (a == nowIndex_) {
    if (nowIndex_ == prevIndex_) return;
    SetColor(prevIndex_, normalFontColor_);
    prevIndex_ = nowIndex_;
    SetColor(a, kHighlight);
    return;
  }
  SetColor(nowIndex_, normalFontColor_);
  nowIndex_ = a;
  SetColor(a, kHighlight);
}

// Throws std::out_of_range for an index past the list; the rows' lists get the new name on
// ChangeLanguage or the next layout pass.
void TMyPEQAllpass::SetEqTypeString(const QString& text, int i) { typeNames_.at(i) = text; }
void TMyPEQAllpass::SetBypassString(const QString& text) { bypassCaption_ = text; }

// Rows past the row count keep their old texts; unbuilt rows store them for BuildRow.
void TMyPEQAllpass::ChangeLanguage() {
  const QStringList names = TypeNameList();
  for (int row = 0; row < channelNumber_; ++row) RefillTexts(row, names);
}

void TMyPEQAllpass::Change() {
  // Without a handler the BYPASS buttons are not recoloured either.
  if (!onChange_) return;
  for (int row = 0; row < channelNumber_; ++row)
    ColourBypass(row, bypassed_[row] ? kBypassedColor : bypassBackColor_);
  onChange_(this);
}

// ---------------------------------------------------------------- user actions

void TMyPEQAllpass::MakeCurrent(int row) {
  // The previous row is kept so SetNowIndex can restore its colour.
  prevIndex_ = nowIndex_;
  nowIndex_ = row;
}

// A rejected text shows the stored value again, with the caret at its end.
void TMyPEQAllpass::ShowStored(TBandEdit* box) {
  // The box's Tag gives the row; the row's boxes are compared to tell which value the box shows.
  const int row = box->Tag;
  if (box == freqEdit_[row]) box->setText(Latin(BandFrequencyText(GetFreqValue(row))));
  else if (box == qEdit_[row]) box->setText(Latin(BandQText(qSpin_[row]->Position())));
  else box->setText(Latin(BandGainText(gainSpin_[row]->Position() / 10.0)));
  // The caret moves to the end without selecting.
  box->end(false);
}

void TMyPEQAllpass::FrequencyEntry(TBandEdit* box) {
  const int row = box->Tag;
  if (const auto index = ParseFrequencyEntry(EightBit(box->text()))) {
    // Positions count from the 1 kHz grid index: an index equal to FREQ_GRID_1KHZ stores position
    // 0, which GetFreqValue turns into 1000 Hz.
    freqSpin_[row]->SetPosition(*index - protocol::FREQ_GRID_1KHZ);
    box->setText(Latin(BandFrequencyText(protocol::IndexToFrequency(*index))));
  } else {
    ShowStored(box);
  }
  MakeCurrent(row);
  Change();
}

void TMyPEQAllpass::QEntry(TBandEdit* box, bool leaving) {
  const int row = box->Tag;
  if (const auto index = ParseQEntry(EightBit(box->text()), leaving)) {
    // The spin limits the position if spin buttons are shown; the text is made from the parsed
    // index.
    qSpin_[row]->SetPosition(*index);
    box->setText(Latin(BandQText(*index)));
  } else {
    ShowStored(box);
  }
  MakeCurrent(row);
  Change();
}

void TMyPEQAllpass::GainEntry(TBandEdit* box) {
  const int row = box->Tag;
  // The parser gets the table's gain limit and returns a position in tenths of a dB.
  if (const auto position = ParseGainEntry(EightBit(box->text()), gainLimit_)) {
    gainSpin_[row]->SetPosition(*position);
    box->setText(Latin(BandGainText(*position / 10.0)));
  } else {
    ShowStored(box);
  }
  MakeCurrent(row);
  Change();
}

void TMyPEQAllpass::EditMouseDown(TBandEdit* box, QMouseEvent* e) {
  prevIndex_ = nowIndex_;
  nowIndex_ = box->Tag;
  // The position is in the box's pixels, not the table's.
  const QPoint p = e->position().toPoint();
  // The handler gets the table as sender, like OnChange.
  onEditMouseDown_(this, ButtonOf(e), ShiftOf(e), p.x(), p.y());
}

}  // namespace kova::eq
