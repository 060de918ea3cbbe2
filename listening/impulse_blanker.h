#pragma once

#include <span>

namespace quorvik1::listening {

// Silences impulses (clicks, ignition, lightning) before the narrow filters
// spread them over a whole dot. A sample far above the recent level is set
// to zero; the level follows steady sound within a few milliseconds, so a
// tone that starts loud passes after its first moments.
class ImpulseBlanker {
public:
  explicit ImpulseBlanker(double rate);

  void process(std::span<float> samples);

  long blanked() const { return blanked_; }

private:
  float level_ = 0;  // mean magnitude, impulses clipped
  float follow_;     // per-sample weight of a new magnitude
  int hold_ = 0;     // samples still to blank after an impulse
  int holdLength_;
  long blanked_ = 0;
};

}  // namespace quorvik1::listening
