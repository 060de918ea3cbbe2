#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "listening/spectrum.h"

namespace quorvik1::listening {

// When audio is taken for a static crash. Spans of time are in seconds;
// the frames they come to follow from the rate.
struct StaticCrashTuning {
  // Spectra of 16 ms every 8 ms: a crash dies away in 10-80 ms, and the
  // marks beside it must not be taken for it. On the field bench (hum and
  // crashes, 0 dB) the tone finder's own spectra, 64 ms every 16 ms, told
  // a crash's edges too coarsely: 10 of 16 frames where these gave 11 (at
  // a crashRatio of 2.5); a hop of 4 ms read no more (13 of 16 at 20) at
  // twice the cost.
  double frameSeconds = 0.016;
  double hopSeconds = 0.008;
  // A bin's floor is its median power over the first frames, then followed
  // in steps that move it by a factor of e in floorSeconds at most, and
  // held while a crash lasts.
  double firstSeconds = 0.4;
  double floorSeconds = 0.5;
  // A frame is a crash where each bin's power over its own floor, at this
  // quantile over the band, is this many times what noise alone gives
  // there. A low quantile: at +20 dB the keying's clicks raise a third of
  // the band, and the median over it stood up to 1.8 times its noise's at
  // the edges of marks. Only a crash 13 dB over the noise counts: a weaker
  // one is still weaker than a mark at 0 dB in the narrow band, and taking
  // its audio for less cost the marks under it (field bench, hum and
  // crashes at 0 dB: 2.5 times 11 of 16 frames, 8 times 12, 20 and 30
  // times 13; at +20 dB 16 of 16 from 2.5 to 30).
  double bandQuantile = 0.25;
  double crashRatio = 20;
  // Once heard, a crash lasts while its frames stay this many times over
  // what noise alone gives: its tail, dying away under the ratio that
  // found it, is still several times the noise, and was read as a mark
  // (`W` for `M`). Field bench, hum and crashes at 0 dB, 192 frames (with
  // the search's priors given back where nothing was heard): 3 times 168,
  // 6 times 166, tails cut at crashRatio 159; but at 3 times the two dots
  // under a tail 20 times the noise in the test recording of hum and
  // crashes at 0 dB were read as a dash. Without the priors given back a
  // tail cost frames (3 times: 155 of 192, against 162).
  double tailRatio = 6;
  // A bin is judged against no floor lower than this share of the frame's
  // loudest bin (30 dB under it): where a filter or a clean recording
  // leaves the band silent, the window's leakage and the clicks of a
  // mark's edges rise far over a silent bin's floor, and every mark was
  // taken for a crash.
  double audibleBelowLoudest = 1e-3;
  // A crash dies away within a few tenths of a second; where every bin
  // stays up longer, the noise itself has risen, and the floors are
  // learnt afresh.
  double longestCrashSeconds = 0.6;
  // How long the frames' crashes are remembered: as long as the tone
  // finder keeps its own, which the demodulator never lags further.
  double keptSeconds = 8.0;
};

// Tells static crashes from signals in short spectra of the band. A crash
// is a burst of broadband noise: every bin rises over its own floor at
// once, however the receiver's filter shaped the band, while a mark, a
// carrier, a neighbour and hum fill only a few bins, which a low quantile
// over the band passes over. How loud a crash is (over the noise) tells
// the demodulator how little the audio under it says.
class StaticCrashDetector {
public:
  StaticCrashDetector(double rate, double lowest, double highest, StaticCrashTuning tuning = {});

  void process(std::span<const float> samples);

  // How many times the noise the crash heard at a sample of the audio
  // taken so far is: the loudest of the frames whose middle hop holds it,
  // 0 where none (and while the floors are first learnt, and beyond the
  // frames kept).
  double crashAt(std::int64_t sample) const;
  // Whether a frame centred within [first, last] was as loud as it takes
  // to find a crash, not only the dying tail of one.
  bool foundBetween(std::int64_t first, std::int64_t last) const;

private:
  // The loudest crash of the frames centred within [first, last].
  double loudestBetween(std::int64_t first, std::int64_t last) const;
  double take(std::span<const float> power);
  void learn(std::span<const float> power);
  double judge(std::span<const float> power);
  void follow(std::span<const float> power);

  int hop_;
  Spectrum spectrum_;
  int lowBin_ = 0;
  int bins_ = 0;
  int firstFrames_ = 0;
  float rise_ = 1;  // a floor's step up, and down as its inverse
  int quantileBin_ = 0;
  float noiseAtQuantile_ = 1;  // a bin's power over its floor, noise alone
  float crashRatio_ = 1;
  float tailRatio_ = 1;
  float audible_ = 0;
  int longestCrash_ = 0;      // frames
  std::vector<float> first_;  // the first frames, bin by bin, while learnt
  int learnt_ = 0;            // frames of them
  std::vector<float> floor_;
  int crashFrames_ = 0;  // in a row, up to now
  std::vector<float> ratio_;
  std::vector<float> crash_;  // per frame, a ring
  std::int64_t framesTaken_ = 0;
};

}  // namespace quorvik1::listening
