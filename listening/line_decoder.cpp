#include "listening/line_decoder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <numbers>

#include "decoding/frame_decoder.h"
#include "listening/mark_evidence.h"
#include "listening/morse_code.h"
#include "listening/morse_search.h"

namespace quorvik1::listening {
namespace {

// Windows for the level estimate: 20 ms, shorter than any dot.
constexpr double kLevelWindowSeconds = 0.02;
constexpr double kFadingBlockSeconds = 1.0;
// Time steps per unit the search works at.
constexpr double kStepsPerUnit = 6;
// A beacon reading must beat every reading without one by this much.
constexpr float kBeaconMargin = 8;
// A line must beat silence by this much to be written at all.
constexpr float kLineEvidence = 10;
// Coherent detection: from how many marks a phase is followed, how far off
// the tone may be, how long the phase is averaged, and how well the marks
// must agree on it.
constexpr std::size_t kFewestMarksForPhase = 20;
constexpr double kLargestOffsetHz = 1.5;
constexpr double kOffsetStepHz = 0.01;
constexpr double kPhaseSeconds = 0.7;
constexpr double kPhaseBlockSeconds = 0.05;
constexpr double kCoherence = 0.5;
// A first reading this sure of itself needs no second, coherent one.
constexpr float kSureEnough = 30;

struct Levels {
  double snr = 0;                  // per sample, key down over noise
  std::vector<float> amplitude;    // per fading block
  int block = 1;
};

// Key-down level from a two-part mixture of window energies (noise alone,
// tone plus noise), then per fading block with the overall level as prior.
Levels EstimateLevels(const Transmission& t) {
  const int window = std::max(1, static_cast<int>(std::lround(kLevelWindowSeconds * t.rate)));
  const std::size_t count = t.samples.size() / window;
  Levels levels;
  levels.block = std::max(1, static_cast<int>(std::lround(kFadingBlockSeconds * t.rate)));
  if (count < 4) return levels;
  std::vector<double> z(count);
  for (std::size_t j = 0; j < count; ++j) {
    Complex sum = 0;
    for (int i = 0; i < window; ++i) sum += t.samples[j * window + i];
    z[j] = std::norm(sum) / (window * t.noiseVariance);
  }
  std::vector<double> sorted = z;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const std::size_t top = std::max<std::size_t>(1, count * 3 / 10);
  double lambda = std::max(0.5, 2 * (std::accumulate(sorted.begin(), sorted.begin() + top, 0.0) / top - 1));
  double share = 0.4;
  std::vector<double> r(count);
  for (int iteration = 0; iteration < 15; ++iteration) {
    double rs = 0, rz = 0;
    const double prior = std::log(share / (1 - share)) - lambda;
    for (std::size_t j = 0; j < count; ++j) {
      const double logRatio = prior +
                              LogBesselI0(static_cast<float>(2 * std::sqrt(lambda * z[j])));
      r[j] = 1 / (1 + std::exp(-std::clamp(logRatio, -50.0, 50.0)));
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    share = std::clamp(rs / count, 0.02, 0.98);
    lambda = std::max(0.05, rz / std::max(rs, 1e-9));
  }
  levels.snr = lambda / window;

  const std::size_t blocks = (t.samples.size() + levels.block - 1) / levels.block;
  levels.amplitude.resize(std::max<std::size_t>(blocks, 1));
  constexpr double kPriorWindows = 5;
  for (std::size_t b = 0; b < levels.amplitude.size(); ++b) {
    // The block and half a block either side.
    const double from = (b - 0.5) * levels.block / window;
    const double to = (b + 1.5) * levels.block / window;
    double rs = kPriorWindows, rz = kPriorWindows * lambda;
    for (std::size_t j = static_cast<std::size_t>(std::max(0.0, from)); j < count && j < to; ++j) {
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    const double blockLambda = std::max(0.2 * lambda, rz / rs);
    levels.amplitude[b] = static_cast<float>(std::sqrt(blockLambda * t.noiseVariance / window));
  }
  return levels;
}

// The time unit in samples, from the lengths of marks and gaps of a rough
// two-state reading: the unit that makes them the best multiples of 1, 3
// and 7 units, outliers capped.
double EstimateUnit(const Transmission& t, const Levels& levels) {
  const double slowest = UnitSeconds(kSlowestWpm) * t.rate;
  const double fastest = UnitSeconds(kFastestWpm) * t.rate;
  const std::size_t n = t.samples.size();
  const double a = std::sqrt(levels.snr * t.noiseVariance);
  constexpr int kHalf = 1;
  constexpr float kSwitch = 2.0F;
  // Viterbi over up and down.
  std::vector<std::uint8_t> from(2 * n);
  float up = 0, down = -kSwitch;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t begin = i >= kHalf ? i - kHalf : 0;
    const std::size_t end = std::min(n, i + kHalf + 1);
    Complex sum = 0;
    for (std::size_t k = begin; k < end; ++k) sum += t.samples[k];
    const double len = static_cast<double>(end - begin);
    const float llr = static_cast<float>(
        (LogBesselI0(static_cast<float>(2 * a * std::abs(sum) / t.noiseVariance)) - len * a * a / t.noiseVariance) / len);
    const float upFromUp = up, upFromDown = down - kSwitch;
    const float downFromDown = down, downFromUp = up - kSwitch;
    from[2 * i] = upFromDown > upFromUp;
    from[2 * i + 1] = !(downFromUp > downFromDown);
    const float newUp = std::max(upFromUp, upFromDown);
    const float newDown = std::max(downFromDown, downFromUp) + llr;
    up = newUp;
    down = newDown;
  }
  std::vector<std::uint8_t> state(n);
  int s = down > up ? 1 : 0;
  for (std::size_t i = n; i-- > 0;) {
    state[i] = static_cast<std::uint8_t>(s);
    s = from[2 * i + s];
  }
  std::vector<std::pair<int, bool>> runs;  // length, key down
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && state[j] == state[i]) ++j;
    runs.emplace_back(static_cast<int>(j - i), state[i] == 1);
    i = j;
  }
  // Leading and trailing silence say nothing about the speed.
  if (!runs.empty() && !runs.front().second) runs.erase(runs.begin());
  if (!runs.empty() && !runs.back().second) runs.pop_back();

