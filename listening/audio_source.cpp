/*
 * Rejects a sample rate outside kSampleRate with an AudioError naming the rate, or "not a number"
 * when it is not finite, and the accepted range.
 */
#include "listening/audio_source.h"

#include <cmath>
#include <string>

#include "listening/limits.h"

namespace quorvik1::listening {

void checkSampleRate(double rate) {
  // A NaN rate fails holds, since both of its comparisons are false.
  if (!kSampleRate.holds(rate)) {
    const std::string shown = std::isfinite(rate) ? std::to_string(static_cast<long long>(rate)) : "not a number";
    throw AudioError("sample rate " + shown + " Hz is not supported (" +
                     std::to_string(static_cast<int>(kSampleRate.lowest)) + " to " +
                     std::to_string(static_cast<int>(kSampleRate.highest)) + " Hz)");
  }
}

}  // namespace quorvik1::listening
