#include "archive/channel_series.h"

#include <algorithm>

#include "decoding/beacon_format.h"
#include "decoding/channel_map.h"
#include "decoding/frame_decoder.h"
#include "decoding/payload_writer.h"

namespace quorvik1::archive {

std::vector<ChannelSeries> ReadChannelSeries(Archive& archive, const SeriesRequest& request) {
  const int bucketCount = std::max(request.buckets, 0);
  std::vector<ChannelSeries> series;
  for (const int channel : request.channels) {
    series.push_back({channel, std::vector<Bucket>(static_cast<std::size_t>(bucketCount))});
  }
  const UtcSeconds from = std::max(request.range.from, kEarliest);
  const UtcSeconds to = std::min(request.range.to, kLatest);
  if (bucketCount == 0 || from >= to) return series;
  const auto span = static_cast<unsigned __int128>(to - from);

  TelemetryFrame frame;
  LineShape shape;
  archive.forEachFrame({from, to}, request.cleanOnly, [&](const StoredFrame& stored) {
    frame.clear();
    if (!DecodeBeaconLine(stored.line, frame, shape)) return;
    const auto bucket = static_cast<std::size_t>(static_cast<unsigned __int128>(stored.received - from) *
                                                 static_cast<unsigned>(bucketCount) / span);
    for (ChannelSeries& one : series) {
      if (one.channel < 1 || one.channel > kChannelCount || Channel(one.channel).kind != ChannelKind::Value) continue;
      if (shape.readings[static_cast<std::size_t>(one.channel - 1)] >= kSymbolCount) continue;
      const double value = frame.value(one.channel);
      Bucket& into = one.buckets[bucket];
      into.min = std::min(into.min, value);
      into.max = std::max(into.max, value);
      into.mean += value;  // the sum until the end
      ++into.count;
      if (!stored.clean) ++into.suspect;
    }
  });
  for (ChannelSeries& one : series) {
    for (Bucket& bucket : one.buckets) {
      if (bucket.count > 0) bucket.mean /= bucket.count;
    }
  }
  return series;
}

}  // namespace quorvik1::archive
