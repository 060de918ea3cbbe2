/*
 * Checks how single settings lines and whole streams change a SettingsValues record that starts
 * from fixed defaults. Each table row is fed line by line to applySettingsLine, and the test then
 * compares the image path and the snapshot-button flag. The stream tests feed applySettingsStream
 * text with different line ends, and also a buffer that throws partway through reading.
 */
#include "settings/settings_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvik1 {
namespace {

// The image path every case starts from; rows whose lines must change nothing expect exactly this
// value back.
constexpr const char* kDefaultPath = "/opt/quorvik1/bin/";

// Only imagePath is set here, so showSnapshotButton keeps the SettingsValues default, which the
// rows with ignored lines expect to be true.
SettingsValues defaults() {
  SettingsValues values;
  values.imagePath = kDefaultPath;
  return values;
}

// One table row: the lines to apply in order, and the image path and button flag expected
// afterwards.
struct LinesCase {
  const char* name;
  std::vector<std::string> lines;
  std::string imagePath;
  bool showSnapshotButton;
};

void printTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SettingsLines : public testing::TestWithParam<LinesCase> {};

TEST_P(SettingsLines, LeaveTheExpectedValues) {
  const auto& c = GetParam();
  auto values = defaults();
  // Lines are applied in order onto the same record, so in multi-line rows the last matching line
  // decides the value.
  for (const auto& line : c.lines) applySettingsLine(line, values);
  EXPECT_EQ(values.imagePath, c.imagePath);
  EXPECT_EQ(values.showSnapshotButton, c.showSnapshotButton);
}

// Per the rows, keys match in any case and are trimmed of spaces but not tabs, the value keeps
// everything after the first '=', and only an exact YES shows the button. The lambda names each
// generated test after the row's name, so names must stay unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsLines,
    testing::Values(
        LinesCase{"PathKeepsLetterCase", {"IMAGE_PATH=/data/Snaps/"}, "/data/Snaps/", true},
        LinesCase{"KeyInAnyCaseAndSpacesTrimmed", {"  image_Path  =  /data/snaps/  "}, "/data/snaps/", true},
        LinesCase{"NoSeparatorAdded", {"IMAGE_PATH=/data/snaps"}, "/data/snaps", true},
        LinesCase{"FurtherEqualsBelongToValue", {"IMAGE_PATH=/a=b/=/"}, "/a=b/=/", true},
        LinesCase{"EmptyPathValue", {"IMAGE_PATH="}, "", true},
        LinesCase{"TabsStayInValue", {"IMAGE_PATH=\t/x/\t"}, "\t/x/\t", true},
        LinesCase{"NonAsciiPathKeptByteForByte", {"IMAGE_PATH=/home/jörg/Ärger/"}, "/home/jörg/Ärger/", true},
        LinesCase{"TabBeforeEqualsSpoilsKey", {"IMAGE_PATH\t=/x/", "SCREENSHOT\t=NO"}, kDefaultPath, true},
        LinesCase{"KeyWithoutEqualsIgnored", {"IMAGE_PATH", "SCREENSHOT"}, kDefaultPath, true},
        LinesCase{"CommentLineIgnored", {"#IMAGE_PATH=/x/", "#SCREENSHOT=NO"}, kDefaultPath, true},
        LinesCase{"HashAfterSpacesIsAnUnknownKey", {"  #IMAGE_PATH=/x/", " #SCREENSHOT=NO"}, kDefaultPath, true},
        LinesCase{"SectionEmptyAndBlankLinesIgnored", {"[section]", "", "   ", "\t"}, kDefaultPath, true},
        LinesCase{"UnknownKeyIgnored", {"IMAGE=/x/", "SCREENSHOTS=NO", "IMAGE_PATH_2=/y/"}, kDefaultPath, true},
        LinesCase{"LowerCaseYesShows", {"SCREENSHOT=NO", "screenshot = yes"}, kDefaultPath, true},
        LinesCase{"NoHides", {"SCREENSHOT=NO"}, kDefaultPath, false},
        LinesCase{"TrueHides", {"SCREENSHOT=TRUE"}, kDefaultPath, false},
        LinesCase{"EmptyValueHides", {"SCREENSHOT="}, kDefaultPath, false},
        LinesCase{"YesWithTabHides", {"SCREENSHOT=YES\t"}, kDefaultPath, false},
        LinesCase{"LaterScreenshotLineWins", {"SCREENSHOT=YES", "SCREENSHOT=no"}, kDefaultPath, false},
        LinesCase{"LaterPathLineWins", {"IMAGE_PATH=/a/", "IMAGE_PATH=/b/"}, "/b/", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both texts end with SCREENSHOT=NO after a YES, so a false flag shows the last line was read,
// whether it ends in LF, CRLF or nothing; the path check shows the CR is not kept in the value.
TEST(SettingsStream, AcceptsLfAndCrLfAndALastLineWithoutEnd) {
  for (const char* text :
       {"IMAGE_PATH=/a/\nSCREENSHOT=YES\nSCREENSHOT=NO", "IMAGE_PATH=/a/\r\nSCREENSHOT=YES\r\nSCREENSHOT=NO\r\n"}) {
    std::istringstream in(text);
    auto values = defaults();
    applySettingsStream(in, values);
    EXPECT_EQ(values.imagePath, "/a/") << text;
    EXPECT_FALSE(values.showSnapshotButton) << text;
  }
}

// Serves its text, then fails as a device would.
class FailingBuffer : public std::streambuf {
public:
  // The whole text is placed in the get area at once, so reading consumes it without calling
  // underflow until it runs out.
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

protected:
  // std::istream catches an exception thrown from underflow and sets badbit, which the test checks
  // with in.bad().
  int_type underflow() override { throw std::runtime_error("device error"); }

private:
  std::string text_;
};

TEST(SettingsStream, ReadErrorInTheMiddleEndsTheLoopAndDropsTheTornLine) {
  // The first line is complete; the second has no line end, so reading it reaches the throwing
  // underflow and it must not be applied, leaving the default path.
  FailingBuffer buffer("SCREENSHOT=NO\nIMAGE_PATH=/to");
  std::istream in(&buffer);
  auto values = defaults();
  applySettingsStream(in, values);
  EXPECT_FALSE(values.showSnapshotButton);
  EXPECT_EQ(values.imagePath, kDefaultPath);
  EXPECT_TRUE(in.bad());
}

}  // namespace
}  // namespace quorvik1
