#pragma once

#include <array>

#include "telemetry_frame.h"

// What the two line decoders (whole lines and lines in pieces) share: how
// the characters they found become a frame.
namespace quorvik1 {

inline constexpr int kTimeLabelLength = 5;

// The payload's characters as code points, upper-cased, -1 where the line
// ended before.
using PayloadCharacters = std::array<long, 31>;

void WriteTimeLabel(const char32_t* label, int size, TelemetryFrame& frame);

// Channel j reads payload[j - 1]: status texts always written, values only
// where the character gives a number.
void WritePayload(const PayloadCharacters& payload, TelemetryFrame& frame);

}  // namespace quorvik1
