#include "cli/frame_writer.h"

namespace quorvik1::cli {

std::unique_ptr<FrameWriter> MakeFrameWriter(OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv:
      return MakeCsvWriter();
    case OutputFormat::Json:
      return MakeJsonWriter();
    case OutputFormat::Jsonl:
      return MakeJsonLinesWriter();
    case OutputFormat::Table:
      break;
  }
  return MakeTableWriter();
}

}  // namespace quorvik1::cli
