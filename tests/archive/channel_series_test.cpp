#include "archive/channel_series.h"

#include <gtest/gtest.h>

#include "archive/frame_adder.h"
#include "decoding/beacon_line_reader.h"
#include "tests/archive/archive_lines.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::archive {
namespace {

constexpr UtcSeconds kFrom = 1'000'000'000;

// A day of frames every 7 seconds, every ninth one suspect (a symbol lost),
// with the reference series summed up plainly from each line decoded on its
// own.
class ChannelSeriesTest : public testing::Test {
protected:
  void SetUp() override {
    FrameAdder adder(archive_, Source::Recording, ReceptionClock(std::nullopt, 0));
    for (int n = 0; n < 12000; ++n) {
      std::string line = test::numberedBeacon(n);
      if (n % 9 == 0) line.pop_back();
      lines_.push_back(line);
      adder.heardLine(line, kFrom + 7 * n, 700, 1);
    }
    adder.finish();
  }

  std::vector<Bucket> reference(int channel, UtcSeconds from, UtcSeconds to, int buckets, bool cleanOnly) const {
    std::vector<Bucket> expected(static_cast<std::size_t>(buckets));
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      const UtcSeconds t = kFrom + 7 * static_cast<UtcSeconds>(n);
      if (t < from || t >= to) continue;
      forEachBeaconLine(lines_[n], [&](const BeaconLine& beacon) {
        if ((cleanOnly && !beacon.verdict.clean()) || beacon.readings[channel - 1] >= kSymbolCount) return;
        Bucket& b = expected[static_cast<std::size_t>((t - from) * buckets / (to - from))];
        const double v = beacon.frame.Value[channel];
        b.min = std::min(b.min, v);
        b.max = std::max(b.max, v);
        b.mean += v;
        ++b.count;
        b.suspect += beacon.verdict.clean() ? 0 : 1;
      });
    }
    for (Bucket& b : expected) b.mean = b.count ? b.mean / b.count : 0;
    return expected;
  }

  test::ScratchFolder folder_;
  Archive archive_{folder_ / "archive.sqlite"};
  std::vector<std::string> lines_;
};

void expectSame(const std::vector<Bucket>& got, const std::vector<Bucket>& expected, int channel) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("channel " + std::to_string(channel) + ", bucket " + std::to_string(i));
    EXPECT_EQ(got[i].count, expected[i].count);
    EXPECT_EQ(got[i].suspect, expected[i].suspect);
    if (expected[i].count == 0) continue;
    EXPECT_EQ(got[i].min, expected[i].min);
    EXPECT_EQ(got[i].max, expected[i].max);
    EXPECT_NEAR(got[i].mean, expected[i].mean, 1e-9 * std::max(1.0, std::abs(expected[i].mean)));
  }
}

TEST_F(ChannelSeriesTest, BucketsMatchEachLineDecodedOnItsOwn) {
  const struct {
    UtcSeconds from, to;
    int buckets;
    bool cleanOnly;
  } cases[] = {{kFrom, kFrom + 7 * 12000, 1000, false},
               {kFrom + 5000, kFrom + 30001, 37, true},
               // Wider than the frames: empty buckets at both ends.
               {kFrom - 86400, kFrom + 2 * 86400, 300, false}};
  for (const auto& c : cases) {
    SeriesRequest request{{c.from, c.to}, {7, 31, 13}, c.buckets, c.cleanOnly};
    const std::vector<ChannelSeries> series = readChannelSeries(archive_, request);
    ASSERT_EQ(series.size(), 3u);
    for (const ChannelSeries& one : series) {
      expectSame(one.buckets, reference(one.channel, c.from, c.to, c.buckets, c.cleanOnly), one.channel);
    }
  }
}

TEST_F(ChannelSeriesTest, ChannelsWithoutValuesAndEmptyRangesGiveEmptyBuckets) {
  const std::vector<ChannelSeries> series =
      readChannelSeries(archive_, {{kFrom, kFrom + 86400}, {1, 10, 0, 32}, 10, false});
  for (const ChannelSeries& one : series) {
    for (const Bucket& bucket : one.buckets) EXPECT_EQ(bucket.count, 0u) << one.channel;
  }
  const std::vector<ChannelSeries> backwards = readChannelSeries(archive_, {{kFrom + 10, kFrom}, {7}, 10, false});
  EXPECT_EQ(backwards[0].buckets.size(), 10u);
  EXPECT_EQ(readChannelSeries(archive_, {{kFrom, kFrom + 10}, {7}, 0, false})[0].buckets.size(), 0u);
}

}  // namespace
}  // namespace quorvik1::archive
