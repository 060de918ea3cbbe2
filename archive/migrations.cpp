#include "archive/migrations.h"

namespace quorvik1::archive {
namespace {

constexpr MigrationStep kMigrations[] = {
    {1, R"sql(
CREATE TABLE frames (
  id         INTEGER PRIMARY KEY,  -- reception second << 29 | hash of line (frame_id.h)
  line       BLOB NOT NULL,        -- the beacon line as heard, without its line end
  source     INTEGER NOT NULL,     -- Source: 0 text, 1 file, 2 recording, 3 live audio
  clean      INTEGER NOT NULL,     -- 1 when the line's verdict found nothing
  tone       REAL,                 -- Hz, for lines heard from audio
  confidence REAL                  -- 0 to 1, for lines heard from audio
);
)sql"},
};

}  // namespace

std::span<const MigrationStep> Migrations() { return kMigrations; }

}  // namespace quorvik1::archive
