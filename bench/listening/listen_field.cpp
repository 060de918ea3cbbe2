// The field table of the Morse listener: beacon lines as a pass gives them
// (a receiver's CW filter, Doppler drift, S-curves and retuning steps,
// fading, a neighbour, an ident or a call before the beacon, a loud
// carrier, mains hum with static crashes, slow and fast keying, a low
// tone), each at two signal-to-noise ratios, ours beside multimon-ng
// (-a MORSE_CW) on the same files.
//
//   listen_field PASS_TEXT [SNR_DB...]      (default: +20 and 0)
//
// The beacon lines of PASS_TEXT are keyed by ebook2cw, an independent
// keyer (its own timing and edges; 8 kHz), twice: at 20 and at 24 WPM, so
// 16 frames per row for the 8 beacons of samples/beacon-pass.txt. Each
// line is its own recording: 1.5 s of noise, the line, 2 s of noise. The
// conditions are laid on the keyed audio here: a frequency shift along the
// analytic signal for drift and steps, a gain for fading, other signals
// mixed in, white Gaussian noise, and last the receiver's filter by sox.
//
// SNR: the key-down tone power over the noise power in 2.5 kHz; for
// filtered noise, the noise density inside the filter times 2.5 kHz.
#include <fftw3.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/listening/interference.h"
#include "bench/listening/multimon_lines.h"
#include "bench/listening/text_scoring.h"
#include "decoding/frame_decoder.h"
#include "listening/listener.h"
#include "tests/support/morse_synth.h"

using namespace quorvik1;
using bench::editDistance;
using bench::normalized;

namespace {

constexpr double kRate = 8000;
constexpr double kBeforeSeconds = 1.5;
constexpr double kAfterSeconds = 2.0;
constexpr double kTone = 700;
constexpr double kDopplerSwingHz = 900;
constexpr std::array<double, 2> kSpeeds = {20, 24};

struct Condition {
  const char* name;
  double filterLow = 0;  // Hz; the receiver's filter, none when both are 0
  double filterHigh = 0;
  double drift = 0;         // Hz per second, the line centred on 1500 Hz
  double step = 0;          // Hz, in a gap near the middle of the line
  double doppler = 0;       // Hz per second at the steepest of an S-curve through the line
  double fadeDepth = 0;     // dB from the top to the bottom
  double fadeRate = 0;      // Hz
  double neighbour = 0;     // Hz from the beacon: a station as loud, keyed with other text
  const char* before = "";  // text keyed a word gap or two before the beacon
  double carrier = 0;       // Hz from the beacon: a steady carrier 20 dB louder
  bool humAndCrashes = false;
  double tone = kTone;
  std::array<double, 2> speeds = kSpeeds;  // WPM, each line keyed at both
};

std::vector<Condition> conditions() {
  return {
      {.name = "steady, white noise"},
      {.name = "CW filter 500 Hz (450-950)", .filterLow = 450, .filterHigh = 950},
      {.name = "CW filter 250 Hz (575-825)", .filterLow = 575, .filterHigh = 825},
      {.name = "CW filter 400 Hz off centre (600-1000)", .filterLow = 600, .filterHigh = 1000},
      {.name = "SSB filter (200-2700)", .filterLow = 200, .filterHigh = 2700},
      {.name = "drift 10 Hz/s", .drift = 10},
      {.name = "drift 30 Hz/s", .drift = 30},
      {.name = "drift -60 Hz/s", .drift = -60},
      {.name = "step +100 Hz mid-line", .step = 100},
      {.name = "Doppler S-curve, 60 Hz/s at its steepest", .doppler = 60},
      {.name = "Doppler S-curve, -150 Hz/s at its steepest", .doppler = -150},
      {.name = "fading 10 dB at 0.3 Hz", .fadeDepth = 10, .fadeRate = 0.3},
      {.name = "fading 15 dB at 0.5 Hz", .fadeDepth = 15, .fadeRate = 0.5},
      {.name = "fading 15 dB at 2 Hz", .fadeDepth = 15, .fadeRate = 2},
      {.name = "a CW neighbour as loud, 150 Hz away", .neighbour = 150},
      {.name = "ident, two word gaps, beacon", .before = "DE QUORVIK1 DE QUORVIK1  "},
      {.name = "call, a word gap, beacon", .before = "CQ SAT DE N0CALL K "},
      {.name = "a carrier 20 dB louder 300 Hz away", .carrier = 300},
      {.name = "mains hum and static crashes", .humAndCrashes = true},
      {.name = "12 and 14 WPM", .speeds = {12, 14}},
      {.name = "30 and 36 WPM", .speeds = {30, 36}},
      {.name = "a 380 Hz tone", .tone = 380},
  };
}

std::vector<std::string> readBeacons(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TelemetryFrame frame;
    if (line.empty() || line[0] == '#' || !decodeBeaconLine(line, frame)) continue;
    lines.push_back(line);
  }
  return lines;
}

