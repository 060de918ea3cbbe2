#include "listening/tone_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvik1::listening {
namespace {

// Samples of a span of time, and frames or bins of a span of samples or Hz.
int samplesIn(double seconds, double rate) { return static_cast<int>(std::lround(seconds * rate)); }
int countOf(double span, double unit) { return static_cast<int>(std::lround(span / unit)); }

}  // namespace

ToneFinder::ToneFinder(double rate, double lowest, double highest, ToneFinderTuning tuning)
    : rate_(rate),
      tuning_(tuning),
      shortSize_(samplesIn(tuning_.shortSeconds, rate)),
      shortHop_(samplesIn(tuning_.shortHopSeconds, rate)),
      historyLength_(countOf(tuning_.historySeconds * rate, shortHop_)),
      fewestFrames_(countOf(tuning_.fewestSeconds * rate, shortHop_)),
      evaluationFrames_(countOf(tuning_.evaluationSeconds * rate, shortHop_)),
      longSize_(samplesIn(tuning_.longSeconds, rate)),
      longHop_(samplesIn(tuning_.longHopSeconds, rate)),
      floorBins_(countOf(tuning_.floorHz, rate / shortSize_)),
      noiseNearest_(countOf(tuning_.noiseNearestHz, rate / shortSize_)),
      noiseFarthest_(countOf(tuning_.noiseFarthestHz, rate / shortSize_)),
      wideNoiseBins_(countOf(tuning_.wideNoiseHz, rate / shortSize_)),
      lockReachBins_(countOf(tuning_.lockReachHz, rate / shortSize_)),
      sameRivalBins_(countOf(tuning_.sameRivalHz, rate / shortSize_)),
      signalsApartBins_(countOf(tuning_.signalsApartHz, rate / shortSize_)),
      sidebandBins_(countOf(tuning_.sidebandHz, rate / shortSize_)),
      prominenceBins_(countOf(tuning_.prominenceHz, rate / longSize_)),
      // The power of a bin of noise alone is exponential: its percentiles
      // stand at these multiples of its mean.
      lowQuantile_(std::log(1 / (1 - tuning_.lowPercentile / 100.0))),
      highQuantile_(std::log(1 / (1 - tuning_.highPercentile / 100.0))),
      // The keyed score of a bin of noise alone, whatever its level: a
      // receiver's filter may leave most of the band silent, and a bin of
      // noise inside it must not pass for a keyed signal.
      noiseAloneScore_((highQuantile_ - lowQuantile_) / (2 * lowQuantile_)),
      lowBin_(std::max(1, static_cast<int>(std::floor(lowest * shortSize_ / rate)))),
      highBin_(std::min(shortSize_ / 2 - 1, static_cast<int>(std::ceil(highest * shortSize_ / rate)))),
      short_(shortSize_, shortHop_),
      long_(longSize_, longHop_),
      history_(static_cast<std::size_t>(historyLength_) * (highBin_ - lowBin_ + 1)),
      crashed_(static_cast<std::size_t>(historyLength_), 0),
      longPower_(longSize_ / 2 + 1),
      track_(rate / shortSize_, shortHop_ / rate, tuning_.track),
      crashes_(rate, lowest, highest, tuning_.crashes) {
  track_.keepWithin(lowBin_, highBin_);
}

void ToneFinder::process(std::span<const float> samples) {
  // In small pieces, so that every judgement sees the long spectrum of the
  // same moment, however large the blocks that come in.
  while (!samples.empty()) {
    const std::span<const float> piece = samples.first(std::min<std::size_t>(samples.size(), shortHop_));
    crashes_.process(piece);
    short_.process(piece, [this](std::span<const float> power) { takeShortFrame(power); });
    long_.process(piece, [this](std::span<const float> power) { takeLongFrame(power); });
    samples = samples.subspan(piece.size());
  }
}

void ToneFinder::fix(double hz) {
  tone_ = hz;
  fixed_ = true;
}

// The track starts once the noise is measured, which sets what a peak is.
void ToneFinder::follow(double hz) {
  followOnly_ = true;
  followFrom_ = hz;
}

