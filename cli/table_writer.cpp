#include <algorithm>
#include <charconv>
#include <string>

#include "cli/frame_writer.h"
#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "frametext/channel_texts.h"
#include "frametext/text_format.h"

namespace quorvik1::cli {
namespace {

// The operator sees what the window shows: channels 10 to 12 lie outside
// its visible area, so they are left out here too.
bool isShown(const ChannelInfo& channel) { return channel.kind != ChannelKind::NotDecoded; }

constexpr std::size_t kValueWidth = 9;  // "-3674.00" and "60000.00" with room to spare
constexpr std::string_view kIndent = "  ";
constexpr std::string_view kGap = "  ";
// Findings stand under the heading, marked so the eye stops at them.
constexpr std::string_view kFindingMark = "  ! ";
constexpr std::size_t kLongestNumber = 20;

std::size_t captionWidth() {
  static const std::size_t width = [] {
    std::size_t widest = 0;
    for (const ChannelInfo& channel : kChannelMap) widest = std::max(widest, channel.caption.size());
    return widest;
  }();
  return width;
}

void appendPadded(std::string& out, std::string_view text, std::size_t width, bool alignRight) {
  const std::size_t padding = text.size() < width ? width - text.size() : 0;
  if (alignRight) out.append(padding, ' ');
  out += text;
  if (!alignRight) out.append(padding, ' ');
}

// "  Battery Volt           4.46 V": caption, value by the window's
// display rule and unit, or caption and status text.
void appendRow(std::string& out, const ChannelInfo& channel, const TelemetryFrame& frame) {
  const std::size_t start = out.size();
  out += kIndent;
  appendPadded(out, channel.caption, captionWidth(), false);
  out += kGap;
  if (channel.kind == ChannelKind::Status) {
    out += frame.Status[channel.number];
  } else {
    appendPadded(out, channelDisplayText(frame, channel.number), kValueWidth, true);
    out += ' ';
    out += channel.unit;
  }
  // An empty status or unit would leave blanks at the end of the row.
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

std::string plural(std::uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// A block per frame: a heading with its number among the beacon lines, its
// line and time, the verdict's findings, then caption, value and unit per
// channel, values by the window's display rule.
class TableWriter : public FrameWriter {
public:
  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    constexpr std::string_view kFrame = "Frame ";
    constexpr std::string_view kLine = " (line ";
    TextBuffer& out = sink.text();
    char* at = out.room(1 + kFrame.size() + kLongestNumber + kLine.size() + kLongestNumber);
    if (written_ > 0) *at++ = '\n';
    ++written_;
    at = put(at, kFrame);
    at = std::to_chars(at, at + kLongestNumber, beacon.frameNumber).ptr;
    at = put(at, kLine);
    out.commit(std::to_chars(at, at + kLongestNumber, beacon.lineNumber).ptr);
    const std::string_view label = beacon.frame.TimeLabel;
    if (label.empty()) {
      out.append(", no time label)\n");
    } else if (isPlainText(label)) {
      out.append(", time ");
      out.append(label);
      out.append(")\n");
    } else {
      text_.assign(", time ");
      appendPrintable(text_, label);
      text_ += ")\n";
      out.append(text_);
    }
    for (const Finding& finding : beacon.verdict.findings) {
      finding_.clear();
      appendFindingText(finding_, finding);
      text_.assign(kFindingMark);
      appendPrintable(text_, finding_);
      text_ += '\n';
      out.append(text_);
    }
    rows_.append(out, beacon.readings, beacon.frame);
  }

  void end(OutputSink& sink, const DecodeTotals& totals) override {
    std::string out;
    if (written_ > 0) out += '\n';
    if (totals.frames == 0) {
      out += "No beacon line among " + plural(totals.lines, "line") + ".\n";
    } else {
      out += plural(totals.frames, "frame") + " decoded from " + plural(totals.lines, "line");
      if (totals.written < totals.frames)
        out += ", " + std::to_string(totals.frames - totals.written) + " suspect left out";
      out += ".\n";
    }
    sink.text().append(out);
  }

private:
  ChannelTexts rows_{isShown, appendRow};
  std::uint64_t written_ = 0;
  std::string finding_;
  std::string text_;
};

}  // namespace

std::unique_ptr<FrameWriter> makeTableWriter() { return std::make_unique<TableWriter>(); }

}  // namespace quorvik1::cli
