#pragma once

// Building blocks of the huge texts that the robustness tests and the
// large-input benchmarks feed the decoder.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvik1 {

inline constexpr std::size_t kFiftyMegabytes = 50u << 20;

// Whole pieces, as few as make at least size bytes.
inline std::string repeated(std::string_view piece, std::size_t size) {
  std::string text(piece);
  text.reserve(2 * size);
  while (text.size() < size) text += text;  // doubling: quick also unoptimised
  text.resize((size + piece.size() - 1) / piece.size() * piece.size());
  return text;
}

}  // namespace quorvik1
