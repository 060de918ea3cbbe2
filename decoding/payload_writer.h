#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "decoding/beacon_format.h"
#include "decoding/symbol_alphabet.h"
#include "decoding/telemetry_frame.h"

// What the two line decoders (whole lines and lines in pieces) share: how
// the characters they found become a frame.
namespace quorvik1 {

// The payload's characters as code points, -1 where the line ended before.
using PayloadCharacters = std::array<long, kChannelCount>;

// What a channel reads from its payload character: one of the 34 symbols
// (in either letter case; the reading is the symbol's index), no character
// (the line ended before it), or any other character, which gives an empty
// status and leaves a value as it was. A channel's status or value depends
// on its reading alone, so a writer can keep one text per reading.
inline constexpr int kMissingReading = kSymbolCount;
inline constexpr int kOtherReading = kSymbolCount + 1;
inline constexpr int kReadingCount = kSymbolCount + 2;

// Indexed by the character plus one, up to 129 for any character beyond
// ASCII, so that reading a character is one load.
inline constexpr std::array<unsigned char, 130> kReadingOfCharacter = [] {
  std::array<unsigned char, 130> table{};
  table[0] = kMissingReading;
  for (char32_t c = 0; c < 128; ++c) {
    const int symbol = symbolIndex(asciiUpper(c));
    table[c + 1] = static_cast<unsigned char>(symbol >= 0 ? symbol : kOtherReading);
  }
  table[129] = kOtherReading;
  return table;
}();

// The reading of a payload character (a code point, or -1 for none).
constexpr int readingOf(long character) {
  const unsigned long slot = static_cast<unsigned long>(character) + 1;  // -1 wraps to 0
  return kReadingOfCharacter[slot < 129 ? slot : 129];
}

// What each channel read, channel j at index j - 1.
using PayloadReadings = std::array<std::uint8_t, kChannelCount>;

// A character that gives reading, for tables built per reading.
constexpr long characterOfReading(int reading) {
  if (reading == kMissingReading) return -1;
  if (reading == kOtherReading) return '?';
  return static_cast<unsigned char>(kSymbolAlphabet[static_cast<std::size_t>(reading)]);
}

void writeTimeLabel(std::u32string_view label, TelemetryFrame& frame);

// Channel j reads readings[j - 1]: status texts always written, values
// only where the reading gives a number.
void writePayload(const PayloadReadings& readings, TelemetryFrame& frame);

}  // namespace quorvik1
