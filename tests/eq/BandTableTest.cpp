// The EQ band table through its boxes, buttons and setters; its geometry; the PEQ curve from it.
#include "eq/EqCurves.h"
#include "eq/LMyFFTDrawPhase.h"
#include "eq/TMyPEQAllpass.h"
#include "eq/response/ResponseTables.h"
#include "platform/gui/ClassRegistry.h"
#include "protocol/ValueScales.h"
#include "tests/eq/response/CommaLocale.h"
#include "tests/eq/response/RecordingGraph.h"
#include "tests/support/GuiTestSupport.h"

#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace kova::eq {
namespace {

// Owns the table under test and counts every OnChange it raises. The handler captures this, so the
// counter stays valid only while the Table stays where it was built.
struct Table {
  std::unique_ptr<TMyPEQAllpass> t;
  int changes = 0;
  // The default argument lets a test pass a subclass such as TMyPEQGain6dB. Showing comes last,
  // after rows, colours, font and bounds are set, so the shown rows get their controls with those
  // settings.
  Table(int rows, int width, int height, std::unique_ptr<TMyPEQAllpass> table = std::make_unique<TMyPEQAllpass>())
      : t(std::move(table)) {
    // The widget counts as shown for layout and visibility checks without opening a window on the
    // display.
    t->setAttribute(Qt::WA_DontShowOnScreen, true);
    t->SetChannelNumber(rows);
    t->SetEditBackColor(clWhite);
    t->SetBypassBackColor(clSilver);
    t->Font()->SetHeight(-13);
    t->SetBounds(0, 0, width, height);
    // Each change must come from the table itself, never from one of its inner boxes or buttons.
    t->SetOnChange(TNotifyEvent([this](QObject* sender) {
      EXPECT_EQ(sender, t.get());
      ++changes;
    }));
    t->show();
  }
  TMyPEQAllpass* operator->() { return t.get(); }
  // Commits typed text in one of two ways: by a focus-out event when leave is true, otherwise by
  // pressing Return. The cases below use both.
  void Type(TBandEdit* box, const QString& text, bool leave) {
    box->setText(text);
    if (leave) {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QCoreApplication::sendEvent(box, &out);
    } else {
      QTest::keyClick(box, Qt::Key_Return);
    }
  }
};

// CheckDeclaredDefaults names the properties whose streamed default differs from the declared one.
// Only the two colours and the spin-button flag may differ.
TEST(BandTable, StreamedDefaultsDifferOnlyWhereDefinitionsSaySo) {
  TMyPEQAllpass t;
  QStringList wrong = CheckDeclaredDefaults(&t);
  wrong.sort();
  EXPECT_EQ(wrong, QStringList({"BypassBackColor", "EditBackColor", "UpdownVisable"}));
  EXPECT_EQ(t.ChannelNumber(), 50);
  EXPECT_EQ(t.Width(), 490);
  EXPECT_EQ(t.Height(), 420);
  EXPECT_EQ(t.GetTypeValue(0), 1);
  EXPECT_EQ(t.GetTypeValue(49), 1);
  EXPECT_EQ(t.QBox(3)->text(), "1.26");
  EXPECT_EQ(t.FrequencyBox(3)->text(), "3");
  EXPECT_EQ(t.GainBox(3)->text(), "0dB");
  EXPECT_EQ(t.TypeList(0)->ItemsList().at(2), " High Shelf ");
  EXPECT_EQ(t.BypassButton(0)->Caption(), "   BYPASS   ");
  // After registration the class can be found by its name.
  RegisterEqKit();
  EXPECT_TRUE(ClassRegistry::Instance().IsRegistered(QStringLiteral("TMyPEQAllpass")));
}

// Shared by the plain and the comma-locale tests, which expect identical results, so typed numbers
// are read with a '.' decimal whatever the locale. Under both tests "1,5" becomes 1dB.
void CheckTypedEntries() {
  Table t(5, 452, 260);
  enum Box { F, Q, G };
  const struct {
    Box box;
    const char* text;
    bool leave;
    int position;
    const char* shown;
  } cases[] = {
      {F, "1kHz", false, 0, "1.00KHz"},    {F, "1000", true, 0, "1.00KHz"},   {F, "10", false, -170, "19.7Hz"},
      {F, "20000", false, 130, "20.16KHz"}, {F, "0", false, 130, "20.16KHz"}, {F, "abc", true, 130, "20.16KHz"},
      {F, "1.2.3", false, 130, "20.16KHz"}, {F, ".", false, 130, "20.16KHz"}, {F, "", false, 130, "20.16KHz"},
      {Q, "200", true, 100, "128.00"},      {Q, "0.1", true, 0, "0.40"},       {Q, "1.26", false, 20, "1.26"},
      {Q, "0.0", false, 0, "0.40"},         {Q, "0", false, 0, "0.40"},        {Q, "200", false, 100, "128.00"},
      {G, "3.456dB", false, 34, "3.4dB"},   {G, "-20", true, -120, "-12dB"},   {G, "5.", false, -120, "-12dB"},
      {G, "--1", false, -120, "-12dB"},     {G, "1,5", false, 10, "1dB"},      {G, "0.3", true, 3, "0.3dB"},
  };
  // The cases run in order on row 2. A rejected entry such as "abc", "" or "--1" keeps the value
  // of the entry before it, so the cases cannot be reordered. A frequency position p shows
  // 1000·2^(p/30) Hz: -170 gives 19.7Hz, the lowest; 130 gives 20.16KHz, the highest.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TBandEdit* box = c.box == F ? t->FrequencyBox(2) : c.box == Q ? t->QBox(2) : t->GainBox(2);
    t.changes = 0;
    t.Type(box, QString::fromLatin1(c.text), c.leave);
    // Every commit raises exactly one change, even when the text is rejected and the value stays.
    EXPECT_EQ(t.changes, 1);
    const int position = c.box == F ? t->FrequencyPosition(2) : c.box == Q ? t->QPosition(2) : t->GainPosition(2);
    // Gain positions are tenths of a dB, truncated: "3.456dB" gives 34, shown as "3.4dB"; "-20" is
    // held at -120, "-12dB".
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
    // After the text is reformatted, the cursor sits at its end.
    EXPECT_EQ(box->cursorPosition(), box->text().size());
    // Editing any box of a row makes that row the current one.
    EXPECT_EQ(t->GetNowIndex(), 2);
  }
  // Keys other than Enter change nothing and raise nothing.
  t.changes = 0;
  // Tab, a letter and Escape do not commit the typed "5": the gain stays 0 and no change is
  // raised.
  t->GainBox(1)->setText(QStringLiteral("5"));
  QTest::keyClick(t->GainBox(1), Qt::Key_Tab);
  QTest::keyClick(t->GainBox(1), Qt::Key_A);
  QTest::keyClick(t->GainBox(1), Qt::Key_Escape);
  EXPECT_EQ(t.changes, 0);
  EXPECT_EQ(t->GainPosition(1), 0);
}

