/*
 * Reads and writes limits.ini. readLimits sorts each line with readOneLine, lets the last line of
 * a repeated key win while naming the earlier one, then drops crossed ranges from a copy kept for
 * checking. limitsFileText rewrites a previous text in two passes: the first finds the last line
 * of each limit, and the second writes each limit there, drops earlier repeats, keeps unreadable
 * lines behind a comment mark and appends limits that had no line. loadLimits reads the whole file
 * with POSIX calls and puts the path before every problem.
 */
#include "limits/limits_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "decoding/channel_map.h"
#include "frametext/text_format.h"
#include "limits/limit_keys.h"
#include "settings/settings_rules.h"
#include "settings/user_folders.h"

namespace quorvik1 {
namespace {

// A line quoted in a message is cut to this many bytes and ends in "...", so one huge line cannot
// swamp the problem list.
constexpr std::size_t kLongestQuoted = 60;
// Unreadable lines are written back behind this mark, so they are kept as comments rather than
// raising the same problem on every read.
constexpr std::string_view kUnreadMark = "# not read: ";
constexpr std::string_view kNewFileHeader =
    "# Limits of the Quorvik-1 telemetry values: a value outside its warning\n"
    "# range is marked as a warning, outside its alarm range as an alarm.\n"
    "# KEY = value, one limit a line; an empty value sets no limit.\n";

std::string inQuotes(std::string_view text) {
  std::string out = "\"";
  appendPrintable(out, text.substr(0, kLongestQuoted));
  if (text.size() > kLongestQuoted) out += "...";
  out += '"';
  return out;
}

std::string lineMessage(std::uint64_t line, std::string_view what) {
  std::string message = "line ";
  appendInteger(message, line);
  message += ": ";
  message += what;
  return message;
}

std::string numberText(double value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

// What one line of the file is to the limits.
struct ReadLine {
  // Other is a blank or comment line, Limit a key with a number, Empty a key with no value (an
  // unset limit), and Unread a line that gave a problem.
  enum class Kind { Other, Limit, Empty, Unread };
  Kind kind = Kind::Other;
  LimitKeyMeaning meaning{};
  std::optional<double> value;
  std::string problem;
};

ReadLine readOneLine(std::uint64_t number, std::string_view line) {
  const SettingsLine split = splitSettingsLine(line);
  switch (split.kind) {
    case SettingsLine::Kind::Empty:
    case SettingsLine::Kind::Comment:
      return {};
    case SettingsLine::Kind::NoEquals:
      return {ReadLine::Kind::Unread, {}, {}, lineMessage(number, inQuotes(line) + " is not KEY = value")};
    case SettingsLine::Kind::Entry:
      break;
  }
  const auto meaning = parseLimitKey(split.key);
  if (!meaning) return {ReadLine::Kind::Unread, {}, {}, lineMessage(number, "unknown key " + inQuotes(split.key))};
  if (split.value.empty()) return {ReadLine::Kind::Empty, *meaning, {}, {}};
  const auto value = parseLimitValue(split.value);
  // A bad number keeps its meaning, but readLimits skips Unread lines, so the limit keeps whatever
  // an earlier line gave it.
  if (!value) {
    return {ReadLine::Kind::Unread,
            *meaning,
            {},
            lineMessage(number, std::string(split.key) + " = " + inQuotes(split.value) + " is not a number")};
  }
  return {ReadLine::Kind::Limit, *meaning, value, {}};
}

// The line each limit was last read from, 0 for none.
class LineOfLimit {
public:
  // The channel must be a value channel counted from kFirstValueChannel, as in Limits::index.
  std::uint64_t& operator()(const LimitKeyMeaning& m) {
    return lines_[static_cast<std::size_t>(m.channel - kFirstValueChannel)][slotIndex(m.range, m.end)];
  }

private:
  static std::size_t slotIndex(LimitRange range, LimitEnd end) {
    // Slots: warning low 0, warning high 1, alarm low 2, alarm high 3.
    return (range == LimitRange::Alarm ? 2 : 0) + (end == LimitEnd::High ? 1 : 0);
  }
  std::array<std::array<std::uint64_t, 4>, kValueChannelCount> lines_{};
};

// Lines by the settings files' rules, numbered from 1.
template <typename LineRead>
void forEachLine(std::string_view text, LineRead lineRead) {
  std::istringstream in{std::string(text)};
  std::uint64_t number = 0;
  forEachSettingsLine(in, [&](std::string_view line) { lineRead(++number, line); });
}

std::string rangeName(LimitRange range) { return range == LimitRange::Warning ? "warning" : "alarm"; }

}  // namespace

std::optional<double> parseLimitValue(std::string_view text) {
  // One leading '+' is dropped before readDecimal, so "+4.4" reads as 4.4.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return readDecimal(text);
}

LimitsReading readLimits(std::string_view text) {
  LimitsReading reading;
  LineOfLimit lineOf;
  forEachLine(text, [&](std::uint64_t number, std::string_view line) {
    ReadLine read = readOneLine(number, line);
    if (read.kind == ReadLine::Kind::Unread) reading.problems.push_back(std::move(read.problem));
    // Limit and Empty lines both set the limit, so a later "KEY =" unsets what an earlier "KEY =
    // 4.4" set, and both count toward the repeat check.
    if (read.kind != ReadLine::Kind::Limit && read.kind != ReadLine::Kind::Empty) return;
    const LimitKeyMeaning& m = read.meaning;
    std::uint64_t& earlier = lineOf(m);
    // 0 means no line yet, since lines are numbered from 1.
    if (earlier != 0) {
      std::string what = limitKey(m.channel, m.range, m.end) + " was set on line ";
      appendInteger(what, earlier);
      what += " already; this line counts";
      reading.problems.push_back(lineMessage(number, what));
    }
    earlier = number;
    reading.written.channel(m.channel).range(m.range).end(m.end) = read.value;
  });

  reading.usable = reading.written;
  for (const ChannelInfo& channel : kChannelMap) {
    if (channel.kind != ChannelKind::Value) continue;
    for (const LimitRange which : {LimitRange::Warning, LimitRange::Alarm}) {
      Range& range = reading.usable.channel(channel.number).range(which);
      // With WARN_LOW 5 and WARN_HIGH 4 the warning range is dropped from usable only; equal ends
      // such as 4 and 4 are kept. written keeps the crossed pair so the dialog shows what the file
      // says.
      if (!range.low || !range.high || *range.low <= *range.high) continue;
      const std::string highKey = limitKey(channel.number, which, LimitEnd::High);
      const std::string lowKey = limitKey(channel.number, which, LimitEnd::Low);
      std::string what = highKey + " = " + numberText(*range.high) + " is below " + lowKey + " = " +
                         numberText(*range.low) + " (line ";
      appendInteger(what, lineOf({channel.number, which, LimitEnd::Low}));
      what += "): the " + rangeName(which) + " range of " + std::string(channel.caption) + " is not used";
      // The message goes under the high end's line and names the low end's line in brackets.
      reading.problems.push_back(lineMessage(lineOf({channel.number, which, LimitEnd::High}), what));
      range = {};
    }
  }
  return reading;
}

std::string limitsFileText(std::string_view previousText, const Limits& limits) {
  // Which line carries each limit now: the last that set it.
  LineOfLimit lastLine;
  forEachLine(previousText, [&](std::uint64_t number, std::string_view line) {
    const ReadLine read = readOneLine(number, line);
    if (read.kind == ReadLine::Kind::Limit || read.kind == ReadLine::Kind::Empty) lastLine(read.meaning) = number;
  });

  std::string text;
  LineOfLimit written;
  const auto writeLimit = [&](const LimitKeyMeaning& m) {
    // Marking the limit before the unset check means a limit now unset that had a line is neither
    // written there nor appended at the end: its line disappears.
    written(m) = 1;
    const std::optional<double>& value = limits.channel(m.channel).range(m.range).end(m.end);
    if (!value) return;
    text += limitKey(m.channel, m.range, m.end);
    text += " = ";
    appendShortest(text, *value);
    text += '\n';
  };
  forEachLine(previousText, [&](std::uint64_t number, std::string_view line) {
    const ReadLine read = readOneLine(number, line);
    // A CR left at a line's end (a CR CR LF ending) would turn into a line
    // end of its own once written back before the LF: it goes, so saving
    // the saved file changes nothing.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    switch (read.kind) {
      case ReadLine::Kind::Other:
        // Every kept line ends in a single LF, whatever ending it had.
        text.append(line);
        text += '\n';
        break;
      case ReadLine::Kind::Unread:
        text += kUnreadMark;
        text.append(line);
        text += '\n';
        break;
      case ReadLine::Kind::Limit:
      case ReadLine::Kind::Empty:
        // An earlier line of the same limit never counted: it goes.
        if (lastLine(read.meaning) == number) writeLimit(read.meaning);
        break;
    }
  });
  // A new file, or one whose every line was a limit now unset: the header
  // says what the file is, and saving the saved file then keeps it as is.
  if (text.empty()) text = kNewFileHeader;
  // Limits with no line in the previous text are appended in kChannelMap order: warning before
  // alarm, low end before high end.
  for (const ChannelInfo& channel : kChannelMap) {
    if (channel.kind != ChannelKind::Value) continue;
    for (const LimitRange range : {LimitRange::Warning, LimitRange::Alarm}) {
      for (const LimitEnd end : {LimitEnd::Low, LimitEnd::High}) {
        const LimitKeyMeaning m{channel.number, range, end};
        if (written(m) == 0) writeLimit(m);
      }
    }
  }
  return text;
}

std::string limitsPath() { return userFoldersOfThisUser().config + "/quorvik1/limits.ini"; }

LimitsFile loadLimits(const std::string& path) {
  LimitsFile file;
  // The file is returned with this problem and an empty reading, so no limit is set.
  const auto cannotRead = [&](int error) {
    file.reading.problems.push_back(path + ": cannot be read: " + std::strerror(error));
    return file;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file is no problem: the empty LimitsFile sets no limit and names none.
  if (fd < 0) return errno == ENOENT ? file : cannotRead(errno);
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    // A read cut short by a signal is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      // The part already read is dropped, so nothing later takes part of the file for all of it.
      file.text.clear();
      return cannotRead(error);
    }
    file.text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  file.reading = readLimits(file.text);
  // Messages from readLimits begin with "line N"; the path goes in front so each one names the
  // file.
  for (std::string& problem : file.reading.problems) problem = path + ": " + problem;
  return file;
}

}  // namespace quorvik1
