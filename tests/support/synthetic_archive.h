#pragma once

// Archives of made-up passes for the History window's picture and its
// benchmark: real beacon lines whose Battery Volt and Battery Temp drift
// slowly, with now and then a damaged line and a peak of Battery Volt.

#include <cmath>
#include <cstdio>
#include <string>

#include "archive/frame_adder.h"

namespace quorvik1::test {

inline constexpr const char* kSymbols = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789";

// The frame number n heard at t: symbol k of channel 7 reads 0.165 k V, of
// channel 9 -40 + 4 k C.
inline std::string syntheticBeacon(long n, archive::UtcSeconds t) {
  const double drift = std::sin(static_cast<double>(t) / (5 * 86400.0));
  int volt = 25 + static_cast<int>(std::lround(1.5 * drift + std::sin(n * 0.7)));
  if (n % 97 == 13) volt = 28;  // a peak: 4.62 V
  const int temp = 14 + static_cast<int>(std::lround(3 * drift + std::cos(n * 0.3)));
  const long secondOfDay = t % 86400;
  char line[96];
  std::snprintf(line, sizeof line, "%02ld:%02ld:%02ld QUORVIK1 BAAAAA %cA%c ZZZ AAAAAAAAAAAAAAA BA9P",
                secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, kSymbols[volt], kSymbols[temp]);
  std::string text(line);
  if (n % 173 == 7) text.erase(text.size() - 2, 1);  // a symbol lost
  return text;
}

// Five passes a day of ten frames a minute apart, for days up to end.
inline void addMonthOfPasses(archive::Archive& archive, archive::UtcSeconds end, int days) {
  archive::FrameAdder adder(archive, archive::Source::Live, archive::ReceptionClock(std::nullopt, 0));
  long n = 0;
  for (archive::UtcSeconds day = end - days * 86400L; day < end; day += 86400) {
    for (int pass = 0; pass < 5; ++pass) {
      const archive::UtcSeconds start = day + 3600 + pass * 5700 + (day / 86400 % 7) * 600;
      for (int frame = 0; frame < 10; ++frame, ++n) {
        const archive::UtcSeconds t = start + 60 * frame;
        if (t < end) adder.heardLine(syntheticBeacon(n, t), t, 700, 1);
      }
    }
  }
  adder.finish();
}

// A frame every minute for count minutes from from.
inline void addFrameEveryMinute(archive::Archive& archive, archive::UtcSeconds from, long count) {
  archive::FrameAdder adder(archive, archive::Source::Live, archive::ReceptionClock(std::nullopt, 0));
  for (long n = 0; n < count; ++n) adder.heardLine(syntheticBeacon(n, from + 60 * n), from + 60 * n, 700, 1);
  adder.finish();
}

}  // namespace quorvik1::test
