/*
 * Text gathers in a string, and at a frame boundary once it reaches 1 MiB it is appended to an
 * unnamed temporary file. copyTo replays the file and then the rest of the string into a sink, so
 * text comes out in the order it was gathered.
 */
#include "cli/frame_spool.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "cli/command_error.h"

namespace quorvik1::cli {
namespace {

constexpr std::size_t kMemoryLimit = 1 << 20;
constexpr std::size_t kCopyChunk = 1 << 16;

int CreateUnnamedFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/quorvik1-frames-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) ThrowSystemError("cannot create a temporary file in " + path.substr(0, path.rfind('/')), errno);
  ::unlink(path.c_str());
  return fd;
}

}  // namespace

FrameSpool::~FrameSpool() {
  if (file_ >= 0) ::close(file_);
}

void FrameSpool::frameDone() {
  if (text_.size() >= kMemoryLimit) spill();
}

void FrameSpool::spill() {
  if (file_ < 0) file_ = CreateUnnamedFile();
  std::size_t written = 0;
  while (written < text_.size()) {
    const ssize_t count = ::write(file_, text_.data() + written, text_.size() - written);
    // A write may be partial or interrupted by a signal; the loop goes on until all the text is in
    // the file.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) ThrowSystemError("cannot write the temporary file", errno);
    written += static_cast<std::size_t>(count);
  }
  text_.clear();
}

void FrameSpool::copyTo(OutputSink& sink) {
  if (file_ >= 0) {
    if (::lseek(file_, 0, SEEK_SET) < 0) ThrowSystemError("cannot read the temporary file", errno);
    std::string& out = sink.text();
    while (true) {
      const std::size_t start = out.size();
      out.resize(start + kCopyChunk);
      const ssize_t count = ::read(file_, out.data() + start, kCopyChunk);
      // errno is saved before resize, which may change it.
      const int readError = errno;
      out.resize(start + (count > 0 ? static_cast<std::size_t>(count) : 0));
      if (count < 0 && readError == EINTR) continue;
      if (count < 0) ThrowSystemError("cannot read the temporary file", readError);
      if (count == 0) break;
      sink.frameDone();
    }
  }
  // The text still in memory is newer than the file's, so it goes last.
  sink.text() += text_;
  text_.clear();
}

}  // namespace quorvik1::cli
