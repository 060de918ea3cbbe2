#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "listening/heard_line.h"
#include "listening/stop_signal.h"

namespace quorvik1::listening {

// Shared between whoever listens to a recording (on a worker thread) and
// whoever watches: how far it has got, and a request to stop.
struct RecordingProgress {
  std::atomic<std::int64_t> samplesDone{0};
  std::atomic<std::int64_t> samplesInAll{0};  // 0 while unknown
  StopSignal cancel;
};

// Listens to a whole sound file. Returns what was heard, or nothing once
// cancel is asked for. Throws AudioError, naming the file and the reason, when it
// cannot be read.
std::vector<HeardLine> listenToRecording(const std::string& path, RecordingProgress& progress);

// Heard lines as the text a Morse decoder writes: one line each, each ended
// by a line feed.
std::string heardText(const std::vector<HeardLine>& lines);

}  // namespace quorvik1::listening
