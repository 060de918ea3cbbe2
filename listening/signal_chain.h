#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "listening/baseband.h"
#include "listening/heard_line.h"
#include "listening/listener.h"
#include "listening/tone_finder.h"
#include "listening/transmission_detector.h"

namespace quorvik1::listening {

// One signal followed from audio at the working rate to heard lines: its
// tone finder and tracker, baseband, squelch and line decoder. The finder
// hears a band: the whole of it for the first chain, the signal's own
// neighbourhood for one more signal heard beside it.
class SignalChain {
public:
  using OnLines = std::function<void(std::vector<HeardLine>&&)>;
  using OnProgress = std::function<void()>;

  // startSeconds: where in the audio its first sample lies.
  SignalChain(const ListenSettings& settings, double startSeconds, OnLines heard, OnProgress progressed);

  // Follows the keyed signal at hz, never another (a chain made for one
  // signal beside others); before the first audio.
  void followFrom(double hz) {
    finder_.follow(hz);
    followFrom_ = hz;
  }

  // The signals other chains follow, which this one leaves to them.
  void followedElsewhere(std::vector<double> hz) { finder_.followedElsewhere(std::move(hz)); }

  // At most a quarter of a second of audio at the working rate.
  void feed(std::span<const float> piece);
  void finish();

  // The line in progress is read again every second only when watched.
  void watchProgress(bool on) { watched_ = on; }
  const std::optional<LineInProgress>& inProgress() const { return inProgress_; }

  const ToneFinder& finder() const { return finder_; }
  // The tone it was made to follow, for a chain beside the first.
  std::optional<double> madeFor() const { return followFrom_; }
  // The tone of the transmission being heard, else the finder's lock, else
  // the tone it was made to follow.
  std::optional<double> tone() const;
  // The audio that came before the chain was made has been fed: its idle
  // time counts from here.
  void caughtUp() { lastActive_ = std::max(lastActive_, taken_); }
  // Seconds of audio since a transmission was last heard (or since caught up).
  double idleSeconds() const { return static_cast<double>(taken_ - lastActive_) / kWorkingRate; }

private:
  void demodulate(std::size_t count);
  void endIfWholeBeacon();
  void setInProgress(std::optional<LineInProgress> line);
  void setUnit(double seconds);
  void decode(Transmission&& transmission);
  std::vector<HeardLine> read(const Transmission& transmission, bool wholeBeaconAtEnd);
  void handOut(std::vector<HeardLine>&& lines);

  ListenSettings settings_;
  double startSeconds_;
  OnLines heard_;
  OnProgress progressed_;
  ToneFinder finder_;
  Baseband baseband_;
  TransmissionDetector detector_;
  int shortestBeaconUnits_;
  double unitSeconds_;
  std::deque<float> ahead_;  // audio the tone finder has seen, not yet demodulated
  std::vector<float> chunk_;
  std::vector<Complex> basebandSamples_;
  std::optional<double> lastWpm_;      // of the last line heard clearly
  std::optional<double> settledUnit_;  // by a reading of the transmission being heard
  std::int64_t demodulated_ = 0;       // samples at the working rate
  std::int64_t taken_ = 0;
  std::int64_t lastActive_ = 0;
  double sinceRead_ = 0;    // seconds demodulated since the line in progress was last read
  bool readQuiet_ = false;  // the quiet now was read already
  double readUnits_ = 0;    // units heard when the transmission was last read for its end
  bool readWeak_ = false;   // and it was weak
  bool watched_ = false;
  std::optional<LineInProgress> inProgress_;
  // The last whole reading of the transmission being heard, up to the mark
  // it came after: the silence that ends the transmission adds nothing to it.
  struct Reading {
    std::vector<HeardLine> lines;
    std::int64_t lastMark;
  };
  std::optional<Reading> lastReading_;
  std::optional<double> followFrom_;
};

}  // namespace quorvik1::listening
