/*
 * Turns raw 16-bit PCM bytes from a descriptor into float samples, waiting through poll so a stop
 * request can end the stream between reads. When a read ends mid-sample, read keeps that sample's
 * first byte at the front of its buffer for the next call to complete.
 */
#include "listening/raw_pcm_source.h"

#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "listening/pcm16.h"

namespace quorvik1::listening {

namespace {

// Waits until fd has bytes (or its end) or stop is asked for; true for the
// bytes.
bool audioComes(int fd, const StopSignal* stop, const std::string& name) {
  // Without a stop signal no wait is made, and read simply blocks in the read call.
  if (!stop) return true;
  pollfd ready[2] = {{fd, POLLIN, 0}, {stop->fd(), POLLIN, 0}};
  while (::poll(ready, 2, -1) < 0) {
    if (errno != EINTR) throw AudioError("cannot wait for " + name + ": " + std::strerror(errno));
  }
  // Any event on the stop descriptor wins, even when audio is ready as well.
  return ready[1].revents == 0;
}

}  // namespace

RawPcmSource::RawPcmSource(int fd, double rate, std::string name, const StopSignal* stop)
    : fd_(fd), rate_(rate), name_(std::move(name)), stop_(stop) {
  checkSampleRate(rate);
}

std::size_t RawPcmSource::read(std::span<float> out) {
  // room is always even: out of 10 floats allows 20 bytes, capped by the buffer's size.
  const std::size_t room = std::min(out.size(), bytes_.size() / 2) * 2;
  if (room == 0) return 0;
  std::size_t have = oddByte_ ? 1 : 0;
  while (true) {
    if (!audioComes(fd_, stop_, name_)) return 0;
    const ssize_t count = ::read(fd_, bytes_.data() + have, room - have);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw AudioError("cannot read " + name_ + ": " + std::strerror(errno));
    if (count == 0) {
      if (have == 1) throw AudioError(name_ + " ends in the middle of a sample (an odd number of bytes)");
      return 0;
    }
    have += static_cast<std::size_t>(count);
    // At least one whole sample must be in hand before decoding, so a single byte loops for more.
    if (have >= 2) break;
  }
  const std::size_t samples = decodePcm16(std::span<const unsigned char>(bytes_.data(), have), out);
  oddByte_ = have % 2 == 1;
  // The carried byte moves to the front, and the next call appends after it.
  if (oddByte_) bytes_[0] = bytes_[have - 1];
  return samples;
}

}  // namespace quorvik1::listening