ToneFinder::Fit ToneFinder::fitAt(std::int64_t sample) const {
  if (heard_.empty()) return {};
  constexpr auto kEarliest = std::numeric_limits<std::int64_t>::min();
  constexpr auto kLatest = std::numeric_limits<std::int64_t>::max();
  const Fit whole = lineThrough(peaksAround(sample, tuning_.smoothSeconds, kEarliest, kLatest), sample);
  // A step the track took while it lagged behind fast drift leaves the
  // peaks on one line; only a step that scatters them splits them.
  if (steps_.empty() || (whole.valid && whole.scatterHz <= tuning_.stepScatterHz)) return whole;
  // The sample's side of the steps, from further either side where that
  // side is short.
  std::int64_t left = kEarliest;
  std::int64_t right = kLatest;
  for (const StepMark& step : steps_) {
    if (step.sample <= sample) {
      left = std::max(left, step.sample);
    } else {
      right = std::min(right, step.sample);
    }
  }
  Fit side = lineThrough(peaksAround(sample, tuning_.smoothSeconds, left, right), sample);
  if (!side.valid) side = lineThrough(peaksAround(sample, tuning_.stepSmoothSeconds, left, right), sample);
  side.besideStep = true;
  return side;
}

ToneFinder::PeakRange ToneFinder::peaksAround(std::int64_t sample, double seconds, std::int64_t left,
                                              std::int64_t right) const {
  const auto span = static_cast<std::int64_t>(seconds * rate_);
  const auto first = std::lower_bound(heard_.begin(), heard_.end(), std::max(sample - span, left),
                                      [](const auto& entry, std::int64_t s) { return entry.first < s; });
  auto last = first;
  while (last != heard_.end() && last->first <= std::min(sample + span, right)) ++last;
  return {first, last};
}

ToneFinder::Fit ToneFinder::lineThrough(const PeakRange& peaks, std::int64_t sample) const {
  const auto [first, last] = peaks;
  if (last - first < tuning_.fewestHeard) return {};
  const auto seconds = [&](std::int64_t at) { return static_cast<double>(at - sample) / rate_; };
  // A straight line through the peaks, then again through those near it:
  // a frame caught on a key click or a neighbour's mark lies far off.
  double slope = 0, meanT = 0, meanF = 0, stt = 0, residual = 0, n = 0;
  double keep = std::numeric_limits<double>::infinity();
  for (int pass = 0; pass < 2; ++pass) {
    const double slopeBefore = slope, meanTBefore = meanT, meanFBefore = meanF;
    const auto near = [&](const auto& it) {
      return std::abs(it->second - meanFBefore - slopeBefore * (seconds(it->first) - meanTBefore)) <= keep;
    };
    n = meanT = meanF = 0;
    for (auto it = first; it != last; ++it) {
      if (!near(it)) continue;
      n += 1;
      meanT += seconds(it->first);
      meanF += it->second;
    }
    if (n < tuning_.fewestHeard) return {};
    meanT /= n;
    meanF /= n;
    double stf = 0;
    stt = 0;
    for (auto it = first; it != last; ++it) {
      if (!near(it)) continue;
      stt += (seconds(it->first) - meanT) * (seconds(it->first) - meanT);
      stf += (seconds(it->first) - meanT) * (it->second - meanF);
    }
    slope = stt > 0 ? stf / stt : 0.0;
    residual = 0;
    for (auto it = first; it != last; ++it) {
      if (!near(it)) continue;
      const double r = it->second - meanF - slope * (seconds(it->first) - meanT);
      residual += r * r / std::max(n - 2, 1.0);
    }
    keep = std::max(tuning_.outlierHz, tuning_.standOut * std::sqrt(residual));
  }
  // Only a slope that stands out of the peaks' scatter counts: a steady
  // tone keeps the long spectrum's finer placing.
  if (std::abs(slope) <
      std::max(tuning_.steadyHzPerSecond, tuning_.driftStandsOut * std::sqrt(residual / std::max(stt, 1e-9))))
    slope = 0;
  // Never beyond the peaks heard: at a line's edge the line through them
  // is not carried further.
  const double at = std::clamp(0.0, seconds(first->first), seconds(std::prev(last)->first));
  const double fitted = meanF + slope * (at - meanT);
  return {true, fitted, slope == 0, false, std::sqrt(residual)};
}

// Before a step the signal was at the step's old place; the tone now is
// where it went.
std::optional<double> ToneFinder::beforeStep(std::int64_t sample) const {
  for (const StepMark& step : steps_) {
    if (sample < step.sample) return step.fromHz;
  }
  return std::nullopt;
}

