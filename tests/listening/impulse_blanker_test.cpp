#include "listening/impulse_blanker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/morse_synth.h"

namespace quorvik1::listening {
namespace {

TEST(ImpulseBlanker, SilencesClicksAndLetsTonesThrough) {
  testing::Scene scene;
  scene.rate = 8000;
  testing::KeyedSignal signal;
  signal.text = "TEST";
  scene.keyed = {signal};
  scene.snr = 10;
  scene.clicks = {0.25, 1.5, 2.0};
  std::vector<float> audio = testing::synthesize(scene);
  ImpulseBlanker blanker(scene.rate);
  blanker.process(audio);
  for (const double click : scene.clicks) {
    const auto at = static_cast<std::size_t>(click * scene.rate);
    for (std::size_t i = at; i < at + 3; ++i) EXPECT_EQ(audio[i], 0.0F) << "click at " << click << " s";
  }
  // Keying and noise lose next to nothing: the clicks, a few samples where
  // a mark starts after silence.
  EXPECT_LT(blanker.blanked(), 200);
}

}  // namespace
}  // namespace quorvik1::listening
