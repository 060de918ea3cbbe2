#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quorvik1::listening {

// How a frequency track follows, and the measurements that chose it.
struct FrequencyTrackTuning {
  // A frame's peak counts when this many times the power of a bin of
  // noise alone (13 dB): key-down frames down to about -8 dB in 2.5 kHz.
  double peakOverNoise = 20;
  // Where the next peak is looked for: what drift of 150 Hz/s and the
  // leakage of the last mark allow in one frame.
  double followHz = 30;
  // How the loop takes a peak's offset into frequency and rate: gentle, as
  // a frame's peak scatters by a few hertz and a rate learnt from one
  // would carry the track off through a word gap; 150 Hz/s still lags by
  // no more than 16 Hz while the rate is learnt.
  double frequencyGain = 0.15;
  double rateGain = 0.008;
  double fastestRate = 200;  // Hz per second
  // A step: silent here this long, heard within stepHz of here at least
  // stepFrames times since, nowhere near there in the quietHistory before.
  double stepQuietSeconds = 0.25;
  double stepHz = 130;
  int stepFrames = 4;
  double stepSameHz = 16;
  double quietHistorySeconds = 1.5;
  // Only a step of a signal heard solidly (this many peaks in the second
  // before it fell silent) and silent no longer than a retune between two
  // characters takes is told: a weak signal's track loses it for seconds,
  // wanders on its learnt rate and finds it again through a "step" (taken
  // as retuning, such finds cost 6 frames of 16 at -9 dB).
  int stepHeardBefore = 12;
  double stepLongestQuietSeconds = 1.0;
  // A peak this far under a stronger one within stepHz is that one's
  // keying sidebands: without this a strong signal that stepped 100 Hz
  // (ebook2cw, +20 dB) drew the track along its sidebands instead of a
  // step (3 of 16 frames lost); 6 and 10 dB both lose none.
  double sidebandDb = 10;
};

// Follows one keyed signal's pitch frame by frame through the short
// spectra: Doppler drift (a frequency and its rate, a second-order loop
// fed by the peak of each key-down frame near where the signal is
// expected) and the sudden steps of rig control retuning between
// characters (the signal falls silent where it was and carries on nearby,
// where nothing was keyed just before: a neighbour keys on while the signal
// is still heard).
class FrequencyTrack {
public:
  // binHz: the spectra's bin width; frameSeconds: the time between frames.
  FrequencyTrack(double binHz, double frameSeconds, FrequencyTrackTuning tuning = {});

  // Peaks are looked for within these bins only: the band searched for
  // signals. Outside it lie mains hum and its strong low harmonics, which a
  // track that lost its signal walked down to.
  void keepWithin(int lowestBin, int highestBin) {
    lowestBin_ = lowestBin;
    highestBin_ = highestBin;
  }

  // Starts following a signal at hz.
  void start(double hz);
  void stop() { following_ = false; }
  bool following() const { return following_; }

  // One short spectrum; noisePerBin is what a bin of noise alone holds.
  // Returns whether the signal was heard in it, and where (heard).
  bool take(std::span<const float> power, double noisePerBin, double& heard);
  // A short spectrum heard through a static crash: its peaks are the
  // crash's noise, and one taken for the signal would pull the frequency
  // and teach the loop a rate the signal never had. The track runs on.
  void passOver();

  // The frequency now, in Hz.
  double hz() const { return hz_; }
  // Seconds since the signal was last heard where it was expected.
  double silentSeconds() const { return (frame_ - lastHeard_) * frameSeconds_; }

  // A retuning step, told once: the signal was last heard at fromHz
  // lastHeardAgo frames before the frame just taken, and the peaks it has
  // left at the new place since (frames ago, Hz; oldest first) are peaks of
  // the signal too, heard before the step could be told from a neighbour.
  struct Step {
    std::int64_t lastHeardAgo = 0;
    double fromHz = 0;
    std::vector<std::pair<std::int64_t, double>> peaks;
  };
  std::optional<Step> takeStep();

private:
  struct Peak {
    std::int64_t frame;
    double hz;
  };
  // The strongest bin above the noise within halfWidth of around, placed
  // between bins by a parabola; outside skips the bins within it of around.
  bool strongestPeak(std::span<const float> power, double around, double halfWidth, double outside, double threshold,
                     double& hz) const;
  bool sidebandOfStronger(std::span<const float> power, double hz) const;
  void considerStep();

  double binHz_;
  int lowestBin_ = 1;
  int highestBin_ = std::numeric_limits<int>::max();
  double frameSeconds_;
  std::int64_t secondFrames_;
  FrequencyTrackTuning tuning_;
  bool following_ = false;
  double hz_ = 0;
  double rate_ = 0;  // Hz per frame
  std::int64_t frame_ = 0;
  std::int64_t lastHeard_ = 0;
  std::deque<Peak> elsewhere_;            // peaks near but not where the signal was
  std::optional<Step> step_;              // not yet told
  std::deque<std::int64_t> heardFrames_;  // frames the signal was heard in, the last second of it
};

}  // namespace quorvik1::listening
