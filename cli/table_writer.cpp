#include <algorithm>
#include <string>

#include "cli/frame_writer.h"
#include "decoding/channel_map.h"
#include "decoding/display_rule.h"
#include "frametext/text_format.h"

namespace quorvik1::cli {
namespace {

// The operator sees what the window shows: channels 10 to 12 lie outside
// its visible area, so they are left out here too.
bool IsShown(const ChannelInfo& channel) { return channel.kind != ChannelKind::NotDecoded; }

constexpr std::size_t kValueWidth = 9;  // "-3674.00" and "60000.00" with room to spare
constexpr std::string_view kIndent = "  ";
constexpr std::string_view kGap = "  ";
// Findings stand under the heading, marked so the eye stops at them.
constexpr std::string_view kFindingMark = "  ! ";

std::size_t CaptionWidth() {
  std::size_t width = 0;
  for (const ChannelInfo& channel : kChannelMap) width = std::max(width, channel.caption.size());
  return width;
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool alignRight) {
  const std::size_t padding = text.size() < width ? width - text.size() : 0;
  if (alignRight) out.append(padding, ' ');
  out += text;
  if (!alignRight) out.append(padding, ' ');
}

std::string Plural(std::uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// A block per frame: a heading with its number among the beacon lines, its
// line and time, the verdict's findings, then caption, value and unit per
// channel, values by the window's display rule.
class TableWriter : public FrameWriter {
public:
  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    const TelemetryFrame& frame = beacon.frame;
    std::string& out = sink.text();
    if (written_ > 0) out += '\n';
    ++written_;
    out += "Frame ";
    AppendInteger(out, beacon.frameNumber);
    out += " (line ";
    AppendInteger(out, beacon.lineNumber);
    if (frame.TimeLabel.empty()) {
      out += ", no time label)\n";
    } else {
      out += ", time ";
      AppendPrintable(out, frame.TimeLabel);
      out += ")\n";
    }
    for (const Finding& finding : beacon.verdict.findings) {
      out += kFindingMark;
      finding_.clear();
      AppendFindingText(finding_, finding);
      AppendPrintable(out, finding_);
      out += '\n';
    }
    for (const ChannelInfo& channel : kChannelMap) {
      if (!IsShown(channel)) continue;
      out += kIndent;
      AppendPadded(out, channel.caption, captionWidth_, false);
      out += kGap;
      if (channel.kind == ChannelKind::Status) {
        out += frame.status(channel.number);
      } else {
        AppendPadded(out, DisplayText(frame, channel.number), kValueWidth, true);
        out += ' ';
        out += channel.unit;
      }
      // An empty status or unit would leave blanks at the end of the row.
      while (out.back() == ' ') out.pop_back();
      out += '\n';
    }
  }

  void end(OutputSink& sink, const DecodeTotals& totals) override {
    std::string& out = sink.text();
    if (written_ > 0) out += '\n';
    if (totals.frames == 0) {
      out += "No beacon line among " + Plural(totals.lines, "line") + ".\n";
      return;
    }
    out += Plural(totals.frames, "frame") + " decoded from " + Plural(totals.lines, "line");
    if (totals.written < totals.frames) out += ", " + std::to_string(totals.frames - totals.written) + " suspect left out";
    out += ".\n";
  }

private:
  std::size_t captionWidth_ = CaptionWidth();
  std::uint64_t written_ = 0;
  std::string finding_;
};

}  // namespace

std::unique_ptr<FrameWriter> MakeTableWriter() { return std::make_unique<TableWriter>(); }

}  // namespace quorvik1::cli
