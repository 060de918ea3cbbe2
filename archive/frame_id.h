#pragma once

#include <cstdint>
#include <string_view>

#include "archive/utc_time.h"

namespace quorvik1::archive {

// A frame's key: its reception second in the high bits and a hash of its
// line in the low ones. Key order is reception order, a time range is a key
// range, and the same line at the same second finds its own key again, so
// once-only needs no second index holding every line twice.
using FrameId = std::int64_t;

inline constexpr int kLineHashBits = 29;
inline constexpr FrameId kLineHashMask = (FrameId{1} << kLineHashBits) - 1;

constexpr UtcSeconds receivedOf(FrameId id) { return id >> kLineHashBits; }
constexpr FrameId firstIdOf(UtcSeconds received) { return received << kLineHashBits; }

// Where the line received then is stored unless another line holds that
// key already. The hash is part of the file format: it never changes.
constexpr FrameId preferredId(UtcSeconds received, std::string_view line) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // 64-bit FNV-1a
  for (const char c : line) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return firstIdOf(received) | static_cast<FrameId>(hash & kLineHashMask);
}

// The key to try after id: the next one of the same second, wrapping.
constexpr FrameId nextIdOfSameSecond(FrameId id) { return (id & ~kLineHashMask) | ((id + 1) & kLineHashMask); }

}  // namespace quorvik1::archive
