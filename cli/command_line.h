#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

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
  double rate = 48000;                 // of raw audio on standard input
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

struct UploadRequest {
  std::optional<std::string> archive;  // none: the default archive
  std::optional<std::string> url;      // none: the station's
  double timeoutSeconds = 30;          // per request
  bool dryRun = false;
  bool includeSuspect = false;
  bool retryRejected = false;
};

struct HelpRequest {};
struct VersionRequest {};

// A command line we cannot follow; message is one line without the program
// name.
struct UsageError {
  std::string message;
};

using Request =
    std::variant<HelpRequest, VersionRequest, DecodeRequest, ListenRequest, MatrixRequest, ConvertRequest,
                 UploadRequest, UsageError>;

// The arguments after the program name.
Request ParseCommandLine(std::span<const std::string_view> arguments);

extern const std::string_view kUsage;

}  // namespace quorvik1::cli
