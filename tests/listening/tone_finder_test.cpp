#include "listening/tone_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "tests/support/morse_synth.h"

namespace quorvik1::listening {
namespace {

constexpr double kRate = 8000;
const char* const kText = "CQ CQ DE N0CALL N0CALL K";

testing::KeyedSignal keyed(double tone, double level = 0, double wpm = 20) {
  testing::KeyedSignal signal;
  signal.text = kText;
  signal.tone = tone;
  signal.level = level;
  signal.wpm = wpm;
  return signal;
}

std::optional<double> findTone(const testing::Scene& scene) {
  ToneFinder finder(kRate, 300, 3000);
  finder.process(testing::synthesize(scene));
  return finder.tone();
}

// SNR in dB; what else sounds beside the keyed tone.
TEST(ToneFinder, LocksOnTheKeyedSignal) {
  const struct {
    const char* name;
    std::vector<testing::KeyedSignal> signals;
    std::vector<testing::Carrier> carriers;
    double snr;
    double expected;
  } rows[] = {
      {"low in the band", {keyed(400)}, {}, 0, 400},
      {"high in the band", {keyed(2850)}, {}, 0, 2850},
      {"between bins", {keyed(1234.5)}, {}, 0, 1234.5},
      {"weak", {keyed(800)}, {}, -12, 800},
      {"fast", {keyed(650, 0, 40)}, {}, 0, 650},
      {"slow", {keyed(650, 0, 10)}, {}, 0, 650},
      {"a carrier 10 dB louder beside it", {keyed(700)}, {{950, 10}}, 0, 700},
      {"a carrier 20 dB louder far off", {keyed(1500)}, {{600, 20}}, 0, 1500},
      {"a second signal 6 dB weaker", {keyed(900), keyed(1300, -6)}, {}, 0, 900},
      {"a second signal 6 dB weaker below it", {keyed(1300), keyed(900, -6)}, {}, 0, 1300},
  };
  for (const auto& row : rows) {
    testing::Scene scene;
    scene.rate = kRate;
    scene.keyed = row.signals;
    scene.carriers = row.carriers;
    scene.snr = row.snr;
    const std::optional<double> tone = findTone(scene);
    EXPECT_NEAR(tone.value_or(0), row.expected, 1.0) << row.name;
  }
}

// Doppler and rig control's retuning: the tone of every moment, for the
// demodulator that runs behind, from the line's first mark on.
TEST(ToneFinder, FollowsTheToneAsItMoves) {
  const struct {
    const char* name;
    double drift;  // Hz per second
    double step;   // Hz, between characters mid-line
  } rows[] = {{"drift 5 Hz/s", 5, 0},         {"drift 30 Hz/s", 30, 0},
              {"drift -60 Hz/s", -60, 0},     {"a step of +100 Hz", 0, 100},
              {"a step of -100 Hz", 0, -100}, {"drift 20 Hz/s and a step of -60 Hz", 20, -60}};
  for (const auto& row : rows) {
    testing::Scene scene;
    scene.rate = kRate;
    testing::KeyedSignal signal = keyed(1500);
    signal.text = "QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
    signal.drift = row.drift;
    signal.step = row.step;
    const double sending = testing::sendingSeconds(signal.text, signal.wpm);
    signal.stepAfter = signal.start + sending / 2;
    const double stepAt = testing::stepSeconds(signal);
    const double letterGap = 3 * 1.2 / signal.wpm;
    // Centred on 1500 Hz over the line.
    signal.tone = 1500 - row.drift * (signal.start + sending / 2);
    scene.keyed = {signal};
    scene.snr = 0;
    const std::vector<float> audio = testing::synthesize(scene);
    ToneFinder finder(kRate, 300, 3000);
    const std::size_t lag = static_cast<std::size_t>(4 * kRate);  // how far the demodulator runs behind
    int checked = 0;
    for (std::size_t at = 0; at < audio.size(); at += 800) {
      finder.process(std::span<const float>(audio.data() + at, std::min<std::size_t>(800, audio.size() - at)));
      const double seconds = (static_cast<double>(at) - lag) / kRate;
      if (at < lag || seconds < signal.start || seconds > signal.start + sending) continue;
      // Within the gap the step falls in, either tone will do.
      if (std::abs(seconds - stepAt) < letterGap / 2) continue;
      const std::optional<double> tone = finder.toneAt(static_cast<std::int64_t>(at - lag));
      ASSERT_TRUE(tone) << row.name;
      EXPECT_NEAR(*tone, signal.tone + row.drift * seconds + (seconds >= stepAt ? row.step : 0), 3.0)
          << row.name << " at " << seconds << " s";
      ++checked;
    }
    EXPECT_GT(checked, 100) << row.name;
  }
}

TEST(ToneFinder, NeverLocksOnACarrierAlone) {
  testing::Scene scene;
  scene.rate = kRate;
  testing::KeyedSignal silent = keyed(700);
  silent.text = "";
  silent.start = 20;
  scene.keyed = {silent};
  scene.carriers = {{1200, 0}};
  scene.snr = 0;
  EXPECT_FALSE(findTone(scene).has_value());
}

// The noise near the tone, as the variance of white noise per sample; a
// drifting signal has keyed the bins it swept through, which are no noise.
TEST(ToneFinder, MeasuresTheNoise) {
  for (const double drift : {0.0, -60.0, 60.0}) {
    testing::Scene scene;
    scene.rate = kRate;
    testing::KeyedSignal signal = keyed(drift < 0 ? 2400 : 700);
    signal.text = "QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
    signal.drift = drift;
    scene.keyed = {signal};
    scene.snr = 0;
    ToneFinder finder(kRate, 300, 3000);
    finder.process(testing::synthesize(scene));
    // 0 dB in 2.5 kHz for a tone of amplitude 0.25.
    const double variance = 0.25 * 0.25 / 2 * (kRate / 2) / 2500;
    EXPECT_NEAR(finder.noiseVariance() / variance, 1.0, 0.1) << drift << " Hz/s";
  }
}

}  // namespace
}  // namespace quorvik1::listening
