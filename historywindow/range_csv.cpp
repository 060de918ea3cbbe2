/*
 * Builds the CSV of an archive range in memory: one header row, then for each archived beacon the
 * request selects, its reception time in UTC, a comma and the FramesCsv row.
 */
#include "historywindow/range_csv.h"

#include "archive/utc_time.h"
#include "frametext/frames_csv.h"
#include "frametext/text_buffer.h"

namespace quorvik1 {

std::string archiveRangeCsv(archive::Archive& archive, const archive::ExportRequest& request) {
  std::string header = "Received,";
  FramesCsv::appendHeader(header);
  TextBuffer out;
  out.append(header);
  FramesCsv csv;
  std::string received;
  archive::forEachArchivedBeacon(archive, request, [&](const BeaconLine& beacon, const archive::StoredFrame& stored) {
    // Reused for each row; cleared, as appendUtcTime appends.
    received.clear();
    archive::appendUtcTime(received, stored.received);
    out.append(received);
    out.append(',');
    csv.appendRow(out, beacon);
  });
  return std::string(out.view());
}

}  // namespace quorvik1
