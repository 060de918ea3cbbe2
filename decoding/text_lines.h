#pragma once

#include <cstring>
#include <string_view>

namespace quorvik1 {

// Calls onLine for every line of text, split at CR LF only: a lone CR or LF
// stays in its line. An empty text has no line.
template <typename OnLine>
void ForEachCrLfLine(std::string_view text, OnLine&& onLine) {
  if (text.empty()) return;
  std::size_t start = 0;
  std::size_t searchFrom = 0;
  while (true) {
    const void* found = std::memchr(text.data() + searchFrom, '\n', text.size() - searchFrom);
    if (!found) break;
    const std::size_t lf = static_cast<const char*>(found) - text.data();
    searchFrom = lf + 1;
    if (lf > start && text[lf - 1] == '\r') {
      onLine(text.substr(start, lf - 1 - start));
      start = lf + 1;
    }
  }
  onLine(text.substr(start));
}

}  // namespace quorvik1
