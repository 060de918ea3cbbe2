#pragma once

#include <span>
#include <vector>

namespace quorvik1::listening {

// Brings audio of any supported rate to one working rate, so everything
// after it is designed once: a liquid-dsp multi-stage resampler with
// 60 dB stop-band attenuation, passed over when the rates are equal.
class Resampler {
public:
  Resampler(double inputRate, double outputRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Appends the resampled input to out.
  void process(std::span<const float> in, std::vector<float>& out);

private:
  struct Impl;
  Impl* impl_ = nullptr;  // null when no resampling is needed
  double ratio_;
};

}  // namespace quorvik1::listening
