#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "listening/frequency_track.h"
#include "listening/spectrum.h"

namespace quorvik1::listening {

// Finds the pitch of a keyed Morse signal and follows it. Short spectra
// tell keyed from steady: a keyed tone's bin swings between the noise floor
// and its own level, a carrier's stays up, noise stays down; of two keyed
// signals the stronger swings wider. A long spectrum then places the tone to
// a fraction of a hertz and follows slow drift within a few hertz, so the
// lock never wanders onto a neighbour.
class ToneFinder {
public:
  ToneFinder(double rate, double lowest, double highest);

  void process(std::span<const float> samples);

  // Holds the tone where the user says it is; only the noise is measured.
  void fix(double hz);

  // The tone in Hz, once a keyed signal stands out of the noise.
  std::optional<double> tone() const { return tone_; }

  // The tone at a sample of the audio taken so far: a line through where
  // the track heard the signal in the second either side (smooth enough
  // for the decoder's coherent sums, straight through drift), or the tone
  // now where it was heard too seldom.
  std::optional<double> toneAt(std::int64_t sample) const;

  // The variance per sample of white noise as strong as the noise near the
  // tone (across the band before a lock).
  double noiseVariance() const { return noiseVariance_; }

private:
  void takeShortFrame(std::span<const float> power);
  void takeLongFrame(std::span<const float> power);
  void evaluate();
  void measureNoise(const std::vector<double>& mean, int centre);
  double noiseBeside(int centre, int bins);
  double refine(double around, double halfWidth) const;
  void placeFromLongSpectrum();
  struct Fit {
    bool valid = false;  // enough peaks heard around the sample
    double hz = 0;
    bool steady = false;  // no drift nor offset from the tone stands out
  };
  Fit fitAt(std::int64_t sample) const;
  void startTrack(double hz);
  void trackBack();
  std::int64_t frameCentre(std::int64_t frame) const;

  double rate_;
  int lowBin_;
  int highBin_;
  Spectrum short_;
  Spectrum long_;
  std::vector<float> history_;  // short frames per bin, each a ring
  int sinceJudged_ = 0;
  int historyFrames_ = 0;
  int historyNext_ = 0;
  int framesSinceEvaluation_ = 0;
  std::vector<double> longPower_;  // running mean of long frames
  bool haveLong_ = false;
  std::optional<double> tone_;
  bool fixed_ = false;
  int rivalBin_ = -1;
  int rivalCount_ = 0;
  double noiseVariance_ = 0;
  std::vector<float> scratch_;
  FrequencyTrack track_;
  std::int64_t framesTaken_ = 0;
  // Where the track heard the signal: the sample at a frame's centre and
  // the peak's frequency there.
  std::deque<std::pair<std::int64_t, double>> heard_;
  bool trackBack_ = false;  // once the noise at a new lock is measured
};

}  // namespace quorvik1::listening