TEST(BandTable, TypedEntries) { CheckTypedEntries(); }

// Skips rather than fails when the system offers no locale with a comma decimal.
TEST(BandTable, TypedEntriesUnderACommaLocale) {
  testing::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale available";
  CheckTypedEntries();
}

// SetEqParamValue takes row, frequency in Hz, Q position, gain in dB, type and bypass. A frequency
// of 1000 is position 0 and a gain of -1.2dB is position -12.
TEST(BandTable, SettersRaiseOneChangeEach) {
  Table t(5, 452, 260);
  t->SetEqParamValue(0, 1000, 20, -1.2, 0, false);
  EXPECT_EQ(t.changes, 1);
  EXPECT_EQ(t->FrequencyPosition(0), 0);
  EXPECT_EQ(t->FrequencyBox(0)->text(), "1.00KHz");
  EXPECT_EQ(t->GainPosition(0), -12);
  EXPECT_EQ(t->GainBox(0)->text(), "-1.2dB");
  EXPECT_EQ(t->QPosition(0), 20);
  EXPECT_EQ(t->QBox(0)->text(), "1.26");
  EXPECT_EQ(t->GetTypeValue(0), 0);
  EXPECT_FALSE(t->GetBypassValue(0));
  // The box shows the gain as given, "1.25dB", but the position keeps only tenths: 12. Reading the
  // gain back gives 1.2.
  t->SetGainValue(1, 1.25);
  EXPECT_EQ(t->GainPosition(1), 12);
  EXPECT_EQ(t->GainBox(1)->text(), "1.25dB");
  EXPECT_DOUBLE_EQ(t->GetGainValue(1), 1.2);
  // Q positions truncate too: 37.9 becomes 37.
  t->SetQValue(1, 37.9);
  EXPECT_EQ(t->QPosition(1), 37);
  // One octave is 30 positions, so 2000 Hz lands on 30.
  t->SetFreqValue(1, 2000);
  EXPECT_EQ(t->FrequencyPosition(1), 30);
  EXPECT_NEAR(t->GetFreqValue(1), 2000, 0.01);
  // Four setter calls, four changes.
  EXPECT_EQ(t.changes, 4);
  // Hidden spin buttons store any position: no range.
  t->SetEqParamValue(2, 1000, 250, 40, 6, true);
  EXPECT_EQ(t->QPosition(2), 250);
  EXPECT_EQ(t->GainPosition(2), 400);
  // The row count: above 50 is 50, the same value raises nothing, 0 would divide by zero: 1.
  t.changes = 0;
  t->SetChannelNumber(60);
  EXPECT_EQ(t->ChannelNumber(), 50);
  t->SetChannelNumber(50);
  EXPECT_EQ(t.changes, 1);
  t->SetChannelNumber(0);
  EXPECT_EQ(t->ChannelNumber(), 1);
  // After a layout pass with one row, its number label still gets a positive height.
  t->SetBounds(0, 0, 452, 300);
  EXPECT_GT(t->NumberLabel(0)->Height(), 0);
}

