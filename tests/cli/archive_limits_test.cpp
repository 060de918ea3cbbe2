#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "program_runner.h"

namespace quorvik1::testing {
namespace {

// Battery Volt 4.62 on the first and third line, 4.29 on the second; the
// fourth has lost its Battery Volt symbol to noise.
constexpr std::string_view kPass =
    "2026-11-01 10:00:00 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P\n"
    "2026-11-01 10:01:00 QUORVIK1 BAAAAA 2YO ZZZ AAAAAAAAAAAAAAA BA9P\n"
    "2026-11-01 10:02:00 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P\n"
    "2026-11-01 10:03:00 QUORVIK1 BAAAAA ?9O ZZZ AAAAAAAAAAAAAAA BA9P\n";

// The program reads limits.ini from the settings folder it is given.
class OutOfLimits : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", settings_.path().c_str(), 1);
    EXPECT_EQ(runProgram({"archive", "add", "--archive", archive_}, {.input = kPass}).exitStatus, 0);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  void writeLimits(std::string_view text) {
    std::filesystem::create_directories(settings_ / "quorvik1");
    writeBytes(settings_ / "quorvik1" / "limits.ini", text);
  }
  ProgramResult runExport() {
    return runProgram({"archive", "export", "--out-of-limits", "--format", "jsonl", "--archive", archive_});
  }

  ScratchFolder settings_;
  ScratchFolder folder_;
  std::string archive_ = (folder_ / "archive.sqlite").string();
};

TEST_F(OutOfLimits, ExportsTheFramesWithAValueOutsideItsAlarmRangeAndNamesABadLine) {
  writeLimits("BATTERY_VOLT_WARN_HIGH = 4.2\nBATTERY_VOLT_ALARM_HIGH = 4,5\nBATTERY_VOLT_ALARM_HIGH = 4.5\n");
  const ProgramResult result = runExport();
  EXPECT_EQ(result.exitStatus, 0);
  // Only the two frames past 4.5 V: the warning alone does not count, nor a
  // value the line did not carry. Line numbers stay those of the whole range.
  EXPECT_NE(result.out.find("\"line\": 1,"), std::string::npos);
  EXPECT_NE(result.out.find("\"line\": 3,"), std::string::npos);
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
  EXPECT_EQ(result.err, "quorvik1: " + (settings_ / "quorvik1" / "limits.ini").string() +
                            ": line 2: BATTERY_VOLT_ALARM_HIGH = \"4,5\" is not a number\n");
}

TEST_F(OutOfLimits, WithoutAnAlarmLimitNothingIsExportedAndTheReasonIsTold) {
  writeLimits("BATTERY_VOLT_WARN_HIGH = 4.2\n");
  const ProgramResult result = runExport();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("no alarm limit is set"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quorvik1::testing
