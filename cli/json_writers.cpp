#include <array>
#include <string>

#include "cli/frame_spool.h"
#include "cli/frame_writer.h"
#include "decoding/channel_map.h"
#include "frametext/number_texts.h"
#include "frametext/text_format.h"

namespace quorvik1::cli {
namespace {

// What goes before each channel's value: "\"1\": ", ", \"2\": ", ...
const std::array<std::string, kChannelCount>& ChannelKeys() {
  static const auto keys = [] {
    std::array<std::string, kChannelCount> result;
    for (int k = 1; k <= kChannelCount; ++k) {
      result[k - 1] = (k > 1 ? ", \"" : "\"") + std::to_string(k) + "\": ";
    }
    return result;
  }();
  return keys;
}

// Closes the channels' object, adds "quality": {"clean": false,
// "findings": ["...", ...]} and closes the frame's object: for the usual
// clean frame one piece of text.
void CloseWithQuality(std::string& out, const LineVerdict& verdict, std::string& scratch) {
  if (verdict.clean()) {
    out += "}, \"quality\": {\"clean\": true, \"findings\": []}}";
    return;
  }
  out += "}, \"quality\": {\"clean\": false, \"findings\": [";
  for (std::size_t i = 0; i < verdict.findings.size(); ++i) {
    if (i > 0) out += ", ";
    scratch.clear();
    AppendFindingText(scratch, verdict.findings[i]);
    AppendJsonString(out, scratch);
  }
  out += "]}}";
}

// {"line": L, "time": "hh:mm", "channels": {"1": "...", ..., "31": x},
//  "quality": {...}}
void AppendFrameObject(std::string& out, const BeaconLine& beacon, NumberTexts& numbers, std::string& scratch) {
  const TelemetryFrame& frame = beacon.frame;
  out += "{\"line\": ";
  AppendInteger(out, beacon.lineNumber);
  out += ", \"time\": ";
  AppendJsonString(out, frame.TimeLabel);
  out += ", \"channels\": {";
  for (const ChannelInfo& channel : kChannelMap) {
    out += ChannelKeys()[channel.number - 1];
    if (channel.kind == ChannelKind::Status) {
      AppendJsonString(out, frame.status(channel.number));
    } else {
      numbers.append(out, frame.value(channel.number));
    }
  }
  CloseWithQuality(out, beacon.verdict, scratch);
}

class JsonLinesWriter : public FrameWriter {
public:
  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    AppendFrameObject(sink.text(), beacon, numbers_, scratch_);
    sink.text() += '\n';
  }

private:
  NumberTexts numbers_{AppendShortest};
  std::string scratch_;
};

// The count comes first in the object but is known only at the end, so the
// frames wait in a spool until then.
class JsonWriter : public FrameWriter {
public:
  void frame(OutputSink&, const BeaconLine& beacon) override {
    if (held_ > 0) spool_.text() += ", ";
    AppendFrameObject(spool_.text(), beacon, numbers_, scratch_);
    ++held_;
    spool_.frameDone();
  }

  void end(OutputSink& sink, const DecodeTotals& totals) override {
    sink.text() += "{\"frame_count\": ";
    AppendInteger(sink.text(), totals.written);
    sink.text() += ", \"frames\": [";
    spool_.copyTo(sink);
    sink.text() += "]}\n";
  }

private:
  NumberTexts numbers_{AppendShortest};
  std::string scratch_;
  FrameSpool spool_;
  std::uint64_t held_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> MakeJsonWriter() { return std::make_unique<JsonWriter>(); }
std::unique_ptr<FrameWriter> MakeJsonLinesWriter() { return std::make_unique<JsonLinesWriter>(); }

}  // namespace quorvik1::cli
