/*
 * Reads settings through a chain of calls: applySettingsFile opens the file, forEachSettingsLine
 * strips each line end, splitSettingsLine sorts the line, and applySettingsLine writes IMAGE_PATH
 * and SCREENSHOT into SettingsValues. Each later line overwrites an earlier one with the same key,
 * so the last one wins.
 */
#include "settings/settings_rules.h"

#include <fstream>

namespace quorvik1 {
namespace {

constexpr std::string_view kImagePathKey = "IMAGE_PATH";
constexpr std::string_view kScreenshotKey = "SCREENSHOT";
constexpr std::string_view kShowValue = "YES";

// Only the space character is trimmed: a tab stays part of key or value.
std::string_view trimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  // " x " has first 1 and last 1, giving substr(1, 1), "x".
  return text.substr(first, last - first + 1);
}

// ASCII only: bytes of multi-byte UTF-8 sequences are left untouched.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view upperCase) {
  if (text.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperCase[i]) return false;
  }
  return true;
}

}  // namespace

SettingsLine splitSettingsLine(std::string_view line) {
  // An empty line returns the default, Kind::Empty, before front() is touched.
  if (line.empty()) return {};
  // The comment test looks at the line as read: "#" after spaces is no comment.
  if (line.front() == '#') return {SettingsLine::Kind::Comment};
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    // A line of spaces alone is Empty, but a line holding only "=" is an Entry with an empty key,
    // which matches no key.
    return {trimSpaces(line).empty() ? SettingsLine::Kind::Empty : SettingsLine::Kind::NoEquals};
  }
  return {SettingsLine::Kind::Entry, trimSpaces(line.substr(0, equals)), trimSpaces(line.substr(equals + 1))};
}

bool settingsKeyIs(std::string_view key, std::string_view upperCaseKey) {
  return equalsIgnoringAsciiCase(key, upperCaseKey);
}

void forEachSettingsLine(std::istream& in, const std::function<void(std::string_view)>& treat) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    treat(line);
  }
}

void applySettingsLine(std::string_view line, SettingsValues& values) {
  const SettingsLine split = splitSettingsLine(line);
  if (split.kind != SettingsLine::Kind::Entry) return;
  if (settingsKeyIs(split.key, kImagePathKey)) {
    values.imagePath = std::string(split.value);
  } else if (settingsKeyIs(split.key, kScreenshotKey)) {
    // Any value other than YES, in any letter case, hides the button: "yes" shows it, while "no"
    // or "1" hides it.
    values.showSnapshotButton = settingsKeyIs(split.value, kShowValue);
  }
}

void applySettingsStream(std::istream& in, SettingsValues& values) {
  forEachSettingsLine(in, [&values](std::string_view line) { applySettingsLine(line, values); });
}

void applySettingsFile(const std::string& path, SettingsValues& values) {
  // Binary mode leaves a CR in place for forEachSettingsLine to strip. A file that fails to open
  // makes the first getline fail, so nothing changes.
  std::ifstream in(path, std::ios::binary);
  applySettingsStream(in, values);
}

}  // namespace quorvik1
