// The History window over a year at one frame a minute (525,600 frames):
// the chart of one channel read from the archive and painted should take at
// most 100 ms, and a redraw when a frame arrives live at most 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPixmap>

#include "archive/channel_series.h"
#include "historywindow/history_window.h"
#include "historywindow/long_term_chart.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/synthetic_archive.h"

namespace {

using quorvik1::archive::UtcSeconds;

constexpr UtcSeconds kYearStart = 1767225600;  // 2026-01-01T00:00:00Z
constexpr long kMinutesOfYear = 365L * 24 * 60;
constexpr int kFromToSpan = 5;

// One archive for every benchmark of the run: made once, it takes a while.
const std::filesystem::path& yearArchive() {
  static const quorvik1::test::ScratchFolder folder;
  static const std::filesystem::path path = [] {
    const std::filesystem::path file = folder.path() / "year.sqlite";
    quorvik1::archive::Archive archive(file);
    quorvik1::test::addFrameEveryMinute(archive, kYearStart, kMinutesOfYear);
    return file;
  }();
  return path;
}

// The window over the whole year, as the operator would set it, on screen.
std::unique_ptr<quorvik1::HistoryWindow> yearWindow() {
  auto window = std::make_unique<quorvik1::HistoryWindow>(yearArchive());
  window->resize(1100, 560);
  window->show();
  window->spanChooser()->setCurrentIndex(kFromToSpan);
  window->fromEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(kYearStart, Qt::UTC));
  window->toEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(kYearStart + 370 * 86400L, Qt::UTC));
  QCoreApplication::processEvents();
  window->reload();
  return window;
}

// Data and paint: the archive's series of Battery Volt over the year, one
// bucket per pixel column, handed to the chart, and the chart painted.
void BM_YearOfOneChannelReadAndPainted(benchmark::State& state) {
  const auto window = yearWindow();
  quorvik1::LongTermChart& chart = *window->chart();
  quorvik1::archive::Archive archive(yearArchive());
  const quorvik1::BucketGrid grid = window->grid();
  for (auto _ : state) {
    chart.setSeries(grid, quorvik1::archive::readChannelSeries(archive, {grid.range, {7}, grid.buckets, false}));
    benchmark::DoNotOptimize(chart.grab());
  }
  state.counters["frames"] = static_cast<double>(chart.chartedFrames());
  state.counters["columns"] = grid.buckets;
  // What the archive's summaries cost on disk where frames are sparse.
  std::error_code noWal;
  const auto wal = std::filesystem::file_size(yearArchive().string() + "-wal", noWal);
  state.counters["bytes_per_frame"] =
      static_cast<double>(std::filesystem::file_size(yearArchive()) + (noWal ? 0 : wal)) / kMinutesOfYear;
}
BENCHMARK(BM_YearOfOneChannelReadAndPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paint alone: what a resize or a hover costs once the series are read.
void BM_YearOfOneChannelPainted(benchmark::State& state) {
  const auto window = yearWindow();
  quorvik1::LongTermChart& chart = *window->chart();
  for (auto _ : state) {
    chart.setLimits({});
    benchmark::DoNotOptimize(chart.grab());
  }
}
BENCHMARK(BM_YearOfOneChannelPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame arrives from another program (as the listener adds it), the
// window finds it on its poll, reads what is new and paints. The frame's
// own adding is not timed.
void BM_RedrawWhileFramesArriveLive(benchmark::State& state) {
  const auto window = yearWindow();
  quorvik1::archive::Archive other(yearArchive());
  UtcSeconds t = kYearStart + kMinutesOfYear * 60;
  long n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      quorvik1::archive::FrameAdder adder(other, quorvik1::archive::Source::Live,
                                          quorvik1::archive::ReceptionClock(std::nullopt, 0));
      adder.heardLine(quorvik1::test::syntheticBeacon(n++, t), t, 700, 1);
      adder.finish();
      t += 60;
    }
    state.ResumeTiming();
    window->followArchive();
    benchmark::DoNotOptimize(window->chart()->grab());
  }
}
BENCHMARK(BM_RedrawWhileFramesArriveLive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
