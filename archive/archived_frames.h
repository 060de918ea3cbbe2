#pragma once

#include <functional>

#include "archive/archive.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::archive {

// A range of the archive as frames to write out: the rows of `quorvik1
// archive export` and of the window's export of a range.
struct ExportRequest {
  TimeRange range;
  bool cleanOnly = false;
};

// Calls onFrame(beacon, stored) for every archived frame in range, in
// order of reception, its line decoded and judged again from a fresh frame,
// just as decode would. The beacon's line and frame numbers count the
// frames handed out, from 1.
void forEachArchivedBeacon(Archive& archive, const ExportRequest& request,
                           const std::function<void(const BeaconLine&, const StoredFrame&)>& onFrame);

}  // namespace quorvik1::archive
