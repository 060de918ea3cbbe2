/*
 * Checks the calibration converter end to end through real files in a scratch folder. Each test
 * builds a spreadsheet with Row, converts it into out.txt and compares the output bytes with the
 * result's success flag, failing file and line, line count and message. A table of cases covers
 * field counts, line ends, byte copying and the stop at a 12-field line; other tests cover inputs
 * and outputs that cannot be read, created or written, and an output that aliases the input.
 */
#include "tools/calibration_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

namespace fs = std::filesystem;

// A spreadsheet line whose unused fields are empty and whose fields from
// the first cell on are the given cells.
std::string Row(const std::vector<std::string>& cells) {
  // The 11 separators give 11 empty fields, 0 to 10, so the first cell lands in field 11 and the
  // second, the symbol, in field 12; Row({"x", "A"}) makes a 13-field line.
  std::string line(kFirstCellField, ';');
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? ";" : "") + cells[i];
  return line;
}

class ConversionTest : public ::testing::Test {
protected:
  std::string path(const char* name) const { return (folder_ / name).string(); }

  static void write(const std::string& file, const std::string& bytes) { test::writeBytes(file, bytes); }
  static std::string read(const std::string& file) { return test::readBytes(file); }

  ConversionResult convert(const std::string& spreadsheet) {
    write(path("in.csv"), spreadsheet);
    return convertCalibrationFile(path("in.csv"), path("out.txt"));
  }

  const test::ScratchFolder folder_;
};

struct Case {
  const char* name;
  std::string spreadsheet;
  std::string lookupLines;
  // Empty when the conversion must succeed; otherwise the expected failure line, where 0 means a
  // failure tied to no line.
  std::optional<std::uint64_t> failingLine;
};

