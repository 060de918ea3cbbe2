// The decoder on the largest texts it meets: a million-line paste, decoded
// whole as the window does on every change, and single lines of 50 MB built
// to make the tag search, the blank skipping and the time label work hardest.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "decoding/frame_store.h"
#include "tests/robustness/large_text.h"

namespace {

using namespace quorvik1;

constexpr const char* kExampleLine = "12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";

// One line in four a beacon line, the rest a Morse decoder's chatter.
const std::string& millionLineText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < 1'000'000; ++i) {
      t += i % 4 == 0 ? kExampleLine : "CQ CQ DE DK3XY K 5NN TU 73 EE";
      t += "\r\n";
    }
    return t;
  }();
  return text;
}

void decode(benchmark::State& state, const std::string& text) {
  auto store = std::make_unique<FrameStore>();
  for (auto _ : state) {
    store->DecodeBeaconText(text);
    benchmark::DoNotOptimize(store->FrameCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_DecodeBeaconText_MillionLines(benchmark::State& state) {
  decode(state, millionLineText());
  state.counters["lines/s"] =
      benchmark::Counter(1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeBeaconText_MillionLines)->Unit(benchmark::kMillisecond);

// The 50 MB lines: where the bulk of the line stands and what it is made of.
struct LongLine {
  const char* name;
  std::string_view head, filler, tail;
};
constexpr LongLine kLongLines[] = {
    {"junk_after_payload", kExampleLine, "xQ qU :", ""},
    {"near_tags_before_tag", "", "qUORVIK quorvi QUORVIK2 ", kExampleLine},
    {"blanks_inside_tag", "12:34:56 Q", " ", "UORVIK1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P"},
    {"blanks_before_colon", "12", " ", ":34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P"},
    {"q_bytes_no_tag", "", "Q", ""},
    {"ill_formed_utf8_no_tag", "", "\xE2\x82\xFFq", ""},
};

void BM_DecodeBeaconText_FiftyMegabyteLine(benchmark::State& state) {
  const LongLine& shape = kLongLines[state.range(0)];
  state.SetLabel(shape.name);
  const std::string line = std::string(shape.head) + repeated(shape.filler, kFiftyMegabytes) + std::string(shape.tail);
  decode(state, line);
}
BENCHMARK(BM_DecodeBeaconText_FiftyMegabyteLine)
    ->DenseRange(0, std::size(kLongLines) - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
