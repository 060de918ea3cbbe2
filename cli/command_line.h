#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "archive/archive.h"
#include "archive/utc_time.h"
#include "listening/limits.h"
#include "tools/calibration_conversion.h"

namespace quorvik1::cli {

enum class OutputFormat { Table, Csv, Json, Jsonl };

inline constexpr std::string_view kStandardInput = "-";

// Which archive a command adds to or reads: the one given with --archive,
// else the default one under $XDG_DATA_HOME.
struct ArchiveChoice {
  std::optional<std::string> path;
};

struct DecodeRequest {
  std::string input{kStandardInput};
  OutputFormat format = OutputFormat::Table;
  bool cleanOnly = false;  // leave out frames whose line has a finding
  bool store = false;      // add every beacon line to the archive too
  ArchiveChoice archive;
};

// Where UDP audio is listened for.
struct UdpAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7355;
};

struct ListenRequest {
  std::string input{kStandardInput};
  std::optional<UdpAddress> udp;             // instead of the input
  std::optional<std::string> sender;         // with udp: the one address heard
  std::optional<std::string> device;         // a sound card's id, or "default", instead of the input
  bool listDevices = false;                  // only list the sound cards
  std::optional<OutputFormat> frames;        // none: the heard text
  double rate = listening::kDefaultRawRate;  // of raw audio on standard input
  std::optional<double> tone;
  std::optional<double> wpm;
  bool store = false;   // add every beacon line heard to the archive
  bool upload = false;  // share what is stored as it arrives
  ArchiveChoice archive;
};

struct ArchiveAddRequest {
  std::string input{kStandardInput};
  std::optional<archive::CivilDate> date;  // the day of bare time labels
  ArchiveChoice archive;
};

struct ArchiveExportRequest {
  archive::TimeRange range;
  bool cleanOnly = false;
  bool outOfLimits = false;                 // only frames with a value outside its alarm range
  OutputFormat format = OutputFormat::Csv;  // csv or jsonl
  ArchiveChoice archive;
};

struct ArchiveStatsRequest {
  ArchiveChoice archive;
};

struct MatrixRequest {
  bool asSpreadsheet = false;
};

struct ConvertRequest {
  std::string spreadsheet = kDefaultSpreadsheet;
  std::string lookupFile = kDefaultLookupFile;
};

struct UploadRequest {
  ArchiveChoice archive;
  std::optional<std::string> url;  // none: the station's
  double timeoutSeconds = 30;      // per request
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

using Request = std::variant<HelpRequest, VersionRequest, DecodeRequest, ListenRequest, MatrixRequest, ConvertRequest,
                             ArchiveAddRequest, ArchiveExportRequest, ArchiveStatsRequest, UploadRequest, UsageError>;

// The arguments after the program name.
Request parseCommandLine(std::span<const std::string_view> arguments);

// What --help prints.
std::string usage();

}  // namespace quorvik1::cli
