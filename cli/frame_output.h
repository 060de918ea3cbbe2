#pragma once

#include <memory>
#include <string_view>

#include "cli/frame_writer.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::cli {

class ArchiveStore;

// Lines of text in, frames out in one format, each with its line's verdict:
// the one path from a line to what decode prints, for the lines decode reads
// and the lines listen hears.
class FrameOutput {
public:
  // cleanOnly leaves frames with a finding out.
  FrameOutput(OutputFormat format, bool cleanOnly, OutputSink& sink);

  // Writes what comes before the first frame.
  void begin();

  // The next piece of a line; lineEnds tells whether the line ends with it.
  // Its beacon line, when it ends one, valid until the next piece.
  std::optional<BeaconLine> piece(std::string_view piece, bool lineEnds);
  void line(std::string_view line) { piece(line, true); }
  // A line heard from audio, with where in the audio it was.
  std::optional<BeaconLine> heardLine(std::string_view line, const HeardAudio& audio);
  // The shape of the beacon line read last.
  const LineShape& shape() const { return reader_.shape(); }

  // Writes what comes after the last frame, and tells the operator at a
  // terminal how many frames were suspect.
  void end();

  // Adds every line to store as well (decode --store).
  void storeIn(ArchiveStore& store) { store_ = &store; }

private:
  void write(const BeaconLine& beacon);

  OutputSink& sink_;
  std::unique_ptr<FrameWriter> writer_;
  bool cleanOnly_;
  DecodeTotals totals_;
  BeaconLineReader reader_;
  ArchiveStore* store_ = nullptr;
};

}  // namespace quorvik1::cli
