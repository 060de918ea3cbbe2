#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "archive/reading_tally.h"
#include "decoding/payload_writer.h"

namespace quorvik1::archive {

// The archive keeps, beside its frames, a summary of every block of
// kBlockSeconds of reception time: a chart of months reads these instead
// of hundreds of thousands of lines, and only the frames of the blocks a
// bucket's edge cuts through. Clean and suspect frames of a block are
// summed up apart, so that a chart can leave suspect frames out. The size
// of a block is part of the file's format.
inline constexpr int kBlockBits = 10;
inline constexpr UtcSeconds kBlockSeconds = UtcSeconds{1} << kBlockBits;
// So no pass ever ends inside a block: the blocks' first and last frames
// are enough to find where passes begin.
static_assert(kBlockSeconds < kPassGap);

using BlockKey = std::int64_t;

constexpr UtcSeconds blockStartOf(UtcSeconds t) { return t >> kBlockBits << kBlockBits; }
constexpr BlockKey blockKeyOf(UtcSeconds t, bool clean) { return (t >> kBlockBits) << 1 | BlockKey{clean}; }
constexpr UtcSeconds blockStartOfKey(BlockKey key) { return key >> 1 << kBlockBits; }
constexpr bool cleanOfKey(BlockKey key) { return (key & 1) != 0; }

struct BlockSummary {
  std::uint32_t frames = 0;
  UtcSeconds first = 0;  // reception of its first and last frame
  UtcSeconds last = 0;
  // Channel k at index k - kFirstValueChannel; channels without values
  // stay empty.
  std::array<ReadingTally, kValueChannelCount> channels{};

  ReadingTally& channel(int number) { return channels[static_cast<std::size_t>(number - kFirstValueChannel)]; }
  const ReadingTally& channel(int number) const {
    return channels[static_cast<std::size_t>(number - kFirstValueChannel)];
  }

  void addFrame(UtcSeconds received, const PayloadReadings& readings);
  void merge(const BlockSummary& other);

  // The tallies as stored: per value channel its count, and when there are
  // any, the least and greatest reading and the readings' sum.
  std::string encodedChannels() const;
  // False when the bytes are not what encodedChannels writes.
  bool decodeChannels(std::string_view bytes);
};

// Summaries of the blocks that frames were added to, not yet written.
class PendingBlocks {
public:
  void addFrame(UtcSeconds received, bool clean, const PayloadReadings& readings);
  // Merges them into the archive's summaries, inside the caller's
  // transaction, and forgets them.
  void write(const SqliteDatabase& database);
  void clear() { blocks_.clear(); }

private:
  std::map<BlockKey, BlockSummary> blocks_;
};

// Reads the summaries of the blocks from first to last, in order.
class BlockReader {
public:
  explicit BlockReader(const SqliteDatabase& database);
  // Calls onBlock(BlockKey, const BlockSummary&) for every block whose start
  // is in [from, to); a summary the archive cannot read throws ArchiveError.
  template <typename OnBlock>
  void forEach(UtcSeconds from, UtcSeconds to, OnBlock&& onBlock);

private:
  bool next(BlockKey& key, BlockSummary& summary);
  void start(UtcSeconds from, UtcSeconds to);

  const SqliteDatabase& database_;
  SqliteStatement select_;
};

template <typename OnBlock>
void BlockReader::forEach(UtcSeconds from, UtcSeconds to, OnBlock&& onBlock) {
  start(from, to);
  BlockKey key = 0;
  BlockSummary summary;
  while (next(key, summary)) onBlock(key, summary);
}

// Sums up every frame of an archive that had no summaries yet.
void summarizeAllFrames(const SqliteDatabase& database);

}  // namespace quorvik1::archive
