// DecodeBeaconLine, IsBeaconLine and LongLineDecoder against the plain rules, over a frame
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

quorvik1::TelemetryFrame EarlierFrame() {
  quorvik1::TelemetryFrame frame;
  frame.Status.fill("left from before");
  for (int channel = quorvik1::kFirstValueChannel; channel <= quorvik1::kChannelCount; ++channel) {
    frame.Value[channel] = -1000.25 - channel;
  }
  frame.TimeLabel = "09:59";
  return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvik1;
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  TelemetryFrame frame = EarlierFrame();
  fuzz::ExpectedFrame expected = fuzz::ExpectedFrame::Of(frame);
  const bool expectedBeacon = fuzz::ReferenceDecodeLine(line, expected);
  const std::vector<Finding> expectedFindings = expectedBeacon ? fuzz::ReferenceFindings(line) : std::vector<Finding>{};

  LineShape shape;
  LineVerdict verdict;
  fuzz::Require(DecodeBeaconLine(line, frame, shape) == expectedBeacon, "DecodeBeaconLine disagrees on the tag");
  if (expectedBeacon) {
    JudgeLine(shape, verdict);
    if (verdict.findings != expectedFindings) {
      fuzz::Fail("verdict " + fuzz::Described(verdict.findings) + ", expected " + fuzz::Described(expectedFindings));
    }
  }
  TelemetryFrame plain = EarlierFrame();
  fuzz::Require(DecodeBeaconLine(line, plain) == expectedBeacon,
                "DecodeBeaconLine without a shape disagrees on the tag");
  fuzz::Require(IsBeaconLine(line) == expectedBeacon, "IsBeaconLine disagrees on the tag");
  fuzz::Require(fuzz::HoldsBeaconTag(line) == expectedBeacon, "the byte and code point tag tests disagree");
  const std::string differences = fuzz::Differences(expected, frame);
  if (!differences.empty()) fuzz::Fail(differences);
  const std::string plainDifferences = fuzz::Differences(expected, plain);
  if (!plainDifferences.empty()) fuzz::Fail("without a shape: " + plainDifferences);

  // The same line in pieces, cut at places the input itself picks.
  LongLineDecoder pieces;
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t length = 1 + data[pos] % 7;
    pieces.feed(line.substr(pos, length));
    pos += length;
  }
  TelemetryFrame streamed = EarlierFrame();
  LineShape streamedShape;
  fuzz::Require(pieces.finish(streamed, streamedShape) == expectedBeacon, "LongLineDecoder disagrees on the tag");
  const std::string streamedDifferences = fuzz::Differences(expected, streamed);
  if (!streamedDifferences.empty()) fuzz::Fail("in pieces: " + streamedDifferences);
  if (expectedBeacon) {
    JudgeLine(streamedShape, verdict);
    if (verdict.findings != expectedFindings) {
      fuzz::Fail("in pieces: verdict " + fuzz::Described(verdict.findings) + ", expected " +
                 fuzz::Described(expectedFindings));
    }
  }
  return 0;
}
