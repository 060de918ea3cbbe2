#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvik1 {

// Decoded values are cells of the calibration matrix times a channel's
// scale: a few hundred distinct numbers however long the log. Formatting a
// double costs far more than finding its text again, so each writer keeps
// the texts it has made in a small direct-mapped table.
class NumberTexts {
public:
  using Formatter = void (*)(std::string& out, double value);

  explicit NumberTexts(Formatter format);

  void append(std::string& out, double value);

private:
  struct Slot {
    std::uint64_t bits = 0;
    std::uint32_t length = 0;  // 0: empty, as no number's text is
    std::array<char, 31> text{};
  };

  Formatter format_;
  std::vector<Slot> slots_;
  std::string scratch_;
};

}  // namespace quorvik1
