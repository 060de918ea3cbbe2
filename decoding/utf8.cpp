/*
 * Reads and writes UTF-8 under one rule: a byte that does not begin a well-formed sequence becomes
 * U+FFFD on its own. readCodePoint finds the sequence length from the lead byte and checks each
 * continuation byte against the range for its position. It then returns the whole sequence, asks
 * for more bytes by returning 0, or gives one U+FFFD. nextCodePoint and Utf8Reader build on it,
 * and sanitizeUtf8 runs text through a reader and encodes each code point again.
 */
#include "decoding/utf8.h"

namespace quorvik1 {
namespace {

// The length of the sequence a lead byte begins, or 0 for a byte that
// begins none.
int sequenceLength(unsigned char lead) {
  // C0 and C1 are left out because they could only begin overlong two-byte forms; F5 and above
  // would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Continuation bytes are 80..BF; the second byte's range depends on the
// lead, which rules out overlong forms, surrogates and values past U+10FFFF.
bool continues(unsigned char lead, std::size_t index, unsigned char byte) {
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

std::size_t readCodePoint(std::string_view text, bool moreMayFollow, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  if (const std::size_t length = sequenceLength(lead); length > 0) {
    // The lead keeps 7 minus length bits. For E2 82 AC: E2 & 0x0F is 2, then (2 << 6) | 0x02 is
    // 0x82, then (0x82 << 6) | 0x2C is 0x20AC.
    char32_t value = lead & (0x7F >> length);
    std::size_t i = 1;
    for (; i < length && i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (!continues(lead, i, byte)) break;
      value = (value << 6) | (byte & 0x3F);
    }
    if (i == length) {
      c = value;
      return length;
    }
    // Only a sequence cut off by the end of text, with every byte so far valid, waits. A bad
    // continuation byte gives U+FFFD for the lead alone, and that byte is read again as a start of
    // its own.
    if (i == text.size() && moreMayFollow) return 0;
  }
  c = kReplacementCharacter;
  return 1;
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  char32_t c = 0;
  pos += readCodePoint(text.substr(pos), false, c);
  return c;
}

std::size_t encodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void appendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, encodeUtf8(c, bytes));
}

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto append = [&out](char32_t c) { appendUtf8(out, c); };
  Utf8Reader reader;
  reader.feed(text, append);
  reader.finish(append);
  return out;
}

}  // namespace quorvik1
