// limits.ini read and written again: every problem names a line of the file,
// no range in use is upside down, and the file the dialog saves reads back
// to the very limits it was given, with no problem but ranges that were
// upside down to begin with; saving that file once more changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoding/channel_map.h"
#include "fuzz/fuzz_check.h"
#include "limits/limits_file.h"

namespace {

using quorvik1::fuzz::require;

std::uint64_t lineCount(std::string_view text) {
  std::uint64_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

// "line N: ", N from 1 to the file's last line.
bool namesALineOf(const std::string& problem, std::uint64_t lineCount) {
  if (problem.rfind("line ", 0) != 0) return false;
  const std::size_t colon = problem.find(": ");
  if (colon == std::string::npos) return false;
  const std::uint64_t line = std::stoull(problem.substr(5, colon - 5));
  return line >= 1 && line <= lineCount;
}

std::size_t upsideDownRanges(const quorvik1::Limits& limits) {
  std::size_t count = 0;
  for (const quorvik1::ChannelInfo& channel : quorvik1::kChannelMap) {
    if (channel.kind != quorvik1::ChannelKind::Value) continue;
    for (const auto& range : {limits.channel(channel.number).warning, limits.channel(channel.number).alarm}) {
      count += range.low && range.high && *range.low > *range.high;
    }
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quorvik1::LimitsReading reading = quorvik1::readLimits(text);
  for (const std::string& problem : reading.problems) {
    require(namesALineOf(problem, lineCount(text)), "a problem names no line of the file");
  }
  require(upsideDownRanges(reading.usable) == 0, "an upside-down range is in use");

  const std::string saved = quorvik1::limitsFileText(text, reading.written);
  const quorvik1::LimitsReading again = quorvik1::readLimits(saved);
  require(again.written == reading.written, "the saved file reads back to other limits");
  require(again.problems.size() == upsideDownRanges(reading.written), "the saved file has problems of its own");
  require(quorvik1::limitsFileText(saved, reading.written) == saved, "saving the saved file changes it");
  return 0;
}
