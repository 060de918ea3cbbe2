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

// Whether each window was heard clear: one that a static crash reached
// tells the level little, and is left out.
std::vector<std::uint8_t> heardWindows(const Transmission& t, std::size_t windows, int window) {
  std::vector<std::uint8_t> heard(windows, 1);
  for (std::size_t i = 0; i < t.weight.size() && i / window < windows; ++i) {
    if (t.weight[i] < 1) heard[i / window] = 0;
  }
  return heard;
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
// alone, tone plus noise) of the windows heard; r: each window's chance of
// the key down, none for a window not heard.
Mixture fitMixture(const std::vector<double>& z, const std::vector<std::uint8_t>& heard, std::vector<double>& r,
                   const LineLevelsTuning& tuning) {
  std::vector<double> sorted;
  for (std::size_t j = 0; j < z.size(); ++j) {
    if (heard[j]) sorted.push_back(z[j]);
  }
  if (sorted.empty()) sorted.push_back(1);
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const std::size_t top =
      std::max<std::size_t>(1, sorted.size() * static_cast<std::size_t>(tuning.firstTopPercent) / 100);
  Mixture m{
      std::max(tuning.firstLevelAtLeast, 2 * (std::accumulate(sorted.begin(), sorted.begin() + top, 0.0) / top - 1)),
      tuning.firstShare};
  r.assign(z.size(), 0);
  for (int iteration = 0; iteration < tuning.mixtureIterations; ++iteration) {
    double rs = 0, rz = 0;
    for (std::size_t j = 0; j < z.size(); ++j) {
      if (!heard[j]) continue;
      r[j] = keyDownPosterior(z[j], m.lambda, m.share);
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    m.share = std::clamp(rs / sorted.size(), tuning.fewestShare, tuning.mostShare);
    m.lambda = std::max(tuning.levelAtLeast, rz / std::max(rs, 1e-9));
  }
  return m;
}

// A level per block of blockWindows, from the block and a part of a block
// either side, with the overall level as prior.
std::vector<double> slowLevels(const std::vector<double>& z, const std::vector<double>& r, const Mixture& m,
                               double blockWindows, std::size_t blocks, const LineLevelsTuning& tuning) {
  std::vector<double> lambda(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    const double from = (b - tuning.blockReach) * blockWindows;
    const double to = (b + 1 + tuning.blockReach) * blockWindows;
    double rs = tuning.priorWindows, rz = tuning.priorWindows * m.lambda;
    for (std::size_t j = static_cast<std::size_t>(std::max(0.0, from)); j < z.size() && j < to; ++j) {
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    lambda[b] = std::max(tuning.lowestBlockShare * m.lambda, rz / rs);
  }
  return lambda;
}

// A level per window that follows fast fading: the key-down energies of
// the windows nearby, averaged in decibels (a fade is a slope there; on
// the bench a plain mean lost 7 of 16 frames more at +5 dB). The windows
// fewer than leftOut away are left out: the window's own energy always, so
// that a window of noise is judged by the marks around it. Where no mark
// is near, the slow level.
std::vector<double> followFading(const std::vector<double>& z, const std::vector<std::uint8_t>& heard, const Mixture& m,
                                 const std::vector<double>& slow, double windowSeconds, double smoothSeconds,
                                 std::size_t leftOut, const LineLevelsTuning& tuning) {
  const std::size_t n = z.size();
  const double spread = smoothSeconds / windowSeconds;
  const auto reach = static_cast<std::size_t>(
      std::ceil(std::max(tuning.fastReachSeconds, tuning.smoothReachDeviations * smoothSeconds) / windowSeconds));
  std::vector<double> weight(reach + 1);
  for (std::size_t d = 0; d <= reach; ++d) weight[d] = std::exp(-0.5 * d * d / (spread * spread));
  const double floor = tuning.deepestFade * m.lambda;
  std::vector<double> logEnergy(n);
  for (std::size_t j = 0; j < n; ++j) logEnergy[j] = std::log(std::max(floor, z[j] - 1));
  // A window far above the noise is a mark at whatever level it holds: in
  // a deep fade the level of the marks around would call it noise, and it
  // would never pull the level down.
  const double clearShare = m.share * tuning.clearMarkOdds / (1 - m.share + m.share * tuning.clearMarkOdds);
  std::vector<double> clear(n);
  for (std::size_t j = 0; j < n; ++j) clear[j] = keyDownPosterior(z[j], std::max(floor, z[j] - 1), clearShare);
  std::vector<double> lambda = slow;
  std::vector<double> r(n);
  for (int iteration = 0; iteration < tuning.fastIterations; ++iteration) {
    for (std::size_t j = 0; j < n; ++j)
      r[j] = heard[j] ? std::max(clear[j], keyDownPosterior(z[j], lambda[j], m.share)) : 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      double rs = tuning.fastPriorWeight, rl = tuning.fastPriorWeight * std::log(slow[j]);
      // The windows either side of j, farthest first: the same sums in the
      // same order as one loop over them all that skips those too near,
      // without its tests.
      for (std::size_t k = j >= reach ? j - reach : 0; k + leftOut <= j; ++k) {
        const double w = weight[j - k] * r[k];
        rs += w;
        rl += w * logEnergy[k];
      }
      for (std::size_t k = j + std::max<std::size_t>(leftOut, 1); k < n && k <= j + reach; ++k) {
        const double w = weight[k - j] * r[k];
        rs += w;
        rl += w * logEnergy[k];
      }
      lambda[j] = std::max(floor, std::exp(rl / rs));
    }
  }
  return lambda;
}

}  // namespace

Levels estimateLevels(const Transmission& t, const LineLevelsTuning& tuning) {
  const int window = std::max(1, static_cast<int>(std::lround(tuning.windowSeconds * t.rate)));
  Levels levels;
  levels.block = std::max(1, static_cast<int>(std::lround(tuning.fadingBlockSeconds * t.rate)));
  const std::vector<double> z = windowEnergies(t, window);
  const std::size_t count = z.size();
  if (count < 4) return levels;
  const std::vector<std::uint8_t> heard = heardWindows(t, count, window);
  std::vector<double> r;
  const Mixture m = fitMixture(z, heard, r, tuning);
  levels.snr = m.lambda / window;

  const std::size_t blocks = std::max<std::size_t>((t.samples.size() + levels.block - 1) / levels.block, 1);
  const double blockWindows = static_cast<double>(levels.block) / window;
  const std::vector<double> slow = slowLevels(z, r, m, blockWindows, blocks, tuning);
  std::vector<double> slowPerWindow(count);
  for (std::size_t j = 0; j < count; ++j)
    slowPerWindow[j] = slow[std::min(blocks - 1, static_cast<std::size_t>(j / blockWindows))];
  // Each smoothing is scored by how well it foretells each window from
  // the windows outside the window's own mark: scored with the mark's own
  // windows in, the shortest smoothing always won, as they tell the state
  // of the window, not the level of the signal. Whether the signal fades
  // at all is judged as before.
  const auto gainOverSlow = [&](const std::vector<double>& lambda) {
    double sum = 0;
    for (std::size_t j = 0; j < count; ++j) {
      if (heard[j]) sum += logLikelihood(z[j], lambda[j], m.share) - logLikelihood(z[j], slowPerWindow[j], m.share);
    }
    return sum;
  };
  std::vector<std::vector<double>> candidates;
  double gain = -1e300;
  for (const double smooth : tuning.fastSmoothSeconds) {
    candidates.push_back(followFading(z, heard, m, slowPerWindow, window / t.rate, smooth, 1, tuning));
    gain = std::max(gain, gainOverSlow(candidates.back()));
  }
  levels.fading = gain > std::max(tuning.fastGainAtLeast, tuning.fastGainPerSecond * count * window / t.rate);
  // Only a fading signal needs its smoothing chosen: a steady one, most
  // lines, is spared the fits that leave each window's own mark out.
  std::size_t chosen = 0;
  std::vector<double> chosenWithoutOwnMark;
  if (levels.fading) {
    const auto ownMark = static_cast<std::size_t>(std::lround(tuning.ownMarkSeconds / (window / t.rate)));
    double bestScore = -1e300;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      std::vector<double> lambda =
          followFading(z, heard, m, slowPerWindow, window / t.rate, tuning.fastSmoothSeconds[c], ownMark, tuning);
      const double score = gainOverSlow(lambda);
      if (score > bestScore) {
        bestScore = score;
        chosen = c;
        chosenWithoutOwnMark = std::move(lambda);
      }
    }
  }
  std::vector<double>& fast = candidates[chosen];
  // A slow fade hardly changes within a mark, and the marks around tell
  // its level as well as the mark itself; the fit to the mark's own
  // windows follows that mark's noise instead, so a weak stretch of a dash
  // pulled its own level down and read as a gap. The larger of the two
  // keeps a lead of noise, where the fit without its own windows sank,
  // from being read as dots.
  if (!chosenWithoutOwnMark.empty() && tuning.fastSmoothSeconds[chosen] >= tuning.slowFadeSmoothSeconds) {
    for (std::size_t j = 0; j < count; ++j) fast[j] = std::max(fast[j], chosenWithoutOwnMark[j]);
  }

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

struct Run {
  int length;  // samples
  bool mark;
};

std::vector<Run> roughRuns(const Transmission& t, const Levels& levels, const LineLevelsTuning& tuning) {
  const std::size_t n = t.samples.size();
  const auto halfWidth = static_cast<std::size_t>(std::lround(tuning.roughHalfSeconds * t.rate));
  const double steadyAmplitude = std::sqrt(levels.snr * t.noiseVariance);
  std::vector<std::uint8_t> from(2 * n);
  float up = 0, down = -tuning.switchCost;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t begin = i >= halfWidth ? i - halfWidth : 0;
    const std::size_t end = std::min(n, i + halfWidth + 1);
    Complex sum = 0;
    double len = 0;
    for (std::size_t k = begin; k < end; ++k) {
      // A sample heard through a crash counts by its weight.
      const float w = k < t.weight.size() ? t.weight[k] : 1.0F;
      sum += w * t.samples[k];
      len += w;
    }
    const double a =
        levels.fading ? levels.amplitude[std::min(levels.amplitude.size() - 1, i / levels.block)] : steadyAmplitude;
    const float llr =
        len > 0 ? static_cast<float>((logBesselI0(static_cast<float>(2 * a * std::abs(sum) / t.noiseVariance)) -
                                      len * a * a / t.noiseVariance) /
                                     len)
                : 0.0F;
    const float upFromUp = up, upFromDown = down - tuning.switchCost;
    const float downFromDown = down, downFromUp = up - tuning.switchCost;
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
std::optional<double> bestFittingUnit(const std::vector<Run>& runs, double fastest, double slowest, int shortestMark,
                                      const LineLevelsTuning& tuning) {
  const auto misfit = [&](double length, bool mark, double unit) {
    double best = tuning.misfitCap;
    for (const int units : {1, 3, 7}) {
      if (mark && units == 7) continue;
      const double x = std::log(length / (units * unit));
      best = std::min(best, x * x);
    }
    return best;
  };
  std::optional<double> bestUnit;
  double bestCost = 1e300;
  for (double unit = fastest * (1 - tuning.unitMargin); unit <= slowest * (1 + tuning.unitMargin);
       unit *= tuning.unitStep) {
    double cost = 0;
    bool any = false;
    for (const Run& run : runs) {
      if (run.mark && run.length < shortestMark) continue;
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
double unitFromMarks(const std::vector<Run>& runs, double unit, int shortestMark, const LineLevelsTuning& tuning) {
  double sum = 0, weight = 0;
  for (const Run& run : runs) {
    if (!run.mark || run.length < shortestMark) continue;
    const int units = std::abs(std::log(run.length / unit)) < std::abs(std::log(run.length / (3 * unit))) ? 1 : 3;
    if (std::abs(std::log(run.length / (units * unit))) > tuning.markFitsLog) continue;
    sum += run.length;
    weight += units;
  }
  return weight > 0 ? sum / weight : unit;
}

}  // namespace

double estimateUnit(const Transmission& t, const Levels& levels, const LineLevelsTuning& tuning) {
  const std::vector<Run> runs = roughRuns(t, levels, tuning);
  const auto shortestMark = static_cast<int>(std::lround(tuning.shortestMarkSeconds * t.rate));
  const std::optional<double> unit = bestFittingUnit(runs, secondsPerUnit(kFoundWpm.highest) * t.rate,
                                                     secondsPerUnit(kFoundWpm.lowest) * t.rate, shortestMark, tuning);
  return unit ? unitFromMarks(runs, *unit, shortestMark, tuning) : secondsPerUnit(kUnheardWpm) * t.rate;
}

}  // namespace quorvik1::listening
