#include "archive/archive.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "archive/archive_error.h"
#include "archive/frame_blocks.h"
#include "archive/migrations.h"

namespace quorvik1::archive {
namespace {

// "QVK1": marks a database as ours.
constexpr std::int64_t kApplicationId = 0x51564B31;
constexpr int kBusyMilliseconds = 5000;
constexpr std::int64_t kMappedBytes = std::int64_t{1} << 30;
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

std::string inQuotes(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Whether the file at path, when it exists and holds anything, starts as an
// SQLite database does. SQLite itself would take a file shorter than a page
// for an empty database and write over it.
bool holdsSomethingElse(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0) return false;
  std::ifstream file(path, std::ios::binary);
  std::array<char, kSqliteMagic.size()> head{};
  file.read(head.data(), head.size());
  return !file || std::string_view(head.data(), head.size()) != kSqliteMagic;
}

std::filesystem::path checkedPath(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    throw ArchiveError("cannot open archive " + inQuotes(path) + ": " + std::strerror(EISDIR));
  }
  if (holdsSomethingElse(path)) {
    throw ArchiveError(inQuotes(path) + " is not a quorvik1 archive (not an SQLite database); left as it is");
  }
  return path;
}

}  // namespace

std::filesystem::path defaultArchivePath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (dataHome != nullptr && dataHome[0] == '/') {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
  }
  return base / "quorvik1" / "archive.sqlite";
}

Archive::Archive(const std::filesystem::path& path) : path_(checkedPath(path)), db_(path.string(), inQuotes(path)) {
  sqlite3_busy_timeout(db_.handle(), kBusyMilliseconds);
  refuseForeignFile();
  migrate();
  // Safe against a program that dies (only a power cut may lose the last
  // transactions), and much faster than a sync on every commit.
  db_.execute("PRAGMA synchronous = NORMAL", "cannot set up");
  // Range scans read the file in place rather than copying every page
  // through a system call: the long-term chart scans months of frames.
  db_.execute("PRAGMA mmap_size = " + std::to_string(kMappedBytes), "cannot set up");
}

void Archive::refuseForeignFile() const {
  SqliteStatement look(db_,
                       "SELECT (SELECT application_id FROM pragma_application_id),"
                       " (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)",
                       "cannot read");
  int code = SQLITE_OK;
  try {
    look.step();
  } catch (const ArchiveError&) {
    code = sqlite3_errcode(db_.handle()) & 0xff;
    if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) throw;
  }
  if (code != SQLITE_OK) {
    throw ArchiveError(db_.name() + " is not a quorvik1 archive (not an SQLite database); left as it is");
  }
  const std::int64_t applicationId = look.integer(0);
  const std::int64_t version = look.integer(1);
  const std::int64_t objects = look.integer(2);
  look.reset();
  const bool empty = applicationId == 0 && version == 0 && objects == 0;
  if (!empty && applicationId != kApplicationId) {
    throw ArchiveError(db_.name() + " is an SQLite database, but not a quorvik1 archive; left as it is");
  }
  if (version > migrations().back().version) {
    throw ArchiveError(db_.name() + " was made by a newer version of quorvik1 (archive version " +
                       std::to_string(version) + "); left as it is");
  }
}