TEST(BandTable, HighlightAndBypassColours) {
  Table t(5, 452, 260);
  const TColor normal = t->NormalFontColor();
  t->GainBox(3)->setText(QStringLiteral("1"));
  QTest::keyClick(t->GainBox(3), Qt::Key_Return);  // row 3 current, 0 previous
  // After the Return, the current row is 3 and the previous row is 0. This call gives row 3 the
  // highlight colour and leaves row 0 normal.
  t->SetNowIndex(t->GetNowIndex());
  EXPECT_EQ(t->FrequencyBox(3)->FontColor(), TMyPEQAllpass::kHighlight);
  EXPECT_EQ(t->FrequencyBox(0)->FontColor(), normal);
  t->SetNowIndex(3);  // PrevIndex = NowIndex: nothing
  EXPECT_EQ(t->FrequencyBox(3)->FontColor(), TMyPEQAllpass::kHighlight);
  // Row 15 is outside the five shown rows. The following -1 is ignored, so 15 stays current and
  // row 3 goes back to normal.
  t->SetNowIndex(15);
  t->SetNowIndex(-1);
  EXPECT_EQ(t->FrequencyBox(3)->FontColor(), normal);
  EXPECT_EQ(t->GetNowIndex(), 15);
  // No shown row's Q box keeps a highlight once the current row has moved to 15.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(t->QBox(row)->FontColor(), normal);

  // BYPASS: the button's own colour at once, the others by Change.
  QTest::mouseClick(t->BypassButton(1), Qt::LeftButton);
  // Clicking sets the bypass, recolours that button at once and makes row 1 current.
  EXPECT_TRUE(t->GetBypassValue(1));
  EXPECT_EQ(t->BypassButton(1)->Color(), TMyPEQAllpass::kBypassedColor);
  EXPECT_EQ(t->GetNowIndex(), 1);
  // With no change handler, neither SetBypassValue nor a second click on row 1 recolours any
  // button: both stay silver, the bypass back colour.
  t->SetOnChange(TNotifyEvent());
  t->SetBypassValue(2, true);
  EXPECT_EQ(t->BypassButton(2)->Color(), clSilver);  // no handler: no colours
  QTest::mouseClick(t->BypassButton(1), Qt::LeftButton);
  EXPECT_EQ(t->BypassButton(1)->Color(), clSilver);
}

