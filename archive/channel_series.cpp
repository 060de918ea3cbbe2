#include "archive/channel_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "decoding/beacon_format.h"
#include "decoding/channel_map.h"
#include "decoding/frame_decoder.h"

namespace quorvik1::archive {

std::vector<ChannelSeries> readChannelSeries(Archive& archive, const SeriesRequest& request) {
  const int bucketCount = std::max(request.buckets, 0);
  std::vector<ChannelSeries> series;
  for (const int channel : request.channels) {
    series.push_back({channel, std::vector<Bucket>(static_cast<std::size_t>(bucketCount))});
  }
  const UtcSeconds from = std::max(request.range.from, kEarliest);
  const UtcSeconds to = std::min(request.range.to, kLatest);
  if (bucketCount == 0 || from >= to) return series;
  const auto span = static_cast<unsigned __int128>(to - from);

  // Only what the buckets need, not forEachFrame's whole row: this scan is
  // what the chart waits for.
  SqliteStatement select(archive.connection(),
                         "SELECT id, line, clean FROM frames WHERE id >= ?1 AND id <= ?2 AND (clean OR NOT ?3)",
                         "cannot read");
  select.bind(1, firstIdOf(from));
  select.bind(2, firstIdOf(to - 1) | kLineHashMask);
  select.bind(3, std::int64_t{request.cleanOnly});
  TelemetryFrame frame;
  while (select.step()) {
    // A value the line does not supply is left as it was: NaN marks it.
    frame.Value.fill(std::numeric_limits<double>::quiet_NaN());
    if (!decodeBeaconLine(select.blob(1), frame)) continue;
    const bool clean = select.integer(2) != 0;
    const auto bucket = static_cast<std::size_t>(static_cast<unsigned __int128>(receivedOf(select.integer(0)) - from) *
                                                 static_cast<unsigned>(bucketCount) / span);
    for (ChannelSeries& one : series) {
      if (one.channel < 1 || one.channel > kChannelCount || channelInfo(one.channel).kind != ChannelKind::Value)
        continue;
      const double value = frame.Value[one.channel];
      if (std::isnan(value)) continue;
      Bucket& into = one.buckets[bucket];
      into.min = std::min(into.min, value);
      into.max = std::max(into.max, value);
      into.mean += value;  // the sum until the end
      ++into.count;
      if (!clean) ++into.suspect;
    }
  }
  for (ChannelSeries& one : series) {
    for (Bucket& bucket : one.buckets) {
      if (bucket.count > 0) bucket.mean /= bucket.count;
    }
  }
  return series;
}

}  // namespace quorvik1::archive
