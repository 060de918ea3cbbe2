/*
 * Opens the archive file a command chose and feeds beacon lines into it through one FrameAdder,
 * turning every archive failure into a CommandError. ArchiveStore owns both the Archive and the
 * adder built on it; the adder is made in the constructor only after the archive has opened. Every
 * add runs inside guarded, which on an ArchiveError first reports what was committed so far and
 * then rethrows. Lines that a LfLineSplitter hands on in pieces are skipped and counted, and
 * finish commits the rest and prints the totals.
 */
#include "cli/archive_store.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "archive/archive_error.h"
#include "cli/command_error.h"
#include "decoding/line_splitters.h"

namespace quorvik1::cli {

std::filesystem::path archivePathOf(const ArchiveChoice& choice) {
  return choice.path ? std::filesystem::path(*choice.path) : archive::defaultArchivePath();
}

std::unique_ptr<archive::Archive> openArchive(const ArchiveChoice& choice) {
  const std::filesystem::path path = archivePathOf(choice);
  // Only the default location gets its folder made; a path given with --archive is handed to
  // Archive as it stands.
  if (!choice.path) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
      throw CommandError("cannot make the archive's folder " + inQuotes(path.parent_path().string()) + ": " +
                         error.message());
  }
  try {
    return std::make_unique<archive::Archive>(path);
  } catch (const archive::ArchiveError& error) {
    throw CommandError(error.what());
  }
}

std::unique_ptr<archive::Archive> openArchiveToRead(const ArchiveChoice& choice) {
  const std::filesystem::path path = archivePathOf(choice);
  std::error_code error;
  // Each filesystem call reports into the same error, so any failure ends with error set, and the
  // case goes to openArchive to report its own reason instead of being taken as no archive.
  const bool none = !std::filesystem::exists(path, error) ||
                    (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0);
  if (!none || error) return openArchive(choice);
  std::fprintf(stderr, "quorvik1: no archive yet at %s\n", inQuotes(path.string()).c_str());
  return nullptr;
}

ArchiveStore::ArchiveStore(const ArchiveChoice& choice, archive::Source source, archive::ReceptionClock clock,
                           std::size_t batchFrames)
    : archive_(openArchive(choice)) {
  // Built through guarded so an ArchiveError from FrameAdder's construction also becomes a
  // CommandError; adder_ is still empty then, so nothing is told.
  guarded([&] { adder_.emplace(*archive_, source, clock, batchFrames); });
}

ArchiveStore::~ArchiveStore() = default;

template <typename Add>
void ArchiveStore::guarded(Add&& add) {
  try {
    add();
  } catch (const archive::ArchiveError& error) {
    // adder_ is empty only when the constructor's emplace itself failed, and there are no totals
    // to tell then.
    if (adder_) tell(adder_->committed());
    throw CommandError(error.what());
  }
}

bool ArchiveStore::wholeLine(bool lineEnds) {
  // A line held whole comes as one piece with lineEnds set and is added. A too-long line comes as
  // pieces with lineEnds false, which set inPieces_, then a last piece with lineEnds true, which
  // clears inPieces_, counts one in tooLong_ and is still refused.
  if (lineEnds && !inPieces_) return true;
  inPieces_ = !lineEnds;
  if (!inPieces_) ++tooLong_;
  return false;
}

void ArchiveStore::piece(std::string_view piece, bool lineEnds) {
  if (wholeLine(lineEnds)) guarded([&] { adder_->line(piece); });
}

void ArchiveStore::decodedPiece(std::string_view piece, bool lineEnds, const std::optional<BeaconLine>& beacon,
                                const LineShape& shape) {
  // wholeLine is evaluated before beacon is tested, so the piece tracking and tooLong_ count stay
  // right even for lines that are not beacon lines.
  if (wholeLine(lineEnds) && beacon) guarded([&] { adder_->beaconLine(piece, shape, beacon->verdict); });
}

void ArchiveStore::heardLine(std::string_view line, std::optional<archive::UtcSeconds> heardAt, double tone,
                             double confidence) {
  guarded([&] {
    adder_->heardLine(line, heardAt, tone, confidence);
    adder_->commit();  // a receiver may run for days: each line is kept as it comes
  });
}

void ArchiveStore::decodedHeardLine(std::string_view line, const std::optional<BeaconLine>& beacon,
                                    const LineShape& shape, std::optional<archive::UtcSeconds> heardAt, double tone,
                                    double confidence) {
  guarded([&] {
    if (beacon) adder_->heardBeaconLine(line, shape, beacon->verdict, heardAt, tone, confidence);
    adder_->commit();
  });
}

void ArchiveStore::finish() {
  guarded([&] { adder_->finish(); });
  // When finish throws, guarded has already told the totals, so they are printed once either way.
  tell(adder_->committed());
}

void ArchiveStore::tell(const archive::AddTotals& totals) const {
  std::fprintf(stderr, "quorvik1: archive %s: %llu new frame%s, %llu already there\n",
               inQuotes(archive_->path().string()).c_str(), static_cast<unsigned long long>(totals.added),
               totals.added == 1 ? "" : "s", static_cast<unsigned long long>(totals.alreadyThere));
  if (tooLong_ > 0) {
    // Shifting right by 20 turns the byte limit into whole MiB, rounding down.
    std::fprintf(stderr, "quorvik1: %llu line%s longer than %zu MiB not archived\n",
                 static_cast<unsigned long long>(tooLong_), tooLong_ == 1 ? "" : "s",
                 LfLineSplitter::kLongestHeldLine >> 20);
  }
}

}  // namespace quorvik1::cli