// SetUpdownVisable shows the spin buttons. From then on a step moves one position inside the
// range.
TEST(BandTable, SpinButtonsStepInsideTheirRange) {
  Table t(5, 452, 260);
  t->SetUpdownVisable(true);
  EXPECT_TRUE(t->FrequencySpin(0)->isVisible());
  t->FrequencySpin(0)->Step(1);
  EXPECT_EQ(t->FrequencyPosition(0), 1);
  // One step up from position 0 is 1000·2^(1/30), about 1023 Hz, shown as "1.02KHz".
  EXPECT_EQ(t->FrequencyBox(0)->text(), "1.02KHz");
  t->GainSpin(1)->Step(-1);
  EXPECT_EQ(t->GainBox(1)->text(), "-0.1dB");
  // Q is already at its maximum, 100, so the step up leaves it there and the box shows "128.00".
  t->QSpin(4)->SetPosition(100);
  t->QSpin(4)->Step(1);
  EXPECT_EQ(t->QPosition(4), 100);
  EXPECT_EQ(t->QBox(4)->text(), "128.00");
  // Four spin actions in all, but only three changes are raised.
  EXPECT_EQ(t.changes, 3);
  EXPECT_EQ(t->GetNowIndex(), 4);
  // The next layout pass (after a size change) makes the boxes 20 narrower, the spin button
  // directly right of its box.
  EXPECT_EQ(t->FrequencyBox(0)->width(), 76);
  // A one-pixel size change is enough to start a layout pass.
  t->SetBounds(0, 0, 453, 260);
  EXPECT_EQ(t->FrequencyBox(0)->width(), 57);
  // The box starts at x 40, so the spin button's left edge is 40 plus the box width.
  EXPECT_EQ(t->FrequencySpin(0)->Left(), 40 + 57);
}

// Row tops follow 15 + pitch·row + 8, with a pitch of 45 for 5 rows in 260 and 33 for 7 rows in
// 266. The columns derive from the box width w: Q at w+48, gain at 2w+56, type list at 3w+64 with
// width w+8, bypass at 4w+78 with width w-14.
TEST(BandTable, Geometry) {
  Table five(5, 452, 260), seven(7, 536, 266);
  const int tops5[] = {23, 68, 113, 158, 203};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(five->NumberLabel(row)->Top(), tops5[row]);
  EXPECT_EQ(five->FrequencyBox(0)->width(), 76);
  EXPECT_EQ(five->QBox(0)->x(), 76 + 48);
  EXPECT_EQ(five->GainBox(0)->x(), 2 * 76 + 56);
  EXPECT_EQ(five->TypeList(0)->Left(), 3 * 76 + 64);
  EXPECT_EQ(five->TypeList(0)->Width(), 76 + 8);
  EXPECT_EQ(five->BypassButton(0)->Left(), 4 * 76 + 78);
  EXPECT_EQ(five->BypassButton(0)->Width(), 76 - 14);
  // Rows past the row count are hidden and parked at y 10000.
  EXPECT_FALSE(five->FrequencyBox(5)->isVisible());
  EXPECT_EQ(five->FrequencyBox(5)->y(), 10000);
  for (int row = 0; row < 7; ++row) EXPECT_EQ(seven->NumberLabel(row)->Top(), 15 + 33 * row + 8);
  EXPECT_EQ(seven->FrequencyBox(0)->width(), 93);
  EXPECT_TRUE(seven->FrequencyBox(6)->isVisible());
  // Number colours wrap around the 42 band colours.
  TMyPEQAllpass all;
  // Row 45 takes colour 45 mod 42 = 3.
  EXPECT_EQ(all.NumberLabel(45)->Font()->Color(), TColorOf(BandColors[3]));
  // A layout pass keeps values, types and texts.
  five->SetEqParamValue(1, 400, 30, -7.5, 2, false);
  five->SetBounds(0, 0, 500, 300);
  EXPECT_EQ(five->GetTypeValue(1), 2);
  EXPECT_EQ(five->GainBox(1)->text(), "-7.5dB");
  EXPECT_EQ(five->QPosition(1), 30);
  five->SetBounds(0, 0, 452, 260);
  five->SetNowIndex(1);
  // Renders both tables to images: the 5-row one with row 1 current.
  kovatest::RenderAndSave(five.t.get(), QStringLiteral("eq/band_table_5"));
  kovatest::RenderAndSave(seven.t.get(), QStringLiteral("eq/band_table_7"));
}

