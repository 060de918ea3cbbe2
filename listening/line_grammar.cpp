#include "listening/line_grammar.h"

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
// A word start after chatter: a beacon may still begin, at a price.
constexpr State kChatterWordStart = kPayloadDone + 1;
static_assert(kChatterWordStart + 1 == LineGrammar::kStateCount);
static_assert(kTagDone - kTag == kBeaconTag.size());

const float kFreeCharacter = static_cast<float>(-std::log(50.0));
const float kDigit = static_cast<float>(-std::log(10.0));
const float kSymbol = static_cast<float>(-std::log(static_cast<double>(kSymbolCount)));
constexpr float kEnterBeacon = -1.0F;
// Chatter before a beacon is rare; a noise blip before the first mark must
// not pay for itself by letting the beacon in after it.
constexpr float kBeaconAfterChatter = -4.0F;
// A word gap inside the label or the tag is unusual but must not lose the
// line when a letter gap was heard long.
constexpr float kSpaceInsideWord = -4.0F;
// A beacon cut short (fading, the end of a recording) is still a beacon.
constexpr float kBeaconCutShort = -10.0F;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool LabelCharacterFits(int position, char c) {
  switch (position) {
    case 0: return c >= '0' && c <= '2';
    case 2:
    case 5: return c == ':';
    case 3:
    case 6: return c >= '0' && c <= '5';
    default: return IsDigit(c);
  }
}

bool InLabel(State s) { return s >= kLabel && s < kLabel + kLabelLength; }
bool InTag(State s) { return s >= kTag && s < kTagDone; }
bool InPayload(State s) { return s >= kTagDone && s < kPayloadDone; }

}  // namespace

int LineGrammar::character(State state, char c, Step (&steps)[kMostSteps]) {
  State next = 0;
  float cost = 0;
  if (!firstStep(state, c, next, cost)) return 0;
  steps[0] = {next, cost};
  if ((state != kFreeWordStart && state != kChatterWordStart) || next == kFreeInWord) return 1;
  // A word may start a beacon or be free text; the search keeps both.
  steps[1] = {kFreeInWord, kFreeCharacter};
  return 2;
}

bool LineGrammar::firstStep(State state, char c, State& next, float& cost) {
  if (MorseCode(c).empty()) return false;
  switch (state) {
    case kFreeWordStart:
    case kChatterWordStart: {
      const float enter = state == kFreeWordStart ? kEnterBeacon : kEnterBeacon + kBeaconAfterChatter;
      if (c == kBeaconTag[0]) {
        next = kTag + 1;
        cost = enter;
        return true;
      }
      if (LabelCharacterFits(0, c)) {
        next = kLabel;
        cost = enter + kDigit;
        return true;
      }
      next = kFreeInWord;
      cost = kFreeCharacter;
      return true;
    }
    case kFreeInWord:
      next = kFreeInWord;
      cost = kFreeCharacter;
      return true;
    case kAfterWordStart:
    case kAfterInWord:
      next = kAfterInWord;
      cost = kFreeCharacter;
      return true;
    default:
      break;
  }
  if (InLabel(state)) {
    const int position = state - kLabel + 1;
    if ((state == kAfterMinutes || state == kAfterSeconds) && c == kBeaconTag[0]) {
      next = kTag + 1;
      cost = 0;
      return true;
    }
    if (position >= kLabelLength || !LabelCharacterFits(position, c)) return false;
    next = static_cast<State>(state + 1);
    cost = c == ':' ? 0.0F : kDigit;
    return true;
  }
  if (InTag(state)) {
    if (c != kBeaconTag[state - kTag]) return false;
    next = static_cast<State>(state + 1);
    cost = 0;
    return true;
  }
  if (InPayload(state)) {
    if (SymbolIndex(static_cast<unsigned char>(c)) < 0) return false;
    next = static_cast<State>(state + 1);
    cost = kSymbol;
    return true;
  }
  return false;
}

bool LineGrammar::space(State state, State& next, float& cost) {
  cost = 0;
  switch (state) {
    case kFreeWordStart:
    case kChatterWordStart:
    case kAfterWordStart:
      return false;
    case kFreeInWord:
      next = kChatterWordStart;
      return true;
    case kAfterInWord:
    case kPayloadDone:
      next = kAfterWordStart;
      return true;
    default:
      break;
  }
  next = state;
  if (state == kAfterMinutes || state == kAfterSeconds || state == kTagDone || InPayload(state)) return true;
  cost = kSpaceInsideWord;
  return true;
}

bool LineGrammar::end(State state, float& cost) {
  cost = 0;
  if (state <= kAfterInWord || state == kPayloadDone) return true;
  cost = kBeaconCutShort;
  return true;
}

bool LineGrammar::beaconComplete(State state) {
  return state == kPayloadDone || state == kAfterWordStart || state == kAfterInWord;
}

}  // namespace quorvik1::listening
