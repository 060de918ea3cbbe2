// The quality table of the Morse listener: frames exactly right and the
// character error rate against the signal-to-noise ratio, beside
// multimon-ng (-a MORSE_CW) on the same audio, and false beacons on noise.
//
// SNR: the power of the key-down tone over the noise power in 2.5 kHz.
//
//   listen_quality PASS_TEXT [FROM_DB TO_DB [SEEDS [WPM [TONE]]]]
//
// Synthesizes the pass at 48 kHz for every SNR in 1 dB steps and seed,
// decodes it in-process, and hands the same audio, resampled by sox to the
// 22050 Hz raw mono that multimon-ng reads, to multimon-ng when both are
// installed. Prints a Markdown table.
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/listening/multimon_lines.h"
#include "bench/listening/text_scoring.h"
#include "decoding/frame_decoder.h"
#include "listening/listener.h"
#include "tests/support/morse_synth.h"

using namespace quorvik1;
using bench::editDistance;
using bench::normalized;

namespace {

constexpr double kRate = 48000;

std::vector<std::string> readPass(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

bool sameFrame(const TelemetryFrame& a, const TelemetryFrame& b) {
  return a.TimeLabel == b.TimeLabel && a.Status == b.Status && a.Value == b.Value;
}

std::vector<TelemetryFrame> Frames(const std::vector<std::string>& lines) {
  std::vector<TelemetryFrame> frames;
  for (const std::string& line : lines) {
    TelemetryFrame frame;
    if (decodeBeaconLine(line, frame)) frames.push_back(frame);
  }
  return frames;
}

// A decoder that writes everything on one line gets a line break before
// each time label or tag, so that its beacons are counted as lines too.
std::vector<std::string> splitAtBeacons(const std::string& text) {
  static const std::regex start(R"(([0-9]{2}:[0-9]{2}(:[0-9]{2})? +)?QUORVIK1)");
  std::vector<std::string> lines;
  std::string rest = text;
  std::smatch match;
  std::size_t offset = 0;
  std::string current;
  auto begin = text.cbegin();
  while (std::regex_search(begin, text.cend(), match, start)) {
    current += std::string(begin, match[0].first);
    lines.push_back(current);
    current.clear();
    current += match[0].str();
    begin = match[0].second;
  }
  current += std::string(begin, text.cend());
  lines.push_back(current);
  (void)offset;
  return lines;
}

// Frames of the sent beacons found, in order, among the heard ones.
int framesRight(const std::vector<TelemetryFrame>& sent, const std::vector<TelemetryFrame>& heard) {
  std::vector<std::vector<int>> lcs(sent.size() + 1, std::vector<int>(heard.size() + 1, 0));
  for (std::size_t i = 1; i <= sent.size(); ++i) {
    for (std::size_t j = 1; j <= heard.size(); ++j) {
      lcs[i][j] = sameFrame(sent[i - 1], heard[j - 1]) ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
    }
  }
  return lcs[sent.size()][heard.size()];
}

struct Score {
  int framesRight = 0;
  int frames = 0;
  std::size_t errors = 0;
  std::size_t characters = 0;
  int falseBeacons = 0;
};

void add(Score& score, const std::vector<std::string>& sentLines, const std::vector<std::string>& heardLines) {
  std::string sent, heard;
  for (const auto& l : sentLines) sent += l + "\n";
  for (const auto& l : heardLines) heard += l + "\n";
  const std::string s = normalized(sent), h = normalized(heard);
  score.errors += editDistance(s, h);
  score.characters += s.size();
  std::vector<std::string> split;
  for (const auto& l : heardLines) {
    for (auto& piece : splitAtBeacons(l)) split.push_back(piece);
  }
  const auto sentFrames = Frames(sentLines);
  score.frames += static_cast<int>(sentFrames.size());
  score.framesRight += framesRight(sentFrames, Frames(split));
}

std::vector<std::string> listen(const std::vector<float>& audio, double& seconds) {
  std::vector<std::string> lines;
  const auto begin = std::chrono::steady_clock::now();
  listening::Listener listener(kRate, {}, [&](const listening::HeardLine& line) { lines.push_back(line.text); });
  for (std::size_t i = 0; i < audio.size(); i += 4096) {
    listener.feed(std::span<const float>(audio.data() + i, std::min<std::size_t>(4096, audio.size() - i)));
  }
  listener.finish();
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return lines;
}

// Loud enough to stand out of 16-bit quantization, quiet enough that the
// noise (0.15 RMS at most) is never clipped.
double fittingAmplitude(double snr) {
  const double noiseRms = 0.15;
  return std::min(0.25, std::sqrt(2 * std::pow(10.0, snr / 10) * noiseRms * noiseRms * 2500 / (kRate / 2)));
}

bool have(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: listen_quality PASS_TEXT [FROM_DB TO_DB [SEEDS [WPM [TONE]]]]\n";
    return 2;
  }
  const std::vector<std::string> pass = readPass(argv[1]);
  const int from = argc > 2 ? std::atoi(argv[2]) : -20;
  const int to = argc > 3 ? std::atoi(argv[3]) : 10;
  const int seeds = argc > 4 ? std::atoi(argv[4]) : 1;
  const double wpm = argc > 5 ? std::atof(argv[5]) : 20;
  const double tone = argc > 6 ? std::atof(argv[6]) : 700;
  const bool compare = have("multimon-ng") && have("sox");
  char folderTemplate[] = "/tmp/quorvik1-quality-XXXXXX";
  const std::string folder = ::mkdtemp(folderTemplate);

  std::string text;
  for (const auto& line : pass) text += (text.empty() ? "" : "\n") + line;
  double audioSeconds = 0, ourSeconds = 0;

  std::printf("Pass: %zu lines (%zu beacons), %.0f WPM, tone %.0f Hz, %d seed(s) per row, 48 kHz\n\n", pass.size(),
              Frames(pass).size(), wpm, tone, seeds);
  std::printf(
      "| SNR (dB in 2.5 kHz) | ours: frames right | ours: CER | multimon-ng: frames right | multimon-ng: CER |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (int snr = to; snr >= from; --snr) {
    Score ours, theirs;
    for (int seed = 1; seed <= seeds; ++seed) {
      testing::Scene scene;
      scene.rate = kRate;
      testing::KeyedSignal signal;
      signal.text = text;
      signal.wpm = wpm;
      signal.tone = tone;
      scene.keyed.push_back(signal);
      scene.snr = snr;
      scene.amplitude = fittingAmplitude(snr);
      scene.seed = static_cast<std::uint32_t>(seed * 1000 + snr + 500);
      const std::vector<float> audio = testing::synthesize(scene);
      audioSeconds += audio.size() / kRate;
      const auto heard = listen(audio, ourSeconds);
      if (std::getenv("SHOW"))
        for (const auto& l : heard) std::fprintf(stderr, "  %s\n", l.c_str());
      add(ours, pass, heard);
      if (compare) add(theirs, pass, bench::multimonLines(audio, kRate, folder));
    }
    const auto cer = [](const Score& s) { return 100.0 * s.errors / std::max<std::size_t>(1, s.characters); };
    if (compare) {
      std::printf("| %+d | %d/%d | %.1f %% | %d/%d | %.1f %% |\n", snr, ours.framesRight, ours.frames, cer(ours),
                  theirs.framesRight, theirs.frames, cer(theirs));
    } else {
      std::printf("| %+d | %d/%d | %.1f %% | - | - |\n", snr, ours.framesRight, ours.frames, cer(ours));
    }
    std::fflush(stdout);
  }

  // Pure noise: no beacon may come out of it.
  constexpr double kNoiseMinutes = 10;
  testing::Scene noise;
  noise.rate = kRate;
  noise.snr = 0;
  noise.amplitude = fittingAmplitude(0);
  testing::KeyedSignal silent;
  silent.text = "";
  silent.start = kNoiseMinutes * 60;
  noise.keyed.push_back(silent);
  noise.tail = 0;
  const std::vector<float> audio = testing::synthesize(noise);
  const auto beacons = [](const std::vector<std::string>& lines) {
    int count = 0;
    for (const auto& l : lines) count += static_cast<int>(Frames(splitAtBeacons(l)).size());
    return count;
  };
  double ignored = 0;
  const auto heard = listen(audio, ignored);
  std::printf("\nPure noise, %.0f minutes: ours %d beacon(s), %zu line(s)", kNoiseMinutes, beacons(heard),
              heard.size());
  if (compare) {
    const auto theirs = bench::multimonLines(audio, kRate, folder);
    std::string all;
    for (const auto& l : theirs) all += l;
    std::printf("; multimon-ng %d beacon(s), %zu character(s) of text", beacons(theirs), normalized(all).size());
  }
  std::printf("\nOurs decoded %.0f s of audio in %.1f s (%.0fx real time)\n", audioSeconds, ourSeconds,
              audioSeconds / std::max(ourSeconds, 1e-9));
  std::system(("rm -rf " + folder).c_str());
  return 0;
}