std::optional<double> ToneFinder::toneAt(std::int64_t sample) const {
  if (fixed_) return tone_;
  const Fit fit = fitAt(sample);
  if (fit.valid && (!fit.steady || fit.besideStep || std::abs(fit.hz - *tone_) > tuning_.steadyAgreesHz)) return fit.hz;
  if (const std::optional<double> old = beforeStep(sample)) return old;
  return tone_;
}

double ToneFinder::signalsApartHz() const { return signalsApartBins_ * rate_ / shortSize_; }

bool ToneFinder::followedElsewhere(double hz) const {
  return std::any_of(elsewhere_.begin(), elsewhere_.end(),
                     [&](double other) { return std::abs(other - hz) < signalsApartHz(); });
}

bool ToneFinder::heardNear(double hz, double halfWidth) const {
  if (tone_ && std::abs(*tone_ - hz) < halfWidth) return true;
  return std::any_of(heard_.begin(), heard_.end(),
                     [&](const auto& entry) { return std::abs(entry.second - hz) < halfWidth; });
}

void ToneFinder::startTrack(double hz) {
  track_.start(hz);
  heard_.clear();
  trackBack_ = true;
}

// Rig control retuned between characters: the demodulator, which runs
// behind, changes its tone where the signal changed its place, and the
// peaks heard at the new place while the step was still in doubt count.
void ToneFinder::takeStep(const FrequencyTrack::Step& step) {
  const std::int64_t now = framesTaken_ - 1;
  const std::int64_t lastOld = frameCentre(now - step.lastHeardAgo);
  const std::int64_t firstNew = frameCentre(now - (step.peaks.empty() ? 0 : step.peaks.front().first));
  steps_.push_back({(lastOld + firstNew) / 2, step.fromHz});
  for (const auto& [ago, hz] : step.peaks) heard_.emplace_back(frameCentre(now - ago), hz);
  while (heard_.size() > static_cast<std::size_t>(historyLength_)) heard_.pop_front();
  tone_ = track_.hz();
}

// The lock comes a little into the signal: a track runs back from it
// through the frames kept, so the demodulator, which runs behind, has the
// signal's pitch from its first mark. It runs back from the first peak the
// track heard, not from the lock, which the first judgement may place a
// little off a drifting signal (33 Hz at 10 Hz/s, outside the track's
// reach); so it waits until the track has heard the signal, and the noise
// at the new tone, which sets what a peak is, is known. It runs at that
// first peak, not at the next judgement: the demodulator may catch up with
// the finder before then, and would take the line's first marks at the
// tone of now.
void ToneFinder::trackBack() {
  if (!tone_ || fixed_) {
    trackBack_ = false;
    return;
  }
  if (heard_.empty()) return;
  trackBack_ = false;
  FrequencyTrack back(rate_ / shortSize_, shortHop_ / rate_, tuning_.track);
  back.keepWithin(lowBin_, highBin_);
  back.start(heard_.front().second);
  const std::int64_t firstHeard = (heard_.front().first - shortSize_ / 2) / shortHop_;
  const int bins = highBin_ - lowBin_ + 1;
  std::vector<float> power(shortSize_ / 2 + 1, 0.0F);
  for (auto ago = static_cast<int>(framesTaken_ - firstHeard); ago < historyFrames_; ++ago) {
    const int slot = ((historyNext_ - 1 - ago) % historyLength_ + historyLength_) % historyLength_;
    if (crashed_[slot]) {
      back.passOver();
      continue;
    }
    for (int k = 0; k < bins; ++k) power[lowBin_ + k] = history_[static_cast<std::size_t>(k) * historyLength_ + slot];
    double heard = 0;
    const double was = back.hz();
    const bool heardIt = back.take(power, noiseVariance_ * short_.noiseGain(), heard);
    // Running back, the track catches up with fast drift by short jumps;
    // one as far as another signal is no step of this one: the signal had
    // not begun, and the track found a neighbour keyed before it.
    if (std::abs(back.hz() - was) > signalsApartHz()) break;
    if (heardIt) heard_.emplace_front(frameCentre(framesTaken_ - 1 - ago), heard);
  }
}

