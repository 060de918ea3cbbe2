#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "archive/archive.h"
#include "archive/frame_adder.h"
#include "cli/command_line.h"

namespace quorvik1::cli {

// The archive a command reads or adds to; the default one's folder is made
// when missing. Throws CommandError with the archive's reason.
std::unique_ptr<archive::Archive> openArchive(const ArchiveChoice& choice);

// Adding the beacon lines of one input to the archive, for archive add and
// decode --store and listen --store. Tells on standard error how many were
// new and how many there already, also when adding stops at a failure
// (thrown as CommandError).
class ArchiveStore {
public:
  ArchiveStore(const ArchiveChoice& choice, archive::Source source, archive::ReceptionClock clock,
               std::size_t batchFrames = archive::FrameAdder::kBatchFrames);
  ~ArchiveStore();

  // The next piece of a line, as a LfLineSplitter hands it on: a line held
  // whole is added; one too long to hold, handed on in pieces, is not.
  void piece(std::string_view piece, bool lineEnds);
  void heardLine(std::string_view line, std::optional<archive::UtcSeconds> heardAt, double tone, double confidence);

  // Keeps what was added and tells the totals.
  void finish();

private:
  template <typename Add>
  void guarded(Add&& add);
  void tell(const archive::AddTotals& totals) const;

  std::unique_ptr<archive::Archive> archive_;
  std::optional<archive::FrameAdder> adder_;
  bool inPieces_ = false;
  std::uint64_t tooLong_ = 0;
};

}  // namespace quorvik1::cli
