/*
 * Sends the archive's queued frames to the station's upload URL, or with a dry run only prints the
 * requests that would go. It checks that the archive exists, reads the station settings, then
 * opens the archive and hands its queue either to printRequests or to an Uploader posting over
 * HTTP. The exit status is 0 when nothing is left pending and 1 when frames still wait.
 */
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "archive/archive.h"
#include "archive/archive_error.h"
#include "cli/command_error.h"
#include "cli/commands.h"
#include "cli/station_file.h"
#include "sharing/station_settings.h"
#include "sharing/upload_queue.h"
#include "sharing/uploader.h"

namespace quorvik1::cli {
namespace {

constexpr int kSomethingPending = 1;

void tell(const std::string& message) { std::fprintf(stderr, "quorvik1: %s\n", message.c_str()); }

sharing::StationSettings stationSettings(const UploadRequest& request) {
  StationFile file = readStationFile();
  // A URL given on the command line replaces the file's before the check, so it alone can supply a
  // missing one.
  if (request.url) file.settings.uploadUrl = *request.url;
  if (std::optional<std::string> missing = sharing::missingForUpload(file.settings)) {
    throw CommandError(*missing + " in " + file.path);
  }
  return file.settings;
}

// The requests as they would go, on standard output; returns how many.
std::uint64_t printRequests(sharing::UploadQueue& queue, const sharing::QueueChoice& choice,
                            const sharing::StationSettings& station) {
  std::uint64_t count = 0;
  // The smallest id lets the first call start at the front of the queue; each printed frame's id
  // is then passed back as after.
  archive::FrameId after = std::numeric_limits<archive::FrameId>::min();
  while (const std::optional<sharing::QueuedFrame> queued = queue.next(choice, after)) {
    const std::string request = "POST " + station.uploadUrl + "\nContent-Type: application/x-www-form-urlencoded\n\n" +
                                sharing::uploadFormBody(station, queued->frame, QUORVIK1_VERSION) + "\n\n";
    if (std::fputs(request.c_str(), stdout) < 0) throwSystemError("cannot write the requests", errno);
    ++count;
    after = queued->id;
  }
  return count;
}

}  // namespace

int runUpload(const UploadRequest& request) {
  const std::filesystem::path path =
      request.archive.path ? std::filesystem::path(*request.archive.path) : archive::defaultArchivePath();
  std::error_code error;
  // With an error code, a failure to look also reads as no archive instead of throwing.
  if (!std::filesystem::exists(path, error)) {
    throw CommandError("no archive at " + inQuotes(path.string()) + ": nothing to share");
  }
  // Read before the archive is opened, so a missing setting stops the command first.
  const sharing::StationSettings station = stationSettings(request);
  const sharing::QueueChoice choice{request.includeSuspect, request.retryRejected};
  try {
    archive::Archive archive(path);
    sharing::UploadQueue queue(archive);
    if (request.dryRun) {
      const std::uint64_t count = printRequests(queue, choice, station);
      tell("dry run: " + std::to_string(count) + " frames would be sent to " + station.uploadUrl + "; nothing sent");
      return count > 0 ? kSomethingPending : 0;
    }
    // Fractions of a millisecond are cut off: 2.5 seconds gives 2500 ms, 0.0004 gives 0.
    const auto timeout = std::chrono::milliseconds(static_cast<long long>(request.timeoutSeconds * 1000));
    sharing::Uploader uploader(queue, station, sharing::HttpPoster(timeout), QUORVIK1_VERSION);
    const sharing::UploadTally tally = uploader.run(choice);
    if (tally.stoppedBecause) tell("stopped: " + *tally.stoppedBecause + "; the rest waits for the next run");
    const sharing::QueueCounts counts = queue.counts(choice);
    tell(std::to_string(tally.sent) + " sent, " + std::to_string(tally.rejected) + " rejected, " +
         std::to_string(counts.pending) + " left pending");
    return counts.pending > 0 ? kSomethingPending : 0;
  } catch (const archive::ArchiveError& failure) {
    // Rethrown as CommandError so runProgram prints the message and returns 1.
    throw CommandError(failure.what());
  }
}

}  // namespace quorvik1::cli
