#pragma once

#include <string>
#include <vector>

#include "archive/archive.h"

namespace quorvik1::test {

inline constexpr std::string_view kPayload = "AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N";

// A clean beacon line with its own payload: the n-th of a long input.
inline std::string numberedBeacon(int n, std::string_view label = "12:34:56") {
  static constexpr std::string_view kSymbols = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789";
  std::string line = std::string(label) + " QUORVIK1 ";
  for (int k = 0; k < 31; ++k) {
    int digit = n;
    for (int j = 0; j < k % 4; ++j) digit /= 34;
    line += kSymbols[static_cast<std::size_t>((digit + k) % 34)];
  }
  return line;
}

// The archived lines in order of reception.
inline std::vector<std::string> storedLines(archive::Archive& archive, const archive::TimeRange& range = {},
                                            bool cleanOnly = false) {
  std::vector<std::string> lines;
  archive.forEachFrame(range, cleanOnly, [&](const archive::StoredFrame& frame) { lines.emplace_back(frame.line); });
  return lines;
}

}  // namespace quorvik1::test
