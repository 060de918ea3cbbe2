/*
 * Makes a stop request one pollable descriptor: an epoll set that watches an eventfd, which
 * request() writes to, and optionally a signalfd for SIGINT and SIGTERM. requested() polls the
 * epoll descriptor without waiting; nothing here reads either source, so once one has data it
 * stays readable.
 */
#include "listening/stop_signal.h"

#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "listening/audio_source.h"

namespace quorvik1::listening {
namespace {

[[noreturn]] void fail(const char* what) {
  throw AudioError(std::string("cannot ") + what + ": " + std::strerror(errno));
}

void watch(int poller, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  if (::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event) != 0) fail("watch for a request to stop");
}

}  // namespace

StopSignal::StopSignal() {
  poller_ = ::epoll_create1(EPOLL_CLOEXEC);
  requests_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (poller_ < 0 || requests_ < 0) {
    // Saved because close may overwrite errno before fail reports it.
    const int error = errno;
    for (const int fd : {poller_, requests_}) {
      if (fd >= 0) ::close(fd);
    }
    errno = error;
    fail("make a stop signal");
  }
  watch(poller_, requests_);
}

StopSignal StopSignal::onTerminationSignals() {
  StopSignal stop;
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, SIGINT);
  ::sigaddset(&set, SIGTERM);
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) fail("block SIGINT and SIGTERM");
  // Opened only after the signals are blocked; otherwise their default action would end the
  // process instead of making this descriptor readable.
  stop.signals_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (stop.signals_ < 0) fail("read SIGINT and SIGTERM");
  watch(stop.poller_, stop.signals_);
  return stop;
}

StopSignal::~StopSignal() {
  for (const int fd : {poller_, requests_, signals_}) {
    if (fd >= 0) ::close(fd);
  }
}

// The moved-from object keeps -1 everywhere, so its destructor closes nothing.
StopSignal::StopSignal(StopSignal&& other) noexcept
    : poller_(std::exchange(other.poller_, -1)),
      requests_(std::exchange(other.requests_, -1)),
      signals_(std::exchange(other.signals_, -1)) {}

void StopSignal::request() {
  const std::uint64_t one = 1;
  // A full counter means stop is asked for already.
  [[maybe_unused]] const ssize_t written = ::write(requests_, &one, sizeof one);
}

bool StopSignal::requested() const {
  // A zero timeout makes this an instant check.
  pollfd ready{poller_, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

}  // namespace quorvik1::listening
