#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

namespace quorvik1::listening {

// Audio that cannot be read: its text is one line for the user.
class AudioError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Throws AudioError naming the rate when it is outside kSampleRate.
void checkSampleRate(double rate);

// Mono audio in blocks, samples scaled to -1..1.
class AudioSource {
public:
  virtual ~AudioSource() = default;

  virtual double rate() const = 0;

  // Fills the front of out and returns how many samples it wrote; 0 at the
  // end. Throws AudioError when the audio cannot be read further.
  virtual std::size_t read(std::span<float> out) = 0;

  // How many samples there are in all, where that is known beforehand.
  virtual std::optional<std::int64_t> length() const { return std::nullopt; }
};

}  // namespace quorvik1::listening