std::int64_t ToneFinder::frameCentre(std::int64_t frame) const {
  return static_cast<std::int64_t>(shortSize_ / 2) + frame * shortHop_;
}

void ToneFinder::takeShortFrame(std::span<const float> power) {
  const int bins = highBin_ - lowBin_ + 1;
  for (int k = 0; k < bins; ++k)
    history_[static_cast<std::size_t>(k) * historyLength_ + historyNext_] = power[lowBin_ + k];
  // A crash within the middle half of the frame, where its window weighs
  // most, as loud as it takes to find one: with a crash's dying tail left
  // out as well, the band's levels made crackle beside a strong beacon a
  // signal of its own (stray lines `I`, `E`, `A` in a recording at +20 dB).
  // A frame through a crash gives the track no peak: the crash's noise
  // would pull it, and teach it a drift that took the next marks off
  // their tone.
  const std::int64_t centre = frameCentre(framesTaken_);
  const bool crashed = crashes_.foundBetween(centre - shortSize_ / 4, centre + shortSize_ / 4);
  crashed_[historyNext_] = crashed ? 1 : 0;
  historyNext_ = (historyNext_ + 1) % historyLength_;
  historyFrames_ = std::min(historyFrames_ + 1, historyLength_);
  ++framesTaken_;
  if (tone_ && !fixed_) {
    if (!track_.following()) startTrack(*tone_);
    double heard = 0;
    if (crashed) track_.passOver();
    bool tookPeak = !crashed && track_.take(power, noiseVariance_ * short_.noiseGain(), heard);
    // A track that lost its signal runs on at its rate, and may run into a
    // signal another chain follows: that one's peaks are not this signal's,
    // and the track starts again from the lock.
    if (tookPeak && followedElsewhere(heard)) {
      startTrack(*tone_);
      tookPeak = false;
    }
    if (const std::optional<FrequencyTrack::Step> step = track_.takeStep()) {
      // A signal another chain follows, keying on where this one fell
      // silent, is not its step: the track holds to its own.
      if (followedElsewhere(track_.hz())) {
        startTrack(step->fromHz);
      } else {
        takeStep(*step);
      }
    }
    // A step is forgotten once the demodulator is well past it.
    const std::int64_t remembered = frameCentre(framesTaken_) - static_cast<std::int64_t>(historyLength_) * shortHop_;
    while (!steps_.empty() && steps_.front().sample < remembered) steps_.pop_front();
    if (tookPeak) {
      heard_.emplace_back(frameCentre(framesTaken_ - 1), heard);
      if (trackBack_) trackBack();
      if (heard_.size() > static_cast<std::size_t>(historyLength_)) heard_.pop_front();
      // A drifting signal's tone is where the track is now; a steady one
      // keeps the long spectrum's placing. Drift is judged a second back,
      // with peaks on both sides.
      const Fit before = fitAt(heard_.back().first - static_cast<std::int64_t>(tuning_.smoothSeconds * rate_));
      if (before.valid && !before.steady) tone_ = track_.hz();
    }
  }
  if (++framesSinceEvaluation_ >= evaluationFrames_ && historyFrames_ >= fewestFrames_) {
    framesSinceEvaluation_ = 0;
    evaluate();
  }
}

void ToneFinder::takeLongFrame(std::span<const float> power) {
  for (std::size_t k = 0; k < longPower_.size(); ++k) {
    longPower_[k] = haveLong_ ? longPower_[k] + tuning_.longWeight * (power[k] - longPower_[k]) : power[k];
  }
  haveLong_ = true;
}

