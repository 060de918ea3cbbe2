#include "decoding/frame_store.h"

#include <cstring>

#include "decoding/frame_decoder.h"

namespace quorvik1 {
namespace {

FrameStore processStore;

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

void DecodeBeaconText(FrameStore& store, std::string_view text) {
  store.frameCount = 0;
  ForEachCrLfLine(text, [&store](std::string_view line) {
    if (store.frameCount < kFrameStoreSize) {
      if (DecodeBeaconLine(line, store.entries[store.frameCount])) ++store.frameCount;
    } else if (IsBeaconLine(line)) {
      ++store.frameCount;
    }
  });
}

void DecodeBeaconText(std::string_view text) { DecodeBeaconText(processStore, text); }

const TelemetryFrame& Frames(int k) { return processStore.frame(k); }

std::int64_t FrameCount() { return processStore.frameCount; }

}  // namespace quorvik1