// New type and bypass strings are only stored. The lists and the captions change on
// ChangeLanguage, and that call keeps each row's selected type.
TEST(BandTable, LanguageTexts) {
  Table t(5, 452, 260);
  t->SetEqTypeString(QStringLiteral("Spitze"), 0);
  t->SetBypassString(QStringLiteral("AUS"));
  EXPECT_EQ(t->TypeList(0)->ItemsList().at(0), " Peak       ");
  t->SetTypeValue(3, 4);
  t->ChangeLanguage();
  EXPECT_EQ(t->TypeList(0)->ItemsList().at(0), "Spitze");
  EXPECT_EQ(t->GetTypeValue(3), 4);
  EXPECT_EQ(t->BypassButton(4)->Caption(), "AUS");
}

TEST(BandTable, PeqCurveFromTheTable) {
  Table t(5, 452, 260);
  testing::RecordingGraph g;
  Plot p(&g);
  // Block 5 sits past the five rows, so updating the curve must leave its response as it was.
  p.Block(5).SetBand(3, 500, 1, FILTER_PEAK);  // not a row of a 5-row table
  const ResponseArray block5 = p.Block(5).Response();
  t->SetEqParamValue(0, 1000, 16, 6, 0, false);
  // Row 1 is bypassed: its block's response must be flat at 0, yet its marker still sits at its
  // -4dB gain.
  t->SetEqParamValue(1, 250, 20, -4, 1, true);
  UpdatePeqCurve(p, t.t.get(), 3);
  EXPECT_EQ(p.Block(5).Response(), block5);
  EXPECT_EQ(p.Block(6).Type(), FILTER_HIGH_SHELF);
  EXPECT_NEAR(p.Block(0).Response()[2625], 6.0, 0.01);
  for (double v : p.Block(1).Response()) ASSERT_EQ(v, 0.0);
  EXPECT_EQ(g.markers.at(1).y, -4.0);
  EXPECT_EQ(g.markers.at(1).kind, kMarkerBand);
  // The third argument of UpdatePeqCurve picks CurveColors[3] for the total curve.
  EXPECT_EQ(g.curves.at(kTotalBlock).colour, CurveColors[3]);
  // With no table, the call must return without touching the plot.
  UpdatePeqCurve(p, nullptr, 3);  // no table: nothing
}

