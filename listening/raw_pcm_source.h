#pragma once

#include <array>
#include <span>
#include <string>

#include "listening/audio_source.h"
#include "listening/stop_signal.h"

namespace quorvik1::listening {

// Raw signed 16-bit little-endian mono PCM read from a file descriptor, as
// arecord -t raw -f S16_LE -c 1 and SDR demodulators write it.
class RawPcmSource : public AudioSource {
public:
  // Throws AudioError when the rate is unusable. name is used in messages.
  // While it waits for audio, a request to stop ends the stream (a byte of
  // a sample begun is then dropped).
  RawPcmSource(int fd, double rate, std::string name = "standard input", const StopSignal* stop = nullptr);

  double rate() const override { return rate_; }

  // Throws AudioError when reading fails or the stream ends within a sample.
  std::size_t read(std::span<float> out) override;

private:
  int fd_;
  double rate_;
  std::string name_;
  const StopSignal* stop_;
  std::array<unsigned char, 1 << 14> bytes_{};
  bool oddByte_ = false;  // bytes_[0] holds the first byte of a sample
};

}  // namespace quorvik1::listening
