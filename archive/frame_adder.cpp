/*
 * Stores beacon lines in the frames table in batched write transactions, together with the block
 * summaries of the frames newly added. Every entry point ends in store(), which opens the batch on
 * first use, probes keys within the line's second, and commits after batchFrames_ lines. commit()
 * writes the summaries before COMMIT so both land together; an ArchiveError rolls the batch back
 * and forgets its totals and summaries.
 */
#include "archive/frame_adder.h"

#include <sqlite3.h>

#include "archive/archive_error.h"
#include "decoding/frame_decoder.h"

namespace quorvik1::archive {
namespace {

constexpr std::string_view kAdding = "cannot add to";

}  // namespace

FrameAdder::FrameAdder(Archive& archive, Source source, ReceptionClock clock, std::size_t batchFrames)
    : archive_(archive),
      source_(source),
      clock_(clock),
      batchFrames_(batchFrames),
      insert_(archive.connection(),
              "INSERT INTO frames (id, line, source, clean, tone, confidence) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
              " ON CONFLICT (id) DO NOTHING",
              kAdding),
      lookup_(archive.connection(), "SELECT line FROM frames WHERE id = ?1", kAdding) {}

FrameAdder::~FrameAdder() {
  // Frames stored since the last commit are dropped, and the summaries still held in blocks_ are
  // never written.
  if (inBatch_) sqlite3_exec(archive_.database(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void FrameAdder::line(std::string_view line) {
  if (const std::optional<BeaconLine> beacon = reader_.read(line, true)) {
    beaconLine(line, reader_.shape(), beacon->verdict);
  }
}

void FrameAdder::beaconLine(std::string_view line, const LineShape& shape, const LineVerdict& verdict) {
  beaconLineAt(line, shape, verdict, clock_.timeOf(shape));
}

void FrameAdder::beaconLineAt(std::string_view line, const LineShape& shape, const LineVerdict& verdict,
                              UtcSeconds received) {
  store(received, line, shape, verdict.clean(), std::nullopt);
}

void FrameAdder::heardLine(std::string_view line, std::optional<UtcSeconds> heardAt, double tone, double confidence) {
  if (const std::optional<BeaconLine> beacon = reader_.read(line, true)) {
    heardBeaconLine(line, reader_.shape(), beacon->verdict, heardAt, tone, confidence);
  }
}

void FrameAdder::heardBeaconLine(std::string_view line, const LineShape& shape, const LineVerdict& verdict,
                                 std::optional<UtcSeconds> heardAt, double tone, double confidence) {
  store(heardAt ? *heardAt : clock_.timeOf(shape), line, shape, verdict.clean(), Heard{tone, confidence});
}

void FrameAdder::store(UtcSeconds received, std::string_view line, const LineShape& shape, bool clean,
                       std::optional<Heard> heard) {
  // Times outside the archive's span are dropped without a word: they count neither as added nor
  // as already there, and they do not advance the batch.
  if (received < kEarliest || received >= kLatest) return;
  try {
    if (!inBatch_) {
      // IMMEDIATE takes the write lock when the batch opens rather than at its first insert.
      archive_.connection().execute("BEGIN IMMEDIATE", kAdding);
      inBatch_ = true;
    }
    // Another line may hold the key its hash gives: the next free key of
    // the same second is this line's then.
    const std::uint64_t addedBefore = pending_.added;
    FrameId id = preferredId(received, line);
    while (!storeAt(id, line, clean, heard)) id = nextIdOfSameSecond(id);
    // Only a newly inserted frame goes into the summaries; a line that is already stored is
    // already counted in them.
    if (pending_.added != addedBefore) blocks_.addFrame(received, clean, shape.readings);
  } catch (const ArchiveError&) {
    giveUpBatch();
    throw;
  }
  // Lines found already there count toward the batch size too.
  if (++batchSize_ >= batchFrames_) commit();
}

// Whether line is at id now: stored there, or there already.
bool FrameAdder::storeAt(FrameId id, std::string_view line, bool clean, std::optional<Heard> heard) {
  insert_.bind(1, id);
  insert_.bindBlob(2, line);
  insert_.bind(3, static_cast<std::int64_t>(source_));
  insert_.bind(4, std::int64_t{clean});
  if (heard) {
    insert_.bind(5, heard->tone);
    insert_.bind(6, heard->confidence);
  } else {
    insert_.bindNull(5);
    insert_.bindNull(6);
  }
  insert_.step();
  // ON CONFLICT DO NOTHING leaves zero changes when id is taken, so one change means the row is
  // new. Otherwise the stored line decides: the same bytes mean this frame was added before, and
  // other bytes send store() on to the next key.
  if (sqlite3_changes(archive_.database()) == 1) {
    ++pending_.added;
    return true;
  }
  lookup_.bind(1, id);
  const bool same = lookup_.step() && lookup_.blob(0) == line;
  // Reset so the lookup can be bound and stepped again for the next taken key.
  lookup_.reset();
  if (same) ++pending_.alreadyThere;
  return same;
}

void FrameAdder::commit() {
  if (!inBatch_) return;
  try {
    // Summaries go in the same transaction as their frames, so a failed commit keeps neither.
    blocks_.write(archive_.connection());
    archive_.connection().execute("COMMIT", kAdding);
  } catch (const ArchiveError&) {
    giveUpBatch();
    throw;
  }
  inBatch_ = false;
  batchSize_ = 0;
  // Totals move to committed_ only after COMMIT succeeds, so committed() counts just what the
  // archive keeps.
  committed_.added += pending_.added;
  committed_.alreadyThere += pending_.alreadyThere;
  pending_ = {};
}

AddTotals FrameAdder::finish() {
  commit();
  return committed_;
}

void FrameAdder::giveUpBatch() {
  if (inBatch_) sqlite3_exec(archive_.database(), "ROLLBACK", nullptr, nullptr, nullptr);
  inBatch_ = false;
  batchSize_ = 0;
  pending_ = {};
  blocks_.clear();
}

}  // namespace quorvik1::archive
