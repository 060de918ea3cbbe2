/*
 * Decodes a beacon line that arrives as pieces of bytes. A UTF-8 reader turns the bytes into code
 * points, and take drops blanks and upper-cases letters. Each character goes to the time-label
 * matcher until it settles, and to a ring of recent characters and the tag matcher until the tag
 * is found; after that, into the payload. Once text follows the payload and the label has settled,
 * later pieces are ignored. finish flushes held bytes, writes the frame, rebuilds the shape from
 * the ring and resets the decoder.
 */
#include "decoding/long_line_decoder.h"

#include <algorithm>

#include "decoding/symbol_alphabet.h"

namespace quorvik1 {

void LongLineDecoder::feed(std::string_view piece) {
  if (settled()) return;
  reader_.feed(piece, [this](char32_t c) { take(c); });
}

void LongLineDecoder::take(char32_t c) {
  if (c == U' ' || settled()) return;
  c = asciiUpper(c);
  if (!label_.settled()) label_.take(c);
  if (!tag_.found()) {
    recent_[takenBeforePayload_++ % kRecentSize] = c;
    tag_.take(c);
  } else if (payloadSize_ < kChannelCount) {
    payload_[payloadSize_++] = static_cast<long>(c);
    payloadSymbols_ += isSymbolInEitherCase(static_cast<long>(c));
  } else {
    textAfterPayload_ = true;
  }
}

// Nothing later in the line can change the result.
bool LongLineDecoder::settled() const { return textAfterPayload_ && label_.settled(); }

bool LongLineDecoder::finish(TelemetryFrame& frame) {
  LineShape unused;
  return finish(frame, unused);
}

bool LongLineDecoder::finish(TelemetryFrame& frame, LineShape& shape) {
  reader_.finish([this](char32_t c) { take(c); });
  const bool beacon = tag_.found();
  if (beacon) {
    if (!label_.label().empty()) writeTimeLabel(label_.label(), frame);
    for (std::size_t i = 0; i < payload_.size(); ++i)
      shape.readings[i] = static_cast<std::uint8_t>(readingOf(payload_[i]));
    writePayload(shape.readings, frame);

    // takenBeforePayload_ also counts the tag's own characters, so subtracting the tag's length
    // leaves those before it. With before 20, kept is 18: beforeTag[17] comes from recent_[19],
    // down to beforeTag[0] from recent_[2], and moreBeforeTag is set.
    const std::uint64_t before = takenBeforePayload_ - kBeaconTag.size();
    const std::uint64_t kept = std::min<std::uint64_t>(before, LineShape::kKeptBeforeTag);
    for (std::uint64_t i = 1; i <= kept; ++i)
      shape.beforeTag[shape.beforeTag.size() - i] = recent_[(before - i) % kRecentSize];
    shape.beforeTagSize = static_cast<int>(kept);
    shape.moreBeforeTag = before > kept;
    shape.payload = payload_;
    shape.payloadSymbols = payloadSymbols_;
    shape.textAfterPayload = textAfterPayload_;
  }
  *this = LongLineDecoder();
  return beacon;
}

}  // namespace quorvik1
