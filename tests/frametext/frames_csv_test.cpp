#include "frametext/frames_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

// The command line's golden CSV, made by its streaming line reader, and the
// CSV of the same lines joined as the window joins them must be one text:
// the window's export promises exactly what `quorvik1 decode` writes.
TEST(FramesCsv, OfATextIsWhatTheCommandLineWritesForItsLines) {
  const std::string input = test::readBytes(QUORVIK1_CLI_TEST_DATA "/beacons.txt");
  // The command line ends a line at LF and drops a CR right before it.
  std::string windowText;
  std::size_t start = 0;
  for (std::size_t lf; (lf = input.find('\n', start)) != std::string::npos; start = lf + 1) {
    const std::size_t end = lf > start && input[lf - 1] == '\r' ? lf - 1 : lf;
    windowText += input.substr(start, end - start) + "\r\n";
  }
  windowText += input.substr(start);

  EXPECT_EQ(framesCsvOfText(windowText), test::readBytes(QUORVIK1_CLI_TEST_DATA "/beacons.csv"));
}

TEST(FramesCsv, ATextWithoutBeaconLinesGivesTheHeaderAlone) {
  std::string header;
  FramesCsv::appendHeader(header);
  EXPECT_TRUE(header.ends_with(",Radio Temp [C],Quality\r\n")) << header;
  EXPECT_EQ(framesCsvOfText("no tag\r\nhere"), header);
  EXPECT_EQ(framesCsvOfText(""), header);
}

}  // namespace
}  // namespace quorvik1
