#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "listening/frequency_track.h"
#include "listening/spectrum.h"
#include "listening/static_crash_detector.h"

namespace quorvik1::listening {

// How the tone finder hears the band, and the measurements that chose it.
// Spans of time are in seconds and widths in Hz; the sizes in samples,
// frames and bins follow from them and the rate at construction.
struct ToneFinderTuning {
  // Short spectra of 64 ms every 16 ms: narrow enough to lift a weak tone
  // out of the noise, short enough that letter gaps still show at 40 WPM.
  double shortSeconds = 0.064;
  double shortHopSeconds = 0.016;
  // How long the short spectra are kept, and how many of them must have
  // come in before the band is first judged (about two seconds).
  double historySeconds = 8.0;
  double fewestSeconds = 1.92;
  // How often the band is looked at, and every how many looks, while
  // locked, which signals are keyed is judged again (every six seconds):
  // the judgement is the costly part.
  double evaluationSeconds = 2.0;
  int judgeEvery = 3;
  // How many of the frames kept one judgement reads: about this many tell
  // a bin's levels well enough (every fourth once the history is full).
  int judgedFrames = 125;
  // A bin's power swings, for a judgement of which signals are keyed,
  // between these percentiles of its frames: a keyed tone's bin swings
  // between them, noise and a carrier do not.
  int lowPercentile = 25;
  int highPercentile = 85;
  // Long spectra of about one second, under 1 Hz per bin, every half
  // second, kept as a running mean that takes each new one at this weight.
  double longSeconds = 1.024;
  double longHopSeconds = 0.512;
  double longWeight = 0.35;
  // After this long a place the signal has left is 15 dB down in the long
  // spectrum's running mean (0.65 per hop of half a second, eight hops).
  double longMemorySeconds = 4.0;

  // Without noise (a clean recording) a bin's floor is what lies this far
  // under the strongest sound (50 dB), so the faint byproducts of keying
  // never count as keyed.
  double cleanFloor = 1e-5;
  // A bin's floor is the noise of the bins within this many Hz either side
  // (8 short bins): the noise where the bin is, not across the band.
  double floorHz = 125;
  // The noise at the tone comes from the bins this far from it on either
  // side (5 to 10 short bins), clear of the keying's own sidebands and,
  // inside a narrow filter, still within it.
  double noiseNearestHz = 78;
  double noiseFarthestHz = 156;
  // The noise is read at this quantile of those bins over the history: low
  // enough that the frames the keying's sidebands reach are passed over.
  double noiseQuantile = 0.15;
  // The two sides' noise agree within this factor; else the louder side
  // alone tells it, for a filter's edge is near the quieter.
  double sidesAgree = 2;
  // Across white noise the bins up to this far away tell the noise best
  // (20 short bins; the SNR ladder loses frames at -10 dB with the
  // quantile beside the tone alone); the quantile takes over where it is
  // this many times higher, which shows a filter has cut those bins down.
  double wideNoiseHz = 312;
  double filterShows = 1.5;
  // A clean recording's noise is taken as this far under its strongest
  // sound (40 dB): the decoder's scores then keep the precision its prior
  // needs.
  double cleanNoise = 1e-4;

  // How far a keyed signal's score must stand above the band's usual score.
  double lockScore = 2.2;
  // The lock's own score is the best within this many Hz of it (2 short
  // bins).
  double lockReachHz = 31;
  // A rival elsewhere takes over when this much stronger, this often in a
  // row, each time within sameRivalHz of where it was (2 short bins).
  double rivalFactor = 1.6;
  int rivalEvaluations = 2;
  double sameRivalHz = 31;
  // Two keyed peaks closer than this (4 short bins) are one signal and its
  // keying's sidebands; farther apart, as far as a rival is, they are two
  // signals.
  double signalsApartHz = 62;
  // Sidebands of keying with 5 ms edges reach some 300 Hz out (20 short
  // bins), 25 dB and more (this power ratio) below the tone.
  double sidebandHz = 312;
  double sidebandBelow = 300;
  // Where the fine search looks for the tone, and how far it follows drift
  // per judgement: about a short bin either side, so a first guess made
  // from little signal is mended once more of it has come in.
  double firstSearchHz = 24;
  double driftSearchHz = 20;
  // A peak is clear when this many times the median power of the long bins
  // within prominenceHz (100 long bins).
  double prominence = 6;
  double prominenceHz = 98;

