#include "listening/line_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "listening/limits.h"
#include "listening/mark_evidence.h"

namespace quorvik1::listening {
namespace {

// Windows for the level estimate: 20 ms, shorter than any dot.
constexpr double kLevelWindowSeconds = 0.02;
constexpr double kFadingBlockSeconds = 1.0;

}  // namespace

Levels estimateLevels(const Transmission& t) {
  const int window = std::max(1, static_cast<int>(std::lround(kLevelWindowSeconds * t.rate)));
  const std::size_t count = t.samples.size() / window;
  Levels levels;
  levels.block = std::max(1, static_cast<int>(std::lround(kFadingBlockSeconds * t.rate)));
  if (count < 4) return levels;
  std::vector<double> z(count);
  for (std::size_t j = 0; j < count; ++j) {
    Complex sum = 0;
    for (int i = 0; i < window; ++i) sum += t.samples[j * window + i];
    z[j] = std::norm(sum) / (window * t.noiseVariance);
  }
  std::vector<double> sorted = z;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const std::size_t top = std::max<std::size_t>(1, count * 3 / 10);
  double lambda = std::max(0.5, 2 * (std::accumulate(sorted.begin(), sorted.begin() + top, 0.0) / top - 1));
  double share = 0.4;
  std::vector<double> r(count);
  for (int iteration = 0; iteration < 15; ++iteration) {
    double rs = 0, rz = 0;
    const double prior = std::log(share / (1 - share)) - lambda;
    for (std::size_t j = 0; j < count; ++j) {
      const double logRatio = prior + logBesselI0(static_cast<float>(2 * std::sqrt(lambda * z[j])));
      r[j] = 1 / (1 + std::exp(-std::clamp(logRatio, -50.0, 50.0)));
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    share = std::clamp(rs / count, 0.02, 0.98);
    lambda = std::max(0.05, rz / std::max(rs, 1e-9));
  }
  levels.snr = lambda / window;

  const std::size_t blocks = (t.samples.size() + levels.block - 1) / levels.block;
  levels.amplitude.resize(std::max<std::size_t>(blocks, 1));
  constexpr double kPriorWindows = 5;
  for (std::size_t b = 0; b < levels.amplitude.size(); ++b) {
    // The block and half a block either side.
    const double from = (b - 0.5) * levels.block / window;
    const double to = (b + 1.5) * levels.block / window;
    double rs = kPriorWindows, rz = kPriorWindows * lambda;
    for (std::size_t j = static_cast<std::size_t>(std::max(0.0, from)); j < count && j < to; ++j) {
      rs += r[j];
      rz += r[j] * (z[j] - 1);
    }
    const double blockLambda = std::max(0.2 * lambda, rz / rs);
    levels.amplitude[b] = static_cast<float>(std::sqrt(blockLambda * t.noiseVariance / window));
  }
  return levels;
}

double estimateUnit(const Transmission& t, const Levels& levels) {
  const double slowest = secondsPerUnit(kFoundWpm.lowest) * t.rate;
  const double fastest = secondsPerUnit(kFoundWpm.highest) * t.rate;
  const std::size_t n = t.samples.size();
  const double a = std::sqrt(levels.snr * t.noiseVariance);
  constexpr int kHalf = 1;
  constexpr float kSwitch = 2.0F;
  // Viterbi over up and down.
  std::vector<std::uint8_t> from(2 * n);
  float up = 0, down = -kSwitch;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t begin = i >= kHalf ? i - kHalf : 0;
    const std::size_t end = std::min(n, i + kHalf + 1);
    Complex sum = 0;
    for (std::size_t k = begin; k < end; ++k) sum += t.samples[k];
    const double len = static_cast<double>(end - begin);
    const float llr = static_cast<float>(
        (logBesselI0(static_cast<float>(2 * a * std::abs(sum) / t.noiseVariance)) - len * a * a / t.noiseVariance) /
        len);
    const float upFromUp = up, upFromDown = down - kSwitch;
    const float downFromDown = down, downFromUp = up - kSwitch;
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
  std::vector<std::pair<int, bool>> runs;  // length, key down
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && state[j] == state[i]) ++j;
    runs.emplace_back(static_cast<int>(j - i), state[i] == 1);
    i = j;
  }
  // Leading and trailing silence say nothing about the speed.
  if (!runs.empty() && !runs.front().second) runs.erase(runs.begin());
  if (!runs.empty() && !runs.back().second) runs.pop_back();

  constexpr double kCap = 0.3;
  const auto misfit = [&](double length, bool mark, double unit) {
    double best = kCap;
    for (const int units : {1, 3, 7}) {
      if (mark && units == 7) continue;
      const double x = std::log(length / (units * unit));
      best = std::min(best, x * x);
    }
    return best;
  };
  double bestUnit = secondsPerUnit(20) * t.rate;
  double bestCost = 1e300;
  bool any = false;
  for (double unit = fastest * 0.9; unit <= slowest * 1.1; unit *= 1.015) {
    double cost = 0;
    for (const auto& [length, mark] : runs) {
      if (mark && length < 2) continue;
      cost += misfit(length, mark, unit);
      any = true;
    }
    if (cost < bestCost) {
      bestCost = cost;
      bestUnit = unit;
    }
  }
  if (!any) return secondsPerUnit(20) * t.rate;
  // The marks that fit, each telling the unit.
  double sum = 0, weight = 0;
  for (const auto& [length, mark] : runs) {
    if (!mark || length < 2) continue;
    const int units = std::abs(std::log(length / bestUnit)) < std::abs(std::log(length / (3 * bestUnit))) ? 1 : 3;
    if (std::abs(std::log(length / (units * bestUnit))) > 0.3) continue;
    sum += length;
    weight += units;
  }
  return weight > 0 ? sum / weight : bestUnit;
}

}  // namespace quorvik1::listening
