#include "historywindow/value_scale.h"

#include <algorithm>
#include <cmath>

namespace quorvik1 {
namespace {

// A step of 1, 2 or 5 times a power of ten that cuts span into about six.
double niceStep(double span) {
  const double rough = span / 6;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (rough <= factor * power) return factor * power;
  }
  return 10 * power;
}

}  // namespace

ValueScale niceScale(double lowest, double highest) {
  if (lowest > highest) return {0.0, 1.0, 0.2};
  const double span = highest - lowest;
  const double margin = span > 0 ? span * 0.03 : std::max(std::fabs(highest) * 0.1, 1.0);
  const double low = lowest - margin;
  const double high = highest + margin;
  const double step = niceStep(high - low);
  // A hair above the top step, so that the sum of steps the axis makes on
  // its way up does not round past the end and drop the top label.
  return {std::floor(low / step) * step, std::ceil(high / step) * step + step * 1e-6, step};
}

int scaleDecimals(double step) { return std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 6); }

}  // namespace quorvik1
