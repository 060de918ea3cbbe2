#pragma once

#include <vector>

#include "limits/limits.h"

namespace quorvik1 {

// A stretch of a chart's value axis that lies outside a range: drawn as a
// band, so the limits show beside the values.
struct LimitZone {
  double low;
  double high;
  LimitCheck::Level level;
  bool operator==(const LimitZone&) const = default;
};

// The zones of a channel's limits between shownLow and shownHigh, from the
// bottom up: beyond an alarm limit an alarm zone, between a warning limit and
// the alarm limit past it (or the edge) a warning zone. Empty without limits.
std::vector<LimitZone> limitZones(const ChannelLimits& limits, double shownLow, double shownHigh);

}  // namespace quorvik1
