#include "listening/phase_tracker.h"

#include <cmath>
#include <numbers>

namespace quorvik1::listening {
std::optional<std::vector<Complex>> trackPhase(const Transmission& t, const std::vector<Mark>& marks, int block,
                                               const PhaseTrackerTuning& tuning) {
  if (marks.size() < tuning.fewestMarks) return std::nullopt;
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
  for (double hz = -tuning.largestOffsetHz; hz <= tuning.largestOffsetHz; hz += tuning.offsetStepHz) {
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
      const double x = (time[i] - at) / tuning.phaseSeconds;
      if (std::abs(x) < tuning.phaseReach && std::abs(time[i] - at) >= apart) sum += phasor[i] * std::exp(-x * x);
    }
    return std::abs(sum) > 0 ? sum / std::abs(sum) : std::complex<double>(1, 0);
  };
  // Each mark is judged against the marks of other characters only: a
  // keyer that starts its tone afresh for every character keeps the phase
  // within one, and a reference made across such jumps would turn marks
  // into evidence against themselves.
  double along = 0, total = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    along += std::real(phasor[i] * std::conj(reference(time[i], tuning.otherCharacterSeconds)));
    total += std::abs(phasor[i]);
  }
  if (total <= 0 || along / total < tuning.coherence) return std::nullopt;

  std::vector<Complex> phase((t.samples.size() + block - 1) / block);
  for (std::size_t b = 0; b < phase.size(); ++b) {
    const double at = (b + 0.5) * block / t.rate;
    phase[b] = Complex(reference(at, 0) * std::polar(1.0, 2 * std::numbers::pi * offset * at));
  }
  return phase;
}

}  // namespace quorvik1::listening
