#include "listening/waterfall.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quorvik1::listening {
namespace {

constexpr double kBinWidth = 12;  // Hz, at most
constexpr double kRowsASecond = 25;

int sizeFor(double rate) { return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::ceil(rate / kBinWidth)))); }

}  // namespace

WaterfallRows::WaterfallRows(double rate)
    : binWidth_(rate / sizeFor(rate)),
      spectrum_(sizeFor(rate), std::max(1, static_cast<int>(rate / kRowsASecond))),
      first_(static_cast<int>(std::floor(kWaterfallLowest / binWidth_))),
      last_(static_cast<int>(std::ceil(kWaterfallHighest / binWidth_))) {
  // A full-scale sine's power in its bin: half its amplitude times the sum
  // of the Hann window (size / 2), squared.
  const double size = spectrum_.size();
  fullScale_ = static_cast<float>(size * size / 16);
  row_.resize(static_cast<std::size_t>(columns()));
}

const std::vector<float>& WaterfallRows::toRow(std::span<const float> power) {
  for (int column = 0; column < columns(); ++column) {
    const float bin =
        power[static_cast<std::size_t>(std::min<int>(first_ + column, static_cast<int>(power.size()) - 1))];
    row_[static_cast<std::size_t>(column)] = 10.0F * std::log10(std::max(bin / fullScale_, 1e-12F));
  }
  return row_;
}

}  // namespace quorvik1::listening
