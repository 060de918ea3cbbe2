/*
 * Maps each value channel's reading symbols to their decoded values and tallies readings per
 * channel. ReadingValues builds its table once by decoding payloads through writePayload.
 * ReadingTally keeps the count, the least and greatest symbol and the sum of symbols, so a mean is
 * recovered from the sum through a linear offset and step.
 */
#include "archive/reading_tally.h"

#include <cmath>
#include <limits>

#include "decoding/payload_writer.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1::archive {

const ReadingValues& ReadingValues::table() {
  // Built on first use; a function-local static is initialised once, even across threads.
  static const ReadingValues values;
  return values;
}

// Asked of the decoder itself, one symbol on every channel at a time, so
// that a tally means what decoding the lines would show.
ReadingValues::ReadingValues() {
  TelemetryFrame frame;
  PayloadReadings readings{};
  for (int reading = 0; reading < kSymbolCount; ++reading) {
    readings.fill(static_cast<std::uint8_t>(reading));
    // NaN before each decode marks any channel the decoder leaves unset as having no value for
    // this symbol.
    frame.Value.fill(std::numeric_limits<double>::quiet_NaN());
    writePayload(readings, frame);
    for (int channel = kFirstValueChannel; channel <= kChannelCount; ++channel) {
      values_[slot(channel)][static_cast<std::size_t>(reading)] = frame.Value[channel];
    }
  }
  for (std::size_t one = 0; one < values_.size(); ++one) {
    offset_[one] = values_[one][0];
    step_[one] = (values_[one][kSymbolCount - 1] - values_[one][0]) / (kSymbolCount - 1);
  }
}

bool ReadingValues::hasValue(int channel, int reading) const {
  return channel >= kFirstValueChannel && channel <= kChannelCount && reading >= 0 && reading < kSymbolCount &&
         !std::isnan(value(channel, reading));
}

double ReadingValues::mean(int channel, std::uint64_t readingSum, std::uint32_t count) const {
  // count must be nonzero. Readings 2 and 4 give sum 6 and count 2, so the value is offset_ + 3 *
  // step_.
  return offset_[slot(channel)] + step_[slot(channel)] * (static_cast<double>(readingSum) / count);
}

void ReadingTally::add(int channel, int reading) {
  const ReadingValues& values = ReadingValues::table();
  const auto symbol = static_cast<std::uint8_t>(reading);
  // Least and greatest are compared by value, not by symbol, so they stay right whichever way a
  // channel's values run with its symbols.
  if (count == 0 || values.value(channel, reading) < values.value(channel, least)) least = symbol;
  if (count == 0 || values.value(channel, reading) > values.value(channel, greatest)) greatest = symbol;
  ++count;
  readingSum += static_cast<std::uint64_t>(reading);
}

void ReadingTally::merge(int channel, const ReadingTally& other) {
  if (other.count == 0) return;
  const ReadingValues& values = ReadingValues::table();
  if (count == 0 || values.value(channel, other.least) < values.value(channel, least)) least = other.least;
  if (count == 0 || values.value(channel, other.greatest) > values.value(channel, greatest)) greatest = other.greatest;
  count += other.count;
  readingSum += other.readingSum;
}

}  // namespace quorvik1::archive
