/*
 * Maps HTTP answers to upload states and runs the send loop. run asks the queue for the next frame
 * after the last one handled, posts it, records the answer and counts it. It ends when the queue
 * is empty, when keepGoing says stop, or when an answer leaves the frame pending.
 */
#include "sharing/uploader.h"

#include <limits>

namespace quorvik1::sharing {
namespace {

std::string answerText(const HttpAnswer& answer) {
  // Status 0 gives the failure text; otherwise the status and the body if there is one, e.g. "201"
  // or "404 " followed by the body.
  if (answer.status == 0) return answer.failure;
  return std::to_string(answer.status) + (answer.body.empty() ? "" : " " + answer.body);
}

}  // namespace

UploadState stateAfter(const HttpAnswer& answer) {
  if (answer.status >= 200 && answer.status < 300) return UploadState::Accepted;
  if (answer.status >= 400 && answer.status < 500) return UploadState::Rejected;
  // 1xx, 3xx (redirects are not followed), 5xx and no answer at all leave the frame pending.
  return UploadState::Pending;
}

Uploader::Uploader(UploadQueue& queue, StationSettings station, HttpPoster poster, std::string version)
    : queue_(queue), station_(std::move(station)), poster_(poster), version_(std::move(version)) {}

UploadTally Uploader::run(const QueueChoice& choice, const std::function<bool()>& keepGoing) {
  UploadTally tally;
  const std::string userAgent = "quorvik1/" + version_;
  // The lowest FrameId, so the first query finds the oldest frame the choice sends.
  archive::FrameId after = std::numeric_limits<archive::FrameId>::min();
  while (keepGoing()) {
    const std::optional<QueuedFrame> queued = queue_.next(choice, after);
    if (!queued) break;
    const HttpAnswer answer =
        poster_.post(station_.uploadUrl, uploadFormBody(station_, queued->frame, version_), userAgent);
    const UploadState state = stateAfter(answer);
    queue_.record(queued->id, state, answerText(answer), archive::utcNow());
    if (state == UploadState::Accepted) {
      ++tally.sent;
    } else if (state == UploadState::Rejected) {
      ++tally.rejected;
    } else {
      tally.stoppedBecause = answer.status == 0 ? answer.failure : "the server answered " + answerText(answer);
      break;
    }
    // after also moves past rejected frames: with retryRejected, a frame just rejected still
    // matches the choice and would otherwise be sent again and again.
    after = queued->id;
  }
  return tally;
}

}  // namespace quorvik1::sharing
