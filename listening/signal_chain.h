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
#include "listening/line_decoder_tuning.h"
#include "listening/listener.h"
#include "listening/tone_finder.h"
#include "listening/transmission_detector.h"

namespace quorvik1::listening {

// How a chain paces its demodulator and its readings, and its stages' own.
struct SignalChainTuning {
  // While no transmission is being heard, the tone finder hears this many
  // seconds ahead of the demodulator, so a line's first marks are
  // demodulated at the tone found from the line itself.
  double lookAheadSeconds = 4.0;
  // Within a transmission the tone is known and followed: the demodulator
  // keeps only this many seconds behind, so the end of a line is read soon
  // after it was sent. The drift fit still has peaks on both sides of the
  // sample.
  double followSeconds = 0.25;
  // After this many units of quiet (a word gap, and a little less, for the
  // squelch's windows blur a gap's edges) the transmission so far is read:
  // a whole beacon line ends it there, without waiting out the silence.
  double quietUnitsToRead = 6;
  // Each reading costs the length of the transmission so far: after one
  // that ended nothing, the next is made at a word gap's quiet only once
  // the transmission has grown by this share, else once the quiet lasts
  // longQuietUnits, longer than a word gap, as after the last word of a
  // line; so the end waits two units longer at most. Growth by a half cost
  // the -10 dB pass 15 % more processor time than doubling (a quarter the
  // -13 dB pass a tenth more than a half), and the live window showed
  // lines as soon with doubling: 0.61-0.73 s after their transmission
  // ended. A weak signal is read for its end once only: it seldom stays
  // above the squelch's mark threshold for a whole word, so its quiet
  // spells come every second or two, and its readings seldom end a line
  // with confidence (on the -13 dB pass one line of 22), so its lines end
  // with the silence.
  double growthToReadAgain = 1.0;
  double longQuietUnits = 8;
  // How often, in seconds, the line in progress is read again for whoever
  // watches it.
  double progressSeconds = 1.0;

  ToneFinderTuning toneFinder;
  BasebandTuning baseband;
  TransmissionDetectorTuning detector;
  LineDecoderTuning decoder;
};

// One signal followed from audio at the working rate to heard lines: its
// tone finder and tracker, baseband, squelch and line decoder. The finder
// hears a band: the whole of it for the first chain, the signal's own
// neighbourhood for one more signal heard beside it.
class SignalChain {
public:
  using OnLines = std::function<void(std::vector<HeardLine>&&)>;
  using OnProgress = std::function<void()>;

  // startSeconds: where in the audio its first sample lies.
  SignalChain(const ListenSettings& settings, double startSeconds, OnLines heard, OnProgress progressed,
              const SignalChainTuning& tuning = {});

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
  void weighCrashes();
  void endIfWholeBeacon();
  void setInProgress(std::optional<LineInProgress> line);
  void setUnit(double seconds);
  void decode(Transmission&& transmission);
  std::vector<HeardLine> read(const Transmission& transmission, bool wholeBeaconAtEnd);
  void handOut(std::vector<HeardLine>&& lines);

  ListenSettings settings_;
  SignalChainTuning tuning_;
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
  std::vector<float> weights_;         // of basebandSamples_
  std::int64_t basebandTaken_ = 0;     // baseband samples made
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
