// Huge and hostile texts at the decoder: a 50 MB line decodes as its short
// form does, and NUL bytes and ill-formed UTF-8 anywhere leave a store of
// well-formed frames.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decoding/frame_decoder.h"
#include "decoding/frame_store.h"
#include "decoding/symbol_alphabet.h"
#include "decoding/utf8.h"
#include "tests/robustness/large_text.h"

namespace quorvik1 {
namespace {

constexpr const char* kExampleLine = "12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";

void expectSameFrame(const TelemetryFrame& actual, const TelemetryFrame& expected, const std::string& what) {
  EXPECT_EQ(actual.Status, expected.Status) << what;
  EXPECT_EQ(actual.Value, expected.Value) << what;
  EXPECT_EQ(actual.TimeLabel, expected.TimeLabel) << what;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) nextCodePoint(text, pos);
  return count;
}

TEST(largeInput, AFiftyMegabyteLineDecodesAsItsShortFormDoes) {
  struct Case {
    const char* name;
    std::string head;
    std::string filler;  // repeated to 50 MB between head and tail
    std::string tail;
    std::string shortForm;
  };
  const Case cases[] = {
      {"junk after the payload", kExampleLine, "xQ qU :", "", kExampleLine},
      {"near-tags before the tag", "", "qUORVIK quorvi QUORVIK2 ", kExampleLine, kExampleLine},
      {"blanks inside the tag", "12:34:56 Q", " ", "UORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", kExampleLine},
      {"blanks inside the payload", "12:34:56 quorvik1 BAAAAA 4", " ", "9O ZZZ AAAAAAAAAAAAAAA BA9P", kExampleLine},
      {"blanks before the colon", "12", " ", ":34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", kExampleLine},
      {"near-tags and no tag", "", "QUORVIK QUORVIK2 Q U O R V I K ", "", "QUORVIK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = c.head + repeated(c.filler, kFiftyMegabytes) + c.tail;
    auto big = std::make_unique<FrameStore>();
    auto small = std::make_unique<FrameStore>();
    big->DecodeBeaconText(line);
    small->DecodeBeaconText(c.shortForm);
    EXPECT_EQ(big->FrameCount(), small->FrameCount());
    expectSameFrame(big->Frames(1), small->Frames(1), c.name);
  }
}

TEST(largeInput, NulBytesChangeNothingStored) {
  auto store = std::make_unique<FrameStore>();
  store->DecodeBeaconText(kExampleLine);
  const TelemetryFrame before = store->Frames(1);

  store->DecodeBeaconText(std::string(1u << 20, '\0'));
  EXPECT_EQ(store->FrameCount(), 0);
  expectSameFrame(store->Frames(1), before, "after a megabyte of NUL bytes");

  store->DecodeBeaconText(repeated(std::string("\0\r\n", 3), 1u << 20));
  EXPECT_EQ(store->FrameCount(), 0);
  expectSameFrame(store->Frames(1), before, "after NUL lines");
}

// Random bytes (NUL, lone CR and LF, every ill-formed sequence) between and
// inside beacon lines: every beacon line is counted, the first hundred are
// stored as each decodes alone, and every label is well-formed UTF-8.
TEST(largeInput, IllFormedBytesAroundAndInsideBeaconLines) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> anySymbol(0, kSymbolCount - 1);
  const auto noise = [&](std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(anyByte(random));
    return bytes;
  };

  constexpr int kBeaconLines = 150;
  std::string text;
  std::vector<std::string> beacons;
  for (int k = 0; k < kBeaconLines; ++k) {
    std::string beacon = "\xFF" + std::string(1, '\0') + std::to_string(10 + k % 14) + ":" +
                         std::to_string(10 + k % 50) + "\xE2\x82 QUORVIK1 ";
    for (int i = 0; i < kChannelCount; ++i) beacon += kSymbolAlphabet[anySymbol(random)];
    beacon += noise(64);
    beacons.push_back(beacon);
    text += noise(20'000) + "\r\n" + beacon + "\r\n";
  }
  // The noise holds no tag by chance: the count below would tell.
  auto store = std::make_unique<FrameStore>();
  store->DecodeBeaconText(text);

  EXPECT_EQ(store->FrameCount(), kBeaconLines);
  for (int k = 1; k <= kFrameStoreSize; ++k) {
    TelemetryFrame alone;
    EXPECT_TRUE(decodeBeaconLine(beacons[k - 1], alone)) << k;
    expectSameFrame(store->Frames(k), alone, "entry " + std::to_string(k));
    const std::string& label = store->Frames(k).TimeLabel;
    EXPECT_EQ(sanitizeUtf8(label), label) << k;
    EXPECT_LE(codePointCount(label), static_cast<std::size_t>(kTimeLabelLength)) << k;
  }
  EXPECT_EQ(store->Frames(1).TimeLabel, "10:10");
}

}  // namespace
}  // namespace quorvik1
