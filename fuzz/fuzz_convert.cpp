// The spreadsheet conversion, through real files in a folder of this
// process's own, against a plain reading of the rules: lines end at LF (a CR
// before it goes with it), fields are cut at every ";", each field from the
// eleventh on makes one lookup line, and a line of exactly 12 fields stops
// the conversion with the lines before it kept.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/calibration_conversion.h"

namespace {

using quorvik1::fuzz::require;
namespace fs = std::filesystem;

struct Expected {
  std::string output;
  std::uint64_t lookupLines = 0;
  std::optional<std::uint64_t> failedLine;  // 0: the spreadsheet is empty
};

Expected plainConversion(std::string_view spreadsheet) {
  Expected expected;
  if (spreadsheet.empty()) {
    expected.failedLine = 0;
    return expected;
  }
  std::uint64_t lineNumber = 0;
  while (!spreadsheet.empty()) {
    const std::size_t end = spreadsheet.find('\n');
    std::string_view line = spreadsheet.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    const auto fields = quorvik1::fuzz::split(line, ";");
    if (fields.size() == 12) {
      expected.failedLine = lineNumber;
      return expected;
    }
    for (std::size_t i = 11; i < fields.size(); ++i) {
      expected.output += "If Matrix = C_" + std::string(fields[12]) + std::to_string(i - 11) + " Then Ret = \"" +
                         std::string(fields[i]) + "\"\r\n";
      ++expected.lookupLines;
    }
    if (end == std::string_view::npos) break;
    spreadsheet.remove_prefix(end + 1);
  }
  return expected;
}

// A folder of this process's own, under TMPDIR.
const fs::path& workFolder() {
  static const fs::path folder = fs::temp_directory_path() / ("quorvik1-fuzz-convert-" + std::to_string(getpid()));
  return folder;
}

void removeWorkFolder() {
  std::error_code ignored;
  fs::remove_all(workFolder(), ignored);
}

// Registered after the path exists, so it runs before the path is destroyed.
void prepareWorkFolder() {
  static const bool prepared = [] {
    fs::create_directories(workFolder());
    return std::atexit(removeWorkFolder) == 0;
  }();
  (void)prepared;
}

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view spreadsheet(reinterpret_cast<const char*>(data), size);
  prepareWorkFolder();
  const fs::path input = workFolder() / "quorvik_const.csv";
  const fs::path output = workFolder() / "constants.txt";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(spreadsheet.data(), static_cast<std::streamsize>(spreadsheet.size()));
    require(out.good(), "cannot write the spreadsheet to the work folder");
  }
  // Left over from the previous input: the conversion must replace it.
  std::ofstream(output, std::ios::binary | std::ios::trunc) << "stale\r\n";

  const quorvik1::ConversionResult result = quorvik1::convertCalibrationFile(input.string(), output.string());
  const Expected expected = plainConversion(spreadsheet);

  require(readWhole(output) == expected.output, "the lookup lines differ from the plain rules");
  if (expected.failedLine) {
    require(!result.ok(), "a failing spreadsheet is reported as converted");
    require(result.failure->line == *expected.failedLine, "the failure names the wrong line");
    require(!result.message().empty(), "a failure comes without a message");
  } else {
    require(result.ok(), "a good spreadsheet is reported as failed");
    require(result.lookupLinesWritten == expected.lookupLines, "the count of lookup lines is wrong");
  }
  return 0;
}
