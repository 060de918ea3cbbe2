#include <array>
#include <string>

#include "cli/frame_spool.h"
#include "cli/frame_writer.h"
#include "cli/number_texts.h"
#include "cli/text_format.h"
#include "decoding/channel_map.h"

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

// {"line": L, "time": "hh:mm", "channels": {"1": "...", ..., "31": x}}
void AppendFrameObject(std::string& out, std::uint64_t line, const TelemetryFrame& frame, NumberTexts& numbers) {
  out += "{\"line\": ";
  AppendInteger(out, line);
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
  out += "}}";
}

class JsonLinesWriter : public FrameWriter {
public:
  void frame(OutputSink& sink, std::uint64_t line, const TelemetryFrame& frame) override {
    AppendFrameObject(sink.text(), line, frame, numbers_);
    sink.text() += '\n';
  }

private:
  NumberTexts numbers_{AppendShortest};
};

// The count comes first in the object but is known only at the end, so the
// frames wait in a spool until then.
class JsonWriter : public FrameWriter {
public:
  void frame(OutputSink&, std::uint64_t line, const TelemetryFrame& frame) override {
    if (held_ > 0) spool_.text() += ", ";
    AppendFrameObject(spool_.text(), line, frame, numbers_);
    ++held_;
    spool_.frameDone();
  }

  void end(OutputSink& sink, const DecodeTotals& totals) override {
    sink.text() += "{\"frame_count\": ";
    AppendInteger(sink.text(), totals.frames);
    sink.text() += ", \"frames\": [";
    spool_.copyTo(sink);
    sink.text() += "]}\n";
  }

private:
  NumberTexts numbers_{AppendShortest};
  FrameSpool spool_;
  std::uint64_t held_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> MakeJsonWriter() { return std::make_unique<JsonWriter>(); }
std::unique_ptr<FrameWriter> MakeJsonLinesWriter() { return std::make_unique<JsonLinesWriter>(); }

}  // namespace quorvik1::cli
