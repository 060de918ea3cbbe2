#pragma once

#include <memory>
#include <string>
#include <vector>

#include "listening/mark_evidence.h"

namespace quorvik1::listening {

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
SearchResult searchLine(const MarkEvidence& evidence, double unitSteps);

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
std::unique_ptr<LineSearch> startLineSearch(const MarkEvidence& evidence, double unitSteps);

}  // namespace quorvik1::listening
