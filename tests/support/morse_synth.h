#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Synthetic Morse audio for tests and benchmarks (never part of the
// product): keyed tones with raised-cosine edges, steady carriers, clicks,
// and seeded white Gaussian noise at a set signal-to-noise ratio.
//
// SNR convention: the power of the first signal's tone while the key is
// down, over the power of the noise in a 2.5 kHz bandwidth (for filtered
// noise, the density inside the filter times 2.5 kHz).
namespace quorvik1::testing {

struct KeyedSignal {
  std::string text;  // lines split by '\n', each sent as one transmission; a blank is a word gap, two blanks two
  double wpm = 20;
  double tone = 700;      // Hz
  double level = 0;       // dB against the first signal
  double start = 1.0;     // seconds before the first mark
  double lineGap = 3.0;   // seconds of silence between lines
  double fadeDepth = 0;   // dB from the top to the bottom of a slow fade
  double fadePeriod = 8;  // seconds
  double drift = 0;       // Hz per second
  double step = 0;        // Hz: rig control retuning, in the first letter gap after stepAfter
  double stepAfter = 0;   // seconds from the start of the audio
};

struct Carrier {
  double tone = 1000;
  double level = 0;  // dB against the first signal
};

struct Scene {
  double rate = 8000;
  std::vector<KeyedSignal> keyed;
  std::vector<Carrier> carriers;
  std::optional<double> snr;  // dB; no noise when not given
  std::uint32_t seed = 1;
  double tail = 2.0;           // seconds after the last mark
  std::vector<double> clicks;  // times of full-scale impulses
  double amplitude = 0.25;     // peak of the first signal's tone
  double filterLow = 0;        // Hz: a receiver's filter over signals and noise,
  double filterHigh = 0;       // none when filterHigh is 0
};

std::vector<float> synthesize(const Scene& scene);

// Seconds that a text takes to send at a speed, gaps inside it included.
double sendingSeconds(const std::string& line, double wpm);

// When the signal's retuning step happens, in seconds (infinity without one).
double stepSeconds(const KeyedSignal& signal);

// Writes mono audio with libsndfile; format is a libsndfile SF_FORMAT_*
// value. Returns false when the file cannot be written.
bool writeSound(const std::string& path, const std::vector<float>& samples, double rate, int format, int channels = 1);

// The bytes of a sound file of the given format, made in memory; samples
// are interleaved when there are several channels.
std::string soundBytes(const std::vector<float>& samples, double rate, int format, int channels = 1);

// Signed 16-bit little-endian bytes, as arecord writes them.
std::string rawPcmBytes(const std::vector<float>& samples);

}  // namespace quorvik1::testing
