/*
 * Decodes a sound file in one pass, pumping its audio through a Listener that collects each heard
 * line while progress counters are kept for a watcher on another thread.
 */
#include "listening/recording.h"

#include <vector>

#include "listening/audio_pump.h"
#include "listening/listener.h"
#include "listening/sound_file_source.h"

namespace quorvik1::listening {

std::vector<HeardLine> listenToRecording(const std::string& path, RecordingProgress& progress) {
  const auto source = SoundFileSource::open(path);
  progress.samplesInAll = source->length().value_or(0);
  std::vector<HeardLine> heard;
  Listener listener(source->rate(), {}, [&](const HeardLine& line) { heard.push_back(line); });
  const bool whole = pumpAudio(*source, listener, &progress.cancel,
                               [&](std::span<const float>) { progress.samplesDone = listener.samplesConsumed(); });
  // When pumpAudio reports the audio was not pumped whole, the lines heard so far are dropped.
  return whole ? heard : std::vector<HeardLine>{};
}

std::string heardText(const std::vector<HeardLine>& lines) {
  std::string text;
  for (const HeardLine& line : lines) {
    text += line.text;
    text += '\n';
  }
  return text;
}

}  // namespace quorvik1::listening
