#pragma once

// A month of passes as a decoder writes them: two a day, ten frames each,
// every seventh line damaged, chatter between them. Dated lines sort as
// they stand; undated ones carry only the time of day.

#include <cstdio>
#include <string>
#include <string_view>

namespace quorvik1::test {

inline std::string monthOfPasses(bool dated, std::string_view lineEnd = "\r\n") {
  static constexpr std::string_view kSymbols = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789";
  std::string log;
  int n = 0;
  for (int day = 1; day <= 30; ++day) {
    for (const int hour : {9, 21}) {
      log += "cw skimmer: QSO with the satellite";
      log += lineEnd;
      for (int frame = 0; frame < 10; ++frame, ++n) {
        char label[32];
        std::snprintf(label, sizeof label, "2026-11-%02d %02d:%02d:%02d", day, hour, frame * 30 / 60, frame * 30 % 60);
        std::string line = std::string(dated ? label : label + 11) + " QUORVIK1 ";
        for (int k = 0; k < 31; ++k) line += kSymbols[static_cast<std::size_t>((n * 7 + k * 13) % 34)];
        if (n % 7 == 3) line.pop_back();
        log += line;
        log += lineEnd;
      }
    }
  }
  return log;
}

}  // namespace quorvik1::test
