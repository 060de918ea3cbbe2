#include "listening/baseband.h"

#include <numbers>
#include <numeric>

namespace quorvik1::listening {
namespace {

constexpr int kFilterSemiLength = 4;  // in output samples
constexpr float kStopBandDb = 60;

}  // namespace

Baseband::Baseband(double rate) : rate_(rate), oscillator_(nco_crcf_create(LIQUID_NCO)) {
  const unsigned length = 2 * kDecimation * kFilterSemiLength + 1;
  std::vector<float> taps(length);
  liquid_firdes_kaiser(length, 0.5F / kDecimation, kStopBandDb, 0.0F, taps.data());
  const float sum = std::accumulate(taps.begin(), taps.end(), 0.0F);
  for (float& tap : taps) {
    tap /= sum;
  }
  // Sums over several output samples, which is all that is ever looked at,
  // see the noise density at 0 Hz over the output bandwidth; the output is
  // scaled by 2, below.
  noiseGain_ = 4.0 / kDecimation;
  decimator_.reset(firdecim_crcf_create(kDecimation, taps.data(), length));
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
    if (filled_ == kDecimation) {
      Complex y;
      firdecim_crcf_execute(decimator_.get(), block_, &y);
      // A real tone of amplitude A mixes down to A / 2.
      out.push_back(2.0F * y);
      filled_ = 0;
    }
  }
}

}  // namespace quorvik1::listening
