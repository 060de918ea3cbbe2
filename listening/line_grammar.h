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

// What the grammar charges for the less likely ways a line goes (nats,
// negative). Their balance decides between a beacon and chatter where the
// marks leave both open.
struct LineGrammarTuning {
  // A character of free text costs as one of this many alike: the 50
  // characters of the Morse table.
  double freeCharacters = 50;
  // Starting a beacon line with its tag costs this, with its time label
  // this and the first digit's; chatter starts at a free character's cost.
  float enterBeacon = -1.0F;
  // Chatter before a beacon on the same tone is rare; a noise blip before
  // the first mark must not pay for itself by letting the beacon in after
  // it.
  float beaconAfterChatter = -4.0F;
  // A word gap inside the label or the tag is unusual but must not lose the
  // line when a letter gap was heard long.
  float spaceInsideWord = -4.0F;
  // A beacon cut short (fading, the end of a recording) is still a beacon.
  float beaconCutShort = -10.0F;
};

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

  explicit LineGrammar(const LineGrammarTuning& tuning = {});

  // The states character c may lead to (none where c cannot stand there);
  // returns how many it wrote.
  int character(State state, char c, Step (&steps)[kMostSteps]) const;
  // The states after a word gap; newLine where the gap ends the line and
  // the next word begins a beacon line. Returns how many it wrote.
  struct Gap {
    State next;
    float cost;
    bool newLine;
  };
  static constexpr int kMostGaps = 2;
  int space(State state, Gap (&gaps)[kMostGaps]) const;
  // Whether the line may end here.
  bool end(State state, float& cost) const;
  // Whether the state is one of a whole beacon line, payload complete.
  static bool beaconComplete(State state);
  // Whether one line of text reads as a whole beacon line.
  static bool readsAsBeacon(std::string_view line);

private:
  // The likeliest state after c, or false where c cannot stand there.
  bool firstStep(State state, char c, State& next, float& cost) const;
  // The first character of a beacon line: the tag's or the time label's.
  bool enterBeacon(char c, State& next, float& cost) const;
  // A character of chatter at the start of a word.
  void startChatterWord(char c, State& next, float& cost) const;

  LineGrammarTuning tuning_;
  float freeCharacter_;
};

}  // namespace quorvik1::listening
