#include "listening/line_grammar.h"

#include <bitset>
#include <cmath>

#include "decoding/beacon_format.h"
#include "decoding/frame_decoder.h"
#include "decoding/symbol_alphabet.h"
#include "listening/morse_code.h"

namespace quorvik1::listening {
namespace {

using State = LineGrammar::State;

constexpr int kPayloadLength = kChannelCount;

// Free text before the beacon, at a word's start and within a word; the
// same after it.
constexpr State kFreeWordStart = 0;
constexpr State kFreeInWord = 1;
constexpr State kAfterWordStart = 2;
constexpr State kAfterInWord = 3;
// The time label hh:mm:ss: the state after its n-th character is
// kLabel + n - 1.
constexpr State kLabel = 4;
constexpr int kLabelLength = 8;
constexpr State kAfterMinutes = kLabel + 4;
constexpr State kAfterSeconds = kLabel + 7;
// The tag: kTag + n after its n-th character.
constexpr State kTag = 12;
constexpr State kTagDone = kTag + 8;
// The payload: kTagDone + n after n symbols.
constexpr State kPayloadDone = kTagDone + kPayloadLength;
// A word start after chatter: more chatter.
constexpr State kChatterWordStart = kPayloadDone + 1;
// A word gap after chatter that ended its line: a beacon line begins.
constexpr State kBeaconLineStart = kPayloadDone + 2;
// The tag as a word of chatter (an ident, "DE QUORVIK1"): kFreeTag + n - 1
// after its n-th character. It costs what one free character costs, so
// that an ident is not read as the start of a beacon.
constexpr State kFreeTag = kPayloadDone + 3;
static_assert(kFreeTag + kBeaconTag.size() - 1 == LineGrammar::kStateCount);
static_assert(kTagDone - kTag == kBeaconTag.size());

const float kDigit = static_cast<float>(-std::log(10.0));
const float kSymbol = static_cast<float>(-std::log(static_cast<double>(kSymbolCount)));

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool labelCharacterFits(int position, char c) {
  switch (position) {
    case 0:
      return c >= '0' && c <= '2';
    case 2:
    case 5:
      return c == ':';
    case 3:
    case 6:
      return c >= '0' && c <= '5';
    default:
      return isDigit(c);
  }
}

bool inLabel(State s) { return s >= kLabel && s < kLabel + kLabelLength; }
bool inTag(State s) { return s >= kTag && s < kTagDone; }
bool inPayload(State s) { return s >= kTagDone && s < kPayloadDone; }
bool inFreeTag(State s) { return s >= kFreeTag && s < LineGrammar::kStateCount; }
bool inChatterWord(State s) { return s == kFreeInWord || inFreeTag(s); }

}  // namespace

LineGrammar::LineGrammar(const LineGrammarTuning& tuning)
    : tuning_(tuning), freeCharacter_(static_cast<float>(-std::log(tuning.freeCharacters))) {}

bool LineGrammar::enterBeacon(char c, State& next, float& cost) const {
  if (c == kBeaconTag[0]) {
    next = kTag + 1;
    cost = tuning_.enterBeacon;
    return true;
  }
  if (labelCharacterFits(0, c)) {
    next = kLabel;
    cost = tuning_.enterBeacon + kDigit;
    return true;
  }
  return false;
}

void LineGrammar::startChatterWord(char c, State& next, float& cost) const {
  next = c == kBeaconTag[0] ? kFreeTag : kFreeInWord;
  cost = freeCharacter_;
}

int LineGrammar::character(State state, char c, Step (&steps)[kMostSteps]) const {
  State next = 0;
  float cost = 0;
  if (!firstStep(state, c, next, cost)) return 0;
  steps[0] = {next, cost};
  if (state != kFreeWordStart || next == kFreeInWord || next == kFreeTag) return 1;
  // A line's first word may start a beacon or be chatter; the search keeps both.
  startChatterWord(c, steps[1].next, steps[1].cost);
  return 2;
}

bool LineGrammar::firstStep(State state, char c, State& next, float& cost) const {
  if (morseCode(c).empty()) return false;
  switch (state) {
    case kFreeWordStart:
      if (enterBeacon(c, next, cost)) return true;
      startChatterWord(c, next, cost);
      return true;
    case kChatterWordStart:
      startChatterWord(c, next, cost);
      return true;
    case kBeaconLineStart:
      return enterBeacon(c, next, cost);
    case kFreeInWord:
      next = kFreeInWord;
      cost = freeCharacter_;
      return true;
    case kAfterWordStart:
    case kAfterInWord:
      next = kAfterInWord;
      cost = freeCharacter_;
      return true;
    default:
      break;
  }
  if (inFreeTag(state)) {
    const std::size_t position = state - kFreeTag + 1;
    if (c != kBeaconTag[position]) {
      next = kFreeInWord;
      cost = freeCharacter_;
      return true;
    }
    next = position + 1 == kBeaconTag.size() ? kFreeInWord : static_cast<State>(state + 1);
    cost = 0;
    return true;
  }
  if (inLabel(state)) {
    const int position = state - kLabel + 1;
    if ((state == kAfterMinutes || state == kAfterSeconds) && c == kBeaconTag[0]) {
      next = kTag + 1;
      cost = 0;
      return true;
    }
    if (position >= kLabelLength || !labelCharacterFits(position, c)) return false;
    next = static_cast<State>(state + 1);
    cost = c == ':' ? 0.0F : kDigit;
    return true;
  }
  if (inTag(state)) {
    if (c != kBeaconTag[state - kTag]) return false;
    next = static_cast<State>(state + 1);
    cost = 0;
    return true;
  }
  if (inPayload(state)) {
    if (symbolIndex(static_cast<unsigned char>(c)) < 0) return false;
    next = static_cast<State>(state + 1);
    cost = kSymbol;
    return true;
  }
  return false;
}

int LineGrammar::space(State state, Gap (&gaps)[kMostGaps]) const {
  switch (state) {
    case kFreeWordStart:
    case kChatterWordStart:
    case kBeaconLineStart:
    case kAfterWordStart:
      return 0;
    case kAfterInWord:
    case kPayloadDone:
      gaps[0] = {kAfterWordStart, 0, false};
      return 1;
    default:
      break;
  }
  if (inChatterWord(state)) {
    gaps[0] = {kChatterWordStart, 0, false};
    gaps[1] = {kBeaconLineStart, tuning_.beaconAfterChatter, true};
    return 2;
  }
  const bool usual = state == kAfterMinutes || state == kAfterSeconds || state == kTagDone || inPayload(state);
  gaps[0] = {state, usual ? 0.0F : tuning_.spaceInsideWord, false};
  return 1;
}

bool LineGrammar::end(State state, float& cost) const {
  cost = 0;
  if (state <= kAfterInWord || state == kPayloadDone || inFreeTag(state)) return true;
  cost = tuning_.beaconCutShort;
  return true;
}

bool LineGrammar::beaconComplete(State state) {
  return state == kPayloadDone || state == kAfterWordStart || state == kAfterInWord;
}

bool LineGrammar::readsAsBeacon(std::string_view line) {
  // Which states a line reaches does not hang on what they cost.
  const LineGrammar grammar;
  // Every state the line may be in so far; few are ever live at once.
  std::bitset<kStateCount> live;
  live.set(kStart);
  for (const char c : line) {
    std::bitset<kStateCount> next;
    for (int state = 0; state < kStateCount; ++state) {
      if (!live.test(state)) continue;
      const auto s = static_cast<State>(state);
      if (c == ' ') {
        Gap gaps[kMostGaps];
        const int count = grammar.space(s, gaps);
        for (int i = 0; i < count; ++i) {
          if (!gaps[i].newLine) next.set(gaps[i].next);
        }
        continue;
      }
      Step steps[kMostSteps];
      const int count = grammar.character(s, c, steps);
      for (int i = 0; i < count; ++i) next.set(steps[i].next);
    }
    live = next;
  }
  for (int state = 0; state < kStateCount; ++state) {
    if (live.test(state) && beaconComplete(static_cast<State>(state))) return true;
  }
  return false;
}

}  // namespace quorvik1::listening
