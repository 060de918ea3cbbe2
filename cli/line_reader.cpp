#include "cli/line_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvik1::cli {
namespace {

constexpr std::size_t kChunkSize = 1 << 18;

}  // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[kChunkSize]), capacity_(kChunkSize) {}

bool LineReader::next(std::string_view& piece, bool& lineEnds) {
  while (error_ == 0) {
    const char* start = buffer_.get() + begin_;
    const std::size_t available = end_ - begin_;
    if (const void* lineFeed = std::memchr(start + scanned_, '\n', available - scanned_)) {
      std::size_t length = static_cast<const char*>(lineFeed) - start;
      begin_ += length + 1;
      scanned_ = 0;
      if (length > 0 && start[length - 1] == '\r') --length;
      piece = std::string_view(start, length);
      lineEnds = true;
      inPiecedLine_ = false;
      return true;
    }
    scanned_ = available;
    if (atEnd_) {
      // A line handed out in pieces still ends here, even with no byte left.
      if (available == 0 && !inPiecedLine_) return false;
      begin_ = end_;
      scanned_ = 0;
      piece = std::string_view(start, available);
      lineEnds = true;
      inPiecedLine_ = false;
      return true;
    }
    if (available >= kLongestHeldLine) {
      // A CR at the end may yet turn out to be part of the line end: it
      // stays for the next piece.
      const std::size_t length = start[available - 1] == '\r' ? available - 1 : available;
      begin_ += length;
      scanned_ = available - length;
      piece = std::string_view(start, length);
      lineEnds = false;
      inPiecedLine_ = true;
      return true;
    }
    fill();
  }
  return false;
}

void LineReader::fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  ssize_t count;
  do {
    count = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    error_ = errno;
  } else if (count == 0) {
    atEnd_ = true;
  } else {
    end_ += static_cast<std::size_t>(count);
  }
}

}  // namespace quorvik1::cli
