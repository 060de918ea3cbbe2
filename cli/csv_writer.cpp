/*
 * Two csv frame writers: one writes the header and then a row per frame, and the other puts a
 * Received column before both, filling it from a string its owner updates before each frame.
 */
#include <string>

#include "cli/frame_writer.h"
#include "frametext/frames_csv.h"

namespace quorvik1::cli {
namespace {

class CsvWriter : public FrameWriter {
public:
  void begin(OutputSink& sink) override {
    std::string header;
    FramesCsv::appendHeader(header);
    sink.text().append(header);
  }

  void frame(OutputSink& sink, const BeaconLine& beacon) override { csv_.appendRow(sink.text(), beacon); }

private:
  FramesCsv csv_;
};

class ReceivedCsvWriter : public FrameWriter {
public:
  explicit ReceivedCsvWriter(const std::string& received) : received_(received) {}

  void begin(OutputSink& sink) override {
    // The header gets the extra column name first, so it lines up with the rows that frame writes.
    std::string header = "Received,";
    FramesCsv::appendHeader(header);
    sink.text().append(header);
  }

  void frame(OutputSink& sink, const BeaconLine& beacon) override {
    sink.text().append(received_);
    sink.text().append(',');
    csv_.appendRow(sink.text(), beacon);
  }

private:
  // A reference that is read anew at every frame, so the owner's string must outlive this writer.
  const std::string& received_;
  FramesCsv csv_;
};

}  // namespace

std::unique_ptr<FrameWriter> makeCsvWriter() { return std::make_unique<CsvWriter>(); }
std::unique_ptr<FrameWriter> makeReceivedCsvWriter(const std::string& received) {
  return std::make_unique<ReceivedCsvWriter>(received);
}

}  // namespace quorvik1::cli