// The place of the strongest long-spectrum bin within halfWidth of around,
// between bins by a parabola through the logarithms.
double ToneFinder::refine(double around, double halfWidth) const {
  const double binHz = rate_ / longSize_;
  if (!haveLong_) return around;
  const int first = std::max(1, static_cast<int>(std::floor((around - halfWidth) / binHz)));
  const int last =
      std::min(static_cast<int>(longPower_.size()) - 2, static_cast<int>(std::ceil((around + halfWidth) / binHz)));
  if (first > last) return around;
  int best = first;
  for (int k = first; k <= last; ++k) {
    if (longPower_[k] > longPower_[best]) best = k;
  }
  // The strongest bin at the edge of the range may be the flank of a
  // stronger signal just outside it: no place for this one.
  if (longPower_[best - 1] > longPower_[best] || longPower_[best + 1] > longPower_[best]) return around;
  const double left = std::log(longPower_[best - 1] + 1e-30);
  const double middle = std::log(longPower_[best] + 1e-30);
  const double right = std::log(longPower_[best + 1] + 1e-30);
  // Only a clear peak moves the tone: between transmissions the spectrum
  // holds noise alone, and the tone stays where it was.
  std::vector<double> nearby;
  for (int k = std::max(1, best - prominenceBins_);
       k <= std::min(static_cast<int>(longPower_.size()) - 1, best + prominenceBins_); ++k) {
    nearby.push_back(longPower_[k]);
  }
  std::nth_element(nearby.begin(), nearby.begin() + nearby.size() / 2, nearby.end());
  if (longPower_[best] < tuning_.prominence * nearby[nearby.size() / 2]) return around;
  const double curvature = left - 2 * middle + right;
  const double shift = curvature < 0 ? std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
  return (best + shift) * binHz;
}

// Where the track has lost the signal, the long spectrum places the tone
// again, and the track starts from there.
void ToneFinder::placeFromLongSpectrum() {
  if (track_.following() && track_.silentSeconds() < tuning_.trackHeardSeconds && !heard_.empty()) {
    const Fit before = fitAt(heard_.back().first - static_cast<std::int64_t>(tuning_.smoothSeconds * rate_));
    if (before.valid && !before.steady) return;
    // Nor after a step, while the long spectrum still holds the old place.
    const auto longMemory = static_cast<std::int64_t>(tuning_.longMemorySeconds * rate_);
    if (!steps_.empty() && steps_.back().sample > frameCentre(framesTaken_) - longMemory) return;
  }
  const double placed = refine(*tone_, tuning_.driftSearchHz);
  if (!track_.following() || std::abs(placed - *tone_) > tuning_.trackMovedHz) startTrack(placed);
  tone_ = placed;
}

// Noise at the tone, where the decoder will look. Across the band's
// white noise: the median mean power of the bins a little away from the
// tone, so that neither the keying nor the tone itself counts. Where a
// receiver's filter leaves most of those bins silent, from a low quantile
// over the whole history of the bins just beside the tone, which keying
// (ours or a neighbour's) leaves at the noise; of the two sides the louder,
// for the filter may end close to the tone on one side. Never below what
// lies 40 dB under the strongest sound (a clean recording); across the
// band before a lock.
void ToneFinder::measureNoise(const std::vector<double>& mean, int centre) {
  const int bins = static_cast<int>(mean.size());
  // A drifting signal has keyed the bins it swept through within the
  // history: their means hold its marks (at -60 Hz/s the noise came out
  // 2.4 times too high), so they are passed over like the tone's own.
  std::vector<bool> visited(bins, false);
  for (const auto& [sample, hz] : heard_) {
    const int k = static_cast<int>(std::lround(hz * shortSize_ / rate_)) - lowBin_;
    for (int j = std::max(0, k - noiseNearest_ + 1); j <= std::min(bins - 1, k + noiseNearest_ - 1); ++j)
      visited[j] = true;
  }
  std::vector<double> wide;
  for (int k = centre - wideNoiseBins_; centre >= 0 && k <= centre + wideNoiseBins_; ++k) {
    if (k >= 0 && k < bins && std::abs(k - centre) >= noiseNearest_ && !visited[k]) wide.push_back(mean[k]);
  }
  if (wide.size() < 4) wide = mean;
  std::nth_element(wide.begin(), wide.begin() + wide.size() / 2, wide.end());
  double noise = wide[wide.size() / 2];
  const double beside = noiseBeside(centre, bins);
  if (beside > tuning_.filterShows * noise) noise = beside;
  noise = std::max(noise, tuning_.cleanNoise * *std::max_element(mean.begin(), mean.end()));
  noiseVariance_ = noise / short_.noiseGain();
}

