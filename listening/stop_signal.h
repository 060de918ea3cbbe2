#pragma once

namespace quorvik1::listening {

// A request to stop listening that a source waiting for audio notices at
// once: a file descriptor that turns readable when stop is asked, polled
// beside the audio's own. Nothing runs in a signal handler: signals arrive
// through a signalfd.
class StopSignal {
public:
  // Asked for by request(), from any thread.
  StopSignal();
  // Asked for by request() or by SIGINT or SIGTERM. Blocks both signals in
  // the calling thread and in every thread it starts afterwards, so call it
  // before any thread is started. The signals stay pending: the process ends
  // normally once the listening is over.
  static StopSignal onTerminationSignals();

  ~StopSignal();
  StopSignal(StopSignal&& other) noexcept;
  StopSignal& operator=(StopSignal&&) = delete;
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  void request();
  bool requested() const;

  // Readable once stop has been asked for, and from then on.
  int fd() const { return poller_; }

private:
  int poller_ = -1;    // epoll over the two below
  int requests_ = -1;  // eventfd
  int signals_ = -1;   // signalfd, or -1
};

}  // namespace quorvik1::listening
