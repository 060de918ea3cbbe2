#pragma once

#include <span>
#include <vector>

#include "listening/dsp.h"

namespace quorvik1::listening {

// How sharp the resampler's filters are.
struct ResamplerTuning {
  // Stop-band rejection in dB: what is folded into the working band of
  // sound above it, against the filters' length.
  float stopBandDb = 60;
  // The half length of a whole-number decimator's filter, in output
  // samples: sharper the longer, and as much later.
  unsigned decimatorSemiLength = 6;
};

// Brings audio of any supported rate to one working rate, so everything
// after it is designed once: a liquid-dsp multi-stage resampler with
// its stop-band rejection as tuned, passed over when the rates are equal.
class Resampler {
public:
  Resampler(double inputRate, double outputRate, ResamplerTuning tuning = {});

  // Appends the resampled input to out.
  void process(std::span<const float> in, std::vector<float>& out);

private:
  double ratio_;
  // A whole-number ratio down (48 kHz, 96 kHz to 8 kHz) takes one
  // decimating filter, a few times cheaper than the general multi-stage
  // resampler; equal rates take neither.
  OwnedRealDecimator decimator_;
  unsigned factor_ = 1;
  OwnedResampler resampler_;
  std::vector<float> input_;
};

}  // namespace quorvik1::listening
