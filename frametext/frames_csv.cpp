/*
 * Writes decoded frames as CSV. The header comes from the channel map, and the rows are filled
 * through a ChannelTexts built on hasColumn and appendColumn, so header and rows list the same
 * channels in the same order. Each row holds the line number, the time label, one column per
 * channel and the verdict. quality_ and scratch_ are kept across rows and cleared before each use.
 * framesCsvOfText runs one FramesCsv over every beacon line of a text.
 */
#include "frametext/frames_csv.h"

#include <charconv>

#include "decoding/channel_map.h"
#include "frametext/text_format.h"

namespace quorvik1 {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";
constexpr std::string_view kFindingSeparator = "; ";
// Enough for any 64-bit unsigned number; the largest has 20 digits.
constexpr std::size_t kLongestLineNumber = 20;

// ",value": a column of a row.
void appendColumn(std::string& out, const ChannelInfo& channel, const TelemetryFrame& frame) {
  // Each channel text carries its own leading comma, so it follows the time label or the previous
  // channel directly.
  out += ',';
  if (channel.kind == ChannelKind::Status) {
    appendCsvField(out, frame.Status[channel.number]);
  } else {
    appendSignificant(out, frame.Value[channel.number]);
  }
}

}  // namespace

bool hasColumn(const ChannelInfo& channel) { return channel.kind != ChannelKind::NotDecoded; }

std::string columnHeading(const ChannelInfo& channel) {
  std::string heading(channel.caption);
  // A caption "Battery Volt" with unit "V" gives "Battery Volt [V]"; an empty unit leaves the
  // caption alone.
  if (!channel.unit.empty()) heading += " [" + std::string(channel.unit) + "]";
  return heading;
}

FramesCsv::FramesCsv() : columns_(hasColumn, appendColumn) {}

void FramesCsv::appendHeader(std::string& out) {
  out += "Line,Time";
  for (const ChannelInfo& channel : kChannelMap) {
    if (!hasColumn(channel)) continue;
    out += ',';
    appendCsvField(out, columnHeading(channel));
  }
  out += ",Quality";
  out += kRecordEnd;
}

void FramesCsv::appendRow(TextBuffer& out, const BeaconLine& beacon) {
  char* at = out.room(kLongestLineNumber + 1);
  at = std::to_chars(at, at + kLongestLineNumber, beacon.lineNumber).ptr;
  *at++ = ',';
  out.commit(at);
  const std::string_view label = beacon.frame.TimeLabel;
  // Plain labels go out as they are; any other label is quoted through scratch_.
  if (isPlainText(label)) {
    out.append(label);
  } else {
    scratch_.clear();
    appendCsvField(scratch_, label);
    out.append(scratch_);
  }
  columns_.append(out, beacon.readings, beacon.frame);
  // A clean verdict is the fixed kCleanVerdictText, written unquoted into reserved room.
  if (beacon.verdict.clean()) {
    // The usual row, and a field that needs no quotes.
    at = out.room(1 + kCleanVerdictText.size() + kRecordEnd.size());
    *at++ = ',';
    at = put(at, kCleanVerdictText);
    out.commit(put(at, kRecordEnd));
    return;
  }
  quality_.clear();
  appendVerdictText(quality_, beacon.verdict, kFindingSeparator);
  // The comma, the quoted findings and the record end are built in scratch_, so the buffer takes a
  // single append.
  scratch_.assign(1, ',');
  appendCsvField(scratch_, quality_);
  scratch_ += kRecordEnd;
  out.append(scratch_);
}

std::string framesCsvOfText(std::string_view text) {
  std::string header;
  FramesCsv::appendHeader(header);
  TextBuffer out;
  out.append(header);
  FramesCsv csv;
  forEachBeaconLine(text, [&](const BeaconLine& beacon) { csv.appendRow(out, beacon); });
  return std::string(out.view());
}

}  // namespace quorvik1
