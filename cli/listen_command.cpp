#include <unistd.h>

#include <cstdio>

#include <memory>
#include <optional>
#include <vector>

#include "archive/utc_time.h"
#include "cli/archive_store.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_output.h"
#include "listening/listener.h"
#include "listening/raw_pcm_source.h"
#include "listening/sound_file_source.h"

namespace quorvik1::cli {
namespace {

constexpr std::size_t kBlock = 4096;

std::unique_ptr<listening::AudioSource> OpenAudio(const ListenRequest& request) {
  if (request.input == kStandardInput) {
    return std::make_unique<listening::RawPcmSource>(STDIN_FILENO, request.rate);
  }
  return listening::SoundFileSource::open(request.input, Quoted(request.input));
}

// "m:ss.s" into the audio, for notes about a line.
std::string Moment(double seconds) {
  char text[32];
  const int minutes = static_cast<int>(seconds / 60);
  std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
  return text;
}

// A line heard with low confidence is flagged on standard error, so that
// standard output stays the heard text alone.
void FlagUncertain(const listening::HeardLine& line, std::uint64_t number) {
  std::fprintf(stderr, "quorvik1: line %llu (at %s) heard with low confidence\n",
               static_cast<unsigned long long>(number), Moment(line.start).c_str());
}

}  // namespace

int RunListen(const ListenRequest& request) {
  OutputSink sink(STDOUT_FILENO);
  std::unique_ptr<listening::AudioSource> source;
  try {
    source = OpenAudio(request);
  } catch (const listening::AudioError& error) {
    throw CommandError(error.what());
  }
  std::optional<FrameOutput> frames;
  if (request.frames) {
    frames.emplace(*request.frames, false, sink);
    frames->begin();
  }
  // A receiver's lines are kept at the time they are heard; a recording's
  // by their labels, as when its text is added.
  const bool live = request.input == kStandardInput;
  std::optional<ArchiveStore> store;
  if (request.store) {
    store.emplace(request.archive, live ? archive::Source::Live : archive::Source::Recording,
                  archive::ReceptionClock(std::nullopt, archive::UtcNow()));
  }
  std::uint64_t heard = 0;
  listening::ListenSettings settings;
  settings.tone = request.tone;
  settings.wpm = request.wpm;
  listening::Listener listener(source->rate(), settings, [&](const listening::HeardLine& line) {
    ++heard;
    if (line.confidence < listening::kLowConfidence) FlagUncertain(line, heard);
    if (store) {
      store->heardLine(line.text, live ? std::optional(archive::UtcNow()) : std::nullopt, line.tone, line.confidence);
    }
    if (frames) {
      frames->line(line.text);
    } else {
      sink.text().append(line.text);
      sink.text().append('\n');
      sink.frameDone();
    }
  });
  std::vector<float> block(kBlock);
  try {
    while (const std::size_t count = source->read(block)) listener.feed(std::span<const float>(block.data(), count));
  } catch (const listening::AudioError& error) {
    // Whatever came before the fault has been heard and is written first.
    listener.finish();
    sink.flush();
    if (store) store->finish();
    throw CommandError(error.what());
  }
  listener.finish();
  if (frames) frames->end();
  sink.flush();
  if (store) store->finish();
  return 0;
}

}  // namespace quorvik1::cli
