#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvik1 {

inline constexpr const char* kDefaultSpreadsheet = "quorvik_const.csv";
inline constexpr const char* kDefaultLookupFile = "constants.txt";

// Fields 0 to 10 of a spreadsheet line are not used; field 11 + c holds the
// cell of matrix column c.
inline constexpr std::size_t kFirstCellField = 11;

struct ConversionFailure {
  std::string file;        // the file the failure is about
  std::uint64_t line = 0;  // 1-based line of the spreadsheet, 0 when none
  std::string reason;
  std::string aftermath;  // what became of the output file
};

struct ConversionResult {
  std::uint64_t lookupLinesWritten = 0;
  std::optional<ConversionFailure> failure;

  bool ok() const { return !failure.has_value(); }
  // One line for a person: file, line number and reason, and what became of
  // the output file.
  std::string message() const;
};

// Appends one lookup line: If Matrix = <key> Then Ret = "<cell>", CR LF.
void appendLookupLine(std::string& out, std::string_view key, std::string_view cell);

// Turns the calibration spreadsheet into lookup lines
// ("If Matrix = C_A7 Then Ret = \"...\"", each ended by CR LF). Works on
// bytes: a spreadsheet line ends at LF (a CR right before it belongs to the
// line end), fields are cut at every ";" and copied unchanged.
ConversionResult convertCalibrationFile(const std::string& spreadsheetPath, const std::string& lookupPath);

}  // namespace quorvik1
