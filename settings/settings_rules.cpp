#include "settings/settings_rules.h"

#include <fstream>

namespace quorvik1 {
namespace {

constexpr std::string_view kImagePathKey = "IMAGE_PATH";
constexpr std::string_view kScreenshotKey = "SCREENSHOT";
constexpr std::string_view kShowValue = "YES";

// Only the space character is trimmed: a tab stays part of key or value.
std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// ASCII only: bytes of multi-byte UTF-8 sequences are left untouched.
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view upperCase) {
  if (text.size() != upperCase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperCase[i]) return false;
  }
  return true;
}

}  // namespace

void ApplySettingsLine(std::string_view line, SettingsValues& values) {
  // The comment test looks at the line as read: "#" after spaces is no comment.
  if (line.empty() || line.front() == '#') return;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const auto key = TrimSpaces(line.substr(0, equals));
  const auto value = TrimSpaces(line.substr(equals + 1));
  if (EqualsIgnoringAsciiCase(key, kImagePathKey)) {
    values.imagePath = std::string(value);
  } else if (EqualsIgnoringAsciiCase(key, kScreenshotKey)) {
    values.showSnapshotButton = EqualsIgnoringAsciiCase(value, kShowValue);
  }
}

void ApplySettingsStream(std::istream& in, SettingsValues& values) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ApplySettingsLine(line, values);
  }
}

void ApplySettingsFile(const std::string& path, SettingsValues& values) {
  std::ifstream in(path, std::ios::binary);
  ApplySettingsStream(in, values);
}

}  // namespace quorvik1