TEST_F(ConversionTest, ConvertsEveryCaseToTheExpectedBytes) {
  // Keys number the columns from field 11: in the first case fields 11 to 13 hold "", "A" and "0",
  // so symbol A gives keys C_A0 to C_A2, and the symbol cell is written too, as column 1.
  const Case cases[] = {
      {"fourteen fields",
       Row({"", "A", "0"}) + "\r\n",
       "If Matrix = C_A0 Then Ret = \"\"\r\nIf Matrix = C_A1 Then Ret = \"A\"\r\nIf Matrix = C_A2 Then Ret = \"0\"\r\n",
       {}},
      {"thirteen fields, last line without line end",
       Row({"x", "B"}),
       "If Matrix = C_B0 Then Ret = \"x\"\r\nIf Matrix = C_B1 Then Ret = \"B\"\r\n",
       {}},
      {"lines of 11 fields or fewer and empty lines write nothing",
       std::string(10, ';') + "\r\n\r\none\nA;B;C\n\n",
       "",
       {}},
      {"an empty last line writes nothing",
       Row({"x", "C"}) + "\r\n\r\n",
       "If Matrix = C_C0 Then Ret = \"x\"\r\nIf Matrix = C_C1 Then Ret = \"C\"\r\n",
       {}},
      {"blanks and quotes are kept",
       Row({" a ", "D", "say \"hi\" "}) + "\n",
       "If Matrix = C_D0 Then Ret = \" a \"\r\nIf Matrix = C_D1 Then Ret = \"D\"\r\n"
       "If Matrix = C_D2 Then Ret = \"say \"hi\" \"\r\n",
       {}},
      {"an empty field 12 gives keys without symbol",
       Row({"x", "", "y"}) + "\n",
       "If Matrix = C_0 Then Ret = \"x\"\r\nIf Matrix = C_1 Then Ret = \"\"\r\nIf Matrix = C_2 Then Ret = \"y\"\r\n",
       {}},
      {"a CR is part of the line end only right before LF",
       Row({"a\rb", "F"}) + "\r\r\n" + Row({"", "G"}) + "\r",
       "If Matrix = C_F\r0 Then Ret = \"a\rb\"\r\nIf Matrix = C_F\r1 Then Ret = \"F\r\"\r\n"
       "If Matrix = C_G\r0 Then Ret = \"\"\r\nIf Matrix = C_G\r1 Then Ret = \"G\r\"\r\n",
       {}},
      {"bytes are copied whatever their encoding",
       Row({std::string("\xff\0\xc3", 3), "\xe2\x82"}) + "\n",
       std::string("If Matrix = C_\xe2\x82") + "0 Then Ret = \"" + std::string("\xff\0\xc3", 3) +
           "\"\r\nIf Matrix = C_\xe2\x82"
           "1 Then Ret = \"\xe2\x82\"\r\n",
       {}},
      {"a 12-field line stops the conversion and keeps what came before",
       Row({"x", "H"}) + "\r\n" + Row({"twelve"}) + "\r\n" + Row({"y", "I"}) + "\r\n",
       "If Matrix = C_H0 Then Ret = \"x\"\r\nIf Matrix = C_H1 Then Ret = \"H\"\r\n", 2},
      {"an empty spreadsheet fails and leaves an empty output", "", "", 0},
      {"a single line feed is one empty line, no failure", "\n", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filling out.txt first with text longer than any expected output shows whether each
    // conversion truncates it, because leftover bytes would break the comparison below.
    write(path("out.txt"), "left from an earlier run, longer than any new output of these cases\r\n");
    const ConversionResult result = convert(c.spreadsheet);
    EXPECT_EQ(read(path("out.txt")), c.lookupLines);
    // ASSERT stops the test before failure is dereferenced below if the result's state differs
    // from the expected one.
    ASSERT_EQ(result.ok(), !c.failingLine.has_value()) << result.message();
    if (c.failingLine) {
      EXPECT_EQ(result.failure->file, path("in.csv"));
      EXPECT_EQ(result.failure->line, *c.failingLine);
    }
  }
}

TEST_F(ConversionTest, WritesOneLookupLinePerFieldFromElevenOnInFieldOrder) {
  for (const int fieldCount : {30, 32}) {
    SCOPED_TRACE(fieldCount);
    std::vector<std::string> cells;
    for (int i = 11; i < fieldCount; ++i) cells.push_back(i == 12 ? "A" : "cell" + std::to_string(i));
    const ConversionResult result = convert(Row(cells) + "\r\n");
    ASSERT_TRUE(result.ok()) << result.message();
    // For 30 fields, fields 11 to 29 give 19 lines keyed C_A0 to C_A18 in field order, so C_A10
    // follows C_A9.
    EXPECT_EQ(result.lookupLinesWritten, static_cast<std::uint64_t>(fieldCount - 11));

    std::string expected;
    for (int i = 11; i < fieldCount; ++i) {
      expected += "If Matrix = C_A" + std::to_string(i - 11) + " Then Ret = \"" + cells[i - 11] + "\"\r\n";
    }
    EXPECT_EQ(read(path("out.txt")), expected);
  }
}

TEST_F(ConversionTest, FailureMessagesNameFileLineReasonAndTheOutput) {
  const ConversionResult twelve = convert(Row({"x", "H"}) + "\n" + Row({"twelve"}) + "\n");
  EXPECT_EQ(twelve.lookupLinesWritten, 2u);
  EXPECT_EQ(twelve.message(), path("in.csv") +
                                  " line 2: the line has 12 fields, so field 12, the symbol of its keys, "
                                  "is missing; conversion stopped at this line; " +
                                  path("out.txt") + " keeps the 2 lookup lines written before it");

  const ConversionResult empty = convert("");
  EXPECT_EQ(empty.message(), path("in.csv") + ": the spreadsheet is empty, there is no line to convert; " +
                                 path("out.txt") + " was created empty");
}

TEST_F(ConversionTest, AnInputThatCannotBeReadLeavesTheOutputUntouched) {
  // The missing file cannot be opened and the folder cannot be read as a file; either way the
  // converter fails before opening the output, which must keep its earlier content.
  fs::create_directory(path("folder.csv"));
  for (const char* input : {"missing.csv", "folder.csv"}) {
    SCOPED_TRACE(input);
    write(path("out.txt"), "previous lookup lines\r\n");
    const ConversionResult result = convertCalibrationFile(path(input), path("out.txt"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure->file, path(input));
    EXPECT_NE(result.message().find("was not touched"), std::string::npos) << result.message();
    EXPECT_EQ(read(path("out.txt")), "previous lookup lines\r\n");
  }
}

TEST_F(ConversionTest, RefusesToWriteOverTheSpreadsheetItself) {
  write(path("in.csv"), Row({"x", "A"}) + "\n");
  // The alias names the same file, so opening it for writing would empty the spreadsheet; the
  // converter must refuse before that point.
  fs::create_symlink(path("in.csv"), path("alias.csv"));
  const ConversionResult result = convertCalibrationFile(path("in.csv"), path("alias.csv"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(read(path("in.csv")), Row({"x", "A"}) + "\n");
}

TEST_F(ConversionTest, AnOutputThatCannotBeCreatedIsReportedAgainstIt) {
  write(path("in.csv"), Row({"x", "A"}) + "\n");
  const ConversionResult result = convertCalibrationFile(path("in.csv"), path("no-such-folder/out.txt"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure->file, path("no-such-folder/out.txt"));
}

TEST_F(ConversionTest, ReportsAnOutputDeviceThatIsFull) {
  // Every write to /dev/full fails; because writes may be buffered, the error can surface at the
  // final close, and either way the failure names the output.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  write(path("in.csv"), Row({"x", "A"}) + "\n");
  const ConversionResult result = convertCalibrationFile(path("in.csv"), "/dev/full");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.failure->file, "/dev/full");
}

}  // namespace
}  // namespace quorvik1
