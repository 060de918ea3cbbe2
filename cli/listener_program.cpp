#include "cli/listener_program.h"

#include <unistd.h>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "cli/command_error.h"

namespace quorvik1::cli {
namespace {

// This program's own file, as the kernel knows it: no variable of the
// environment or the command line can point it elsewhere.
std::string ownFile() {
  std::string path(PATH_MAX, '\0');
  const ssize_t size = ::readlink("/proc/self/exe", path.data(), path.size());
  if (size < 0) throwSystemError("cannot find the listener: /proc/self/exe", errno);
  path.resize(static_cast<std::size_t>(size));
  return path;
}

}  // namespace

int startListener(const ListenRequest&, char** arguments) {
  const std::string listener =
      (std::filesystem::path(ownFile()).parent_path() / QUORVIK1_LISTENER_FROM_PROGRAM).lexically_normal();
  ::execv(listener.c_str(), arguments);
  throwSystemError("cannot start the listener " + inQuotes(listener), errno);
}

}  // namespace quorvik1::cli
