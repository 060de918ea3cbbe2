/*
 * Turns pieces of text into written frames. Each piece goes through the BeaconLineReader. A
 * completed beacon line is counted and handed to the format's FrameWriter unless cleanOnly drops
 * it as suspect. The piece and its result then go to the archive store when one is set. begin
 * comes before the first piece and end after the last; end flushes the sink and prints the totals
 * on a terminal.
 */
#include "cli/frame_output.h"

#include <unistd.h>
#include <cstdio>

#include "cli/archive_store.h"

namespace quorvik1::cli {
namespace {

// "12 frames, 3 suspect", for the operator at a terminal; a pipeline or a
// log file downstream gets nothing.
void reportTotalsOnTerminal(const DecodeTotals& totals) {
  if (!::isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "%llu frame%s, %llu suspect\n", static_cast<unsigned long long>(totals.frames),
               totals.frames == 1 ? "" : "s", static_cast<unsigned long long>(totals.suspect));
}

}  // namespace

FrameOutput::FrameOutput(OutputFormat format, bool cleanOnly, OutputSink& sink)
    : sink_(sink), writer_(makeFrameWriter(format)), cleanOnly_(cleanOnly) {}

void FrameOutput::begin() {
  writer_->begin(sink_);
  sink_.frameDone();
}

std::optional<BeaconLine> FrameOutput::piece(std::string_view piece, bool lineEnds) {
  std::optional<BeaconLine> beacon = reader_.read(piece, lineEnds);
  // Lines and frames are copied from the reader's own running counts rather than counted here.
  totals_.lines = reader_.lineCount();
  totals_.frames = reader_.frameCount();
  if (beacon) write(*beacon);
  // After the frame is written: an archive that fails loses nothing decoded.
  if (store_ != nullptr) store_->decodedPiece(piece, lineEnds, beacon, reader_.shape());
  return beacon;
}

void FrameOutput::write(const BeaconLine& beacon) {
  const bool clean = beacon.verdict.clean();
  // Suspect frames are counted even when cleanOnly leaves them out, so the reported total covers
  // all of them.
  if (!clean) ++totals_.suspect;
  if (clean || !cleanOnly_) {
    ++totals_.written;
    writer_->frame(sink_, beacon);
    sink_.frameDone();
  }
}

std::optional<BeaconLine> FrameOutput::heardLine(std::string_view line, const HeardAudio& audio) {
  writer_->hear(&audio);
  std::optional<BeaconLine> beacon = piece(line, true);
  // Cleared after the one line, so a later text line is written without an audio member.
  writer_->hear(nullptr);
  return beacon;
}

void FrameOutput::end() {
  writer_->end(sink_, totals_);
  sink_.flush();
  reportTotalsOnTerminal(totals_);
}

}  // namespace quorvik1::cli
