/*
 * Decodes an input text's paragraphs into the store's fixed entries and counts every beacon line,
 * those past the store too.
 */
#include "decoding/frame_store.h"

#include "decoding/beacon_line_reader.h"

namespace quorvik1 {

void FrameStore::DecodeBeaconText(std::string_view text) {
  BeaconLineReader reader;
  forEachParagraph(text, [this, &reader](std::string_view line) {
    // The count so far is the index of the next free entry.
    const std::uint64_t next = reader.frameCount();
    if (next < kFrameStoreSize) {
      reader.readInto(line, true, entries_[next], verdicts_[next]);
    } else {
      reader.skim(line, true);
    }
  });
  frameCount_ = static_cast<std::int64_t>(reader.frameCount());
}

}  // namespace quorvik1
