#include "listening/listener.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "decoding/beacon_format.h"
#include "decoding/symbol_alphabet.h"
#include "listening/audio_source.h"
#include "listening/baseband.h"
#include "listening/impulse_blanker.h"
#include "listening/morse_code.h"
#include "listening/resampler.h"
#include "listening/tone_finder.h"
#include "listening/transmission_detector.h"

namespace quorvik1::listening {
namespace {

// While no transmission is being heard, the tone finder hears this far
// ahead of the demodulator, so a line's first marks are demodulated at the
// tone found from the line itself.
constexpr double kLookAheadSeconds = 4.0;
// Within a transmission the tone is known and followed: the demodulator
// keeps only this close behind, so the end of a line is read soon after it
// was sent. The drift fit still has peaks on both sides of the sample.
constexpr double kFollowSeconds = 0.25;
constexpr double kPieceSeconds = 0.25;
constexpr double kIdleTone = 1000;
// After this many units of quiet (a word gap, and a little less, for the
// squelch's windows blur a gap's edges) the transmission so far is read:
// a whole beacon line ends it there, without waiting out the silence.
constexpr double kQuietUnitsToRead = 6;
// How often the line in progress is read again for whoever watches it.
constexpr double kProgressSeconds = 1.0;

double CheckedRate(double rate) {
  CheckSampleRate(rate);
  return rate;
}

int MorseUnits(std::string_view text) {
  int units = 0;
  for (const char c : text) {
    for (const char element : MorseCode(c)) units += (element == '-' ? 3 : 1) + 1;
    units += 2;  // the letter gap, one unit of it already counted
  }
  return units;
}

// The least time a whole beacon line takes, in units: the tag and the
// payload of the shortest symbol. A shorter transmission is never read for
// one before the silence ends it.
int ShortestBeaconUnits() {
  int shortest = MorseUnits(kSymbolAlphabet.substr(0, 1));
  for (const char c : kSymbolAlphabet) shortest = std::min(shortest, MorseUnits(std::string_view(&c, 1)));
  return MorseUnits(kBeaconTag) + kChannelCount * shortest;
}

}  // namespace

struct Listener::Parts {
  Parts(double rate, const ListenSettings& settings, OnLine heard)
      : settings(settings),
        heard(std::move(heard)),
        resampler(CheckedRate(rate), kWorkingRate),
        blanker(kWorkingRate),
        finder(kWorkingRate, settings.lowestTone, settings.highestTone),
        baseband(kWorkingRate),
        detector(kWorkingRate / Baseband::kDecimation, [this](Transmission&& t) { decode(std::move(t)); }),
        shortestBeaconUnits(ShortestBeaconUnits()) {
    if (settings.tone) finder.fix(*settings.tone);
    if (settings.wpm) setUnit(UnitSeconds(*settings.wpm));
    baseband.setTone(settings.tone.value_or(kIdleTone));
  }

  void setUnit(double seconds) {
    unitSeconds = seconds;
    detector.setUnitSeconds(seconds);
  }

  void feed(std::span<const float> samples) {
    work.clear();
    resampler.process(samples, work);
    blanker.process(work);
    // In pieces, so that the demodulator, which runs behind the tone
    // finder, always finds the tone of the moment it is at, whatever the
    // size of the blocks fed.
    const auto piece = static_cast<std::size_t>(kPieceSeconds * kWorkingRate);
    for (std::size_t at = 0; at < work.size(); at += piece) {
      const std::span<const float> part(work.data() + at, std::min(piece, work.size() - at));
      finder.process(part);
      ahead.insert(ahead.end(), part.begin(), part.end());
      const double lag = detector.active() ? kFollowSeconds : kLookAheadSeconds;
      const auto behind = static_cast<std::size_t>(lag * kWorkingRate);
      if (ahead.size() > behind) demodulate(ahead.size() - behind);
    }
  }

