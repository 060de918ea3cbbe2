#include "listening/line_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>

#include "listening/limits.h"
#include "listening/line_decoder_tuning.h"
#include "listening/line_grammar.h"
#include "listening/mark_evidence.h"
#include "listening/morse_code.h"

namespace quorvik1::listening {
namespace {

int stepSamples(double unit, double fewest) { return std::max(1, static_cast<int>(unit / fewest)); }

double fastestUnit(const Transmission& t, const LineDecoderTuning& tuning) {
  return secondsPerUnit(kFoundWpm.highest) * t.rate * (1 - tuning.unitMargin);
}

bool isWeak(const Transmission& t, const Levels& levels, const LineDecoderTuning& tuning) {
  return levels.snr * fastestUnit(t, tuning) < tuning.clearDot;
}

std::size_t excerptLength(const Transmission& t, const LineDecoderTuning& tuning) {
  return static_cast<std::size_t>(tuning.excerptSeconds * t.rate);
}

bool endsInBeacon(const Reading& reading) {
  if (!reading.beacon) return false;
  const std::size_t lastLine = reading.text.rfind('\n');
  return LineGrammar::readsAsBeacon(
      std::string_view(reading.text).substr(lastLine == std::string::npos ? 0 : lastLine + 1));
}

double chooseUnit(const Transmission& t, const Levels& levels, double estimate, std::optional<double> lastUnit,
                  const LineDecoderTuning& tuning) {
  const double slowest = secondsPerUnit(kFoundWpm.lowest) * t.rate * (1 + tuning.unitMargin);
  const double fastest = fastestUnit(t, tuning);
  if (!isWeak(t, levels, tuning)) return estimate;
  const std::size_t length = std::min(t.samples.size(), excerptLength(t, tuning));
  const std::span<const Complex> excerpt(t.samples.data(), length);
  std::vector<double> guesses{estimate};
  for (const double factor : tuning.otherSpeeds) guesses.push_back(estimate * factor);
  if (lastUnit && std::abs(std::log(*lastUnit / estimate)) > tuning.lastSpeedApart) guesses.push_back(*lastUnit);
  struct Trial {
    double unit;
    std::unique_ptr<MarkEvidence> evidence;
    std::unique_ptr<LineSearch> search;
  };
  std::vector<Trial> trials;
  for (const double unit : guesses) {
    if (unit < fastest || unit > slowest) continue;
    auto evidence = std::make_unique<MarkEvidence>(excerpt, t.noiseVariance, levels.amplitude, levels.block,
                                                   stepSamples(unit, tuning.roughStepsPerUnit), t.weight);
    auto search = startLineSearch(*evidence, unit / evidence->step(), tuning.search);
    trials.push_back({unit, std::move(evidence), std::move(search)});
  }
  const auto check = static_cast<std::size_t>(std::lround(tuning.trialCheckSeconds * t.rate));
  for (std::size_t upTo = check; upTo < length; upTo += check) {
    float leader = -std::numeric_limits<float>::infinity();
    for (Trial& trial : trials) {
      if (!trial.search) continue;
      trial.search->readUpTo(static_cast<int>(upTo));
      leader = std::max(leader, trial.search->leadingScore());
    }
    for (Trial& trial : trials) {
      if (trial.search && trial.search->leadingScore() < leader - tuning.hopelessTrial) trial.search.reset();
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
  return units >= tuning.fewestMarkUnits ? std::clamp(sum / units, fastest, slowest) : best->unit;
}

}  // namespace

TransmissionReading decodeTransmission(const Transmission& transmission, const ReadingHints& hints,
                                       const LineDecoderTuning& tuning) {
  if (transmission.samples.empty() || !(transmission.noiseVariance > 0)) return {};
  Levels levels = estimateLevels(transmission, tuning.levels);
  if (levels.amplitude.empty() || levels.snr <= 0) return {};
  const bool weak = isWeak(transmission, levels, tuning);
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
    unit = estimateUnit(transmission, levels, tuning.levels);
  } else {
    const std::optional<double> lastUnit =
        hints.lastWpm ? std::optional(secondsPerUnit(*hints.lastWpm) * transmission.rate) : std::nullopt;
    unit = chooseUnit(transmission, levels, estimateUnit(transmission, levels, tuning.levels), lastUnit, tuning);
    if (weak && transmission.samples.size() >= excerptLength(transmission, tuning))
      reading.settledUnit = unit / transmission.rate;
  }
  MarkEvidence evidence(transmission.samples, transmission.noiseVariance, levels.amplitude, levels.block,
                        stepSamples(unit, tuning.fewestStepsPerUnit), transmission.weight);
  const double unitSteps = unit / evidence.step();
  const auto roughly = [&] {
    const MarkEvidence rough(transmission.samples, transmission.noiseVariance, std::move(levels.amplitude),
                             levels.block, stepSamples(unit, tuning.roughStepsPerUnit), transmission.weight);
    return searchLine(rough, unit / rough.step(), tuning.search);
  };
  SearchResult found = weak ? roughly() : searchLine(evidence, unitSteps, tuning.search);
  // A reading for a whole beacon at the end is mostly in vain: only a
  // beacon after its first pass earns it the rest, which is then the same
  // as once the silence has ended the line, and may stand for it.
  if (hints.wholeBeaconAtEnd && !endsInBeacon(found.best)) return reading;
  std::optional<std::vector<Complex>> phase;
  const int block = std::max(1, static_cast<int>(std::lround(tuning.phaseBlockSeconds * transmission.rate)));
  if (found.best.score - found.runnerUp < tuning.sureEnough)
    phase = trackPhase(transmission, found.marks, block, tuning.phase);
  if (phase) evidence.setPhase(std::move(*phase), block);
  if (phase && !weak) {
    // A reading along the phase is kept only where it explains the line
    // better than the reading without: marks the phase reference misjudges
    // (a keyer that starts its tone afresh for each character) count
    // against themselves there.
    SearchResult coherent = searchLine(evidence, unitSteps, tuning.search);
    if (coherent.best.score > found.best.score) found = std::move(coherent);
  } else if (phase || weak) {
    // Without a phase to follow, a rough reading is made again at the usual steps.
    found = searchLine(evidence, unitSteps, tuning.search);
  }

  Reading chosen = found.best;
  float runnerUp = found.runnerUp;
  if (chosen.beacon && chosen.score - found.bestWithoutBeacon.score < tuning.beaconMargin) {
    chosen = found.bestWithoutBeacon;
    runnerUp = found.best.score;
  }
  if (chosen.text.empty() || chosen.score < tuning.lineEvidence) return reading;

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
