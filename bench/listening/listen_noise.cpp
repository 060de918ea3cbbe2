// False beacons: ten minutes each of what a receiver gives between passes
// (white noise with mains hum, static crashes, a lone carrier, all of them
// at once), ours beside multimon-ng (-a MORSE_CW) on the same audio. No
// beacon may come out of any of it, and ideally no line at all.
//
//   listen_noise [MINUTES]      (default 10)
//
// 8 kHz mono. Levels against the white noise's power in 2.5 kHz: the hum
// (50 Hz and its harmonics to 1 kHz, falling as 1/k) 10 dB over it, the
// carrier at 800 Hz 20 dB over it; crashes come at random, about one in
// two seconds, each a burst of noise 10-30 dB over the noise that dies away
// in 10-80 ms.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/listening/multimon_lines.h"
#include "bench/listening/text_scoring.h"
#include "decoding/frame_decoder.h"
#include "listening/listener.h"

using namespace quorvik1;

namespace {

constexpr double kRate = 8000;
constexpr double kNoiseRms = 0.05;
constexpr double kHumDb = 10;
constexpr double kHumHz = 50;
constexpr double kHumHighestHz = 1000;
constexpr double kCarrierDb = 20;
constexpr double kCarrierHz = 800;
constexpr double kCrashesPerSecond = 0.5;
constexpr double kCrashLowestDb = 10;
constexpr double kCrashHighestDb = 30;
constexpr double kCrashShortestSeconds = 0.01;
constexpr double kCrashLongestSeconds = 0.08;

struct Scene {
  const char* name;
  bool hum = false;
  bool crashes = false;
  bool carrier = false;
};

// The power of a tone over the noise in 2.5 kHz of the 4 kHz band.
double toneAmplitude(double db) {
  const double noiseIn2500 = kNoiseRms * kNoiseRms * 2500 / (kRate / 2);
  return std::sqrt(2 * noiseIn2500 * std::pow(10.0, db / 10));
}

std::vector<float> make(const Scene& scene, double minutes, std::uint32_t seed) {
  const auto count = static_cast<std::size_t>(minutes * 60 * kRate);
  std::vector<double> mix(count);
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0, kNoiseRms);
  for (double& s : mix) s = gauss(random);
  if (scene.hum) {
    // Harmonics falling as 1/k, together kHumDb over the noise.
    double sumSquares = 0;
    for (int k = 1; k * kHumHz <= kHumHighestHz; ++k) sumSquares += 1.0 / (k * k);
    const double scale = toneAmplitude(kHumDb) / std::sqrt(sumSquares);
    for (int k = 1; k * kHumHz <= kHumHighestHz; ++k) {
      const double phase = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(random);
      for (std::size_t n = 0; n < count; ++n)
        mix[n] += scale / k * std::sin(2 * std::numbers::pi * k * kHumHz * n / kRate + phase);
    }
  }
  if (scene.crashes) {
    std::exponential_distribution<double> between(kCrashesPerSecond);
    std::uniform_real_distribution<double> db(kCrashLowestDb, kCrashHighestDb);
    std::uniform_real_distribution<double> decay(kCrashShortestSeconds, kCrashLongestSeconds);
    for (double t = between(random); t * kRate < count; t += between(random)) {
      const double peak = kNoiseRms * std::pow(10.0, db(random) / 20);
      const double tau = decay(random);
      const auto start = static_cast<std::size_t>(t * kRate);
      for (std::size_t n = start; n < count && n < start + static_cast<std::size_t>(6 * tau * kRate); ++n) {
        mix[n] += peak * std::exp(-(n - start) / (tau * kRate)) * gauss(random) / kNoiseRms;
      }
    }
  }
  if (scene.carrier) {
    const double a = toneAmplitude(kCarrierDb);
    for (std::size_t n = 0; n < count; ++n) mix[n] += a * std::sin(2 * std::numbers::pi * kCarrierHz * n / kRate);
  }
  double peak = 0;
  for (const double s : mix) peak = std::max(peak, std::abs(s));
  std::vector<float> audio(count);
  for (std::size_t n = 0; n < count; ++n) audio[n] = static_cast<float>(0.9 * mix[n] / peak);
  return audio;
}

int beacons(const std::vector<std::string>& lines) {
  int count = 0;
  for (const std::string& line : lines) {
    TelemetryFrame frame;
    if (decodeBeaconLine(line, frame)) ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10;
  if (!(minutes > 0)) {
    std::fprintf(stderr, "usage: %s [MINUTES]\n", argv[0]);
    return 2;
  }
  char folderTemplate[] = "/tmp/listen_noise.XXXXXX";
  const char* folder = mkdtemp(folderTemplate);
  if (!folder) {
    std::perror("mkdtemp");
    return 1;
  }
  const Scene scenes[] = {
      {"white noise, mains hum", true},
      {"white noise, static crashes", false, true},
      {"white noise, a lone carrier", false, false, true},
      {"all of them at once", true, true, true},
  };
  std::printf("| %.0f minutes of | ours: beacons | ours: lines | multimon-ng: characters of text |\n", minutes);
  std::printf("|---|---:|---:|---:|\n");
  std::uint32_t seed = 1;
  for (const Scene& scene : scenes) {
    const std::vector<float> audio = make(scene, minutes, seed++);
    std::vector<std::string> ours;
    listening::Listener listener(kRate, {}, [&](const listening::HeardLine& line) { ours.push_back(line.text); });
    listener.feed(audio);
    listener.finish();
    const std::vector<std::string> theirs = bench::multimonLines(audio, kRate, folder);
    std::string all;
    for (const std::string& line : theirs) all += line;
    std::printf("| %s | %d | %zu | %zu |\n", scene.name, beacons(ours), ours.size(), bench::normalized(all).size());
    for (const std::string& line : ours) std::fprintf(stderr, "    ours heard: %s\n", line.c_str());
    std::fflush(stdout);
  }
  std::system(("rm -rf " + std::string(folder)).c_str());
  return 0;
}
