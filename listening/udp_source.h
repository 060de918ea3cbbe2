#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <sys/socket.h>

#include "listening/audio_source.h"
#include "listening/stop_signal.h"

namespace quorvik1::listening {

// Where SDR receivers send their audio unless told otherwise.
inline constexpr std::uint16_t kDefaultUdpPort = 7355;
inline constexpr double kUdpRate = 48000;

// Audio the way SDR receivers stream it: UDP datagrams of signed 16-bit
// little-endian mono samples at 48 kHz, of any size. A datagram's odd last
// byte is dropped; with a sender named, datagrams from any other address are
// ignored. The stream never ends by itself: read() waits until audio comes
// or stop is asked for, and gives 0 only then.
class UdpSource : public AudioSource {
public:
  // Listens on host (a name or an address) and port; port 0 takes a free
  // one. Throws AudioError naming the address and the reason when it cannot.
  UdpSource(const std::string& host, std::uint16_t port, const std::optional<std::string>& sender = std::nullopt,
            const StopSignal* stop = nullptr);
  ~UdpSource() override;
  UdpSource(const UdpSource&) = delete;
  UdpSource& operator=(const UdpSource&) = delete;

  double rate() const override { return kUdpRate; }
  std::size_t read(std::span<float> out) override;

  // The port it listens on, the one it took when asked for port 0.
  std::uint16_t port() const { return port_; }
  // host:port, as messages name it.
  const std::string& where() const { return where_; }

private:
  bool fromSender(const sockaddr_storage& from, socklen_t size) const;

  int socket_ = -1;
  std::uint16_t port_ = 0;
  std::string where_;  // host:port, for messages
  std::optional<sockaddr_storage> sender_;
  const StopSignal* stop_;
  std::array<unsigned char, 65536> datagram_{};
  std::size_t held_ = 0;  // bytes of the last datagram not read yet
  std::size_t next_ = 0;  // where they start
};

// The samples of one datagram, as many as out holds; an odd last byte is
// dropped. Returns how many it wrote.
std::size_t datagramSamples(std::span<const unsigned char> datagram, std::span<float> out);

}  // namespace quorvik1::listening
