#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "listening/line_decoder.h"

namespace quorvik1::listening {

// The squelch: finds where transmissions begin and end in the baseband, so
// that noise between them is never decoded (no E, T and I from static). A
// transmission begins when the energy near the tone stays above the noise
// for most of a second, and ends after a silence of several word gaps.
class TransmissionDetector {
public:
  using OnTransmission = std::function<void(Transmission&&)>;

  TransmissionDetector(double rate, OnTransmission done);

  // samples follow each other; noiseVariance is the noise per sample now.
  void process(std::span<const Complex> samples, double noiseVariance, double tone);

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
  void take(Complex sample, double noiseVariance, double tone);
  void end();
  Transmission cut();

  double rate_;
  OnTransmission done_;
  int window_;
  Complex windowSum_ = 0;
  int windowFill_ = 0;
  std::deque<double> energies_;  // recent window energies over the noise
  double energySum_ = 0;
  std::deque<Complex> before_;  // the latest samples while idle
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
