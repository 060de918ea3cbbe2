#pragma once

#include <memory>
#include <string_view>

#include "cli/frame_writer.h"
#include "decoding/long_line_decoder.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1::cli {

// Lines of text in, frames out in one format: the one path from a line to
// what decode prints, for the lines decode reads and the lines listen hears.
class FrameOutput {
public:
  FrameOutput(OutputFormat format, OutputSink& sink);

  // Writes what comes before the first frame.
  void begin();

  // The next piece of a line; lineEnds tells whether the line ends with it.
  void piece(std::string_view piece, bool lineEnds);
  void line(std::string_view line) { piece(line, true); }

  // Writes what comes after the last frame.
  void end();

private:
  OutputSink& sink_;
  std::unique_ptr<FrameWriter> writer_;
  DecodeTotals totals_;
  TelemetryFrame frame_;
  LongLineDecoder longLine_;  // for lines that come in pieces
  bool inLongLine_ = false;
};

}  // namespace quorvik1::cli
