#pragma once

#include <span>
#include <vector>

#include "listening/dsp.h"

namespace quorvik1::listening {

// How low the baseband's rate is, and how sharp its filter.
struct BasebandTuning {
  // Samples a second after decimation: one every 4 ms, so a dot at the
  // fastest speed found (30 ms at 40 WPM) spans seven or eight of them;
  // the decoder's work grows with this rate.
  double outputRate = 250;
  // The decimator's Kaiser low-pass (cut off at half the output rate): its
  // half length in output samples, sharper the longer and later by as
  // much, and its stop-band rejection in dB.
  int filterSemiLength = 4;
  float stopBandDb = 60;
};

// Mixes the tone down to 0 Hz and decimates to a low rate, where the key's
// on and off show as complex samples: a liquid-dsp oscillator and a Kaiser
// low-pass decimator of unity gain at 0 Hz.
class Baseband {
public:
  explicit Baseband(double rate, BasebandTuning tuning = {});

  // Input samples to one output sample.
  int decimation() const { return decimation_; }
  // How many input samples an output sample's middle lies before the
  // newest input it was made with.
  int delay() const { return delay_; }
  double outputRate() const { return rate_ / decimation_; }

  void setTone(double hz);

  // Appends the baseband samples of in to out.
  void process(std::span<const float> in, std::vector<Complex>& out);

  // Noise variance per output sample, as sums of several samples see it,
  // for white input noise of variance 1.
  double noiseGain() const { return noiseGain_; }

private:
  double rate_;
  int decimation_;
  int delay_;
  OwnedOscillator oscillator_;
  OwnedComplexDecimator decimator_;
  double noiseGain_ = 0;
  std::vector<Complex> block_;
  int filled_ = 0;
};

}  // namespace quorvik1::listening
