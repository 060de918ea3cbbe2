/*
 * Follows one signal's frequency through short spectra, frame by frame. Each take moves the
 * expected frequency on by the learnt rate and looks for a peak within followHz of it. When a peak
 * is found and it is not a stronger signal's sideband, take pulls both the frequency and the rate
 * toward it. When none is found, peaks farther out (within stepHz) gather in elsewhere_, and
 * considerStep may jump the track to one of them. take only counts frames until start is called,
 * and passOver advances a frame without looking at the spectrum.
 */
#include "listening/frequency_track.h"

#include <algorithm>
#include <cmath>

namespace quorvik1::listening {

FrequencyTrack::FrequencyTrack(double binHz, double frameSeconds, FrequencyTrackTuning tuning)
    : binHz_(binHz),
      frameSeconds_(frameSeconds),
      secondFrames_(std::max<std::int64_t>(1, std::lround(1.0 / frameSeconds))),
      tuning_(tuning) {}

void FrequencyTrack::start(double hz) {
  following_ = true;
  hz_ = hz;
  rate_ = 0;
  lastHeard_ = frame_;
  elsewhere_.clear();
  step_.reset();
  heardFrames_.clear();
}

bool FrequencyTrack::strongestPeak(std::span<const float> power, double around, double halfWidth, double outside,
                                   double threshold, double& hz) const {
  const int bins = static_cast<int>(power.size());
  const int first = std::max(lowestBin_, static_cast<int>(std::ceil((around - halfWidth) / binHz_)));
  // last stops at bins - 2 so that power[best + 1] exists for the flank check and the parabola.
  const int last = std::min({bins - 2, highestBin_, static_cast<int>(std::floor((around + halfWidth) / binHz_))});
  int best = -1;
  for (int k = first; k <= last; ++k) {
    // With outside 0 no bin is skipped; the step search passes followHz so it looks only beyond
    // the follow window.
    if (std::abs(k * binHz_ - around) < outside) continue;
    if (power[k] > threshold && (best < 0 || power[k] > power[best])) best = k;
  }
  // The strongest bin at the edge of the range may be the flank of a
  // stronger signal just outside it, not a peak.
  if (best < 0 || power[best - 1] > power[best] || power[best + 1] > power[best]) return false;
  const double left = std::log(power[best - 1] + 1e-30);
  const double middle = std::log(power[best] + 1e-30);
  const double right = std::log(power[best + 1] + 1e-30);
  const double curvature = left - 2 * middle + right;
  // This fits a parabola through the log powers. For example, logs 0, 1 and 0.5 give curvature
  // -1.5 and shift 0.5 * (0 - 0.5) / -1.5 ≈ 0.17 bin toward the right neighbour.
  const double shift = curvature < 0 ? std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
  hz = (best + shift) * binHz_;
  return true;
}

bool FrequencyTrack::sidebandOfStronger(std::span<const float> power, double hz) const {
  const int bins = static_cast<int>(power.size());
  const int at = std::clamp(static_cast<int>(std::lround(hz / binHz_)), 0, bins - 1);
  const int reach = static_cast<int>(std::ceil(tuning_.stepHz / binHz_));
  const float strongest =
      *std::max_element(power.begin() + std::max(0, at - reach), power.begin() + std::min(bins, at + reach + 1));
  // With sidebandDb 10 the factor is 0.1, so a bin counts as a sideband when a bin within stepHz
  // of it holds more than ten times its power.
  return strongest * std::pow(10.0, -tuning_.sidebandDb / 10) > power[at];
}

bool FrequencyTrack::take(std::span<const float> power, double noisePerBin, double& heard) {
  ++frame_;
  if (!following_) return false;
  hz_ += rate_;
  const double threshold = tuning_.peakOverNoise * noisePerBin;
  if (strongestPeak(power, hz_, tuning_.followHz, 0, threshold, heard) && !sidebandOfStronger(power, heard)) {
    const double offset = heard - hz_;
    hz_ += tuning_.frequencyGain * offset;
    const double fastest = tuning_.fastestRate * frameSeconds_;
    // The rate is in Hz per frame: fastestRate 200 with 0.016 s frames allows at most 3.2 Hz per
    // frame either way.
    rate_ = std::clamp(rate_ + tuning_.rateGain * offset, -fastest, fastest);
    lastHeard_ = frame_;
    heardFrames_.push_back(frame_);
    while (heardFrames_.front() <= frame_ - secondFrames_) heardFrames_.pop_front();
    return true;
  }
  double there = 0;
  if (strongestPeak(power, hz_, tuning_.stepHz, tuning_.followHz, threshold, there) &&
      !sidebandOfStronger(power, there)) {
    elsewhere_.push_back({frame_, there});
  }
  // kept grows with the silence, so every peak since lastHeard_ plus quietHistorySeconds before it
  // stays for considerStep.
  const auto kept =
      static_cast<std::int64_t>(std::lround(tuning_.quietHistorySeconds / frameSeconds_)) + (frame_ - lastHeard_);
  while (!elsewhere_.empty() && elsewhere_.front().frame < frame_ - kept) elsewhere_.pop_front();
  considerStep();
  return false;
}

void FrequencyTrack::passOver() {
  ++frame_;
  if (following_) hz_ += rate_;
}

void FrequencyTrack::considerStep() {
  if (silentSeconds() < tuning_.stepQuietSeconds || elsewhere_.empty()) return;
  const double candidate = elsewhere_.back().hz;
  int since = 0;
  int before = 0;
  const auto quietFrom =
      lastHeard_ - static_cast<std::int64_t>(std::lround(tuning_.quietHistorySeconds / frameSeconds_));
  for (const Peak& peak : elsewhere_) {
    if (std::abs(peak.hz - candidate) > tuning_.stepSameHz) continue;
    if (peak.frame > lastHeard_) {
      ++since;
    } else if (peak.frame >= quietFrom) {
      ++before;
    }
  }
  // A match before lastHeard_ means something was already keyed there while the signal was still
  // heard, so that place is taken for a neighbour.
  if (since < tuning_.stepFrames || before > 0) return;
  // heardFrames_ holds the second before lastHeard_.
  if (static_cast<int>(heardFrames_.size()) >= tuning_.stepHeardBefore &&
      silentSeconds() <= tuning_.stepLongestQuietSeconds) {
    Step step{frame_ - lastHeard_, hz_, {}};
    for (const Peak& peak : elsewhere_) {
      if (peak.frame > lastHeard_ && std::abs(peak.hz - candidate) <= tuning_.stepSameHz)
        step.peaks.emplace_back(frame_ - peak.frame, peak.hz);
    }
    step_ = std::move(step);
  }
  // The rate learnt so far is kept across the jump.
  hz_ = candidate;
  lastHeard_ = frame_;
  elsewhere_.clear();
  heardFrames_.clear();
}

std::optional<FrequencyTrack::Step> FrequencyTrack::takeStep() {
  // Moving the step out and resetting it gives each step to one caller only.
  std::optional<Step> step = std::move(step_);
  step_.reset();
  return step;
}

}  // namespace quorvik1::listening
