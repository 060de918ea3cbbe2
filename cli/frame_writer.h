#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli/command_line.h"
#include "cli/output_sink.h"
#include "decoding/beacon_line_reader.h"

namespace quorvik1::cli {

struct DecodeTotals {
  std::uint64_t lines = 0;
  std::uint64_t frames = 0;   // beacon lines, whether written or not
  std::uint64_t suspect = 0;  // beacon lines with a finding
  std::uint64_t written = 0;  // frames handed to the writer
};

// Where in the audio a heard line was, and how sure its reading is: the
// json writers give a frame heard from audio an "audio" object of these.
struct HeardAudio {
  double toneHz = 0;
  double startSeconds = 0;  // from the start of the audio
  double endSeconds = 0;
  double confidence = 0;  // nats by which the reading beat the next best
};

// Writes decoded frames in one output format. The decode loop calls begin
// once, frame for every beacon line it writes and end once, and marks each
// frame done on the sink.
class FrameWriter {
public:
  virtual ~FrameWriter() = default;
  virtual void begin(OutputSink&) {}
  virtual void frame(OutputSink& sink, const BeaconLine& beacon) = 0;
  virtual void end(OutputSink&, const DecodeTotals&) {}
  // The audio of the line whose frame comes next, or none for text.
  virtual void hear(const HeardAudio*) {}
};

std::unique_ptr<FrameWriter> makeFrameWriter(OutputFormat format);

// Archived frames, each with its reception time first: a "Received" first
// column in csv, a "received" first member in jsonl. received is read at
// every frame: its owner sets it to the frame's time before handing it over.
std::unique_ptr<FrameWriter> makeReceivedCsvWriter(const std::string& received);
std::unique_ptr<FrameWriter> makeReceivedJsonLinesWriter(const std::string& received);

std::unique_ptr<FrameWriter> makeTableWriter();
std::unique_ptr<FrameWriter> makeCsvWriter();
std::unique_ptr<FrameWriter> makeJsonWriter();
std::unique_ptr<FrameWriter> makeJsonLinesWriter();

}  // namespace quorvik1::cli
