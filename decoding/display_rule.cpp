#include "decoding/display_rule.h"

#include <charconv>
#include <cmath>

#include "decoding/channel_map.h"

namespace quorvik1 {
namespace {

std::string toChars(double value, std::chars_format format, int precision) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string formatTwoDecimals(double value) {
  // to_chars rounds an exact tie to even; the display rounds it away from
  // zero. A double lies exactly halfway between two hundredths only when it
  // is a multiple of 1/8; below 2^40 value * 100 is then exact. (Larger
  // values have no fraction to round.)
  if (std::fabs(value) < 0x1p40 && value * 8 == std::trunc(value * 8)) {
    const double hundredths = value * 100;
    if (std::fabs(hundredths - std::trunc(hundredths)) == 0.5) {
      return toChars((hundredths + std::copysign(0.5, value)) / 100, std::chars_format::fixed, 2);
    }
  }
  return toChars(value, std::chars_format::fixed, 2);
}

std::string formatWholeNumber(double value) {
  // + 0.0 turns a rounded -0 into 0, so -0.4 shows as "0", not "-0".
  return toChars(std::round(value) + 0.0, std::chars_format::fixed, 0);
}

std::string displayValue(int channel, double value) {
  return channelInfo(channel).display == DisplayRule::WholeNumber ? formatWholeNumber(value) : formatTwoDecimals(value);
}

std::string channelDisplayText(const TelemetryFrame& frame, int channel) {
  if (channelInfo(channel).display == DisplayRule::Text) return std::string(frame.Status[channel]);
  return displayValue(channel, frame.Value[channel]);
}

}  // namespace quorvik1
