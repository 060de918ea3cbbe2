/*
 * Builds test audio from a Scene. keyIntervals turns each KeyedSignal's text into key-down
 * intervals. synthesize then adds a phase-continuous tone per signal shaped by envelopeAt, steady
 * carriers, seeded Gaussian noise when snr is set, an optional FFT band-pass over all of that, and
 * clicks, before clamping to [-1, 1]. stepSeconds and letterGapAfter place a retuning step in a
 * gap between characters. writeSound, soundBytes and rawPcmBytes turn the samples into bytes.
 */
#include "tests/support/morse_synth.h"

#include <fftw3.h>
#include <sndfile.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

#include "listening/morse_code.h"

namespace quorvik1::testing {
namespace {

constexpr double kEdgeSeconds = 0.005;
constexpr double kNoiseBandwidth = 2500;

struct Interval {
  double on;
  double off;
};

// When the key is down, in seconds from the start of the first line.
std::vector<Interval> keyIntervals(const KeyedSignal& signal, double& end) {
  // A dot is one unit of 1.2 / wpm seconds (0.06 s at 20 wpm), a dash is three units, and each
  // element is followed by one unit of silence.
  const double unit = 1.2 / signal.wpm;
  std::vector<Interval> intervals;
  double t = signal.start;
  std::size_t from = 0;
  while (from <= signal.text.size()) {
    const std::size_t newline = std::min(signal.text.find('\n', from), signal.text.size());
    const std::string line = signal.text.substr(from, newline - from);
    int wordGaps = 0;  // one per blank: two blanks send two word gaps
    bool first = true;
    for (const char raw : line) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
      if (c == ' ') {
        ++wordGaps;
        continue;
      }
      const std::string_view code = listening::morseCode(c);
      if (code.empty()) continue;
      // For "E E" at 20 wpm from 0, the E marks 0 to 0.06 and t reaches 0.12. The blank adds 7 *
      // 0.06 - 0.06 = 0.36, so the second E starts at 0.48. A letter gap adds 2 units instead, and
      // characters with no code add nothing.
      if (!first) t += (wordGaps > 0 ? 7 * wordGaps : 3) * unit - unit;  // the element gap was already added
      first = false;
      wordGaps = 0;
      for (const char element : code) {
        const double length = (element == '.' ? 1 : 3) * unit;
        intervals.push_back({t, t + length});
        t += length + unit;
      }
    }
    // end is overwritten on each line, so it ends as the last line's time after its final trailing
    // unit; sendingSeconds("E", 20) is 0.12.
    end = t;
    t += signal.lineGap;
    from = newline + 1;
  }
  return intervals;
}

// The key's envelope at time t: raised-cosine edges centred on each change.
double envelopeAt(const std::vector<Interval>& intervals, std::size_t& next, double t) {
  while (next < intervals.size() && intervals[next].off + kEdgeSeconds < t) ++next;
  // next only moves forward, so calls must come in rising t; past the last interval's falling edge
  // the key stays up.
  if (next == intervals.size()) return 0;
  const Interval& i = intervals[next];
  const auto edge = [](double x) {  // 0 before the edge, 1 after
    if (x <= -kEdgeSeconds / 2) return 0.0;
    if (x >= kEdgeSeconds / 2) return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * (x / kEdgeSeconds + 0.5));
  };
  return edge(t - i.on) * (1 - edge(t - i.off));
}

// A receiver's filter: everything outside [low, high] Hz taken out, over
// the whole audio at once.
void passBand(std::vector<double>& mix, double rate, double low, double high) {
  const int n = static_cast<int>(mix.size());
  std::vector<std::complex<float>> x(mix.begin(), mix.end());
  auto* data = reinterpret_cast<fftwf_complex*>(x.data());
  fftwf_plan forward = fftwf_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
  fftwf_plan backward = fftwf_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
  fftwf_execute(forward);
  for (int k = 0; k < n; ++k) {
    // Bins k and n - k hold the same frequency with opposite sign, so both are kept or cleared
    // together. With n 8000 at rate 8000, bin 7300 counts as 700 Hz.
    const double hz = std::min(k, n - k) * rate / n;
    if (hz < low || hz > high) x[k] = 0;
  }
  fftwf_execute(backward);
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  // FFTW leaves the round trip scaled by n, which is undone here; only the real part is kept,
  // after passing through float precision.
  for (int i = 0; i < n; ++i) mix[i] = x[i].real() / n;
}

// The middle of the first gap of at least a letter gap that begins after
// from: where rig control's retuning lands between characters.
double letterGapAfter(const std::vector<Interval>& intervals, double from, double unit) {
  for (std::size_t i = 0; i + 1 < intervals.size(); ++i) {
    // A gap of more than 2.5 units matches letter and word gaps (3 and 7 units) but never an
    // element gap (1 unit). Marks ending at 2.00 and resuming at 2.18 give 2.09. With no such gap
    // the result is infinity, and the step never happens.
    if (intervals[i].off >= from && intervals[i + 1].on - intervals[i].off > 2.5 * unit) {
      return (intervals[i].off + intervals[i + 1].on) / 2;
    }
  }
  return std::numeric_limits<double>::infinity();
}

}  // namespace

double sendingSeconds(const std::string& line, double wpm) {
  KeyedSignal signal;
  signal.text = line;
  signal.wpm = wpm;
  signal.start = 0;
  double end = 0;
  keyIntervals(signal, end);
  return end;
}

