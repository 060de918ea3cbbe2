#include "listening/transmission_detector.h"

#include <algorithm>
#include <cmath>

namespace quorvik1::listening {
namespace {

constexpr double kWindowSeconds = 0.04;
constexpr int kWindowsAveraged = 24;  // about a second
// Mean window energy over the noise (1 is noise alone): a transmission
// starts above kOn and lasts while above kOff.
constexpr double kOn = 1.9;
constexpr double kOff = 1.6;
// A single window this far over the noise holds a mark: noise alone
// reaches it in one window of 400, a key-down window does at -10 dB in
// 2.5 kHz.
constexpr double kMarkWindow = 6;
constexpr double kBeforeSeconds = 1.5;
constexpr double kAfterSeconds = 0.4;
constexpr double kLongestSeconds = 120;
// A line ends after this many units of silence (three word gaps).
constexpr double kSilenceUnits = 21;
constexpr double kShortestSilence = 0.6;
constexpr double kLongestSilence = 3.0;

}  // namespace

TransmissionDetector::TransmissionDetector(double rate, OnTransmission done)
    : rate_(rate),
      done_(std::move(done)),
      window_(std::max(1, static_cast<int>(std::lround(kWindowSeconds * rate)))),
      beforeLength_(static_cast<std::size_t>(kBeforeSeconds * rate)),
      silenceToEnd_(static_cast<std::int64_t>(kSilenceUnits * secondsPerUnit(20) * rate)),
      longest_(static_cast<std::size_t>(kLongestSeconds * rate)),
      tail_(static_cast<std::size_t>(kAfterSeconds * rate)) {}

void TransmissionDetector::setUnitSeconds(double unit) {
  silenceToEnd_ =
      static_cast<std::int64_t>(std::clamp(kSilenceUnits * unit, kShortestSilence, kLongestSilence) * rate_);
}

void TransmissionDetector::process(std::span<const Complex> samples, double noiseVariance, double tone) {
  for (const Complex sample : samples) take(sample, noiseVariance, tone);
}

void TransmissionDetector::take(Complex sample, double noiseVariance, double tone) {
  ++position_;
  windowSum_ += sample;
  if (++windowFill_ == window_) {
    const double energy = noiseVariance > 0 ? std::norm(windowSum_) / (window_ * noiseVariance) : 0.0;
    energies_.push_back(energy);
    energySum_ += energy;
    if (energies_.size() > kWindowsAveraged) {
      energySum_ -= energies_.front();
      energies_.pop_front();
    }
    windowSum_ = 0;
    windowFill_ = 0;
    if (energy > kMarkWindow) lastMark_ = position_;
    const double mean = energies_.size() == kWindowsAveraged ? energySum_ / kWindowsAveraged : 0.0;
    if (!active_ && mean > kOn) {
      active_ = true;
      current_ = Transmission{};
      current_.rate = rate_;
      current_.samples.assign(before_.begin(), before_.end());
      current_.start = static_cast<double>(position_ - static_cast<std::int64_t>(before_.size())) / rate_;
      before_.clear();
      lastActive_ = position_;
    } else if (active_ && mean > kOff) {
      lastActive_ = position_;
    }
    if (active_) {
      current_.noiseVariance = noiseVariance;
      current_.tone = tone;
    }
  }
  if (active_) {
    current_.samples.push_back(sample);
    if (position_ - lastActive_ > silenceToEnd_ || current_.samples.size() >= longest_) end();
  } else {
    before_.push_back(sample);
    if (before_.size() > beforeLength_) before_.pop_front();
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
  }
  Transmission done = std::move(current_);
  current_ = Transmission{};
  return done;
}

void TransmissionDetector::finish() {
  if (active_) {
    lastActive_ = position_;
    end();
  }
}

}  // namespace quorvik1::listening
