#include <string>

#include "cli/frame_writer.h"
#include "cli/number_texts.h"
#include "cli/text_format.h"
#include "decoding/channel_map.h"

namespace quorvik1::cli {
namespace {

// Channels 10 to 12 carry nothing, so they get no column.
bool HasColumn(const ChannelInfo& channel) { return channel.kind != ChannelKind::NotDecoded; }

constexpr std::string_view kRecordEnd = "\r\n";

// Line number, time label, then one column per decoded channel; values with
// fifteen significant digits, as a spreadsheet reads them best.
class CsvWriter : public FrameWriter {
public:
  void begin(OutputSink& sink) override {
    std::string& out = sink.text();
    out += "Line,Time";
    for (const ChannelInfo& channel : kChannelMap) {
      if (!HasColumn(channel)) continue;
      std::string heading(channel.caption);
      if (!channel.unit.empty()) heading += " [" + std::string(channel.unit) + "]";
      out += ',';
      AppendCsvField(out, heading);
    }
    out += kRecordEnd;
  }

  void frame(OutputSink& sink, std::uint64_t line, const TelemetryFrame& frame) override {
    std::string& out = sink.text();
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
    out += kRecordEnd;
  }

private:
  NumberTexts numbers_{AppendSignificant};
};

}  // namespace

std::unique_ptr<FrameWriter> MakeCsvWriter() { return std::make_unique<CsvWriter>(); }

}  // namespace quorvik1::cli
