/*
 * Checks that judgeLine turns the LineShape gathered by decodeBeaconLine into the expected
 * findings, worded by findingText, for a table of lines that vary the date, the time label, the
 * tag and the payload. Each case runs twice: once decoded whole, and once through LongLineDecoder,
 * so the shape must not depend on where the input is cut. A last test checks that verdictText
 * joins findings with a separator and words an empty verdict as "clean".
 */
#include "decoding/line_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/frame_decoder.h"
#include "decoding/long_line_decoder.h"

namespace quorvik1 {
namespace {

// 31 symbols.
const std::string kPayload = "BAAAAA49OZZZAAAAAAAAAAAAAAABA9P";

using Findings = std::vector<std::string>;

// Keeps the verdict's order, so each case's expected list also pins the order in which findings
// are reported.
Findings inWords(const LineVerdict& verdict) {
  Findings words;
  for (const Finding& finding : verdict.findings) words.push_back(findingText(finding));
  return words;
}

// One table row: the line, and the findings expected in order. An empty list means the verdict
// must be clean.
struct Case {
  const char* name;
  std::string line;
  Findings findings;
};

// Symbol numbers count from 1 after the tag, and a lower-case letter is reported upper-cased: in
// "BAAeAA…" the e is symbol 4, shown as 'E'. A printable character outside the alphabet is quoted,
// and a tab or no-break space is shown as U+ and its code. "2017-02-29" is no date, so it is
// reported as other text before the label. A tab is not a blank, so "12:34\tQUORVIK1" has no
// label. In "the tag twice" the second tag is read as 8 payload symbols, which pushes the line
// past 31.
const Case kCases[] = {
    {"clean, hh:mm", "12:34 QUORVIK1 " + kPayload, {}},
    {"clean, hh:mm:ss, lower case and blanks anywhere",
     "1 2:34:5 6 quor vik1 BAAAAA 49o ZZZ AAAAAAAAAAAAAAA BA9P  ",
     {}},
    {"clean, a date before the time", "2017-06-05 12:36 QUORVIK1 " + kPayload, {}},
    {"clean, a leap day before hh:mm:ss", "2016-02-29 23:59:59 QUORVIK1 " + kPayload, {}},
    {"no day 29 in a common year's February",
     "2017-02-29 12:36 QUORVIK1 " + kPayload,
     {"other text before the time label"}},
    {"nothing before the tag", "QUORVIK1 " + kPayload, {"no time label before the tag"}},
    {"text but no time label",
     "AOS QUORVIK1 " + kPayload,
     {"no time label before the tag", "other text before the tag"}},
    {"noise swallowed a digit of the label",
     "E2:34 QUORVIK1 " + kPayload,
     {"no time label before the tag", "other text before the tag"}},
    {"a tab between label and tag",
     "12:34\tQUORVIK1 " + kPayload,
     {"no time label before the tag", "other text before the tag"}},
    {"noise before the label", "EE 12:34 QUORVIK1 " + kPayload, {"other text before the time label"}},
    {"a first colon in the chatter before the label",
     "1:2 12:34 QUORVIK1 " + kPayload,
     {"other text before the time label"}},
    {"a dated label after more text",
     "Pass of 2017-06-05 12:34 QUORVIK1 " + kPayload,
     {"other text before the time label"}},
    {"a character beyond ASCII before the label",
     "\xC3\xA4 12:34 QUORVIK1 " + kPayload,
     {"other text before the time label"}},
    {"hours and minutes out of range", "25:61 QUORVIK1 " + kPayload, {"time label 25:61 is not a time"}},
    {"hour 24", "24:00 QUORVIK1 " + kPayload, {"time label 24:00 is not a time"}},
    {"seconds out of range", "12:34:61 QUORVIK1 " + kPayload, {"time label 12:34:61 is not a time"}},
    {"an E in the payload and a symbol dropped",
     "12:34 QUORVIK1 BAAeAA49OZZZAAAAAAAAAAAAAAABA9",
     {"symbol 4 'E' is not in the alphabet", "payload has 30 symbols, 31 expected"}},
    {"an unknown-code mark",
     "12:34 QUORVIK1 BAAAAA49OZZ?AAAAAAAAAAAAAAABA9P",
     {"symbol 12 '?' is not in the alphabet"}},
    {"a tab after the tag",
     "12:34 QUORVIK1\t" + kPayload,
     {"symbol 1 U+0009 is not in the alphabet", "text after the payload"}},
    {"ill-formed UTF-8 in the payload",
     "12:34 QUORVIK1 \xE2\x82" + kPayload.substr(2),
     {"symbol 1 U+FFFD is not in the alphabet", "symbol 2 U+FFFD is not in the alphabet"}},
    {"ill-formed UTF-8 in the label",
     "\xFF"
     "2:34 QUORVIK1 " +
         kPayload,
     {"no time label before the tag", "other text before the tag"}},
    {"a printable character beyond ASCII",
     "12:34 QUORVIK1 B\xE2\x82\xAC" + kPayload.substr(2),
     {"symbol 2 '\xE2\x82\xAC' is not in the alphabet"}},
    {"a no-break space", "12:34 QUORVIK1 B\xC2\xA0" + kPayload.substr(2), {"symbol 2 U+00A0 is not in the alphabet"}},
    {"a symbol too many", "12:34 QUORVIK1 " + kPayload + "A", {"text after the payload"}},
    {"the tag twice", "12:34 QUORVIK1 QUORVIK1 " + kPayload, {"text after the payload"}},
    {"the line ends at the tag", "12:34 QUORVIK1", {"payload has 0 symbols, 31 expected"}},
    {"one symbol", "12:34 QUORVIK1 B", {"payload has 1 symbol, 31 expected"}},
    {"everything at once",
     "x 25:61 QUORVIK1 E?",
     {"other text before the time label", "time label 25:61 is not a time", "symbol 1 'E' is not in the alphabet",
      "symbol 2 '?' is not in the alphabet", "payload has 2 symbols, 31 expected"}},
};

// Every line in the table holds the tag, so decoding must succeed. clean() must agree with an
// empty finding list.
TEST(LineVerdict, JudgesEachLineByItsShape) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TelemetryFrame frame;
    LineShape shape;
    LineVerdict verdict;
    EXPECT_TRUE(decodeBeaconLine(c.line, frame, shape));
    judgeLine(shape, verdict);
    EXPECT_EQ(inWords(verdict), c.findings);
    EXPECT_EQ(verdict.clean(), c.findings.empty());
  }
}

