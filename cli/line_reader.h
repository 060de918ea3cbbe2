#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "decoding/line_splitters.h"

namespace quorvik1::cli {

// Reads a file descriptor a chunk at a time to its end and hands on its
// lines as the command line splits them (LfLineSplitter): onPiece(piece,
// lineEnds). Returns the errno of a failed read, 0 when none failed; the
// lines read before a failure have been handed on.
class LineReader {
public:
  explicit LineReader(int fd);

  template <typename OnPiece>
  int readAll(OnPiece&& onPiece) {
    LfLineSplitter splitter;
    while (true) {
      std::size_t count = 0;
      if (const int error = readChunk(count); error != 0) return error;
      if (count == 0) break;
      splitter.feed(std::string_view(chunk_.get(), count), onPiece);
    }
    splitter.finish(onPiece);
    return 0;
  }

private:
  // Reads the next chunk into chunk_: count 0 at the end of the stream.
  int readChunk(std::size_t& count);

  int fd_;
  // Left uninitialised: read() fills what is used.
  std::unique_ptr<char[]> chunk_;
};

}  // namespace quorvik1::cli
