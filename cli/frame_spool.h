#pragma once

#include <string>

#include "cli/output_sink.h"

namespace quorvik1::cli {

// Holds text that may only be written once everything after it is known:
// in memory while it is small, then in an unnamed temporary file (under
// $TMPDIR, else /tmp), so memory stays flat however much is held.
class FrameSpool {
public:
  FrameSpool() = default;
  FrameSpool(const FrameSpool&) = delete;
  FrameSpool& operator=(const FrameSpool&) = delete;
  ~FrameSpool();

  std::string& text() { return text_; }

  // Moves the text to the temporary file once it has grown large.
  void frameDone();

  // Writes everything held to sink, in order.
  void copyTo(OutputSink& sink);

private:
  void spill();

  std::string text_;
  int file_ = -1;
};

}  // namespace quorvik1::cli
