#pragma once

// What listening accepts and where it searches, each number stated once:
// the listener works within these ranges, and the command line checks its
// options and writes its help and messages from them. Constants only, so
// the command line includes them without loading the audio libraries.
namespace quorvik1::listening {

// A closed range of numbers.
struct Limits {
  double lowest;
  double highest;

  constexpr bool holds(double value) const { return value >= lowest && value <= highest; }
};

// Speeds the listener finds on its own, in words per minute.
inline constexpr Limits kFoundWpm{10, 40};
// The speed taken before one is heard, in words per minute: the middle of
// those found, on the scale speeds multiply along.
inline constexpr double kUnheardWpm = 20;
// Speeds an operator may set by hand (--wpm), slower and faster than those
// found: a hand-set speed is taken as it is.
inline constexpr Limits kSetWpm{5, 60};

// Tones searched for when none is given, in Hz.
inline constexpr Limits kSearchedTone{300, 3000};
// Tones an operator may set by hand (--tone), in Hz.
inline constexpr Limits kSetTone{100, 3500};

// Sample rates a source may have, in Hz: the tone may lie anywhere up to
// 3 kHz, and every rate up to the fastest sound cards is read.
inline constexpr Limits kSampleRate{4000, 768000};
// The rate of raw audio on standard input unless told otherwise, in Hz.
inline constexpr double kDefaultRawRate = 48000;

}  // namespace quorvik1::listening
