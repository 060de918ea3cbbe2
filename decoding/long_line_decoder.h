#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "decoding/line_matchers.h"
#include "decoding/line_verdict.h"
#include "decoding/payload_writer.h"
#include "decoding/telemetry_frame.h"
#include "decoding/utf8.h"

namespace quorvik1 {

// Decodes one line handed over in pieces, in constant memory, with the same
// result as decodeBeaconLine on the whole line. For lines too long to hold:
// a stream without line ends must not make a reader keep it all.
class LongLineDecoder {
public:
  // The next bytes of the line; a piece may end inside a UTF-8 sequence.
  void feed(std::string_view piece);

  // Ends the line: writes what it supplies into frame, as decodeBeaconLine
  // does, and returns whether it was a beacon line. Ready for the next line.
  bool finish(TelemetryFrame& frame);
  // The same, and for a beacon line also its shape, for judgeLine.
  bool finish(TelemetryFrame& frame, LineShape& shape);

private:
  void take(char32_t c);
  bool settled() const;

  Utf8Reader reader_;
  TagMatcher tag_;
  TimeLabelMatcher label_;
  PayloadCharacters payload_ = emptyPayload();
  int payloadSize_ = 0;
  int payloadSymbols_ = 0;
  bool textAfterPayload_ = false;

  // The last characters taken while the tag was not yet found: once it is,
  // those before its own characters are what the verdict looks at.
  static constexpr std::size_t kRecentSize = 32;
  static_assert(kRecentSize >= LineShape::kKeptBeforeTag + kBeaconTag.size());
  std::array<char32_t, kRecentSize> recent_{};
  std::uint64_t takenBeforePayload_ = 0;

  static constexpr PayloadCharacters emptyPayload() {
    PayloadCharacters payload{};
    for (long& c : payload) c = -1;
    return payload;
  }
};

}  // namespace quorvik1