  constexpr double kCap = 0.3;
  const auto misfit = [&](double length, bool mark, double unit) {
    double best = kCap;
    for (const int units : {1, 3, 7}) {
      if (mark && units == 7) continue;
      const double x = std::log(length / (units * unit));
      best = std::min(best, x * x);
    }
    return best;
  };
  double bestUnit = UnitSeconds(20) * t.rate;
  double bestCost = 1e300;
  bool any = false;
  for (double unit = fastest * 0.9; unit <= slowest * 1.1; unit *= 1.015) {
    double cost = 0;
    for (const auto& [length, mark] : runs) {
      if (mark && length < 2) continue;
      cost += misfit(length, mark, unit);
      any = true;
    }
    if (cost < bestCost) {
      bestCost = cost;
      bestUnit = unit;
    }
  }
  if (!any) return UnitSeconds(20) * t.rate;
  // The marks that fit, each telling the unit.
  double sum = 0, weight = 0;
  for (const auto& [length, mark] : runs) {
    if (!mark || length < 2) continue;
    const int units = std::abs(std::log(length / bestUnit)) < std::abs(std::log(length / (3 * bestUnit))) ? 1 : 3;
    if (std::abs(std::log(length / (units * bestUnit))) > 0.3) continue;
    sum += length;
    weight += units;
  }
  return weight > 0 ? sum / weight : bestUnit;
}

// Below this signal-to-noise ratio of a dot at the fastest speed, the rough
// reading merges dots and splits dashes, and the unit it gives may be off
// by a little or by a factor; the speed is then chosen by reading the start
// of the line at a few speeds and keeping the one that explains it best.
constexpr double kClearDot = 6;
constexpr double kExcerptSeconds = 15;
constexpr double kOtherSpeeds[] = {1 / 2.0, 1 / 1.5, 0.84, 1.19, 1.5};
constexpr double kFewestMarksForUnit = 20;

double ChooseUnit(const Transmission& t, const Levels& levels, double estimate, std::optional<double> lastUnit) {
  const double slowest = UnitSeconds(kSlowestWpm) * t.rate * 1.1;
  const double fastest = UnitSeconds(kFastestWpm) * t.rate * 0.9;
  if (levels.snr * fastest >= kClearDot) return estimate;
  const std::size_t length = std::min(t.samples.size(), static_cast<std::size_t>(kExcerptSeconds * t.rate));
  const std::span<const Complex> excerpt(t.samples.data(), length);
  struct Trial {
    double unit;
    int step;
    SearchResult found;
  };
  const auto read = [&](double unit) {
    const int step = std::max(1, static_cast<int>(std::lround(unit / kStepsPerUnit)));
    const MarkEvidence evidence(excerpt, t.noiseVariance, levels.amplitude, levels.block, step);
    return Trial{unit, step, SearchLine(evidence, unit / step)};
  };
  std::vector<double> guesses{estimate};
  for (const double factor : kOtherSpeeds) guesses.push_back(estimate * factor);
  if (lastUnit && std::abs(std::log(*lastUnit / estimate)) > 0.1) guesses.push_back(*lastUnit);
  std::optional<Trial> best;
  for (const double unit : guesses) {
    if (unit < fastest || unit > slowest) continue;
    Trial trial = read(unit);
    if (!best || trial.found.best.score > best->found.best.score) best = std::move(trial);
  }
  if (!best) return estimate;
  // The marks of the best reading time the unit more finely than the few
  // speeds tried: each is a dot or a dash of the unit found.
  double sum = 0, units = 0;
  for (const Mark& mark : best->found.marks) {
    const double length = static_cast<double>(mark.end - mark.begin) * best->step;
    const int n = length < 2 * best->unit ? 1 : 3;
    sum += length;
    units += n;
  }
  return units >= kFewestMarksForUnit ? std::clamp(sum / units, fastest, slowest) : best->unit;
}

// The tone's phase along the line, from the marks of a first reading: a
// small frequency offset, then the phase averaged over about a second
// around each moment. None when the marks do not hold one phase, as with a
// transmitter whose phase jumps from mark to mark.
std::optional<std::vector<Complex>> TrackPhase(const Transmission& t, const std::vector<Mark>& marks, int step, int block) {
  if (marks.size() < kFewestMarksForPhase) return std::nullopt;
  std::vector<std::complex<double>> phasor(marks.size());
  std::vector<double> time(marks.size());
  for (std::size_t i = 0; i < marks.size(); ++i) {
    std::complex<double> sum = 0;
    const std::size_t begin = static_cast<std::size_t>(marks[i].begin) * step;
    const std::size_t end = std::min(t.samples.size(), static_cast<std::size_t>(marks[i].end) * step);
    for (std::size_t k = begin; k < end; ++k) sum += std::complex<double>(t.samples[k]);
    phasor[i] = sum;
    time[i] = 0.5 * (begin + end) / t.rate;
  }
  double offset = 0, strongest = -1;
  for (double hz = -kLargestOffsetHz; hz <= kLargestOffsetHz; hz += kOffsetStepHz) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) sum += phasor[i] * std::polar(1.0, -2 * std::numbers::pi * hz * time[i]);
    if (std::abs(sum) > strongest) {
      strongest = std::abs(sum);
      offset = hz;
    }
  }
  for (std::size_t i = 0; i < marks.size(); ++i) phasor[i] *= std::polar(1.0, -2 * std::numbers::pi * offset * time[i]);

  const auto reference = [&](double at) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const double x = (time[i] - at) / kPhaseSeconds;
      if (std::abs(x) < 3) sum += phasor[i] * std::exp(-x * x);
    }
    return std::abs(sum) > 0 ? sum / std::abs(sum) : std::complex<double>(1, 0);
  };
  double along = 0, total = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    along += std::real(phasor[i] * std::conj(reference(time[i])));
    total += std::abs(phasor[i]);
  }
  if (total <= 0 || along / total < kCoherence) return std::nullopt;

  std::vector<Complex> phase((t.samples.size() + block - 1) / block);
  for (std::size_t b = 0; b < phase.size(); ++b) {
    const double at = (b + 0.5) * block / t.rate;
    phase[b] = Complex(reference(at) * std::polar(1.0, 2 * std::numbers::pi * offset * at));
  }
  return phase;
}

}  // namespace

