/*
 * Opens the input named on the command line, or takes standard input for "-" without owning it,
 * and closes only a descriptor it opened itself.
 */
#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "cli/command_error.h"
#include "cli/command_line.h"

namespace quorvik1::cli {

InputFile::InputFile(const std::string& path) : fd_(STDIN_FILENO) {
  if (path == kStandardInput) {
    name_ = "standard input";
    return;
  }
  name_ = inQuotes(path);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throwSystemError("cannot open " + name_, errno);
  ownsFd_ = true;
  // Found here, a folder is reported before any output is written.
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd_);
    throwSystemError("cannot read " + name_, EISDIR);
  }
}

InputFile::~InputFile() {
  if (ownsFd_) ::close(fd_);
}

}  // namespace quorvik1::cli
