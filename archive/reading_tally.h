#pragma once

#include <array>
#include <cstdint>

#include "decoding/beacon_format.h"
#include "decoding/symbol_alphabet.h"

namespace quorvik1::archive {

// What a value channel shows for each symbol it reads. A channel's value
// depends on its reading alone, and is offset + step * reading: so the
// readings of many frames, summed as integers, give their mean value.
class ReadingValues {
public:
  static const ReadingValues& table();

  // NaN where the symbol gives the channel no number.
  double value(int channel, int reading) const { return values_[slot(channel)][static_cast<std::size_t>(reading)]; }
  bool hasValue(int channel, int reading) const;
  double mean(int channel, std::uint64_t readingSum, std::uint32_t count) const;

private:
  ReadingValues();
  static std::size_t slot(int channel) { return static_cast<std::size_t>(channel - kFirstValueChannel); }

  std::array<std::array<double, kSymbolCount>, kValueChannelCount> values_{};
  std::array<double, kValueChannelCount> offset_{};
  std::array<double, kValueChannelCount> step_{};
};

// The readings of one value channel over some frames: enough for the least,
// greatest and mean value, in a few bytes.
struct ReadingTally {
  std::uint32_t count = 0;
  std::uint64_t readingSum = 0;
  std::uint8_t least = 0;     // the reading of the least value
  std::uint8_t greatest = 0;  // the reading of the greatest value

  // A reading that gives the channel a number (ReadingValues::hasValue).
  void add(int channel, int reading);
  void merge(int channel, const ReadingTally& other);
  bool operator==(const ReadingTally&) const = default;
};

}  // namespace quorvik1::archive
