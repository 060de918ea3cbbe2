#include "listening/listener.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "listening/audio_source.h"
#include "listening/baseband.h"
#include "listening/impulse_blanker.h"
#include "listening/resampler.h"
#include "listening/tone_finder.h"
#include "listening/transmission_detector.h"

namespace quorvik1::listening {
namespace {

// The tone finder hears this far ahead of the demodulator, so a line's
// first marks are demodulated at the tone found from the line itself.
constexpr double kLookAheadSeconds = 4.0;
constexpr double kPieceSeconds = 0.25;
constexpr double kIdleTone = 1000;

double checkedRate(double rate) {
  checkSampleRate(rate);
  return rate;
}

}  // namespace

struct Listener::Parts {
  Parts(double rate, const ListenSettings& settings, OnLine heard)
      : settings(settings),
        heard(std::move(heard)),
        resampler(checkedRate(rate), kWorkingRate),
        blanker(kWorkingRate),
        finder(kWorkingRate, settings.lowestTone, settings.highestTone),
        baseband(kWorkingRate),
        detector(kWorkingRate / Baseband::kDecimation, [this](Transmission&& t) { decode(std::move(t)); }) {
    if (settings.tone) finder.fix(*settings.tone);
    if (settings.wpm) detector.setUnitSeconds(secondsPerUnit(*settings.wpm));
    baseband.setTone(settings.tone.value_or(kIdleTone));
  }

  void feed(std::span<const float> samples) {
    work.clear();
    resampler.process(samples, work);
    blanker.process(work);
    // In pieces, so that the demodulator, which runs behind the tone
    // finder, always finds the tone of the moment it is at, whatever the
    // size of the blocks fed.
    const auto piece = static_cast<std::size_t>(kPieceSeconds * kWorkingRate);
    const auto lookAhead = static_cast<std::size_t>(kLookAheadSeconds * kWorkingRate);
    for (std::size_t at = 0; at < work.size(); at += piece) {
      const std::span<const float> part(work.data() + at, std::min(piece, work.size() - at));
      finder.process(part);
      ahead.insert(ahead.end(), part.begin(), part.end());
      if (ahead.size() > lookAhead) demodulate(ahead.size() - lookAhead);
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
    detector.process(basebandSamples, noise, tone.value_or(0));
  }

  void finish() {
    if (!ahead.empty()) demodulate(ahead.size());
    detector.finish();
  }

  void decode(Transmission&& transmission) {
    for (const HeardLine& line : decodeTransmission(transmission, settings.wpm, lastWpm)) {
      // A beacon reading fits the grammar only at the right speed.
      if (!settings.wpm && (line.beacon || line.confidence >= kLowConfidence)) {
        lastWpm = line.wpm;
        detector.setUnitSeconds(secondsPerUnit(line.wpm));
      }
      heard(line);
    }
  }

  ListenSettings settings;
  OnLine heard;
  Resampler resampler;
  ImpulseBlanker blanker;
  ToneFinder finder;
  Baseband baseband;
  TransmissionDetector detector;
  std::vector<float> work;
  std::deque<float> ahead;  // audio the tone finder has seen, not yet demodulated
  std::vector<float> chunk;
  std::vector<Complex> basebandSamples;
  std::optional<double> lastWpm;  // of the last line heard clearly
  std::int64_t demodulated = 0;   // samples at the working rate
};

Listener::Listener(double rate, const ListenSettings& settings, OnLine heard)
    : parts_(std::make_unique<Parts>(rate, settings, std::move(heard))) {}

Listener::~Listener() = default;

void Listener::feed(std::span<const float> samples) {
  consumed_ += static_cast<std::int64_t>(samples.size());
  parts_->feed(samples);
}

void Listener::finish() { parts_->finish(); }

}  // namespace quorvik1::listening
