// scratch
#include <cstdio>
#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <cmath>
#include <algorithm>
#include "listening/listener.h"
#include "tests/support/morse_synth.h"
using namespace quorvik1;
int main(int argc, char** argv) {
  double snr = argc > 1 ? std::atof(argv[1]) : 0;
  double wpm = argc > 2 ? std::atof(argv[2]) : 20;
  double tone = argc > 3 ? std::atof(argv[3]) : 700;
  int seed = argc > 4 ? std::atoi(argv[4]) : 1;
  testing::Scene scene;
  testing::KeyedSignal s;
  s.text = "CQ CQ DE N0CALL N0CALL K\nE E T 5NN TU\n12:34:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N";
  // The TEXT environment variable, when set, replaces the built-in pass, line breaks and all.
  if (std::getenv("TEXT")) s.text = std::getenv("TEXT");
  s.wpm = wpm; s.tone = tone;
  scene.keyed.push_back(s);
  // An SNR of 90 dB or more leaves scene.snr unset, as synthesize_pass does for its clean pass.
  if (snr < 90) scene.snr = snr;
  scene.seed = seed;
  scene.rate = 48000;
  // 0.0225 is the 0.15 noise RMS squared and 24000 half the 48 kHz rate; at 0 dB this gives
  // sqrt(2·0.0225·2500/24000) ≈ 0.068, and high SNRs hit the 0.25 cap.
  scene.amplitude = std::min(0.25, std::sqrt(2 * std::pow(10.0, snr / 10) * 0.0225 * 2500 / 24000));
  auto audio = testing::Synthesize(scene);
  listening::Listener l(scene.rate, {}, [](const listening::HeardLine& h) {
    std::printf("[%6.1f-%6.1f] c=%5.1f b=%d wpm=%.1f tone=%.1f: %s\n", h.start, h.end, h.confidence, h.beacon, h.wpm, h.tone, h.text.c_str());
  });
  auto t0 = std::chrono::steady_clock::now();
  // Audio goes in 4096-sample chunks with a shorter last one: 10,000 samples are fed as 4096, 4096
  // and 1808.
  for (size_t i = 0; i < audio.size(); i += 4096) l.feed(std::span<const float>(audio.data() + i, std::min<size_t>(4096, audio.size() - i)));
  l.finish();
  std::fprintf(stderr, "listen: %.2f s for %.0f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), audio.size() / scene.rate);
}
