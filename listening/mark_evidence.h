#pragma once

#include <span>
#include <vector>

#include "listening/dsp.h"

namespace quorvik1::listening {

// How strongly the baseband says "key down" over a stretch of time: the
// log-likelihood ratio of a tone of the expected amplitude (unknown phase)
// against noise alone. Coherent over about one time unit, where the tone's
// phase holds, added up over longer marks. The amplitude may change slowly
// (fading); it is given per block of samples.
class MarkEvidence {
public:
  // step: samples per decoder time step; weights: per sample, where not
  // all 1, the noise variance over the sample's own (see Transmission).
  MarkEvidence(std::span<const Complex> samples, double noiseVariance, std::vector<float> amplitude, int amplitudeBlock,
               int step, std::span<const float> weights = {});

  // From now on, judges marks against the tone's phase as given per block
  // of samples (a unit phasor each): coherent detection, which tells a
  // weak mark from noise better than energy alone.
  void setPhase(std::vector<Complex> phase, int block);

  int steps() const { return steps_; }
  int step() const { return step_; }
  // The first sample of a time step.
  int sampleAt(int step) const { return step * step_; }

  // How many chunks of about unitSamples samples a mark of count steps is
  // judged in, coherent within each.
  int chunks(int count, double unitSamples) const;

  // Key down through steps [first, first + count), in that many chunks.
  float markLlr(int first, int count, int chunks) const;

  // Key down over samples [begin, end), one coherent chunk.
  float chunkLlr(int begin, int end) const;

  // Whether any sample was heard through a static crash.
  bool anyUnheard() const { return !weighed_.empty(); }
  // How much of steps [first, first + count) a crash kept from being
  // heard: 0 in the clear, near 1 under a crash far louder than the noise.
  float unheard(int first, int count) const;

private:
  std::vector<Complex> prefix_;  // prefix_[i] = sum of samples before i, weighted
  std::vector<double> weighed_;  // weighed_[i] = sum of weights before i; empty where all are 1
  double noiseVariance_;
  std::vector<float> amplitude_;
  int amplitudeBlock_;
  std::vector<Complex> phase_;  // conjugate reference phasors
  int phaseBlock_ = 1;
  int step_;
  int steps_;
};

// log I0(x), the phase-averaged part of the likelihood.
float logBesselI0(float x);

}  // namespace quorvik1::listening
