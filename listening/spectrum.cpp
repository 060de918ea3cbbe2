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

void destroyPlan(fftwf_plan plan) {
  const std::lock_guard lock(planning);
  fftwf_destroy_plan(plan);
}

Spectrum::Spectrum(int size, int hop)
    : size_(size),
      hop_(hop),
      window_(size),
      pending_(size),
      in_(fftwf_alloc_real(size)),
      out_(fftwf_alloc_complex(size / 2 + 1)),
      power_(size / 2 + 1) {
  {
    const std::lock_guard lock(planning);
    plan_.reset(fftwf_plan_dft_r2c_1d(size, in_.get(), out_.get(), FFTW_ESTIMATE));
  }
  for (int i = 0; i < size; ++i) {
    window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / size));
    windowEnergy_ += static_cast<double>(window_[i]) * window_[i];
  }
}

void Spectrum::transform() {
  float* in = in_.get();
  for (int i = 0; i < size_; ++i) in[i] = pending_[i] * window_[i];
  fftwf_execute(plan_.get());
  const fftwf_complex* out = out_.get();
  for (std::size_t k = 0; k < power_.size(); ++k) power_[k] = out[k][0] * out[k][0] + out[k][1] * out[k][1];
  std::copy(pending_.begin() + hop_, pending_.end(), pending_.begin());
  filled_ = static_cast<std::size_t>(size_ - hop_);
}

}  // namespace quorvik1::listening
