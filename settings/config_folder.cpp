/*
 * Builds quorvik1's folder under XDG_CONFIG_HOME, or under HOME's .config when that variable is
 * unset, empty or not absolute.
 */
#include "settings/config_folder.h"

#include <cstdlib>
#include <string_view>

namespace quorvik1 {
namespace {

constexpr std::string_view kProgramFolder = "/quorvik1";

// An unset variable reads as an empty view, so callers only need to test for emptiness.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string UserConfigFolder() {
  const std::string_view configHome = Environment("XDG_CONFIG_HOME");
  if (!configHome.empty() && configHome.front() == '/') return std::string(configHome) + std::string(kProgramFolder);
  return std::string(Environment("HOME")) + "/.config" + std::string(kProgramFolder);
}

}  // namespace quorvik1
