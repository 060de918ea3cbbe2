#include "cli/frame_output.h"

#include <cstdio>
#include <unistd.h>

#include "cli/archive_store.h"
#include "decoding/frame_decoder.h"

namespace quorvik1::cli {
namespace {

// "12 frames, 3 suspect", for the operator at a terminal; a pipeline or a
// log file downstream gets nothing.
void ReportTotalsOnTerminal(const DecodeTotals& totals) {
  if (!::isatty(STDERR_FILENO)) return;
  std::fprintf(stderr, "%llu frame%s, %llu suspect\n", static_cast<unsigned long long>(totals.frames),
               totals.frames == 1 ? "" : "s", static_cast<unsigned long long>(totals.suspect));
}

}  // namespace

FrameOutput::FrameOutput(OutputFormat format, bool cleanOnly, OutputSink& sink)
    : sink_(sink), writer_(MakeFrameWriter(format)), cleanOnly_(cleanOnly) {}

void FrameOutput::begin() {
  writer_->begin(sink_);
  sink_.frameDone();
}

void FrameOutput::piece(std::string_view piece, bool lineEnds) {
  bool beacon = false;
  const bool whole = lineEnds && !inLongLine_;
  if (whole) {
    beacon = DecodeBeaconLine(piece, frame_, shape_);
  } else {
    longLine_.feed(piece);
    inLongLine_ = !lineEnds;
    if (inLongLine_) return;
    beacon = longLine_.finish(frame_, shape_);
  }
  ++totals_.lines;
  if (!beacon) return;
  ++totals_.frames;
  JudgeLine(shape_, verdict_);
  if (store_ != nullptr) {
    if (whole) {
      store_->decodedLine(piece, shape_, verdict_.clean());
    } else {
      store_->lineInPieces();
    }
  }
  if (!verdict_.clean()) ++totals_.suspect;
  if (verdict_.clean() || !cleanOnly_) {
    ++totals_.written;
    writer_->frame(sink_, BeaconLine{totals_.lines, totals_.frames, frame_, verdict_, shape_.readings});
    sink_.frameDone();
  }
  frame_.clear();  // every beacon line starts from a fresh frame
}

void FrameOutput::end() {
  writer_->end(sink_, totals_);
  sink_.flush();
  ReportTotalsOnTerminal(totals_);
}

}  // namespace quorvik1::cli
