#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "archive/archive.h"
#include "archive/frame_adder.h"
#include "cli/command_line.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::cli {

// Where the archive chosen is: --archive's, or the default one.
std::filesystem::path archivePathOf(const ArchiveChoice& choice);

// The archive a command reads or adds to; the default one's folder is made
// when missing. Throws CommandError with the archive's reason.
std::unique_ptr<archive::Archive> openArchive(const ArchiveChoice& choice);

// The archive a command only reads from, or none when there is no archive
// yet (no file, or an empty one), which is then told on standard error: a
// read never makes an archive.
std::unique_ptr<archive::Archive> openArchiveToRead(const ArchiveChoice& choice);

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
  // The same for a piece a reader has decoded already (decode --store): a
  // beacon line is added as the reader found it, not decoded again.
  void decodedPiece(std::string_view piece, bool lineEnds, const std::optional<BeaconLine>& beacon,
                    const LineShape& shape);
  void heardLine(std::string_view line, std::optional<archive::UtcSeconds> heardAt, double tone, double confidence);
  // The same for a heard line a reader has decoded already (listen --store
  // writing frames): a beacon line is added as the reader found it.
  void decodedHeardLine(std::string_view line, const std::optional<BeaconLine>& beacon, const LineShape& shape,
                        std::optional<archive::UtcSeconds> heardAt, double tone, double confidence);

  // Keeps what was added and tells the totals.
  void finish();

private:
  template <typename Add>
  void guarded(Add&& add);
  void tell(const archive::AddTotals& totals) const;
  // Whether the piece is a whole line: one too long to hold comes in
  // pieces, and is counted, not added.
  bool wholeLine(bool lineEnds);

  std::unique_ptr<archive::Archive> archive_;
  std::optional<archive::FrameAdder> adder_;
  bool inPieces_ = false;
  std::uint64_t tooLong_ = 0;
};

}  // namespace quorvik1::cli
