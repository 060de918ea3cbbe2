// Writes a pass of Morse audio for benchmarks and for listening to by hand:
// every line of TEXT (lines starting with # left out) as one transmission.
//
//   synthesize_pass TEXT OUT [SNR_DB [WPM [TONE_HZ [RATE [SEED [REPEAT [SIGNALS]]]]]]]
//
// OUT ending in .raw gets signed 16-bit little-endian mono (what listen
// reads on standard input), any other name a WAV file. SNR: key-down tone
// power over the noise power in 2.5 kHz; "none" for a clean pass, "noise"
// for the noise of a 0 dB pass with the key never down. REPEAT sends the
// text that many times. SIGNALS sends it on that many tones at once, 350 Hz
// apart, each a little faster and later than the one below, all as loud.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "tests/support/morse_synth.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: synthesize_pass TEXT OUT [SNR_DB [WPM [TONE_HZ [RATE [SEED [REPEAT [SIGNALS]]]]]]]\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "synthesize_pass: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    text += (text.empty() ? "" : "\n") + line;
  }
  const std::string out = argv[2];
  quorvik1::testing::Scene scene;
  scene.rate = argc > 6 ? std::atof(argv[6]) : 48000;
  const std::string snr = argc > 3 ? argv[3] : "none";
  if (snr != "none") {
    scene.snr = snr == "noise" ? 0 : std::atof(snr.c_str());
    // Noise of 0.15 RMS at most, so 16 bits neither clip nor drown it.
    scene.amplitude = std::min(0.25, std::sqrt(2 * std::pow(10.0, *scene.snr / 10) * 0.0225 * 2500 / (scene.rate / 2)));
  }
  quorvik1::testing::KeyedSignal signal;
  const int repeat = argc > 8 ? std::max(1, std::atoi(argv[8])) : 1;
  for (int i = 0; i < repeat; ++i) signal.text += (i ? "\n" : "") + text;
  signal.wpm = argc > 4 ? std::atof(argv[4]) : 20;
  signal.tone = argc > 5 ? std::atof(argv[5]) : 700;
  if (snr == "noise") signal.level = -std::numeric_limits<double>::infinity();
  scene.seed = argc > 7 ? static_cast<std::uint32_t>(std::atoi(argv[7])) : 1;
  scene.keyed.push_back(signal);
  const int signals = argc > 9 ? std::max(1, std::atoi(argv[9])) : 1;
  for (int k = 1; k < signals; ++k) {
    quorvik1::testing::KeyedSignal other = signal;
    other.tone += 350 * k;
    other.wpm += 2 * k;
    other.start += 5 * k;
    scene.keyed.push_back(other);
  }
  // Their sum must not clip either.
  scene.amplitude /= signals;
  const auto samples = quorvik1::testing::synthesize(scene);
  const bool raw = out.size() > 4 && out.substr(out.size() - 4) == ".raw";
  if (raw) {
    const std::string bytes = quorvik1::testing::rawPcmBytes(samples);
    std::ofstream file(out, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) return 1;
  } else if (!quorvik1::testing::writeSound(out, samples, scene.rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16)) {
    std::fprintf(stderr, "synthesize_pass: cannot write %s\n", out.c_str());
    return 1;
  }
  std::fprintf(stderr, "%s: %.1f s of audio\n", out.c_str(), samples.size() / scene.rate);
  return 0;
}
