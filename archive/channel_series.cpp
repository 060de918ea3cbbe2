#include "archive/channel_series.h"

#include <algorithm>

#include "archive/frame_blocks.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::archive {
namespace {

// One channel's readings in one bucket, before they become values.
struct Gathered {
  ReadingTally tally;
  std::uint32_t suspect = 0;
};

// Bucket i of n over [from, to) spans [from + i * (to - from) / n, ...).
class BucketCut {
public:
  BucketCut(UtcSeconds from, UtcSeconds to, int buckets)
      : from_(from),
        to_(to),
        buckets_(static_cast<unsigned>(buckets)),
        span_(static_cast<unsigned __int128>(to - from)) {}

  std::size_t bucketOf(UtcSeconds t) const {
    return static_cast<std::size_t>(static_cast<unsigned __int128>(t - from_) * buckets_ / span_);
  }
  // The first second of bucket i.
  UtcSeconds startOf(unsigned bucket) const {
    return from_ + static_cast<UtcSeconds>((static_cast<unsigned __int128>(bucket) * span_ + buckets_ - 1) / buckets_);
  }
  // Whether the block starting at start lies inside one bucket, so that its
  // summary can stand for its frames.
  bool holdsWhole(UtcSeconds start) const {
    return start >= from_ && start + kBlockSeconds <= to_ && bucketOf(start) == bucketOf(start + kBlockSeconds - 1);
  }
  // Calls onCut(from, to) for the part in range of every block that an
  // edge of a bucket (or of the range) cuts through, in order.
  template <typename OnCut>
  void forEachCutBlock(OnCut&& onCut) const {
    UtcSeconds lastCut = -1;  // the start of the block handed on last
    const auto edge = [&](UtcSeconds t) {
      const UtcSeconds start = blockStartOf(t);
      if (start == t || start == lastCut) return;
      lastCut = start;
      onCut(std::max(start, from_), std::min(start + kBlockSeconds, to_));
    };
    for (unsigned bucket = 0; bucket < buckets_; ++bucket) edge(startOf(bucket));
    edge(to_);
  }

private:
  UtcSeconds from_;
  UtcSeconds to_;
  unsigned buckets_;
  unsigned __int128 span_;
};

bool charted(int channel) { return channel >= kFirstValueChannel && channel <= kChannelCount; }

}  // namespace

std::vector<ChannelSeries> readChannelSeries(Archive& archive, const SeriesRequest& request) {
  const int bucketCount = std::max(request.buckets, 0);
  std::vector<ChannelSeries> series;
  for (const int channel : request.channels) {
    series.push_back({channel, std::vector<Bucket>(static_cast<std::size_t>(bucketCount))});
  }
  const UtcSeconds from = std::max(request.range.from, kEarliest);
  const UtcSeconds to = std::min(request.range.to, kLatest);
  if (bucketCount == 0 || from >= to) return series;
  const BucketCut cut(from, to, bucketCount);
  std::vector<std::vector<Gathered>> gathered(series.size(),
                                              std::vector<Gathered>(static_cast<std::size_t>(bucketCount)));

  // Blocks inside one bucket count by their summaries ...
  BlockReader blocks(archive.connection());
  blocks.forEach(from, to, [&](BlockKey key, const BlockSummary& summary) {
    const UtcSeconds start = blockStartOfKey(key);
    const bool clean = cleanOfKey(key);
    if ((request.cleanOnly && !clean) || !cut.holdsWhole(start)) return;
    const std::size_t bucket = cut.bucketOf(start);
    for (std::size_t one = 0; one < series.size(); ++one) {
      const int channel = series[one].channel;
      if (!charted(channel)) continue;
      Gathered& into = gathered[one][bucket];
      into.tally.merge(channel, summary.channel(channel));
      if (!clean) into.suspect += summary.channel(channel).count;
    }
  });

  // ... and the blocks an edge cuts through by their frames.
  SqliteStatement select(archive.connection(),
                         "SELECT id, line, clean FROM frames WHERE id >= ?1 AND id < ?2 AND (clean OR NOT ?3)",
                         "cannot read");
  const ReadingValues& values = ReadingValues::table();
  BeaconLineReader reader;
  cut.forEachCutBlock([&](UtcSeconds partFrom, UtcSeconds partTo) {
    select.bind(1, firstIdOf(partFrom));
    select.bind(2, firstIdOf(partTo));
    select.bind(3, std::int64_t{request.cleanOnly});
    while (select.step()) {
      const std::optional<BeaconLine> beacon = reader.read(select.blob(1), true);
      if (!beacon) continue;
      const bool clean = select.integer(2) != 0;
      const std::size_t bucket = cut.bucketOf(receivedOf(select.integer(0)));
      for (std::size_t one = 0; one < series.size(); ++one) {
        const int channel = series[one].channel;
        if (!charted(channel)) continue;
        const int reading = beacon->readings[static_cast<std::size_t>(channel - 1)];
        if (!values.hasValue(channel, reading)) continue;
        Gathered& into = gathered[one][bucket];
        into.tally.add(channel, reading);
        if (!clean) ++into.suspect;
      }
    }
  });

  for (std::size_t one = 0; one < series.size(); ++one) {
    const int channel = series[one].channel;
    for (std::size_t bucket = 0; bucket < series[one].buckets.size(); ++bucket) {
      const Gathered& got = gathered[one][bucket];
      if (got.tally.count == 0) continue;
      series[one].buckets[bucket] = {values.value(channel, got.tally.least), values.value(channel, got.tally.greatest),
                                     values.mean(channel, got.tally.readingSum, got.tally.count), got.tally.count,
                                     got.suspect};
    }
  }
  return series;
}

}  // namespace quorvik1::archive
