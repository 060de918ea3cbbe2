#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/scratch_folder.h"

namespace quorvik1::test {

// A PulseAudio server of the test's own, in a private runtime folder, with
// one capture source "beacon" fed from a FIFO at 48 kHz, 16-bit mono. The
// FIFO's writer stays open for the server's whole life: without one the
// source delivers nothing, and it does not pace what is written.
class PrivateSoundServer {
public:
  // Starts it and waits until clients can connect; ready() says whether
  // that worked (pulseaudio may be missing).
  PrivateSoundServer();
  ~PrivateSoundServer();  // stops it by its pid
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  bool ready() const { return writer_ >= 0; }
  // Points this process's environment (and so every program it starts) at
  // this server.
  void useInThisProcess() const;
  // Writes samples into the source at speed times real time.
  void play(std::string_view pcm, double speed);
  // Stops the server, as when it is ended mid-pass.
  void kill();

private:
  ScratchFolder folder_;
  pid_t pid_ = -1;
  int writer_ = -1;
};

}  // namespace quorvik1::test
