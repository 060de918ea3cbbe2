#include "listening/signal_chain.h"

#include <algorithm>

#include "decoding/beacon_format.h"
#include "decoding/symbol_alphabet.h"
#include "listening/limits.h"
#include "listening/morse_code.h"

namespace quorvik1::listening {
namespace {

// Where the mixer sits before a tone is found: nothing is heard there,
// for the squelch stays shut without a tone.
constexpr double kIdleTone = 1000;

int morseUnits(std::string_view text) {
  int units = 0;
  for (const char c : text) {
    for (const char element : morseCode(c)) units += (element == '-' ? 3 : 1) + 1;
    units += 2;  // the letter gap, one unit of it already counted
  }
  return units;
}

// The least time a whole beacon line takes, in units: the tag and the
// payload of the shortest symbol. A shorter transmission is never read for
// one before the silence ends it.
int shortestBeaconUnits() {
  int shortest = morseUnits(kSymbolAlphabet.substr(0, 1));
  for (const char c : kSymbolAlphabet) shortest = std::min(shortest, morseUnits(std::string_view(&c, 1)));
  return morseUnits(kBeaconTag) + kChannelCount * shortest;
}

}  // namespace

SignalChain::SignalChain(const ListenSettings& settings, double startSeconds, OnLines heard, OnProgress progressed,
                         const SignalChainTuning& tuning)
    : settings_(settings),
      tuning_(tuning),
      startSeconds_(startSeconds),
      heard_(std::move(heard)),
      progressed_(std::move(progressed)),
      finder_(kWorkingRate, settings.lowestTone, settings.highestTone, tuning.toneFinder),
      baseband_(kWorkingRate, tuning.baseband),
      detector_(
          baseband_.outputRate(), [this](Transmission&& t) { decode(std::move(t)); }, tuning.detector),
      shortestBeaconUnits_(shortestBeaconUnits()),
      unitSeconds_(secondsPerUnit(kUnheardWpm)) {
  if (settings.tone) finder_.fix(*settings.tone);
  if (settings.wpm) setUnit(secondsPerUnit(*settings.wpm));
  baseband_.setTone(settings.tone.value_or(kIdleTone));
}

std::optional<double> SignalChain::tone() const {
  if (detector_.active() && detector_.current().tone > 0) return detector_.current().tone;
  return finder_.tone() ? finder_.tone() : followFrom_;
}

void SignalChain::setUnit(double seconds) {
  unitSeconds_ = seconds;
  detector_.setUnitSeconds(seconds);
}

void SignalChain::feed(std::span<const float> piece) {
  finder_.process(piece);
  ahead_.insert(ahead_.end(), piece.begin(), piece.end());
  taken_ += static_cast<std::int64_t>(piece.size());
  const double lag = detector_.active() ? tuning_.followSeconds : tuning_.lookAheadSeconds;
  const auto behind = static_cast<std::size_t>(lag * kWorkingRate);
  if (ahead_.size() > behind) demodulate(ahead_.size() - behind);
}

void SignalChain::demodulate(std::size_t count) {
  chunk_.assign(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(count));
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(count));
  const std::optional<double> tone = finder_.toneAt(demodulated_);
  basebandSamples_.clear();
  // The pitch follows the track once per baseband sample.
  for (std::size_t at = 0; at < chunk_.size(); at += static_cast<std::size_t>(baseband_.decimation())) {
    const std::optional<double> here = finder_.toneAt(demodulated_ + static_cast<std::int64_t>(at));
    if (here) baseband_.setTone(*here);
    const std::size_t length = std::min<std::size_t>(baseband_.decimation(), chunk_.size() - at);
    baseband_.process(std::span<const float>(chunk_.data() + at, length), basebandSamples_);
  }
  demodulated_ += static_cast<std::int64_t>(chunk_.size());
  weighCrashes();
  // Without a tone there is nothing to listen to: the squelch stays shut.
  const double noise = tone ? finder_.noiseVariance() * baseband_.noiseGain() : 0.0;
  const bool wasActive = detector_.active();
  detector_.process(basebandSamples_, weights_, noise, tone.value_or(0));
  if (!detector_.active()) {
    if (wasActive || inProgress_) setInProgress(std::nullopt);
    return;
  }
  lastActive_ = taken_;
  if (!wasActive || !inProgress_) {
    sinceRead_ = 0;
    readQuiet_ = false;
    readUnits_ = 0;
    readWeak_ = false;
    settledUnit_.reset();
    lastReading_.reset();
    setInProgress(LineInProgress{detector_.current().tone, {}});
  }
  sinceRead_ += static_cast<double>(chunk_.size()) / kWorkingRate;
  endIfWholeBeacon();
}

