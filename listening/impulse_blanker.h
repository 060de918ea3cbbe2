#pragma once

#include <span>

namespace quorvik1::listening {

// When the blanker takes a sample for an impulse, and for how long after.
struct ImpulseBlankerTuning {
  // A sample this many times the mean magnitude is an impulse: Gaussian
  // noise gets there about once an hour at 8 kHz, a sine never does.
  float overMean = 7.0F;
  // How long the mean magnitude takes to follow steady sound, in seconds:
  // a few milliseconds, so a tone that starts loud passes after its first
  // moments.
  double levelSeconds = 0.004;
  // Seconds blanked after an impulse: the receiver's filters ring on.
  double holdSeconds = 0.0005;
};

// Silences impulses (clicks, ignition, lightning) before the narrow filters
// spread them over a whole dot. A sample far above the recent level is set
// to zero; the level follows steady sound within a few milliseconds, so a
// tone that starts loud passes after its first moments.
class ImpulseBlanker {
public:
  explicit ImpulseBlanker(double rate, ImpulseBlankerTuning tuning = {});

  void process(std::span<float> samples);

  long blanked() const { return blanked_; }

private:
  float overMean_;
  float level_ = 0;  // mean magnitude, impulses clipped
  float follow_;     // per-sample weight of a new magnitude
  int hold_ = 0;     // samples still to blank after an impulse
  int holdLength_;
  long blanked_ = 0;
};

}  // namespace quorvik1::listening
