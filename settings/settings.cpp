/*
 * Picks which conf.ini to read and where snapshots go, then lets the file replace the default
 * image path. It keeps the pictures folder only when that folder ends up as the image path, so
 * makeImageFolder knows what to create.
 */
#include "settings/settings.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "settings/settings_rules.h"

namespace quorvik1 {
namespace {

constexpr const char* kFileName = "conf.ini";
constexpr const char* kOwnFolder = "quorvik1";

bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

bool Settings::LoadSettings(const std::string& programFolder) {
  return LoadSettings(programFolder, userFoldersOfThisUser());
}

bool Settings::LoadSettings(const std::string& programFolder, const UserFolders& userFolders) {
  // The separator goes on unconditionally, as it does for any folder text.
  const std::string besideProgram = programFolder + "/" + kFileName;
  configPath_ = besideProgram;
  // With no user config folder known, the path stays beside the program even when no file is
  // there; reading it then changes nothing.
  if (!exists(besideProgram) && !userFolders.config.empty()) {
    configPath_ = userFolders.config + "/" + kOwnFolder + "/" + kFileName;
  }
  SettingsValues values;
  values.imagePath = programFolder + "/";
  const std::string pictures = userFolders.pictures.empty() ? "" : userFolders.pictures + "/" + kOwnFolder + "/";
  // The pictures folder replaces the default only when this process cannot write to the program
  // folder.
  if (!pictures.empty() && ::access(programFolder.c_str(), W_OK) != 0) values.imagePath = pictures;
  applySettingsFile(configPath_, values);
  imagePath_ = values.imagePath;
  // The strings are compared with the trailing "/" included, so an IMAGE_PATH naming the same
  // folder without it leaves ownImageFolder_ empty.
  ownImageFolder_ = !pictures.empty() && imagePath_ == pictures ? pictures : "";
  return values.showSnapshotButton;
}

bool Settings::makeImageFolder() const {
  if (ownImageFolder_.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(ownImageFolder_, error);
  // create_directories reports no error for a folder that already exists, so later calls also
  // return true.
  return !error;
}

}  // namespace quorvik1
