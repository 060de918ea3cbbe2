/*
 * Reads the descriptor in 256 KiB chunks, retrying reads cut short by a signal; a read of 0 bytes
 * ends the stream.
 */
#include "cli/line_reader.h"

#include <unistd.h>
#include <cerrno>

namespace quorvik1::cli {
namespace {

constexpr std::size_t kChunkSize = 1 << 18;

}  // namespace

LineReader::LineReader(int fd) : fd_(fd), chunk_(new char[kChunkSize]) {}

int LineReader::readChunk(std::size_t& count) {
  ssize_t result;
  do {
    result = ::read(fd_, chunk_.get(), kChunkSize);
  } while (result < 0 && errno == EINTR);
  if (result < 0) return errno;
  count = static_cast<std::size_t>(result);
  return 0;
}

}  // namespace quorvik1::cli
