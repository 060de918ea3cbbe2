#pragma once

#include <string>

namespace quorvik1 {

// The folder of the user's own files of this program: quorvik1 in
// $XDG_CONFIG_HOME, or in ~/.config when that is unset, empty or not an
// absolute path (the XDG base directory rule). Without a trailing "/"; the
// folder need not exist yet.
std::string UserConfigFolder();

}  // namespace quorvik1
