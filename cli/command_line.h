#pragma once

#include <cstdint>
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

// Where UDP audio is listened for.
struct UdpAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7355;
};

struct ListenRequest {
  std::string input{kStandardInput};
  std::optional<UdpAddress> udp;      // instead of the input
  std::optional<std::string> sender;  // with udp: the one address heard
  std::optional<std::string> device;  // a sound card's id, or "default", instead of the input
  bool listDevices = false;           // only list the sound cards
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

extern const std::string_view kUsage;

}  // namespace quorvik1::cli
