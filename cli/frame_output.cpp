#include "cli/frame_output.h"

#include "decoding/frame_decoder.h"

namespace quorvik1::cli {

FrameOutput::FrameOutput(OutputFormat format, OutputSink& sink) : sink_(sink), writer_(MakeFrameWriter(format)) {}

void FrameOutput::begin() {
  writer_->begin(sink_);
  sink_.frameDone();
}

void FrameOutput::piece(std::string_view piece, bool lineEnds) {
  bool beacon = false;
  if (lineEnds && !inLongLine_) {
    beacon = DecodeBeaconLine(piece, frame_);
  } else {
    longLine_.feed(piece);
    inLongLine_ = !lineEnds;
    if (inLongLine_) return;
    beacon = longLine_.finish(frame_);
  }
  ++totals_.lines;
  if (!beacon) return;
  ++totals_.frames;
  writer_->frame(sink_, totals_.lines, frame_);
  sink_.frameDone();
  frame_.clear();  // every beacon line starts from a fresh frame
}

void FrameOutput::end() { writer_->end(sink_, totals_); }

}  // namespace quorvik1::cli
