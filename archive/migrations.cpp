/*
 * Lists the archive's schema steps: the frames table, the uploads table, and the frame_blocks
 * summaries. The frame_blocks step also fills its new table from the frames already stored,
 * through summarizeAllFrames.
 */
#include "archive/migrations.h"

#include "archive/frame_blocks.h"

namespace quorvik1::archive {
namespace {

// The block column matches blockKeyOf: clean frames received from second 2048 to 3071 have key
// (2048 >> 10) << 1 | 1 = 5.
constexpr MigrationStep kMigrations[] = {
    {1, R"sql(
CREATE TABLE frames (
  id         INTEGER PRIMARY KEY,  -- reception second << 29 | hash of line (frame_id.h)
  line       BLOB NOT NULL,        -- the beacon line as heard, without its line end
  source     INTEGER NOT NULL,     -- Source: 0 text, 1 file, 2 recording, 3 live audio
  clean      INTEGER NOT NULL,     -- 1 when the line's verdict found nothing
  tone       REAL,                 -- Hz, for lines heard from audio
  confidence REAL                  -- the listener's confidence (nats), for lines heard from audio
);
)sql"},
    {2, R"sql(
CREATE TABLE uploads (
  frame    INTEGER PRIMARY KEY REFERENCES frames (id),  -- the frame shared with the network
  state    INTEGER NOT NULL,  -- 0 pending (tried, no verdict yet), 1 accepted, 2 rejected
  answer   BLOB,              -- the server's answer, or why none came
  attempts INTEGER NOT NULL,
  last_try INTEGER NOT NULL   -- UTC seconds
);
)sql"},
    {3, R"sql(
CREATE TABLE frame_blocks (
  block        INTEGER PRIMARY KEY,  -- (reception second >> 10) << 1, | 1 for clean frames (frame_blocks.h)
  frames       INTEGER NOT NULL,
  first_second INTEGER NOT NULL,     -- reception of its first and last frame, seconds into the block
  last_second  INTEGER NOT NULL,
  channels     BLOB NOT NULL         -- per value channel: count, least and greatest reading, sum of readings
);
)sql",
     summarizeAllFrames},
};

}  // namespace

// The span views a static array, so it stays valid for the life of the program.
std::span<const MigrationStep> migrations() { return kMigrations; }

}  // namespace quorvik1::archive