double ToneFinder::noiseBeside(int centre, int bins) {
  double sides[2] = {0, 0};
  for (const int side : {0, 1}) {
    std::vector<double> near;
    for (int d = noiseNearest_; d <= noiseFarthest_; ++d) {
      const int k = centre + (side == 0 ? -d : d);
      if (centre < 0 || k < 0 || k >= bins) continue;
      const float* row = history_.data() + static_cast<std::size_t>(k) * historyLength_;
      scratch_.assign(row, row + historyFrames_);
      const auto low = scratch_.begin() + static_cast<std::ptrdiff_t>(historyFrames_ * tuning_.noiseQuantile);
      std::nth_element(scratch_.begin(), low, scratch_.end());
      near.push_back(*low);
    }
    if (near.size() < 3) continue;
    std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
    sides[side] = near[near.size() / 2] / std::log(1 / (1 - tuning_.noiseQuantile));
  }
  // Sides that agree both measure the noise; the louder alone does where a
  // filter's edge is near.
  const double lower = std::min(sides[0], sides[1]);
  const double louder = std::max(sides[0], sides[1]);
  return lower > louder / tuning_.sidesAgree ? (lower + louder) / 2 : louder;
}

// Where the band holds keyed signals: bins over the lock score, each the
// strongest of those near it.
void ToneFinder::findKeyedTones(const std::vector<double>& score, const std::vector<double>& mean) {
  const int bins = static_cast<int>(score.size());
  std::vector<int> peaks;
  for (int k = 0; k < bins; ++k) {
    if (score[k] < tuning_.lockScore) continue;
    bool strongest = true;
    for (int j = std::max(0, k - signalsApartBins_); j <= std::min(bins - 1, k + signalsApartBins_) && strongest; ++j) {
      strongest = score[j] < score[k] || (score[j] == score[k] && j >= k);
    }
    if (strongest) peaks.push_back(k);
  }
  std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return score[a] > score[b]; });
  keyedTones_.clear();
  for (const int k : peaks) {
    // The keying's own sidebands swing with it: far below a keyed signal
    // close by, a peak is that signal's, not one of its own.
    const bool sideband = std::any_of(peaks.begin(), peaks.end(), [&](int other) {
      return std::abs(other - k) <= sidebandBins_ && mean[k] * tuning_.sidebandBelow < mean[other];
    });
    if (!sideband) keyedTones_.push_back((k + lowBin_) * rate_ / shortSize_);
  }
}

// Each bin's mean power over the history and, for a judgement of which
// signals are keyed, its quartile and 85th percentile: a keyed tone's bin
// swings between them, noise and a carrier do not.
ToneFinder::BinLevels ToneFinder::binLevels(bool judge) {
  const int bins = highBin_ - lowBin_ + 1;
  // About 125 frames are enough for the levels: every fourth once the
  // history is full.
  // Frames heard through a static crash tell nothing of the band: every
  // bin is up, and the noise measured from them came out several times too
  // high.
  const int stride = std::max(1, historyFrames_ / tuning_.judgedFrames);
  std::vector<int> read;
  for (int f = 0; f < historyFrames_; f += stride) {
    if (!crashed_[f]) read.push_back(f);
  }
  if (read.empty()) read.push_back(0);
  const auto frames = static_cast<int>(read.size());
  BinLevels levels{std::vector<double>(bins), std::vector<double>(bins), std::vector<double>(bins)};
  scratch_.resize(frames);
  for (int k = 0; k < bins; ++k) {
    const float* row = history_.data() + static_cast<std::size_t>(k) * historyLength_;
    double sum = 0;
    for (int f = 0; f < frames; ++f) {
      scratch_[f] = row[read[f]];
      sum += scratch_[f];
    }
    levels.mean[k] = sum / frames;
    if (!judge) continue;
    auto quarter = scratch_.begin() + frames * tuning_.lowPercentile / 100;
    std::nth_element(scratch_.begin(), quarter, scratch_.end());
    levels.low[k] = *quarter;
    auto upper = scratch_.begin() + frames * tuning_.highPercentile / 100;
    std::nth_element(quarter, upper, scratch_.end());
    levels.high[k] = *upper;
  }
  return levels;
}

