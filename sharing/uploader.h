#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sharing/http_poster.h"
#include "sharing/station_settings.h"
#include "sharing/upload_queue.h"

namespace quorvik1::sharing {

// What the network's answer means for the frame: 2xx took it, 4xx will never
// take it as it is, anything else (5xx, no answer at all) may take it later.
UploadState stateAfter(const HttpAnswer& answer);

struct UploadTally {
  std::uint64_t sent = 0;
  std::uint64_t rejected = 0;
  // Why the run stopped before the queue was empty.
  std::optional<std::string> stoppedBecause;
};

// Sends a queue's frames in reception order, one at a time, writing down
// each answer before the next frame goes, until the queue is empty or a
// frame cannot be delivered now: then the rest waits for the next run, as
// the server is unlikely to take the next one either.
class Uploader {
public:
  // station must be complete (missingForUpload has nothing to say).
  Uploader(UploadQueue& queue, StationSettings station, HttpPoster poster, std::string version);

  // keepGoing is asked before each frame; a run told to stop ends there.
  UploadTally run(
      const QueueChoice& choice, const std::function<bool()>& keepGoing = [] { return true; });

private:
  UploadQueue& queue_;
  StationSettings station_;
  HttpPoster poster_;
  std::string version_;
};

}  // namespace quorvik1::sharing
