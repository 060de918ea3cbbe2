#pragma once

#include <string>

namespace quorvik1 {

// The settings the window runs on, read once from "conf.ini" beside the
// program. The window owns one and hands each part what it needs.
class Settings {
public:
  // Reads "conf.ini" from programFolder (the folder that holds the
  // executable, without a trailing "/"), sets ImagePath and ConfigPath, and
  // returns whether the snapshot button shows.
  bool LoadSettings(const std::string& programFolder);

  // Empty until LoadSettings has run.
  const std::string& ImagePath() const { return imagePath_; }
  const std::string& ConfigPath() const { return configPath_; }

private:
  std::string imagePath_;
  std::string configPath_;
};

}  // namespace quorvik1
