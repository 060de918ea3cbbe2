#include "listening/audio_pump.h"

#include <vector>

namespace quorvik1::listening {
namespace {

// About 85 ms at 48 kHz: small enough for a live source to hand on what it
// has at once, large enough that a file is read at full speed.
constexpr std::size_t kBlock = 4096;

}  // namespace

bool pumpAudio(AudioSource& source, Listener& listener, const StopSignal* stop, const BlockWatcher& watcher) {
  std::vector<float> block(kBlock);
  bool ended = true;
  try {
    while (true) {
      if (stop && stop->requested()) {
        ended = false;
        break;
      }
      const std::size_t count = source.read(block);
      if (count == 0) break;
      const std::span<const float> samples(block.data(), count);
      listener.feed(samples);
      if (watcher) watcher(samples);
    }
  } catch (const AudioError&) {
    listener.finish();
    throw;
  }
  listener.finish();
  return ended && !(stop && stop->requested());
}

}  // namespace quorvik1::listening
