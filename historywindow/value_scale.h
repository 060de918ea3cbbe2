#pragma once

namespace quorvik1 {

// A value axis in whole steps of 1, 2 or 5 times a power of ten around the
// values shown, with a margin so that no point sits on the plot's edge.
struct ValueScale {
  double low;
  double high;
  double step;
};

// The scale for values from lowest to highest; {0, 1, 0.2} for none
// (lowest above highest).
ValueScale niceScale(double lowest, double highest);

// As many decimals as a step needs for its labels: 1 for 0.2, 0 for 500.
int scaleDecimals(double step);

}  // namespace quorvik1
