#pragma once

#include <array>
#include <optional>

#include "decoding/beacon_format.h"
#include "geometry/twips.h"

namespace quorvik1 {

// Index 0 and channels 10 to 12 have controls too, out of sight beyond the
// client area, so the control arrays run from 0 to the last channel.
inline constexpr int kControlArraySize = kChannelCount + 1;

enum class SelectorGroup { Telemetry, OutsideClientArea };

// Where the three controls of one channel stand. Telemetry controls are
// placed from Frame2's top-left corner, the others from the client area's.
struct ChannelPlace {
  int channel;
  SelectorGroup group;
  TwipsBox selector;
  TwipsBox valueBox;
  std::optional<TwipsBox> unitLabel;  // status channels have none
};

// Every index 0..31 once, in reading order: the telemetry grid row by row,
// then the four controls outside the client area.
extern const std::array<ChannelPlace, kControlArraySize> kChannelPlaces;

}  // namespace quorvik1