  void demodulate(std::size_t count) {
    chunk.assign(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(count));
    ahead.erase(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(count));
    const std::optional<double> tone = finder.toneAt(demodulated);
    basebandSamples.clear();
    // The pitch follows the track once per baseband sample.
    for (std::size_t at = 0; at < chunk.size(); at += Baseband::kDecimation) {
      const std::optional<double> here = finder.toneAt(demodulated + static_cast<std::int64_t>(at));
      if (here) baseband.setTone(*here);
      const std::size_t length = std::min<std::size_t>(Baseband::kDecimation, chunk.size() - at);
      baseband.process(std::span<const float>(chunk.data() + at, length), basebandSamples);
    }
    demodulated += static_cast<std::int64_t>(chunk.size());
    // Without a tone there is nothing to listen to: the squelch stays shut.
    const double noise = tone ? finder.noiseVariance() * baseband.noiseGain() : 0.0;
    const bool wasActive = detector.active();
    detector.process(basebandSamples, noise, tone.value_or(0));
    if (!detector.active()) {
      if (wasActive || following) tellProgress({});
      return;
    }
    if (!wasActive || !following) {
      sinceRead = 0;
      readQuiet = false;
      tellProgress({{detector.current().tone, {}}});
    }
    sinceRead += static_cast<double>(chunk.size()) / kWorkingRate;
    endIfWholeBeacon();
  }

  // At a word gap after enough has been heard for a beacon line, reads the
  // transmission so far; a whole beacon line ends it there. Whoever
  // watches the line in progress gets the reading too, and one at least
  // every kProgressSeconds.
  void endIfWholeBeacon() {
    const bool quiet = detector.quietSeconds() >= kQuietUnitsToRead * unitSeconds;
    const bool longEnough = detector.current().samples.size() >= shortestBeaconUnits * unitSeconds * detector.current().rate;
    const bool readForEnd = quiet && !readQuiet && longEnough;
    readQuiet = quiet;
    const bool readForProgress = progress && sinceRead >= kProgressSeconds;
    if (!readForEnd && !readForProgress) return;
    sinceRead = 0;
    std::vector<HeardLine> lines = DecodeTransmission(detector.current(), settings.wpm, lastWpm);
    if (readForEnd && !lines.empty() && lines.back().beacon && lines.back().confidence >= kLowConfidence) {
      detector.endHere();
      handOut(lines);
      tellProgress({});
      return;
    }
    std::string text;
    for (const HeardLine& line : lines) text += (text.empty() ? "" : " ") + line.text;
    tellProgress({{detector.current().tone, std::move(text)}});
  }

  void tellProgress(std::vector<LineInProgress> lines) {
    following = !lines.empty();
    if (progress) progress(lines);
  }

  void finish() {
    if (!ahead.empty()) demodulate(ahead.size());
    detector.finish();
    if (following) tellProgress({});
  }

  void decode(Transmission&& transmission) { handOut(DecodeTransmission(transmission, settings.wpm, lastWpm)); }

  void handOut(const std::vector<HeardLine>& lines) {
    for (const HeardLine& line : lines) {
      // A beacon reading fits the grammar only at the right speed.
      if (!settings.wpm && (line.beacon || line.confidence >= kLowConfidence)) {
        lastWpm = line.wpm;
        setUnit(UnitSeconds(line.wpm));
      }
      heard(line);
    }
  }

  ListenSettings settings;
  OnLine heard;
  OnProgress progress;
  Resampler resampler;
  ImpulseBlanker blanker;
  ToneFinder finder;
  Baseband baseband;
  TransmissionDetector detector;
  int shortestBeaconUnits;
  double unitSeconds = UnitSeconds(20);
  std::vector<float> work;
  std::deque<float> ahead;  // audio the tone finder has seen, not yet demodulated
  std::vector<float> chunk;
  std::vector<Complex> basebandSamples;
  std::optional<double> lastWpm;  // of the last line heard clearly
  std::int64_t demodulated = 0;   // samples at the working rate
  double sinceRead = 0;           // seconds demodulated since the line in progress was last read
  bool readQuiet = false;         // the quiet now was read already
  bool following = false;         // the watcher was last told of a line in progress
};

Listener::Listener(double rate, const ListenSettings& settings, OnLine heard)
    : parts_(std::make_unique<Parts>(rate, settings, std::move(heard))) {}

Listener::~Listener() = default;

void Listener::watchProgress(OnProgress progress) { parts_->progress = std::move(progress); }

void Listener::feed(std::span<const float> samples) {
  consumed_ += static_cast<std::int64_t>(samples.size());
  parts_->feed(samples);
}

void Listener::finish() { parts_->finish(); }

}  // namespace quorvik1::listening
