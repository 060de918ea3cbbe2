/*
 * Checks the matrix and convert commands through the built program. splitCrLf cuts output at CR LF
 * and flags any text after the last one, so every line must end in CR LF. matrix prints lookup
 * lines, checked at fixed indexes, or with --csv a spreadsheet of semicolon-separated fields.
 * convert reads quorvik_const.csv from the working folder and writes constants.txt there; its
 * failure cases check the message and what the file is left holding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quorvik1::testing {
namespace {

std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each CR LF is found from start, and start moves past its two bytes; a lone LF stays inside a
  // line.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

TEST(Matrix, PrintsTheLookupLinesInTableOrder) {
  const ProgramResult result = runProgram({"matrix"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = splitCrLf(result.out);
  // 646 is 34 × 19: by the index rule below, the last line, 645, is symbol 33, column 18.
  ASSERT_EQ(lines.size(), 646u);
  const struct {
    std::size_t index;  // symbol index * 19 + column
    const char* line;
  } expected[] = {
      {0, R"(If Matrix = C_A0 Then Ret = "")"},
      {7, R"(If Matrix = C_A7 Then Ret = "Normal Ready to Receive Commands")"},
      {18, R"(If Matrix = C_A18 Then Ret = "0")"},
      {19, R"(If Matrix = C_B0 Then Ret = "")"},
      {5 * 19 + 13, R"(If Matrix = C_G13 Then Ret = "51.84")"},
      {10 * 19 + 11, R"(If Matrix = C_L11 Then Ret = "Antenna Failed to Deploy ")"},
      {25 * 19 + 6, R"(If Matrix = C_16 Then Ret = "60")"},
      {645, R"(If Matrix = C_918 Then Ret = "0.2369664")"},
  };
  for (const auto& e : expected) EXPECT_EQ(lines[e.index], e.line);
}

TEST(Matrix, PrintsTheCalibrationSpreadsheet) {
  const ProgramResult result = runProgram({"matrix", "--csv"});
  EXPECT_EQ(result.exitStatus, 0);
  const std::vector<std::string> lines = splitCrLf(result.out);
  ASSERT_EQ(lines.size(), 34u);
  // 29 semicolons, so 30 fields in every line.
  for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 29) << line;
  EXPECT_TRUE(lines[5].starts_with(";;;;;;;;;;;;G;0.825;")) << lines[5];
  EXPECT_TRUE(lines[33].ends_with(";342.144;26;20.59992;0.50655;1.2625536;0.2369664")) << lines[33];
}

TEST(Convert, ReadsAndWritesTheDefaultFilesInTheWorkingFolder) {
  const ScratchFolder folder;
  writeBytes(folder / "quorvik_const.csv", ";;;;;;;;;;;;A;0\r\n");
  // No file arguments: the default names resolve against the working folder given to the child.
  const ProgramResult result = runProgram({"convert"}, {.workingFolder = folder.path()});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "3 lookup lines written to constants.txt\n");
  EXPECT_EQ(
      readBytes(folder / "constants.txt"),
      "If Matrix = C_A0 Then Ret = \"\"\r\nIf Matrix = C_A1 Then Ret = \"A\"\r\nIf Matrix = C_A2 Then Ret = \"0\"\r\n");
}

TEST(Convert, FailuresNameFileLineAndReasonAndKeepWhatWasWritten) {
  // Each case gives the spreadsheet, the message after the program name, and what constants.txt
  // must hold afterwards.
  const struct {
    const char* name;
    std::string spreadsheet;
    std::string message;
    std::string lookupLines;
  } cases[] = {
      {"a 12-field line", ";;;;;;;;;;;x;A\n;;;;;;;;;;;y\n;;;;;;;;;;;z;B\n",
       "quorvik_const.csv line 2: the line has 12 fields, so field 12, the symbol of its keys, is missing; conversion "
       "stopped at this line; constants.txt keeps the 2 lookup lines written before it",
       "If Matrix = C_A0 Then Ret = \"x\"\r\nIf Matrix = C_A1 Then Ret = \"A\"\r\n"},
      {"an empty spreadsheet", "",
       "quorvik_const.csv: the spreadsheet is empty, there is no line to convert; constants.txt was created empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    writeBytes(folder / "quorvik_const.csv", c.spreadsheet);
    // A stale constants.txt is written first, so the check below proves the file is replaced: on
    // failure it holds only the lines converted before the bad line, or nothing for an empty
    // spreadsheet.
    writeBytes(folder / "constants.txt", "from an earlier run\r\n");
    const ProgramResult result = runProgram({"convert"}, {.workingFolder = folder.path()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "quorvik1: " + c.message + "\n");
    EXPECT_EQ(readBytes(folder / "constants.txt"), c.lookupLines);
  }
}

}  // namespace
}  // namespace quorvik1::testing
