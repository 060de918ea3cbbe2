#include "cli/command_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "cli/command_error.h"
#include "listening/limits.h"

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

// The options that take a value, per command, and what the value is.
struct ValueOption {
  std::string_view command;
  std::string_view name;
  std::string_view value;
};
constexpr std::array<ValueOption, 5> kValueOptions{{
    {"decode", kFormatOption, "table, csv, json or jsonl"},
    {"listen", kFormatOption, "text, table, csv, json or jsonl"},
    {"listen", "--rate", "the sample rate in Hz"},
    {"listen", "--tone", "the tone in Hz"},
    {"listen", "--wpm", "the speed in words per minute"},
}};

using listening::Limits;

// "300", for limits and defaults, which are whole numbers.
std::string Whole(double number) { return std::to_string(std::lround(number)); }

// "from 100 to 3500 Hz"
std::string FromTo(const Limits& limits, std::string_view unit) {
  return "from " + Whole(limits.lowest) + " to " + Whole(limits.highest) + " " + std::string(unit);
}

// "300-3000 Hz"
std::string Span(const Limits& limits, std::string_view unit) {
  return Whole(limits.lowest) + "-" + Whole(limits.highest) + " " + std::string(unit);
}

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

// The value option that word names (alone or as name=value) for command.
const ValueOption* ValueOptionFor(std::string_view command, std::string_view word) {
  for (const ValueOption& option : kValueOptions) {
    if (option.command != command || !word.starts_with(option.name)) continue;
    if (word.size() == option.name.size() || word[option.name.size()] == '=') return &option;
  }
  return nullptr;
}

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
    } else if (const ValueOption* option = ValueOptionFor(command, word)) {
      if (word.size() > option->name.size()) {
        result.options.emplace_back(option->name, word.substr(option->name.size() + 1));
      } else if (i + 1 == words.size()) {
        result.error = std::string(option->name) + " needs a value: " + std::string(option->value);
        return result;
      } else {
        result.options.emplace_back(option->name, words[++i]);
      }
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

std::optional<double> NumberIn(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

Request ParseListen(const CommandWords& words) {
  ListenRequest request;
  bool rateGiven = false;
  for (const auto& [name, value] : words.options) {
    if (name == kFormatOption) {
      if (*value == "text") {
        request.frames.reset();
        continue;
      }
      const std::optional<OutputFormat> format = FormatNamed(*value);
      if (!format) return UsageError{"unknown format " + Quoted(*value) + ": choose text, table, csv, json or jsonl"};
      request.frames = *format;
      continue;
    }
    const std::optional<double> number = NumberIn(*value);
    if (name == "--rate") {
      // Zero and the like are bad audio rather than a bad command line.
      if (!number) return UsageError{"--rate needs the sample rate in Hz, not " + Quoted(*value)};
      request.rate = *number;
      rateGiven = true;
    } else if (name == "--tone") {
      if (!number || !listening::kSetTone.holds(*number)) {
        return UsageError{"--tone needs a tone " + FromTo(listening::kSetTone, "Hz") + ", not " + Quoted(*value)};
      }
      request.tone = *number;
    } else if (name == "--wpm") {
      if (!number || !listening::kSetWpm.holds(*number)) {
        return UsageError{"--wpm needs a speed " + FromTo(listening::kSetWpm, "words per minute") + ", not " +
                          Quoted(*value)};
      }
      request.wpm = *number;
    }
  }
  if (words.files.size() > 1) return TooManyFiles("listen", words.files[1]);
  if (!words.files.empty()) request.input = words.files[0];
  if (rateGiven && request.input != kStandardInput) {
    return UsageError{"--rate is for raw audio on standard input; a sound file gives its own rate"};
  }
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

std::string Usage() {
  return R"(Usage:
  quorvik1 decode [FILE|-] [--format table|csv|json|jsonl] [--clean-only]
  quorvik1 listen [FILE|-] [--rate HZ] [--tone HZ] [--wpm N] [--format text|table|csv|json|jsonl]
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
             --format json    one object holding every frame, streamed:
                              "frames" first, "frame_count" after them
             --format jsonl   one object per frame, one frame per line;
                              both with "quality": {"clean", "findings"}
             --clean-only     leaves out frames whose line is suspect; line
                              and frame numbers stay those of the input
           On a terminal, a last line on standard error counts the frames
           and the suspect ones.
  listen   Hears the Morse beacon in audio: a sound file (WAV, FLAC,
           Ogg/Vorbis, ...; channels are mixed), or raw signed 16-bit
           little-endian mono samples on standard input when FILE is "-" or
           left out, as arecord -t raw -f S16_LE -c 1 and SDR programs write
           them. Writes each transmission as one line of text as soon as it
           has ended; with --format table, csv, json or jsonl, the frames of
           the beacon lines heard, as decode writes them.
             --rate HZ    sample rate of the raw input (default )" +
         Whole(listening::kDefaultRawRate) + R"()
             --tone HZ    the beacon's pitch (found in )" +
         Span(listening::kSearchedTone, "Hz") + R"( if not given)
             --wpm N      its speed (found in )" +
         Span(listening::kFoundWpm, "WPM") + R"( if not given)
  matrix   Prints the calibration matrix as its 646 lookup lines; with --csv,
           as the calibration spreadsheet.
  convert  Turns the calibration spreadsheet CSV (default quorvik_const.csv)
           into lookup lines written to OUT (default constants.txt).

Exit status: 0 when all went well, 1 when a file or the audio could not be
read, written or converted (what was decoded until then is written), 2 when
the command line is wrong.

Examples:
  quorvik1 decode pass-2017-06-05.txt --format csv > frames.csv
  arecord -t raw -f S16_LE -c 1 -r )" +
         Whole(listening::kDefaultRawRate) + R"( | quorvik1 listen --format jsonl
)";
}

Request ParseCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return UsageError{"no command given; try 'quorvik1 --help'"};
  const std::string_view command = arguments[0];
  if (IsHelp(command) || command == "help") return HelpRequest{};
  if (command == "--version") return VersionRequest{};

  using Parser = Request (*)(const CommandWords&);
  constexpr std::array<std::pair<std::string_view, Parser>, 4> kCommands{{
      {"decode", ParseDecode},
      {"listen", ParseListen},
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
  return UsageError{"unknown command " + Quoted(command) + ": choose decode, listen, matrix or convert"};
}

}  // namespace quorvik1::cli
