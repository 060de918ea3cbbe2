#include "archive/archived_frames.h"

#include "decoding/frame_decoder.h"

namespace quorvik1::archive {

void ForEachArchivedBeacon(Archive& archive, const ExportRequest& request,
                           const std::function<void(const BeaconLine&, const StoredFrame&)>& onFrame) {
  TelemetryFrame frame;
  LineShape shape;
  LineVerdict verdict;
  std::uint64_t count = 0;
  archive.forEachFrame(request.range, request.cleanOnly, [&](const StoredFrame& stored) {
    frame.clear();
    // Only beacon lines are ever stored; a row changed by hand into
    // something else is passed over rather than shown as a frame.
    if (!DecodeBeaconLine(stored.line, frame, shape)) return;
    JudgeLine(shape, verdict);
    ++count;
    onFrame(BeaconLine{count, count, frame, verdict, shape.readings}, stored);
  });
}

}  // namespace quorvik1::archive