// The five-type table offers five types with Low Shelf selected by default. Its gain spin range is
// -60 to 60, that is ±6dB in tenths.
TEST(BandTable, FiveTypeTableLimitsTypedGainsToSixDb) {
  Table t(5, 452, 260, std::make_unique<TMyPEQGain6dB>());
  EXPECT_EQ(t->TypeCount(), 5);
  EXPECT_EQ(t->GainLimit(), 6);
  for (int row = 0; row < 5; ++row) {
    ASSERT_EQ(t->TypeList(row)->ItemsList().size(), 5) << row;
    EXPECT_EQ(t->TypeList(row)->ItemsList().at(4), " High Cut   ");
    EXPECT_EQ(t->TypeList(row)->Text(), " Low Shelf  ") << row;
  }
  EXPECT_EQ(t->GainSpin(0)->Min(), -60);
  EXPECT_EQ(t->GainSpin(0)->Max(), 60);
  struct Case {
    const char* text;
    bool leave;
    const char* shown;
    int position;
  } cases[] = {{"7", false, "6dB", 60},     {"7", true, "6dB", 60},       {"-7", false, "-6dB", -60},
               {"-7", true, "-6dB", -60},   {"5.5", false, "5.5dB", 55},  {"-12", true, "-6dB", -60}};
  // Typed gains are held to ±6dB on both the Return path and the focus-out path; 5.5 stays as
  // typed.
  for (const Case& c : cases) {
    t.Type(t->GainBox(2), QString::fromLatin1(c.text), c.leave);
    EXPECT_EQ(t->GainBox(2)->text(), QString::fromLatin1(c.shown)) << c.text << " leave " << c.leave;
    EXPECT_EQ(t->GainPosition(2), c.position) << c.text;
  }
  // The owner's values are not limited; only typed text is.
  t->SetGainValue(1, 9.0);
  EXPECT_DOUBLE_EQ(t->GetGainValue(1), 9.0);
  // The seven-type table keeps its own limit.
  Table wide(5, 452, 260);
  wide.Type(wide->GainBox(0), QStringLiteral("7"), false);
  EXPECT_EQ(wide->GainBox(0)->text(), "7dB");
  EXPECT_EQ(wide->TypeList(0)->ItemsList().size(), 7);
  // Language refresh re-applies the names the table holds.
  t->ChangeLanguage();
  EXPECT_EQ(t->TypeList(0)->ItemsList().size(), 5);
  RegisterEqKit();
  EXPECT_TRUE(ClassRegistry::Instance().IsRegistered(QStringLiteral("TMyPEQGain6dB")));
  kovatest::RenderAndSave(t.t.get(), QStringLiteral("eq_five_type_table"));
}

}  // namespace
}  // namespace kova::eq

