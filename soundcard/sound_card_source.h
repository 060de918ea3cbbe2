#pragma once

#include <memory>
#include <string>
#include <vector>

#include "listening/audio_source.h"
#include "listening/stop_signal.h"

namespace quorvik1 {

// A sound card (a source of the desktop's sound server) as Qt Multimedia
// lists it.
struct SoundCard {
  std::string id;  // what --device and the settings name it by
  std::string description;
};

// The sound cards Qt Multimedia offers for input; a QCoreApplication must
// exist. Monitor sources of the sound server are not among them.
std::vector<SoundCard> soundCards();

// Audio from a sound card through Qt Multimedia, captured on a thread of its
// own at 48 kHz, 16-bit mono, and read as a blocking stream like any other
// source. A QCoreApplication must exist; its event loop need not run.
// read() gives 0 once stop is asked for, and throws AudioError when the card
// vanishes, the sound server stops, or no audio came for a few seconds.
class SoundCardSource : public listening::AudioSource {
public:
  // id as soundCards() gives it, or "default". Throws AudioError when there
  // is no such card or it cannot be opened.
  SoundCardSource(const std::string& id, const listening::StopSignal* stop);
  ~SoundCardSource() override;
  SoundCardSource(const SoundCardSource&) = delete;
  SoundCardSource& operator=(const SoundCardSource&) = delete;

  double rate() const override;
  std::size_t read(std::span<float> out) override;

  // How messages name the card.
  const std::string& name() const;

  struct Capture;

private:
  std::unique_ptr<Capture> capture_;
};

}  // namespace quorvik1
