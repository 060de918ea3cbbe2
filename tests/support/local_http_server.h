#pragma once

// A small HTTP server on 127.0.0.1 at a free port, started by a test on a
// thread of its own, to stand in for a real server in tests of a client:
// it answers each request as the test tells it to, and keeps every request
// it read. Plain C++ and POSIX sockets, one connection at a time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvik1::test {

struct HttpReply {
  enum class Kind {
    Answer,          // status and body, then the connection is closed
    Hang,            // reads the request and says nothing until the client gives up
    CloseMidAnswer,  // the status line and half the promised body, then closes
  };
  Kind kind = Kind::Answer;
  int status = 201;
  std::string body;
};

struct HttpRequest {
  std::string method;
  std::string target;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

class LocalHttpServer {
public:
  // reply is asked for the answer to the request numbered from 0.
  explicit LocalHttpServer(std::function<HttpReply(std::size_t index)> reply);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path = "/api/telemetry/") const;
  std::vector<HttpRequest> requests() const;
  // Whether count requests have been read within the time.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds within) const;

private:
  void serve();
  void answer(int connection);

  std::function<HttpReply(std::size_t)> reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

}  // namespace quorvik1::test