namespace kova::eq {
namespace {

// A table showing 5 of its 50 rows makes controls for those 5 only, and a hidden table (an EQ
// page behind the Gain page) makes none, whatever its definition and its values set; a row
// built later, by an accessor or by showing the table, holds what it would have held had every
// row been built at once: values set while it had no controls, its texts, its list, its colours,
// its limits and its place (shown by the last layout, or hidden far below).
TEST(BandTable, RowsAreBuiltWhenShownAndMatchRowsBuiltAtOnce) {
  // One counter is shared by all four tables, so the total below covers all of them.
  int changes = 0;
  auto prepare = [&changes](TMyPEQAllpass& t, bool show) {
    t.setAttribute(Qt::WA_DontShowOnScreen, true);
    t.SetOnChange(TNotifyEvent([&changes](QObject*) { ++changes; }));
    t.SetChannelNumber(5);
    t.SetEditBackColor(clWhite);
    t.SetBypassBackColor(clSilver);
    t.SetBounds(0, 0, 452, 260);
    if (show) t.show();
  };
  auto setValues = [](TMyPEQAllpass& t) {
    t.SetEqParamValue(20, 2000, 30, -1.26, 3, true);
    t.SetBypassValue(2, true);
    t.SetGainValue(30, 1.25);
    // Type 9 is not in the list, so nothing is selected and GetTypeValue later returns -1.
    t.SetTypeValue(31, 9);  // not in the list: nothing selected
    t.SetQValue(32, 150);   // spin buttons hidden: stored unlimited
    t.SetEqTypeString(QStringLiteral("Glocke"), 0);
    t.ChangeLanguage();
    t.SetEqTypeString(QStringLiteral("Kerbe"), 1);  // given to the lists only by the next layout pass
    t.SetBypassBackColor(clYellow);
    t.SetNowIndex(3);  // row 3's boxes highlighted
  };
  auto showSpins = [](TMyPEQAllpass& t) {
    t.SetUpdownVisable(true);
    // With the spin buttons shown, setters are held to the range: 100000 Hz becomes position 130,
    // Q 150 becomes 100 and -40dB becomes -120.
    t.SetFreqValue(33, 100000);  // spin buttons shown: limited to the range
    t.SetQValue(34, 150);
    t.SetGainValue(35, -40);
  };
  // Each table built row by row beside one built at once that went through the same steps.
  TMyPEQAllpass eager, lazy, eagerHidden, hidden;
  // Asking for the last row's label builds all 50 rows of the two tables that are built at once.
  for (TMyPEQAllpass* t : {&eager, &eagerHidden}) (void)t->NumberLabel(TMyPEQAllpass::kRows - 1);
  EXPECT_EQ(eager.BuiltRows(), TMyPEQAllpass::kRows);
  EXPECT_EQ(lazy.BuiltRows(), 0);
  prepare(eager, true);
  prepare(lazy, true);
  prepare(eagerHidden, false);
  prepare(hidden, false);
  // Showing builds only the shown rows: five rows of three edit boxes each makes 15.
  EXPECT_EQ(lazy.BuiltRows(), 5);
  EXPECT_EQ(lazy.findChildren<TBandEdit*>().size(), 15);
  EXPECT_EQ(lazy.findChildren<TPkComboBox*>().size(), 5);
  EXPECT_EQ(eager.findChildren<TPkComboBox*>().size(), TMyPEQAllpass::kRows);
  for (TMyPEQAllpass* t : {&eager, &lazy, &eagerHidden, &hidden}) setValues(*t);
  // setValues raises six changes on each of the four tables, whether or not their rows exist.
  EXPECT_EQ(changes, 4 * 6);
  EXPECT_EQ(lazy.BuiltRows(), 5);
  // A table that was never shown has built no rows, even after all the setters.
  EXPECT_EQ(hidden.BuiltRows(), 0);
  EXPECT_TRUE(hidden.findChildren<TBandEdit*>().isEmpty());
  eagerHidden.show();
  hidden.show();
  // Showing the hidden table builds its five shown rows.
  EXPECT_EQ(hidden.BuiltRows(), 5);
  for (TMyPEQAllpass* t : {&eager, &lazy, &eagerHidden, &hidden}) showSpins(*t);
  EXPECT_EQ(lazy.BuiltRows(), 5);

  // Each lazily built table is compared with the table built at once that went through the same
  // steps.
  for (auto [t, e] : {std::pair{&lazy, &eager}, std::pair{&hidden, &eagerHidden}}) {
    TMyPEQAllpass& lazy = *t;
    TMyPEQAllpass& eager = *e;
    SCOPED_TRACE(t == &hidden ? "set up hidden" : "set up shown");
    for (int row = 0; row < TMyPEQAllpass::kRows; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(lazy.FrequencyPosition(row), eager.FrequencyPosition(row));
      EXPECT_EQ(lazy.QPosition(row), eager.QPosition(row));
      EXPECT_EQ(lazy.GainPosition(row), eager.GainPosition(row));
      EXPECT_EQ(lazy.GetTypeValue(row), eager.GetTypeValue(row));
      EXPECT_EQ(lazy.GetBypassValue(row), eager.GetBypassValue(row));
      EXPECT_DOUBLE_EQ(lazy.GetFreqValue(row), eager.GetFreqValue(row));
    }
    // Values set while these rows had no controls: the unlisted type, the unlimited Q and the
    // three limited spin values.
    EXPECT_EQ(lazy.GetTypeValue(31), -1);
    EXPECT_EQ(lazy.QPosition(32), 150);
    EXPECT_EQ(lazy.FrequencyPosition(33), 130);
    EXPECT_EQ(lazy.QPosition(34), 100);
    EXPECT_EQ(lazy.GainPosition(35), -120);
    EXPECT_EQ(lazy.BuiltRows(), 5);

    // Now build every row through the accessors and compare the controls.
    for (int row = 0; row < TMyPEQAllpass::kRows; ++row) {
      SCOPED_TRACE(row);
      // These accessors build each missing row. Geometry, visibility, palette colours, texts, spin
      // positions and limits, list items and button colours must then match the table built at
      // once.
      const auto lw = std::vector<QWidget*>{lazy.NumberLabel(row), lazy.FrequencyBox(row), lazy.QBox(row),
                                            lazy.GainBox(row), lazy.FrequencySpin(row), lazy.QSpin(row),
                                            lazy.GainSpin(row), lazy.TypeList(row), lazy.BypassButton(row)};
      const auto ew = std::vector<QWidget*>{eager.NumberLabel(row), eager.FrequencyBox(row), eager.QBox(row),
                                            eager.GainBox(row), eager.FrequencySpin(row), eager.QSpin(row),
                                            eager.GainSpin(row), eager.TypeList(row), eager.BypassButton(row)};
      for (size_t k = 0; k < lw.size(); ++k) {
        EXPECT_EQ(lw[k]->geometry(), ew[k]->geometry()) << k;
        EXPECT_EQ(lw[k]->isVisibleTo(&lazy), ew[k]->isVisibleTo(&eager)) << k;
        EXPECT_EQ(lw[k]->palette().color(QPalette::Base), ew[k]->palette().color(QPalette::Base)) << k;
        EXPECT_EQ(lw[k]->palette().color(QPalette::Text), ew[k]->palette().color(QPalette::Text)) << k;
      }
      EXPECT_EQ(lazy.FrequencyBox(row)->text(), eager.FrequencyBox(row)->text());
      EXPECT_EQ(lazy.QBox(row)->text(), eager.QBox(row)->text());
      EXPECT_EQ(lazy.GainBox(row)->text(), eager.GainBox(row)->text());
      EXPECT_EQ(lazy.NumberLabel(row)->Caption(), eager.NumberLabel(row)->Caption());
      for (auto [l, e] : {std::pair{lazy.FrequencySpin(row), eager.FrequencySpin(row)},
                          std::pair{lazy.QSpin(row), eager.QSpin(row)},
                          std::pair{lazy.GainSpin(row), eager.GainSpin(row)}}) {
        EXPECT_EQ(l->Position(), e->Position());
        EXPECT_EQ(l->Limited(), e->Limited());
      }
      TPkComboBox* ll = lazy.TypeList(row);
      TPkComboBox* el = eager.TypeList(row);
      EXPECT_EQ(ll->ItemIndex(), el->ItemIndex());
      ASSERT_EQ(ll->Count(), el->Count());
      for (int i = 0; i < ll->Count(); ++i) EXPECT_EQ(ll->Item(i), el->Item(i));
      EXPECT_EQ(ll->Color(), el->Color());
      EXPECT_EQ(lazy.BypassButton(row)->Caption(), eager.BypassButton(row)->Caption());
      EXPECT_EQ(lazy.BypassButton(row)->Color(), eager.BypassButton(row)->Color());
    }
    // After the accessor loop, all 50 rows exist.
    EXPECT_EQ(lazy.BuiltRows(), TMyPEQAllpass::kRows);
    EXPECT_EQ(lazy.FrequencyBox(20)->text(), "2.00KHz");
    EXPECT_EQ(lazy.GainBox(30)->text(), "1.25dB");
    // Row 20 is outside the shown five, so it was built parked at y 10000.
    EXPECT_EQ(lazy.FrequencyBox(20)->y(), 10000);
    EXPECT_EQ(lazy.BypassButton(2)->Color(), TMyPEQAllpass::kBypassedColor);
    EXPECT_EQ(lazy.BypassButton(3)->Color(), clYellow);
    EXPECT_EQ(lazy.FrequencyBox(3)->FontColor(), TMyPEQAllpass::kHighlight);
  }
  // Row indices outside 0 to 49 throw std::out_of_range, for accessors and value getters alike.
  EXPECT_THROW((void)lazy.FrequencyBox(50), std::out_of_range);
  EXPECT_THROW((void)lazy.GetFreqValue(-1), std::out_of_range);
}

}  // namespace
}  // namespace kova::eq
