#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "archive/archive.h"

namespace quorvik1::archive {

// What the long-term chart asks: value channels over a time range, cut into
// equal spans of time (one per pixel column), each with the least, greatest
// and mean value of the frames received in it.
struct SeriesRequest {
  TimeRange range;
  std::vector<int> channels;  // value channels, 7 to 31
  int buckets = 1000;
  bool cleanOnly = false;  // leave suspect frames out
};

struct Bucket {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  double mean = 0;
  std::uint32_t count = 0;    // values in the bucket; 0: nothing was received then
  std::uint32_t suspect = 0;  // of them, from frames whose line has a finding
};

struct ChannelSeries {
  int channel = 0;
  // Bucket i spans [from + i * (to - from) / n, from + (i + 1) * (to - from) / n).
  std::vector<Bucket> buckets;
};

// One series per requested channel, in the request's order; every line is
// decoded once for all of them. A channel whose character in the line is no
// symbol gives no value. A range that is empty, or that reaches past the
// archive's span, gives empty buckets.
std::vector<ChannelSeries> readChannelSeries(Archive& archive, const SeriesRequest& request);

}  // namespace quorvik1::archive
