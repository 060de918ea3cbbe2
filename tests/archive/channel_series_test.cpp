/*
 * GoogleTest checks that readChannelSeries, which sums each channel's values into time buckets,
 * matches a reference built by decoding every line on its own. The fixture stores 12000 frames, 7
 * seconds apart, in batches and orders that end inside the archive's time blocks, with some frames
 * given twice. Further tests drop the block summaries to mimic an archive of the previous version,
 * damage one summary and then add to it again, and ask for channels and ranges that have no
 * values.
 */
#include "archive/channel_series.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "archive/archive_error.h"

#include "archive/frame_adder.h"
#include "archive/frame_blocks.h"
#include "decoding/beacon_line_reader.h"
#include "tests/archive/archive_lines.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::archive {
namespace {

constexpr UtcSeconds kFrom = 1'000'000'000;

// Min, max and mean mean nothing for an empty bucket, so they are compared only where frames fell;
// the mean may differ by 1e-9 relative to its size, at least 1e-9.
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

void runSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A day of frames every 7 seconds, every ninth one suspect (a symbol lost),
// with the reference series summed up plainly from each line decoded on its
// own. The archive sums up blocks of time as frames arrive: the frames come
// in two orders and batches ending inside blocks, and some twice.
class ChannelSeriesTest : public testing::Test {
protected:
  void SetUp() override {
    for (int n = 0; n < 12000; ++n) {
      std::string line = test::numberedBeacon(n);
      // Removing the last symbol makes every ninth line, n = 0, 9, 18 and so on, suspect.
      if (n % 9 == 0) line.pop_back();
      lines_.push_back(line);
    }
    FrameAdder adder(archive_, Source::Recording, ReceptionClock(std::nullopt, 0), 777);
    // Even frames go in first, at kFrom + 7n.
    for (int n = 0; n < 12000; n += 2) adder.heardLine(lines_[n], kFrom + 7 * n, 700, 1);
    // Then every frame from 11999 down. After a number ending in 3 the step is 2, which skips the
    // even one ending in 2, so even frames mostly arrive twice and odd ones once.
    for (int n = 11999; n >= 0; n -= n % 10 == 3 ? 2 : 1) adder.heardLine(lines_[n], kFrom + 7 * n, 700, 1);
    adder.finish();
  }

  void expectReference(const SeriesRequest& request) {
    const std::vector<ChannelSeries> series = readChannelSeries(archive_, request);
    ASSERT_EQ(series.size(), request.channels.size());
    for (const ChannelSeries& one : series) {
      expectSame(one.buckets,
                 reference(one.channel, request.range.from, request.range.to, request.buckets, request.cleanOnly),
                 one.channel);
    }
  }

