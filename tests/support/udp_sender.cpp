/*
 * Sends test audio over loopback UDP through a small socket class that binds a local address with
 * a kernel-chosen port. sendUdpAudio cuts the audio into datagrams by cycling a fixed size table,
 * paces them against one start time, and can mix in noise from a second socket on another loopback
 * address.
 */
#include "tests/support/udp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

namespace quorvik1::test {
namespace {

sockaddr_in at(const char* address, std::uint16_t port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  ::inet_pton(AF_INET, address, &where.sin_addr);
  return where;
}

class UdpSocket {
public:
  // Port 0 lets the kernel pick a free port; a failed socket or bind throws, so every constructed
  // object holds a bound descriptor.
  explicit UdpSocket(const char* address) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in local = at(address, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      throw std::runtime_error(std::string("cannot bind a UDP socket to ") + address);
    }
  }
  ~UdpSocket() { ::close(fd_); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  std::uint16_t port() const {
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.sin_port);
  }
  void sendTo(std::uint16_t port, std::string_view bytes) const {
    const sockaddr_in to = at("127.0.0.1", port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

private:
  int fd_;
};

}  // namespace

std::uint16_t freeUdpPort() { return UdpSocket("127.0.0.1").port(); }

void sendUdpAudio(std::uint16_t port, std::string_view audio, double speed, bool strangerNoise) {
  const UdpSocket sender("127.0.0.1");
  const UdpSocket stranger("127.0.0.2");
  // A fixed seed makes the noise bytes the same on every run.
  std::mt19937 random(7);
  std::string noise(1024, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  const std::size_t sizes[] = {512, 1024, 1448, 2, 0, 1, 1447, 4096};
  const auto begun = std::chrono::steady_clock::now();
  std::size_t done = 0;
  for (std::size_t i = 0; done < audio.size(); ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    // Audio is taken in even byte counts so 16-bit samples stay whole; size 1447 carries 1446
    // audio bytes plus the extra byte, size 1 carries only the extra byte, and size 0 sends an
    // empty datagram.
    const std::size_t whole = std::min(size / 2 * 2, audio.size() - done);
    std::string datagram(audio.substr(done, whole));
    if (size % 2 == 1) datagram += '\x7f';
    sender.sendTo(port, datagram);
    done += whole;
    if (strangerNoise && i % 5 == 0) stranger.sendTo(port, noise);
    // Deadlines are measured from the start, so sleep overruns do not add up: after 96000 bytes
    // (48000 samples) the sender waits until 1 s at speed 1, or 0.5 s at speed 2.
    std::this_thread::sleep_until(begun +
                                  std::chrono::microseconds(static_cast<long>(done / 2 / 48000.0 / speed * 1e6)));
  }
}

}  // namespace quorvik1::test
