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
  // Follows the keyed signal at hz from the start, and never another
  // however loud: a chain made for one signal among several.
  void follow(double hz);

  // The signals other chains follow, in Hz: never a rival to the lock nor a
  // place to step to, for each is heard whole by its own chain.
  void followedElsewhere(std::vector<double> hz) { elsewhere_ = std::move(hz); }

  // The tone in Hz, once a keyed signal stands out of the noise.
  std::optional<double> tone() const { return tone_; }

  // The tone at a sample of the audio taken so far: a line through where
  // the track heard the signal in the second either side (smooth enough
  // for the decoder's coherent sums, straight through drift), or the tone
  // now where it was heard too seldom.
  std::optional<double> toneAt(std::int64_t sample) const;

  // Every keyed signal that stood out of the noise at the last judgement
  // of the whole band, in Hz, strongest first: the lock's own and others.
  const std::vector<double>& keyedTones() const { return keyedTones_; }
  // How many judgements have been made: a drifting signal leaves keyed
  // places behind it, which are its own only while its track remembers
  // them, so the list is news only when just made.
  int judgements() const { return judgements_; }

  // Whether the signal followed was heard within halfWidth of hz in the
  // last seconds kept: where a drifting signal has been keys there too.
  bool heardNear(double hz, double halfWidth) const;

  // The variance per sample of white noise as strong as the noise near the
  // tone (across the band before a lock).
  double noiseVariance() const { return noiseVariance_; }

private:
  void takeShortFrame(std::span<const float> power);
  void takeLongFrame(std::span<const float> power);
  void evaluate();
  bool followedElsewhere(double hz) const;
  double signalsApartHz() const;
  struct BinLevels {
    std::vector<double> low;
    std::vector<double> high;
    std::vector<double> mean;
  };
  BinLevels binLevels(bool judge);
  std::vector<double> keyedScores(const BinLevels& levels) const;
  void takeLock(const std::vector<double>& score, const std::vector<double>& mean);
  int binOf(double hz) const;
  void findKeyedTones(const std::vector<double>& score, const std::vector<double>& mean);
  void measureNoise(const std::vector<double>& mean, int centre);
  double noiseBeside(int centre, int bins);
  double refine(double around, double halfWidth) const;
  void placeFromLongSpectrum();
  struct Fit {
    bool valid = false;  // enough peaks heard around the sample
    double hz = 0;
    bool steady = false;      // no drift nor offset from the tone stands out
    bool besideStep = false;  // a retuning step bounds the peaks fitted
    double scatterHz = 0;     // of the peaks about the line
  };
  Fit fitAt(std::int64_t sample) const;
  using Peaks = std::deque<std::pair<std::int64_t, double>>;
  using PeakRange = std::pair<Peaks::const_iterator, Peaks::const_iterator>;
  PeakRange peaksAround(std::int64_t sample, double seconds, std::int64_t left, std::int64_t right) const;
  Fit lineThrough(const PeakRange& peaks, std::int64_t sample) const;
  std::optional<double> beforeStep(std::int64_t sample) const;
  void startTrack(double hz);
  void takeStep(const FrequencyTrack::Step& step);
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
  std::vector<double> keyedTones_;
  int judgements_ = 0;
  bool fixed_ = false;
  bool followOnly_ = false;
  std::vector<double> elsewhere_;  // tones other chains follow
  double followFrom_ = 0;
  int rivalBin_ = -1;
  int rivalCount_ = 0;
  double noiseVariance_ = 0;
  std::vector<float> scratch_;
  FrequencyTrack track_;
  std::int64_t framesTaken_ = 0;
  // Where the track heard the signal: the sample at a frame's centre and
  // the peak's frequency there.
  Peaks heard_;
  bool trackBack_ = false;  // once the noise at a new lock is measured
  // Where the track stepped (the sample between the signal's last peak at
  // the old place and its first at the new), and the old place.
  struct StepMark {
    std::int64_t sample;
    double fromHz;
  };
  std::deque<StepMark> steps_;
};

}  // namespace quorvik1::listening
