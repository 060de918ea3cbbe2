#include "archive/archived_frames.h"

#include <optional>

namespace quorvik1::archive {

void ForEachArchivedBeacon(Archive& archive, const ExportRequest& request,
                           const std::function<void(const BeaconLine&, const StoredFrame&)>& onFrame) {
  BeaconLineReader reader;
  archive.forEachFrame(request.range, request.cleanOnly, [&](const StoredFrame& stored) {
    // Only beacon lines are ever stored; a row changed by hand into
    // something else is passed over rather than shown as a frame.
    if (const std::optional<BeaconLine> beacon = reader.read(stored.line, true)) onFrame(*beacon, stored);
  });
}

}  // namespace quorvik1::archive
