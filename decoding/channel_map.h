#pragma once

#include <array>
#include <string_view>

#include "decoding/beacon_format.h"

namespace quorvik1 {

enum class ChannelKind { Status, Value, NotDecoded };
enum class DisplayRule { Text, TwoDecimals, WholeNumber };

struct ChannelInfo {
  int number;
  std::string_view caption;  // empty for channels 10 to 12
  std::string_view unit;     // empty for status channels and channels 11, 12
  ChannelKind kind;
  int matrixColumn;  // -1 where the channel is not decoded
  double scale;      // 1 where nothing is multiplied
  DisplayRule display;
};

// Channel number k (1..31) is at index k - 1.
extern const std::array<ChannelInfo, kChannelCount> kChannelMap;

const ChannelInfo& channelInfo(int number);

}  // namespace quorvik1
