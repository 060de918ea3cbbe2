/*
 * Keeps the warning and alarm ranges of each value channel in a fixed array indexed from
 * kFirstValueChannel, and judges values against them, the alarm range first.
 */
#include "limits/limits.h"

#include <algorithm>

#include "decoding/channel_map.h"
#include "decoding/symbol_alphabet.h"

namespace quorvik1 {
namespace {

// Only ends that are set are compared; a NaN fails both comparisons and so leaves no range.
std::optional<LimitCheck> outside(const Range& range, LimitCheck::Level level, double value) {
  if (range.low && value < *range.low) return LimitCheck{level, LimitEnd::Low, *range.low};
  if (range.high && value > *range.high) return LimitCheck{level, LimitEnd::High, *range.high};
  return std::nullopt;
}

}  // namespace

bool Limits::anySet() const {
  return std::any_of(channels_.begin(), channels_.end(), [](const ChannelLimits& c) { return c.anySet(); });
}

// The alarm range is asked first: a value past both limits is an alarm,
// however the two ranges lie to each other.
LimitCheck Limits::check(int channel, double value) const {
  const ChannelLimits& limits = this->channel(channel);
  if (auto alarm = outside(limits.alarm, LimitCheck::Level::Alarm, value)) return *alarm;
  if (auto warning = outside(limits.warning, LimitCheck::Level::Warning, value)) return *warning;
  return {};
}

bool Limits::anyAlarm(const TelemetryFrame& frame, const PayloadReadings& readings) const {
  // Readings are indexed from channel 1, hence k - 1; a reading at or above kSymbolCount marks a
  // channel the line gave no symbol for, so its frame value is skipped rather than judged.
  for (int k = kFirstValueChannel; k <= kChannelCount; ++k) {
    if (channelInfo(k).kind != ChannelKind::Value || readings[static_cast<std::size_t>(k - 1)] >= kSymbolCount)
      continue;
    if (check(k, frame.Value[k]).level == LimitCheck::Level::Alarm) return true;
  }
  return false;
}

}  // namespace quorvik1
