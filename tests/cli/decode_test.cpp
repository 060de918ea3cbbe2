#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/utf8.h"
#include "program_runner.h"

namespace quorvik1::testing {
namespace {

using namespace std::chrono_literals;

const std::string kSample = (kTestData / "beacons.txt").string();

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The json format's object around the frames that jsonl prints one a line:
// the frames first, so that each is written as it is decoded, then their
// count.
std::string jsonOf(const std::string& jsonLines) {
  const std::vector<std::string> frames = splitLines(jsonLines);
  std::string json = "{\"frames\": [";
  for (std::size_t i = 0; i < frames.size(); ++i) json += (i ? ", " : "") + frames[i];
  return json + "], \"frame_count\": " + std::to_string(frames.size()) + "}\n";
}

TEST(Decode, MatchesTheGoldenOutputsFromAFileAndFromStandardInput) {
  const struct {
    const char* format;
    const char* golden;
  } cases[] = {{"json", "beacons.json"}, {"csv", "beacons.csv"}, {"table", "beacons.table"}};
  const std::string input = readBytes(kSample);
  for (const auto& c : cases) {
    const std::string expected = readBytes(kTestData / c.golden);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"decode", kSample, "--format", c.format},
          std::vector<std::string>{"decode", "-", std::string("--format=") + c.format},
          std::vector<std::string>{"decode", "--format", c.format}}) {
      SCOPED_TRACE(arguments.back() + " " + arguments[1]);
      const bool fromFile = arguments[1] == kSample;
      const ProgramResult result = runProgram(arguments, {.input = fromFile ? "" : input});
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, expected);
    }
  }
}

