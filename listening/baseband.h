#pragma once

#include <span>
#include <vector>

#include "listening/dsp.h"

namespace quorvik1::listening {

// Mixes the tone down to 0 Hz and decimates to a low rate, where the key's
// on and off show as complex samples: a liquid-dsp oscillator and a Kaiser
// low-pass decimator of unity gain at 0 Hz.
class Baseband {
public:
  static constexpr int kDecimation = 32;

  explicit Baseband(double rate);

  double outputRate() const { return rate_ / kDecimation; }

  void setTone(double hz);

  // Appends the baseband samples of in to out.
  void process(std::span<const float> in, std::vector<Complex>& out);

  // Noise variance per output sample, as sums of several samples see it,
  // for white input noise of variance 1.
  double noiseGain() const { return noiseGain_; }

private:
  double rate_;
  OwnedOscillator oscillator_;
  OwnedComplexDecimator decimator_;
  double noiseGain_ = 0;
  Complex block_[kDecimation];
  int filled_ = 0;
};

}  // namespace quorvik1::listening
