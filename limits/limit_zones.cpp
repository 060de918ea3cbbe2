/*
 * Cuts a chart's visible value span into warning and alarm bands: unset limits become infinities,
 * four candidate zones are laid out bottom to top, and each is clipped to the shown span.
 */
#include "limits/limit_zones.h"

#include <algorithm>
#include <limits>

namespace quorvik1 {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
using Level = LimitCheck::Level;

}  // namespace

std::vector<LimitZone> limitZones(const ChannelLimits& limits, double shownLow, double shownHigh) {
  const double alarmLow = limits.alarm.low.value_or(-kInfinity);
  const double alarmHigh = limits.alarm.high.value_or(kInfinity);
  // A warning limit beyond the alarm limit on its side adds nothing.
  const double warningLow = std::max(limits.warning.low.value_or(-kInfinity), alarmLow);
  const double warningHigh = std::min(limits.warning.high.value_or(kInfinity), alarmHigh);
  const LimitZone candidates[] = {
      {-kInfinity, alarmLow, Level::Alarm},
      {alarmLow, warningLow, Level::Warning},
      {warningHigh, alarmHigh, Level::Warning},
      {alarmHigh, kInfinity, Level::Alarm},
  };
  std::vector<LimitZone> zones;
  for (const LimitZone& zone : candidates) {
    const double low = std::max(zone.low, shownLow);
    const double high = std::min(zone.high, shownHigh);
    // Zones clipped to nothing are dropped: with alarm low 3.0, warning low 3.5 and a span of 3.2
    // to 5, the bottom alarm zone is dropped and the warning zone becomes 3.2 to 3.5.
    if (low < high) zones.push_back({low, high, zone.level});
  }
  return zones;
}

}  // namespace quorvik1
