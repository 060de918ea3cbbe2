#pragma once

#include <string>
#include <string_view>

namespace quorvik1 {

// The user's own folders on a freedesktop system, where an installed
// program may write what the folder it was installed to cannot take.
struct UserFolders {
  std::string config;    // $XDG_CONFIG_HOME, else ~/.config
  std::string pictures;  // XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures
};

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is to be
// ignored), else home + "/.config". Empty when neither is known.
std::string configFolder(std::string_view xdgConfigHome, std::string_view home);

// The pictures folder that the text of user-dirs.dirs names
// (XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path, the last line
// winning), else home + "/Pictures". Empty when neither is known.
std::string picturesFolder(std::string_view userDirs, std::string_view home);

// The folders from this process's environment and the user's
// user-dirs.dirs; home from $HOME, else the password database.
UserFolders userFoldersOfThisUser();

}  // namespace quorvik1
