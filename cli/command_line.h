#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "listening/limits.h"
#include "tools/calibration_conversion.h"

namespace quorvik1::cli {

enum class OutputFormat { Table, Csv, Json, Jsonl };

inline constexpr std::string_view kStandardInput = "-";

struct DecodeRequest {
  std::string input{kStandardInput};
  OutputFormat format = OutputFormat::Table;
  bool cleanOnly = false;  // leave out frames whose line has a finding
};

struct ListenRequest {
  std::string input{kStandardInput};
  std::optional<OutputFormat> frames;  // none: the heard text
  double rate = listening::kDefaultRawRate;  // of raw audio on standard input
  std::optional<double> tone;
  std::optional<double> wpm;
};

struct MatrixRequest {
  bool asSpreadsheet = false;
};

struct ConvertRequest {
  std::string spreadsheet = kDefaultSpreadsheet;
  std::string lookupFile = kDefaultLookupFile;
};

struct HelpRequest {};
struct VersionRequest {};

// A command line we cannot follow; message is one line without the program
// name.
struct UsageError {
  std::string message;
};

using Request =
    std::variant<HelpRequest, VersionRequest, DecodeRequest, ListenRequest, MatrixRequest, ConvertRequest, UsageError>;

// The arguments after the program name.
Request ParseCommandLine(std::span<const std::string_view> arguments);

// What --help prints.
std::string Usage();

}  // namespace quorvik1::cli