double stepSeconds(const KeyedSignal& signal) {
  if (signal.step == 0) return std::numeric_limits<double>::infinity();
  double end = 0;
  return letterGapAfter(keyIntervals(signal, end), signal.stepAfter, 1.2 / signal.wpm);
}

std::vector<float> synthesize(const Scene& scene) {
  std::vector<std::vector<Interval>> keys;
  double end = 0;
  for (const KeyedSignal& signal : scene.keyed) {
    double last = 0;
    keys.push_back(keyIntervals(signal, last));
    end = std::max(end, last);
  }
  // The audio runs to the latest end of any signal plus tail: end 10.5 s, tail 2 and rate 8000
  // give 100000 samples.
  const auto count = static_cast<std::size_t>((end + scene.tail) * scene.rate);
  std::vector<double> mix(count, 0.0);
  for (std::size_t s = 0; s < scene.keyed.size(); ++s) {
    const KeyedSignal& signal = scene.keyed[s];
    const double amplitude = scene.amplitude * std::pow(10.0, signal.level / 20);
    std::size_t next = 0;
    double phase = 0;
    const double stepAt = stepSeconds(signal);
    for (std::size_t n = 0; n < count; ++n) {
      const double t = n / scene.rate;
      const double frequency = signal.tone + signal.drift * t + (t >= stepAt ? signal.step : 0);
      // Phase is accumulated, and it advances even while the key is up, so drift and the step
      // change the frequency without a jump in the waveform.
      phase += 2 * std::numbers::pi * frequency / scene.rate;
      const double envelope = envelopeAt(keys[s], next, t);
      if (envelope == 0) continue;
      double fade = 1;
      if (signal.fadeDepth > 0) {
        // The fade is 0 dB at t 0 and at each whole period, and -fadeDepth at each half period:
        // depth 20 with period 8 gives a factor of 0.1 at 4 s.
        const double db = -signal.fadeDepth * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / signal.fadePeriod));
        fade = std::pow(10.0, db / 20);
      }
      mix[n] += amplitude * fade * envelope * std::sin(phase);
    }
  }
  for (const Carrier& carrier : scene.carriers) {
    const double amplitude = scene.amplitude * std::pow(10.0, carrier.level / 20);
    for (std::size_t n = 0; n < count; ++n) {
      mix[n] += amplitude * std::sin(2 * std::numbers::pi * carrier.tone * n / scene.rate);
    }
  }
  if (scene.snr) {
    const double tonePower = scene.amplitude * scene.amplitude / 2;
    const double noiseIn2500 = tonePower / std::pow(10.0, *scene.snr / 10);
    // tonePower is a sine's mean power. The white noise spreads from 0 to rate/2, so the 2.5 kHz
    // share is scaled up to the whole band: amplitude 0.25, SNR 0 dB and rate 8000 give a variance
    // of 0.03125 * 4000 / 2500 = 0.05. The seed makes the noise repeat.
    const double variance = noiseIn2500 * (scene.rate / 2) / kNoiseBandwidth;
    std::mt19937 random(scene.seed);
    std::normal_distribution<double> gauss(0.0, std::sqrt(variance));
    for (double& x : mix) x += gauss(random);
  }
  if (scene.filterHigh > 0) passBand(mix, scene.rate, scene.filterLow, scene.filterHigh);
  // Clicks come after the filter, so they stay sharp: three samples alternating between 0.95 and
  // -0.95 by index parity, cut at the end of the audio.
  for (const double click : scene.clicks) {
    const auto n = static_cast<std::size_t>(click * scene.rate);
    for (std::size_t k = n; k < n + 3 && k < count; ++k) mix[k] = (k % 2 ? -0.95 : 0.95);
  }
  std::vector<float> samples(count);
  for (std::size_t n = 0; n < count; ++n) samples[n] = static_cast<float>(std::clamp(mix[n], -1.0, 1.0));
  return samples;
}

bool writeSound(const std::string& path, const std::vector<float>& samples, double rate, int format, int channels) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  const auto frames = static_cast<sf_count_t>(samples.size() / channels);
  const sf_count_t written = sf_writef_float(file, samples.data(), frames);
  return sf_close(file) == 0 && written == frames;
}

std::string soundBytes(const std::vector<float>& samples, double rate, int format, int channels) {
  char path[] = "/tmp/quorvik1-sound-XXXXXX";
  // mkstemp creates the file, which is closed, rewritten by libsndfile by name, read back whole
  // and removed; any failure gives an empty string.
  const int fd = ::mkstemp(path);
  if (fd < 0) return {};
  ::close(fd);
  std::string bytes;
  if (writeSound(path, samples, rate, format, channels)) {
    if (FILE* f = std::fopen(path, "rb")) {
      char buffer[1 << 16];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
  }
  std::remove(path);
  return bytes;
}

std::string rawPcmBytes(const std::vector<float>& samples) {
  std::string bytes(samples.size() * 2, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Samples are scaled by 32767 and rounded, so full scale is ±32767; 0.5 gives 16384, written
    // as 0x00 then 0x40, low byte first.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0F, 1.0F) * 32767));
    bytes[2 * i] = static_cast<char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  return bytes;
}

}  // namespace quorvik1::testing
