#include "historywindow/range_csv.h"

#include "archive/utc_time.h"
#include "frametext/frames_csv.h"
#include "frametext/text_buffer.h"

namespace quorvik1 {

std::string ArchiveRangeCsv(archive::Archive& archive, const archive::ExportRequest& request) {
  std::string header = "Received,";
  FramesCsv::AppendHeader(header);
  TextBuffer out;
  out.append(header);
  FramesCsv csv;
  std::string received;
  archive::ForEachArchivedBeacon(archive, request, [&](const BeaconLine& beacon, const archive::StoredFrame& stored) {
    received.clear();
    archive::AppendUtcTime(received, stored.received);
    out.append(received);
    out.append(',');
    csv.appendRow(out, beacon);
  });
  return std::string(out.view());
}

}  // namespace quorvik1
