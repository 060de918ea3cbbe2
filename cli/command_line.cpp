/*
 * Turns the program's arguments into one Request. The first word, or the first two for archive's
 * commands, picks a parser; splitWords then sorts the remaining words into options, files and a
 * help flag using the kValueOptions and kFlags tables, and the parser checks values and
 * combinations, returning a UsageError at the first problem. Because splitWords accepts only
 * options listed for the command, each parser can rely on every option name it meets being its own
 * and on each value option carrying a value. usage builds the help text, filling in limits and
 * defaults from listening's constants.
 */
#include "cli/command_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "cli/command_error.h"
#include "frametext/text_format.h"
#include "listening/limits.h"
#include "sharing/upload_url.h"

namespace quorvik1::cli {
namespace {

// Looked up linearly by formatNamed; each parser then narrows which of these names it allows.
constexpr std::array<std::pair<std::string_view, OutputFormat>, 4> kFormatNames{{
    {"table", OutputFormat::Table},
    {"csv", OutputFormat::Csv},
    {"json", OutputFormat::Json},
    {"jsonl", OutputFormat::Jsonl},
}};

constexpr std::string_view kFormatOption = "--format";
constexpr std::string_view kCleanOnlyOption = "--clean-only";
constexpr std::string_view kOutOfLimitsOption = "--out-of-limits";

// The options that take a value, per command, and what the value is.
struct ValueOption {
  std::string_view command;
  std::string_view name;
  std::string_view value;
};
constexpr std::string_view kArchiveOption = "--archive";
constexpr std::string_view kArchiveValue = "the archive's file";
constexpr std::string_view kStoreOption = "--store";
constexpr std::string_view kTimeValue = "a time, YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss]Z (UTC)";
// An option is accepted only for a command it is listed with here. The same name for two commands
// is two entries, and the value text is what the "needs a value" error shows.
constexpr std::array<ValueOption, 19> kValueOptions{{
    {"decode", kFormatOption, "table, csv, json or jsonl"},
    {"decode", kArchiveOption, kArchiveValue},
    {"listen", kFormatOption, "text, table, csv, json or jsonl"},
    {"listen", "--rate", "the sample rate in Hz"},
    {"listen", "--tone", "the tone in Hz"},
    {"listen", "--wpm", "the speed in words per minute"},
    {"listen", kArchiveOption, kArchiveValue},
    {"archive add", "--date", "the day of the time labels, YYYY-MM-DD"},
    {"archive add", kArchiveOption, kArchiveValue},
    {"archive export", "--from", kTimeValue},
    {"archive export", "--to", kTimeValue},
    {"archive export", kFormatOption, "csv or jsonl"},
    {"archive export", kArchiveOption, kArchiveValue},
    {"listen", "--udp", "[HOST:]PORT to listen on"},
    {"listen", "--from", "the address of the one sender to hear"},
    {"listen", "--device", "a sound card's id (see --list-devices) or default"},
    {"upload", kArchiveOption, kArchiveValue},
    {"upload", "--url", "the server's address"},
    {"upload", "--timeout", "seconds to wait for each answer"},
}};
// ... and archive stats takes --archive too.
constexpr ValueOption kStatsArchiveOption{"archive stats", kArchiveOption, kArchiveValue};

// The options without a value, per command.
struct Flag {
  std::string_view command;
  std::string_view name;
};
// Flags match only as the whole word, so "--store=yes" falls through to the unknown option error.
constexpr std::array<Flag, 11> kFlags{{
    {"decode", kCleanOnlyOption},
    {"decode", kStoreOption},
    {"listen", kStoreOption},
    {"listen", "--list-devices"},
    {"matrix", "--csv"},
    {"archive export", kCleanOnlyOption},
    {"listen", "--upload"},
    {"upload", "--dry-run"},
    {"upload", "--include-suspect"},
    {"upload", "--retry-rejected"},
    {"archive export", kOutOfLimitsOption},
}};

using listening::Limits;

// "300", for limits and defaults, which are whole numbers.
std::string whole(double number) { return std::to_string(std::lround(number)); }

// "from 100 to 3500 Hz"
std::string fromTo(const Limits& limits, std::string_view unit) {
  // Both ends go through whole, so a limit such as 2.5 would print as 3.
  return "from " + whole(limits.lowest) + " to " + whole(limits.highest) + " " + std::string(unit);
}

// "300-3000 Hz"
std::string span(const Limits& limits, std::string_view unit) {
  return whole(limits.lowest) + "-" + whole(limits.highest) + " " + std::string(unit);
}

// Matched both in the command position and among a command's words.
bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

std::optional<OutputFormat> formatNamed(std::string_view name) {
  for (const auto& [formatName, format] : kFormatNames) {
    if (formatName == name) return format;
  }
  return std::nullopt;
}

// The words after a command, split into its options and its file names. A
// lone "-" is a file name (standard input), "--" ends the options.
struct CommandWords {
  // Options stay in command-line order, so a parser that assigns as it loops lets a repeated
  // option's last value win.
  std::vector<std::pair<std::string_view, std::optional<std::string_view>>> options;  // name, value
  std::vector<std::string_view> files;
  bool help = false;
  std::optional<std::string> error;
};

// The value option that word names (alone or as name=value) for command.
const ValueOption* valueOptionFor(std::string_view command, std::string_view word) {
  // "--archive=x.db" matches the name "--archive" because the next character is '=', while
  // "--archivex" does not match; command must be equal as well, so the same name never crosses
  // commands.
  const auto names = [&](const ValueOption& option) {
    return option.command == command && word.starts_with(option.name) &&
           (word.size() == option.name.size() || word[option.name.size()] == '=');
  };
  for (const ValueOption& option : kValueOptions) {
    if (names(option)) return &option;
  }
  return names(kStatsArchiveOption) ? &kStatsArchiveOption : nullptr;
}

bool isFlagOf(std::string_view command, std::string_view word) {
  for (const Flag& flag : kFlags) {
    if (flag.command == command && flag.name == word) return true;
  }
  return false;
}

CommandWords splitWords(std::string_view command, std::span<const std::string_view> words) {
  CommandWords result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // A lone "-" (kStandardInput) and any word not starting with '-' are files; after "--" every
    // word is a file, even "-x".
    if (optionsEnded || word == kStandardInput || !word.starts_with('-')) {
      result.files.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (isHelp(word)) {
      result.help = true;
    } else if (const ValueOption* option = valueOptionFor(command, word)) {
      // For "--date=2017-06-05" the name has 6 characters and the value starts at index 7;
      // "--date=" gives an empty value, which parsers check for themselves.
      if (word.size() > option->name.size()) {
        result.options.emplace_back(option->name, word.substr(option->name.size() + 1));
      } else if (i + 1 == words.size()) {
        result.error = std::string(option->name) + " needs a value: " + std::string(option->value);
        return result;
      } else {
        // The next word is taken whatever it looks like, so "--archive --store" makes "--store"
        // the archive's path.
        result.options.emplace_back(option->name, words[++i]);
      }
    } else if (isFlagOf(command, word)) {
      result.options.emplace_back(word, std::nullopt);
    } else {
      result.error = "unknown option " + inQuotes(word) + " for " + std::string(command);
      return result;
    }
  }
  return result;
}

Request tooManyFiles(std::string_view command, std::string_view extra) {
  return UsageError{"too many arguments for " + std::string(command) + ": " + inQuotes(extra)};
}

// Another archive than the default one, given to a command that does not
// touch the archive, is a mistake worth saying.
std::optional<UsageError> archiveWithoutStore(std::string_view command, bool store, const ArchiveChoice& archive) {
  // Returns nothing when the command stores or when no --archive was given.
  if (store || !archive.path) return std::nullopt;
  return UsageError{"--archive is for " + std::string(command) + " --store"};
}

Request parseDecode(const CommandWords& words) {
  DecodeRequest request;
  // splitWords lets through only decode's --clean-only, --store, --archive and --format, so the
  // fall-through below is --format and always has a value.
  for (const auto& [name, value] : words.options) {
    if (name == kCleanOnlyOption) {
      request.cleanOnly = true;
      continue;
    }
    if (name == kStoreOption) {
      request.store = true;
      continue;
    }
    if (name == kArchiveOption) {
      request.archive.path = *value;
      continue;
    }
    const std::optional<OutputFormat> format = formatNamed(*value);
    if (!format) return UsageError{"unknown format " + inQuotes(*value) + ": choose table, csv, json or jsonl"};
    request.format = *format;
  }
  // Only one input is read; the second file is named in the error.
  if (words.files.size() > 1) return tooManyFiles("decode", words.files[1]);
  if (!words.files.empty()) request.input = words.files[0];
  if (auto error = archiveWithoutStore("decode", request.store, request.archive)) return *error;
  return request;
}

// "[HOST:]PORT", with an IPv6 host in brackets.
std::optional<UdpAddress> udpAddressIn(std::string_view text) {
  UdpAddress address;
  // The last colon splits host from port, so "[::1]:7355" gives host "::1" and port 7355; "7355"
  // alone has no colon and leaves host as UdpAddress sets it.
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view host = text.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    // An empty host, as in ":7355", or leftover brackets, as in "[::1:7355", makes the whole
    // address invalid.
    if (host.empty() || host.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    address.host = host;
    text.remove_prefix(colon + 1);
  }
  unsigned port = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The number must use up all the text, so "7355x" is refused, and ports 0 and above 65535 are
  // refused too.
  if (error != std::errc() || stop != text.data() + text.size() || port == 0 || port > 65535) return std::nullopt;
  address.port = static_cast<std::uint16_t>(port);
  return address;
}

Request parseListen(const CommandWords& words) {
  ListenRequest request;
  bool rateGiven = false;
  for (const auto& [name, value] : words.options) {
    if (name == kStoreOption) {
      request.store = true;
      continue;
    }
    if (name == "--upload") {
      request.upload = true;
      continue;
    }
    if (name == kArchiveOption) {
      request.archive.path = *value;
      continue;
    }
    if (name == "--list-devices") {
      request.listDevices = true;
      continue;
    }
    if (name == "--udp") {
      request.udp = udpAddressIn(*value);
      if (!request.udp)
        return UsageError{"--udp needs [HOST:]PORT with a port from 1 to 65535, not " + inQuotes(*value)};
      continue;
    }
    if (name == "--from") {
      if (value->empty()) return UsageError{"--from needs the address of the sender"};
      request.sender = std::string(*value);
      continue;
    }
    if (name == "--device") {
      if (value->empty()) return UsageError{"--device needs a sound card's id or default"};
      request.device = std::string(*value);
      continue;
    }
    if (name == kFormatOption) {
      // "text" clears frames, so a later --format text undoes an earlier --format table.
      if (*value == "text") {
        request.frames.reset();
        continue;
      }
      const std::optional<OutputFormat> format = formatNamed(*value);
      if (!format) return UsageError{"unknown format " + inQuotes(*value) + ": choose text, table, csv, json or jsonl"};
      request.frames = *format;
      continue;
    }
    // Only --rate, --tone and --wpm reach this point, and all three take a decimal number.
    const std::optional<double> number = readDecimal(*value);
    if (name == "--rate") {
      // Zero and the like are bad audio rather than a bad command line.
      if (!number) return UsageError{"--rate needs the sample rate in Hz, not " + inQuotes(*value)};
      request.rate = *number;
      rateGiven = true;
    } else if (name == "--tone") {
      // The limit's holds decides, and the message gives its ends as whole numbers through fromTo.
      if (!number || !listening::kSetTone.holds(*number)) {
        return UsageError{"--tone needs a tone " + fromTo(listening::kSetTone, "Hz") + ", not " + inQuotes(*value)};
      }
      request.tone = *number;
    } else if (name == "--wpm") {
      if (!number || !listening::kSetWpm.holds(*number)) {
        return UsageError{"--wpm needs a speed " + fromTo(listening::kSetWpm, "words per minute") + ", not " +
                          inQuotes(*value)};
      }
      request.wpm = *number;
    }
  }
  if (words.files.size() > 1) return tooManyFiles("listen", words.files[1]);
  if (!words.files.empty()) request.input = words.files[0];
  // Combinations are checked after every option has been read, so their order on the command line
  // does not matter; the first rule broken is the one reported.
  if (request.udp && request.device) return UsageError{"--udp and --device are two sources: choose one"};
  // live names the option that picked a live source, for the messages that follow.
  const char* live = request.udp ? "--udp" : request.device ? "--device" : nullptr;
  if (live && !words.files.empty())
    return UsageError{std::string(live) + " listens instead of reading " + inQuotes(words.files[0])};
  if (live && rateGiven)
    return UsageError{std::string("--rate is for raw audio on standard input; ") + live + " sets its own"};
  if (request.sender && !request.udp) return UsageError{"--from is for --udp"};
  // --rate is refused for any input other than kStandardInput.
  if (rateGiven && request.input != kStandardInput) {
    return UsageError{"--rate is for raw audio on standard input; a sound file gives its own rate"};
  }
  if (auto error = archiveWithoutStore("listen", request.store, request.archive)) return *error;
  // The frames to share are the ones the archive holds.
  if (request.upload && !request.store) return UsageError{"--upload is for listen --store"};
  return request;
}

Request parseArchiveAdd(const CommandWords& words) {
  ArchiveAddRequest request;
  for (const auto& [name, value] : words.options) {
    // archive add lists only --archive and --date, so the else branch is always --date.
    if (name == kArchiveOption) {
      request.archive.path = *value;
    } else {
      request.date = archive::parseDate(*value);
      if (!request.date) return UsageError{"--date needs a day written YYYY-MM-DD, not " + inQuotes(*value)};
    }
  }
  if (words.files.size() > 1) return tooManyFiles("archive add", words.files[1]);
  if (!words.files.empty()) request.input = words.files[0];
  return request;
}

Request parseArchiveExport(const CommandWords& words) {
  ArchiveExportRequest request;
  for (const auto& [name, value] : words.options) {
    if (name == kCleanOnlyOption) {
      request.cleanOnly = true;
    } else if (name == kOutOfLimitsOption) {
      request.outOfLimits = true;
    } else if (name == kArchiveOption) {
      request.archive.path = *value;
    } else if (name == kFormatOption) {
      // Only csv and jsonl are allowed here, though kFormatNames also knows table and json.
      if (*value != "csv" && *value != "jsonl")
        return UsageError{"unknown format " + inQuotes(*value) + ": choose csv or jsonl"};
      request.format = *value == "csv" ? OutputFormat::Csv : OutputFormat::Jsonl;
    } else {
      // The only names left are --from and --to, and the parsed time goes to the matching end of
      // the range.
      const std::optional<archive::UtcSeconds> time = archive::parseUtcTime(*value);
      if (!time)
        return UsageError{std::string(name) + " needs " + std::string(kTimeValue) + ", not " + inQuotes(*value)};
      (name == "--from" ? request.range.from : request.range.to) = *time;
    }
  }
  // export reads no input file, so any file word is one too many.
  if (!words.files.empty()) return tooManyFiles("archive export", words.files[0]);
  return request;
}

Request parseArchiveStats(const CommandWords& words) {
  if (!words.files.empty()) return tooManyFiles("archive stats", words.files[0]);
  ArchiveStatsRequest request;
  // --archive is stats' only option, so the last one given wins.
  if (!words.options.empty()) request.archive.path = *words.options.back().second;
  return request;
}

Request parseMatrix(const CommandWords& words) {
  if (!words.files.empty()) return tooManyFiles("matrix", words.files[0]);
  // --csv is matrix's only option, so any option at all means CSV output.
  return MatrixRequest{!words.options.empty()};
}

// convert has no entries in either table, so any word starting with '-' is already an unknown
// option; only two file words are taken, in order.
Request parseConvert(const CommandWords& words) {
  ConvertRequest request;
  if (words.files.size() > 2) return tooManyFiles("convert", words.files[2]);
  if (words.files.size() > 0) request.spreadsheet = words.files[0];
  if (words.files.size() > 1) request.lookupFile = words.files[1];
  return request;
}

// Longer than any server needs, shorter than a timer's period.
constexpr double kLongestTimeout = 600;

Request parseUpload(const CommandWords& words) {
  // Files are refused before any option is looked at.
  if (!words.files.empty()) return tooManyFiles("upload", words.files[0]);
  UploadRequest request;
  for (const auto& [name, value] : words.options) {
    if (name == "--dry-run") {
      request.dryRun = true;
    } else if (name == "--include-suspect") {
      request.includeSuspect = true;
    } else if (name == "--retry-rejected") {
      request.retryRejected = true;
    } else if (name == kArchiveOption) {
      request.archive.path = std::string(*value);
    } else if (name == "--url") {
      // A refusal is a reason text; the URL is kept only when there is none.
      if (std::optional<std::string> refusal = sharing::uploadUrlRefusal(*value))
        return UsageError{"--url: " + *refusal};
      request.url = std::string(*value);
    } else if (name == "--timeout") {
      const std::optional<double> seconds = readDecimal(*value);
      // Accepts (0, 600] seconds, so "0.5" passes while "0" and "601" are refused; the message
      // writes out kLongestTimeout's value itself.
      if (!seconds || *seconds <= 0 || *seconds > kLongestTimeout) {
        return UsageError{"--timeout needs seconds above 0 and up to 600, not " + inQuotes(*value)};
      }
      request.timeoutSeconds = *seconds;
    }
  }
  return request;
}

}  // namespace

// The help text is raw-string pieces joined with numbers drawn from listening's limits, so it
// shows whatever defaults and ranges those constants hold.
std::string usage() {
  return R"(Usage:
  quorvik1 decode [FILE|-] [--format table|csv|json|jsonl] [--clean-only] [--store] [--archive PATH]
  quorvik1 listen [FILE|-] [--rate HZ] [--tone HZ] [--wpm N] [--format text|table|csv|json|jsonl]
                  [--store [--upload]] [--archive PATH]
  quorvik1 listen --udp [HOST:]PORT [--from ADDRESS] [--tone HZ] [--wpm N] [--format ...] [--store] [--archive PATH]
  quorvik1 listen --device ID|default [--tone HZ] [--wpm N] [--format ...] [--store] [--archive PATH]
  quorvik1 listen --list-devices
  quorvik1 archive add [FILE|-] [--date YYYY-MM-DD] [--archive PATH]
  quorvik1 archive export [--from T] [--to T] [--clean-only] [--out-of-limits] [--format csv|jsonl]
                          [--archive PATH]
  quorvik1 archive stats [--archive PATH]
  quorvik1 matrix [--csv]
  quorvik1 convert [CSV [OUT]]
  quorvik1 upload [--archive PATH] [--url URL] [--dry-run] [--include-suspect]
                  [--retry-rejected] [--timeout SECONDS]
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
             --store          adds every beacon line to the archive as well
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
         whole(listening::kDefaultRawRate) + R"()
             --tone HZ    the beacon's pitch (found in )" +
         span(listening::kSearchedTone, "Hz") + R"( if not given)
             --wpm N      its speed (found in )" +
         span(listening::kFoundWpm, "WPM") + R"( if not given)
             --udp [HOST:]PORT   listens for 48 kHz raw audio datagrams as
                          SDR programs send them (HOST 127.0.0.1 if not
                          given; SDR programs use port 7355)
             --from ADDRESS      hears only datagrams from that address
             --device ID  listens to a sound card (default: the system's)
             --list-devices      lists the sound cards: id, description
             --store      adds every beacon line heard to the archive, at
                          the time it was heard (raw input) or by its time
                          label (sound file)
             --upload     with --store, shares the clean frames with the
                          network as they are stored, as upload does
           Live listening goes on until SIGINT (Ctrl+C) or SIGTERM, which
           finish the transmission in progress and end cleanly.
  archive  Keeps every frame across passes in one file (--archive PATH,
           default $XDG_DATA_HOME/quorvik1/archive.sqlite).
             add      adds the beacon lines of FILE (or standard input),
                      each once only; its reception time is the date and
                      label before the tag (YYYY-MM-DD hh:mm[:ss]), else the
                      label on --date, else on today (UTC; a label later
                      than now is of yesterday). A line without a valid
                      label takes the time of the beacon line before it.
                      Standard error tells how many were new.
             export   writes the archived frames as decode does, received
                      from --from (default: the first) until before --to,
                      with their reception time first (UTC): a "Received"
                      column in csv (default), "received" in jsonl;
                      --clean-only leaves suspect frames out;
                      --out-of-limits keeps only frames with a value
                      outside its alarm range in limits.ini
                      ($XDG_CONFIG_HOME/quorvik1, as the window sets them)
             stats    frames, suspect ones, passes, first and last reception
  matrix   Prints the calibration matrix as its 646 lookup lines; with --csv,
           as the calibration spreadsheet.
  convert  Turns the calibration spreadsheet CSV (default quorvik_const.csv)
           into lookup lines written to OUT (default constants.txt).
  upload   Shares the archived frames with the satellite network: sends
           every clean frame not yet accepted or rejected, in order of
           reception, to the station's UPLOAD_URL (station.ini in
           $XDG_CONFIG_HOME/quorvik1, which must name CALLSIGN, LATITUDE,
           LONGITUDE and NORAD_ID). A frame the server takes (2xx) is never
           sent again, nor one it rejects (4xx, kept with its answer); a
           server error or no answer leaves the frame pending and ends the
           run. Standard error counts what was sent, rejected and left.
             --archive PATH      the archive (default
                                 $XDG_DATA_HOME/quorvik1/archive.sqlite)
             --url URL           send there instead (https, or http to this
                                 machine only)
             --dry-run           prints the requests, sends nothing
             --include-suspect   sends frames whose line is suspect too
             --retry-rejected    sends rejected frames again
             --timeout SECONDS   gives up on an answer after this (default 30)

Exit status: 0 when all went well, 1 when a file or the audio could not be
read, written or converted (what was decoded until then is written), 2 when
the command line is wrong. upload: 0 when no frame is left pending, 1 when
one is.

Examples:
  quorvik1 decode pass-2017-06-05.txt --format csv > frames.csv
  quorvik1 archive add pass-2017-06-05.txt --date 2017-06-05
  quorvik1 archive export --from 2017-06-01 --to 2017-07-01 > june.csv
  arecord -t raw -f S16_LE -c 1 -r )" +
         whole(listening::kDefaultRawRate) + R"( | quorvik1 listen --format jsonl
)";
}

