#include "listening/line_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

#include "listening/limits.h"
#include "listening/mark_evidence.h"

namespace quorvik1::listening {
namespace {

// Windows for the level estimate: 20 ms, shorter than any dot.
constexpr double kLevelWindowSeconds = 0.02;
constexpr double kFadingBlockSeconds = 1.0;
// The mixture's fit, and the share of key-down windows it starts from.
constexpr int kMixtureIterations = 15;
constexpr double kFirstShare = 0.4;
// A block's level leans on the overall level as if it held this many more
// key-down windows.
constexpr double kPriorWindows = 5;

// Fading as fast as 2 Hz and 20 dB deep (spin, multipath): a level of its
// own for every window, smoothed over about a unit either side, taken only
// where it explains the window energies better than one level a second by
// more than it could by chance.
constexpr double kFastSmoothSeconds[] = {0.03, 0.06, 0.12, 0.25};  // standard deviation of the smoothing
constexpr double kFastReachSeconds = 0.5;                          // across a word gap
// A window judged at its own level must be this much likelier a mark
// (odds) before it counts whatever the level around: about 6 times the
// noise's energy, which noise alone reaches once in 400 windows.
constexpr double kClearMarkOdds = 1e-3;
constexpr int kFastIterations = 10;
// The slow level counts as this much of a key-down window: it rules where
// no mark is near (a lead of noise would otherwise fall to the deepest
// fade and its crackle be read as dots), and no more.
constexpr double kFastPriorWeight = 0.01;
constexpr double kDeepestFade = 0.01;  // of the overall level, 20 dB
// How much better (log-likelihood) the fast level must foretell the window
// energies than the slow one. Measured: a steady line, drifting, beside a
// neighbour or a carrier, gains at most 4 a second (and 57 in all); a fade
// of 10 dB every 7 s, which the slow level follows, 7.5; 15 dB at 0.5 Hz
// with 0 dB at the top 20-30, at +20 dB about 2000.
constexpr double kFastGainPerSecond = 10;
constexpr double kFastGainAtLeast = 100;

struct Mixture {
  double lambda = 0;  // key-down energy over the noise, per window
  double share = 0;   // of windows with the key down
};

// Each window's energy over the noise: 1 for noise alone, 1 + lambda with
// the key down.
std::vector<double> windowEnergies(const Transmission& t, int window) {
  std::vector<double> z(t.samples.size() / window);
  for (std::size_t j = 0; j < z.size(); ++j) {
    Complex sum = 0;
    for (int i = 0; i < window; ++i) sum += t.samples[j * window + i];
    z[j] = std::norm(sum) / (window * t.noiseVariance);
  }
  return z;
}

// log of the likelihood ratio key down / noise, without the prior.
double keyDownLogRatio(double z, double lambda) {
  return logBesselI0(static_cast<float>(2 * std::sqrt(lambda * z))) - lambda;
}

double keyDownPosterior(double z, double lambda, double share) {
  const double logRatio = std::log(share / (1 - share)) + keyDownLogRatio(z, lambda);
  return 1 / (1 + std::exp(-std::clamp(logRatio, -50.0, 50.0)));
}

// log p(z) beside log p(z | noise alone).
double logLikelihood(double z, double lambda, double share) {
  const double down = std::log(share) + keyDownLogRatio(z, lambda);
  const double up = std::log(1 - share);
  return std::max(up, down) + std::log1p(std::exp(-std::abs(up - down)));
}

// One level for the whole transmission, from a two-part mixture (noise
// alone, tone plus noise); r: each window's chance of the key down.
Mixture fitMixture(const std::vector<double>& z, std::vector<double>& r) {
  std::vector<double> sorted = z;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const std::size_t top = std::max<std::size_t>(1, z.size() * 3 / 10);
  Mixture m{std::max(0.5, 2 * (std::accumulate(sorted.begin(), sorted.begin() + top, 0.0) / top - 1)), kFirstShare};
  r.assign(z.size(), 0);
  for (int iteration = 0; iteration < kMixtureIterations; ++iteration) {
    double rs = 0, rz = 0;
    for (std::size_t j = 0; j < z.size(); ++j) {
      r[j] = keyDownPosterior(z[j], m.lambda, m.share);
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    m.share = std::clamp(rs / z.size(), 0.02, 0.98);
    m.lambda = std::max(0.05, rz / std::max(rs, 1e-9));
  }
  return m;
}

// A level per block of blockWindows, from the block and half a block either
// side, with the overall level as prior.
std::vector<double> slowLevels(const std::vector<double>& z, const std::vector<double>& r, const Mixture& m,
                               double blockWindows, std::size_t blocks) {
  std::vector<double> lambda(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    const double from = (b - 0.5) * blockWindows;
    const double to = (b + 1.5) * blockWindows;
    double rs = kPriorWindows, rz = kPriorWindows * m.lambda;
    for (std::size_t j = static_cast<std::size_t>(std::max(0.0, from)); j < z.size() && j < to; ++j) {
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    lambda[b] = std::max(0.2 * m.lambda, rz / rs);
  }
  return lambda;
}

// A level per window that follows fast fading: the key-down energies of
// the windows nearby, averaged in decibels (a fade is a slope there; on
// the bench a plain mean lost 7 of 16 frames more at +5 dB). Each window's
// own energy is left out, so that a window of noise is judged by the marks
// around it, and the fit is scored by how well it foretells each window.
// Where no mark is near, the slow level.
std::vector<double> followFading(const std::vector<double>& z, const Mixture& m, const std::vector<double>& slow,
                                 double windowSeconds, double smoothSeconds) {
  const std::size_t n = z.size();
  const double spread = smoothSeconds / windowSeconds;
  const auto reach =
      static_cast<std::size_t>(std::ceil(std::max(kFastReachSeconds, 3 * smoothSeconds) / windowSeconds));
  std::vector<double> weight(reach + 1);
  for (std::size_t d = 0; d <= reach; ++d) weight[d] = std::exp(-0.5 * d * d / (spread * spread));
  const double floor = kDeepestFade * m.lambda;
  std::vector<double> logEnergy(n);
  for (std::size_t j = 0; j < n; ++j) logEnergy[j] = std::log(std::max(floor, z[j] - 1));
  // A window far above the noise is a mark at whatever level it holds: in
  // a deep fade the level of the marks around would call it noise, and it
  // would never pull the level down.
  const double clearShare = m.share * kClearMarkOdds / (1 - m.share + m.share * kClearMarkOdds);
  std::vector<double> clear(n);
  for (std::size_t j = 0; j < n; ++j) clear[j] = keyDownPosterior(z[j], std::max(floor, z[j] - 1), clearShare);
  std::vector<double> lambda = slow;
  std::vector<double> r(n);
  for (int iteration = 0; iteration < kFastIterations; ++iteration) {
    for (std::size_t j = 0; j < n; ++j) r[j] = std::max(clear[j], keyDownPosterior(z[j], lambda[j], m.share));
    for (std::size_t j = 0; j < n; ++j) {
      double rs = kFastPriorWeight, rl = kFastPriorWeight * std::log(slow[j]);
      for (std::size_t k = j >= reach ? j - reach : 0; k < n && k <= j + reach; ++k) {
        if (k == j) continue;
        const double w = weight[k > j ? k - j : j - k] * r[k];
        rs += w;
        rl += w * logEnergy[k];
      }
      lambda[j] = std::max(floor, std::exp(rl / rs));
    }
  }
  return lambda;
}

}  // namespace

Levels estimateLevels(const Transmission& t) {
  const int window = std::max(1, static_cast<int>(std::lround(kLevelWindowSeconds * t.rate)));
  Levels levels;
  levels.block = std::max(1, static_cast<int>(std::lround(kFadingBlockSeconds * t.rate)));
  const std::vector<double> z = windowEnergies(t, window);
  const std::size_t count = z.size();
  if (count < 4) return levels;
  std::vector<double> r;
  const Mixture m = fitMixture(z, r);
  levels.snr = m.lambda / window;

  const std::size_t blocks = std::max<std::size_t>((t.samples.size() + levels.block - 1) / levels.block, 1);
  const double blockWindows = static_cast<double>(levels.block) / window;
  const std::vector<double> slow = slowLevels(z, r, m, blockWindows, blocks);
  std::vector<double> slowPerWindow(count);
  for (std::size_t j = 0; j < count; ++j)
    slowPerWindow[j] = slow[std::min(blocks - 1, static_cast<std::size_t>(j / blockWindows))];
  std::vector<double> fast;
  double gain = -1e300;
  for (const double smooth : kFastSmoothSeconds) {
    std::vector<double> candidate = followFading(z, m, slowPerWindow, window / t.rate, smooth);
    double candidateGain = 0;
    for (std::size_t j = 0; j < count; ++j)
      candidateGain += logLikelihood(z[j], candidate[j], m.share) - logLikelihood(z[j], slowPerWindow[j], m.share);
    if (candidateGain > gain) {
      gain = candidateGain;
      fast = std::move(candidate);
    }
  }
  levels.fading = gain > std::max(kFastGainAtLeast, kFastGainPerSecond * count * window / t.rate);

  const auto amplitude = [&](double lambda) {
    return static_cast<float>(std::sqrt(lambda * t.noiseVariance / window));
  };
  if (levels.fading) {
    levels.block = window;
    levels.amplitude.resize(count);
    std::transform(fast.begin(), fast.end(), levels.amplitude.begin(), amplitude);
  } else {
    levels.amplitude.resize(blocks);
    std::transform(slow.begin(), slow.end(), levels.amplitude.begin(), amplitude);
  }
  return levels;
}

namespace {

// The rough reading that times the unit: a two-state Viterbi over key up
// and key down, sample by sample, each judged over itself and its
// neighbours; kSwitchCost nats per change keeps noise from flickering it.
constexpr int kRoughHalfWidth = 1;  // samples either side
constexpr float kSwitchCost = 2.0F;
// A run's misfit to the nearest of 1, 3 and 7 units (squared log ratio)
// is capped here, so that a run the rough reading got wrong costs no more
// than this.
constexpr double kMisfitCap = 0.3;
// A mark this far (log ratio) from a dot or a dash of the unit says nothing
// of it.
constexpr double kMarkFitsLog = 0.3;
constexpr double kUnitStep = 1.015;  // the grid of units tried
constexpr double kUnitMargin = 0.1;  // beyond the speeds searched

struct Run {
  int length;  // samples
  bool mark;
};

std::vector<Run> roughRuns(const Transmission& t, const Levels& levels) {
  const std::size_t n = t.samples.size();
  const double steadyAmplitude = std::sqrt(levels.snr * t.noiseVariance);
  std::vector<std::uint8_t> from(2 * n);
  float up = 0, down = -kSwitchCost;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t begin = i >= kRoughHalfWidth ? i - kRoughHalfWidth : 0;
    const std::size_t end = std::min(n, i + kRoughHalfWidth + 1);
    Complex sum = 0;
    for (std::size_t k = begin; k < end; ++k) sum += t.samples[k];
    const double len = static_cast<double>(end - begin);
    const double a =
        levels.fading ? levels.amplitude[std::min(levels.amplitude.size() - 1, i / levels.block)] : steadyAmplitude;
    const float llr = static_cast<float>(
        (logBesselI0(static_cast<float>(2 * a * std::abs(sum) / t.noiseVariance)) - len * a * a / t.noiseVariance) /
        len);
    const float upFromUp = up, upFromDown = down - kSwitchCost;
    const float downFromDown = down, downFromUp = up - kSwitchCost;
    from[2 * i] = upFromDown > upFromUp;
    from[2 * i + 1] = !(downFromUp > downFromDown);
    const float newUp = std::max(upFromUp, upFromDown);
    const float newDown = std::max(downFromDown, downFromUp) + llr;
    up = newUp;
    down = newDown;
  }
  std::vector<std::uint8_t> state(n);
  int s = down > up ? 1 : 0;
  for (std::size_t i = n; i-- > 0;) {
    state[i] = static_cast<std::uint8_t>(s);
    s = from[2 * i + s];
  }
  std::vector<Run> runs;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && state[j] == state[i]) ++j;
    runs.push_back({static_cast<int>(j - i), state[i] == 1});
    i = j;
  }
  // Leading and trailing silence say nothing about the speed.
  if (!runs.empty() && !runs.front().mark) runs.erase(runs.begin());
  if (!runs.empty() && !runs.back().mark) runs.pop_back();
  return runs;
}

// The unit that makes the runs the best multiples of 1, 3 and 7 units
// (marks 1 and 3), on a grid over the speeds searched; none when no run
// tells anything.
std::optional<double> bestFittingUnit(const std::vector<Run>& runs, double fastest, double slowest) {
  const auto misfit = [](double length, bool mark, double unit) {
    double best = kMisfitCap;
    for (const int units : {1, 3, 7}) {
      if (mark && units == 7) continue;
      const double x = std::log(length / (units * unit));
      best = std::min(best, x * x);
    }
    return best;
  };
  std::optional<double> bestUnit;
  double bestCost = 1e300;
  for (double unit = fastest * (1 - kUnitMargin); unit <= slowest * (1 + kUnitMargin); unit *= kUnitStep) {
    double cost = 0;
    bool any = false;
    for (const Run& run : runs) {
      if (run.mark && run.length < 2) continue;
      cost += misfit(run.length, run.mark, unit);
      any = true;
    }
    if (!any) return std::nullopt;
    if (cost < bestCost) {
      bestCost = cost;
      bestUnit = unit;
    }
  }
  return bestUnit;
}

// The unit again, finer than the grid: from the marks that fit it, each a
// dot or a dash of it.
double unitFromMarks(const std::vector<Run>& runs, double unit) {
  double sum = 0, weight = 0;
  for (const Run& run : runs) {
    if (!run.mark || run.length < 2) continue;
    const int units = std::abs(std::log(run.length / unit)) < std::abs(std::log(run.length / (3 * unit))) ? 1 : 3;
    if (std::abs(std::log(run.length / (units * unit))) > kMarkFitsLog) continue;
    sum += run.length;
    weight += units;
  }
  return weight > 0 ? sum / weight : unit;
}

}  // namespace

double estimateUnit(const Transmission& t, const Levels& levels) {
  const std::vector<Run> runs = roughRuns(t, levels);
  const std::optional<double> unit =
      bestFittingUnit(runs, secondsPerUnit(kFoundWpm.highest) * t.rate, secondsPerUnit(kFoundWpm.lowest) * t.rate);
  return unit ? unitFromMarks(runs, *unit) : secondsPerUnit(kUnheardWpm) * t.rate;
}

}  // namespace quorvik1::listening
