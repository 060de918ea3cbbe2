#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace quorvik1 {

// What the settings file can change; it starts out holding the defaults.
struct SettingsValues {
  std::string imagePath;
  bool showSnapshotButton = true;
};

// What one line of a settings file holds, by the rules every settings file
// of ours follows: a line that starts with "#" is a comment, a line without
// "=" holds nothing, and otherwise key and value are what stands either side
// of the first "=", with the space character (and only it) trimmed.
struct SettingsLine {
  enum class Kind { Empty, Comment, NoEquals, Entry };
  Kind kind = Kind::Empty;
  std::string_view key;    // for an Entry
  std::string_view value;  // for an Entry
};
SettingsLine splitSettingsLine(std::string_view line);

// Whether key is upperCaseKey written in any ASCII letter case.
bool settingsKeyIs(std::string_view key, std::string_view upperCaseKey);

// Hands every line of the stream, without its line end, to treat, in order.
// LF and CR LF both end a line. A read that fails, at the start or in the
// middle, ends the loop; a line torn by the failure is not handed on.
void forEachSettingsLine(std::istream& in, const std::function<void(std::string_view)>& treat);

// Treats one line of the settings file, without its line end. Keys and the
// SCREENSHOT value match without regard to ASCII letter case; the IMAGE_PATH
// value keeps its case, because file names on this platform depend on it.
void applySettingsLine(std::string_view line, SettingsValues& values);

// Treats every line of the stream, as forEachSettingsLine hands them on.
void applySettingsStream(std::istream& in, SettingsValues& values);

// The same over the file at path; a file that cannot be opened or read
// changes nothing.
void applySettingsFile(const std::string& path, SettingsValues& values);

}  // namespace quorvik1
