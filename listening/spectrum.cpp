#include "listening/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvik1::listening {

Spectrum::Spectrum(int size, int hop)
    : size_(size),
      hop_(hop),
      window_(size),
      pending_(size),
      in_(size),
      out_(size),
      power_(size / 2 + 1),
      plan_(fft_create_plan(size, in_.data(), out_.data(), LIQUID_FFT_FORWARD, 0)) {
  for (int i = 0; i < size; ++i) {
    window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / size));
    windowEnergy_ += static_cast<double>(window_[i]) * window_[i];
  }
}

Spectrum::~Spectrum() { fft_destroy_plan(plan_); }

void Spectrum::transform() {
  for (int i = 0; i < size_; ++i) in_[i] = Complex(pending_[i] * window_[i], 0);
  fft_execute(plan_);
  for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = std::norm(out_[k]);
  std::copy(pending_.begin() + hop_, pending_.end(), pending_.begin());
  filled_ = static_cast<std::size_t>(size_ - hop_);
}

}  // namespace quorvik1::listening
