#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "archive/archive.h"
#include "archive/frame_blocks.h"
#include "archive/reception_clock.h"
#include "archive/sqlite_database.h"
#include "decoding/beacon_line_reader.h"
#include "decoding/line_verdict.h"

namespace quorvik1::archive {

struct AddTotals {
  std::uint64_t added = 0;
  std::uint64_t alreadyThere = 0;
  bool operator==(const AddTotals&) const = default;
};

// Adds the beacon lines of one input to the archive, each once only: the
// same line at the same reception time is there already. Lines go in
// batches, one transaction each, so a program killed midway leaves whole
// batches, and adding the input again completes it. A failure (a full disk)
// throws ArchiveError and keeps nothing of the unfinished batch.
class FrameAdder {
public:
  static constexpr std::size_t kBatchFrames = 10000;

  FrameAdder(Archive& archive, Source source, ReceptionClock clock, std::size_t batchFrames = kBatchFrames);
  // An unfinished batch is given up: finish() keeps it.
  ~FrameAdder();
  FrameAdder(const FrameAdder&) = delete;
  FrameAdder& operator=(const FrameAdder&) = delete;

  // Any line of the input, without its line end; other lines than beacon
  // lines are passed over.
  void line(std::string_view line);
  // A beacon line a BeaconLineReader has read whole already, with what it
  // found: not decoded a second time.
  void beaconLine(std::string_view line, const LineShape& shape, const LineVerdict& verdict);
  // The same, received at a time known otherwise; the clock is not asked.
  void beaconLineAt(std::string_view line, const LineShape& shape, const LineVerdict& verdict, UtcSeconds received);
  // A line heard from audio at heardAt (none: a recording, whose lines are
  // placed by their labels), with the tone and how sure the listener was.
  void heardLine(std::string_view line, std::optional<UtcSeconds> heardAt, double tone, double confidence);
  // The same for a heard beacon line a BeaconLineReader has read already.
  void heardBeaconLine(std::string_view line, const LineShape& shape, const LineVerdict& verdict,
                       std::optional<UtcSeconds> heardAt, double tone, double confidence);

  // Keeps the batch so far.
  void commit();
  // Keeps the batch so far; what the input brought.
  AddTotals finish();
  // What the batches kept so far brought.
  const AddTotals& committed() const { return committed_; }

private:
  struct Heard {
    double tone;
    double confidence;
  };
  void store(UtcSeconds received, std::string_view line, const LineShape& shape, bool clean,
             std::optional<Heard> heard);
  bool storeAt(FrameId id, std::string_view line, bool clean, std::optional<Heard> heard);
  void giveUpBatch();

  Archive& archive_;
  Source source_;
  ReceptionClock clock_;
  std::size_t batchFrames_;
  SqliteStatement insert_;
  SqliteStatement lookup_;
  BeaconLineReader reader_;
  PendingBlocks blocks_;  // of the frames of the batch
  bool inBatch_ = false;
  std::size_t batchSize_ = 0;
  AddTotals committed_;
  AddTotals pending_;
};

}  // namespace quorvik1::archive
