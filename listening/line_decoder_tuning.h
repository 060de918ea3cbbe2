#pragma once

#include <array>

#include "listening/line_levels.h"
#include "listening/morse_search.h"
#include "listening/phase_tracker.h"

namespace quorvik1::listening {

// How a transmission is read: at what time steps, which speeds are tried
// where the signal is too weak to time a dot at sight, when a reading along
// the tone's phase is made, and what a reading must score (nats) to be
// written; with the tuning of the stages it runs.
struct LineDecoderTuning {
  // The search steps through time in whole samples, as few to a time unit
  // as keep at least this many: finer steps cost time, and readings that
  // differ only by a step at the edge of a mark crowd the beam. Measured on
  // the 10 dB fade at 0.3 Hz, 0 dB (64 frames, 53 right at 4.5): 5, 6 and 8
  // steps read 56, 56 and 54 frames, but 8 slowed the listener to 114 times
  // real time.
  double fewestStepsPerUnit = 4.5;
  // A trial reading, and the first of a weak line, which only places the
  // marks for the coherent second one, can do with coarser time steps: they
  // cost less, and the marks still time the unit and the phase finely.
  double roughStepsPerUnit = 3.5;

  // Below this signal-to-noise ratio of a dot at the fastest speed, the
  // rough reading merges dots and splits dashes, and the unit it gives may
  // be off by a little or by a factor; the speed is then chosen by reading
  // the first excerptSeconds of the line at a few speeds and keeping the
  // one that explains it best.
  double clearDot = 6;
  double excerptSeconds = 15;
  // The units tried reach this share beyond the fastest and the slowest
  // speed searched.
  double unitMargin = 0.1;
  // Within a fifth of the speed a reading starts at, the search follows the
  // speed itself; the other trials, as factors of the estimate, only catch
  // one off by a factor.
  std::array<double, 3> otherSpeeds{1 / 2.0, 1 / 1.5, 1.5};
  // The speed of the line heard before is tried too where its unit is
  // farther than this (log ratio) from the estimate.
  double lastSpeedApart = 0.1;
  // The marks of the best trial time the unit more finely than the speeds
  // tried once they add up to this many units.
  double fewestMarkUnits = 20;
  // The trial readings go on side by side, compared every trialCheckSeconds:
  // one hopelessTrial nats behind the leader is given up. Over the speed
  // bench's -10 and -13 dB passes, the ladder and the field recordings (89
  // lines read at trial speeds) the speed that won in the end was never
  // more than 42 behind the leader, and giving up the others at 80 spared
  // about 40 % of the trials.
  double trialCheckSeconds = 1;
  float hopelessTrial = 80;

  // A first reading this much ahead of its runner-up needs no second,
  // coherent one.
  float sureEnough = 30;
  // The tone's phase is given per block of this length.
  double phaseBlockSeconds = 0.05;
  // A beacon reading must beat every reading without one by this much.
  // Measured on the fading rows (0 and -5 dB, 128 recordings): letting the
  // beacon win where the two differ by at most two characters gained two
  // frames of 64 on the 10 dB fade, but read a line sent one symbol short
  // as a whole beacon in 26 recordings (none at 8): the margin keeps a
  // line's real damage visible.
  float beaconMargin = 8;
  // A line must beat silence by this much to be written at all.
  float lineEvidence = 10;

  LineLevelsTuning levels;  // the key-down level and the time unit
  PhaseTrackerTuning phase;
  MorseSearchTuning search;
};

}  // namespace quorvik1::listening
