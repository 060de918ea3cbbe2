#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace quorvik1 {

// What the settings file can change; it starts out holding the defaults.
struct SettingsValues {
  std::string imagePath;
  bool showSnapshotButton = true;
};

// Treats one line of the settings file, without its line end. Keys and the
// SCREENSHOT value match without regard to ASCII letter case; the IMAGE_PATH
// value keeps its case, because file names on this platform depend on it.
void ApplySettingsLine(std::string_view line, SettingsValues& values);

// Treats every line of the stream in order. LF and CR LF both end a line. A
// read that fails, at the start or in the middle, ends the loop; a line torn
// by the failure is not treated.
void ApplySettingsStream(std::istream& in, SettingsValues& values);

// The same over the file at path; a file that cannot be opened or read
// changes nothing.
void ApplySettingsFile(const std::string& path, SettingsValues& values);

}  // namespace quorvik1
