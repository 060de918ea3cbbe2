#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "decoding/line_splitters.h"
#include "decoding/line_verdict.h"
#include "decoding/long_line_decoder.h"
#include "decoding/payload_writer.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1 {

// One beacon line of a text, decoded and judged.
struct BeaconLine {
  std::uint64_t lineNumber = 0;   // among all lines of the text, from 1
  std::uint64_t frameNumber = 0;  // among its beacon lines, from 1
  const TelemetryFrame& frame;
  const LineVerdict& verdict;
  // What each channel read, so that a writer can pick a channel's text by
  // it.
  const PayloadReadings& readings;
};

// The one way from text to frames: fed a text's lines in pieces, each piece
// told whether it ends its line, it numbers the lines and gives every
// beacon line with its frame and verdict. A line of any length is decoded in
// constant memory. Which bytes end a line is the splitter's business (see
// line_splitters.h), so the command line, the window and the archive read
// the same lines the same way.
class BeaconLineReader {
public:
  // The next piece of a line. When it ends a beacon line, that line decoded
  // on its own into a fresh frame: every value is the line's, whatever the
  // lines before it held. Valid until the next call.
  std::optional<BeaconLine> read(std::string_view piece, bool lineEnds);

  // The same, decoded over frame and judged into verdict: a store that
  // keeps, for each channel a line does not supply, what an earlier line
  // left there.
  std::optional<BeaconLine> readInto(std::string_view piece, bool lineEnds, TelemetryFrame& frame,
                                     LineVerdict& verdict);

  // Only counts the line, decoding nothing; whether it ended a beacon line.
  bool skim(std::string_view piece, bool lineEnds);

  // The shape of the beacon line read last: what else than its frame the
  // line says (the date written before its label).
  const LineShape& shape() const { return shape_; }

  // The lines and beacon lines ended so far.
  std::uint64_t lineCount() const { return lineCount_; }
  std::uint64_t frameCount() const { return frameCount_; }

private:
  // Decodes the line once it has ended; whether it was a beacon line.
  bool decode(std::string_view piece, bool lineEnds, TelemetryFrame& frame);

  TelemetryFrame fresh_;
  bool freshWritten_ = false;  // a beacon line was decoded into fresh_
  LineVerdict verdict_;
  LineShape shape_;
  LongLineDecoder longLine_;  // for lines that come in pieces
  bool inLongLine_ = false;
  std::uint64_t lineCount_ = 0;
  std::uint64_t frameCount_ = 0;
};

// Calls onBeacon(const BeaconLine&) for every beacon line of the input
// box's text, in order, each decoded on its own: what the frames table, its
// CSV and the command line show for the same lines.
template <typename OnBeacon>
void forEachBeaconLine(std::string_view boxText, OnBeacon&& onBeacon) {
  BeaconLineReader reader;
  forEachParagraph(boxText, [&](std::string_view line) {
    if (const std::optional<BeaconLine> beacon = reader.read(line, true)) onBeacon(*beacon);
  });
}

}  // namespace quorvik1
