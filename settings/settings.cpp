#include "settings/settings.h"

#include "settings/settings_rules.h"

namespace quorvik1 {

bool Settings::LoadSettings(const std::string& programFolder) {
  // The separator goes on unconditionally, as it does for any folder text.
  configPath_ = programFolder + "/conf.ini";
  SettingsValues values;
  values.imagePath = programFolder + "/";
  ApplySettingsFile(configPath_, values);
  imagePath_ = values.imagePath;
  return values.showSnapshotButton;
}

}  // namespace quorvik1