Request parseCommandLine(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return UsageError{"no command given; try 'quorvik1 --help'"};
  const std::string_view command = arguments[0];
  // "help" as a word is accepted as well as --help and -h.
  if (isHelp(command) || command == "help") return HelpRequest{};
  if (command == "--version") return VersionRequest{};

  using Parser = Request (*)(const CommandWords&);
  // archive's commands are keyed by two words, matched against named, which joins "archive" with
  // the word after it.
  constexpr std::array<std::pair<std::string_view, Parser>, 8> kCommands{{
      {"decode", parseDecode},
      {"listen", parseListen},
      {"matrix", parseMatrix},
      {"convert", parseConvert},
      {"archive add", parseArchiveAdd},
      {"archive export", parseArchiveExport},
      {"archive stats", parseArchiveStats},
      {"upload", parseUpload},
  }};
  // archive's own commands are its next word.
  std::string named(command);
  std::size_t wordsTaken = 1;
  if (command == "archive") {
    // "archive" alone is an error, while "archive --help" or "archive -h" asks for help.
    if (arguments.size() < 2 || isHelp(arguments[1])) {
      if (arguments.size() >= 2) return HelpRequest{};
      return UsageError{"archive needs a command: add, export or stats"};
    }
    named += " " + std::string(arguments[1]);
    wordsTaken = 2;
  }
  for (const auto& [name, parse] : kCommands) {
    if (name != named) continue;
    // subspan skips the one or two words that named the command.
    const CommandWords words = splitWords(name, arguments.subspan(wordsTaken));
    // Checking error before help means "decode --help --bogus" reports the unknown option.
    if (words.error) return UsageError{*words.error};
    if (words.help) return HelpRequest{};
    return parse(words);
  }
  // A leading word starting with '-' that is not --help, -h or --version ends here.
  if (command.starts_with('-')) return UsageError{"unknown option " + inQuotes(command) + "; try 'quorvik1 --help'"};
  // arguments[1] exists here, since "archive" with fewer than two words has already returned.
  if (command == "archive") {
    return UsageError{"unknown archive command " + inQuotes(arguments[1]) + ": choose add, export or stats"};
  }
  return UsageError{"unknown command " + inQuotes(command) +
                    ": choose decode, listen, archive, matrix, convert or upload"};
}

}  // namespace quorvik1::cli