// A baseband sample heard through a static crash counts for less, as its
// noise is the crash's too: else the crash's loud noise reads as a mark.
void SignalChain::weighCrashes() {
  weights_.resize(basebandSamples_.size());
  for (float& weight : weights_) {
    const std::int64_t newest = ++basebandTaken_ * baseband_.decimation() - 1;
    weight = static_cast<float>(1 / (1 + finder_.crashAt(newest - baseband_.delay())));
  }
}

// At a word gap after enough has been heard for a beacon line, reads the
// transmission so far; a whole beacon line ends it there. Whoever watches
// the line in progress gets the reading too, and one at least every
// progressSeconds.
void SignalChain::endIfWholeBeacon() {
  const Transmission& soFar = detector_.current();
  const double heardUnits = static_cast<double>(soFar.samples.size()) / soFar.rate / unitSeconds_;
  const double quietUnits = detector_.quietSeconds() / unitSeconds_;
  const bool quiet = quietUnits >= tuning_.quietUnitsToRead;
  if (!quiet) readQuiet_ = false;
  const bool grown = heardUnits >= (1 + tuning_.growthToReadAgain) * readUnits_;
  const bool readForEnd = quiet && !readQuiet_ && !readWeak_ && heardUnits >= shortestBeaconUnits_ &&
                          (grown || quietUnits >= tuning_.longQuietUnits);
  if (readForEnd) {
    readQuiet_ = true;
    readUnits_ = heardUnits;
  }
  const bool readForProgress = watched_ && sinceRead_ >= tuning_.progressSeconds;
  if (!readForEnd && !readForProgress) return;
  sinceRead_ = 0;
  std::vector<HeardLine> lines = read(soFar, !readForProgress);
  if (readForEnd && !lines.empty() && lines.back().beacon && lines.back().confidence >= kLowConfidence) {
    detector_.endHere();
    handOut(std::move(lines));
    setInProgress(std::nullopt);
    return;
  }
  std::string text;
  for (const HeardLine& line : lines) text += (text.empty() ? "" : " ") + line.text;
  // A weak reading for the end tried no other speeds: the silence's end
  // reads the line again.
  if (!lines.empty() && (readForProgress || !readWeak_)) lastReading_ = Reading{std::move(lines), detector_.lastMark()};
  setInProgress(LineInProgress{soFar.tone, std::move(text)});
}

void SignalChain::setInProgress(std::optional<LineInProgress> line) {
  inProgress_ = std::move(line);
  progressed_();
}

void SignalChain::finish() {
  if (!ahead_.empty()) demodulate(ahead_.size());
  detector_.finish();
  if (inProgress_) setInProgress(std::nullopt);
}

void SignalChain::decode(Transmission&& transmission) {
  if (lastReading_ && lastReading_->lastMark == detector_.lastMark()) {
    handOut(std::move(lastReading_->lines));
  } else {
    handOut(read(transmission, false));
  }
  settledUnit_.reset();
  lastReading_.reset();
}

std::vector<HeardLine> SignalChain::read(const Transmission& transmission, bool wholeBeaconAtEnd) {
  TransmissionReading reading =
      decodeTransmission(transmission, {settings_.wpm, lastWpm_, settledUnit_, wholeBeaconAtEnd}, tuning_.decoder);
  if (reading.settledUnit) settledUnit_ = reading.settledUnit;
  readWeak_ = reading.weak;
  return std::move(reading.lines);
}

void SignalChain::handOut(std::vector<HeardLine>&& lines) {
  for (HeardLine& line : lines) {
    // A beacon reading fits the grammar only at the right speed.
    if (!settings_.wpm && (line.beacon || line.confidence >= kLowConfidence)) {
      lastWpm_ = line.wpm;
      setUnit(secondsPerUnit(line.wpm));
    }
    line.start += startSeconds_;
    line.end += startSeconds_;
  }
  heard_(std::move(lines));
}

}  // namespace quorvik1::listening