  // Buckets split [from, to) evenly. For example, with 1000 buckets over 84000 seconds, the frame
  // at n = 100 has t - from = 700, and 700 * 1000 / 84000 = 8 puts it in bucket 8.
  std::vector<Bucket> reference(int channel, UtcSeconds from, UtcSeconds to, int buckets, bool cleanOnly) const {
    std::vector<Bucket> expected(static_cast<std::size_t>(buckets));
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      const UtcSeconds t = kFrom + 7 * static_cast<UtcSeconds>(n);
      if (t < from || t >= to) continue;
      forEachBeaconLine(lines_[n], [&](const BeaconLine& beacon) {
        // An unreadable symbol for this channel leaves the frame out of the channel's bucket, but
        // not out of the others.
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
    // Holds a sum until here, then becomes the mean; empty buckets get 0.
    for (Bucket& b : expected) b.mean = b.count ? b.mean / b.count : 0;
    return expected;
  }

  test::ScratchFolder folder_;
  // Declared after folder_, so the folder exists before the archive is opened in it.
  Archive archive_{folder_ / "archive.sqlite"};
  std::vector<std::string> lines_;
};

TEST_F(ChannelSeriesTest, BucketsMatchEachLineDecodedOnItsOwn) {
  const struct {
    UtcSeconds from, to;
    int buckets;
    bool cleanOnly;
  } cases[] = {{kFrom, kFrom + 7 * 12000, 1000, false},
               {kFrom + 5000, kFrom + 30001, 37, true},
               // Wider than the frames: empty buckets at both ends.
               {kFrom - 86400, kFrom + 2 * 86400, 300, false},
               // Buckets of several blocks, their edges cutting blocks.
               {kFrom + 333, kFrom + 7 * 12000 - 5, 19, false},
               {kFrom + 333, kFrom + 7 * 12000 - 5, 7, true},
               // Edges on the blocks' own.
               {kFrom / 1024 * 1024, kFrom / 1024 * 1024 + 16 * 4096, 16, false},
               {kEarliest, kLatest, 1000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from - kFrom) + " to " + std::to_string(c.to - kFrom) + " in " +
                 std::to_string(c.buckets));
    expectReference({{c.from, c.to}, {7, 31, 13}, c.buckets, c.cleanOnly});
  }
}

TEST_F(ChannelSeriesTest, AnArchiveOfTheVersionBeforeIsSummedUpWhenOpened) {
  // Dropping the summaries and setting user_version to 2 makes the file look like the version
  // before, whose summaries must be built when it is opened.
  runSql(folder_ / "archive.sqlite", "DROP TABLE frame_blocks; PRAGMA user_version = 2");
  Archive opened(folder_ / "archive.sqlite");
  EXPECT_EQ(opened.stats().frames, 12000u);
  expectReference({{kFrom + 333, kFrom + 7 * 12000 - 5}, {7, 31}, 19, false});
}

TEST_F(ChannelSeriesTest, ADamagedSummaryIsToldWhenReadAndMadeAgainWhenAddedTo) {
  const SeriesRequest wide{{kFrom + 333, kFrom + 7 * 12000 - 5}, {7}, 7, false};
  const UtcSeconds t = kFrom + 7 * 2000;  // a clean frame's
  // The query implies that a frame's id holds its reception second above bit 29. The summary bytes
  // of t's block are damaged and the frame at t is deleted, so only adding it again can bring the
  // sums back.
  runSql(folder_ / "archive.sqlite",
         "UPDATE frame_blocks SET channels = x'ff' WHERE block = " + std::to_string(blockKeyOf(t, true)) +
             "; DELETE FROM frames WHERE id >> 29 = " + std::to_string(t));
  try {
    readChannelSeries(archive_, wide);
    ADD_FAILURE() << "a damaged summary was read";
  } catch (const ArchiveError& error) {
    // Reading must refuse the damaged block rather than return wrong sums.
    EXPECT_NE(std::string(error.what()).find("is damaged"), std::string::npos) << error.what();
  }
  FrameAdder adder(archive_, Source::Recording, ReceptionClock(std::nullopt, 0));
  // Adding the deleted frame again must rebuild its block's summary, after which the sums match
  // the reference again.
  adder.heardLine(lines_[2000], t, 700, 1);
  adder.finish();
  expectReference(wide);
}

TEST_F(ChannelSeriesTest, ChannelsWithoutValuesAndEmptyRangesGiveEmptyBuckets) {
  // None of the channels 1, 10, 0 and 32 is expected to yield a value.
  const std::vector<ChannelSeries> series =
      readChannelSeries(archive_, {{kFrom, kFrom + 86400}, {1, 10, 0, 32}, 10, false});
  for (const ChannelSeries& one : series) {
    for (const Bucket& bucket : one.buckets) EXPECT_EQ(bucket.count, 0u) << one.channel;
  }
  // A range that runs backwards still gives the requested number of buckets, all empty, while
  // asking for 0 buckets gives none.
  const std::vector<ChannelSeries> backwards = readChannelSeries(archive_, {{kFrom + 10, kFrom}, {7}, 10, false});
  EXPECT_EQ(backwards[0].buckets.size(), 10u);
  EXPECT_EQ(readChannelSeries(archive_, {{kFrom, kFrom + 10}, {7}, 0, false})[0].buckets.size(), 0u);
}

}  // namespace
}  // namespace quorvik1::archive
