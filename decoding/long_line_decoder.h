#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "telemetry_frame.h"

namespace quorvik1 {

// Decodes one line handed over in pieces, in constant memory, with the same
// result as DecodeBeaconLine on the whole line. For lines too long to hold:
// a stream without line ends must not make a reader keep it all.
class LongLineDecoder {
public:
  // The next bytes of the line; a piece may end inside a UTF-8 sequence.
  void feed(std::string_view piece);

  // Ends the line: writes what it supplies into frame, as DecodeBeaconLine
  // does, and returns whether it was a beacon line. Ready for the next line.
  bool finish(TelemetryFrame& frame);

private:
  static constexpr int kPayloadLength = 31;
  static constexpr int kLabelLength = 5;

  void takeByte(unsigned char byte);
  void flushPendingBytes();
  void take(char32_t c);
  bool settled() const;

  // A UTF-8 sequence begun but not yet complete.
  std::array<unsigned char, 4> pending_{};
  int pendingSize_ = 0;
  int pendingNeeded_ = 0;

  int tagMatched_ = 0;
  std::array<char32_t, kPayloadLength> payload_{};
  int payloadSize_ = 0;
  std::int64_t position_ = 0;  // characters seen, blanks left out
  bool colonSeen_ = false;
  std::array<char32_t, 2> beforeColon_{};
  std::array<char32_t, kLabelLength> label_{};
  int labelSize_ = 0;
};

}  // namespace quorvik1
