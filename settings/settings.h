#pragma once

#include <string>

#include "settings/user_folders.h"

namespace quorvik1 {

// The settings the window runs on, read once from "conf.ini". The window
// owns one and hands each part what it needs.
class Settings {
public:
  // Reads "conf.ini" beside the program in programFolder (the folder that
  // holds the executable, without a trailing "/") when it is there, else
  // quorvik1/conf.ini in the user's config folder; sets ImagePath and
  // ConfigPath, and returns whether the snapshot button shows. Without an
  // IMAGE_PATH, snapshots go to the program's folder; where that cannot be
  // written (a program installed by the package), to quorvik1/ in the
  // user's pictures folder.
  bool LoadSettings(const std::string& programFolder);
  bool LoadSettings(const std::string& programFolder, const UserFolders& userFolders);

  // Empty until LoadSettings has run.
  const std::string& ImagePath() const { return imagePath_; }
  const std::string& ConfigPath() const { return configPath_; }

  // Makes the folder of ImagePath when it is the one in the pictures folder,
  // which nobody else makes. Returns false when it cannot be made.
  bool makeImageFolder() const;

private:
  std::string imagePath_;
  std::string configPath_;
  std::string ownImageFolder_;  // the pictures folder's quorvik1/, when ImagePath is it
};

}  // namespace quorvik1
