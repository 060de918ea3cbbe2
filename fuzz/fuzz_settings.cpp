// The settings line rules, over a whole settings file read as a stream,
// against a plain reading of the same rules, from two different starting
// values so that a line which should change nothing shows. Reading the same
// file twice must change nothing more: the last occurrence of a key wins.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "settings/settings_rules.h"

namespace {

using quorvik1::SettingsValues;

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string asciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The image path keeps its letter case: file names depend on it here.
void applyPlainRules(std::string_view line, SettingsValues& values) {
  if (line.empty() || line.front() == '#') return;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string key = asciiUpper(trimmed(line.substr(0, equals)));
  const std::string value = trimmed(line.substr(equals + 1));
  if (key == "IMAGE_PATH") {
    values.imagePath = value;
  } else if (key == "SCREENSHOT") {
    values.showSnapshotButton = asciiUpper(value) == "YES";
  }
}

// Lines end at LF; a CR before it, or at the very end, goes with the end.
void applyPlainRulesToFile(std::string_view file, SettingsValues& values) {
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    applyPlainRules(line, values);
    if (end == std::string_view::npos) return;
    file.remove_prefix(end + 1);
  }
}

SettingsValues readAsStream(const std::string& file, SettingsValues values) {
  std::istringstream in(file);
  quorvik1::applySettingsStream(in, values);
  return values;
}

bool operator==(const SettingsValues& a, const SettingsValues& b) {
  return a.imagePath == b.imagePath && a.showSnapshotButton == b.showSnapshotButton;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  for (const SettingsValues& start : {SettingsValues{"/opt/quorvik1/bin/", true}, SettingsValues{"", false}}) {
    SettingsValues expected = start;
    applyPlainRulesToFile(file, expected);
    const SettingsValues once = readAsStream(file, start);
    quorvik1::fuzz::require(once == expected, "the settings differ from the plain rules");
    quorvik1::fuzz::require(readAsStream(file, once) == once, "reading the file twice changes the settings again");
  }
  return 0;
}
