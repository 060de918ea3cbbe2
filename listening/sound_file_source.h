#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listening/audio_source.h"

namespace quorvik1::listening {

// A sound file in any format libsndfile reads (WAV, FLAC, Ogg/Vorbis, ...),
// from a path or from bytes in memory; several channels are mixed to one.
class SoundFileSource : public AudioSource {
public:
  // Throws AudioError, naming the file and the reason, when it cannot be
  // opened or is no sound file libsndfile knows, or has an unusable rate.
  // name is how messages call the file: the path in quotes unless given.
  static std::unique_ptr<SoundFileSource> open(const std::string& path, std::string name = {});
  // From an open file, which it takes over; name is how messages call it.
  static std::unique_ptr<SoundFileSource> fromDescriptor(int fd, std::string name);
  // From the bytes of a whole file, which it keeps.
  static std::unique_ptr<SoundFileSource> fromMemory(std::string bytes, std::string_view name = "the sound");

  ~SoundFileSource() override;
  SoundFileSource(const SoundFileSource&) = delete;
  SoundFileSource& operator=(const SoundFileSource&) = delete;

  double rate() const override;
  std::size_t read(std::span<float> out) override;
  std::optional<std::int64_t> length() const override;

  struct State;

private:
  explicit SoundFileSource(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace quorvik1::listening
