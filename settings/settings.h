#pragma once

#include <string>

namespace quorvik1 {

// Reads "conf.ini" from programFolder (the folder that holds the executable,
// without a trailing "/"), sets ImagePath and ConfigPath, and returns whether
// the snapshot button shows.
bool LoadSettings(const std::string& programFolder);

// Written only by LoadSettings.
const std::string& ImagePath();
const std::string& ConfigPath();

}  // namespace quorvik1
