#include "listening/impulse_blanker.h"

#include <algorithm>
#include <cmath>

namespace quorvik1::listening {
namespace {

// A sample this many times the mean magnitude is an impulse: Gaussian noise
// gets there about once an hour at 8 kHz, a sine never does.
constexpr float kThreshold = 7.0F;
constexpr double kLevelSeconds = 0.004;
constexpr double kHoldSeconds = 0.0005;  // the receiver's filters ring on

}  // namespace

ImpulseBlanker::ImpulseBlanker(double rate)
    : follow_(static_cast<float>(1.0 / (kLevelSeconds * rate))),
      holdLength_(std::max(1, static_cast<int>(kHoldSeconds * rate))) {}

void ImpulseBlanker::process(std::span<float> samples) {
  for (float& sample : samples) {
    const float magnitude = std::abs(sample);
    const float limit = kThreshold * level_;
    if (magnitude > limit) {
      hold_ = holdLength_;
      // A loud tone after silence stops counting as an impulse at once;
      // an impulse's own later samples fall in the hold.
      level_ = std::max(level_ + follow_ * (limit - level_), magnitude / (2 * kThreshold));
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
