#pragma once

#include <chrono>

namespace quorvik1::sharing {

// How long a long-running sender waits after a run that left frames
// pending before it tries again: a server that is down or a link that is
// gone is asked ever less often, and never more than once an hour.
class Backoff {
public:
  static constexpr std::chrono::seconds kFirstWait{30};
  static constexpr std::chrono::seconds kLongestWait{3600};

  // The wait after one more failed run.
  std::chrono::seconds afterFailure() {
    const std::chrono::seconds wait = next_;
    next_ = std::min(next_ * 2, kLongestWait);
    return wait;
  }
  // A run that emptied the queue: the next failure waits the first wait again.
  void reset() { next_ = kFirstWait; }

private:
  std::chrono::seconds next_ = kFirstWait;
};

}  // namespace quorvik1::sharing
