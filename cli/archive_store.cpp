#include "cli/archive_store.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "archive/archive_error.h"
#include "cli/command_error.h"
#include "decoding/line_splitters.h"

namespace quorvik1::cli {

std::unique_ptr<archive::Archive> openArchive(const ArchiveChoice& choice) {
  std::filesystem::path path;
  if (choice.path) {
    path = *choice.path;
  } else {
    path = archive::defaultArchivePath();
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

ArchiveStore::ArchiveStore(const ArchiveChoice& choice, archive::Source source, archive::ReceptionClock clock,
                           std::size_t batchFrames)
    : archive_(openArchive(choice)) {
  guarded([&] { adder_.emplace(*archive_, source, clock, batchFrames); });
}

ArchiveStore::~ArchiveStore() = default;

template <typename Add>
void ArchiveStore::guarded(Add&& add) {
  try {
    add();
  } catch (const archive::ArchiveError& error) {
    if (adder_) tell(adder_->committed());
    throw CommandError(error.what());
  }
}

void ArchiveStore::piece(std::string_view piece, bool lineEnds) {
  if (lineEnds && !inPieces_) {
    guarded([&] { adder_->line(piece); });
    return;
  }
  inPieces_ = !lineEnds;
  if (!inPieces_) ++tooLong_;
}

void ArchiveStore::heardLine(std::string_view line, std::optional<archive::UtcSeconds> heardAt, double tone,
                             double confidence) {
  guarded([&] {
    adder_->heardLine(line, heardAt, tone, confidence);
    adder_->commit();  // a receiver may run for days: each line is kept as it comes
  });
}

void ArchiveStore::finish() {
  guarded([&] { adder_->finish(); });
  tell(adder_->committed());
}

void ArchiveStore::tell(const archive::AddTotals& totals) const {
  std::fprintf(stderr, "quorvik1: archive %s: %llu new frame%s, %llu already there\n",
               inQuotes(archive_->path().string()).c_str(), static_cast<unsigned long long>(totals.added),
               totals.added == 1 ? "" : "s", static_cast<unsigned long long>(totals.alreadyThere));
  if (tooLong_ > 0) {
    std::fprintf(stderr, "quorvik1: %llu line%s longer than %zu MiB not archived\n",
                 static_cast<unsigned long long>(tooLong_), tooLong_ == 1 ? "" : "s",
                 LfLineSplitter::kLongestHeldLine >> 20);
  }
}

}  // namespace quorvik1::cli
