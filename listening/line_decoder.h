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
  double rate = 0;           // samples per second
  double noiseVariance = 0;  // per sample
  double start = 0;          // seconds from the start of the audio
  double tone = 0;
};

// Decodes one transmission: finds the key-down level (and how it fades),
// the speed unless wpm is given, and the most likely text under the line
// grammar. Usually one line; more where long pauses split it; none when
// nothing stands out of the noise. lastWpm, the speed of the line heard
// before, is one more guess where the signal is too weak to time it.
std::vector<HeardLine> decodeTransmission(const Transmission& transmission, std::optional<double> wpm,
                                          std::optional<double> lastWpm = std::nullopt);

// The time unit of Morse at a speed: PARIS, 50 units, wpm times a minute.
constexpr double secondsPerUnit(double wpm) { return 1.2 / wpm; }

}  // namespace quorvik1::listening
