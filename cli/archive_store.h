#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "archive/archive.h"
#include "archive/frame_adder.h"
#include "cli/command_line.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::cli {

// The archive a command reads or adds to; the default one's folder is made
// when missing. Throws CommandError with the archive's reason.
std::unique_ptr<archive::Archive> OpenArchive(const ArchiveChoice& choice);

// Adding the beacon lines of one input to the archive, for archive add and
// decode --store and listen --store. Tells on standard error how many were
// new and how many there already, also when adding stops at a failure
// (thrown as CommandError).
class ArchiveStore {
public:
  ArchiveStore(const ArchiveChoice& choice, archive::Source source, archive::ReceptionClock clock,
               std::size_t batchFrames = archive::FrameAdder::kBatchFrames);
  ~ArchiveStore();

  // A beacon line as the reader gave it; one too long to hold cannot be
  // stored, and is counted.
  void beacon(const BeaconLine& beacon);
  void heardLine(std::string_view line, std::optional<archive::UtcSeconds> heardAt, double tone, double confidence);

  // Keeps what was added and tells the totals.
  void finish();

private:
  template <typename Add>
  void guarded(Add&& add);
  void tell(const archive::AddTotals& totals) const;

  std::unique_ptr<archive::Archive> archive_;
  std::optional<archive::FrameAdder> adder_;
  std::uint64_t tooLong_ = 0;
};

}  // namespace quorvik1::cli
