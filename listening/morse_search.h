#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "listening/line_grammar.h"
#include "listening/mark_evidence.h"

namespace quorvik1::listening {

// How far the length of one kind of mark or gap strays from its nominal
// number of units: the lengths tried, and the prior of each, a normal
// distribution of the log-length, wider on one side where a sender
// stretches that kind more than he clips it.
struct DurationSpread {
  double shortest;  // as factors of the nominal length
  double longest;
  double spreadBelow;  // standard deviation of the log-length, shorter and longer than nominal
  double spreadAbove;
};

// How the search weighs and prunes its readings. Scores are in nats
// (log-likelihoods; a cost is a negative one), lengths in time units; the
// time steps follow from the unit the search is given.
struct MorseSearchTuning {
  // The beam: at most beamStates readings go on from each time step, none
  // more than beamNats below the step's best. At a weak signal the beam is
  // full at every step, and on the -13 dB pass the best reading's own state
  // ranked as low as last of the 28 and as far as 21 nats below the step's
  // best: neither can be cut without losing readings; a wider beam costs
  // time in proportion.
  std::size_t beamStates = 28;
  float beamNats = 25;
  // The speeds a reading may be at, as factors of the expected time unit:
  // within a fifth of it the search follows the speed itself (the line
  // decoder tries other speeds only for an estimate off by a factor). A
  // line starts at the middle one. More speeds, or wider apart, cost time
  // and let noise pick a speed that suits it.
  std::array<double, 5> speedFactors{0.84, 0.92, 1.0, 1.09, 1.19};
  // A change to the next speed, taken at a word gap, costs speedChangeNats,
  // and is laid out only on the word gaps whose prior is within
  // changeWindowNats of the likeliest length at the new speed: enough to
  // follow drift, without trying every length.
  float speedChangeNats = -2.5F;
  float changeWindowNats = 1.0F;
  // A beacon is keyed by a machine: marks and gaps vary little, word gaps
  // may stretch. Every length within the bounds is tried at every step:
  // wider bounds cost time, narrower ones lose marks and gaps keyed off
  // their nominal length.
  DurationSpread dot{0.55, 1.7, 0.15, 0.15};
  DurationSpread dash{0.7, 1.4, 0.12, 0.12};
  DurationSpread intraGap{0.5, 1.8, 0.18, 0.18};
  DurationSpread letterGap{0.65, 1.5, 0.15, 0.18};
  DurationSpread wordGap{0.65, 1.5, 0.22, 0.4};
  // A pause longer than a word gap is a blank and costs pauseNats; one of
  // breakUnits or more may start a new line instead, for the squelch may
  // keep two lines together. A pause lasts until the next mark, whenever
  // that comes.
  double breakUnits = 14;
  float pauseNats = -3.0F;
  // Only this many of the likeliest line endings are sorted and read for
  // the best reading, its runner-up (which must say something else) and
  // the best without a beacon: all of a long line's cost time, fewer may
  // miss the runner-up.
  std::size_t finalsRead = 512;
  // Where a static crash left an element unheard, every reading pays its
  // duration priors alone, and the reading of fewer, longer elements (a
  // dash for two dots, a word gap for a dot between two letters) pays
  // least, though the audio favours neither: such an element gets back
  // this share of what its kind costs at its likeliest length, as far as
  // it went unheard. Field bench, hum and crashes at 0 dB, 96 frames: 0.5
  // gave 82, 1 gave 85, 2 gave 84.
  float unheardGiveBack = 1.0F;

  LineGrammarTuning grammar;
};

// One way of reading a transmission: its text and its score, the
// log-likelihood of the marks against noise plus the grammar's prior.
struct Reading {
  std::string text;
  float score = 0;
  bool beacon = false;  // holds a whole beacon line
};

struct Mark {
  int begin;  // samples
  int end;
};

struct SearchResult {
  Reading best;               // the most likely reading
  float runnerUp = 0;         // the score of the best reading that says something else
  Reading bestWithoutBeacon;  // the most likely reading that holds no beacon
  std::vector<Mark> marks;    // where the best reading has the key down
};

// The soft Morse decoder: a time-synchronous search over marks, gaps and
// characters, each with its duration, at a few speeds around the expected
// time unit (the speed is part of the state and may change at word gaps,
// so slow drift is followed), with the line grammar as the prior. At every
// step only the best hypotheses are kept (a beam).
SearchResult searchLine(const MarkEvidence& evidence, double unitSteps, const MorseSearchTuning& tuning = {});

// The same search read on a little at a time, so that readings of the same
// audio at several speeds can be compared as they go.
class LineSearch {
public:
  virtual ~LineSearch() = default;
  // Reads the time steps that start before the sample.
  virtual void readUpTo(int sample) = 0;
  // The score of the likeliest reading of the steps read so far.
  virtual float leadingScore() const = 0;
  // Reads the rest.
  virtual SearchResult finish() = 0;
};

// The evidence must outlive the search.
std::unique_ptr<LineSearch> startLineSearch(const MarkEvidence& evidence, double unitSteps,
                                            const MorseSearchTuning& tuning = {});

}  // namespace quorvik1::listening