std::vector<float> readSound(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The audio ebook2cw keys for a text, at 8 kHz, scaled to a key-down
// amplitude of 1; cached per text and speed.
class Keyer {
public:
  explicit Keyer(std::string folder) : folder_(std::move(folder)) {}

  const std::vector<float>& keyed(const std::string& text, double wpm, double tone) {
    const std::string key = text + "|" + std::to_string(wpm) + "|" + std::to_string(tone);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    const std::string input = folder_ + "/text.txt";
    std::ofstream(input) << text << "\n";
    const std::string command = "cd " + folder_ + " && ebook2cw -O -p -c - -s 8000 -w " +
                                std::to_string(static_cast<int>(wpm)) + " -f " +
                                std::to_string(static_cast<int>(tone)) +
                                " -o keyed text.txt >/dev/null 2>&1 && sox -q keyed.ogg -e floating-point keyed.wav";
    if (!run(command)) {
      std::cerr << "ebook2cw or sox failed\n";
      std::exit(1);
    }
    std::vector<float> audio = readSound(folder_ + "/keyed.wav");
    float peak = 0;
    for (const float s : audio) peak = std::max(peak, std::abs(s));
    for (float& s : audio) s /= std::max(peak, 1e-6F);
    return cache_[key] = std::move(audio);
  }

private:
  std::string folder_;
  std::map<std::string, std::vector<float>> cache_;
};

// Moves a real signal's spectrum by offset(t) Hz: the analytic signal (by
// FFT) turned by the running phase.
std::vector<float> shifted(const std::vector<float>& in, const std::vector<double>& offset) {
  const int n = static_cast<int>(in.size());
  std::vector<std::complex<float>> x(in.begin(), in.end());
  auto* data = reinterpret_cast<fftwf_complex*>(x.data());
  fftwf_plan forward = fftwf_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
  fftwf_plan backward = fftwf_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
  fftwf_execute(forward);
  for (int k = 1; k < n; ++k) x[k] *= (2 * k < n) ? 2.0F : (2 * k == n ? 1.0F : 0.0F);
  fftwf_execute(backward);
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  std::vector<float> out(in.size());
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>((std::complex<double>(x[i]) / static_cast<double>(n) * std::polar(1.0, phase)).real());
    phase = std::fmod(phase + 2 * std::numbers::pi * offset[i] / kRate, 2 * std::numbers::pi);
  }
  return out;
}

// The middle of the key-up stretch nearest the middle of the audio.
std::size_t gapNearMiddle(const std::vector<float>& keyed) {
  const std::size_t middle = keyed.size() / 2;
  const std::size_t quiet = static_cast<std::size_t>(0.1 * kRate);
  for (std::size_t d = 0; d < middle; d += 40) {
    for (const std::size_t at : {middle + d, middle - d}) {
      if (at + quiet >= keyed.size()) continue;
      bool silent = true;
      for (std::size_t i = at; i < at + quiet && silent; ++i) silent = std::abs(keyed[i]) < 0.01F;
      if (silent) return at + quiet / 2;
    }
  }
  return middle;
}

struct Recording {
  std::vector<std::string> sent;  // lines
  std::vector<float> audio;
};

