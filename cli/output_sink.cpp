#include "cli/output_sink.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "cli/command_error.h"

namespace quorvik1::cli {
namespace {

// 256 KiB a write: the table, four times as long as the csv, spends a few
// per cent less in system calls than with 64 KiB, and the buffer still
// stays in the cache.
constexpr std::size_t kGatherSize = 1 << 18;

bool someoneIsWaiting(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return true;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || ::isatty(fd);
}

}  // namespace

OutputSink::OutputSink(int fd) : fd_(fd), live_(someoneIsWaiting(fd)), text_(kGatherSize * 2) {}

void OutputSink::frameDone() {
  if (live_ || text_.size() >= kGatherSize) flush();
}

void OutputSink::flush() {
  const std::string_view text = text_.view();
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(fd_, text.data() + written, text.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      text_.clear();
      throwSystemError("cannot write the output", errno);
    }
    written += static_cast<std::size_t>(count);
  }
  text_.clear();
}

}  // namespace quorvik1::cli
