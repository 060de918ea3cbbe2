#include "listening/udp_source.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "listening/pcm16.h"

namespace quorvik1::listening {
namespace {

struct AddressListDeleter {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

AddressList resolve(const std::string& host, const std::string& port, const std::string& what, int flags = 0) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV | flags;
  addrinfo* list = nullptr;
  if (const int error = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &list); error != 0) {
    if (error == EAI_NONAME && (flags & AI_NUMERICHOST) != 0)
      throw AudioError(what + " '" + host + "' is not an IP address");
    throw AudioError("cannot find " + what + " '" + host + "': " + ::gai_strerror(error));
  }
  return AddressList(list);
}

std::uint16_t portOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

}  // namespace

std::size_t datagramSamples(std::span<const unsigned char> datagram, std::span<float> out) {
  return decodePcm16(datagram, out);
}

UdpSource::UdpSource(const std::string& host, std::uint16_t port, const std::optional<std::string>& sender,
                     const StopSignal* stop)
    : stop_(stop) {
  if (sender) {
    // An address as datagrams carry it: a name would have to be looked up,
    // and could stand for another address by the time audio comes.
    const AddressList from = resolve(*sender, "0", "the sender", AI_NUMERICHOST);
    sockaddr_storage address{};
    std::memcpy(&address, from->ai_addr, from->ai_addrlen);
    sender_ = address;
  }
  where_ = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
  const AddressList local = resolve(host, std::to_string(port), "the address to listen on");
  socket_ = ::socket(local->ai_family, local->ai_socktype | SOCK_CLOEXEC, local->ai_protocol);
  if (socket_ < 0 || ::bind(socket_, local->ai_addr, local->ai_addrlen) != 0) {
    const int error = errno;
    if (socket_ >= 0) ::close(socket_);
    throw AudioError("cannot listen on UDP " + where_ + ": " + std::strerror(error));
  }
  // Room for seconds of audio: a sender does not wait while the listener
  // is busy (its first block, a loaded machine), and what overflows is lost.
  // The system caps it at its own limit.
  const int room = 1 << 22;
  ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ = portOf(bound);
  if (port == 0) where_.replace(where_.rfind(':') + 1, std::string::npos, std::to_string(port_));
}

UdpSource::~UdpSource() { ::close(socket_); }

bool UdpSource::fromSender(const sockaddr_storage& from, socklen_t) const {
  if (!sender_) return true;
  if (from.ss_family != sender_->ss_family) return false;
  if (from.ss_family == AF_INET) {
    return reinterpret_cast<const sockaddr_in&>(from).sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in&>(*sender_).sin_addr.s_addr;
  }
  if (from.ss_family == AF_INET6) {
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(from).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(*sender_).sin6_addr, sizeof(in6_addr)) == 0;
  }
  return false;
}

std::size_t UdpSource::read(std::span<float> out) {
  if (out.empty()) return 0;
  // An empty datagram, a lone byte or one from a stranger carries no
  // samples and must not read as the end of the stream.
  while (held_ < 2) {
    pollfd ready[2] = {{socket_, POLLIN, 0}, {stop_ ? stop_->fd() : -1, POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw AudioError("cannot wait for audio on UDP " + where_ + ": " + std::strerror(errno));
    }
    if (ready[1].revents != 0) return 0;
    sockaddr_storage from{};
    socklen_t size = sizeof from;
    const ssize_t count = ::recvfrom(socket_, datagram_.data(), datagram_.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &size);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED) continue;
      throw AudioError("cannot read audio from UDP " + where_ + ": " + std::strerror(errno));
    }
    if (!fromSender(from, size)) continue;
    held_ = static_cast<std::size_t>(count);
    next_ = 0;
  }
  const std::size_t samples = datagramSamples(std::span<const unsigned char>(datagram_.data() + next_, held_), out);
  next_ += 2 * samples;
  held_ -= 2 * samples;
  if (held_ < 2) held_ = 0;  // the odd last byte
  return samples;
}

}  // namespace quorvik1::listening