  // While the track has heard the signal this recently, it places the tone
  // and the long spectrum, which lags a drifting signal, stays out of it;
  // else the long spectrum's placing restarts the track where it moved the
  // tone more than trackMovedHz.
  double trackHeardSeconds = 2.0;
  double trackMovedHz = 5.0;
  // A line through the track's peaks drifts only where its slope is at
  // least steadyHzPerSecond and driftStandsOut standard errors; its second
  // pass keeps the peaks within standOut residuals of the first, and never
  // fewer than those within outlierHz (a frame caught on a key click or a
  // neighbour's mark lies far off).
  double steadyHzPerSecond = 2.0;
  double driftStandsOut = 6.0;
  double standOut = 3.0;
  double outlierHz = 3.0;
  // A steady line through the peaks near a sample keeps the long
  // spectrum's finer placing only where the two agree within this many Hz:
  // the long spectrum tells where the tone is now, and a line's first
  // marks are demodulated up to seconds later, after a slow drift
  // (1.5 Hz/s at the start of a Doppler S-curve) has moved it; 9 Hz off,
  // the first dashes were read as dots.
  double steadyAgreesHz = 2.0;
  // The demodulator's tone: a line through the track's peaks within this
  // many seconds either side, where there are at least fewestHeard.
  double smoothSeconds = 1.0;
  double fewestHeard = 20;
  // Beside a retuning step, where a second holds too few peaks on the
  // sample's side of it.
  double stepSmoothSeconds = 3.0;
  // The peaks of one clean signal lie within a few hertz of a line through
  // them; a step of tens of hertz inside the second either side scatters
  // them wider than this.
  double stepScatterHz = 8.0;

  FrequencyTrackTuning track;
  StaticCrashTuning crashes;
};

// Finds the pitch of a keyed Morse signal and follows it. Short spectra
// tell keyed from steady: a keyed tone's bin swings between the noise floor
// and its own level, a carrier's stays up, noise stays down; of two keyed
// signals the stronger swings wider. A long spectrum then places the tone to
// a fraction of a hertz and follows slow drift within a few hertz, so the
// lock never wanders onto a neighbour.
class ToneFinder {
public:
  ToneFinder(double rate, double lowest, double highest, ToneFinderTuning tuning = {});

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

  // How many times the noise a static crash was at a sample of the audio
  // taken so far (within the frames kept): 0 where none.
  double crashAt(std::int64_t sample) const { return crashes_.crashAt(sample); }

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
  ToneFinderTuning tuning_;
  // What the tuning comes to at this rate: samples of a spectrum and
  // between two, frames of the short spectra, and bins (of the long
  // spectrum for the prominence, else of the short).
  int shortSize_;
  int shortHop_;
  int historyLength_;
  int fewestFrames_;
  int evaluationFrames_;
  int longSize_;
  int longHop_;
  int floorBins_;
  int noiseNearest_;
  int noiseFarthest_;
  int wideNoiseBins_;
  int lockReachBins_;
  int sameRivalBins_;
  int signalsApartBins_;
  int sidebandBins_;
  int prominenceBins_;
  double lowQuantile_;
  double highQuantile_;
  double noiseAloneScore_;
  int lowBin_;
  int highBin_;
  Spectrum short_;
  Spectrum long_;
  std::vector<float> history_;         // short frames per bin, each a ring
  std::vector<std::uint8_t> crashed_;  // per frame of the ring: heard through a static crash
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
  StaticCrashDetector crashes_;
};

}  // namespace quorvik1::listening
