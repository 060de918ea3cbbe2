#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

namespace quorvik1::sharing {

inline constexpr std::chrono::milliseconds kUploadTimeout{30'000};

// What came back from one POST: the status and the server's answer, or why
// there was none (time-out, connection refused or broken, certificate not
// trusted).
struct HttpAnswer {
  long status = 0;  // 0 when the server gave no complete answer
  std::string body;
  std::string failure;
};

// Sends form bodies over HTTPS with the peer's certificate and host name
// checked (never switched off), or plain HTTP to a loopback address. The
// whole exchange, connecting included, is given up after the time-out.
// Redirects are not followed: a moved address is the station's to change.
class HttpPoster {
public:
  // A request in flight is given up as soon as cancel (when given) turns
  // true, so a program that ends need not wait out the time-out.
  explicit HttpPoster(std::chrono::milliseconds timeout = kUploadTimeout, const std::atomic<bool>* cancel = nullptr);

  // A url that uploadUrlRefusal refuses is not contacted: the answer is a
  // failure saying why.
  HttpAnswer post(const std::string& url, std::string_view formBody, const std::string& userAgent) const;

private:
  std::chrono::milliseconds timeout_;
  const std::atomic<bool>* cancel_;
};

}  // namespace quorvik1::sharing
