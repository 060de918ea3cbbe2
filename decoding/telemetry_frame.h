#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

#include "decoding/beacon_format.h"

namespace quorvik1 {

// Per-channel items indexed by channel number, as the beacon numbers its
// channels: Value[7] is channel 7. The number is the only way in, so no
// index is off by the channels before the first.
template <typename Item, int First, int Count>
class ChannelArray {
public:
  static constexpr int kFirst = First;
  static constexpr int kLast = First + Count - 1;

  Item& operator[](int channel) { return items_[slot(channel)]; }
  const Item& operator[](int channel) const { return items_[slot(channel)]; }

  void fill(const Item& item) { items_.fill(item); }
  bool operator==(const ChannelArray&) const = default;

private:
  static std::size_t slot(int channel) {
    assert(channel >= kFirst && channel <= kLast);
    return static_cast<std::size_t>(channel - First);
  }

  std::array<Item, Count> items_{};
};

// One decoded beacon line. Status texts point into the calibration matrix,
// which lives as long as the process, so a frame never owns them.
struct TelemetryFrame {
  ChannelArray<std::string_view, 1, kStatusChannelCount> Status;       // channels 1..6
  ChannelArray<double, kFirstValueChannel, kValueChannelCount> Value;  // channels 7..31
  std::string TimeLabel;                                               // at most kTimeLabelLength characters, UTF-8

  // Back to empty texts and zeros, keeping the label's storage.
  void clear() {
    Status.fill({});
    Value.fill(0.0);
    TimeLabel.clear();
  }
};

}  // namespace quorvik1
