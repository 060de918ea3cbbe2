#include "listening/static_crash_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "tests/support/morse_synth.h"

namespace quorvik1::listening {
namespace {

constexpr double kRate = 8000;
constexpr double kCrashSeconds = 3.0;

testing::KeyedSignal keyed(double tone, const char* text = "QUORVIK1 BAAAAA 49N ZZZ KKDKDDCBDPPLNMQ DA8P") {
  testing::KeyedSignal signal;
  signal.text = text;
  signal.tone = tone;
  signal.wpm = 24;
  return signal;
}

double rms(std::span<const float> samples) {
  double sum = 0;
  for (const float s : samples) sum += s * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// 50 Hz and its harmonics to 1 kHz, together 10 dB over the noise.
void addHum(std::vector<float>& audio, double noiseRms) {
  for (int k = 1; k <= 20; ++k) {
    const double amplitude = noiseRms * std::sqrt(10.0) / k;
    for (std::size_t n = 0; n < audio.size(); ++n)
      audio[n] += static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 50 * k * n / kRate + k));
  }
}

// A burst of white noise 25 dB over the noise, dying away in 30 ms.
void addCrash(std::vector<float>& audio, double noiseRms) {
  std::mt19937 random(7);
  std::normal_distribution<double> gauss(0, 1);
  const auto start = static_cast<std::size_t>(kCrashSeconds * kRate);
  const double peak = noiseRms * std::pow(10.0, 25.0 / 20);
  for (std::size_t n = 0; n < static_cast<std::size_t>(0.2 * kRate); ++n)
    audio[start + n] += static_cast<float>(peak * std::exp(-static_cast<double>(n) / (0.03 * kRate)) * gauss(random));
}

// Where the detector heard a crash, as it would be asked while the audio
// streams in: each sample a little after it was taken.
std::vector<double> crashes(const std::vector<float>& audio) {
  StaticCrashDetector detector(kRate, 300, 3000);
  constexpr std::size_t kPiece = 2000;
  std::vector<double> heard;
  for (std::size_t at = 0; at < audio.size(); at += kPiece) {
    detector.process(std::span<const float>(audio).subspan(at, std::min(kPiece, audio.size() - at)));
    while (heard.size() + kPiece < std::min(audio.size(), at + kPiece))
      heard.push_back(detector.crashAt(static_cast<std::int64_t>(heard.size())));
  }
  return heard;
}

// A crash is flagged, as about as loud as it is, down to its tail, and
// nothing else is: not a strong signal's marks and their clicks, nor a
// carrier, hum, a neighbour, a receiver's filter or a recording without
// noise.
TEST(StaticCrashDetector, TellsCrashesFromSignals) {
  const struct {
    const char* name;
    std::vector<testing::KeyedSignal> keyed;
    std::vector<testing::Carrier> carriers;
    std::optional<double> snr;
    double filterLow = 0;
    double filterHigh = 0;
    bool hum = false;
    bool crash = false;
  } rows[] = {
      {"a keyed tone at +20 dB", {keyed(700)}, {}, 20},
      {"a keyed tone at 0 dB", {keyed(700)}, {}, 0},
      {"a carrier 20 dB louder", {keyed(700)}, {{1000, 20}}, 0},
      {"mains hum", {keyed(700)}, {}, 0, 0, 0, true},
      {"a neighbour as loud", {keyed(700), keyed(850, "CQ CQ DE N0CALL N0CALL K")}, {}, 10},
      {"a 250 Hz filter", {keyed(700)}, {}, 20, 575, 825},
      {"no noise", {keyed(700)}, {}, std::nullopt},
      {"a static crash", {keyed(700)}, {}, 0, 0, 0, true, true},
  };
  for (const auto& row : rows) {
    testing::Scene scene;
    scene.rate = kRate;
    scene.keyed = row.keyed;
    scene.carriers = row.carriers;
    scene.snr = row.snr;
    scene.filterLow = row.filterLow;
    scene.filterHigh = row.filterHigh;
    std::vector<float> audio = testing::synthesize(scene);
    // Before the first mark: the noise alone.
    const double noiseRms = rms(std::span<const float>(audio).first(static_cast<std::size_t>(0.5 * kRate)));
    if (row.hum) addHum(audio, noiseRms);
    if (row.crash) addCrash(audio, noiseRms);
    const std::vector<double> heard = crashes(audio);
    const auto crashStart = static_cast<std::size_t>((kCrashSeconds - 0.02) * kRate);
    const auto crashEnd = static_cast<std::size_t>((kCrashSeconds + 0.15) * kRate);
    double outside = 0;
    for (std::size_t n = 0; n < heard.size(); ++n) {
      if (!row.crash || n < crashStart || n >= crashEnd) outside = std::max(outside, heard[n]);
    }
    EXPECT_EQ(outside, 0) << row.name;
    if (row.crash) {
      const double loudest = *std::max_element(heard.begin() + crashStart, heard.begin() + crashEnd);
      // 25 dB at its peak: a 16 ms frame sees a little less.
      EXPECT_GT(loudest, 100) << row.name;
      EXPECT_LT(loudest, 400) << row.name;
      // Flagged through its tail too, until it is down to 10 times the
      // noise: 25 dB dying away in 30 ms (amplitude) gets there 52 ms in.
      std::size_t last = crashStart;
      for (std::size_t n = crashStart; n < crashEnd; ++n) {
        if (heard[n] > 0) last = n;
      }
      EXPECT_GE(last / kRate - kCrashSeconds, 0.052) << row.name;
    }
  }
}

}  // namespace
}  // namespace quorvik1::listening
