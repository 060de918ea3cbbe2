#include "listening/impulse_blanker.h"

#include <algorithm>
#include <cmath>

namespace quorvik1::listening {

ImpulseBlanker::ImpulseBlanker(double rate, ImpulseBlankerTuning tuning)
    : overMean_(tuning.overMean),
      follow_(static_cast<float>(1.0 / (tuning.levelSeconds * rate))),
      holdLength_(std::max(1, static_cast<int>(tuning.holdSeconds * rate))) {}

void ImpulseBlanker::process(std::span<float> samples) {
  for (float& sample : samples) {
    const float magnitude = std::abs(sample);
    const float limit = overMean_ * level_;
    if (magnitude > limit) {
      hold_ = holdLength_;
      // A loud tone after silence stops counting as an impulse at once;
      // an impulse's own later samples fall in the hold.
      level_ = std::max(level_ + follow_ * (limit - level_), magnitude / (2 * overMean_));
    } else {
      level_ += follow_ * (magnitude - level_);
    }
    if (hold_ > 0) {
      --hold_;
      sample = 0;
      ++blanked_;
    }
  }
}

}  // namespace quorvik1::listening
