#pragma once
// A figure and its anchor timed alternately, pair by pair, in the same benchmark loop, so that a
// change in the machine's load falls on both: the report gives both medians, the median of the
// per-pair ratios, the goal (a ratio) and whether it is met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kova::bench {

class PairedTiming {
public:
  template <class F>
  static double Micros(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }

  void Add(double figureUs, double anchorUs) {
    figure_.push_back(figureUs);
    anchor_.push_back(anchorUs);
    ratio_.push_back(anchorUs > 0 ? figureUs / anchorUs : 0);
  }

  // Runs figure and anchor once each per benchmark iteration, alternating which goes first.
  template <class Figure, class Anchor>
  void Run(benchmark::State& state, Figure&& figure, Anchor&& anchor) {
    bool figureFirst = true;
    for (auto _ : state) {
      double f, a;
      if (figureFirst) {
        f = Micros(figure);
        a = Micros(anchor);
      } else {
        a = Micros(anchor);
        f = Micros(figure);
      }
      figureFirst = !figureFirst;
      Add(f, a);
      state.SetIterationTime(f * 1e-6);
    }
  }

  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  }

  // Counters figure_us, anchor_us, ratio and goal_ratio; the label names the anchor and says
  // whether the goal (ratio <= goal) is met. A goal of 0 reports without judging.
  double Report(benchmark::State& state, double goal, const std::string& anchorName) const {
    const double ratio = Median(ratio_);
    state.counters["figure_us"] = Median(figure_);
    state.counters["anchor_us"] = Median(anchor_);
    state.counters["ratio"] = ratio;
    if (goal > 0) state.counters["goal_ratio"] = goal;
    std::string label = "anchor: " + anchorName;
    if (goal > 0) label += ratio <= goal ? " | goal met" : " | goal NOT met";
    state.SetLabel(label);
    return ratio;
  }

private:
  std::vector<double> figure_, anchor_, ratio_;
};

}  // namespace kova::bench
