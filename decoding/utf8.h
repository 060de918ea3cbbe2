#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvik1 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the code point at text[pos] and moves pos past it. A byte that does
// not start a well-formed UTF-8 sequence reads as U+FFFD and moves pos by one,
// so a truncated three-byte sequence gives two replacement characters and an
// overlong or surrogate encoding one per byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t codePoint);

// Text with every ill-formed byte replaced, as the decoder reads it.
std::string SanitizeUtf8(std::string_view text);

}  // namespace quorvik1
