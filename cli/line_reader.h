#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvik1::cli {

// Splits a byte stream into lines while reading it a chunk at a time, so
// memory stays flat however long the stream is; only a single line longer
// than a chunk makes the buffer grow. A line ends at LF, a CR right before
// that LF belongs to the line end, and a last line without LF is a line too.
class LineReader {
public:
  explicit LineReader(int fd);

  // The next line, valid until the next call; false at the end of the stream
  // or on a read error (see error()).
  bool next(std::string_view& line);

  // The errno of a failed read, 0 when none failed.
  int error() const { return error_; }

private:
  void fill();

  int fd_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;    // start of the line not yet handed out
  std::size_t scanned_ = 0;  // bytes from begin_ known to hold no LF
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
};

}  // namespace quorvik1::cli
