#pragma once

#include <string>
#include <string_view>

#include "decoding/beacon_line_reader.h"
#include "frametext/channel_texts.h"
#include "frametext/text_buffer.h"

namespace quorvik1 {

struct ChannelInfo;

// The channels that get a column wherever frames are tabled: those decoded
// (channels 10 to 12 carry nothing).
bool hasColumn(const ChannelInfo& channel);

// A channel's column heading: its caption, and its unit in brackets
// ("Battery Volt [V]").
std::string columnHeading(const ChannelInfo& channel);

// Decoded frames as CSV, the one form both the command line and the
// window's export write: a header of captions with units, then a row per
// frame with its line number, time label, one column per decoded channel
// (values with fifteen significant digits, as a spreadsheet reads them
// best) and its verdict last. Records end in CR LF.
class FramesCsv {
public:
  FramesCsv();

  static void appendHeader(std::string& out);
  void appendRow(TextBuffer& out, const BeaconLine& beacon);

private:
  ChannelTexts columns_;
  std::string quality_;
  std::string scratch_;
};

// The CSV of every beacon line of the input box's text, each decoded
// on its own: what `quorvik1 decode --format csv` writes for the same text.
std::string framesCsvOfText(std::string_view text);

}  // namespace quorvik1
