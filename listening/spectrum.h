#pragma once

#include <span>
#include <vector>

namespace quorvik1::listening {

// Power spectra of successive Hann-windowed frames of real samples: an
// FFTW real-input transform of `size` points every `hop` samples.
class Spectrum {
public:
  Spectrum(int size, int hop);
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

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
  float* in_;
  void* out_;  // FFTW's complex numbers
  std::vector<float> power_;
  void* plan_;
};

}  // namespace quorvik1::listening
