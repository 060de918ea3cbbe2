/*
 * Replaces a file by writing a uniquely named part file in the same folder, syncing it and
 * renaming it over the target. Errors come back as std::error_code built from errno. Directories
 * are refused, and other targets that are not regular files are written in place. A link is
 * resolved first, so the rename replaces the file the link points at. On any failure after the
 * part file is made, it is unlinked.
 */
#include "frametext/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>

namespace quorvik1 {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may store fewer bytes than asked, so the loop runs until all are out; EINTR retries,
    // and any other error ends it.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code writeDirectly(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return lastError();
  std::error_code error = writeAll(fd, bytes);
  // A close error is reported only when writing succeeded, so the first error is the one returned.
  if (::close(fd) != 0 && !error) error = lastError();
  return error;
}

// A new, empty file beside target with a name of its own; permissions as a
// newly made file gets them.
int createBeside(const std::filesystem::path& target, std::string& name) {
  // For "/data/out.csv" the part names run "/data/.out.csv.1234-0.part", "-1" and on, with 1234
  // the process id.
  const std::string stem = (target.parent_path() / ("." + target.filename().string())).string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = stem + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name clash moves on to the next attempt; any other open failure returns -1 with errno
    // left for the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::error_code writeFileAtomically(const std::string& path, std::string_view bytes) {
  std::filesystem::path target = path;
  struct stat existing {};
  // stat follows links, so a link to a regular file counts as regular here.
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (exists && !S_ISREG(existing.st_mode)) return writeDirectly(path, bytes);
  if (exists) {
    std::error_code ignored;
    const std::filesystem::path resolved = std::filesystem::canonical(target, ignored);
    if (!ignored) target = resolved;
  }

  std::string partName;
  const int fd = createBeside(target, partName);
  if (fd < 0) return lastError();
  std::error_code error = writeAll(fd, bytes);
  // Only an existing file's mode is copied; masking with 07777 keeps the permission, setuid,
  // setgid and sticky bits and drops the type bits.
  if (!error && exists && ::fchmod(fd, existing.st_mode & 07777) != 0) error = lastError();
  // The data reaches the disk before the rename makes it the target.
  if (!error && ::fsync(fd) != 0) error = lastError();
  if (::close(fd) != 0 && !error) error = lastError();
  if (!error && ::rename(partName.c_str(), target.c_str()) != 0) error = lastError();
  if (error) ::unlink(partName.c_str());
  return error;
}

}  // namespace quorvik1
