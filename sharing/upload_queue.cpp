/*
 * Keeps each frame's upload state in table uploads beside table frames and gives the uploader the
 * next frame to send, stores the outcome of each attempt, and counts frames by state. next and
 * counts share kSentByChoice, so the pending count matches the frames a series of next calls
 * returns.
 */
#include "sharing/upload_queue.h"

#include <chrono>

#include "archive/sqlite_database.h"

namespace quorvik1::sharing {
namespace {

// One place for "which frames does this choice send", used by both queries.
constexpr std::string_view kSentByChoice =
    "(?1 OR f.clean) AND (u.state IS NULL OR u.state = 0 OR (?2 AND u.state = 2))";

}  // namespace

// ?1 is includeSuspect and ?2 is retryRejected. Through the LEFT JOIN a frame without an uploads
// row has state NULL and is sent; state 0 is sent too, state 2 only when retrying, state 1 never.
// id > ?3 with ORDER BY id gives the lowest such id after `after`.
std::optional<QueuedFrame> UploadQueue::next(const QueueChoice& choice, archive::FrameId after) {
  archive::SqliteStatement query(archive_.connection(),
                                 "SELECT f.id, f.line FROM frames f LEFT JOIN uploads u ON u.frame = f.id WHERE " +
                                     std::string(kSentByChoice) + " AND f.id > ?3 ORDER BY f.id LIMIT 1",
                                 "cannot read the upload queue");
  query.bind(1, std::int64_t{choice.includeSuspect});
  query.bind(2, std::int64_t{choice.retryRejected});
  query.bind(3, after);
  if (!query.step()) return std::nullopt;
  QueuedFrame queued;
  queued.id = query.integer(0);
  queued.frame.received = ReceptionTime(std::chrono::seconds(archive::receivedOf(queued.id)));
  // The line is copied into a string before reset, so it does not rely on the statement's buffer.
  queued.frame.line = std::string(query.blob(1));
  query.reset();
  return queued;
}

// Upsert: the first attempt inserts attempts 1; each later one raises attempts by one and replaces
// state, answer and last_try.
void UploadQueue::record(archive::FrameId id, UploadState state, std::string_view answer, archive::UtcSeconds now) {
  archive::SqliteStatement write(
      archive_.connection(),
      "INSERT INTO uploads (frame, state, answer, attempts, last_try) VALUES (?1, ?2, ?3, 1, ?4)"
      " ON CONFLICT (frame) DO UPDATE SET state = excluded.state, answer = excluded.answer,"
      " attempts = attempts + 1, last_try = excluded.last_try",
      "cannot record an upload");
  write.bind(1, id);
  write.bind(2, std::int64_t{static_cast<int>(state)});
  write.bindBlob(3, answer);
  write.bind(4, now);
  write.step();
}

QueueCounts UploadQueue::counts(const QueueChoice& choice) {
  // total() sums the 0/1 comparisons as a real, and gives 0.0 when there are no rows, so the
  // columns are read with real() and cast back.
  archive::SqliteStatement query(archive_.connection(),
                                 "SELECT total(u.state = 1), total(u.state = 2), total(" + std::string(kSentByChoice) +
                                     ") FROM frames f LEFT JOIN uploads u ON u.frame = f.id",
                                 "cannot count the upload queue");
  query.bind(1, std::int64_t{choice.includeSuspect});
  query.bind(2, std::int64_t{choice.retryRejected});
  QueueCounts counts;
  if (query.step()) {
    counts.accepted = static_cast<std::uint64_t>(query.real(0));
    counts.rejected = static_cast<std::uint64_t>(query.real(1));
    counts.pending = static_cast<std::uint64_t>(query.real(2));
    query.reset();
  }
  return counts;
}

}  // namespace quorvik1::sharing
