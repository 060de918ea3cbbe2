#pragma once

#include <memory>
#include <span>
#include <vector>

#include "listening/spectrum.h"

namespace quorvik1::listening {

// The band a waterfall shows: where beacon tones are looked for.
inline constexpr double kWaterfallLowest = 300;
inline constexpr double kWaterfallHighest = 3000;

// Rows of a waterfall over kWaterfallLowest..kWaterfallHighest from audio at
// any rate: about 12 Hz a column and 25 rows a second, each column the
// power in dB against full scale.
class WaterfallRows {
public:
  explicit WaterfallRows(double rate);

  // Takes samples; calls row(columns) for every row completed.
  template <class OnRow>
  void process(std::span<const float> samples, OnRow&& row) {
    spectrum_.process(samples, [&](std::span<const float> power) { row(std::span<const float>(toRow(power))); });
  }

  int columns() const { return last_ - first_ + 1; }
  // The tone at the middle of a column, in Hz.
  double toneOf(double column) const { return (first_ + column) * binWidth_; }

private:
  const std::vector<float>& toRow(std::span<const float> power);

  double binWidth_;
  Spectrum spectrum_;
  int first_;
  int last_;
  float fullScale_;
  std::vector<float> row_;
};

}  // namespace quorvik1::listening
