// decodeBeaconLine, isBeaconLine and LongLineDecoder against the plain rules, over a frame
// that already holds something, so that what a line must leave alone shows; and the verdict
// on the shapes both decoders gather against the plain rules' findings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/frame_decoder.h"
#include "decoding/line_verdict.h"
#include "decoding/long_line_decoder.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/reference_decoder.h"

namespace {

// Every field gets a set value, so a decoder that writes or clears a field the line leaves alone
// shows as a difference.
quorvik1::TelemetryFrame earlierFrame() {
  quorvik1::TelemetryFrame frame;
  frame.Status.fill("left from before");
  for (int channel = quorvik1::kFirstValueChannel; channel <= quorvik1::kChannelCount; ++channel) {
    // Each channel's value is distinct, channel 3 getting -1003.25, so a value landing on the
    // wrong channel also shows.
    frame.Value[channel] = -1000.25 - channel;
  }
  frame.TimeLabel = "09:59";
  return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvik1;
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  TelemetryFrame frame = earlierFrame();
  // The expectation starts from the same earlier frame, and referenceDecodeLine applies the plain
  // rules on top of it.
  fuzz::ExpectedFrame expected = fuzz::ExpectedFrame::of(frame);
  const bool expectedBeacon = fuzz::referenceDecodeLine(line, expected);
  // A line without the tag gets no verdict, so its findings are expected empty and judgeLine runs
  // only for beacons.
  const std::vector<Finding> expectedFindings = expectedBeacon ? fuzz::referenceFindings(line) : std::vector<Finding>{};

  LineShape shape;
  LineVerdict verdict;
  fuzz::require(decodeBeaconLine(line, frame, shape) == expectedBeacon, "decodeBeaconLine disagrees on the tag");
  if (expectedBeacon) {
    judgeLine(shape, verdict);
    if (verdict.findings != expectedFindings) {
      fuzz::fail("verdict " + fuzz::described(verdict.findings) + ", expected " + fuzz::described(expectedFindings));
    }
  }
  // A second fresh frame checks that the overload without a shape decodes exactly the same fields.
  TelemetryFrame plain = earlierFrame();
  fuzz::require(decodeBeaconLine(line, plain) == expectedBeacon,
                "decodeBeaconLine without a shape disagrees on the tag");
  fuzz::require(isBeaconLine(line) == expectedBeacon, "isBeaconLine disagrees on the tag");
  fuzz::require(fuzz::holdsBeaconTag(line) == expectedBeacon, "the byte and code point tag tests disagree");
  const std::string differences = fuzz::frameDifferences(expected, frame);
  if (!differences.empty()) fuzz::fail(differences);
  const std::string plainDifferences = fuzz::frameDifferences(expected, plain);
  if (!plainDifferences.empty()) fuzz::fail("without a shape: " + plainDifferences);

  // The same line in pieces, cut at places the input itself picks.
  LongLineDecoder pieces;
  for (std::size_t pos = 0; pos < size;) {
    // Pieces are 1 to 7 bytes, the length read from the input byte where the piece starts: byte 10
    // gives 1 + 10 % 7 = 4; substr clips the last piece.
    const std::size_t length = 1 + data[pos] % 7;
    pieces.feed(line.substr(pos, length));
    pos += length;
  }
  TelemetryFrame streamed = earlierFrame();
  LineShape streamedShape;
  // With an empty input nothing is fed, and finish alone must still agree with the reference.
  fuzz::require(pieces.finish(streamed, streamedShape) == expectedBeacon, "LongLineDecoder disagrees on the tag");
  const std::string streamedDifferences = fuzz::frameDifferences(expected, streamed);
  if (!streamedDifferences.empty()) fuzz::fail("in pieces: " + streamedDifferences);
  // Findings gathered across piece boundaries must equal those from the whole line.
  if (expectedBeacon) {
    judgeLine(streamedShape, verdict);
    if (verdict.findings != expectedFindings) {
      fuzz::fail("in pieces: verdict " + fuzz::described(verdict.findings) + ", expected " +
                 fuzz::described(expectedFindings));
    }
  }
  return 0;
}
