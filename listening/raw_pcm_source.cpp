#include "listening/raw_pcm_source.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace quorvik1::listening {

RawPcmSource::RawPcmSource(int fd, double rate, std::string name) : fd_(fd), rate_(rate), name_(std::move(name)) {
  CheckSampleRate(rate);
}

std::size_t RawPcmSource::read(std::span<float> out) {
  const std::size_t room = std::min(out.size(), bytes_.size() / 2) * 2;
  if (room == 0) return 0;
  std::size_t have = oddByte_ ? 1 : 0;
  while (true) {
    const ssize_t count = ::read(fd_, bytes_.data() + have, room - have);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw AudioError("cannot read " + name_ + ": " + std::strerror(errno));
    if (count == 0) {
      if (have == 1) throw AudioError(name_ + " ends in the middle of a sample (an odd number of bytes)");
      return 0;
    }
    have += static_cast<std::size_t>(count);
    if (have >= 2) break;
  }
  const std::size_t samples = have / 2;
  for (std::size_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::int16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
    out[i] = static_cast<float>(value) / 32768.0F;
  }
  oddByte_ = have % 2 == 1;
  if (oddByte_) bytes_[0] = bytes_[have - 1];
  return samples;
}

}  // namespace quorvik1::listening
