/*
 * Checks the three line splitters and BeaconLineReader. splitLf feeds a stream to an
 * LfLineSplitter in fixed-size chunks, then calls finish, and collects each piece with a flag
 * saying whether it ends a line. The LF tests repeat every case at every chunk size, so a CR LF
 * split across chunks must give the same lines. forEachParagraph splits only at CR LF.
 * LineEdit::then merges two edits into one. BeaconLineReader numbers every line it reads but
 * numbers only beacon lines as frames; read, readInto and skim must agree on those counts.
 */
#include "decoding/beacon_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvik1 {
namespace {

using Pieces = std::vector<std::pair<std::string, bool>>;

// chunk must be at least 1, or at += chunk never moves past the start of a non-empty stream; an
// empty stream skips the loop and only finish runs.
Pieces splitLf(const std::string& stream, std::size_t chunk) {
  Pieces pieces;
  LfLineSplitter splitter;
  // Building the std::string from the view copies the piece, so the collected text does not depend
  // on the chunk the view points into.
  const auto collect = [&pieces](std::string_view piece, bool lineEnds) { pieces.emplace_back(piece, lineEnds); };
  for (std::size_t at = 0; at < stream.size(); at += chunk)
    splitter.feed(std::string_view(stream).substr(at, chunk), collect);
  // finish reports a trailing line that has no LF as ended, so "a" gives {"a", true}.
  splitter.finish(collect);
  return pieces;
}

// The command line's rule, whatever chunks the stream comes in.
TEST(LineSplitters, LfEndsALineAndTakesTheCrBeforeIt) {
  const struct {
    std::string stream;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\r\r\n\rb\n\n", {"a\r", "\rb", ""}},
      {"a\rb\r", {"a\rb\r"}},  // a CR without LF ends nothing
  };
  for (const auto& c : cases) {
    // Chunk sizes run up to one past the stream's length, so one chunk that holds the whole stream
    // is covered. For "a\r\nb\n", chunk 2 gives "a\r" | "\nb" | "\n", which puts the CR and its LF
    // in different chunks.
    for (std::size_t chunk = 1; chunk <= c.stream.size() + 1; ++chunk) {
      SCOPED_TRACE(testing::PrintToString(c.stream) + " in chunks of " + std::to_string(chunk));
      Pieces expected;
      // Every expected piece carries true: these lines are short enough that none arrives in
      // parts.
      for (const std::string& line : c.lines) expected.emplace_back(line, true);
      EXPECT_EQ(splitLf(c.stream, chunk), expected);
    }
  }
}

// A line too long to hold comes in pieces that put it together again, its
// CR LF dropped even where the CR ends a piece.
TEST(LineSplitters, ALineTooLongToHoldComesInPieces) {
  const std::size_t held = LfLineSplitter::kLongestHeldLine;
  // The line is 2 * held characters long, so it cannot be held whole. Its inner CR has no LF after
  // it and must survive into the joined text; the CR of the closing CR LF must not.
  const std::string line = std::string(held - 1, 'x') + "\r" + std::string(held, 'y');
  for (const std::size_t chunk : {held / 3, held - 1}) {
    const Pieces pieces = splitLf(line + "\r\nnext", chunk);
    ASSERT_GE(pieces.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      // A piece may exceed the held length by at most one chunk.
      EXPECT_LE(pieces[i].first.size(), held + chunk);
      // Only the last piece of the long line, at index size - 2, ends it; every earlier piece
      // reports false.
      EXPECT_EQ(pieces[i].second, i + 2 == pieces.size());
      joined += pieces[i].first;
    }
    EXPECT_EQ(joined, line);
    // "next" has no LF in the stream, but finish still reports it as an ended line.
    EXPECT_EQ(pieces.back(), (std::pair<std::string, bool>{"next", true}));
  }
}

// The input box's rule: only CR LF ends a paragraph.
TEST(LineSplitters, ParagraphsAreJoinedWithCrLf) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"\r\n", {"", ""}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\nb\rc\r\r\nd", {"a\nb\rc\r", "d"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    // An empty text yields no paragraphs, but "\r\n" yields two empty ones. Lone LFs and CRs stay
    // inside a paragraph, including the CR directly before a CR LF.
    forEachParagraph(c.text, [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
  }
}

// Two edits of the box's lines before anyone read them are one edit that
// covers both, whichever comes first in the text.
TEST(LineSplitters, EditsInARowAreOneEdit) {
  const struct {
    const char* name;
    LineEdit earlier;
    LineEdit later;
    LineEdit both;
  } cases[] = {
      {"the same line typed into twice", {4, 5, 5}, {4, 5, 5}, {4, 5, 5}},
      {"a line split, then a line after it edited", {2, 3, 5}, {6, 7, 7}, {2, 5, 7}},
      {"a line edited, then a line before it deleted", {5, 6, 6}, {1, 2, 1}, {1, 6, 5}},
      {"a line inserted, then taken out again", {3, 3, 4}, {3, 4, 3}, {3, 3, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.earlier.then(c.later), c.both) << c.name;
}

const std::string kFull = "10:00 QUORVIK1 AAAAAA 4AAAAAAAAAAAAAAAAAAAAAAAA";  // clean
const std::string kShort = "10:01 QUORVIK1 BB";                               // values left out

TEST(BeaconLineReader, NumbersLinesAndDecodesEachBeaconLineOnItsOwn) {
  BeaconLineReader reader;
  EXPECT_FALSE(reader.read("chatter", true));
  const std::optional<BeaconLine> first = reader.read(kFull, true);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lineNumber, 2u);
  EXPECT_EQ(first->frameNumber, 1u);
  EXPECT_TRUE(first->verdict.clean());
  EXPECT_NE(first->frame.Value[7], 0.0);

  const std::optional<BeaconLine> second = reader.read(kShort, true);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->lineNumber, 3u);
  EXPECT_EQ(second->frameNumber, 2u);
  EXPECT_FALSE(second->verdict.clean());
  EXPECT_EQ(second->frame.TimeLabel, "10:01");
  // read decodes into a fresh frame, so a value the short line leaves out stays 0 rather than
  // taking the earlier line's value.
  EXPECT_EQ(second->frame.Value[7], 0.0) << "a value of the line before";
  EXPECT_EQ(reader.lineCount(), 3u);
  EXPECT_EQ(reader.frameCount(), 2u);
}

TEST(BeaconLineReader, DecodesIntoAFrameKeepingWhatTheLineLeavesAlone) {
  BeaconLineReader reader;
  TelemetryFrame frame;
  LineVerdict verdict;
  // readInto decodes into the caller's frame and verdict, so values the next line omits stay from
  // this line.
  reader.readInto(kFull, true, frame, verdict);
  const double before = frame.Value[7];
  const std::optional<BeaconLine> beacon = reader.readInto(kShort, true, frame, verdict);
  ASSERT_TRUE(beacon);
  // The returned BeaconLine refers to the caller's frame rather than to a copy of it.
  EXPECT_EQ(&beacon->frame, &frame);
  EXPECT_EQ(frame.Value[7], before);
  EXPECT_FALSE(verdict.clean());
}

// Pieces decode as the whole line does, and skimming counts the same lines.
TEST(BeaconLineReader, PiecesAndSkimmingAgreeWithWholeLines) {
  // The texts cover a non-beacon line, a short and a full beacon line, and a line that ends at its
  // tag.
  const std::string text[] = {"x", kShort, kFull, "QUORVIK1"};
  BeaconLineReader whole;
  BeaconLineReader pieced;
  BeaconLineReader skimmed;
  for (const std::string& line : text) {
    const std::optional<BeaconLine> expected = whole.read(line, true);
    // Pieces fed with false return nothing. Then read("", true) ends the line and must decode
    // everything gathered, just as one whole read does.
    for (std::size_t at = 0; at < line.size(); at += 3) EXPECT_FALSE(pieced.read(line.substr(at, 3), false));
    const std::optional<BeaconLine> got = pieced.read("", true);
    EXPECT_FALSE(skimmed.skim(line.substr(0, 1), false));
    // skim returns true only for a beacon line, and only once the line has ended.
    EXPECT_EQ(skimmed.skim(line.substr(1), true), expected.has_value());
    ASSERT_EQ(got.has_value(), expected.has_value()) << line;
    if (!got) continue;
    EXPECT_EQ(got->lineNumber, expected->lineNumber);
    EXPECT_EQ(got->frame.Value, expected->frame.Value);
    EXPECT_EQ(got->frame.Status, expected->frame.Status);
    EXPECT_EQ(got->frame.TimeLabel, expected->frame.TimeLabel);
    EXPECT_EQ(got->verdict, expected->verdict);
  }
  EXPECT_EQ(skimmed.lineCount(), whole.lineCount());
  EXPECT_EQ(skimmed.frameCount(), whole.frameCount());
}

}  // namespace
}  // namespace quorvik1
