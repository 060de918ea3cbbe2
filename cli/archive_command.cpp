#include <unistd.h>

#include <string>

#include "archive/archive_error.h"
#include "archive/archived_frames.h"
#include "cli/archive_store.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_writer.h"
#include "cli/output_sink.h"

namespace quorvik1::cli {
namespace {

// The archive's reason as the command's failure.
template <typename Read>
void Reading(Read&& read) {
  try {
    read();
  } catch (const archive::ArchiveError& error) {
    throw CommandError(error.what());
  }
}

}  // namespace

int RunArchiveExport(const ArchiveExportRequest& request) {
  const std::unique_ptr<archive::Archive> archive = OpenArchive(request.archive);
  OutputSink sink(STDOUT_FILENO);
  std::string received;
  const std::unique_ptr<FrameWriter> writer = request.format == OutputFormat::Jsonl
                                                  ? MakeReceivedJsonLinesWriter(received)
                                                  : MakeReceivedCsvWriter(received);
  writer->begin(sink);
  sink.frameDone();
  DecodeTotals totals;
  try {
    Reading([&] {
      archive::ForEachArchivedBeacon(*archive, {request.range, request.cleanOnly},
                                     [&](const BeaconLine& beacon, const archive::StoredFrame& stored) {
                                       received.clear();
                                       archive::AppendUtcTime(received, stored.received);
                                       writer->frame(sink, beacon);
                                       sink.frameDone();
                                       ++totals.written;
                                     });
    });
  } catch (const CommandError&) {
    sink.flush();
    throw;
  }
  writer->end(sink, totals);
  sink.flush();
  return 0;
}

int RunArchiveStats(const ArchiveStatsRequest& request) {
  const std::unique_ptr<archive::Archive> archive = OpenArchive(request.archive);
  archive::ArchiveStats stats;
  Reading([&] { stats = archive->stats(); });
  const auto time = [](const std::optional<archive::UtcSeconds>& at) {
    return at ? archive::UtcTimeText(*at) : std::string("-");
  };
  std::string text = "archive  " + archive->path().string() + "\n";
  text += "frames   " + std::to_string(stats.frames) + "\n";
  text += "suspect  " + std::to_string(stats.suspect) + "\n";
  text += "passes   " + std::to_string(stats.passes) + "\n";
  text += "first    " + time(stats.first) + "\n";
  text += "last     " + time(stats.last) + "\n";
  OutputSink sink(STDOUT_FILENO);
  sink.text().append(text);
  sink.flush();
  return 0;
}

}  // namespace quorvik1::cli
