#pragma once
// The rules of editing one EQ band on a channel page that do not depend on the window: the texts
// of the shared band editor's value boxes, the Q correction when a band's type changes, the Q
// fader's stop for shelves and passes, and the editing keys of the value boxes.
#include <optional>
#include <string>

namespace kova::eq {

// Frequency box: "%4.2fKHz" of hz / 1000 from 1000 Hz up, else a space and "%4.1fHz"
// (" 19.7Hz", "1.00KHz", "20.16KHz").
std::string EditorFrequencyText(float hz);
// Gain box for a gain fader position (120 = 0 dB, 0.1 dB steps): "+0.0dB", "-2.0dB", "-12.0dB".
std::string EditorGainText(int position);
// Q box for a Q fader position (a QTable index): "%3.2f" of the Q value.
std::string EditorQText(int position);

// The Q a band ends up with after its row changed. type: the row's type now; modelType: the
// type the parameter model still holds for the band; q: the row's Q value; defaultQIndex: the
// band's Q index in the default parameter set. rowQIndex is set when the row's Q must be
// rewritten (to that QTable index).
struct QRuleResult {
  double q;
  std::optional<int> rowQIndex;
};
QRuleResult ApplyQRule(int type, int modelType, double q, int defaultQIndex);

// Shelves and passes stop the Q fader at 35 (Q 3.0); peaks and allpasses use its whole range.
int LimitQPosition(int type, int position);
inline constexpr int kShelfQIndexMax = 35;
inline constexpr int kShelfQIndex = 10;  // Q 0.71

// The editing keys of the band editor's value boxes (virtual-key codes): which fader moves and
// by how much; nothing for any other key.
enum class BandFader { Frequency, Q, Gain };
struct BandKeyStep {
  BandFader fader;
  int delta;
};
std::optional<BandKeyStep> BandEditorKey(int virtualKey);

}  // namespace kova::eq
