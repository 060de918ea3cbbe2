#pragma once

#include <cstddef>
#include <string_view>
#include <memory>

namespace quorvik1::cli {

// Splits a byte stream into lines while reading it a chunk at a time, so
// memory stays flat however long the stream is: a line longer than
// kLongestHeldLine is handed out in pieces rather than held whole. A line
// ends at LF, a CR right before that LF belongs to the line end, and a last
// line without LF is a line too.
class LineReader {
public:
  explicit LineReader(int fd);

  static constexpr std::size_t kLongestHeldLine = std::size_t{4} << 20;

  // The next line, or the next piece of a long one, valid until the next
  // call; lineEnds tells whether it ends its line. False at the end of the
  // stream or on a read error (see error()).
  bool next(std::string_view& piece, bool& lineEnds);

  // The errno of a failed read, 0 when none failed.
  int error() const { return error_; }

private:
  void fill();

  int fd_;
  // Left uninitialised: read() fills what is used, and a short input
  // touches no more of it than it needs.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;    // start of the line not yet handed out
  std::size_t scanned_ = 0;  // bytes from begin_ known to hold no LF
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool inPiecedLine_ = false;  // a piece of the current line was handed out
  int error_ = 0;
};

}  // namespace quorvik1::cli
