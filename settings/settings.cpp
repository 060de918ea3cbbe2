#include "settings/settings.h"

#include "settings/settings_rules.h"

namespace quorvik1 {
namespace {
std::string imagePath;
std::string configPath;
}  // namespace

bool LoadSettings(const std::string& programFolder) {
  // The separator goes on unconditionally, as it does for any folder text.
  imagePath = programFolder + "/";
  configPath = programFolder + "/conf.ini";
  SettingsValues values;
  values.imagePath = imagePath;
  ApplySettingsFile(configPath, values);
  imagePath = values.imagePath;
  return values.showSnapshotButton;
}

const std::string& ImagePath() { return imagePath; }
const std::string& ConfigPath() { return configPath; }

}  // namespace quorvik1
