// How much the decoder costs: on every keystroke of the window (the whole
// text again), and over a year of logged beacons in batch, beside grep.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "decoding/frame_decoder.h"
#include "decoding/frame_store.h"
#include "decoding/line_verdict.h"
#include "decoding/long_line_decoder.h"
#include "decoding/symbol_alphabet.h"
#include "tests/robustness/large_text.h"

namespace {

using namespace quorvik1;

std::string randomBeacon(std::mt19937& random, int minute) {
  std::string line = "12:" + std::to_string(10 + minute % 50) + ":07 QUORVIK1 ";
  std::uniform_int_distribution<int> symbol(0, kSymbolCount - 1);
  for (int i = 0; i < 31; ++i) {
    line += kSymbolAlphabet[symbol(random)];
    if (i % 6 == 5) line += ' ';
  }
  return line;
}

// A text of `lines` lines, `beacons` of them beacon lines spread evenly,
// the rest the chatter a Morse decoder writes between beacons.
std::string mixedText(int lines, int beacons) {
  std::mt19937 random(42);
  std::string text;
  const int every = beacons ? lines / beacons : lines + 1;
  for (int i = 0; i < lines; ++i) {
    text += (beacons && i % every == 0 && i / every < beacons) ? randomBeacon(random, i)
                                                               : "CQ CQ DE HB9XYZ K E E TT 5NN " + std::to_string(i);
    if (i + 1 < lines) text += "\r\n";
  }
  return text;
}

void BM_DecodeBeaconText_Keystroke(benchmark::State& state) {
  const std::string text = mixedText(32'767, 150);
  FrameStore store;
  for (auto _ : state) {
    store.DecodeBeaconText(text);
    benchmark::DoNotOptimize(store.FrameCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeBeaconText_Keystroke)->Unit(benchmark::kMicrosecond);

void BM_DecodeBeaconText_HundredBeacons(benchmark::State& state) {
  const std::string text = mixedText(100, 100);
  FrameStore store;
  for (auto _ : state) {
    store.DecodeBeaconText(text);
    benchmark::DoNotOptimize(store.FrameCount());
  }
}
BENCHMARK(BM_DecodeBeaconText_HundredBeacons)->Unit(benchmark::kMicrosecond);

// The batch case: a 1,000,000-line log, half of it beacon lines, CR LF.
const std::filesystem::path& millionLineLog() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "quorvik1-bench-million.log";
    std::mt19937 random(7);
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 1'000'000; ++i) {
      out << (i % 2 ? randomBeacon(random, i) : "CQ CQ DE HB9XYZ K E E TT 5NN " + std::to_string(i)) << "\r\n";
    }
    return file;
  }();
  return path;
}

// Reads the log in blocks into one reused buffer, as a streaming reader
// (and grep) does, and hands each complete line, without its CR LF, to onLine.
template <typename OnLine>
void forEachLogLine(const std::filesystem::path& path, OnLine&& onLine) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string buffer(1 << 20, '\0');
  std::size_t kept = 0;
  while (true) {
    const std::size_t read = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
    const std::size_t filled = kept + read;
    std::size_t start = 0;
    while (const void* lf = std::memchr(buffer.data() + start, '\n', filled - start)) {
      const std::size_t end = static_cast<const char*>(lf) - buffer.data();
      std::string_view line(buffer.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      onLine(line);
      start = end + 1;
    }
    kept = filled - start;
    std::memmove(buffer.data(), buffer.data() + start, kept);
    if (read == 0) break;
  }
  if (kept) onLine(std::string_view(buffer.data(), kept));
  std::fclose(file);
}

// Reading the file is part of both sides, as grep reads it too.
void BM_DecodeBeaconLine_MillionLineLog(benchmark::State& state) {
  const auto& path = millionLineLog();
  TelemetryFrame frame;
  for (auto _ : state) {
    std::int64_t beacons = 0;
    forEachLogLine(path, [&](std::string_view line) {
      frame.clear();
      beacons += decodeBeaconLine(line, frame);
      benchmark::DoNotOptimize(frame);
    });
    if (beacons != 500'000) state.SkipWithError("wrong beacon count");
  }
}
BENCHMARK(BM_DecodeBeaconLine_MillionLineLog)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the verdict on every beacon line, as the command line gives
// it: the shape gathered while decoding, then judged.
void BM_DecodeAndJudgeBeaconLine_MillionLineLog(benchmark::State& state) {
  const auto& path = millionLineLog();
  TelemetryFrame frame;
  LineShape shape;
  LineVerdict verdict;
  for (auto _ : state) {
    std::int64_t beacons = 0;
    std::int64_t suspect = 0;
    forEachLogLine(path, [&](std::string_view line) {
      frame.clear();
      if (!decodeBeaconLine(line, frame, shape)) return;
      ++beacons;
      judgeLine(shape, verdict);
      suspect += !verdict.clean();
      benchmark::DoNotOptimize(frame);
    });
    if (beacons != 500'000 || suspect != 0) state.SkipWithError("wrong beacon or suspect count");
  }
}
BENCHMARK(BM_DecodeAndJudgeBeaconLine_MillionLineLog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCount_MillionLineLog(benchmark::State& state) {
  const std::string command =
      "grep -c QUORVIK1 " + millionLineLog().string() + " > " + millionLineLog().string() + ".count";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("grep failed");
  }
}
BENCHMARK(BM_GrepCount_MillionLineLog)->Unit(benchmark::kMillisecond)->UseRealTime();

// A line too long to hold, handed over in 1 MiB pieces as the command line
// does: 50 MB of chatter before the tag, so every character goes through
// the character-by-character reader, in ASCII and in mixed UTF-8 with
// ill-formed bytes among it.
void BM_LongLineDecoder_FiftyMegabytesBeforeTheTag(benchmark::State& state) {
  const std::string_view filler =
      state.range(0) == 0 ? "CQ CQ DE HB9XYZ K 5NN " : "\xC3\xA4 \xE2\x82\xAC\xFF:q\xF0\x9F\x9B\xB0\xE2\x82 ";
  state.SetLabel(state.range(0) == 0 ? "ascii" : "utf8");
  const std::string line = repeated(filler, kFiftyMegabytes) + "12:34 QUORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
  constexpr std::size_t kPiece = 1 << 20;
  LongLineDecoder decoder;
  TelemetryFrame frame;
  for (auto _ : state) {
    for (std::size_t pos = 0; pos < line.size(); pos += kPiece)
      decoder.feed(std::string_view(line).substr(pos, kPiece));
    if (!decoder.finish(frame)) state.SkipWithError("no beacon found");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_LongLineDecoder_FiftyMegabytesBeforeTheTag)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
