#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "listening/line_decoder.h"
#include "listening/morse_search.h"

namespace quorvik1::listening {

// When a transmission's phase is followed, and how closely.
struct PhaseTrackerTuning {
  // From how many marks a phase is followed.
  std::size_t fewestMarks = 20;
  // How far off the tone may be, in Hz, and the step the offsets are tried
  // at.
  double largestOffsetHz = 1.5;
  double offsetStepHz = 0.01;
  // How long the phase is averaged: the marks' weight falls as exp(-x^2)
  // with x in these seconds, and ends at x = phaseReach (where it is 1e-4).
  double phaseSeconds = 0.7;
  double phaseReach = 3;
  // How well the marks must agree on the phase: a keyer whose tone runs on
  // from mark to mark gives 0.89 and more down to -13 dB, judged apart
  // from each mark's own character (our synthesizer); ebook2cw, which
  // starts its tone afresh for every character, 0.5-0.74 at +3 dB and less
  // where the tone drifts.
  double coherence = 0.85;
  // Marks this close may belong to one character: the longest, a digit of
  // five dashes, lasts about a second at 20 WPM.
  double otherCharacterSeconds = 0.6;
};

// The tone's phase along a transmission, from the marks of a first reading,
// as a unit phasor per block of samples: a small frequency offset, then the
// phase averaged over about a second around each moment. None when the marks do not hold one phase, as with a
// transmitter whose phase jumps from mark to mark.
std::optional<std::vector<Complex>> trackPhase(const Transmission& t, const std::vector<Mark>& marks, int block,
                                               const PhaseTrackerTuning& tuning = {});

}  // namespace quorvik1::listening
