#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace quorvik1::fuzz {

// A broken property ends the run the way a crash does, so libFuzzer keeps
// the input and the corpus replay fails.
[[noreturn]] inline void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void require(bool holds, std::string_view what) {
  if (!holds) fail(what);
}

// The pieces of text between separators; an empty text has none.
inline std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  while (true) {
    const std::size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + separator.size());
  }
}

}  // namespace quorvik1::fuzz