// However the line is cut, the decoder of pieces gathers the same shape.
TEST(LineVerdict, LinesInPiecesGetTheSameVerdict) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // cut runs up to the line's size, so both an empty first piece and the whole line in one feed
    // are tried. The rest arrives a byte at a time, which splits every multi-byte UTF-8 sequence.
    for (std::size_t cut = 0; cut <= c.line.size(); ++cut) {
      LongLineDecoder decoder;
      decoder.feed(std::string_view(c.line).substr(0, cut));
      for (const char byte : c.line.substr(cut)) decoder.feed(std::string_view(&byte, 1));
      TelemetryFrame frame;
      LineShape shape;
      LineVerdict verdict;
      EXPECT_TRUE(decoder.finish(frame, shape));
      judgeLine(shape, verdict);
      EXPECT_EQ(inWords(verdict), c.findings) << "cut at " << cut;
    }
  }
}

TEST(LineVerdict, WordsAVerdictAsOneText) {
  // A default verdict has no findings and is worded "clean".
  const LineVerdict clean;
  EXPECT_EQ(verdictText(clean, "; "), "clean");
  // payloadLength 29 is worded as "payload has 29 symbols, 31 expected". The separator goes only
  // between findings, with none after the last.
  const LineVerdict suspect{
      {Finding{.kind = FindingKind::NoTimeLabel}, Finding{.kind = FindingKind::PayloadTooShort, .payloadLength = 29}}};
  EXPECT_EQ(verdictText(suspect, "; "), "no time label before the tag; payload has 29 symbols, 31 expected");
}

}  // namespace
}  // namespace quorvik1
