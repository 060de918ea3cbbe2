#include "archive/archived_frames.h"

namespace quorvik1::archive {

void forEachArchivedBeacon(Archive& archive, const ExportRequest& request,
                           const std::function<void(const BeaconLine&, const StoredFrame&)>& onFrame) {
  BeaconLineReader reader;
  archive.forEachFrame(request.range, request.cleanOnly, [&](const StoredFrame& stored) {
    // Only beacon lines are ever stored; a row changed by hand into
    // something else is passed over rather than shown as a frame.
    const std::optional<BeaconLine> beacon = reader.read(stored.line, true);
    if (!beacon) return;
    onFrame(BeaconLine{beacon->frameNumber, beacon->frameNumber, beacon->frame, beacon->verdict, beacon->readings},
            stored);
  });
}

}  // namespace quorvik1::archive