TEST(Decode, JsonLinesHoldTheFramesOfTheJsonObjectOneALine) {
  const ProgramResult result = runProgram({"decode", kSample, "--format", "jsonl"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(jsonOf(result.out), readBytes(kTestData / "beacons.json"));
}

// The lines of text that hold marker, each with its line end.
std::string linesHolding(const std::string& text, const std::string& marker) {
  std::string kept;
  for (const std::string& line : splitLines(text)) {
    if (line.find(marker) != std::string::npos) kept += line + "\n";
  }
  return kept;
}

// --clean-only writes what the full output holds of the clean frames, under
// the same line and frame numbers; the golden input has clean and suspect
// frames between each other.
TEST(Decode, CleanOnlyLeavesOutSuspectFramesAndKeepsTheNumbersOfTheRest) {
  const std::string fullCsv = readBytes(kTestData / "beacons.csv");
  const std::string fullJsonLines = runProgram({"decode", kSample, "--format", "jsonl"}).out;
  const std::string cleanJsonLines = linesHolding(fullJsonLines, "\"quality\": {\"clean\": true");
  const struct {
    const char* format;
    std::string output;
  } cases[] = {
      {"jsonl", cleanJsonLines},
      {"json", jsonOf(cleanJsonLines)},
      {"csv", splitLines(fullCsv).front() + "\n" + linesHolding(fullCsv, ",clean\r")},
      {"table", readBytes(kTestData / "beacons-clean-only.table")},
  };
  ASSERT_EQ(splitLines(cleanJsonLines).size(), 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ProgramResult result = runProgram({"decode", kSample, "--clean-only", "--format", c.format});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.output);
  }
}

// Single quotes around a path for sh, whatever it holds.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The count goes to a person at a terminal only: through a pseudo-terminal
// (script) it shows, while the output itself is untouched; everywhere else
// (every other test here) standard error stays empty.
TEST(Decode, CountsFramesAndSuspectOnesForATerminal) {
  const std::filesystem::path script = "/usr/bin/script";
  if (!std::filesystem::exists(script)) GTEST_SKIP() << "no script (bsdutils) here";
  const ScratchFolder folder;
  const std::string command = shellQuoted(kProgram) + " decode " + shellQuoted(kSample) + " --format csv > " +
                              shellQuoted((folder / "out.csv").string());
  const ProgramResult result = runCommand({script.string(), "-qec", command, "/dev/null"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "11 frames, 9 suspect\r\n");
  EXPECT_EQ(readBytes(folder / "out.csv"), readBytes(kTestData / "beacons.csv"));
}

TEST(Decode, EmptyInputGivesEachFormatsEmptyShape) {
  const struct {
    const char* format;
    std::string output;
  } cases[] = {
      {"json", "{\"frames\": [], \"frame_count\": 0}\n"},
      {"jsonl", ""},
      {"csv", splitLines(readBytes(kTestData / "beacons.csv")).front() + "\n"},
      {"table", "No beacon line among 0 lines.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ProgramResult result = runProgram({"decode", "--format", c.format});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, c.output);
  }
}

struct FrameSeen {
  std::string line;
  std::string time;      // as the JSON text spells it, quotes included
  std::string channel5;  // likewise
  bool operator==(const FrameSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FrameSeen& frame) {
  return out << "{line " << frame.line << ", time " << frame.time << ", channel 5 " << frame.channel5 << "}";
}

// The JSON text that follows `key` in an object line: a number, or a string
// with its quotes and escapes as written.
std::string valueAfter(const std::string& object, const std::string& key) {
  std::size_t start = object.find(key);
  if (start == std::string::npos) return "<no " + key + ">";
  start += key.size();
  std::size_t end = start;
  if (object[start] == '"') {
    for (++end; end < object.size() && object[end] != '"'; ++end) {
      if (object[end] == '\\') ++end;
    }
    ++end;
  } else {
    end = object.find_first_of(",}", start);
  }
  return object.substr(start, end - start);
}

std::vector<FrameSeen> framesSeen(const std::string& jsonLines) {
  std::vector<FrameSeen> frames;
  for (const std::string& line : splitLines(jsonLines)) {
    frames.push_back(
        {valueAfter(line, "{\"line\": "), valueAfter(line, ", \"time\": "), valueAfter(line, ", \"5\": ")});
  }
  return frames;
}

// Channel 5 tells line ends apart: a missing fifth payload character gives
// "1", a CR in its place gives "".
TEST(Decode, SplitsLinesAtLineFeedsAndKeepsOtherCarriageReturns) {
  const struct {
    const char* name;
    std::string input;
    std::vector<FrameSeen> frames;
  } cases[] = {
      {"CR LF ends a line", "x\r\n12:34 QUORVIK1 AAAA\r\n", {{"2", "\"12:34\"", "\"1\""}}},
      {"only the CR right before LF belongs to the line end",
       "12:34 QUORVIK1 AAAA\r\r\n",
       {{"1", "\"12:34\"", "\"\""}}},
      {"a lone CR stays inside its line", "1\r:23 QUORVIK1 AAAA\r\nnext\r\n", {{"1", "\"1\\r:23\"", "\"1\""}}},
      {"LF alone ends a line, a last line needs no line end",
       "QUORVIK1 A\nQUORVIK1 AAAAA",
       {{"1", "\"\"", "\"1\""}, {"2", "\"\"", "\"No Hardware Faults\""}}},
      {"a CR at the very end stays", "x\n\nQUORVIK1 AAAA\r", {{"3", "\"\"", "\"\""}}},
      {"a lone byte that is no UTF-8 is one U+FFFD",
       "\xff"
       "2:34 QUORVIK1",
       {{"1",
         "\"\xef\xbf\xbd"
         "2:34\"",
         "\"1\""}}},
      {"a truncated sequence gives one U+FFFD per byte",
       "\xe2\x82:34 QUORVIK1",
       {{"1", "\"\xef\xbf\xbd\xef\xbf\xbd:34\"", "\"1\""}}},
      {"an overlong encoding gives one U+FFFD per byte",
       "\xc0\xba:34 QUORVIK1",
       {{"1", "\"\xef\xbf\xbd\xef\xbf\xbd:34\"", "\"1\""}}},
      {"quotes, backslashes and control characters are escaped",
       "a\"\\:\t\x01 QUORVIK1\r\n\x1f\x7f:\b\f QUORVIK1",
       {{"1", R"("\"\\:\t\u0001")", "\"1\""}, {"2", "\"\\u001f\x7f:\\b\\f\"", "\"1\""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = runProgram({"decode", "--format", "jsonl"}, {.input = c.input});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(sanitizeUtf8(result.out), result.out) << "output is no valid UTF-8";
    EXPECT_EQ(framesSeen(result.out), c.frames);
  }
}

// Lines too long to hold come in pieces; they decode as their short forms do,
// also when a CR or a UTF-8 sequence straddles a piece boundary.
TEST(Decode, LinesTooLongToHoldDecodeLikeTheirShortForms) {
  const std::size_t held = 4 << 20;  // the reader's limit for a whole line
  const std::string filler(held - 1, '.');
  const std::string longLines = "09:41" + filler + "QUORVIK1 \xC3\xA4" + std::string(held, 'A') + "\r\n" + filler +
                                "\r\n" + "Q" + std::string(held, ' ') + "UORVIK1 B\r" + filler + "\r\n" + filler +
                                "\xE2\x82" + std::string(2 * held, ' ') + ":34 QUORVIK1 C";
  const std::string shortLines =
      "09:41. QUORVIK1 \xC3\xA4"
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
      "x\r\n"
      "Q UORVIK1 B\r" +
      std::string(40, '.') +
      "\r\n"
      "\xE2\x82:34 QUORVIK1 C";
  const ProgramResult expected = runProgram({"decode", "--format", "jsonl"}, {.input = shortLines});
  const ProgramResult result = runProgram({"decode", "--format", "jsonl"}, {.input = longLines});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  ASSERT_EQ(framesSeen(expected.out).size(), 3u);
  EXPECT_EQ(result.out, expected.out);

  // A stream that ends right after a piece still ends its line.
  const ProgramResult table = runProgram({"decode"}, {.input = "QUORVIK1 A" + std::string(2 * held - 10, ' ')});
  EXPECT_NE(table.out.find("1 frame decoded from 1 line."), std::string::npos) << table.out;
}

TEST(Decode, CsvQuotesFieldsThatNeedIt) {
  const ProgramResult result = runProgram({"decode", "--format", "csv"}, {.input = "x\",:b quorvik1 GAAAL\n"});
  const std::vector<std::string> rows = splitLines(result.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[1].starts_with(R"(1,""",:BQ","Normal, Anomaly Occurred",Non Volatile Memory OK,)")) << rows[1];
  EXPECT_NE(rows[1].find(",\"Antenna Failed to Deploy \","), std::string::npos) << rows[1];
  EXPECT_EQ(rows[1].back(), '\r');
}

// Far more frames than the window's store holds, and far more JSON text
// than the output gathers before it writes.
TEST(Decode, HasNoFrameLimitAndKeepsInputOrderInEveryFormat) {
  constexpr int kBeaconLines = 3000;
  std::string input;
  for (int i = 0; i < kBeaconLines; ++i) {
    input += "noise\r\n" + std::to_string(10 + i % 50) + ":00 QUORVIK1 BAAAAA49O" + std::to_string(i % 10) + "\r\n";
  }
  const ProgramResult jsonLines = runProgram({"decode", "--format", "jsonl"}, {.input = input});
  const std::vector<FrameSeen> frames = framesSeen(jsonLines.out);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kBeaconLines));
  EXPECT_EQ(frames.back().line, std::to_string(2 * kBeaconLines));

  const ProgramResult json = runProgram({"decode", "--format", "json"}, {.input = input});
  EXPECT_EQ(json.exitStatus, 0);
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.out, jsonOf(jsonLines.out));

  const ProgramResult csv = runProgram({"decode", "--format", "csv"}, {.input = input});
  EXPECT_EQ(splitLines(csv.out).size(), static_cast<std::size_t>(kBeaconLines + 1));
}

TEST(Decode, ShowsEachFrameWhileItsInputIsStillOpen) {
  for (const char* format : {"table", "csv", "jsonl", "json"}) {
    SCOPED_TRACE(format);
    LiveProgram program({"decode", "--format", format});
    program.send("12:34 QUORVIK1 BAAAAA49O\r\n");
    EXPECT_NE(program.readUntil("12:34", 10s).find("12:34"), std::string::npos);
    program.send("noise\r\n12:35 QUORVIK1 BAAAAA49O\r\n");
    EXPECT_NE(program.readUntil("12:35", 10s).find("12:35"), std::string::npos);
    EXPECT_EQ(program.finish(), 0);
  }
}

TEST(Decode, ReportsAnOutputThatCannotBeWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const ProgramResult result = runProgram({"decode", kSample, "--format", "csv"}, {.outputFile = "/dev/full"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quorvik1: cannot write the output: No space left on device\n");
}

}  // namespace
}  // namespace quorvik1::testing
