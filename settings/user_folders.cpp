/*
 * Finds the user's config and pictures folders. Home comes from HOME or the password database, the
 * config folder from XDG_CONFIG_HOME or home, and the pictures folder from the XDG_PICTURES_DIR
 * lines of user-dirs.dirs, falling back to home's Pictures. configFolder and picturesFolder take
 * their inputs as text, so they can run without the environment.
 */
#include "settings/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace quorvik1 {
namespace {

constexpr std::string_view kPicturesKey = "XDG_PICTURES_DIR=";
constexpr std::string_view kHomeVariable = "$HOME";

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

std::string homeFolder() {
  if (const std::string_view home = environment("HOME"); !home.empty()) return std::string(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns zero with found null when the user has no entry, so both are checked; any
  // failure leaves home empty.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

// One XDG_PICTURES_DIR line's folder: "$HOME/..." or an absolute path, in
// double quotes; anything else names no folder.
std::optional<std::string> picturesLine(std::string_view line, std::string_view home) {
  // The key must open the line: leading spaces, or a space before "=", mean the line names no
  // folder.
  if (!line.starts_with(kPicturesKey)) return std::nullopt;
  line.remove_prefix(kPicturesKey.size());
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
  line = line.substr(1, line.size() - 2);
  // $HOME counts only as a whole word. With home "/home/a", "$HOME/Pics" gives "/home/a/Pics" and
  // "$HOME" gives "/home/a", while "$HOMER/x" names nothing.
  if (line.starts_with(kHomeVariable) && (line.size() == kHomeVariable.size() || line[kHomeVariable.size()] == '/')) {
    if (home.empty()) return std::nullopt;
    return std::string(home) + std::string(line.substr(kHomeVariable.size()));
  }
  if (line.starts_with('/')) return std::string(line);
  return std::nullopt;
}

}  // namespace

std::string configFolder(std::string_view xdgConfigHome, std::string_view home) {
  if (xdgConfigHome.starts_with('/')) return std::string(xdgConfigHome);
  if (home.empty()) return {};
  return std::string(home) + "/.config";
}

std::string picturesFolder(std::string_view userDirs, std::string_view home) {
  std::optional<std::string> named;
  while (!userDirs.empty()) {
    const std::size_t end = userDirs.find('\n');
    const std::string_view line = userDirs.substr(0, end);
    // A later valid line replaces an earlier one, and an invalid line leaves the earlier choice in
    // place.
    if (auto folder = picturesLine(line, home)) named = std::move(folder);
    // When the last line has no newline, end is npos and the rest of the text is used up.
    userDirs.remove_prefix(end == std::string_view::npos ? userDirs.size() : end + 1);
  }
  if (named) return *named;
  if (home.empty()) return {};
  return std::string(home) + "/Pictures";
}

UserFolders userFoldersOfThisUser() {
  const std::string home = homeFolder();
  UserFolders folders;
  folders.config = configFolder(environment("XDG_CONFIG_HOME"), home);
  std::string userDirs;
  if (!folders.config.empty()) {
    // A missing or unreadable file leaves userDirs empty, and the pictures folder falls back to
    // home.
    std::ifstream in(folders.config + "/user-dirs.dirs", std::ios::binary);
    userDirs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  folders.pictures = picturesFolder(userDirs, home);
  return folders;
}

}  // namespace quorvik1
