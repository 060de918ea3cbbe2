#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "limits/limits.h"

namespace quorvik1 {

// limits.ini: KEY = value lines by the rules of conf.ini, one limit a line
// (keys as limitKey makes them), an empty value for a limit not set.
struct LimitsReading {
  // Every limit as the file gives it: what the dialog shows and edits.
  Limits written;
  // The same without the ranges whose low end lies above their high end:
  // what values are checked against.
  Limits usable;
  // One message for each line that could not be read, or that contradicts
  // another, naming the line ("line 3: ..."); every other line still counts.
  std::vector<std::string> problems;
};

LimitsReading readLimits(std::string_view text);

// A limit's number as the file and the dialog take it: a decimal with a
// point, an exponent allowed, nothing else around it.
std::optional<double> parseLimitValue(std::string_view text);

// The file after the limits were edited: each limit on the line that set it
// before, new ones at the end, blank and comment lines as they were, and
// lines that could not be read kept as comments, so that nothing typed into
// the file is lost and the new file reads without a problem.
std::string limitsFileText(std::string_view previousText, const Limits& limits);

// Where the window and the command line find limits.ini.
std::string limitsPath();

// The file at path read; a file that is not there sets no limit, and one
// that cannot be read is a problem naming the file and the reason.
struct LimitsFile {
  std::string text;
  LimitsReading reading;
};
LimitsFile loadLimits(const std::string& path);

}  // namespace quorvik1
