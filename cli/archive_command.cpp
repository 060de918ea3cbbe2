/*
 * Two archive subcommands live here: runArchiveExport streams archived beacons to standard output
 * as JSON lines or CSV, optionally only those outside an alarm limit, and runArchiveStats prints
 * counts and the first and last times. Both open the archive for reading and skip all reading when
 * the returned pointer is null. Archive failures during reading become CommandError through
 * failOnArchiveError, and the export flushes what it already wrote before rethrowing.
 */
#include <unistd.h>

#include <string>

#include "archive/archive_error.h"
#include "archive/archived_frames.h"
#include "cli/archive_store.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/frame_writer.h"
#include "cli/output_sink.h"
#include "limits/limits_file.h"

namespace quorvik1::cli {
namespace {

// The archive's reason as the command's failure.
template <typename Read>
void failOnArchiveError(Read&& read) {
  try {
    read();
  } catch (const archive::ArchiveError& error) {
    // Only ArchiveError is translated here; any other exception passes through unchanged.
    throw CommandError(error.what());
  }
}

// The limits --out-of-limits judges by; what is wrong with the file, and a
// file without an alarm limit, are told on standard error.
Limits alarmLimits() {
  const std::string path = limitsPath();
  const LimitsFile file = loadLimits(path);
  std::string told;
  for (const std::string& problem : file.reading.problems) told += "quorvik1: " + problem + "\n";
  const Limits& limits = file.reading.usable;
  bool anyAlarm = false;
  // Channels run from kFirstValueChannel to kChannelCount inclusive, and one channel with any
  // alarm bound set is enough.
  for (int k = kFirstValueChannel; k <= kChannelCount; ++k) anyAlarm = anyAlarm || limits.channel(k).alarm.anySet();
  if (!anyAlarm) told += "quorvik1: no alarm limit is set in '" + path + "': no frame is outside one\n";
  // All warnings go to standard error in one flush, and only when there is at least one.
  if (!told.empty()) {
    OutputSink err(STDERR_FILENO);
    err.text().append(told);
    err.flush();
  }
  return limits;
}

}  // namespace

int runArchiveExport(const ArchiveExportRequest& request) {
  const std::unique_ptr<archive::Archive> archive = openArchiveToRead(request.archive);
  OutputSink sink(STDOUT_FILENO);
  std::string received;
  // The writer is built around received, which the callback refills with the beacon's UTC receive
  // time just before each writer->frame call.
  const std::unique_ptr<FrameWriter> writer =
      request.format == OutputFormat::Jsonl ? makeReceivedJsonLinesWriter(received) : makeReceivedCsvWriter(received);
  writer->begin(sink);
  sink.frameDone();
  DecodeTotals totals;
  // Limits are loaded only for --out-of-limits, so their warnings appear only then.
  const Limits limits = request.outOfLimits ? alarmLimits() : Limits();
  try {
    failOnArchiveError([&] {
      if (!archive) return;
      archive::forEachArchivedBeacon(*archive, {request.range, request.cleanOnly},
                                     [&](const BeaconLine& beacon, const archive::StoredFrame& stored) {
                                       // Beacons inside every alarm limit are skipped and not
                                       // counted in totals.written.
                                       if (request.outOfLimits && !limits.anyAlarm(beacon.frame, beacon.readings))
                                         return;
                                       received.clear();
                                       archive::appendUtcTime(received, stored.received);
                                       writer->frame(sink, beacon);
                                       sink.frameDone();
                                       ++totals.written;
                                     });
    });
  } catch (const CommandError&) {
    // Frames already written still reach standard output before the failure propagates, and
    // writer->end is skipped.
    sink.flush();
    throw;
  }
  writer->end(sink, totals);
  sink.flush();
  return 0;
}

int runArchiveStats(const ArchiveStatsRequest& request) {
  const std::unique_ptr<archive::Archive> archive = openArchiveToRead(request.archive);
  archive::ArchiveStats stats;
  // A null archive leaves stats default-constructed, which is what gets printed.
  if (archive) failOnArchiveError([&] { stats = archive->stats(); });
  // A missing first or last time is printed as "-".
  const auto time = [](const std::optional<archive::UtcSeconds>& at) {
    return at ? archive::utcTimeText(*at) : std::string("-");
  };
  std::string text = "archive  " + archivePathOf(request.archive).string() + "\n";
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
