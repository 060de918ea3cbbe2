#pragma once

#include <string_view>

// The shape of a beacon line, as the satellite sends it: the tag, then one
// symbol per channel; and what a frame keeps of the line around it.
namespace quorvik1 {

inline constexpr std::string_view kBeaconTag = "QUORVIK1";

// Channel k is the k-th payload symbol after the tag: 1 to 6 carry status
// words, the rest values.
inline constexpr int kChannelCount = 31;
inline constexpr int kStatusChannelCount = 6;
inline constexpr int kFirstValueChannel = kStatusChannelCount + 1;
inline constexpr int kValueChannelCount = kChannelCount - kStatusChannelCount;

// The time label: the two characters before the line's first colon, the
// colon and the two after it ("12:34" of "12:34:56").
inline constexpr int kTimeLabelLength = 5;

}  // namespace quorvik1
