#pragma once

#include <string>

namespace quorvik1::listening {

// One transmission as heard.
struct HeardLine {
  std::string text;       // as a Morse decoder writes it, words split by blanks
  double confidence = 0;  // nats by which this reading beat the next best one
  bool beacon = false;    // the text holds a whole beacon line
  double start = 0;       // seconds from the start of the audio
  double end = 0;
  double wpm = 0;  // speed and pitch it was heard at
  double tone = 0;
};

// Below this a line is flagged as uncertain: its runner-up reading is less
// than about 1 in 1000 less likely.
inline constexpr double kLowConfidence = 7.0;

}  // namespace quorvik1::listening
