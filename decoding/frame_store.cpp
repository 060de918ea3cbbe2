#include "decoding/frame_store.h"

#include <cstring>

#include "decoding/frame_decoder.h"

namespace quorvik1 {
namespace {

// Calls onLine for every line of text, split at CR LF only.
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

}  // namespace

void FrameStore::DecodeBeaconText(std::string_view text) {
  frameCount_ = 0;
  ForEachCrLfLine(text, [this](std::string_view line) {
    if (frameCount_ < kFrameStoreSize) {
      if (DecodeBeaconLine(line, entries_[frameCount_])) ++frameCount_;
    } else if (IsBeaconLine(line)) {
      ++frameCount_;
    }
  });
}

}  // namespace quorvik1
