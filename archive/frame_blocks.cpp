/*
 * Keeps per-block summaries of the frames table in frame_blocks and reads them back. A
 * BlockSummary tallies one block's frames per value channel and is stored as bytes of
 * variable-length numbers. PendingBlocks merges newly added frames into the stored rows inside the
 * caller's transaction, or rebuilds a row it cannot decode. BlockReader walks rows in key order,
 * and summarizeAllFrames builds them all in one pass.
 */
#include "archive/frame_blocks.h"

#include <algorithm>

#include "archive/archive_error.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::archive {
namespace {

constexpr std::string_view kReading = "cannot read";
constexpr std::string_view kWriting = "cannot add to";

// Writes number seven bits at a time, low bits first, with the top bit set while more bytes
// follow: 300 becomes 0xAC 0x02, and anything under 128 is one byte.
void putNumber(std::string& into, std::uint64_t number) {
  while (number >= 0x80) {
    into += static_cast<char>((number & 0x7f) | 0x80);
    number >>= 7;
  }
  into += static_cast<char>(number);
}

// Reads what putNumber writes and advances from past it. It returns false when the bytes end
// before a byte below 0x80, or when no such byte comes within ten bytes.
bool takeNumber(std::string_view& from, std::uint64_t& number) {
  number = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (from.empty()) return false;
    const auto byte = static_cast<unsigned char>(from.front());
    from.remove_prefix(1);
    number |= std::uint64_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return true;
  }
  return false;
}

// A reading byte must be a symbol with a value on its channel, since only such readings are
// tallied; any other byte makes the summary unreadable.
bool takeReading(std::string_view& from, int channel, std::uint8_t& reading) {
  if (from.empty()) return false;
  reading = static_cast<std::uint8_t>(from.front());
  from.remove_prefix(1);
  return ReadingValues::table().hasValue(channel, reading);
}

// The summary of the frames the archive holds in one block.
BlockSummary summarizeBlockFrames(const SqliteDatabase& database, BlockKey key) {
  // Selects only the frames whose clean flag matches the key, so the rebuilt summary covers just
  // that half of the block.
  SqliteStatement select(database, "SELECT id, line FROM frames WHERE id >= ?1 AND id < ?2 AND clean = ?3", kWriting);
  select.bind(1, firstIdOf(blockStartOfKey(key)));
  select.bind(2, firstIdOf(blockStartOfKey(key) + kBlockSeconds));
  select.bind(3, std::int64_t{cleanOfKey(key)});
  BeaconLineReader reader;
  BlockSummary summary;
  while (select.step()) {
    if (const std::optional<BeaconLine> beacon = reader.read(select.blob(1), true)) {
      summary.addFrame(receivedOf(select.integer(0)), beacon->readings);
    }
  }
  return summary;
}

}  // namespace

void BlockSummary::addFrame(UtcSeconds received, const PayloadReadings& readings) {
  const ReadingValues& values = ReadingValues::table();
  // The first frame sets both ends; later frames only widen them, in whatever order they arrive.
  first = frames == 0 ? received : std::min(first, received);
  last = frames == 0 ? received : std::max(last, received);
  ++frames;
  for (int number = kFirstValueChannel; number <= kChannelCount; ++number) {
    const int reading = readings[static_cast<std::size_t>(number - 1)];
    if (values.hasValue(number, reading)) channel(number).add(number, reading);
  }
}

void BlockSummary::merge(const BlockSummary& other) {
  if (other.frames == 0) return;
  first = frames == 0 ? other.first : std::min(first, other.first);
  last = frames == 0 ? other.last : std::max(last, other.last);
  frames += other.frames;
  for (int number = kFirstValueChannel; number <= kChannelCount; ++number) {
    channel(number).merge(number, other.channel(number));
  }
}

std::string BlockSummary::encodedChannels() const {
  std::string bytes;
  // Tallies are written in array order, which is channel order and the order decodeChannels reads.
  // A channel with count 3, least 5, greatest 9 and sum 21 becomes 03 05 09 15; an empty channel
  // is the single byte 00.
  for (const ReadingTally& tally : channels) {
    putNumber(bytes, tally.count);
    if (tally.count == 0) continue;
    bytes += static_cast<char>(tally.least);
    bytes += static_cast<char>(tally.greatest);
    putNumber(bytes, tally.readingSum);
  }
  return bytes;
}

