#include "tools/calibration_conversion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvik1 {
namespace {

// Matrix column 1 holds the symbol the line's keys are spelt with.
constexpr std::size_t kSymbolField = kFirstCellField + 1;
constexpr std::size_t kChunkSize = 1 << 16;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string systemReason(const char* what, int error) { return std::string(what) + " (" + std::strerror(error) + ")"; }

// Reads the spreadsheet as bytes, a chunk at a time, so that a read error is
// told apart from the end of the file.
class SpreadsheetReader {
public:
  explicit SpreadsheetReader(std::FILE* file) : file_(file), chunk_(kChunkSize) {}

  // Reads the first chunk, so that an unreadable input (a folder, say) is
  // found before the output is touched.
  bool prime() { return refill() || !failed(); }

  // The next line without its line end; false at the end or on a read error.
  // A last line without LF is still a line; an empty file has none.
  bool next(std::string& line) {
    line.clear();
    bool sawBytes = false;
    while (true) {
      if (pos_ == size_ && !refill()) return sawBytes && !failed();
      sawBytes = true;
      const char* start = chunk_.data() + pos_;
      const std::size_t left = size_ - pos_;
      const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', left));
      if (lineFeed == nullptr) {
        line.append(start, left);
        pos_ = size_;
        continue;
      }
      line.append(start, lineFeed);
      pos_ += static_cast<std::size_t>(lineFeed - start) + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

private:
  bool refill() {
    if (pos_ < size_) return true;
    pos_ = 0;
    size_ = std::fread(chunk_.data(), 1, chunk_.size(), file_);
    if (size_ == 0 && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    return size_ > 0;
  }

  std::FILE* file_;
  std::vector<char> chunk_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  int error_ = 0;
};

// Every ";" separates; an empty line has no fields at all.
void splitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  if (line.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t separator = line.find(';', start);
    fields.push_back(line.substr(start, separator - start));
    if (separator == std::string_view::npos) return;
    start = separator + 1;
  }
}

void buildLookupLine(std::string_view symbol, std::size_t column, std::string_view cell, std::string& out) {
  std::string key = "C_";
  key += symbol;
  key += std::to_string(column);
  out.clear();
  appendLookupLine(out, key, cell);
}

std::string linesKept(const std::string& lookupPath, std::uint64_t written) {
  return lookupPath + " keeps the " + std::to_string(written) + " lookup line" + (written == 1 ? "" : "s") +
         " written before it";
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return std::filesystem::equivalent(a, b, ignored);
}

}  // namespace

void appendLookupLine(std::string& out, std::string_view key, std::string_view cell) {
  out += "If Matrix = ";
  out += key;
  out += " Then Ret = \"";
  out += cell;
  out += "\"\r\n";
}

std::string ConversionResult::message() const {
  if (!failure) return {};
  std::string text = failure->file;
  if (failure->line > 0) text += " line " + std::to_string(failure->line);
  text += ": " + failure->reason;
  if (!failure->aftermath.empty()) text += "; " + failure->aftermath;
  return text;
}

ConversionResult convertCalibrationFile(const std::string& spreadsheetPath, const std::string& lookupPath) {
  ConversionResult result;
  const auto fail = [&](const std::string& file, std::uint64_t line, std::string reason, std::string aftermath) {
    result.failure = ConversionFailure{file, line, std::move(reason), std::move(aftermath)};
    return result;
  };
  const std::string untouched = lookupPath + " was not touched";

  File input(std::fopen(spreadsheetPath.c_str(), "rb"));
  if (!input) return fail(spreadsheetPath, 0, systemReason("cannot open the spreadsheet", errno), untouched);
  SpreadsheetReader reader(input.get());
  if (!reader.prime())
    return fail(spreadsheetPath, 0, systemReason("cannot read the spreadsheet", reader.error()), untouched);
  // Opening the output empties it; were it the spreadsheet, the input would
  // be lost before a line of it was read.
  if (sameFile(spreadsheetPath, lookupPath)) {
    return fail(lookupPath, 0, "the output file is the spreadsheet itself", untouched);
  }

  File output(std::fopen(lookupPath.c_str(), "wb"));
  if (!output) return fail(lookupPath, 0, systemReason("cannot create the output file", errno), "nothing was written");

  std::string line;
  std::vector<std::string_view> fields;
  std::string lookupLine;
  std::uint64_t lineNumber = 0;
  while (reader.next(line)) {
    ++lineNumber;
    splitFields(line, fields);
    if (fields.size() == kSymbolField) {
      return fail(spreadsheetPath, lineNumber,
                  "the line has " + std::to_string(kSymbolField) + " fields, so field " + std::to_string(kSymbolField) +
                      ", the symbol of its keys, is missing; conversion stopped at this line",
                  linesKept(lookupPath, result.lookupLinesWritten));
    }
    for (std::size_t i = kFirstCellField; i < fields.size(); ++i) {
      buildLookupLine(fields[kSymbolField], i - kFirstCellField, fields[i], lookupLine);
      if (std::fwrite(lookupLine.data(), 1, lookupLine.size(), output.get()) != lookupLine.size()) {
        return fail(lookupPath, 0, systemReason("cannot write the output file", errno), "it is incomplete");
      }
      ++result.lookupLinesWritten;
    }
  }
  if (reader.failed()) {
    return fail(spreadsheetPath, lineNumber + 1, systemReason("cannot read the spreadsheet", reader.error()),
                linesKept(lookupPath, result.lookupLinesWritten));
  }
  if (lineNumber == 0) {
    return fail(spreadsheetPath, 0, "the spreadsheet is empty, there is no line to convert",
                lookupPath + " was created empty");
  }
  if (std::fclose(output.release()) != 0) {
    return fail(lookupPath, 0, systemReason("cannot write the output file", errno), "it is incomplete");
  }
  return result;
}

}  // namespace quorvik1
