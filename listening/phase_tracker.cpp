#include "listening/phase_tracker.h"

#include <cmath>
#include <numbers>

namespace quorvik1::listening {
namespace {

// From how many marks a phase is followed, how far off the tone may be, how
// long the phase is averaged, and how well the marks must agree on it.
constexpr std::size_t kFewestMarksForPhase = 20;
constexpr double kLargestOffsetHz = 1.5;
constexpr double kOffsetStepHz = 0.01;
constexpr double kPhaseSeconds = 0.7;
// A keyer whose tone runs on from mark to mark gives 0.89 and more down
// to -13 dB, judged apart from each mark's own character (our
// synthesizer); ebook2cw, which starts its tone afresh for every
// character, 0.5-0.74 at +3 dB and less where the tone drifts.
constexpr double kCoherence = 0.85;
// Marks this close may belong to one character: the longest, a digit of
// five dashes, lasts about a second at 20 WPM.
constexpr double kOtherCharacterSeconds = 0.6;

}  // namespace

std::optional<std::vector<Complex>> trackPhase(const Transmission& t, const std::vector<Mark>& marks, int block) {
  if (marks.size() < kFewestMarksForPhase) return std::nullopt;
  std::vector<std::complex<double>> phasor(marks.size());
  std::vector<double> time(marks.size());
  for (std::size_t i = 0; i < marks.size(); ++i) {
    std::complex<double> sum = 0;
    const std::size_t begin = static_cast<std::size_t>(marks[i].begin);
    const std::size_t end = std::min(t.samples.size(), static_cast<std::size_t>(marks[i].end));
    for (std::size_t k = begin; k < end; ++k) sum += std::complex<double>(t.samples[k]);
    phasor[i] = sum;
    time[i] = 0.5 * (begin + end) / t.rate;
  }
  double offset = 0, strongest = -1;
  for (double hz = -kLargestOffsetHz; hz <= kLargestOffsetHz; hz += kOffsetStepHz) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < marks.size(); ++i)
      sum += phasor[i] * std::polar(1.0, -2 * std::numbers::pi * hz * time[i]);
    if (std::abs(sum) > strongest) {
      strongest = std::abs(sum);
      offset = hz;
    }
  }
  for (std::size_t i = 0; i < marks.size(); ++i) phasor[i] *= std::polar(1.0, -2 * std::numbers::pi * offset * time[i]);

  // The phase at a moment from the marks around it, those nearer than
  // apart left out.
  const auto reference = [&](double at, double apart) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const double x = (time[i] - at) / kPhaseSeconds;
      if (std::abs(x) < 3 && std::abs(time[i] - at) >= apart) sum += phasor[i] * std::exp(-x * x);
    }
    return std::abs(sum) > 0 ? sum / std::abs(sum) : std::complex<double>(1, 0);
  };
  // Each mark is judged against the marks of other characters only: a
  // keyer that starts its tone afresh for every character keeps the phase
  // within one, and a reference made across such jumps would turn marks
  // into evidence against themselves.
  double along = 0, total = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    along += std::real(phasor[i] * std::conj(reference(time[i], kOtherCharacterSeconds)));
    total += std::abs(phasor[i]);
  }
  if (total <= 0 || along / total < kCoherence) return std::nullopt;

  std::vector<Complex> phase((t.samples.size() + block - 1) / block);
  for (std::size_t b = 0; b < phase.size(); ++b) {
    const double at = (b + 0.5) * block / t.rate;
    phase[b] = Complex(reference(at, 0) * std::polar(1.0, 2 * std::numbers::pi * offset * at));
  }
  return phase;
}

}  // namespace quorvik1::listening
