#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "archive/frame_id.h"
#include "archive/sqlite_database.h"
#include "archive/utc_time.h"

struct sqlite3;

namespace quorvik1::archive {

// Where a frame came from.
enum class Source : std::uint8_t { Text = 0, File = 1, Recording = 2, Live = 3 };

// Reception times from <= t < to.
struct TimeRange {
  UtcSeconds from = kEarliest;
  UtcSeconds to = kLatest;
};

// One archived frame; line is valid during the call that hands it out.
struct StoredFrame {
  FrameId id = 0;
  UtcSeconds received = 0;
  std::string_view line;
  Source source = Source::Text;
  bool clean = true;
  std::optional<double> tone;
  std::optional<double> confidence;
};

struct ArchiveStats {
  std::uint64_t frames = 0;
  std::uint64_t suspect = 0;
  // Runs of frames with no gap longer than kPassGap between them.
  std::uint64_t passes = 0;
  std::optional<UtcSeconds> first;
  std::optional<UtcSeconds> last;
};

// Where the archive's frames lie in time.
struct ReceivedSpan {
  std::optional<UtcSeconds> first;
  std::optional<UtcSeconds> last;
  // Where the newest pass began: after the last gap longer than kPassGap
  // in the day before the newest frame.
  std::optional<UtcSeconds> lastPassStart;
};

// Longer than any pass of a satellite in low orbit over one station, shorter
// than the time between two passes.
inline constexpr UtcSeconds kPassGap = 20 * 60;

// $XDG_DATA_HOME/quorvik1/archive.sqlite, or ~/.local/share/... when unset.
std::filesystem::path defaultArchivePath();

// The archive of every frame, in one SQLite file. Opening creates a missing
// or empty file and brings an older archive up to date; anything else (a
// text, another program's database, an archive of a newer version) is
// refused with ArchiveError and left as it was. Several programs may write
// to one archive at once.
class Archive {
public:
  explicit Archive(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  // For rooms that keep tables of their own in the archive.
  sqlite3* database() const { return db_.handle(); }
  const SqliteDatabase& connection() const { return db_; }

  // Every frame in range, in order of reception.
  void forEachFrame(const TimeRange& range, bool cleanOnly, const std::function<void(const StoredFrame&)>& onFrame);

  // Both from the summaries the archive keeps beside its frames, without
  // reading them: cheap enough to ask whenever a window changes its range.
  ArchiveStats stats();
  ReceivedSpan receivedSpan();

  // Changes whenever another connection has written to the archive: a cheap
  // question for a window that follows it.
  std::int64_t dataVersion();

private:
  void refuseForeignFile() const;
  void migrate();

  std::filesystem::path path_;
  SqliteDatabase db_;
};

}  // namespace quorvik1::archive