Recording record(Keyer& keyer, const Condition& c, const std::string& beacon, double wpm, double snr,
                 std::uint32_t seed, const std::string& folder) {
  Recording r;
  const std::string before = c.before;
  if (!before.empty()) r.sent.push_back(before.substr(0, before.find_last_not_of(' ') + 1));
  r.sent.push_back(beacon);
  const std::vector<float>& keyed = keyer.keyed(before + beacon, wpm, c.tone);
  const auto lead = static_cast<std::size_t>(kBeforeSeconds * kRate);
  std::vector<float> line(lead + keyed.size() + static_cast<std::size_t>(kAfterSeconds * kRate), 0.0F);
  std::copy(keyed.begin(), keyed.end(), line.begin() + static_cast<std::ptrdiff_t>(lead));
  const double seconds = line.size() / kRate;
  if (c.drift != 0 || c.step != 0 || c.doppler != 0) {
    std::vector<double> offset(line.size());
    const std::size_t stepAt = lead + gapNearMiddle(keyed);
    const bool moves = c.drift != 0 || c.doppler != 0;
    const double first = c.drift != 0 ? 1500 - c.tone - c.drift * seconds / 2 : moves ? 1500 - c.tone : 0;
    // A pass's Doppler: tanh through the middle of the line, swinging
    // kDopplerSwingHz either side of 1500 Hz.
    const double dopplerSeconds = c.doppler != 0 ? kDopplerSwingHz / std::abs(c.doppler) : 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const double t = i / kRate;
      const double doppler =
          c.doppler != 0 ? std::copysign(kDopplerSwingHz, c.doppler) * std::tanh((t - seconds / 2) / dopplerSeconds)
                         : 0;
      offset[i] = first + c.drift * t + (i >= stepAt ? c.step : 0) + doppler;
    }
    line = shifted(line, offset);
  }
  if (c.fadeDepth > 0) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const double down = c.fadeDepth * 0.5 * (1 - std::cos(2 * std::numbers::pi * c.fadeRate * (i / kRate)));
      line[i] *= static_cast<float>(std::pow(10.0, -down / 20));
    }
  }
  if (c.neighbour != 0) {
    const std::vector<float>& other =
        keyer.keyed("CQ CQ CQ DE N0CALL N0CALL K QRZ DE N0CALL UR RST 579 579 NAME JO QTH BERLIN HW? K TU 73 73 EE", 17,
                    c.tone + c.neighbour);
    for (std::size_t i = 0; i < line.size(); ++i) line[i] += other[i % other.size()];
  }
  if (c.carrier != 0) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      line[i] += static_cast<float>(10 * std::sin(2 * std::numbers::pi * (c.tone + c.carrier) * i / kRate));
    }
  }
  // Key-down power 1/2 over the noise in 2.5 kHz of the 4 kHz band.
  const double sigma = std::sqrt(0.5 / std::pow(10.0, snr / 10) * (kRate / 2) / 2500);
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0, sigma);
  for (float& s : line) s += static_cast<float>(gauss(random));
  if (c.humAndCrashes) {
    bench::addHum(line, sigma, kRate, random);
    bench::addCrashes(line, sigma, kRate, random);
  }
  // 16-bit audio with room for the loudest condition.
  float peak = 0;
  for (const float s : line) peak = std::max(peak, std::abs(s));
  for (float& s : line) s *= 0.8F / peak;
  if (c.filterHigh > 0) {
    const std::string in = folder + "/unfiltered.wav", out = folder + "/filtered.wav";
    testing::writeSound(in, line, kRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    if (!run("sox -q " + in + " " + out + " sinc " + std::to_string(static_cast<int>(c.filterLow)) + "-" +
             std::to_string(static_cast<int>(c.filterHigh)))) {
      std::cerr << "sox failed\n";
      std::exit(1);
    }
    line = readSound(out);
  }
  r.audio = std::move(line);
  return r;
}

// A decoder that writes everything on one line gets a line break before
// each time label or tag, so that its beacons are counted as lines too.
std::vector<std::string> splitAtBeacons(const std::vector<std::string>& lines) {
  static const std::regex kBeaconStart(R"(([0-9]{2}:[0-9]{2}(:[0-9]{2})? +)?QUORVIK1 +[A-Z0-9])");
  std::vector<std::string> split;
  for (const std::string& text : lines) {
    std::string current;
    auto begin = text.cbegin();
    std::smatch match;
    while (std::regex_search(begin, text.cend(), match, kBeaconStart)) {
      current += std::string(begin, match[0].first);
      split.push_back(current);
      current = match[0].str();
      begin = match[0].second;
    }
    split.push_back(current + std::string(begin, text.cend()));
  }
  return split;
}

// Whether one of the lines is the beacon sent, exactly: its frame and
// nothing but the beacon on its line; or, asked for the payload only, its
// status texts and values.
bool frameRight(const std::string& beacon, const std::vector<std::string>& lines, bool payloadOnly = false) {
  TelemetryFrame sent;
  decodeBeaconLine(beacon, sent);
  for (const std::string& line : lines) {
    TelemetryFrame heard;
    if (!decodeBeaconLine(line, heard)) continue;
    if (payloadOnly && heard.Status == sent.Status && heard.Value == sent.Value) return true;
    if (heard.TimeLabel == sent.TimeLabel && heard.Status == sent.Status && heard.Value == sent.Value &&
        normalized(line).rfind(normalized(beacon).substr(0, 8), 0) == 0) {
      return true;
    }
  }
  return false;
}

struct Score {
  int right = 0;
  int payloadsRight = 0;
  int frames = 0;
  std::size_t errors = 0;
  std::size_t characters = 0;
  void add(const Recording& r, const std::vector<std::string>& heard, bool split) {
    std::string sent, all;
    for (const auto& l : r.sent) sent += l + "\n";
    for (const auto& l : heard) all += l + "\n";
    errors += editDistance(normalized(sent), normalized(all));
    characters += normalized(sent).size();
    ++frames;
    right += frameRight(r.sent.back(), split ? splitAtBeacons(heard) : heard);
    payloadsRight += frameRight(r.sent.back(), split ? splitAtBeacons(heard) : heard, true);
  }
  double cer() const { return 100.0 * errors / std::max<std::size_t>(1, characters); }
};

