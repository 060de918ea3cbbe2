#include "listening/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace quorvik1::listening {
namespace {

// FFTW's planner keeps state of its own for the whole process and is not
// thread-safe (its transforms are): the one lock that guards it must be as
// wide as that state, so it is the one object of ours that lives outside
// every owner.
std::mutex planning;

}  // namespace

Spectrum::Spectrum(int size, int hop)
    : size_(size), hop_(hop), window_(size), pending_(size), power_(size / 2 + 1) {
  in_ = fftwf_alloc_real(size);
  auto* out = fftwf_alloc_complex(size / 2 + 1);
  out_ = out;
  {
    const std::lock_guard lock(planning);
    plan_ = fftwf_plan_dft_r2c_1d(size, in_, out, FFTW_ESTIMATE);
  }
  for (int i = 0; i < size; ++i) {
    window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / size));
    windowEnergy_ += static_cast<double>(window_[i]) * window_[i];
  }
}

Spectrum::~Spectrum() {
  {
    const std::lock_guard lock(planning);
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
  }
  fftwf_free(in_);
  fftwf_free(out_);
}

void Spectrum::transform() {
  for (int i = 0; i < size_; ++i) in_[i] = pending_[i] * window_[i];
  fftwf_execute(static_cast<fftwf_plan>(plan_));
  const auto* out = static_cast<const fftwf_complex*>(out_);
  for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
  std::copy(pending_.begin() + hop_, pending_.end(), pending_.begin());
  filled_ = static_cast<std::size_t>(size_ - hop_);
}

}  // namespace quorvik1::listening
