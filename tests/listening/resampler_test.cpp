#include "listening/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorvik1::listening {
namespace {

// Any input rate comes out at 8 kHz with the tone's level and pitch kept,
// fed in blocks of any size.
TEST(Resampler, KeepsATonesLevelAndPitchAtEveryRate) {
  for (const double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0}) {
    Resampler resampler(rate, 8000);
    std::vector<float> in(static_cast<std::size_t>(rate));  // one second of 2800 Hz
    for (std::size_t n = 0; n < in.size(); ++n)
      in[n] = 0.5F * static_cast<float>(std::sin(2 * std::numbers::pi * 2800 * n / rate));
    std::vector<float> out;
    for (std::size_t i = 0; i < in.size(); i += 997) {
      resampler.process(std::span<const float>(in).subspan(i, std::min<std::size_t>(997, in.size() - i)), out);
    }
    EXPECT_NEAR(static_cast<double>(out.size()), 8000, 40) << rate;
    // After the filters have filled: amplitude and zero crossings.
    const std::span<const float> settled = std::span<const float>(out).subspan(400, 7000);
    const float peak = *std::max_element(settled.begin(), settled.end());
    EXPECT_NEAR(peak, 0.5F, 0.02F) << rate;
    int crossings = 0;
    for (std::size_t n = 1; n < settled.size(); ++n) crossings += (settled[n - 1] < 0) != (settled[n] < 0);
    EXPECT_NEAR(crossings, 2 * 2800 * 7000 / 8000, 4) << rate;
  }
}

}  // namespace
}  // namespace quorvik1::listening
