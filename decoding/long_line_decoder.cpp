#include "decoding/long_line_decoder.h"

#include "decoding/frame_decoder.h"
#include "decoding/payload_writer.h"
#include "decoding/symbol_alphabet.h"
#include "decoding/utf8.h"

namespace quorvik1 {
namespace {

int ContinuationBytesAfter(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;  // no lead byte of a well-formed sequence
}

// The second byte's range depends on the lead, which rules out overlong
// forms, surrogates and values past U+10FFFF; later bytes are 80..BF.
bool FitsAt(int index, unsigned char lead, unsigned char byte) {
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  return byte >= low && byte <= high;
}

}  // namespace

void LongLineDecoder::feed(std::string_view piece) {
  for (const char byte : piece) {
    if (settled()) return;
    takeByte(static_cast<unsigned char>(byte));
  }
}

// Byte by byte, the same code points NextCodePoint reads from the whole
// line: a sequence that breaks off gives one U+FFFD for its lead byte, and
// its continuation bytes one each, as lone continuation bytes do.
void LongLineDecoder::takeByte(unsigned char byte) {
  if (pendingSize_ > 0) {
    if (FitsAt(pendingSize_, pending_[0], byte)) {
      pending_[pendingSize_++] = byte;
      if (pendingSize_ == pendingNeeded_ + 1) {
        std::size_t pos = 0;
        const std::string_view sequence(reinterpret_cast<const char*>(pending_.data()), pendingSize_);
        pendingSize_ = 0;
        take(NextCodePoint(sequence, pos));
      }
      return;
    }
    flushPendingBytes();
  }
  if (byte < 0x80) {
    take(byte);
    return;
  }
  pendingNeeded_ = ContinuationBytesAfter(byte);
  if (pendingNeeded_ < 0) {
    take(kReplacementCharacter);
    return;
  }
  pending_[0] = byte;
  pendingSize_ = 1;
}

void LongLineDecoder::flushPendingBytes() {
  for (int i = 0; i < pendingSize_; ++i) take(kReplacementCharacter);
  pendingSize_ = 0;
}

void LongLineDecoder::take(char32_t c) {
  if (c == U' ' || settled()) return;
  c = AsciiUpper(c);
  ++position_;

  if (!colonSeen_) {
    if (c == U':') {
      colonSeen_ = true;
      if (position_ >= 3) {
        label_ = {beforeColon_[0], beforeColon_[1], c};
        labelSize_ = 3;
      }
    } else {
      beforeColon_ = {beforeColon_[1], c};
    }
  } else if (labelSize_ > 0 && labelSize_ < kLabelLength) {
    label_[labelSize_++] = c;
  }

  if (tagMatched_ < static_cast<int>(kBeaconTag.size())) {
    // No proper prefix of the tag is also a suffix of it (Q stands only
    // first), so a mismatch restarts the match at this character.
    if (c == static_cast<unsigned char>(kBeaconTag[tagMatched_])) {
      ++tagMatched_;
    } else {
      tagMatched_ = c == U'Q' ? 1 : 0;
    }
  } else if (payloadSize_ < kPayloadLength) {
    payload_[payloadSize_++] = c;
  }
}

// Nothing later in the line can change the result.
bool LongLineDecoder::settled() const {
  return tagMatched_ == static_cast<int>(kBeaconTag.size()) && payloadSize_ == kPayloadLength && colonSeen_ &&
         (labelSize_ == 0 || labelSize_ == kLabelLength);
}

bool LongLineDecoder::finish(TelemetryFrame& frame) {
  flushPendingBytes();
  const bool beacon = tagMatched_ == static_cast<int>(kBeaconTag.size());
  if (beacon) {
    if (labelSize_ > 0) WriteTimeLabel(label_.data(), labelSize_, frame);
    PayloadCharacters payload;
    payload.fill(-1);
    for (int i = 0; i < payloadSize_; ++i) payload[i] = static_cast<long>(payload_[i]);
    WritePayload(payload, frame);
  }
  *this = LongLineDecoder();
  return beacon;
}

}  // namespace quorvik1
