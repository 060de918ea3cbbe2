#include "decoding/channel_map.h"

namespace quorvik1 {

namespace {
constexpr ChannelInfo statusChannel(int number, std::string_view caption) {
  return {number, caption, "", ChannelKind::Status, 6 + number, 1.0, DisplayRule::Text};
}
constexpr ChannelInfo valueChannel(int number, std::string_view caption, std::string_view unit, int column,
                                   double scale, DisplayRule display = DisplayRule::TwoDecimals) {
  return {number, caption, unit, ChannelKind::Value, column, scale, display};
}
constexpr ChannelInfo unused(int number, std::string_view unit) {
  return {number, "", unit, ChannelKind::NotDecoded, -1, 1.0, DisplayRule::TwoDecimals};
}
}  // namespace

const std::array<ChannelInfo, kChannelCount> kChannelMap{{
    statusChannel(1, "Status #1"),
    statusChannel(2, "Status #2"),
    statusChannel(3, "Status #3"),
    statusChannel(4, "Status #4"),
    statusChannel(5, "Status #5"),
    statusChannel(6, "Status #6"),
    valueChannel(7, "Battery Volt", "V", 2, 1),
    valueChannel(8, "Battery Curr", "mA", 4, 1000),
    valueChannel(9, "Battery Temp", "C", 6, 1, DisplayRule::WholeNumber),
    unused(10, "C"),
    unused(11, ""),
    unused(12, ""),
    valueChannel(13, "3.3V Volt", "V", 2, 1),
    valueChannel(14, "3.3V Curr", "mA", 5, 1000),
    valueChannel(15, "PL 3.3V Volt", "V", 2, 1),
    valueChannel(16, "PL 3.3V Curr", "mA", 5, 1000),
    valueChannel(17, "RF Mux 3.3V Volt", "V", 2, 1),
    valueChannel(18, "RF Mux 3.3V Curr", "mA", 5, 1000),
    valueChannel(19, "Radio 3.3V Volt", "V", 2, 1),
    valueChannel(20, "Radio 3.3V Curr", "mA", 5, 1000),
    valueChannel(21, "Beacon 3.3V Volt", "V", 2, 1),
    valueChannel(22, "Beacon 3.3V Curr", "mA", 5, 1000),
    valueChannel(23, "5V Volt", "V", 3, 1),
    valueChannel(24, "5V Curr", "mA", 18, 1000),
    valueChannel(25, "PL 5V Volt", "V", 3, 1),
    valueChannel(26, "PL 5V Curr", "mA", 5, 1000),
    valueChannel(27, "12V Volt", "V", 15, 1),
    valueChannel(28, "12V Curr", "mA", 16, 1000),
    valueChannel(29, "12V SW6 Volt", "V", 15, 1),
    valueChannel(30, "12V SW6 Curr", "mA", 16, 30),
    valueChannel(31, "Radio Temp", "C", 6, 1),
}};

const ChannelInfo& channelInfo(int number) { return kChannelMap[number - 1]; }

}  // namespace quorvik1
