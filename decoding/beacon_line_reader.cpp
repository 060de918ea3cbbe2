/*
 * Splits decoding by how a line arrives: a line whole in one piece goes straight to the frame
 * decoder, one in pieces through a LongLineDecoder. read, readInto and skim share the line and
 * frame counters.
 */
#include "decoding/beacon_line_reader.h"

#include "decoding/frame_decoder.h"

namespace quorvik1 {

bool BeaconLineReader::decode(std::string_view piece, bool lineEnds, TelemetryFrame& frame) {
  // A long line already begun must keep going through longLine_, even in its final piece.
  if (lineEnds && !inLongLine_) return decodeBeaconLine(piece, frame, shape_);
  longLine_.feed(piece);
  inLongLine_ = !lineEnds;
  return lineEnds && longLine_.finish(frame, shape_);
}

std::optional<BeaconLine> BeaconLineReader::readInto(std::string_view piece, bool lineEnds, TelemetryFrame& frame,
                                                     LineVerdict& verdict) {
  const bool beacon = decode(piece, lineEnds, frame);
  // The bool counts 0 or 1, so the pieces of one line add a single line.
  lineCount_ += lineEnds;
  if (!beacon) return std::nullopt;
  judgeLine(shape_, verdict);
  return BeaconLine{lineCount_, ++frameCount_, frame, verdict, shape_.readings};
}

std::optional<BeaconLine> BeaconLineReader::read(std::string_view piece, bool lineEnds) {
  // Only a beacon line writes into the frame, and its caller reads it until
  // the next call: cleared then, not before.
  if (freshWritten_) fresh_.clear();
  std::optional<BeaconLine> beacon = readInto(piece, lineEnds, fresh_, verdict_);
  freshWritten_ = beacon.has_value();
  return beacon;
}

bool BeaconLineReader::skim(std::string_view piece, bool lineEnds) {
  bool beacon = false;
  // Whole lines are only tested; pieces still go through decode so longLine_ keeps its state.
  if (lineEnds && !inLongLine_) {
    beacon = isBeaconLine(piece);
  } else {
    if (freshWritten_) fresh_.clear();
    beacon = decode(piece, lineEnds, fresh_);
    freshWritten_ = beacon;
  }
  lineCount_ += lineEnds;
  frameCount_ += beacon;
  return beacon;
}

}  // namespace quorvik1
