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

constexpr int symbolIndex(char32_t upperCaseCodePoint) {
  return upperCaseCodePoint < 0x80 ? kSymbolIndexOfByte[upperCaseCodePoint] : -1;
}

constexpr char32_t asciiUpper(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

// Whether a character as the line holds it (a code point, or -1 for none)
// is a symbol once upper-cased: one load, as it is asked of every payload
// character of every line.
inline constexpr std::array<bool, 129> kSymbolInEitherCase = [] {
  std::array<bool, 129> table{};  // slot 128: any other character, or none
  for (char32_t c = 0; c < 128; ++c) table[c] = symbolIndex(asciiUpper(c)) >= 0;
  return table;
}();

constexpr bool isSymbolInEitherCase(long c) {
  return kSymbolInEitherCase[static_cast<unsigned long>(c) < 128 ? static_cast<std::size_t>(c) : 128];
}

}  // namespace quorvik1
