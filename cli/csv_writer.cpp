#include <string>

#include "cli/frame_writer.h"
#include "frametext/frames_csv.h"

namespace quorvik1::cli {
namespace {

class CsvWriter : public FrameWriter {
public:
  void begin(OutputSink& sink) override {
    std::string header;
    FramesCsv::AppendHeader(header);
    sink.text().append(header);
  }

  void frame(OutputSink& sink, const BeaconLine& beacon) override { csv_.appendRow(sink.text(), beacon); }

private:
  FramesCsv csv_;
};

}  // namespace

std::unique_ptr<FrameWriter> MakeCsvWriter() { return std::make_unique<CsvWriter>(); }

}  // namespace quorvik1::cli
