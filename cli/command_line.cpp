#include "cli/command_line.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "cli/command_error.h"

namespace quorvik1::cli {
namespace {

constexpr std::array<std::pair<std::string_view, OutputFormat>, 4> kFormatNames{{
    {"table", OutputFormat::Table},
    {"csv", OutputFormat::Csv},
    {"json", OutputFormat::Json},
    {"jsonl", OutputFormat::Jsonl},
}};

constexpr std::string_view kFormatOption = "--format";
constexpr std::string_view kCleanOnlyOption = "--clean-only";

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

std::optional<OutputFormat> FormatNamed(std::string_view name) {
  for (const auto& [formatName, format] : kFormatNames) {
    if (formatName == name) return format;
  }
  return std::nullopt;
}

// The words after a command, split into its options and its file names. A
// lone "-" is a file name (standard input), "--" ends the options.
struct CommandWords {
  std::vector<std::pair<std::string_view, std::optional<std::string_view>>> options;  // name, value
  std::vector<std::string_view> files;
  bool help = false;
  std::optional<std::string> error;
};

CommandWords SplitWords(std::string_view command, std::span<const std::string_view> words) {
  CommandWords result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (optionsEnded || word == kStandardInput || !word.starts_with('-')) {
      result.files.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (IsHelp(word)) {
      result.help = true;
    } else if (word == kFormatOption && command == "decode") {
      if (i + 1 == words.size()) {
        result.error = "--format needs a value: table, csv, json or jsonl";
        return result;
      }
      result.options.emplace_back(word, words[++i]);
    } else if (word.starts_with("--format=") && command == "decode") {
      result.options.emplace_back(kFormatOption, word.substr(kFormatOption.size() + 1));
    } else if (word == kCleanOnlyOption && command == "decode") {
      result.options.emplace_back(word, std::nullopt);
    } else if (word == "--csv" && command == "matrix") {
      result.options.emplace_back(word, std::nullopt);
    } else {
      result.error = "unknown option " + Quoted(word) + " for " + std::string(command);
      return result;
    }
  }
  return result;
}

Request TooManyFiles(std::string_view command, std::string_view extra) {
  return UsageError{"too many arguments for " + std::string(command) + ": " + Quoted(extra)};
}

Request ParseDecode(const CommandWords& words) {
  DecodeRequest request;
  for (const auto& [name, value] : words.options) {
    if (name == kCleanOnlyOption) {
      request.cleanOnly = true;
      continue;
    }
    const std::optional<OutputFormat> format = FormatNamed(*value);
    if (!format) return UsageError{"unknown format " + Quoted(*value) + ": choose table, csv, json or jsonl"};
    request.format = *format;
  }
  if (words.files.size() > 1) return TooManyFiles("decode", words.files[1]);
  if (!words.files.empty()) request.input = words.files[0];
  return request;
}

Request ParseMatrix(const CommandWords& words) {
  if (!words.files.empty()) return TooManyFiles("matrix", words.files[0]);
  return MatrixRequest{!words.options.empty()};
}

Request ParseConvert(const CommandWords& words) {
  ConvertRequest request;
  if (words.files.size() > 2) return TooManyFiles("convert", words.files[2]);
  if (words.files.size() > 0) request.spreadsheet = words.files[0];
  if (words.files.size() > 1) request.lookupFile = words.files[1];
  return request;
}

}  // namespace

const std::string_view kUsage = R"(Usage:
  quorvik1 decode [FILE|-] [--format table|csv|json|jsonl] [--clean-only]
  quorvik1 matrix [--csv]
  quorvik1 convert [CSV [OUT]]
  quorvik1 --help | --version

Decodes the CW (Morse) telemetry beacon of the Quorvik-1 CubeSat.

  decode   Reads the text a Morse decoder produced (FILE, or standard input
           when FILE is "-" or left out) and decodes every line that holds
           the beacon tag QUORVIK1 into one frame, in input order. Each
           frame carries a verdict on its line: clean, or what is wrong
           with it (no time label, a symbol outside the alphabet, symbols
           missing or too many, ...), so values built on a damaged line
           can be told apart.
             --format table   aligned, as the window shows values, with the
                              findings under each frame's heading (default)
             --format csv     one row per frame, with a header row; the
                              last column, Quality, holds the verdict
             --format json    one object holding every frame
             --format jsonl   one object per frame, one frame per line;
                              both with "quality": {"clean", "findings"}
             --clean-only     leaves out frames whose line is suspect; line
                              and frame numbers stay those of the input
           On a terminal, a last line on standard error counts the frames
           and the suspect ones.
  matrix   Prints the calibration matrix as its 646 lookup lines; with --csv,
           as the calibration spreadsheet.
  convert  Turns the calibration spreadsheet CSV (default quorvik_const.csv)
           into lookup lines written to OUT (default constants.txt).

Exit status: 0 when all went well, 1 when a file could not be read, written
or converted, 2 when the command line is wrong.

Example:
  quorvik1 decode pass-2017-06-05.txt --format csv > frames.csv
)";

Request ParseCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return UsageError{"no command given; try 'quorvik1 --help'"};
  const std::string_view command = arguments[0];
  if (IsHelp(command) || command == "help") return HelpRequest{};
  if (command == "--version") return VersionRequest{};

  using Parser = Request (*)(const CommandWords&);
  constexpr std::array<std::pair<std::string_view, Parser>, 3> kCommands{{
      {"decode", ParseDecode},
      {"matrix", ParseMatrix},
      {"convert", ParseConvert},
  }};
  for (const auto& [name, parse] : kCommands) {
    if (name != command) continue;
    const CommandWords words = SplitWords(name, arguments.subspan(1));
    if (words.error) return UsageError{*words.error};
    if (words.help) return HelpRequest{};
    return parse(words);
  }
  if (command.starts_with('-')) return UsageError{"unknown option " + Quoted(command) + "; try 'quorvik1 --help'"};
  return UsageError{"unknown command " + Quoted(command) + ": choose decode, matrix or convert"};
}

}  // namespace quorvik1::cli
