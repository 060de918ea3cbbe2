#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "decoding/line_verdict.h"
#include "decoding/telemetry_frame.h"

namespace quorvik1 {

inline constexpr int kFrameStoreSize = 100;

// The frames of one input text, for whoever shows them: the window owns
// one, a test or a benchmark makes its own. Nothing ever clears an entry:
// what a later decoding does not overwrite stays as an earlier one left it.
class FrameStore {
public:
  // Splits the input box's text into its paragraphs, counts its beacon lines and decodes the first kFrameStoreSize of
  // them into entries 1 to kFrameStoreSize, in line order.
  void DecodeBeaconText(std::string_view text);

  // Entry k, 1 to kFrameStoreSize.
  const TelemetryFrame& Frames(int k) const { return entries_[k - 1]; }

  // The verdict on the line that entry k (1 to kFrameStoreSize) was last
  // decoded from. Unlike the entry, it is the line's alone: where the line
  // left a value as it was, the verdict says so.
  const LineVerdict& verdict(int k) const { return verdicts_[k - 1]; }

  // The beacon lines of the last text decoded, those past the store too.
  std::int64_t FrameCount() const { return frameCount_; }

private:
  std::array<TelemetryFrame, kFrameStoreSize> entries_{};
  std::array<LineVerdict, kFrameStoreSize> verdicts_{};
  std::int64_t frameCount_ = 0;
};

}  // namespace quorvik1
