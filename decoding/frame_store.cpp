#include "decoding/frame_store.h"

#include "decoding/frame_decoder.h"
#include "decoding/text_lines.h"

namespace quorvik1 {

void FrameStore::DecodeBeaconText(std::string_view text) {
  frameCount_ = 0;
  LineShape shape;
  ForEachCrLfLine(text, [this, &shape](std::string_view line) {
    if (frameCount_ < kFrameStoreSize) {
      if (DecodeBeaconLine(line, entries_[frameCount_], shape)) {
        JudgeLine(shape, verdicts_[frameCount_]);
        ++frameCount_;
      }
    } else if (IsBeaconLine(line)) {
      ++frameCount_;
    }
  });
}

}  // namespace quorvik1
