#pragma once

#include <optional>
#include <string>
#include <vector>

#include "listening/dsp.h"
#include "listening/heard_line.h"

namespace quorvik1::listening {

// The baseband of one transmission, from a little before its first mark to
// a little after its last.
struct Transmission {
  std::vector<Complex> samples;
  // Per sample, the usual noise's variance over the variance heard there:
  // 1, but 1 / (1 + k) under a static crash k times as loud as the noise.
  // A sample's evidence counts by it. Empty: all 1.
  std::vector<float> weight;
  double rate = 0;           // samples per second
  double noiseVariance = 0;  // per sample
  double start = 0;          // seconds from the start of the audio
  double tone = 0;
};

// What a reading is given beside the audio.
struct ReadingHints {
  std::optional<double> wpm;      // the speed, when the user gave it
  std::optional<double> lastWpm;  // of the line heard before: one more guess where the signal is too weak to time it
  // The unit, in seconds, an earlier reading of the same transmission
  // settled: its trial speeds read only the first seconds, which do not
  // change as the transmission grows.
  std::optional<double> settledUnit;
  // Only a whole beacon line at the end is wanted (a transmission still
  // being heard, read to end it there): a reading whose first pass ends in
  // none stops there and gives no lines.
  bool wholeBeaconAtEnd = false;
};

struct TransmissionReading {
  // Usually one line; more where long pauses split the transmission; none
  // when nothing stands out of the noise.
  std::vector<HeardLine> lines;
  // The unit the trial speeds chose from a start long enough that later
  // readings of the same transmission keep it.
  std::optional<double> settledUnit;
  // Too weak for a dot to be timed at sight: read at a few speeds, roughly
  // first, then along the tone's phase.
  bool weak = false;
};

struct LineDecoderTuning;

// Decodes one transmission: finds the key-down level (and how it fades),
// the speed unless given or settled, and the most likely text under the
// line grammar. The tuning is line_decoder_tuning.h's.
TransmissionReading decodeTransmission(const Transmission& transmission, const ReadingHints& hints,
                                       const LineDecoderTuning& tuning);

// The time unit of Morse at a speed: PARIS, 50 units, wpm times a minute.
constexpr double secondsPerUnit(double wpm) { return 1.2 / wpm; }

}  // namespace quorvik1::listening
