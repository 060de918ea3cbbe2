/*
 * Checks that LongLineDecoder, fed a line in pieces and then finished, returns what
 * decodeBeaconLine returns for the whole line and leaves the same frame. Fixed lines are cut at
 * two places (the second every third byte), and random lines are fed in random sizes through one
 * reused decoder. The lines include broken UTF-8, blanks inside the tag and lines without a tag. A
 * last test puts 128 MiB of junk around a short beacon line and checks that the label and the
 * first payload symbols are still found.
 */
#include "decoding/long_line_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decoding/frame_decoder.h"

namespace quorvik1 {
namespace {

// Both decoders start from the same non-empty frame, so what a line leaves
// alone is compared too.
TelemetryFrame prefilled() {
  TelemetryFrame frame;
  frame.Status.fill("old");
  frame.Value.fill(-2.5);
  frame.TimeLabel = "old";
  return frame;
}

void expectSameFrames(const TelemetryFrame& whole, const TelemetryFrame& pieces, const std::string& line) {
  EXPECT_EQ(whole.TimeLabel, pieces.TimeLabel) << line;
  EXPECT_EQ(whole.Status, pieces.Status) << line;
  EXPECT_EQ(whole.Value, pieces.Value) << line;
}

// Every line here, cut into pieces at every place (or at random places for
// the long ones), decodes as it does whole.
TEST(LongLineDecoder, DecodesLikeTheWholeLineWhereverItIsCut) {
  // The lines include a tag spelled with blanks, a tag preceded by a false start ("QUOQUORVIK1"),
  // overlong, surrogate and out-of-range sequences, a tag with nothing after it, and the empty
  // line.
  const std::string lines[] = {
      "12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P",
      "2017-06-05 12:34 Q U O R V I K 1 H",
      "QUORVIK1",
      "no tag: here",
      "1:23 QUORVIK1 ABC",
      "QUORVIK1 AB:CD \xC3\xA4\xE2\x82 E T",
      "\xFF\xC3\xA4:\xE2\x82 QUOQUORVIK1\tB\xF0\x9F\x9B\xB0"
      "CDF",
      "xx\xED\xA0\x80:\xC0\xAF QUORVIK1 \xF4\x90\x80\x80"
      "9999",
      "QUORVIK1QUORVIK1",
      "ab",
      "",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    TelemetryFrame whole = prefilled();
    const bool beacon = decodeBeaconLine(line, whole);
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
      // The middle piece takes lengths 0, 3, 6 and so on. The last piece may be empty, so each
      // line is fed in three feeds, some of them empty.
      for (std::size_t second = cut; second <= line.size(); second += 3) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " and " + std::to_string(second));
        LongLineDecoder decoder;
        decoder.feed(std::string_view(line).substr(0, cut));
        decoder.feed(std::string_view(line).substr(cut, second - cut));
        decoder.feed(std::string_view(line).substr(second));
        TelemetryFrame pieces = prefilled();
        // finish must match the whole decode's result, including false for the lines without a
        // tag.
        EXPECT_EQ(decoder.finish(pieces), beacon);
        expectSameFrames(whole, pieces, line);
      }
    }
  }
}

TEST(LongLineDecoder, DecodesRandomLinesLikeTheWholeLine) {
  // The fixed seed 11 builds the same 3000 lines on every run, so a failure repeats.
  std::mt19937 random(11);
  // "\xF0\x9F" and "\x9B\xB0" form one four-byte sequence only when they meet in that order. The
  // lone lead and continuation bytes make broken sequences.
  const std::string pieces[] = {"QUORVIK1", "quor vik1", "Q",        " ",    ":",    "12",       "A",        "B9", "E",
                                "\t",       "\xC3\xA4",  "\xE2\x82", "\xFF", "\x80", "\xF0\x9F", "\x9B\xB0", "ZZZ"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  LongLineDecoder decoder;  // reused: finish leaves it ready for the next line
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    // From 0 to 40 pieces, so the empty line occurs too.
    for (int n = std::uniform_int_distribution<int>(0, 40)(random); n > 0; --n) line += pieces[pick(random)];
    TelemetryFrame whole = prefilled();
    const bool beacon = decodeBeaconLine(line, whole);
    std::size_t pos = 0;
    while (pos < line.size()) {
      // Sizes 0 to 7. A zero size feeds an empty piece, and substr clamps the last piece at the
      // line's end, so pos may step past size and end the loop.
      const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 7)(random);
      decoder.feed(std::string_view(line).substr(pos, size));
      pos += size;
    }
    TelemetryFrame streamed = prefilled();
    ASSERT_EQ(decoder.finish(streamed), beacon) << line;
    expectSameFrames(whole, streamed, line);
  }
}

TEST(LongLineDecoder, KeepsNothingOfALongLineButWhatItNeeds) {
  LongLineDecoder decoder;
  // 1 MiB of 'x', fed 64 times before the tag and 64 times after it.
  const std::string junk(1 << 20, 'x');
  decoder.feed("07:15 ");
  for (int i = 0; i < 64; ++i) decoder.feed(junk);  // 64 MiB before the tag
  decoder.feed("QUORVIK1 C");
  for (int i = 0; i < 64; ++i) decoder.feed(junk);
  TelemetryFrame frame;
  ASSERT_TRUE(decoder.finish(frame));
  // The label must survive 64 MiB of text between it and the tag.
  EXPECT_EQ(frame.TimeLabel, "07:15");
  // Status[1] comes from the 'C' after the tag. The first junk x then becomes the second symbol.
  EXPECT_EQ(frame.Status[1], "Normal Telemetry Ready");
  EXPECT_EQ(frame.Status[2], "");  // 'X'
}

}  // namespace
}  // namespace quorvik1
