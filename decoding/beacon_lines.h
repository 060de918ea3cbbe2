#pragma once

#include <cstdint>
#include <string_view>

#include "decoding/frame_decoder.h"
#include "decoding/line_verdict.h"
#include "decoding/payload_writer.h"
#include "decoding/telemetry_frame.h"
#include "decoding/text_lines.h"

namespace quorvik1 {

// One beacon line of a text, decoded on its own.
struct BeaconLine {
  std::uint64_t lineNumber = 0;  // among all lines of the text, from 1
  std::uint64_t frameNumber = 0;  // among its beacon lines, from 1
  const TelemetryFrame& frame;
  const LineVerdict& verdict;
  // What each channel read, so that a writer can pick a channel's text by
  // it.
  const PayloadReadings& readings;
};

// Calls onBeacon(const BeaconLine&) for every beacon line of text (lines
// split at CR LF, as the window joins them), in order, each decoded from a
// fresh frame and judged: every value is the line's own, whatever the lines
// before it held. What the frames table, its CSV and the command line show.
template <typename OnBeacon>
void ForEachBeaconLine(std::string_view text, OnBeacon&& onBeacon) {
  TelemetryFrame frame;
  LineShape shape;
  LineVerdict verdict;
  std::uint64_t lineNumber = 0;
  std::uint64_t frameNumber = 0;
  ForEachCrLfLine(text, [&](std::string_view line) {
    ++lineNumber;
    frame.clear();
    if (!DecodeBeaconLine(line, frame, shape)) return;
    JudgeLine(shape, verdict);
    onBeacon(BeaconLine{lineNumber, ++frameNumber, frame, verdict, shape.readings});
  });
}

}  // namespace quorvik1
