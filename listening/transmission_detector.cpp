/*
 * Cuts transmissions out of a stream of complex samples and their weights, handing each to the
 * callback. Samples are summed over short windows; each window's energy, relative to the noise,
 * feeds a running mean over a fixed number of windows, which starts a transmission above onMean
 * and, once started, keeps it alive above offMean. The samples held before the start are put at
 * its front. A transmission ends after enough silence or at its longest, trimmed to a short tail
 * past the last active window.
 */
#include "listening/transmission_detector.h"

#include <algorithm>
#include <cmath>

#include "listening/limits.h"

namespace quorvik1::listening {

// Until setUnitSeconds is called, the silence that ends a transmission follows the unit length at
// kUnheardWpm; a window is never shorter than one sample.
TransmissionDetector::TransmissionDetector(double rate, OnTransmission done, TransmissionDetectorTuning tuning)
    : rate_(rate),
      done_(std::move(done)),
      tuning_(tuning),
      window_(std::max(1, static_cast<int>(std::lround(tuning.windowSeconds * rate)))),
      beforeLength_(static_cast<std::size_t>(tuning.beforeSeconds * rate)),
      silenceToEnd_(static_cast<std::int64_t>(tuning.silenceUnits * secondsPerUnit(kUnheardWpm) * rate)),
      longest_(static_cast<std::size_t>(tuning.longestSeconds * rate)),
      tail_(static_cast<std::size_t>(tuning.afterSeconds * rate)) {}

void TransmissionDetector::setUnitSeconds(double unit) {
  // The silence is a number of units held between the shortest and longest bounds, so an extreme
  // speed estimate cannot stretch or shrink it past them.
  silenceToEnd_ = static_cast<std::int64_t>(
      std::clamp(tuning_.silenceUnits * unit, tuning_.shortestSilenceSeconds, tuning_.longestSilenceSeconds) * rate_);
}

void TransmissionDetector::process(std::span<const Complex> samples, std::span<const float> weights,
                                   double noiseVariance, double tone) {
  for (std::size_t i = 0; i < samples.size(); ++i) take(samples[i], weights[i], noiseVariance, tone);
}

void TransmissionDetector::take(Complex sample, float weight, double noiseVariance, double tone) {
  ++position_;
  windowSum_ += sample;
  if (++windowFill_ == window_) {
    const auto averaged = static_cast<std::size_t>(tuning_.averagedWindows);
    // For noise alone of that variance, the coherent sum's expected energy is window times
    // variance, so this reads about 1; with no variance known it is 0 and nothing starts.
    const double energy = noiseVariance > 0 ? std::norm(windowSum_) / (window_ * noiseVariance) : 0.0;
    energies_.push_back(energy);
    energySum_ += energy;
    if (energies_.size() > averaged) {
      energySum_ -= energies_.front();
      energies_.pop_front();
    }
    windowSum_ = 0;
    windowFill_ = 0;
    if (energy > tuning_.markWindow) lastMark_ = position_;
    // The mean reads 0 until the average holds all its windows, including after endHere clears it.
    const double mean = energies_.size() == averaged ? energySum_ / static_cast<double>(tuning_.averagedWindows) : 0.0;
    if (!active_ && mean > tuning_.onMean) {
      active_ = true;
      current_ = Transmission{};
      current_.rate = rate_;
      current_.samples.assign(before_.begin(), before_.end());
      current_.weight.assign(beforeWeights_.begin(), beforeWeights_.end());
      current_.start = static_cast<double>(position_ - static_cast<std::int64_t>(before_.size())) / rate_;
      before_.clear();
      beforeWeights_.clear();
      lastActive_ = position_;
    } else if (active_ && mean > tuning_.offMean) {
      lastActive_ = position_;
    }
    if (active_) {
      current_.noiseVariance = noiseVariance;
      current_.tone = tone;
    }
  }
  if (active_) {
    current_.samples.push_back(sample);
    current_.weight.push_back(weight);
    // Silence is counted from the last window whose mean passed the threshold.
    if (position_ - lastActive_ > silenceToEnd_ || current_.samples.size() >= longest_) end();
  } else {
    before_.push_back(sample);
    beforeWeights_.push_back(weight);
    if (before_.size() > beforeLength_) {
      before_.pop_front();
      beforeWeights_.pop_front();
    }
  }
}

void TransmissionDetector::end() { done_(cut()); }

Transmission TransmissionDetector::endHere() {
  energies_.clear();
  energySum_ = 0;
  return cut();
}

Transmission TransmissionDetector::cut() {
  active_ = false;
  // Keep a little silence after the last mark, drop the rest.
  const std::int64_t keep = lastActive_ - position_ + static_cast<std::int64_t>(tail_);
  if (keep < 0) {
    const std::size_t drop = std::min<std::size_t>(current_.samples.size(), static_cast<std::size_t>(-keep));
    current_.samples.resize(current_.samples.size() - drop);
    current_.weight.resize(current_.samples.size());
  }
  Transmission done = std::move(current_);
  current_ = Transmission{};
  return done;
}

void TransmissionDetector::finish() {
  if (active_) {
    // Keep then equals tail_, so nothing is trimmed.
    lastActive_ = position_;
    end();
  }
}

}  // namespace quorvik1::listening
