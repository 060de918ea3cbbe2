/*
 * Describes each telemetry channel in one constant table, in channel order from 1 to 31. Status
 * channels show a matrix cell's text. Value channels read a number from a matrix column and scale
 * it. Channels 10 to 12 are not decoded. The constexpr helpers fill the fields each kind needs, so
 * every row stays one short call, and channelInfo looks a channel up by its number.
 */
#include "decoding/channel_map.h"

namespace quorvik1 {

namespace {
constexpr ChannelInfo Status(int number, std::string_view caption) {
  // Status channels take their text from matrix columns 7 to 12, the channel number plus 6, so
  // Status(3) reads column 9.
  return {number, caption, "", ChannelKind::Status, 6 + number, 1.0, DisplayRule::Text};
}
constexpr ChannelInfo Value(int number, std::string_view caption, std::string_view unit, int column, double scale,
                            DisplayRule display = DisplayRule::TwoDecimals) {
  return {number, caption, unit, ChannelKind::Value, column, scale, display};
}
// Column -1 marks a channel that reads no matrix column; only its unit is kept.
constexpr ChannelInfo unused(int number, std::string_view unit) {
  return {number, "", unit, ChannelKind::NotDecoded, -1, 1.0, DisplayRule::TwoDecimals};
}
}  // namespace

const std::array<ChannelInfo, kChannelCount> kChannelMap{{
    Status(1, "Status #1"),
    Status(2, "Status #2"),
    Status(3, "Status #3"),
    Status(4, "Status #4"),
    Status(5, "Status #5"),
    Status(6, "Status #6"),
    Value(7, "Battery Volt", "V", 2, 1),
    Value(8, "Battery Curr", "mA", 4, 1000),
    Value(9, "Battery Temp", "C", 6, 1, DisplayRule::WholeNumber),
    unused(10, "C"),
    unused(11, ""),
    unused(12, ""),
    Value(13, "3.3V Volt", "V", 2, 1),
    Value(14, "3.3V Curr", "mA", 5, 1000),
    Value(15, "PL 3.3V Volt", "V", 2, 1),
    Value(16, "PL 3.3V Curr", "mA", 5, 1000),
    Value(17, "RF Mux 3.3V Volt", "V", 2, 1),
    Value(18, "RF Mux 3.3V Curr", "mA", 5, 1000),
    Value(19, "Radio 3.3V Volt", "V", 2, 1),
    Value(20, "Radio 3.3V Curr", "mA", 5, 1000),
    Value(21, "Beacon 3.3V Volt", "V", 2, 1),
    Value(22, "Beacon 3.3V Curr", "mA", 5, 1000),
    Value(23, "5V Volt", "V", 3, 1),
    Value(24, "5V Curr", "mA", 18, 1000),
    Value(25, "PL 5V Volt", "V", 3, 1),
    Value(26, "PL 5V Curr", "mA", 5, 1000),
    Value(27, "12V Volt", "V", 15, 1),
    Value(28, "12V Curr", "mA", 16, 1000),
    Value(29, "12V SW6 Volt", "V", 15, 1),
    Value(30, "12V SW6 Curr", "mA", 16, 30),
    Value(31, "Radio Temp", "C", 6, 1),
}};

// Channel numbers start at 1, so the number must lie in 1..31.
const ChannelInfo& channelInfo(int number) { return kChannelMap[number - 1]; }

}  // namespace quorvik1
