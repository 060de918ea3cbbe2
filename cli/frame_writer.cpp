/*
 * Picks the frame writer for an output format; Table, and any value not listed, gets the table
 * writer.
 */
#include "cli/frame_writer.h"

namespace quorvik1::cli {

std::unique_ptr<FrameWriter> makeFrameWriter(OutputFormat format) {
  switch (format) {
    case OutputFormat::Csv:
      return makeCsvWriter();
    case OutputFormat::Json:
      return makeJsonWriter();
    case OutputFormat::Jsonl:
      return makeJsonLinesWriter();
    case OutputFormat::Table:
      break;
  }
  return makeTableWriter();
}

}  // namespace quorvik1::cli