std::vector<HeardLine> DecodeTransmission(const Transmission& transmission, std::optional<double> wpm,
                                          std::optional<double> lastWpm) {
  if (transmission.samples.empty() || !(transmission.noiseVariance > 0)) return {};
  Levels levels = EstimateLevels(transmission);
  if (levels.amplitude.empty() || levels.snr <= 0) return {};
  const double unit = wpm ? UnitSeconds(*wpm) * transmission.rate
                          : ChooseUnit(transmission, levels, EstimateUnit(transmission, levels),
                                       lastWpm ? std::optional(UnitSeconds(*lastWpm) * transmission.rate) : std::nullopt);
  const int step = std::max(1, static_cast<int>(std::lround(unit / kStepsPerUnit)));
  MarkEvidence evidence(transmission.samples, transmission.noiseVariance, std::move(levels.amplitude), levels.block,
                        step);
  SearchResult found = SearchLine(evidence, unit / step);
  if (found.best.score - found.runnerUp < kSureEnough) {
    const int block = std::max(1, static_cast<int>(std::lround(kPhaseBlockSeconds * transmission.rate)));
    if (auto phase = TrackPhase(transmission, found.marks, step, block)) {
      evidence.setPhase(std::move(*phase), block);
      found = SearchLine(evidence, unit / step);
    }
  }

  Reading chosen = found.best;
  float runnerUp = found.runnerUp;
  if (chosen.beacon && chosen.score - found.bestWithoutBeacon.score < kBeaconMargin) {
    chosen = found.bestWithoutBeacon;
    runnerUp = found.best.score;
  }
  if (chosen.text.empty() || chosen.score < kLineEvidence) return {};

  // The reading's lines, each placed in time by its marks.
  std::vector<HeardLine> lines;
  const double seconds = static_cast<double>(step) / transmission.rate;
  std::size_t mark = 0;
  std::size_t from = 0;
  while (from <= chosen.text.size()) {
    const std::size_t end = std::min(chosen.text.find('\n', from), chosen.text.size());
    HeardLine line;
    line.text = chosen.text.substr(from, end - from);
    line.beacon = IsBeaconLine(line.text) && chosen.beacon;
    line.confidence = std::clamp<double>(chosen.score - std::max(runnerUp, 0.0F), 0, 99);
    line.wpm = UnitSeconds(1) / (unit / transmission.rate);
    line.tone = transmission.tone;
    line.start = transmission.start;
    line.end = transmission.start + transmission.samples.size() / transmission.rate;
    const std::vector<Mark>& marks = chosen.text == found.best.text ? found.marks : std::vector<Mark>{};
    std::size_t elements = 0;
    for (const char c : line.text) elements += MorseCode(c).size();
    if (elements > 0 && mark + elements <= marks.size()) {
      line.start = transmission.start + marks[mark].begin * seconds;
      line.end = transmission.start + marks[mark + elements - 1].end * seconds;
    }
    mark += elements;
    lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

}  // namespace quorvik1::listening
