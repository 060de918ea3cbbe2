#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "listening/audio_source.h"
#include "listening/heard_line.h"
#include "listening/listener.h"
#include "listening/stop_signal.h"
#include "listening/waterfall.h"

namespace quorvik1::listening {

// What happened since whoever watches last looked.
struct LiveNews {
  std::vector<HeardLine> lines;          // finished, in order
  std::vector<std::vector<float>> rows;  // waterfall rows, oldest first
  // The signals followed now and their lines so far, when that changed.
  std::optional<std::vector<LineInProgress>> following;
  float level = -120;   // dB against full scale, the loudest block since
  bool ended = false;   // the source ended or stop was asked for
  std::string failure;  // why it ended, when the source failed
};

// Listening on a thread of its own: a source pumped through a listener, a
// waterfall and a level taken on the way. A window takes the news as often
// as it redraws, so the audio never waits for the screen.
class LiveSession {
public:
  using OpenSource = std::function<std::unique_ptr<AudioSource>(const StopSignal& stop)>;

  // Opens the source on the calling thread, so that one that cannot be
  // opened throws AudioError here, and starts listening.
  explicit LiveSession(const OpenSource& open, const ListenSettings& settings = {});
  // Stops and waits for the thread: the line in progress is finished first.
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Asks the thread to finish; its news then ends with ended set.
  void stop();
  // Stops and waits until the thread has finished the line in progress;
  // the news then holds everything that was heard.
  void finish();
  LiveNews takeNews();

  int columns() const { return waterfall_->columns(); }
  double toneOf(double column) const { return waterfall_->toneOf(column); }

private:
  void run();

  StopSignal stop_;
  std::unique_ptr<AudioSource> source_;
  std::unique_ptr<WaterfallRows> waterfall_;
  std::unique_ptr<Listener> listener_;
  std::mutex lock_;
  LiveNews news_;  // guarded by lock_
  std::thread thread_;
};

}  // namespace quorvik1::listening
