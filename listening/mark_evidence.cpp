/*
 * Turns a stretch of baseband samples into prefix sums once, so the evidence for key down over any
 * sample range costs a constant amount of work. chunkLlr judges one range in one of two ways. It
 * is coherent against the reference phase once setPhase has given one, and otherwise works on
 * energy through log I0. markLlr cuts a mark of decoder steps into chunks and adds up their
 * evidence. unheard reads the weight sums to say how much of a stretch a crash masked.
 */
#include "listening/mark_evidence.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvik1::listening {

float logBesselI0(float x) {
  if (x < 3.75F) {
    // Abramowitz and Stegun 9.8.1.
    const float t = (x / 3.75F) * (x / 3.75F);
    // At x = 0, t is 0 and the result is log 1 = 0, the value that an amplitude of zero leads to.
    return std::log(
        1.0F +
        t * (3.5156229F + t * (3.0899424F + t * (1.2067492F + t * (0.2659732F + t * (0.0360768F + t * 0.0045813F))))));
  }
  // The asymptotic series, to within 1e-4 from here on; its last term is
  // small enough for log(1 + a) ~ a - a^2 / 2.
  const float a = 0.125F / x + 0.0703125F / (x * x);
  return x - 0.5F * std::log(2.0F * std::numbers::pi_v<float> * x) + a - 0.5F * a * a;
}

MarkEvidence::MarkEvidence(std::span<const Complex> samples, double noiseVariance, std::vector<float> amplitude,
                           int amplitudeBlock, int step, std::span<const float> weights)
    : prefix_(samples.size() + 1),
      noiseVariance_(noiseVariance),
      amplitude_(std::move(amplitude)),
      amplitudeBlock_(std::max(1, amplitudeBlock)),
      step_(std::max(1, step)),
      steps_(static_cast<int>(samples.size()) / std::max(1, step)) {
  // A lone zero keeps chunkLlr's indexing valid. With a = 0 every chunk then scores log I0(0) - 0
  // = 0.
  if (amplitude_.empty()) amplitude_.push_back(0);
  const std::size_t weighted = std::min(weights.size(), samples.size());
  const bool allClear = std::all_of(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(weighted),
                                    [](float w) { return w == 1.0F; });
  // weighed_ is filled only when some weight differs from 1, which is what anyUnheard reads.
  // Samples past the end of weights count with weight 1.
  if (!allClear) weighed_.resize(samples.size() + 1);
  std::complex<double> sum = 0;
  double weightSum = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The entry is set before sample i is added, so prefix_[i] is the sum before i and a range sum
    // is prefix_[end] - prefix_[begin].
    prefix_[i] = Complex(sum);
    if (allClear) {
      sum += std::complex<double>(samples[i]);
      continue;
    }
    const double w = i < weighted ? weights[i] : 1.0;
    weighed_[i] = weightSum;
    sum += w * std::complex<double>(samples[i]);
    weightSum += w;
  }
  prefix_[samples.size()] = Complex(sum);
  if (!allClear) weighed_[samples.size()] = weightSum;
}

void MarkEvidence::setPhase(std::vector<Complex> phase, int block) {
  phase_ = std::move(phase);
  // Stored conjugated, so multiplying a range sum by it rotates that sum onto the reference. The
  // real part is then the in-phase component.
  for (Complex& p : phase_) p = std::conj(p);
  phaseBlock_ = std::max(1, block);
}

float MarkEvidence::chunkLlr(int begin, int end) const {
  const int middle = (begin + end) / 2;
  // The amplitude block is picked by the chunk's midpoint and clamped to the last block given.
  const std::size_t block = std::min(amplitude_.size() - 1, static_cast<std::size_t>(middle / amplitudeBlock_));
  const double a = amplitude_[block];
  const double length = weighed_.empty() ? end - begin : weighed_[end] - weighed_[begin];
  if (!phase_.empty()) {
    const std::size_t p = std::min(phase_.size() - 1, static_cast<std::size_t>(middle / phaseBlock_));
    const double along = std::real((prefix_[end] - prefix_[begin]) * phase_[p]);
    // Example: a = 1, along = 10, length = 10 and noise variance 1 give (20 - 10) / 1 = 10.
    return static_cast<float>((2 * a * along - length * a * a) / noiseVariance_);
  }
  // Without a phase only the magnitude of the sum counts. The length term is the same as in the
  // coherent case.
  const double sum = std::sqrt(std::norm(prefix_[end] - prefix_[begin]));
  return logBesselI0(static_cast<float>(2 * a * sum / noiseVariance_)) -
         static_cast<float>(length * a * a / noiseVariance_);
}

float MarkEvidence::unheard(int first, int count) const {
  if (weighed_.empty() || count <= 0) return 0;
  const std::size_t last = weighed_.size() - 1;
  const std::size_t begin = std::min(last, static_cast<std::size_t>(first) * step_);
  const std::size_t end = std::min(last, static_cast<std::size_t>(first + count) * step_);
  if (end <= begin) return 0;
  // One minus the mean weight over the range. Weights summing to 2 over 10 samples give 0.8.
  return static_cast<float>(1 - (weighed_[end] - weighed_[begin]) / static_cast<double>(end - begin));
}

int MarkEvidence::chunks(int count, double unitSamples) const {
  // Example: 12 steps of 8 samples are 96 samples; with unitSamples 30 that rounds to 3 chunks,
  // and never fewer than 1.
  return std::max(1, static_cast<int>(std::lround(count * step_ / unitSamples)));
}

float MarkEvidence::markLlr(int first, int count, int chunks) const {
  const int begin = first * step_;
  const int length = count * step_;
  float llr = 0;
  int from = begin;
  for (int c = 1; c <= chunks; ++c) {
    // The product is taken in long long so it cannot overflow int. The last chunk ends exactly at
    // begin + length, so no sample is dropped to rounding.
    const int to = begin + static_cast<int>(static_cast<long long>(length) * c / chunks);
    llr += chunkLlr(from, to);
    from = to;
  }
  return llr;
}

}  // namespace quorvik1::listening
