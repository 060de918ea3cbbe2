#pragma once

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
