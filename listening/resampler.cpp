#include "listening/resampler.h"

#include <cmath>

#include "listening/dsp.h"

namespace quorvik1::listening {
namespace {

constexpr float kStopBandDb = 60;
constexpr unsigned kSemiLength = 6;  // of the decimator's filter, in output samples

}  // namespace

// A whole-number ratio down (48 kHz, 96 kHz to 8 kHz) takes one decimating
// filter, a few times cheaper than the general multi-stage resampler.
struct Resampler::Impl {
  msresamp_rrrf resampler = nullptr;
  firdecim_rrrf decimator = nullptr;
  unsigned factor = 1;
  std::vector<float> input;
};

Resampler::Resampler(double inputRate, double outputRate) : ratio_(outputRate / inputRate) {
  if (std::abs(ratio_ - 1.0) < 1e-9) return;
  impl_ = new Impl;
  const double factor = inputRate / outputRate;
  if (factor > 1 && std::abs(factor - std::round(factor)) < 1e-9) {
    impl_->factor = static_cast<unsigned>(std::lround(factor));
    impl_->decimator = firdecim_rrrf_create_kaiser(impl_->factor, kSemiLength, kStopBandDb);
    firdecim_rrrf_set_scale(impl_->decimator, 1.0F / static_cast<float>(impl_->factor));
  } else {
    impl_->resampler = msresamp_rrrf_create(static_cast<float>(ratio_), kStopBandDb);
  }
}

Resampler::~Resampler() {
  if (impl_) {
    if (impl_->resampler) msresamp_rrrf_destroy(impl_->resampler);
    if (impl_->decimator) firdecim_rrrf_destroy(impl_->decimator);
    delete impl_;
  }
}

void Resampler::process(std::span<const float> in, std::vector<float>& out) {
  if (!impl_) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  // liquid-dsp takes no const input; a decimator also wants whole blocks,
  // so what is left of one waits for the next call.
  impl_->input.insert(impl_->input.end(), in.begin(), in.end());
  const std::size_t start = out.size();
  if (impl_->decimator) {
    const std::size_t blocks = impl_->input.size() / impl_->factor;
    out.resize(start + blocks);
    firdecim_rrrf_execute_block(impl_->decimator, impl_->input.data(), static_cast<unsigned>(blocks), out.data() + start);
    impl_->input.erase(impl_->input.begin(), impl_->input.begin() + static_cast<std::ptrdiff_t>(blocks * impl_->factor));
    return;
  }
  out.resize(start + static_cast<std::size_t>(std::ceil(static_cast<double>(impl_->input.size()) * ratio_)) + 16);
  unsigned int written = 0;
  msresamp_rrrf_execute(impl_->resampler, impl_->input.data(), static_cast<unsigned int>(impl_->input.size()),
                        out.data() + start, &written);
  out.resize(start + written);
  impl_->input.clear();
}

}  // namespace quorvik1::listening
