#pragma once

#include <string_view>

#include "decoding/beacon_format.h"
#include "decoding/line_verdict.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1 {

// Whether a line is a beacon line: it holds the tag once upper-cased (ASCII
// letters only) and stripped of blanks.
bool isBeaconLine(std::string_view line);

// Decodes one line (UTF-8, without its line end) into frame. Only what the
// line supplies is written: status texts always, values whose character is a
// symbol, the time label when the line has a usable colon. Returns false,
// touching nothing, when the line is no beacon line. Allocates nothing once
// the frame's time label has room for five characters.
bool decodeBeaconLine(std::string_view line, TelemetryFrame& frame);

// The same, and for a beacon line also its shape, for judgeLine.
bool decodeBeaconLine(std::string_view line, TelemetryFrame& frame, LineShape& shape);

}  // namespace quorvik1
