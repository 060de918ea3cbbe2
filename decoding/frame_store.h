#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "telemetry_frame.h"

namespace quorvik1 {

inline constexpr int kFrameStoreSize = 100;

// The frames of the current input text. Nothing ever clears an entry: what a
// later decoding does not overwrite stays as an earlier one left it.
struct FrameStore {
  std::array<TelemetryFrame, kFrameStoreSize> entries{};
  std::int64_t frameCount = 0;  // every beacon line, also those past the store

  // Entry k, 1..100.
  const TelemetryFrame& frame(int k) const { return entries[k - 1]; }
};

// Splits text into lines at CR LF (a lone CR or LF stays in its line),
// counts its beacon lines in store.frameCount and decodes the first 100 of
// them into entries 1 to 100, in line order.
void DecodeBeaconText(FrameStore& store, std::string_view text);

// The process's own store, the one the window shows. Only the overload below
// writes it.
void DecodeBeaconText(std::string_view text);
const TelemetryFrame& Frames(int k);
std::int64_t FrameCount();

}  // namespace quorvik1
