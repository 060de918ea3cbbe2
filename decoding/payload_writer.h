#pragma once

#include <array>
#include <string_view>

#include "decoding/beacon_format.h"
#include "decoding/telemetry_frame.h"

// What the two line decoders (whole lines and lines in pieces) share: how
// the characters they found become a frame.
namespace quorvik1 {

// The payload's characters as code points, -1 where the line ended before.
using PayloadCharacters = std::array<long, kChannelCount>;

void WriteTimeLabel(std::u32string_view label, TelemetryFrame& frame);

// Channel j reads payload[j - 1]: status texts always written, values only
// where the character gives a number.
void WritePayload(const PayloadCharacters& payload, TelemetryFrame& frame);

}  // namespace quorvik1