bool BlockSummary::decodeChannels(std::string_view bytes) {
  for (int number = kFirstValueChannel; number <= kChannelCount; ++number) {
    ReadingTally& tally = channel(number);
    tally = {};
    std::uint64_t count = 0;
    // Counts that do not fit the tally's 32 bits mark the bytes as damaged.
    if (!takeNumber(bytes, count) || count > UINT32_MAX) return false;
    tally.count = static_cast<std::uint32_t>(count);
    if (count == 0) continue;
    if (!takeReading(bytes, number, tally.least) || !takeReading(bytes, number, tally.greatest) ||
        !takeNumber(bytes, tally.readingSum)) {
      return false;
    }
  }
  // Leftover bytes also mean damage.
  return bytes.empty();
}

void PendingBlocks::addFrame(UtcSeconds received, bool clean, const PayloadReadings& readings) {
  // The key carries the clean flag, so clean and suspect frames of one block go into different
  // summaries.
  blocks_[blockKeyOf(received, clean)].addFrame(received, readings);
}

void PendingBlocks::write(const SqliteDatabase& database) {
  if (blocks_.empty()) return;
  SqliteStatement select(
      database, "SELECT frames, first_second, last_second, channels FROM frame_blocks WHERE block = ?1", kWriting);
  SqliteStatement store(database,
                        "INSERT OR REPLACE INTO frame_blocks (block, frames, first_second, last_second, channels)"
                        " VALUES (?1, ?2, ?3, ?4, ?5)",
                        kWriting);
  for (auto& [key, summary] : blocks_) {
    const UtcSeconds start = blockStartOfKey(key);
    select.bind(1, key);
    if (select.step()) {
      BlockSummary stored;
      stored.frames = static_cast<std::uint32_t>(select.integer(0));
      stored.first = start + select.integer(1);
      stored.last = start + select.integer(2);
      // Decoded before the reset, since the blob is read from the statement's current row.
      const bool readable = stored.decodeChannels(select.blob(3));
      select.reset();
      // A summary damaged by hand is made again from the block's frames,
      // those just added among them.
      if (readable) {
        summary.merge(stored);
      } else {
        // The frames table already holds this batch's frames, so the rebuilt summary includes them
        // and replaces the pending one instead of merging with it.
        summary = summarizeBlockFrames(database, key);
      }
    }
    store.bind(1, key);
    store.bind(2, std::int64_t{summary.frames});
    // First and last are stored as seconds into the block; next() and the loop above add the start
    // back.
    store.bind(3, summary.first - start);
    store.bind(4, summary.last - start);
    const std::string channels = summary.encodedChannels();  // bound, not copied
    store.bindBlob(5, channels);
    store.step();
  }
  blocks_.clear();
}

BlockReader::BlockReader(const SqliteDatabase& database)
    : database_(database),
      select_(database,
              "SELECT block, frames, first_second, last_second, channels FROM frame_blocks"
              " WHERE block >= ?1 AND block < ?2 ORDER BY block",
              kReading) {}

void BlockReader::start(UtcSeconds from, UtcSeconds to) {
  select_.reset();
  // Blocks whose start is from or later: those that begin inside [from, to).
  select_.bind(1, blockKeyOf(blockStartOf(from + kBlockSeconds - 1), false));
  select_.bind(2, blockKeyOf(blockStartOf(to + kBlockSeconds - 1), false));
}

bool BlockReader::next(BlockKey& key, BlockSummary& summary) {
  if (!select_.step()) return false;
  key = select_.integer(0);
  const UtcSeconds start = blockStartOfKey(key);
  summary.frames = static_cast<std::uint32_t>(select_.integer(1));
  summary.first = start + select_.integer(2);
  summary.last = start + select_.integer(3);
  if (!summary.decodeChannels(select_.blob(4))) {
    // Reset before throwing so the statement is not left partway through its rows.
    select_.reset();
    throw ArchiveError(std::string(kReading) + " archive " + database_.name() + ": the summary of the frames from " +
                       utcTimeText(start) + " is damaged");
  }
  return true;
}

void summarizeAllFrames(const SqliteDatabase& database) {
  SqliteStatement select(database, "SELECT id, line, clean FROM frames ORDER BY id", "cannot update");
  BeaconLineReader reader;
  PendingBlocks pending;
  UtcSeconds block = -1;
  while (select.step()) {
    const UtcSeconds received = receivedOf(select.integer(0));
    const std::optional<BeaconLine> beacon = reader.read(select.blob(1), true);
    if (!beacon) continue;
    // Frames come in order of reception: one block at a time is held.
    if (blockStartOf(received) != block) pending.write(database);
    block = blockStartOf(received);
    pending.addFrame(received, select.integer(2) != 0, beacon->readings);
  }
  pending.write(database);
}

}  // namespace quorvik1::archive
