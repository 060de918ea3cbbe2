/*
 * Converts audio to the working rate by one of three paths chosen at construction: a copy for
 * equal rates, a Kaiser decimator for whole-number ratios down, or the multi-stage resampler
 * otherwise. process gathers input in input_, so the decimator only ever sees whole blocks.
 */
#include "listening/resampler.h"

#include <cmath>

namespace quorvik1::listening {

Resampler::Resampler(double inputRate, double outputRate, ResamplerTuning tuning) : ratio_(outputRate / inputRate) {
  // Rates within a part in a billion count as equal: both filters stay null, and process copies
  // its input through.
  if (std::abs(ratio_ - 1.0) < 1e-9) return;
  const double factor = inputRate / outputRate;
  // 48000 to 8000 gives a factor of 6 and takes the decimator; 44100 to 8000 gives 5.5125 and
  // takes the resampler.
  if (factor > 1 && std::abs(factor - std::round(factor)) < 1e-9) {
    factor_ = static_cast<unsigned>(std::lround(factor));
    decimator_.reset(firdecim_rrrf_create_kaiser(factor_, tuning.decimatorSemiLength, tuning.stopBandDb));
    firdecim_rrrf_set_scale(decimator_.get(), 1.0F / static_cast<float>(factor_));
  } else {
    resampler_.reset(msresamp_rrrf_create(static_cast<float>(ratio_), tuning.stopBandDb));
  }
}

void Resampler::process(std::span<const float> in, std::vector<float>& out) {
  if (!decimator_ && !resampler_) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  // liquid-dsp takes no const input; a decimator also wants whole blocks,
  // so what is left of one waits for the next call.
  input_.insert(input_.end(), in.begin(), in.end());
  const std::size_t start = out.size();
  if (decimator_) {
    // For example, 20 inputs at a factor of 6 make 3 outputs, and the 2 left over stay in input_
    // for the next call.
    const std::size_t blocks = input_.size() / factor_;
    out.resize(start + blocks);
    firdecim_rrrf_execute_block(decimator_.get(), input_.data(), static_cast<unsigned>(blocks), out.data() + start);
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(blocks * factor_));
    return;
  }
  // This reserves room for ratio times the input plus 16 spare samples, and written then trims out
  // to what the resampler made.
  out.resize(start + static_cast<std::size_t>(std::ceil(static_cast<double>(input_.size()) * ratio_)) + 16);
  unsigned int written = 0;
  msresamp_rrrf_execute(resampler_.get(), input_.data(), static_cast<unsigned int>(input_.size()), out.data() + start,
                        &written);
  out.resize(start + written);
  input_.clear();
}

}  // namespace quorvik1::listening
