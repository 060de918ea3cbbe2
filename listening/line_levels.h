#pragma once

#include <vector>

#include "listening/line_decoder.h"

namespace quorvik1::listening {

// How strong the key-down tone of a transmission is, against its noise.
struct Levels {
  double snr = 0;                // per sample, key down over noise
  std::vector<float> amplitude;  // per fading block
  int block = 1;                 // samples per fading block
  bool fading = false;           // blocks shorter than a mark: the level follows fast fading
};

// Key-down level from a two-part mixture of window energies (noise alone,
// tone plus noise), then per second with the overall level as prior, or per
// window where the signal fades faster than that.
Levels estimateLevels(const Transmission& t);

// The time unit in samples, from the lengths of marks and gaps of a rough
// two-state reading: the unit that makes them the best multiples of 1, 3
// and 7 units, outliers capped.
double estimateUnit(const Transmission& t, const Levels& levels);

}  // namespace quorvik1::listening
