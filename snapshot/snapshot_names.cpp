/*
 * Builds the names and arguments for saving a window snapshot and converting it: a dated bitmap
 * name, the name the converter's output takes, and the argument list that hands the bitmap to the
 * converter.
 */
#include "snapshot/snapshot_names.h"

#include <array>
#include <cstdio>

namespace quorvik1 {
namespace {

// The crop and the transparent colour fit the window's fixed layout.
constexpr std::array<std::string_view, 15> kConverterOptions = {"-out", "png",     "-transpcolor", "240",    "240",
                                                                "240",  "-colors", "256",          "-quiet", "-crop",
                                                                "1",    "95",      "659",          "525",    "-D"};

}  // namespace

std::string snapshotFileName(std::string_view imagePath, std::chrono::year_month_day date) {
  // Day and month zero-padded to two digits, then the year to four; imagePath is joined as is, so
  // it needs its own trailing separator.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%02u%02u%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  std::string name(imagePath);
  name += "quorvik1_";
  name += digits;
  name += ".bmp";
  return name;
}

std::string convertedFileName(std::string_view snapshotFileName) {
  constexpr std::string_view from = "bmp";
  constexpr std::string_view to = "png";
  std::string name;
  name.reserve(snapshotFileName.size());
  std::size_t start = 0;
  // Each search restarts after the last hit, so matches never overlap, and a "bmp" in the folder
  // part changes too: "bmpdir/x.bmp" becomes "pngdir/x.png".
  for (auto hit = snapshotFileName.find(from); hit != std::string_view::npos;
       hit = snapshotFileName.find(from, start)) {
    name.append(snapshotFileName.substr(start, hit - start)).append(to);
    start = hit + from.size();
  }
  name.append(snapshotFileName.substr(start));
  return name;
}

std::vector<std::string> converterArguments(std::string_view snapshotFileName) {
  // The fixed options come first and the file name last, as its own argument.
  std::vector<std::string> arguments(kConverterOptions.begin(), kConverterOptions.end());
  arguments.emplace_back(snapshotFileName);
  return arguments;
}

}  // namespace quorvik1
