/*
 * Pins the snapshot code's naming rules: the bitmap name built from the image path and a date, the
 * converted name derived from it, and the converter's fixed argument list.
 */
#include "snapshot/snapshot_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvik1 {
namespace {

using namespace std::chrono;

// The image path is put in front as given, with no separator added, so "/srv/snaps" and 1 January
// 2000 give /srv/snapsquorvik1_01012000.bmp. Day and month are always two digits.
TEST(snapshotFileName, GluesPathPrefixAndDayMonthYear) {
  struct Case {
    const char* imagePath;
    year_month_day date;
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/snaps/", 2017y / June / 5d, "/srv/snaps/quorvik1_05062017.bmp"},
      {"/srv/Snaps/", 2024y / December / 31d, "/srv/Snaps/quorvik1_31122024.bmp"},
      {"/srv/snaps", 2000y / January / 1d, "/srv/snapsquorvik1_01012000.bmp"},
      {"", 2017y / June / 5d, "quorvik1_05062017.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(snapshotFileName(c.imagePath, c.date), c.expected) << c.expected;
}

// Every lower-case "bmp" in the whole path becomes "png", folder names included, while other cases
// stay. In "bmbmp" the match starts at the second b, which gives "bmpng".
TEST(convertedFileName, ReplacesEveryLowerCaseBmp) {
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/snaps/quorvik1_05062017.bmp", "/srv/snaps/quorvik1_05062017.png"},
      {"/home/bmp files/bmpbmp/quorvik1_05062017.bmp", "/home/png files/pngpng/quorvik1_05062017.png"},
      {"/SRV/BMP/quorvik1_05062017.bmp", "/SRV/BMP/quorvik1_05062017.png"},
      {"/a/bmbmp.Bmp", "/a/bmpng.Bmp"},
      {"", ""},
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(convertedFileName(from), to) << from;
}

// The words of the converter's fixed command line, the file name one word
// of its own whatever it holds.
TEST(Converter, ArgumentsAreTheFixedWordsWithTheNameAsOneArgument) {
  // The spaces, semicolon and $( ) in the name must all stay inside the last argument.
  const std::string name = "/srv/my snaps; touch x $(id)/quorvik1_05062017.bmp";
  const auto arguments = converterArguments(name);
  const std::vector<std::string> expected = {"-out",    "png", "-transpcolor", "240",   "240", "240",
                                             "-colors", "256", "-quiet",       "-crop", "1",   "95",
                                             "659",     "525", "-D",           name};
  EXPECT_EQ(arguments, expected);

  std::string joined(kConverterProgram);
  for (const auto& argument : arguments) joined += " " + argument;
  EXPECT_EQ(joined, "nconvert -out png -transpcolor 240 240 240 -colors 256 -quiet -crop 1 95 659 525 -D " + name);
}

}  // namespace
}  // namespace quorvik1
