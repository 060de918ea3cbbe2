#pragma once

#include <cstdint>
#include <string_view>

// What a heard line may say, as the prior of the Morse decoder: free text
// (calls, CQ, reports), or a beacon line, which is an optional time label
// hh:mm or hh:mm:ss, the tag, and 31 symbols of the beacon alphabet, with
// word gaps where the sender put them. Free text may follow a beacon; free
// text before one ends its own line, for a beacon after an ident or a call
// is a line of its own. Costs are log-probabilities in nats.
namespace quorvik1::listening {

class LineGrammar {
public:
  using State = std::uint8_t;
  static constexpr State kStart = 0;
  static constexpr int kStateCount = 61;

  struct Step {
    State next;
    float cost;
  };
  static constexpr int kMostSteps = 2;

  // The states character c may lead to (none where c cannot stand there);
  // returns how many it wrote.
  static int character(State state, char c, Step (&steps)[kMostSteps]);
  // The states after a word gap; newLine where the gap ends the line and
  // the next word begins a beacon line. Returns how many it wrote.
  struct Gap {
    State next;
    float cost;
    bool newLine;
  };
  static constexpr int kMostGaps = 2;
  static int space(State state, Gap (&gaps)[kMostGaps]);
  // Whether the line may end here.
  static bool end(State state, float& cost);
  // Whether the state is one of a whole beacon line, payload complete.
  static bool beaconComplete(State state);
  // Whether one line of text reads as a whole beacon line.
  static bool readsAsBeacon(std::string_view line);

private:
  // The likeliest state after c, or false where c cannot stand there.
  static bool firstStep(State state, char c, State& next, float& cost);
};

}  // namespace quorvik1::listening
