#include "listening/static_crash_detector.h"

#include <algorithm>
#include <cmath>

namespace quorvik1::listening {
namespace {

int framesIn(double seconds, double frameSeconds) {
  return std::max(1, static_cast<int>(std::lround(seconds / frameSeconds)));
}

int hopOf(double rate, const StaticCrashTuning& tuning) {
  return std::max(1, static_cast<int>(std::lround(tuning.hopSeconds * rate)));
}

int sizeOf(double rate, const StaticCrashTuning& tuning) {
  return std::max(2 * hopOf(rate, tuning), static_cast<int>(std::lround(tuning.frameSeconds * rate)));
}

}  // namespace

StaticCrashDetector::StaticCrashDetector(double rate, double lowest, double highest, StaticCrashTuning tuning)
    : hop_(hopOf(rate, tuning)), spectrum_(sizeOf(rate, tuning), hop_) {
  const int size = spectrum_.size();
  const double frameSeconds = hop_ / rate;
  lowBin_ = std::max(1, static_cast<int>(std::floor(lowest * size / rate)));
  bins_ = std::max(1, std::min(size / 2, static_cast<int>(std::ceil(highest * size / rate))) - lowBin_ + 1);
  firstFrames_ = framesIn(tuning.firstSeconds, frameSeconds);
  rise_ = static_cast<float>(1 + frameSeconds / tuning.floorSeconds);
  quantileBin_ = std::min(bins_ - 1, static_cast<int>(tuning.bandQuantile * bins_));
  // Noise alone: a bin's power over its median is exponential, with its
  // quantile q at log(1 / (1 - q)) / log 2.
  noiseAtQuantile_ = static_cast<float>(std::log(1 / (1 - tuning.bandQuantile)) / std::log(2.0));
  crashRatio_ = static_cast<float>(tuning.crashRatio);
  tailRatio_ = static_cast<float>(tuning.tailRatio);
  audible_ = static_cast<float>(tuning.audibleBelowLoudest);
  longestCrash_ = framesIn(tuning.longestCrashSeconds, frameSeconds);
  first_.resize(static_cast<std::size_t>(bins_) * firstFrames_);
  floor_.resize(static_cast<std::size_t>(bins_));
  ratio_.resize(static_cast<std::size_t>(bins_));
  crash_.resize(static_cast<std::size_t>(framesIn(tuning.keptSeconds, frameSeconds)));
}

void StaticCrashDetector::process(std::span<const float> samples) {
  spectrum_.process(samples, [this](std::span<const float> power) {
    crash_[framesTaken_ % static_cast<std::int64_t>(crash_.size())] =
        static_cast<float>(take(power.subspan(static_cast<std::size_t>(lowBin_), static_cast<std::size_t>(bins_))));
    ++framesTaken_;
  });
}

bool StaticCrashDetector::foundBetween(std::int64_t first, std::int64_t last) const {
  // A frame keeps k, its crash's power over the noise's: one found at
  // crashRatio times the noise holds crashRatio - 1.
  return loudestBetween(first, last) > static_cast<double>(crashRatio_) - 1;
}

double StaticCrashDetector::loudestBetween(std::int64_t first, std::int64_t last) const {
  // Frame f is centred on size / 2 + f * hop.
  const std::int64_t half = spectrum_.size() / 2;
  const auto frameAtOrAfter = [&](std::int64_t sample) {
    const std::int64_t x = sample - half;
    return x >= 0 ? (x + hop_ - 1) / hop_ : -(-x / hop_);
  };
  const auto kept = static_cast<std::int64_t>(crash_.size());
  const std::int64_t from = std::max({frameAtOrAfter(first), framesTaken_ - kept, std::int64_t{0}});
  const std::int64_t to = std::min(framesTaken_, frameAtOrAfter(last + 1));
  float loudest = 0;
  for (std::int64_t f = from; f < to; ++f) loudest = std::max(loudest, crash_[f % kept]);
  return loudest;
}

double StaticCrashDetector::crashAt(std::int64_t sample) const {
  return loudestBetween(sample - hop_ / 2, sample + (hop_ - 1) / 2);
}

double StaticCrashDetector::take(std::span<const float> power) {
  if (learnt_ < firstFrames_) {
    learn(power);
    return 0;
  }
  const double crash = judge(power);
  if (crash == 0) {
    crashFrames_ = 0;
    follow(power);
  } else if (++crashFrames_ > longestCrash_) {
    crashFrames_ = 0;
    learnt_ = 0;
  }
  return crash;
}

void StaticCrashDetector::learn(std::span<const float> power) {
  for (int k = 0; k < bins_; ++k) first_[static_cast<std::size_t>(k) * firstFrames_ + learnt_] = power[k];
  if (++learnt_ < firstFrames_) return;
  for (int k = 0; k < bins_; ++k) {
    const auto row = first_.begin() + static_cast<std::ptrdiff_t>(k) * firstFrames_;
    std::nth_element(row, row + firstFrames_ / 2, row + firstFrames_);
    floor_[k] = row[firstFrames_ / 2];
  }
}

// A crash is white: it lifts every bin by the same factor over its floor,
// one more than its own power over the noise.
double StaticCrashDetector::judge(std::span<const float> power) {
  const float least = audible_ * *std::max_element(power.begin(), power.end());
  // Digital silence has no floor: its bins say nothing, and count low.
  for (int k = 0; k < bins_; ++k) {
    const float floor = std::max(floor_[k], least);
    ratio_[k] = floor > 0 ? power[k] / floor : 0.0F;
  }
  const auto quantile = ratio_.begin() + quantileBin_;
  std::nth_element(ratio_.begin(), quantile, ratio_.end());
  const float over = *quantile / noiseAtQuantile_;
  const float ratio = crashFrames_ > 0 ? tailRatio_ : crashRatio_;
  return over > ratio ? over - 1.0 : 0.0;
}

// Steps up where the frame is above the floor and down where below: the
// floor settles where half the frames are either side, and a signal that
// keys the bin now and then moves it little. A bin that was digital
// silence takes its first sound as its floor.
void StaticCrashDetector::follow(std::span<const float> power) {
  for (int k = 0; k < bins_; ++k) {
    float& floor = floor_[k];
    if (power[k] > floor) {
      floor = floor > 0 ? floor * rise_ : power[k];
    } else {
      floor /= rise_;
    }
  }
}

}  // namespace quorvik1::listening
