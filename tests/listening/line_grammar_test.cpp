/*
 * LineGrammar is a state machine: character and space return the next states, each with a cost,
 * and end tells whether a state may end the text and at what penalty. walkText follows every
 * branch at once and reports what the readings reached. The other tests check the costs of single
 * steps, whether an ident is read as chatter, and the static readsAsBeacon check on whole lines.
 */
#include "listening/line_grammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorvik1::listening {
namespace {

struct Walk {
  bool possible = false;     // the grammar can say this text
  bool wholeBeacon = false;  // one of the readings is a whole beacon line
  bool endsFree = false;     // a reading ends without a penalty
};

// Every reading of a text through the grammar (a word gap for each blank, a
// word gap that ends the line for each newline).
Walk walkText(const std::string& text) {
  const LineGrammar grammar;
  // A set of (state, cost) pairs: the same state reached at the same cost is kept once, while the
  // same state at different costs is kept for each.
  std::set<std::pair<LineGrammar::State, float>> states{{LineGrammar::kStart, 0.0F}};
  for (const char c : text) {
    std::set<std::pair<LineGrammar::State, float>> next;
    for (const auto& [state, cost] : states) {
      // A blank or newline goes to space, and only a gap whose newLine matches the character is
      // followed.
      if (c == ' ' || c == '\n') {
        // Sized to kMostGaps, the most gaps one space call returns.
        LineGrammar::Gap gaps[LineGrammar::kMostGaps];
        const int count = grammar.space(state, gaps);
        for (int i = 0; i < count; ++i) {
          if (gaps[i].newLine == (c == '\n')) next.insert({gaps[i].next, cost + gaps[i].cost});
        }
        // A blank is never passed to character.
        continue;
      }
      LineGrammar::Step steps[LineGrammar::kMostSteps];
      // A count of 0 drops this reading; when every reading drops, states ends empty and possible
      // stays false.
      const int count = grammar.character(state, c, steps);
      for (int i = 0; i < count; ++i) next.insert({steps[i].next, cost + steps[i].cost});
    }
    states = std::move(next);
  }
  Walk walk;
  for (const auto& [state, cost] : states) {
    float endCost = 0;
    // States that cannot end the text are skipped; endCost is the penalty for ending in the ones
    // that can.
    if (!grammar.end(state, endCost)) continue;
    walk.possible = true;
    walk.wholeBeacon = walk.wholeBeacon || LineGrammar::beaconComplete(state);
    // Looks only at the cost of ending, not at the cost of the path that led there.
    walk.endsFree = walk.endsFree || endCost == 0;
  }
  return walk;
}

// 6 + 3 + 3 + 15 + 4 = 31 symbols, the count a whole beacon needs going by the rows that drop or
// add one.
const std::string kPayload = "BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";

TEST(LineGrammar, ReadsBeaconLinesAndFreeText) {
  const struct {
    const char* name;
    std::string text;
    bool wholeBeacon;
    bool endsFree;
  } rows[] = {
      {"time label with seconds", "12:34:56 QUORVIK1 " + kPayload, true, true},
      {"time label without seconds", "12:34 QUORVIK1 " + kPayload, true, true},
      {"no time label", "QUORVIK1 " + kPayload, true, true},
      {"payload without blanks", "QUORVIK1BAAAAA49OZZZAAAAAAAAAAAAAAABA9P", true, true},
      {"a call, then the beacon on a line of its own", "DE N0CALL\n12:34 QUORVIK1 " + kPayload + " K", true, true},
      {"an ident, then the beacon", "DE QUORVIK1 DE QUORVIK1\nQUORVIK1 " + kPayload, true, true},
      {"a beacon after a call on the same line is none", "DE N0CALL 12:34 QUORVIK1 " + kPayload, false, true},
      {"an ident alone", "DE QUORVIK1 DE QUORVIK1", false, true},
      {"the tag as chatter, cut short", "DE QUORV", false, true},
      {"E in the payload is free text only", "QUORVIK1 EAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", false, true},
      {"T in the payload is free text only", "QUORVIK1 TAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", false, true},
      {"30 symbols: a beacon cut short", "QUORVIK1 AAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", false, true},
      {"32 symbols: the last one is chatter", "QUORVIK1 " + kPayload + "A", false, true},
      {"hour 34 is no time label but chatter before the beacon", "34:56\nQUORVIK1 " + kPayload, true, true},
      {"calls and reports", "CQ CQ DE N0CALL K", false, true},
      {"signal report", "5NN TU", false, true},
  };
  // Free text always makes a row possible, so what each row decides is whether a whole beacon is
  // among the readings.
  for (const auto& row : rows) {
    const Walk walk = walkText(row.text);
    EXPECT_TRUE(walk.possible) << row.name;
    EXPECT_EQ(walk.wholeBeacon, row.wholeBeacon) << row.name;
    EXPECT_EQ(walk.endsFree, row.endsFree) << row.name;
  }
}

// The prior favours a beacon reading of a beacon over a free-text one:
// the tag costs nothing once it has begun.
TEST(LineGrammar, TheTagIsCheaperAsABeaconThanAsText) {
  const LineGrammar grammar;
  LineGrammar::Step steps[LineGrammar::kMostSteps];
  // The first 'Q' forks in two. The test relies on the beacon step coming first and the free-text
  // step second.
  ASSERT_EQ(grammar.character(LineGrammar::kStart, 'Q', steps), 2);
  const float beaconCost = steps[0].cost;
  const float freeCost = steps[1].cost;
  EXPECT_GT(beaconCost, freeCost);
  LineGrammar::Step next[LineGrammar::kMostSteps];
  ASSERT_EQ(grammar.character(steps[0].next, 'U', next), 1);
  // Once the tag has begun as a beacon, its next letter costs nothing.
  EXPECT_EQ(next[0].cost, 0.0F);
  // A letter that does not continue the tag leaves the beacon reading with no step at all.
  EXPECT_EQ(grammar.character(steps[0].next, 'X', next), 0);
}

// An ident costs what chatter costs: its tag must not be cheaper read as
// the start of a beacon, or the beacon after it loses its own tag.
TEST(LineGrammar, AnIdentIsChatter) {
  const LineGrammar grammar;
  LineGrammar::Gap gaps[LineGrammar::kMostGaps];
  LineGrammar::Step steps[LineGrammar::kMostSteps];
  LineGrammar::State state = LineGrammar::kStart;
  for (const char c : std::string("DE")) {
    ASSERT_GE(grammar.character(state, c, steps), 1);
    // Takes the first step each time, the reading that continues after "DE".
    state = steps[0].next;
  }
  // After "DE" a blank gives two gaps, and the first of them stays on the same line.
  ASSERT_EQ(grammar.space(state, gaps), 2);
  ASSERT_FALSE(gaps[0].newLine);
  float cost = 0;
  state = gaps[0].next;
  for (const char c : std::string("QUORVIK1")) {
    // After the ident's gap each tag letter has exactly one reading, so there is no beacon branch
    // to choose.
    ASSERT_EQ(grammar.character(state, c, steps), 1) << c;
    state = steps[0].next;
    cost += steps[0].cost;
  }
  ASSERT_EQ(grammar.character(LineGrammar::kStart, 'X', steps), 1);
  // The whole tag read after "DE" costs the same as a single 'X' read from the start, the cost of
  // chatter.
  EXPECT_EQ(cost, steps[0].cost);
  float endCost = -1;
  EXPECT_TRUE(grammar.end(state, endCost));
  // The ident may end the line with no penalty.
  EXPECT_EQ(endCost, 0.0F);
}

TEST(LineGrammar, TellsWhichLineIsABeacon) {
  EXPECT_TRUE(LineGrammar::readsAsBeacon("12:34:56 QUORVIK1 " + kPayload));
  // A trailing " K" after the payload still leaves the line a beacon.
  EXPECT_TRUE(LineGrammar::readsAsBeacon("QUORVIK1 " + kPayload + " K"));
  EXPECT_FALSE(LineGrammar::readsAsBeacon("DE QUORVIK1 DE QUORVIK1"));
  // A beacon after a call on the same line is not read as one.
  EXPECT_FALSE(LineGrammar::readsAsBeacon("CQ SAT DE N0CALL K 12:34:56 QUORVIK1 " + kPayload));
  EXPECT_FALSE(LineGrammar::readsAsBeacon(""));
}

}  // namespace
}  // namespace quorvik1::listening
