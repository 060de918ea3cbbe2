#include "decoding/long_line_decoder.h"

#include "decoding/symbol_alphabet.h"

namespace quorvik1 {

void LongLineDecoder::feed(std::string_view piece) {
  if (settled()) return;
  reader_.feed(piece, [this](char32_t c) { take(c); });
}

void LongLineDecoder::take(char32_t c) {
  if (c == U' ' || settled()) return;
  c = AsciiUpper(c);
  if (!label_.settled()) label_.take(c);
  if (!tag_.found()) {
    tag_.take(c);
  } else if (payloadSize_ < kChannelCount) {
    payload_[payloadSize_++] = static_cast<long>(c);
  }
}

// Nothing later in the line can change the result.
bool LongLineDecoder::settled() const {
  return tag_.found() && payloadSize_ == kChannelCount && label_.settled();
}

bool LongLineDecoder::finish(TelemetryFrame& frame) {
  reader_.finish([this](char32_t c) { take(c); });
  const bool beacon = tag_.found();
  if (beacon) {
    if (!label_.label().empty()) WriteTimeLabel(label_.label(), frame);
    WritePayload(payload_, frame);
  }
  *this = LongLineDecoder();
  return beacon;
}

}  // namespace quorvik1