std::vector<listening::HeardLine> listenWithOurs(const std::vector<float>& audio, double& seconds) {
  std::vector<listening::HeardLine> lines;
  const auto begin = std::chrono::steady_clock::now();
  listening::Listener listener(kRate, {}, [&](const listening::HeardLine& line) { lines.push_back(line); });
  listener.feed(audio);
  listener.finish();
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return lines;
}

// Our lines on the beacon's signal: a neighbour's own text, heard on a
// signal of its own, is no error of the beacon's (multimon-ng, which hears
// one signal, is scored on all it writes).
std::vector<std::string> beaconSignalLines(const std::vector<listening::HeardLine>& heard, const Condition& c) {
  std::vector<std::string> lines;
  for (const listening::HeardLine& line : heard) {
    if (c.neighbour == 0 || std::abs(line.tone - (c.tone + c.neighbour)) > std::abs(c.neighbour) / 2)
      lines.push_back(line.text);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: listen_field PASS_TEXT [SNR_DB...]\n";
    return 2;
  }
  const std::vector<std::string> beacons = readBeacons(argv[1]);
  std::vector<double> snrs;
  for (int i = 2; i < argc; ++i) snrs.push_back(std::atof(argv[i]));
  if (snrs.empty()) snrs = {20, 0};
  const char* only = std::getenv("ONLY");  // a part of a condition's name
  const bool show = std::getenv("SHOW") != nullptr;
  // ROUNDS=N reads each row's beacons N times, each in noise of its own:
  // a difference of a frame or two in 16 is often chance.
  const int rounds = std::max(1, std::getenv("ROUNDS") ? std::atoi(std::getenv("ROUNDS")) : 1);
  char folderTemplate[] = "/tmp/quorvik1-field-XXXXXX";
  const std::string folder = ::mkdtemp(folderTemplate);
  Keyer keyer(folder);
  double audioSeconds = 0, ourSeconds = 0;

  std::printf(
      "| Condition | SNR (dB) | ours: frames right | ours: CER | multimon-ng: frames right (payloads right) | "
      "multimon-ng: CER |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (const Condition& c : conditions()) {
    if (only && std::string(c.name).find(only) == std::string::npos) continue;
    for (const double snr : snrs) {
      Score ours, theirs;
      std::uint32_t seed = 1;
      for (int round = 0; round < rounds; ++round) {
        for (const double wpm : c.speeds) {
          for (const std::string& beacon : beacons) {
            const Recording r = record(keyer, c, beacon, wpm, snr, seed++, folder);
            audioSeconds += r.audio.size() / kRate;
            const auto heardLines = listenWithOurs(r.audio, ourSeconds);
            const auto heard = beaconSignalLines(heardLines, c);
            // SAVE=FOLDER keeps each row's first recording and every one heard
            // wrong, to listen to.
            if (std::getenv("SAVE") && (seed == 2 || !frameRight(beacon, heard))) {
              std::string name = std::string(c.name) + " " + std::to_string(static_cast<int>(snr)) + " dB " +
                                 std::to_string(seed - 1) + ".wav";
              std::replace(name.begin(), name.end(), '/', '-');
              testing::writeSound(std::string(std::getenv("SAVE")) + "/" + name, r.audio, kRate,
                                  SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            }
            ours.add(r, heard, false);
            if (show && !frameRight(beacon, heard)) {
              std::fprintf(stderr, "%s %+.0f dB %.0f WPM: sent %s\n", c.name, snr, wpm, beacon.c_str());
              for (const auto& l : heardLines)
                std::fprintf(stderr, "    heard %4.0f Hz %5.1f-%5.1f s: %s\n", l.tone, l.start, l.end, l.text.c_str());
            }
            const auto other = bench::multimonLines(r.audio, kRate, folder);
            if (show && !frameRight(beacon, splitAtBeacons(other))) {
              for (const auto& l : other) std::fprintf(stderr, "    multimon-ng heard %s\n", l.c_str());
            }
            theirs.add(r, other, true);
          }
        }
      }
      std::printf("| %s | %+.0f | %d/%d | %.1f %% | %d/%d (%d) | %.1f %% |\n", c.name, snr, ours.right, ours.frames,
                  ours.cer(), theirs.right, theirs.frames, theirs.payloadsRight, theirs.cer());
      std::fflush(stdout);
    }
  }
  std::printf("\nOurs decoded %.0f s of audio in %.1f s (%.0fx real time)\n", audioSeconds, ourSeconds,
              audioSeconds / std::max(ourSeconds, 1e-9));
  run("rm -rf " + folder);
  return 0;
}
