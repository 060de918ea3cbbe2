// What a receiver adds besides white noise, for the listening benchmarks:
// mains hum and static crashes, each set against the white noise's level.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace quorvik1::bench {

constexpr double kHumDb = 10;  // all harmonics together over the noise in 2.5 kHz
constexpr double kHumHz = 50;
constexpr double kHumHighestHz = 1000;
constexpr double kCrashesPerSecond = 0.5;
constexpr double kCrashLowestDb = 10;  // a crash's peak over the noise's RMS
constexpr double kCrashHighestDb = 30;
constexpr double kCrashShortestSeconds = 0.01;
constexpr double kCrashLongestSeconds = 0.08;

// The amplitude of a tone whose power is db over noise of noiseRms (per
// sample, white over the band up to rate / 2) counted in 2.5 kHz.
inline double toneAmplitude(double db, double noiseRms, double rate) {
  const double noiseIn2500 = noiseRms * noiseRms * 2500 / (rate / 2);
  return std::sqrt(2 * noiseIn2500 * std::pow(10.0, db / 10));
}

// 50 Hz and its harmonics to 1 kHz, falling as 1/k, at random phases.
template <typename Sample>
void addHum(std::vector<Sample>& audio, double noiseRms, double rate, std::mt19937& random) {
  double sumSquares = 0;
  for (int k = 1; k * kHumHz <= kHumHighestHz; ++k) sumSquares += 1.0 / (k * k);
  const double scale = toneAmplitude(kHumDb, noiseRms, rate) / std::sqrt(sumSquares);
  for (int k = 1; k * kHumHz <= kHumHighestHz; ++k) {
    const double phase = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(random);
    for (std::size_t n = 0; n < audio.size(); ++n)
      audio[n] += static_cast<Sample>(scale / k * std::sin(2 * std::numbers::pi * k * kHumHz * n / rate + phase));
  }
}

// Bursts of noise at random, about one in two seconds, each 10-30 dB over
// the noise and dying away in 10-80 ms.
template <typename Sample>
void addCrashes(std::vector<Sample>& audio, double noiseRms, double rate, std::mt19937& random) {
  std::normal_distribution<double> gauss(0, 1);
  std::exponential_distribution<double> between(kCrashesPerSecond);
  std::uniform_real_distribution<double> db(kCrashLowestDb, kCrashHighestDb);
  std::uniform_real_distribution<double> decay(kCrashShortestSeconds, kCrashLongestSeconds);
  const std::size_t count = audio.size();
  for (double t = between(random); t * rate < count; t += between(random)) {
    const double peak = noiseRms * std::pow(10.0, db(random) / 20);
    const double tau = decay(random);
    const auto start = static_cast<std::size_t>(t * rate);
    for (std::size_t n = start; n < count && n < start + static_cast<std::size_t>(6 * tau * rate); ++n)
      audio[n] += static_cast<Sample>(peak * std::exp(-static_cast<double>(n - start) / (tau * rate)) * gauss(random));
  }
}

}  // namespace quorvik1::bench
