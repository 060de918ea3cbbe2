#include "listening/baseband.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace quorvik1::listening {

Baseband::Baseband(double rate, BasebandTuning tuning)
    : rate_(rate),
      decimation_(std::max(1, static_cast<int>(std::lround(rate / tuning.outputRate)))),
      delay_(decimation_ * tuning.filterSemiLength),
      oscillator_(nco_crcf_create(LIQUID_NCO)),
      block_(static_cast<std::size_t>(decimation_)) {
  const auto length = static_cast<unsigned>(2 * decimation_ * tuning.filterSemiLength + 1);
  std::vector<float> taps(length);
  liquid_firdes_kaiser(length, 0.5F / decimation_, tuning.stopBandDb, 0.0F, taps.data());
  const float sum = std::accumulate(taps.begin(), taps.end(), 0.0F);
  for (float& tap : taps) {
    tap /= sum;
  }
  // Sums over several output samples, which is all that is ever looked at,
  // see the noise density at 0 Hz over the output bandwidth; the output is
  // scaled by 2, below.
  noiseGain_ = 4.0 / decimation_;
  decimator_.reset(firdecim_crcf_create(static_cast<unsigned>(decimation_), taps.data(), length));
}

void Baseband::setTone(double hz) {
  nco_crcf_set_frequency(oscillator_.get(), static_cast<float>(2 * std::numbers::pi * hz / rate_));
}

void Baseband::process(std::span<const float> in, std::vector<Complex>& out) {
  for (const float sample : in) {
    Complex mixed;
    nco_crcf_mix_down(oscillator_.get(), Complex(sample, 0), &mixed);
    nco_crcf_step(oscillator_.get());
    block_[filled_++] = mixed;
    if (filled_ == decimation_) {
      Complex y;
      firdecim_crcf_execute(decimator_.get(), block_.data(), &y);
      // A real tone of amplitude A mixes down to A / 2.
      out.push_back(2.0F * y);
      filled_ = 0;
    }
  }
}

}  // namespace quorvik1::listening
