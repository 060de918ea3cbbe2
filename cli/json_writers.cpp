#include <charconv>
#include <cmath>
#include <string>

#include "cli/frame_writer.h"
#include "decoding/channel_map.h"
#include "frametext/channel_texts.h"
#include "frametext/text_format.h"

namespace quorvik1::cli {
namespace {

constexpr std::size_t kLongestLineNumber = 20;

bool everyChannel(const ChannelInfo&) { return true; }

// "\"1\": \"...\"", ", \"7\": 4.455": a channel as a member of the
// channels' object.
void appendChannelMember(std::string& out, const ChannelInfo& channel, const TelemetryFrame& frame) {
  if (channel.number > 1) out += ", ";
  out += '"';
  appendInteger(out, static_cast<std::uint64_t>(channel.number));
  out += "\": ";
  if (channel.kind == ChannelKind::Status) {
    appendJsonString(out, frame.Status[channel.number]);
  } else {
    appendShortest(out, frame.Value[channel.number]);
  }
}

// A number to the given step: a tone to 0.1 Hz is not written as 700.1234567.
void appendRounded(std::string& out, double value, double step) {
  appendShortest(out, std::round(value / step) * step);
}

// ", \"audio\": {...}": where in the audio a heard line was.
std::string AudioMember(const HeardAudio& audio) {
  std::string out = ", \"audio\": {\"tone_hz\": ";
  appendRounded(out, audio.toneHz, 0.1);
  out += ", \"start_s\": ";
  appendRounded(out, audio.startSeconds, 0.001);
  out += ", \"end_s\": ";
  appendRounded(out, audio.endSeconds, 0.001);
  out += ", \"confidence\": ";
  appendRounded(out, audio.confidence, 0.1);
  out += '}';
  return out;
}

// {"line": L, "time": "hh:mm", "channels": {"1": "...", ..., "31": x},
//  "quality": {"clean": true|false, "findings": [...]}, "audio": {...}};
// "audio" only for a line heard from audio.
class FrameObjects {
public:
  void hear(const HeardAudio* audio) { audio_ = audio ? AudioMember(*audio) : std::string(); }

  // firstMembers, when given, stand before "line" ("\"received\": ..., ").
  void append(TextBuffer& out, const BeaconLine& beacon, std::string_view firstMembers = {}) {
    constexpr std::string_view kLine = "\"line\": ";
    constexpr std::string_view kTime = ", \"time\": ";
    char* at = out.room(1 + firstMembers.size() + kLine.size() + kLongestLineNumber + kTime.size());
    *at++ = '{';
    if (!firstMembers.empty()) at = put(at, firstMembers);
    at = put(at, kLine);
    at = std::to_chars(at, at + kLongestLineNumber, beacon.lineNumber).ptr;
    out.commit(put(at, kTime));
    appendString(out, beacon.frame.TimeLabel);
    out.append(", \"channels\": {");
    channels_.append(out, beacon.readings, beacon.frame);
    appendQuality(out, beacon.verdict);
  }

private:
  void appendString(TextBuffer& out, std::string_view text) {
    if (isPlainText(text)) {
      char* at = out.room(text.size() + 2);
      *at++ = '"';
      at = put(at, text);
      *at++ = '"';
      out.commit(at);
      return;
    }
    scratch_.clear();
    appendJsonString(scratch_, text);
    out.append(scratch_);
  }

  // Closes the channels' object, adds the verdict (and the audio) and
  // closes the frame's object: for the usual clean frame of a text one
  // piece of text.
  void appendQuality(TextBuffer& out, const LineVerdict& verdict) {
    constexpr std::string_view kClean = "}, \"quality\": {\"clean\": true, \"findings\": []}}";
    if (verdict.clean()) {
      out.append(audio_.empty() ? kClean : kClean.substr(0, kClean.size() - 1));
    } else {
      out.append("}, \"quality\": {\"clean\": false, \"findings\": [");
      for (std::size_t i = 0; i < verdict.findings.size(); ++i) {
        if (i > 0) out.append(", ");
        finding_.clear();
        appendFindingText(finding_, verdict.findings[i]);
        appendString(out, finding_);
      }
      out.append(audio_.empty() ? "]}}" : "]}");
    }
    if (audio_.empty()) return;
    out.append(audio_);
    out.append("}");
  }

  ChannelTexts channels_{everyChannel, appendChannelMember};
  std::string audio_;  // the heard line's member, or empty
  std::string scratch_;
  std::string finding_;
};

class JsonLinesWriter : public FrameWriter {
public:
  void hear(const HeardAudio* audio) override { objects_.hear(audio); }
  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    objects_.append(sink.text(), beacon);
    sink.text().append('\n');
  }

private:
  FrameObjects objects_;
};

class ReceivedJsonLinesWriter : public FrameWriter {
public:
  explicit ReceivedJsonLinesWriter(const std::string& received) : received_(received) {}

  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    members_ = "\"received\": \"";
    members_ += received_;
    members_ += "\", ";
    objects_.append(sink.text(), beacon, members_);
    sink.text().append('\n');
  }

private:
  const std::string& received_;
  std::string members_;
  FrameObjects objects_;
};

// {"frames": [...], "frame_count": N}: the count is known only at the end,
// and JSON members have no order, so it follows the frames and every frame
// is written as soon as it is decoded.
class JsonWriter : public FrameWriter {
public:
  void hear(const HeardAudio* audio) override { objects_.hear(audio); }
  void begin(OutputSink& sink) override { sink.text().append("{\"frames\": ["); }

  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    if (written_ > 0) sink.text().append(", ");
    ++written_;
    objects_.append(sink.text(), beacon);
  }

  void end(OutputSink& sink, const DecodeTotals& totals) override {
    std::string text = "], \"frame_count\": ";
    appendInteger(text, totals.written);
    text += "}\n";
    sink.text().append(text);
  }

private:
  FrameObjects objects_;
  std::uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> makeJsonWriter() { return std::make_unique<JsonWriter>(); }
std::unique_ptr<FrameWriter> makeJsonLinesWriter() { return std::make_unique<JsonLinesWriter>(); }
std::unique_ptr<FrameWriter> makeReceivedJsonLinesWriter(const std::string& received) {
  return std::make_unique<ReceivedJsonLinesWriter>(received);
}

}  // namespace quorvik1::cli
