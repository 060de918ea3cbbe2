#include "listening/resampler.h"

#include <cmath>

#include "listening/dsp.h"

namespace quorvik1::listening {

struct Resampler::Impl {
  msresamp_rrrf resampler = nullptr;
  std::vector<float> input;
};

Resampler::Resampler(double inputRate, double outputRate) : ratio_(outputRate / inputRate) {
  if (std::abs(ratio_ - 1.0) < 1e-9) return;
  impl_ = new Impl;
  impl_->resampler = msresamp_rrrf_create(static_cast<float>(ratio_), 60.0F);
}

Resampler::~Resampler() {
  if (impl_) {
    msresamp_rrrf_destroy(impl_->resampler);
    delete impl_;
  }
}

void Resampler::process(std::span<const float> in, std::vector<float>& out) {
  if (!impl_) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  // liquid-dsp takes no const input.
  impl_->input.assign(in.begin(), in.end());
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(std::ceil(static_cast<double>(in.size()) * ratio_)) + 16);
  unsigned int written = 0;
  msresamp_rrrf_execute(impl_->resampler, impl_->input.data(), static_cast<unsigned int>(in.size()),
                        out.data() + start, &written);
  out.resize(start + written);
}

}  // namespace quorvik1::listening
