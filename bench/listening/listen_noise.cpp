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

#include "bench/listening/interference.h"
#include "bench/listening/multimon_lines.h"
#include "bench/listening/text_scoring.h"
#include "decoding/frame_decoder.h"
#include "listening/listener.h"

using namespace quorvik1;

namespace {

constexpr double kRate = 8000;
constexpr double kNoiseRms = 0.05;
constexpr double kCarrierDb = 20;
constexpr double kCarrierHz = 800;

struct Scene {
  const char* name;
  bool hum = false;
  bool crashes = false;
  bool carrier = false;
};

std::vector<float> make(const Scene& scene, double minutes, std::uint32_t seed) {
  const auto count = static_cast<std::size_t>(minutes * 60 * kRate);
  std::vector<double> mix(count);
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0, kNoiseRms);
  for (double& s : mix) s = gauss(random);
  if (scene.hum) bench::addHum(mix, kNoiseRms, kRate, random);
  if (scene.crashes) bench::addCrashes(mix, kNoiseRms, kRate, random);
  if (scene.carrier) {
    const double a = bench::toneAmplitude(kCarrierDb, kNoiseRms, kRate);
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
