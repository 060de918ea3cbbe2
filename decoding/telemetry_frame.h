#pragma once

#include <array>
#include <string>
#include <string_view>

#include "decoding/beacon_format.h"

namespace quorvik1 {

// One decoded beacon line. Status texts point into the calibration matrix,
// which lives as long as the process, so a frame never owns them.
struct TelemetryFrame {
  std::array<std::string_view, kStatusChannelCount> Status{};  // channels 1..6
  std::array<double, kValueChannelCount> Value{};              // channels 7..31
  std::string TimeLabel;  // at most kTimeLabelLength characters, UTF-8

  std::string_view status(int channel) const { return Status[channel - 1]; }
  double value(int channel) const { return Value[channel - kFirstValueChannel]; }

  // Back to empty texts and zeros, keeping the label's storage.
  void clear() {
    Status.fill({});
    Value.fill(0.0);
    TimeLabel.clear();
  }
};

}  // namespace quorvik1
