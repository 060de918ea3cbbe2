// What the long-term chart asks of the archive: one channel's values over
// 500,000 frames, bucketed into 1,000 min/max/mean points (goal: <= 100 ms),
// from the summaries of blocks of time and the frames of the blocks a
// bucket's edge cuts. Beside it a road not taken, values stored in each row
// and every row read, with what each costs on disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "archive/channel_series.h"
#include "archive/frame_adder.h"
#include "decoding/frame_decoder.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace quorvik1;
using namespace quorvik1::archive;

constexpr int kFrames = 500'000;
constexpr UtcSeconds kFrom = 1'790'000'000;
constexpr int kSecondsApart = 6;

std::string beacon(int n) {
  // The index (n * 7 + k * 13) % 34 picks from the 34 characters of kSymbols. Each frame gets a
  // repeatable 31-symbol payload, so both archives hold the same lines.
  static constexpr std::string_view kSymbols = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789";
  std::string line = "12:34:56 QUORVIK1 ";
  for (int k = 0; k < 31; ++k) line += kSymbols[static_cast<std::size_t>((n * 7 + k * 13) % 34)];
  return line;
}

std::uintmax_t bytesOnDisk(const std::filesystem::path& path) {
  std::uintmax_t bytes = std::filesystem::file_size(path);
  std::error_code none;
  // A missing -wal file sets none instead of throwing, and then only the main file counts.
  const auto wal = std::filesystem::file_size(path.string() + "-wal", none);
  return bytes + (none ? 0 : wal);
}

// Both archives, made once for every benchmark.
struct Archives {
  Archives() {
    {
      // Scoped so that the adder finishes and the archive closes before the second database is
      // built.
      Archive archive(summarized);
      FrameAdder adder(archive, Source::Live, ReceptionClock(std::nullopt, 0));
      for (int n = 0; n < kFrames; ++n) adder.heardLine(beacon(n), kFrom + kSecondsApart * n, 700, 5);
      adder.finish();
    }
    makeStoredValues();
  }

  // The same rows plus every value channel as a blob of 25 doubles.
  void makeStoredValues() {
    sqlite3* db = nullptr;
    sqlite3_open(storedValues.c_str(), &db);
    // One open transaction around every insert, committed once at the end, keeps building 500,000
    // rows quick.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; CREATE TABLE frames (id INTEGER PRIMARY KEY, line BLOB NOT NULL,"
                 " source INTEGER NOT NULL, clean INTEGER NOT NULL, tone REAL, confidence REAL, vals BLOB NOT NULL);"
                 " BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Only id, line and vals change from row to row; the other columns are the same literals for
    // every frame.
    sqlite3_prepare_v2(db, "INSERT INTO frames VALUES (?, ?, 3, 1, 700, 5, ?)", -1, &insert, nullptr);
    TelemetryFrame frame;
    for (int n = 0; n < kFrames; ++n) {
      const std::string line = beacon(n);
      frame.clear();
      decodeBeaconLine(line, frame);
      // The id carries the reception time, which receivedOf reads back, so a time range becomes an
      // id range.
      sqlite3_bind_int64(insert, 1, preferredId(kFrom + kSecondsApart * n, line));
      sqlite3_bind_blob(insert, 2, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 3, &frame.Value[kFirstValueChannel], sizeof frame.Value, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  test::ScratchFolder folder;
  std::filesystem::path summarized = folder / "archive.sqlite";
  std::filesystem::path storedValues = folder / "stored-values.sqlite";
};

Archives& made() {
  // A function-local static: built on first use, once per run, and shared by all three benchmarks.
  static Archives archives;
  return archives;
}

void BM_ChannelSeries_500kFrames_1000Buckets(benchmark::State& state) {
  Archive archive(made().summarized);
  // Channel 7 in 1,000 buckets over the whole span: each bucket covers 3,000 seconds, or 500
  // frames.
  const SeriesRequest request{{kFrom, kFrom + kSecondsApart * kFrames}, {7}, 1000, false};
  for (auto _ : state) benchmark::DoNotOptimize(readChannelSeries(archive, request));
  // Measured once after the loop, with the WAL file counted in.
  state.counters["bytes_per_frame"] = static_cast<double>(bytesOnDisk(made().summarized)) / kFrames;
}
BENCHMARK(BM_ChannelSeries_500kFrames_1000Buckets)->Unit(benchmark::kMillisecond);

void BM_ChannelSeries_500kFrames_1000Buckets_FourChannels(benchmark::State& state) {
  Archive archive(made().summarized);
  const SeriesRequest request{{kFrom, kFrom + kSecondsApart * kFrames}, {7, 8, 9, 31}, 1000, false};
  for (auto _ : state) benchmark::DoNotOptimize(readChannelSeries(archive, request));
}
BENCHMARK(BM_ChannelSeries_500kFrames_1000Buckets_FourChannels)->Unit(benchmark::kMillisecond);

// The same buckets from values stored in the row: no decoding, every row
// read, a bigger file.
void BM_ChannelSeries_500kFrames_1000Buckets_StoredValues(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(made().storedValues.c_str(), &db);
  // A 1 GiB memory map lets SQLite read pages through the map instead of through read calls.
  sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, vals FROM frames WHERE id >= ? AND id < ? ORDER BY id", -1, &select, nullptr);
  const UtcSeconds to = kFrom + kSecondsApart * kFrames;
  for (auto _ : state) {
    std::vector<Bucket> buckets(1000);
    // The times [kFrom, to) become the ids [firstIdOf(kFrom), firstIdOf(to)), so the last frame
    // before `to` is included and none at `to`.
    sqlite3_bind_int64(select, 1, firstIdOf(kFrom));
    sqlite3_bind_int64(select, 2, firstIdOf(to));
    while (sqlite3_step(select) == SQLITE_ROW) {
      const UtcSeconds t = receivedOf(sqlite3_column_int64(select, 0));
      double value = 0;
      // Only the blob's first double goes into the buckets.
      std::memcpy(&value, sqlite3_column_blob(select, 1), sizeof value);
      // The bucket comes from the offset in time. For example, a frame at kFrom + 2,999,994 gives
      // 2,999,994 * 1000 / 3,000,000 = 999, the last bucket; `to` itself is excluded by the query.
      Bucket& b = buckets[static_cast<std::size_t>((t - kFrom) * 1000 / (to - kFrom))];
      b.min = std::min(b.min, value);
      b.max = std::max(b.max, value);
      b.mean += value;
      ++b.count;
    }
    // Reset so that the next iteration can rebind and run the same query again.
    sqlite3_reset(select);
    benchmark::DoNotOptimize(buckets);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["bytes_per_frame"] = static_cast<double>(bytesOnDisk(made().storedValues)) / kFrames;
}
BENCHMARK(BM_ChannelSeries_500kFrames_1000Buckets_StoredValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
