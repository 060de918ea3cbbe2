#pragma once

#include <string>

#include "telemetry_frame.h"

namespace quorvik1 {

// "0.00": two decimals, a point whatever the locale, halves rounded away from
// zero ("4.13" for 4.125).
std::string formatTwoDecimals(double value);

// Rounded to the nearest whole number, halves away from zero ("12", "-40").
std::string formatWholeNumber(double value);

// How a number of value channel (7..31) shows: the channel's display rule.
std::string displayValue(int channel, double value);

// What the value box of a channel (1..31) shows for a frame.
std::string channelDisplayText(const TelemetryFrame& frame, int channel);

}  // namespace quorvik1
