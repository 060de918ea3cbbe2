#include "limitsview/limit_bands.h"

#include <QLinearGradient>
#include <algorithm>

#include "limitsview/limit_colours.h"

namespace quorvik1 {

QBrush limitBandsBrush(const std::vector<LimitZone>& zones, double axisLow, double axisHigh, const QColor& plain) {
  if (zones.empty() || !(axisHigh > axisLow)) return plain;
  // From the top of the area (0) to its bottom (1). A gradient keeps one
  // stop per place: the next colour starts a hair below the edge.
  constexpr double kEdge = 1e-9;
  const auto place = [&](double value) { return std::clamp((axisHigh - value) / (axisHigh - axisLow), 0.0, 1.0); };
  QGradientStops stops;
  double cursor = 0;
  const auto fill = [&](double to, const QColor& colour) {
    if (to - cursor <= kEdge) return;
    stops << QGradientStop(stops.isEmpty() ? cursor : cursor + kEdge, colour) << QGradientStop(to, colour);
    cursor = to;
  };
  // Zones come from the bottom up: top down they are read backwards.
  for (auto zone = zones.rbegin(); zone != zones.rend(); ++zone) {
    fill(place(zone->high), plain);
    fill(place(zone->low), limitZoneColour(zone->level));
  }
  fill(1.0, plain);
  QLinearGradient gradient(0, 0, 0, 1);
  gradient.setCoordinateMode(QGradient::ObjectMode);
  gradient.setStops(stops);
  return gradient;
}

}  // namespace quorvik1
