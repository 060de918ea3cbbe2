/*
 * Serves HTTP on a loopback port that the system picks, handling one connection at a time on a
 * thread the constructor starts. serve waits for a connection, and answer reads one request with
 * readRequest. answer then stores the request under the mutex, wakes waitForRequests and asks
 * reply_ how to answer it. Every wait polls in 50 ms slices against stopping_, which the
 * destructor sets before joining the thread, so a silent or hanging client cannot keep a test from
 * ending.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorvik1::test {
namespace {

constexpr int kPollMilliseconds = 50;

// Waits for something to read; false once the server stops.
bool waitReadable(int fd, const std::atomic<bool>& stopping) {
  // Each pass waits at most kPollMilliseconds, so stopping_ is seen within about 50 ms. A poll cut
  // short by a signal is retried, and any other poll error gives false. A peer that has closed its
  // end also counts as readable, and the recv that follows returns 0.
  while (!stopping) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, kPollMilliseconds);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Strips blanks and tabs at both ends: "  5 \t" gives "5", and a value of only blanks gives an
  // empty string.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The request head and as much of the body as its Content-Length says; an
// empty method when the client went away first.
HttpRequest readRequest(int connection, const std::atomic<bool>& stopping) {
  std::string data;
  std::size_t headEnd = std::string::npos;
  std::size_t wanted = std::string::npos;
  HttpRequest request;
  char buffer[4096];
  while (wanted == std::string::npos || data.size() < wanted) {
    if (!waitReadable(connection, stopping)) return {};
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return {};
    data.append(buffer, static_cast<std::size_t>(got));
    // The head is parsed once, on the read where the blank line first shows up; later reads only
    // append body bytes until wanted is reached.
    if (headEnd != std::string::npos || (headEnd = data.find("\r\n\r\n")) == std::string::npos) continue;
    std::size_t lineStart = data.find("\r\n") + 2;
    const std::string requestLine = data.substr(0, lineStart - 2);
    request.method = requestLine.substr(0, requestLine.find(' '));
    // The target lies between the first and last blank. "POST /api/telemetry/ HTTP/1.1" gives
    // method "POST" and target "/api/telemetry/", taken from index 5 with length 20 - 4 - 1 = 15.
    request.target = requestLine.substr(request.method.size() + 1, requestLine.rfind(' ') - request.method.size() - 1);
    while (lineStart < headEnd) {
      const std::size_t lineEnd = data.find("\r\n", lineStart);
      const std::string line = data.substr(lineStart, lineEnd - lineStart);
      const std::size_t colon = line.find(':');
      // Lines without a colon are skipped, and a repeated name keeps its last value.
      if (colon != std::string::npos) request.headers[lower(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
      lineStart = lineEnd + 2;
    }
    const auto length = request.headers.find("content-length");
    // Without Content-Length, wanted is just the head, so the loop ends at once. With headEnd 100
    // and Content-Length 5, it reads until 109 bytes are in.
    wanted = headEnd + 4 + (length == request.headers.end() ? 0 : std::stoul(length->second));
  }
  request.body = data.substr(headEnd + 4);
  return request;
}

void sendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE; on any error
    // the rest of the bytes is dropped.
    const ssize_t done = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done <= 0) return;
    sent += static_cast<std::size_t>(done);
  }
}

std::string head(int status, std::size_t length) {
  return "HTTP/1.1 " + std::to_string(status) +
         " Test\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n\r\n";
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::function<HttpReply(std::size_t)> reply) : reply_(std::move(reply)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("cannot make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system picks a free port
  socklen_t size = sizeof address;
  // getsockname reads back the port that the system gave for port 0. If any step fails, the socket
  // is closed before throwing, since no destructor runs for a constructor that throws.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  // serve's poll loop ends within one slice once stopping_ is set. The listener is closed only
  // after join, so the thread never polls a closed descriptor.
  thread_.join();
  close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpRequest> LocalHttpServer::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

bool LocalHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds within) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, within, [&] { return requests_.size() >= count; });
}

void LocalHttpServer::serve() {
  while (waitReadable(listener_, stopping_)) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    close(connection);
  }
}

void LocalHttpServer::answer(int connection) {
  HttpRequest request = readRequest(connection, stopping_);
  if (request.method.empty()) return;
  std::size_t index = 0;
  {
    const std::lock_guard lock(mutex_);
    index = requests_.size();
    requests_.push_back(std::move(request));
  }
  // The request is recorded and waiters are woken before reply_ runs, so a test sees it even when
  // the answer is Hang. Because connections are handled one after another, index counts the
  // requests read before this one.
  arrived_.notify_all();
  const HttpReply reply = reply_(index);
  switch (reply.kind) {
    case HttpReply::Kind::Answer:
      sendAll(connection, head(reply.status, reply.body.size()) + reply.body);
      break;
    case HttpReply::Kind::Hang: {
      // Until the client hangs up (a read of nothing) or the test ends.
      char byte = 0;
      while (waitReadable(connection, stopping_) && recv(connection, &byte, 1, 0) > 0) {
      }
      break;
    }
    case HttpReply::Kind::CloseMidAnswer:
      // Content-Length promises 2 * size + 2 bytes, but only the body goes out before serve closes
      // the connection: a 10-byte body promises 22.
      sendAll(connection, head(reply.status, 2 * reply.body.size() + 2) + reply.body);
      break;
  }
}

}  // namespace quorvik1::test
