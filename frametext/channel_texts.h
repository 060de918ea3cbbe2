#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/channel_map.h"
#include "decoding/payload_writer.h"
#include "decoding/telemetry_frame.h"
#include "frametext/text_buffer.h"

namespace quorvik1 {

// The texts one output format writes for the channels of a frame, made once
// for every reading a channel can take (at most 36): writing a frame then
// picks a text per channel by the character its line held, rather than
// formatting a number or escaping a status, which costs far more. The text
// picked is checked against the frame's own status or value, so a frame
// that does not hold what its characters give (one decoded onto an earlier
// frame) is formatted in full and still written right.
class ChannelTexts {
public:
  // Appends the text of channel's status or value in frame to out, with
  // whatever the format writes around it (a key, a separator, a caption).
  using Formatter = void (*)(std::string& out, const ChannelInfo& channel, const TelemetryFrame& frame);
  using Filter = bool (*)(const ChannelInfo& channel);

  // For the channels that written accepts, in channel order.
  ChannelTexts(Filter written, Formatter format);

  // Appends the texts of frame's channels; readings are what its channels
  // read from their characters.
  void append(TextBuffer& out, const PayloadReadings& readings, const TelemetryFrame& frame) const;

private:
  // Where a text stands among all texts, and what the frame holds when the
  // text is right for it: a value's bits, or a status text's start and
  // length.
  struct Text {
    std::uint64_t key = 0;
    std::uint32_t size = 0;
    std::uint32_t place = 0;  // offset << 8 | length
  };
  // Texts are copied a fixed size at a time, a few moves, where their own
  // lengths would need a loop; the short ones by the short copy.
  static constexpr std::size_t kShortCopy = 32;
  static constexpr std::size_t kLongCopy = 64;

  template <std::size_t kValueCopy>
  char* copyTexts(char* at, const PayloadReadings& readings, const TelemetryFrame& frame, bool& allRight) const;
  void format(TextBuffer& out, const TelemetryFrame& frame) const;

  Formatter format_;
  std::vector<const ChannelInfo*> channels_;
  std::vector<std::uint8_t> numbers_;  // theirs
  std::size_t statusCount_ = 0;        // status channels come first
  std::vector<Text> texts_;            // kReadingCount per channel
  std::string bytes_;                  // every text, and room for a copy past the last
  bool allKept_ = true;                // no text was too long to keep
  bool shortValues_ = true;            // every value's text fits the short copy
};

}  // namespace quorvik1