void Archive::migrate() {
  if (db_.integer("PRAGMA user_version", "cannot read") == migrations().back().version) return;
  // Before the first table: WAL lets the window and a listener write at
  // once, and it is a lasting property of the file.
  if (db_.integer("PRAGMA user_version", "cannot read") == 0) {
    db_.execute("PRAGMA journal_mode = WAL", "cannot set up");
  }
  for (const MigrationStep& step : migrations()) {
    db_.execute("BEGIN IMMEDIATE", "cannot update");
    try {
      // Asked again inside the transaction: another program may have
      // brought the archive up to date meanwhile.
      if (db_.integer("PRAGMA user_version", "cannot read") < step.version) {
        db_.execute(step.sql, "cannot update");
        if (step.fill != nullptr) step.fill(db_);
        if (step.version == 1) {
          db_.execute("PRAGMA application_id = " + std::to_string(kApplicationId), "cannot update");
        }
        db_.execute("PRAGMA user_version = " + std::to_string(step.version), "cannot update");
      }
      db_.execute("COMMIT", "cannot update");
    } catch (const ArchiveError&) {
      sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

void Archive::forEachFrame(const TimeRange& range, bool cleanOnly,
                           const std::function<void(const StoredFrame&)>& onFrame) {
  SqliteStatement select(db_,
                         "SELECT id, line, source, clean, tone, confidence FROM frames"
                         " WHERE id >= ?1 AND id <= ?2 AND (clean OR NOT ?3) ORDER BY id",
                         "cannot read");
  select.bind(1, firstIdOf(std::max(range.from, kEarliest)));
  // The last key of the range's last second: the first past it would not
  // fit in 64 bits at the end of the archive's span.
  select.bind(2, firstIdOf(std::min(range.to, kLatest) - 1) | kLineHashMask);
  select.bind(3, std::int64_t{cleanOnly});
  StoredFrame frame;
  while (select.step()) {
    frame.id = select.integer(0);
    frame.received = receivedOf(frame.id);
    frame.line = select.blob(1);
    frame.source = static_cast<Source>(select.integer(2));
    frame.clean = select.integer(3) != 0;
    frame.tone = select.isNull(4) ? std::nullopt : std::optional(select.real(4));
    frame.confidence = select.isNull(5) ? std::nullopt : std::optional(select.real(5));
    onFrame(frame);
  }
}

namespace {

// Calls onBlock(first, last) for every block of time in [from, to) that
// holds frames, clean and suspect together, in order. No pass ends inside
// a block, so passes are told apart by the blocks alone.
template <typename OnBlock>
void forEachBusyBlock(const SqliteDatabase& database, UtcSeconds from, UtcSeconds to, OnBlock&& onBlock) {
  BlockReader blocks(database);
  std::optional<UtcSeconds> start;
  UtcSeconds first = 0;
  UtcSeconds last = 0;
  blocks.forEach(from, to, [&](BlockKey key, const BlockSummary& summary) {
    if (start == blockStartOfKey(key)) {
      first = std::min(first, summary.first);
      last = std::max(last, summary.last);
      return;
    }
    if (start) onBlock(first, last);
    start = blockStartOfKey(key);
    first = summary.first;
    last = summary.last;
  });
  if (start) onBlock(first, last);
}

}  // namespace

ArchiveStats Archive::stats() {
  ArchiveStats stats;
  BlockReader blocks(db_);
  blocks.forEach(kEarliest, kLatest, [&](BlockKey key, const BlockSummary& summary) {
    stats.frames += summary.frames;
    if (!cleanOfKey(key)) stats.suspect += summary.frames;
  });
  forEachBusyBlock(db_, kEarliest, kLatest, [&](UtcSeconds first, UtcSeconds last) {
    if (!stats.last || first - *stats.last > kPassGap) ++stats.passes;
    if (!stats.first) stats.first = first;
    stats.last = last;
  });
  return stats;
}

ReceivedSpan Archive::receivedSpan() {
  ReceivedSpan span;
  SqliteStatement ends(db_, "SELECT min(id), max(id) FROM frames", "cannot read");
  if (!ends.step() || ends.isNull(0)) return span;
  span.first = receivedOf(ends.integer(0));
  span.last = receivedOf(ends.integer(1));
  ends.reset();
  const UtcSeconds dayBefore = *span.last - kSecondsPerDay;
  std::optional<UtcSeconds> previous;
  forEachBusyBlock(db_, blockStartOf(dayBefore), *span.last + 1, [&](UtcSeconds first, UtcSeconds last) {
    if (!previous) {
      span.lastPassStart = std::max(first, dayBefore);
    } else if (first - *previous > kPassGap) {
      span.lastPassStart = first;
    }
    previous = last;
  });
  return span;
}

std::int64_t Archive::dataVersion() { return db_.integer("PRAGMA data_version", "cannot read"); }

}  // namespace quorvik1::archive
