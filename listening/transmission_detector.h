#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "listening/line_decoder.h"

namespace quorvik1::listening {

// Where the squelch opens and shuts. Window energies are over the noise:
// 1 is noise alone.
struct TransmissionDetectorTuning {
  // Windows of 40 ms, a few to a mark at 40 WPM, averaged over about a
  // second: a transmission opens the squelch only once it has keyed that
  // long.
  double windowSeconds = 0.04;
  int averagedWindows = 24;
  // A transmission starts above onMean and lasts while above offMean: the
  // gap between them keeps a weak line from flickering on and off.
  double onMean = 1.9;
  double offMean = 1.6;
  // A single window this far over the noise holds a mark: noise alone
  // reaches it in one window of 400, a key-down window does at -10 dB in
  // 2.5 kHz.
  double markWindow = 6;
  // Seconds of audio kept before the start, so the first marks, heard
  // before the average rose, are in the transmission; and after the last.
  double beforeSeconds = 1.5;
  double afterSeconds = 0.4;
  // No transmission is longer: memory stays bounded on a stuck key.
  double longestSeconds = 120;
  // A line ends after this many units of silence (three word gaps), held
  // within these seconds whatever the speed.
  double silenceUnits = 21;
  double shortestSilenceSeconds = 0.6;
  double longestSilenceSeconds = 3.0;
};

// The squelch: finds where transmissions begin and end in the baseband, so
// that noise between them is never decoded (no E, T and I from static). A
// transmission begins when the energy near the tone stays above the noise
// for most of a second, and ends after a silence of several word gaps.
class TransmissionDetector {
public:
  using OnTransmission = std::function<void(Transmission&&)>;

  TransmissionDetector(double rate, OnTransmission done, TransmissionDetectorTuning tuning = {});

  // samples follow each other, each with its weight (see Transmission);
  // noiseVariance is the noise per sample now.
  void process(std::span<const Complex> samples, std::span<const float> weights, double noiseVariance, double tone);

  // Hands out the transmission in progress, if any.
  void finish();

  // The transmission in progress so far (while active).
  const Transmission& current() const { return current_; }
  // Ends the transmission in progress here and returns it instead of
  // handing it out: its line was read whole before the silence rule would
  // have ended it. The next one needs a second of signal of its own.
  Transmission endHere();

  // Seconds since a mark was last heard plainly above the noise.
  double quietSeconds() const { return static_cast<double>(position_ - lastMark_) / rate_; }
  // Where that mark was heard, in samples taken.
  std::int64_t lastMark() const { return lastMark_; }

  // Sets how long the silence after a line is, from the speed heard last.
  void setUnitSeconds(double unit);

  bool active() const { return active_; }

  // The samples taken so far.
  std::int64_t position() const { return position_; }

private:
  void take(Complex sample, float weight, double noiseVariance, double tone);
  void end();
  Transmission cut();

  double rate_;
  OnTransmission done_;
  TransmissionDetectorTuning tuning_;
  int window_;
  Complex windowSum_ = 0;
  int windowFill_ = 0;
  std::deque<double> energies_;  // recent window energies over the noise
  double energySum_ = 0;
  std::deque<Complex> before_;  // the latest samples while idle
  std::deque<float> beforeWeights_;
  std::size_t beforeLength_;
  bool active_ = false;
  Transmission current_;
  std::int64_t position_ = 0;
  std::int64_t lastActive_ = 0;
  std::int64_t lastMark_ = 0;
  std::int64_t silenceToEnd_;
  std::size_t longest_;
  std::size_t tail_;
};

}  // namespace quorvik1::listening
