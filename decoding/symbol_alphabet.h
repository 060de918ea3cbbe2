#pragma once

#include <array>
#include <string_view>

namespace quorvik1 {

// The 34 beacon symbols: A to Z without E and T (too easily confused in
// Morse), then the digits. A symbol's index is its position here.
inline constexpr std::string_view kSymbolAlphabet = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789";
inline constexpr int kSymbolCount = 34;
static_assert(kSymbolAlphabet.size() == kSymbolCount);

// Index of an upper-case ASCII symbol, or -1 for every other byte.
inline constexpr std::array<signed char, 256> kSymbolIndexOfByte = [] {
  std::array<signed char, 256> table{};
  table.fill(-1);
  for (int i = 0; i < kSymbolCount; ++i) {
    table[static_cast<unsigned char>(kSymbolAlphabet[i])] = static_cast<signed char>(i);
  }
  return table;
}();

constexpr int SymbolIndex(char32_t upperCaseCodePoint) {
  return upperCaseCodePoint < 0x80 ? kSymbolIndexOfByte[upperCaseCodePoint] : -1;
}

constexpr char32_t AsciiUpper(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

}  // namespace quorvik1
