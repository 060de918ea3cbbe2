#include "listening/line_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>

#include "listening/limits.h"
#include "listening/line_grammar.h"
#include "listening/line_levels.h"
#include "listening/mark_evidence.h"
#include "listening/morse_code.h"
#include "listening/morse_search.h"
#include "listening/phase_tracker.h"

namespace quorvik1::listening {
namespace {

// The search steps through time in whole samples, as few to a time unit as
// keep at least this many: finer steps cost time, and readings that differ
// only by a step at the edge of a mark crowd the beam.
constexpr double kFewestStepsPerUnit = 4.5;
// A beacon reading must beat every reading without one by this much.
constexpr float kBeaconMargin = 8;
// A line must beat silence by this much to be written at all.
constexpr float kLineEvidence = 10;
// The tone's phase is given per block of this length.
constexpr double kPhaseBlockSeconds = 0.05;
// A first reading this sure of itself needs no second, coherent one.
constexpr float kSureEnough = 30;

// Below this signal-to-noise ratio of a dot at the fastest speed, the rough
// reading merges dots and splits dashes, and the unit it gives may be off
// by a little or by a factor; the speed is then chosen by reading the start
// of the line at a few speeds and keeping the one that explains it best.
constexpr double kClearDot = 6;
constexpr double kExcerptSeconds = 15;
// Within a fifth of the speed a reading starts at, the search follows the
// speed itself; the other trials only catch an estimate off by a factor.
constexpr double kOtherSpeeds[] = {1 / 2.0, 1 / 1.5, 1.5};
// A trial reading, and the first of a weak line, which only places the
// marks for the coherent second one, can do with coarser time steps: they
// cost less, and the marks still time the unit and the phase finely.
constexpr double kRoughStepsPerUnit = 3.5;
constexpr double kFewestMarksForUnit = 20;
// The trial readings go on side by side, compared each second: one this
// far behind the leader is given up. Over the speed bench's -10 and -13 dB
// passes, the ladder and the field recordings (89 lines read at trial
// speeds) the speed that won in the end was never more than 42 behind the
// leader, and giving up the others at 80 spared about 40 % of the trials.
constexpr double kTrialCheckSeconds = 1;
constexpr float kHopelessTrial = 80;

int stepSamples(double unit, double fewest = kFewestStepsPerUnit) {
  return std::max(1, static_cast<int>(unit / fewest));
}

double fastestUnit(const Transmission& t) { return secondsPerUnit(kFoundWpm.highest) * t.rate * 0.9; }

bool isWeak(const Transmission& t, const Levels& levels) { return levels.snr * fastestUnit(t) < kClearDot; }

std::size_t excerptLength(const Transmission& t) { return static_cast<std::size_t>(kExcerptSeconds * t.rate); }

bool endsInBeacon(const Reading& reading) {
  if (!reading.beacon) return false;
  const std::size_t lastLine = reading.text.rfind('\n');
  return LineGrammar::readsAsBeacon(
      std::string_view(reading.text).substr(lastLine == std::string::npos ? 0 : lastLine + 1));
}

double chooseUnit(const Transmission& t, const Levels& levels, double estimate, std::optional<double> lastUnit) {
  const double slowest = secondsPerUnit(kFoundWpm.lowest) * t.rate * 1.1;
  const double fastest = fastestUnit(t);
  if (!isWeak(t, levels)) return estimate;
  const std::size_t length = std::min(t.samples.size(), excerptLength(t));
  const std::span<const Complex> excerpt(t.samples.data(), length);
  std::vector<double> guesses{estimate};
  for (const double factor : kOtherSpeeds) guesses.push_back(estimate * factor);
  if (lastUnit && std::abs(std::log(*lastUnit / estimate)) > 0.1) guesses.push_back(*lastUnit);
  struct Trial {
    double unit;
    std::unique_ptr<MarkEvidence> evidence;
    std::unique_ptr<LineSearch> search;
  };
  std::vector<Trial> trials;
  for (const double unit : guesses) {
    if (unit < fastest || unit > slowest) continue;
    auto evidence = std::make_unique<MarkEvidence>(excerpt, t.noiseVariance, levels.amplitude, levels.block,
                                                   stepSamples(unit, kRoughStepsPerUnit), t.weight);
    auto search = startLineSearch(*evidence, unit / evidence->step());
    trials.push_back({unit, std::move(evidence), std::move(search)});
  }
  const auto check = static_cast<std::size_t>(std::lround(kTrialCheckSeconds * t.rate));
  for (std::size_t upTo = check; upTo < length; upTo += check) {
    float leader = -std::numeric_limits<float>::infinity();
    for (Trial& trial : trials) {
      if (!trial.search) continue;
      trial.search->readUpTo(static_cast<int>(upTo));
      leader = std::max(leader, trial.search->leadingScore());
    }
    for (Trial& trial : trials) {
      if (trial.search && trial.search->leadingScore() < leader - kHopelessTrial) trial.search.reset();
    }
  }
  struct Found {
    double unit;
    SearchResult found;
  };
  std::optional<Found> best;
  for (Trial& trial : trials) {
    if (!trial.search) continue;
    SearchResult found = trial.search->finish();
    if (!best || found.best.score > best->found.best.score) best = Found{trial.unit, std::move(found)};
  }
  if (!best) return estimate;
  // The marks of the best reading time the unit more finely than the few
  // speeds tried: each is a dot or a dash of the unit found.
  double sum = 0, units = 0;
  for (const Mark& mark : best->found.marks) {
    const double length = mark.end - mark.begin;
    const int n = length < 2 * best->unit ? 1 : 3;
    sum += length;
    units += n;
  }
  return units >= kFewestMarksForUnit ? std::clamp(sum / units, fastest, slowest) : best->unit;
}

}  // namespace

TransmissionReading decodeTransmission(const Transmission& transmission, const ReadingHints& hints) {
  if (transmission.samples.empty() || !(transmission.noiseVariance > 0)) return {};
  Levels levels = estimateLevels(transmission);
  if (levels.amplitude.empty() || levels.snr <= 0) return {};
  const bool weak = isWeak(transmission, levels);
  TransmissionReading reading;
  reading.weak = weak;
  double unit = 0;
  if (hints.wpm) {
    unit = secondsPerUnit(*hints.wpm) * transmission.rate;
  } else if (hints.settledUnit) {
    unit = *hints.settledUnit * transmission.rate;
  } else if (hints.wholeBeaconAtEnd) {
    // No other speeds are tried: where the estimate is off, no beacon is
    // found, and the reading once the silence has ended the line tries them.
    unit = estimateUnit(transmission, levels);
  } else {
    const std::optional<double> lastUnit =
        hints.lastWpm ? std::optional(secondsPerUnit(*hints.lastWpm) * transmission.rate) : std::nullopt;
    unit = chooseUnit(transmission, levels, estimateUnit(transmission, levels), lastUnit);
    if (weak && transmission.samples.size() >= excerptLength(transmission))
      reading.settledUnit = unit / transmission.rate;
  }
  MarkEvidence evidence(transmission.samples, transmission.noiseVariance, levels.amplitude, levels.block,
                        stepSamples(unit), transmission.weight);
  const double unitSteps = unit / evidence.step();
  const auto roughly = [&] {
    const MarkEvidence rough(transmission.samples, transmission.noiseVariance, std::move(levels.amplitude),
                             levels.block, stepSamples(unit, kRoughStepsPerUnit), transmission.weight);
    return searchLine(rough, unit / rough.step());
  };
  SearchResult found = weak ? roughly() : searchLine(evidence, unitSteps);
  // A reading for a whole beacon at the end is mostly in vain: only a
  // beacon after its first pass earns it the rest, which is then the same
  // as once the silence has ended the line, and may stand for it.
  if (hints.wholeBeaconAtEnd && !endsInBeacon(found.best)) return reading;
  std::optional<std::vector<Complex>> phase;
  const int block = std::max(1, static_cast<int>(std::lround(kPhaseBlockSeconds * transmission.rate)));
  if (found.best.score - found.runnerUp < kSureEnough) phase = trackPhase(transmission, found.marks, block);
  if (phase) evidence.setPhase(std::move(*phase), block);
  if (phase && !weak) {
    // A reading along the phase is kept only where it explains the line
    // better than the reading without: marks the phase reference misjudges
    // (a keyer that starts its tone afresh for each character) count
    // against themselves there.
    SearchResult coherent = searchLine(evidence, unitSteps);
    if (coherent.best.score > found.best.score) found = std::move(coherent);
  } else if (phase || weak) {
    // Without a phase to follow, a rough reading is made again at the usual steps.
    found = searchLine(evidence, unitSteps);
  }

  Reading chosen = found.best;
  float runnerUp = found.runnerUp;
  if (chosen.beacon && chosen.score - found.bestWithoutBeacon.score < kBeaconMargin) {
    chosen = found.bestWithoutBeacon;
    runnerUp = found.best.score;
  }
  if (chosen.text.empty() || chosen.score < kLineEvidence) return reading;

  // The reading's lines, each placed in time by its marks.
  std::vector<HeardLine>& lines = reading.lines;
  std::size_t mark = 0;
  std::size_t from = 0;
  while (from <= chosen.text.size()) {
    const std::size_t end = std::min(chosen.text.find('\n', from), chosen.text.size());
    HeardLine line;
    line.text = chosen.text.substr(from, end - from);
    line.beacon = chosen.beacon && LineGrammar::readsAsBeacon(line.text);
    line.confidence = std::clamp<double>(chosen.score - std::max(runnerUp, 0.0F), 0, 99);
    line.wpm = secondsPerUnit(1) / (unit / transmission.rate);
    line.tone = transmission.tone;
    line.start = transmission.start;
    line.end = transmission.start + transmission.samples.size() / transmission.rate;
    const std::vector<Mark>& marks = chosen.text == found.best.text ? found.marks : std::vector<Mark>{};
    std::size_t elements = 0;
    for (const char c : line.text) elements += morseCode(c).size();
    if (elements > 0 && mark + elements <= marks.size()) {
      line.start = transmission.start + marks[mark].begin / transmission.rate;
      line.end = transmission.start + marks[mark + elements - 1].end / transmission.rate;
    }
    mark += elements;
    lines.push_back(std::move(line));
    from = end + 1;
  }
  return reading;
}

}  // namespace quorvik1::listening
