#include "listening/morse_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listening/mark_evidence.h"
#include "listening/morse_code.h"

namespace quorvik1::listening {
namespace {

constexpr std::size_t kUnit = 15;  // baseband samples per time unit
constexpr double kNoiseVariance = 1;
const std::string kLine = "12:34 QUORVIK1 TEST";

// A baseband line keyed at unit amplitude in complex Gaussian noise.
std::vector<Complex> keyedLine(const std::string& text, double amplitude, unsigned seed) {
  std::vector<bool> keyDown(3 * kUnit, false);
  const auto hold = [&](bool down, std::size_t units) { keyDown.insert(keyDown.end(), units * kUnit, down); };
  for (const char c : text) {
    if (c == ' ') {
      hold(false, 4);  // with the letter gap before it, a word gap
      continue;
    }
    for (const char element : morseCode(c)) {
      hold(true, element == '-' ? 3 : 1);
      hold(false, 1);
    }
    hold(false, 2);
  }
  hold(false, 10);
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0, static_cast<float>(std::sqrt(kNoiseVariance / 2)));
  std::vector<Complex> samples;
  samples.reserve(keyDown.size());
  for (const bool down : keyDown) {
    samples.emplace_back((down ? static_cast<float>(amplitude) : 0.0F) + noise(random), noise(random));
  }
  return samples;
}

void expectSameResult(const SearchResult& a, const SearchResult& b) {
  EXPECT_EQ(a.best.text, b.best.text);
  EXPECT_EQ(a.best.score, b.best.score);
  EXPECT_EQ(a.runnerUp, b.runnerUp);
  EXPECT_EQ(a.bestWithoutBeacon.text, b.bestWithoutBeacon.text);
  ASSERT_EQ(a.marks.size(), b.marks.size());
  for (std::size_t i = 0; i < a.marks.size(); ++i) {
    EXPECT_EQ(a.marks[i].begin, b.marks[i].begin);
    EXPECT_EQ(a.marks[i].end, b.marks[i].end);
  }
}

// Trial readings are read on a piece at a time and compared as they go:
// however the audio is cut, the reading must be the one read in one go,
// from a clear line and from one where the beam is full of close readings.
TEST(LineSearch, ReadInPiecesReadsAsInOneGo) {
  const struct {
    double amplitude;
    bool clear;  // read right
    int piece;   // samples read on at a time
  } rows[] = {{2.0, true, 1}, {2.0, true, 250}, {0.45, false, 7}, {0.45, false, 250}, {0.45, false, 100000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "amplitude " << row.amplitude << ", pieces of " << row.piece);
    const std::vector<Complex> samples = keyedLine(kLine, row.amplitude, 7);
    const int step = 3;
    const MarkEvidence evidence(samples, kNoiseVariance, {static_cast<float>(row.amplitude)}, 1000000, step);
    const SearchResult whole = searchLine(evidence, static_cast<double>(kUnit) / step);
    if (row.clear) {
      EXPECT_EQ(whole.best.text, kLine);
    }

    const auto search = startLineSearch(evidence, static_cast<double>(kUnit) / step);
    for (int upTo = row.piece; upTo < static_cast<int>(samples.size()); upTo += row.piece) search->readUpTo(upTo);
    expectSameResult(search->finish(), whole);
  }
}

}  // namespace
}  // namespace quorvik1::listening
