#include "settings/settings_rules.h"

#include <fstream>

#include "settings/key_value_line.h"

namespace quorvik1 {
namespace {

constexpr std::string_view kImagePathKey = "IMAGE_PATH";
constexpr std::string_view kScreenshotKey = "SCREENSHOT";
constexpr std::string_view kShowValue = "YES";

}  // namespace

void ApplySettingsLine(std::string_view line, SettingsValues& values) {
  const KeyValueLine split = SplitKeyValueLine(line);
  if (split.kind != KeyValueLine::Kind::Setting) return;
  const std::string_view key = split.key;
  const std::string_view value = split.value;
  if (EqualsIgnoringAsciiCase(key, kImagePathKey)) {
    values.imagePath = std::string(value);
  } else if (EqualsIgnoringAsciiCase(key, kScreenshotKey)) {
    values.showSnapshotButton = EqualsIgnoringAsciiCase(value, kShowValue);
  }
}

void ApplySettingsStream(std::istream& in, SettingsValues& values) {
  ForEachKeyValueLine(in, [&values](std::uint64_t, std::string_view line) { ApplySettingsLine(line, values); });
}

void ApplySettingsFile(const std::string& path, SettingsValues& values) {
  std::ifstream in(path, std::ios::binary);
  ApplySettingsStream(in, values);
}

}  // namespace quorvik1
