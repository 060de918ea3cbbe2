#pragma once

#include <fftw3.h>

#include <span>
#include <vector>

#include "listening/dsp.h"

namespace quorvik1::listening {

// Frees a plan under the lock that guards FFTW's planner.
void destroyPlan(fftwf_plan plan);

// Power spectra of successive Hann-windowed frames of real samples: an
// FFTW real-input transform of `size` points every `hop` samples.
class Spectrum {
public:
  Spectrum(int size, int hop);

  // Takes samples; calls frame(power) for every frame completed, power
  // holding size / 2 + 1 bins.
  template <class OnFrame>
  void process(std::span<const float> samples, OnFrame&& frame) {
    for (const float sample : samples) {
      pending_[filled_++] = sample;
      if (filled_ == pending_.size()) {
        transform();
        frame(std::span<const float>(power_));
      }
    }
  }

  int size() const { return size_; }

  // What white noise of variance 1 per sample gives in each bin, on average.
  double noiseGain() const { return windowEnergy_; }

private:
  void transform();

  int size_;
  int hop_;
  std::vector<float> window_;
  double windowEnergy_ = 0;
  std::vector<float> pending_;
  std::size_t filled_ = 0;
  // FFTW's own aligned buffers, and the plan that reads and writes them.
  std::unique_ptr<float, DestroyWith<&fftwf_free>> in_;
  std::unique_ptr<fftwf_complex, DestroyWith<&fftwf_free>> out_;
  std::vector<float> power_;
  Owned<fftwf_plan, &destroyPlan> plan_;
};

}  // namespace quorvik1::listening
