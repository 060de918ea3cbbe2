#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "archive/archive.h"
#include "sharing/queue_counts.h"
#include "sharing/upload_request.h"

namespace quorvik1::sharing {

// Where a frame stands with the network. A frame the archive holds without
// any state has simply not been tried yet, and is pending too.
enum class UploadState : int { Pending = 0, Accepted = 1, Rejected = 2 };

// Which frames a run sends: clean ones, unless told otherwise, and never a
// rejected one again unless told so.
struct QueueChoice {
  bool includeSuspect = false;
  bool retryRejected = false;
};

struct QueuedFrame {
  archive::FrameId id = 0;
  FrameToShare frame;
};

// The frames waiting to be shared, kept in the archive beside the frames
// themselves (table uploads): a frame is written down as accepted only
// after the server has said so, so a crash or a power cut loses nothing
// and sends at most the frame then in flight a second time.
class UploadQueue {
public:
  explicit UploadQueue(archive::Archive& archive) : archive_(archive) {}

  // The first frame the choice sends that comes after the frame `after` in
  // reception order.
  std::optional<QueuedFrame> next(const QueueChoice& choice, archive::FrameId after);

  // What came of one attempt; answer is the server's answer, or why none
  // came.
  void record(archive::FrameId id, UploadState state, std::string_view answer, archive::UtcSeconds now);

  QueueCounts counts(const QueueChoice& choice);

private:
  archive::Archive& archive_;
};

}  // namespace quorvik1::sharing
