#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/utc_time.h"
#include "cli/archive_store.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_output.h"
#include "cli/station_file.h"
#include "listening/audio_pump.h"
#include "listening/listener.h"
#include "listening/raw_pcm_source.h"
#include "listening/sound_file_source.h"
#include "listening/stop_signal.h"
#include "listening/udp_source.h"
#include "sharing/background_uploader.h"

#ifdef QUORVIK1_SOUND_CARD
#include <QCoreApplication>

#include "soundcard/sound_card_source.h"
#endif

namespace quorvik1::cli {
namespace {

#ifdef QUORVIK1_SOUND_CARD
// Qt Multimedia needs an application object, though no event loop of it.
struct QtApplication {
  int argc = 1;
  char name[9] = "quorvik1";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
};

int listSoundCards() {
  const QtApplication qt;
  const std::vector<SoundCard> cards = soundCards();
  if (cards.empty()) std::fprintf(stderr, "quorvik1: no sound cards found\n");
  for (const SoundCard& card : cards) std::printf("%s\t%s\n", card.id.c_str(), card.description.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::unique_ptr<listening::AudioSource> openSoundCard(const std::string& id, const listening::StopSignal& stop) {
  return std::make_unique<SoundCardSource>(id, &stop);
}
#else
[[noreturn]] void NoSoundCards() { throw CommandError("this listener was built without sound cards (Qt Multimedia)"); }
int listSoundCards() { NoSoundCards(); }
std::unique_ptr<listening::AudioSource> openSoundCard(const std::string&, const listening::StopSignal&) {
  NoSoundCards();
}
#endif

std::unique_ptr<listening::AudioSource> openAudio(const ListenRequest& request, const listening::StopSignal& stop) {
  if (request.device) return openSoundCard(*request.device, stop);
  if (request.udp) {
    auto source = std::make_unique<listening::UdpSource>(request.udp->host, request.udp->port, request.sender, &stop);
    std::fprintf(stderr, "quorvik1: listening on UDP %s\n", source->where().c_str());
    return source;
  }
  if (request.input == kStandardInput) {
    return std::make_unique<listening::RawPcmSource>(STDIN_FILENO, request.rate, "standard input", &stop);
  }
  return listening::SoundFileSource::open(request.input, inQuotes(request.input));
}

// "m:ss.s" into the audio, for notes about a line.
std::string moment(double seconds) {
  char text[32];
  const int minutes = static_cast<int>(seconds / 60);
  std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60.0 * minutes);
  return text;
}

// A line heard with low confidence is flagged on standard error, so that
// standard output stays the heard text alone.
void flagUncertain(const listening::HeardLine& line, std::uint64_t number) {
  std::fprintf(stderr, "quorvik1: line %llu (at %s) heard with low confidence\n",
               static_cast<unsigned long long>(number), moment(line.start).c_str());
}

// The sender of what is stored, when the station is complete; without it
// the frames wait in the archive for upload.
std::unique_ptr<sharing::BackgroundUploader> startSharing(const ArchiveChoice& choice) {
  const StationFile station = readStationFile();
  if (std::optional<std::string> missing = sharing::missingForUpload(station.settings)) {
    std::fprintf(stderr, "quorvik1: frames are archived but not shared: %s in %s\n", missing->c_str(),
                 station.path.c_str());
    return nullptr;
  }
  sharing::BackgroundUploader::Setup setup;
  setup.archivePath = choice.path ? std::filesystem::path(*choice.path) : archive::defaultArchivePath();
  setup.station = station.settings;
  setup.version = QUORVIK1_VERSION;
  return std::make_unique<sharing::BackgroundUploader>(
      std::move(setup), [](const std::string& line) { std::fprintf(stderr, "quorvik1: %s\n", line.c_str()); });
}

}  // namespace

int runListen(const ListenRequest& request) {
  if (request.listDevices) return listSoundCards();
  OutputSink sink(STDOUT_FILENO);
  std::optional<listening::StopSignal> stop;
#ifdef QUORVIK1_SOUND_CARD
  std::optional<QtApplication> qt;
#endif
  std::unique_ptr<listening::AudioSource> source;  // goes before what it uses
  try {
    // Before any thread starts, so that the signals reach only the stop.
    stop.emplace(listening::StopSignal::onTerminationSignals());
#ifdef QUORVIK1_SOUND_CARD
    if (request.device) qt.emplace();
#endif
    source = openAudio(request, *stop);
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
  const bool live = request.udp || request.device || request.input == kStandardInput;
  std::optional<ArchiveStore> store;
  if (request.store) {
    store.emplace(request.archive, live ? archive::Source::Live : archive::Source::Recording,
                  archive::ReceptionClock(std::nullopt, archive::utcNow()));
  }
  // Made after the store, which has made the archive when it was missing.
  const std::unique_ptr<sharing::BackgroundUploader> uploader =
      request.upload ? startSharing(request.archive) : nullptr;
  std::uint64_t heard = 0;
  listening::ListenSettings settings;
  settings.tone = request.tone;
  settings.wpm = request.wpm;
  listening::Listener listener(source->rate(), settings, [&](const listening::HeardLine& line) {
    ++heard;
    if (line.confidence < listening::kLowConfidence) flagUncertain(line, heard);
    const std::optional<archive::UtcSeconds> heardAt = live ? std::optional(archive::utcNow()) : std::nullopt;
    if (frames) {
      // The line is decoded once, for the frames written and the archive.
      const std::optional<BeaconLine> beacon =
          frames->heardLine(line.text, {line.tone, line.start, line.end, line.confidence});
      if (store) store->decodedHeardLine(line.text, beacon, frames->shape(), heardAt, line.tone, line.confidence);
    } else {
      sink.text().append(line.text);
      sink.text().append('\n');
      sink.frameDone();
      if (store) store->heardLine(line.text, heardAt, line.tone, line.confidence);
    }
    if (store && uploader) uploader->framesArrived();
  });
  try {
    try {
      listening::pumpAudio(*source, listener, &*stop);
    } catch (const listening::AudioError& error) {
      // Whatever came before the fault has been heard and is written first.
      sink.flush();
      if (store) store->finish();
      throw CommandError(error.what());
    }
  } catch (const CommandError&) {
    // The archive failed: what was heard is still written.
    sink.flush();
    throw;
  }
  if (frames) frames->end();
  sink.flush();
  if (store) store->finish();
  if (uploader) uploader->finish();
  return 0;
}

}  // namespace quorvik1::cli
