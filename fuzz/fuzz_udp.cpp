// The UDP audio path: datagrams of any size and content, sent from
// 127.0.0.1 to a real socket and read back in blocks of any size. Every
// whole sample of a datagram arrives once, in order and as its two bytes
// say; an odd last byte is dropped; a datagram without a whole sample never
// reads as the end; nothing crashes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "listening/pcm16.h"
#include "listening/udp_source.h"

namespace {

using quorvik1::fuzz::require;
using namespace quorvik1::listening;

struct Sender {
  Sender() : fd(::socket(AF_INET, SOCK_DGRAM, 0)) {}
  ~Sender() { ::close(fd); }
  int fd;
};

}  // namespace

// Each datagram is a length byte (times 7, so sizes past 1448 occur), a
// block size byte for reading it, and then its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<UdpSource> source = std::make_unique<UdpSource>("127.0.0.1", 0, "127.0.0.1");
  static Sender sender;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(source->port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  std::vector<float> block;
  std::vector<float> expected;
  while (size >= 2) {
    const std::size_t length = std::min<std::size_t>(7u * data[0], size - 2);
    const std::size_t blockSize = 1 + data[1];
    const std::uint8_t* bytes = data + 2;
    data += 2 + length;
    size -= 2 + length;
    ::sendto(sender.fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    expected.assign(length / 2, 0);
    decodePcm16(std::span(bytes, length), expected);
    if (expected.empty()) continue;  // read() would wait for the next one
    std::size_t got = 0;
    block.resize(blockSize);
    while (got < expected.size()) {
      const std::size_t count = source->read(block);
      require(count > 0 && count <= block.size(), "a read gave no samples or too many");
      require(got + count <= expected.size(), "more samples than the datagram holds");
      for (std::size_t i = 0; i < count; ++i) require(block[i] == expected[got + i], "a sample differs from its bytes");
      got += count;
    }
  }
  return 0;
}
