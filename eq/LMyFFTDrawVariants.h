// Two further response graphs for window definitions: LMyFFTDraw labels its value axis in dB
// without a scale, knows the letter markers L, M and H (kinds 4-6) and captions shelves with
// frequency and gain only; LMyFFTDrawHpLp6dB captions the first-order cut filters with their
// frequency only. Everything else is the response graph itself.
#pragma once

#include "eq/LMyFFTDrawPhase.h"

namespace kova::eq {

class LMyFFTDraw : public LMyFFTDrawPhase {
  Q_OBJECT
  // Its value axis is always in dB without a scale: the two label properties of the response
  // graph are not published (a window definition that sets them is refused).
  Q_PROPERTY(QString YLabel READ YLabel DESIGNABLE false)
  Q_PROPERTY(double YLabelScale READ YLabelScale DESIGNABLE false)
public:
  explicit LMyFFTDraw(IComponent* owner = nullptr, QWidget* parent = nullptr)
      : LMyFFTDrawPhase(owner, parent, Variant::Plain) {}
};

class LMyFFTDrawHpLp6dB : public LMyFFTDrawPhase {
  Q_OBJECT
public:
  explicit LMyFFTDrawHpLp6dB(IComponent* owner = nullptr, QWidget* parent = nullptr)
      : LMyFFTDrawPhase(owner, parent, Variant::HpLp6dB) {}
};

}  // namespace kova::eq
