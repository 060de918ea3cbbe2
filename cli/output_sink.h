#pragma once

#include <cstddef>

#include "frametext/text_buffer.h"

namespace quorvik1::cli {

// Buffered writing to a file descriptor. To a pipe, socket or terminal every
// finished frame goes out at once, so a reader downstream sees each frame as
// it is decoded; to a file or device, frames are gathered into large writes.
// A write that fails throws CommandError.
class OutputSink {
public:
  explicit OutputSink(int fd);

  // Where writers append their text.
  TextBuffer& text() { return text_; }

  // Marks the end of a frame (or of a header): writes now when someone is
  // waiting downstream, or when enough has been gathered.
  void frameDone();

  void flush();

private:
  int fd_;
  bool live_;
  TextBuffer text_;
};

}  // namespace quorvik1::cli
