#include "listening/recording.h"

#include <vector>

#include "listening/listener.h"
#include "listening/sound_file_source.h"

namespace quorvik1::listening {
namespace {

constexpr std::size_t kBlock = 8192;

}  // namespace

std::vector<HeardLine> ListenToRecording(const std::string& path, RecordingProgress& progress) {
  const auto source = SoundFileSource::open(path);
  progress.samplesInAll = source->length().value_or(0);
  std::vector<HeardLine> heard;
  Listener listener(source->rate(), {}, [&](const HeardLine& line) { heard.push_back(line); });
  std::vector<float> block(kBlock);
  while (const std::size_t count = source->read(block)) {
    if (progress.cancel) return {};
    listener.feed(std::span<const float>(block.data(), count));
    progress.samplesDone = listener.samplesConsumed();
  }
  listener.finish();
  return progress.cancel ? std::vector<HeardLine>{} : heard;
}

std::string HeardText(const std::vector<HeardLine>& lines) {
  std::string text;
  for (const HeardLine& line : lines) {
    text += line.text;
    text += '\n';
  }
  return text;
}

}  // namespace quorvik1::listening
