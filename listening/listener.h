#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "listening/heard_line.h"
#include "listening/limits.h"

namespace quorvik1::listening {

struct ListenSettings {
  std::optional<double> tone;  // Hz; found in the band below when not given
  std::optional<double> wpm;   // found per line when not given
  double lowestTone = kSearchedTone.lowest;
  double highestTone = kSearchedTone.highest;
};

// How the listener splits the audio, tells signals apart and keeps chains.
struct ListenerTuning {
  // Audio is handed to every chain in pieces of this many seconds, so each
  // demodulator, which runs behind its tone finder, finds the tone of the
  // moment it is at.
  double pieceSeconds = 0.25;
  // Keyed signals closer than this many Hz are one (its keying's
  // sidebands, or two chains on one signal); the finder tells signals apart
  // from 62 Hz on.
  double sameSignalHz = 60;
  // Signals followed at once: four keep ahead of real time a hundred times
  // over on one core.
  std::size_t mostSignals = 4;
  // A signal found beside the first is followed from this many seconds
  // back, so that its line is heard from the first mark: the finder names
  // a weak one only once it has been keyed for a while, and judges the
  // band every six seconds.
  double recentSeconds = 30;
  // A chain of its own that has heard nothing this many seconds is let
  // go, and none is made again there as long.
  double idleChainSeconds = 30;
  // A line is the same as one handed out already when it is heard on the
  // same signal over at least this share of the shorter one's time; lines
  // are remembered for that this many seconds.
  double sameLineOverlap = 0.5;
  double rememberedLineSeconds = 120;
};

struct ListeningTuning;

// A signal being followed now, and its line as read so far.
struct LineInProgress {
  double tone = 0;   // Hz
  std::string text;  // empty until the first reading
};

// Audio in, heard lines out, as a stream: fed blocks of samples for as long
// as the audio lasts, it hands out each line through the callback as soon
// as its transmission has ended, in memory that does not grow with the
// length of the audio.
class Listener {
public:
  using OnLine = std::function<void(const HeardLine&)>;
  // Every signal being followed, whenever that or what was read of it
  // changes; an empty list once none is.
  using OnProgress = std::function<void(const std::vector<LineInProgress>&)>;

  // Throws AudioError when the rate is unusable.
  Listener(double rate, const ListenSettings& settings, OnLine heard);
  // With every stage's tuning as given (listening_tuning.h).
  Listener(double rate, const ListenSettings& settings, OnLine heard, const ListeningTuning& tuning);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // The line in progress is read only for a watcher: it costs a reading
  // of the transmission so far every second.
  void watchProgress(OnProgress progress);

  void feed(std::span<const float> samples);

  // The audio has ended: hands out the line still in progress.
  void finish();

  std::int64_t samplesConsumed() const { return consumed_; }

  struct Parts;

private:
  std::unique_ptr<Parts> parts_;
  std::int64_t consumed_ = 0;
};

// The rate everything after the resampler works at.
inline constexpr double kWorkingRate = 8000;

}  // namespace quorvik1::listening
