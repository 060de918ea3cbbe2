#include "settings/settings.h"

namespace quorvik1 {
namespace {
std::string imagePath;
std::string configPath;
}  // namespace

bool LoadSettings(const std::string& programFolder) {
  imagePath = programFolder + "/";
  configPath = programFolder + "/conf.ini";
  return true;
}

const std::string& ImagePath() { return imagePath; }
const std::string& ConfigPath() { return configPath; }

}  // namespace quorvik1
