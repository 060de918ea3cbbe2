#include "listening/line_grammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorvik1::listening {
namespace {

struct Walk {
  bool possible = false;      // the grammar can say this text
  bool wholeBeacon = false;   // one of the readings is a whole beacon line
  bool endsFree = false;      // a reading ends without a penalty
};

// Every reading of a text through the grammar (a word gap for each blank).
Walk WalkText(const std::string& text) {
  std::set<std::pair<LineGrammar::State, float>> states{{LineGrammar::kStart, 0.0F}};
  for (const char c : text) {
    std::set<std::pair<LineGrammar::State, float>> next;
    for (const auto& [state, cost] : states) {
      if (c == ' ') {
        LineGrammar::State after = 0;
        float spaceCost = 0;
        if (LineGrammar::space(state, after, spaceCost)) next.insert({after, cost + spaceCost});
        continue;
      }
      LineGrammar::Step steps[LineGrammar::kMostSteps];
      const int count = LineGrammar::character(state, c, steps);
      for (int i = 0; i < count; ++i) next.insert({steps[i].next, cost + steps[i].cost});
    }
    states = std::move(next);
  }
  Walk walk;
  for (const auto& [state, cost] : states) {
    float endCost = 0;
    if (!LineGrammar::end(state, endCost)) continue;
    walk.possible = true;
    walk.wholeBeacon = walk.wholeBeacon || LineGrammar::beaconComplete(state);
    walk.endsFree = walk.endsFree || endCost == 0;
  }
  return walk;
}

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
      {"chatter before and after", "DE N0CALL 12:34 QUORVIK1 " + kPayload + " K", true, true},
      {"E in the payload is free text only", "QUORVIK1 EAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", false, true},
      {"T in the payload is free text only", "QUORVIK1 TAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", false, true},
      {"30 symbols: a beacon cut short", "QUORVIK1 AAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", false, true},
      {"32 symbols: the last one is chatter", "QUORVIK1 " + kPayload + "A", false, true},
      {"hour 34 is no time label", "34:56 QUORVIK1 " + kPayload, true, true},
      {"calls and reports", "CQ CQ DE N0CALL K", false, true},
      {"signal report", "5NN TU", false, true},
  };
  for (const auto& row : rows) {
    const Walk walk = WalkText(row.text);
    EXPECT_TRUE(walk.possible) << row.name;
    EXPECT_EQ(walk.wholeBeacon, row.wholeBeacon) << row.name;
    EXPECT_EQ(walk.endsFree, row.endsFree) << row.name;
  }
}

// The prior favours a beacon reading of a beacon over a free-text one:
// the tag costs nothing once it has begun.
TEST(LineGrammar, TheTagIsCheaperAsABeaconThanAsText) {
  LineGrammar::Step steps[LineGrammar::kMostSteps];
  ASSERT_EQ(LineGrammar::character(LineGrammar::kStart, 'Q', steps), 2);
  const float beaconCost = steps[0].cost;
  const float freeCost = steps[1].cost;
  EXPECT_GT(beaconCost, freeCost);
  LineGrammar::Step next[LineGrammar::kMostSteps];
  ASSERT_EQ(LineGrammar::character(steps[0].next, 'U', next), 1);
  EXPECT_EQ(next[0].cost, 0.0F);
  EXPECT_EQ(LineGrammar::character(steps[0].next, 'X', next), 0);
}

}  // namespace
}  // namespace quorvik1::listening
