#pragma once

#include <array>
#include <vector>

#include "listening/line_decoder.h"

namespace quorvik1::listening {

// How a transmission's level and speed are estimated, and the
// measurements that chose it. Times are in seconds; the windows and blocks
// in samples follow from them and the transmission's rate.
struct LineLevelsTuning {
  // Windows for the level estimate: 20 ms, shorter than any dot.
  double windowSeconds = 0.02;
  // A steady signal's level is taken per block of this many seconds, from
  // the block and this share of a block either side.
  double fadingBlockSeconds = 1.0;
  double blockReach = 0.5;
  // The mixture's fit: how many rounds, the share of key-down windows it
  // starts from, and its first level (key-down energy over the noise,
  // per window): twice the mean excess of the loudest firstTopPercent of
  // windows, at least firstLevelAtLeast. The fit keeps the share within
  // fewestShare..mostShare and the level at least levelAtLeast, so that it
  // never settles on noise alone or key down throughout; what these bounds
  // trade was never measured apart.
  int mixtureIterations = 15;
  double firstShare = 0.4;
  int firstTopPercent = 30;
  double firstLevelAtLeast = 0.5;
  double fewestShare = 0.02;
  double mostShare = 0.98;
  double levelAtLeast = 0.05;
  // A block's level leans on the overall level as if it held this many
  // more key-down windows, and never falls below this share of it.
  double priorWindows = 5;
  double lowestBlockShare = 0.2;

  // Fading as fast as 2 Hz and 20 dB deep (spin, multipath): a level of
  // its own for every window, smoothed over about a unit either side (the
  // standard deviations tried), reaching across a word gap, taken only
  // where it explains the window energies better than one level a second
  // by more than it could by chance.
  std::array<double, 4> fastSmoothSeconds = {0.03, 0.06, 0.12, 0.25};
  double fastReachSeconds = 0.5;
  // The smoothing's weights reach at least this many of its standard
  // deviations (where a weight has fallen to about 1 %): past
  // fastReachSeconds for the longest smoothing.
  double smoothReachDeviations = 3;
  // A smoothing is scored on the windows farther than this from each
  // window, its own mark left out (a dash at 20-24 WPM is 150-180 ms).
  // Measured on the field bench, 10 dB fading at 0.3 Hz, 0 dB at the top:
  // 8 of 16 frames with the window alone left out, 10 with 60 ms, 12 with
  // 100 ms, 13 with 140 ms; 200 ms lost the 2 Hz fade (1 -> 0 of 16).
  double ownMarkSeconds = 0.14;
  // Where the smoothing chosen is at least this long (a slow fade), a
  // window's level is the larger of the fits with and without its own
  // mark. Measured on the field bench, each fading row read 4 times over
  // (64 frames) at 0 and +5 dB, and the 10 dB fade at 0.3 Hz, 0 dB, 12
  // times over (192 frames): the fit with the own mark alone gave 158 of
  // 192; the fit without it alone 167, but 7 of 64 for 13 with 15 dB at
  // 0.5 Hz, and every frame lost with 15 dB at 2 Hz; the larger of the
  // two from 0.1 s of smoothing on still 7 of 64 at 0.5 Hz, from 0.2 s on
  // 166 of 192 and every 15 dB row as before.
  double slowFadeSmoothSeconds = 0.2;
  // A window judged at its own level must be this much likelier a mark
  // (odds) before it counts whatever the level around: about 6 times the
  // noise's energy, which noise alone reaches once in 400 windows.
  double clearMarkOdds = 1e-3;
  int fastIterations = 10;
  // The slow level counts as this much of a key-down window: it rules
  // where no mark is near (a lead of noise would otherwise fall to the
  // deepest fade and its crackle be read as dots), and no more.
  double fastPriorWeight = 0.01;
  // The deepest fade followed, as a share of the overall level (20 dB).
  double deepestFade = 0.01;
  // How much better (log-likelihood) the fast level must foretell the
  // window energies than the slow one. Measured: a steady line, drifting,
  // beside a neighbour or a carrier, gains at most 4 a second (and 57 in
  // all); a fade of 10 dB every 7 s, which the slow level follows, 7.5;
  // 15 dB at 0.5 Hz with 0 dB at the top 20-30, at +20 dB about 2000.
  double fastGainPerSecond = 10;
  double fastGainAtLeast = 100;

  // The rough reading that times the unit: a two-state Viterbi over key up
  // and key down, sample by sample, each judged over itself and its
  // neighbours within roughHalfSeconds (one baseband sample either side);
  // switchCost nats per change keeps noise from flickering it.
  double roughHalfSeconds = 0.004;
  float switchCost = 2.0F;
  // A mark shorter than this (two baseband samples) tells nothing of the
  // speed.
  double shortestMarkSeconds = 0.008;
  // A run's misfit to the nearest of 1, 3 and 7 units (squared log ratio)
  // is capped here, so that a run the rough reading got wrong costs no
  // more than this.
  double misfitCap = 0.3;
  // A mark this far (log ratio) from a dot or a dash of the unit says
  // nothing of it.
  double markFitsLog = 0.3;
  // The grid of units tried (each this factor longer than the last), and
  // how far beyond the speeds searched.
  double unitStep = 1.015;
  double unitMargin = 0.1;
};

// How strong the key-down tone of a transmission is, against its noise.
struct Levels {
  double snr = 0;                // per sample, key down over noise
  std::vector<float> amplitude;  // per fading block
  int block = 1;                 // samples per fading block
  bool fading = false;           // blocks shorter than a mark: the level follows fast fading
};

// Key-down level from a two-part mixture of window energies (noise alone,
// tone plus noise), then per second with the overall level as prior, or per
// window where the signal fades faster than that.
Levels estimateLevels(const Transmission& t, const LineLevelsTuning& tuning = {});

// The time unit in samples, from the lengths of marks and gaps of a rough
// two-state reading: the unit that makes them the best multiples of 1, 3
// and 7 units, outliers capped.
double estimateUnit(const Transmission& t, const Levels& levels, const LineLevelsTuning& tuning = {});

}  // namespace quorvik1::listening