// How keyed each bin is: its swing over the floor where it is, in units of
// the band's usual swing.
std::vector<double> ToneFinder::keyedScores(const BinLevels& levels) const {
  const auto bins = static_cast<int>(levels.mean.size());
  // Without noise (a clean recording) the floor is what lies 50 dB under the
  // strongest sound, so the faint byproducts of keying never count as keyed.
  const double cleanFloor = tuning_.cleanFloor * *std::max_element(levels.mean.begin(), levels.mean.end()) + 1e-30;
  std::vector<double> score(bins);
  std::vector<double> nearby;
  for (int k = 0; k < bins; ++k) {
    nearby.assign(levels.low.begin() + std::max(0, k - floorBins_),
                  levels.low.begin() + std::min(bins, k + floorBins_ + 1));
    std::nth_element(nearby.begin(), nearby.begin() + nearby.size() / 2, nearby.end());
    const double floor = std::max({levels.low[k], nearby[nearby.size() / 2], cleanFloor});
    score[k] = (levels.high[k] - levels.low[k]) / (levels.low[k] + floor);
  }
  std::vector<double> sorted = score;
  std::nth_element(sorted.begin(), sorted.begin() + bins / 2, sorted.end());
  // Impulsive noise swings every bin: the band's usual score then rises
  // above that of steady noise.
  const double usual = std::max(sorted[bins / 2], noiseAloneScore_);
  for (double& s : score) s /= usual;
  return score;
}

// The first lock, on the most keyed signal (or the one to follow); then a
// rival that has been stronger twice in a row takes it over, and otherwise
// the lock is placed again on the long spectrum.
void ToneFinder::takeLock(const std::vector<double>& score, const std::vector<double>& mean) {
  if (fixed_) return;
  const double binHz = rate_ / shortSize_;
  const auto strongest = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
  if (!tone_ && followOnly_) {
    tone_ = refine(followFrom_, tuning_.firstSearchHz);
    startTrack(*tone_);
    return;
  }
  if (!tone_) {
    if (score[strongest] >= tuning_.lockScore) {
      tone_ = refine((strongest + lowBin_) * binHz, tuning_.firstSearchHz);
      startTrack(*tone_);
    }
    return;
  }
  const auto bins = static_cast<int>(score.size());
  const int locked = binOf(*tone_);
  double here = 0;
  double power = 0;
  for (int k = std::max(0, locked - lockReachBins_); k <= std::min(bins - 1, locked + lockReachBins_); ++k) {
    here = std::max(here, score[k]);
    power = std::max(power, mean[k]);
  }
  // A rival must be louder too: the keying's own sidebands and a weaker
  // second signal never take the lock, a signal that went quiet loses it.
  // Nor is a place the track has heard the signal at a rival: a fast
  // drift keys each bin only briefly, and the places it passed a few
  // seconds ago score higher than where it is now.
  // And a signal another chain follows is heard there, whole, already.
  const double strongestHz = (strongest + lowBin_) * binHz;
  const bool rival = !followOnly_ && std::abs(strongest - locked) > signalsApartBins_ &&
                     score[strongest] >= tuning_.lockScore && score[strongest] > tuning_.rivalFactor * here &&
                     mean[strongest] > power && !heardNear(strongestHz, signalsApartHz()) &&
                     !followedElsewhere(strongestHz);
  if (rival && (rivalBin_ < 0 || std::abs(strongest - rivalBin_) <= sameRivalBins_)) {
    rivalBin_ = strongest;
    if (++rivalCount_ >= tuning_.rivalEvaluations) {
      tone_ = refine((strongest + lowBin_) * binHz, tuning_.firstSearchHz);
      startTrack(*tone_);
      rivalBin_ = -1;
      rivalCount_ = 0;
    }
  } else {
    rivalBin_ = rival ? strongest : -1;
    rivalCount_ = rival ? 1 : 0;
    placeFromLongSpectrum();
  }
}

int ToneFinder::binOf(double hz) const {
  return std::clamp(static_cast<int>(std::lround(hz * shortSize_ / rate_)) - lowBin_, 0, highBin_ - lowBin_);
}

// Every two seconds. The keyed judgement is the costly part: while a lock
// holds, it is made every few times only, and the tone is merely followed
// in between.
void ToneFinder::evaluate() {
  const bool judge = !tone_ || ++sinceJudged_ >= tuning_.judgeEvery;
  const BinLevels levels = binLevels(judge);
  if (judge) {
    sinceJudged_ = 0;
    const std::vector<double> score = keyedScores(levels);
    findKeyedTones(score, levels.mean);
    ++judgements_;
    takeLock(score, levels.mean);
  } else if (!fixed_) {
    placeFromLongSpectrum();
  }
  measureNoise(levels.mean, tone_ ? binOf(*tone_) : -1);
  if (trackBack_) trackBack();
}

}  // namespace quorvik1::listening
