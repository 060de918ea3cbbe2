#pragma once

#include <array>
#include <optional>

#include "decoding/beacon_format.h"
#include "decoding/payload_writer.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1 {

// Two ranges per value channel: leaving the warning range asks for a look,
// leaving the alarm range for action. Either end of either range may be
// unset, and nothing is set until the operator sets it.
enum class LimitRange { Warning, Alarm };
enum class LimitEnd { Low, High };

struct Range {
  std::optional<double> low;
  std::optional<double> high;

  std::optional<double>& end(LimitEnd which) { return which == LimitEnd::Low ? low : high; }
  const std::optional<double>& end(LimitEnd which) const { return which == LimitEnd::Low ? low : high; }
  bool anySet() const { return low || high; }
  bool operator==(const Range&) const = default;
};

struct ChannelLimits {
  Range warning;
  Range alarm;

  Range& range(LimitRange which) { return which == LimitRange::Warning ? warning : alarm; }
  const Range& range(LimitRange which) const { return which == LimitRange::Warning ? warning : alarm; }
  bool anySet() const { return warning.anySet() || alarm.anySet(); }
  bool operator==(const ChannelLimits&) const = default;
};

// Where a value stands against its channel's limits: the worst range it has
// left, and the end and number it passed. A value that is no number leaves
// no range.
struct LimitCheck {
  enum class Level { Within, Warning, Alarm };
  Level level = Level::Within;
  LimitEnd passed = LimitEnd::Low;
  double limit = 0;

  bool outside() const { return level != Level::Within; }
};

// The limits of every value channel (7..31, those never decoded included,
// though nothing sets theirs).
class Limits {
public:
  ChannelLimits& channel(int number) { return channels_[index(number)]; }
  const ChannelLimits& channel(int number) const { return channels_[index(number)]; }

  // Whether any channel has a limit: until then the window looks as if
  // there were no limits at all.
  bool anySet() const;

  LimitCheck check(int channel, double value) const;

  // Whether the line gave frame a value outside its alarm range: a channel
  // whose symbol the line lacks has no value to judge.
  bool anyAlarm(const TelemetryFrame& frame, const PayloadReadings& readings) const;

  bool operator==(const Limits&) const = default;

private:
  static std::size_t index(int number) { return static_cast<std::size_t>(number - kFirstValueChannel); }

  std::array<ChannelLimits, kValueChannelCount> channels_{};
};

}  // namespace quorvik1
