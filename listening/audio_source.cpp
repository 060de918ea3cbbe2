#include "listening/audio_source.h"

#include <cmath>
#include <string>

namespace quorvik1::listening {

void CheckSampleRate(double rate) {
  if (!(rate >= kLowestSampleRate && rate <= kHighestSampleRate)) {
    const std::string shown = std::isfinite(rate) ? std::to_string(static_cast<long long>(rate)) : "not a number";
    throw AudioError("sample rate " + shown + " Hz is not supported (" +
                     std::to_string(static_cast<int>(kLowestSampleRate)) + " to " +
                     std::to_string(static_cast<int>(kHighestSampleRate)) + " Hz)");
  }
}

}  // namespace quorvik1::listening
