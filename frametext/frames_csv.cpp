#include "frametext/frames_csv.h"

#include "decoding/beacon_lines.h"
#include "decoding/channel_map.h"

namespace quorvik1 {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";
constexpr std::string_view kFindingSeparator = "; ";

}  // namespace

bool HasColumn(const ChannelInfo& channel) { return channel.kind != ChannelKind::NotDecoded; }

std::string ColumnHeading(const ChannelInfo& channel) {
  std::string heading(channel.caption);
  if (!channel.unit.empty()) heading += " [" + std::string(channel.unit) + "]";
  return heading;
}

void FramesCsv::AppendHeader(std::string& out) {
  out += "Line,Time";
  for (const ChannelInfo& channel : kChannelMap) {
    if (!HasColumn(channel)) continue;
    out += ',';
    AppendCsvField(out, ColumnHeading(channel));
  }
  out += ",Quality";
  out += kRecordEnd;
}

void FramesCsv::appendRow(std::string& out, std::uint64_t line, const TelemetryFrame& frame,
                          const LineVerdict& verdict) {
  AppendInteger(out, line);
  out += ',';
  AppendCsvField(out, frame.TimeLabel);
  for (const ChannelInfo& channel : kChannelMap) {
    if (!HasColumn(channel)) continue;
    out += ',';
    if (channel.kind == ChannelKind::Status) {
      AppendCsvField(out, frame.status(channel.number));
    } else {
      numbers_.append(out, frame.value(channel.number));
    }
  }
  out += ',';
  if (verdict.clean()) {
    out += kCleanVerdictText;  // the usual row, and a field that needs no quotes
  } else {
    quality_.clear();
    AppendVerdictText(quality_, verdict, kFindingSeparator);
    AppendCsvField(out, quality_);
  }
  out += kRecordEnd;
}

std::string FramesCsvOfText(std::string_view text) {
  std::string out;
  FramesCsv::AppendHeader(out);
  FramesCsv csv;
  ForEachBeaconLine(text, [&](const BeaconLine& beacon) {
    csv.appendRow(out, beacon.lineNumber, beacon.frame, beacon.verdict);
  });
  return out;
}

}  // namespace quorvik1
