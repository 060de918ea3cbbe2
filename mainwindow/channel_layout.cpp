/*
 * Fills kChannelPlaces at compile time. Status places status channels two to a row, with the
 * right-hand one shifted along; Value places value channels in three fixed columns; outside places
 * its controls in a column of their own, with a unit label, in the OutsideClientArea group. Every
 * place is given in twips.
 */
#include "mainwindow/channel_layout.h"

namespace quorvik1 {
namespace {

constexpr int kSelectorHeight = 255;
constexpr int kValueBoxHeight = 285;
// Every unit label is 375 by 255 twips and sits on its row's top.
constexpr TwipsBox unitLabelAt(int left, int top) { return {left, top, 375, 255}; }

// Status channels, two to a row, each with a wide box for its text.
constexpr ChannelPlace Status(int channel, int top, bool rightHalf) {
  // For example, Status(2, 360, true) puts the selector at left 4800 and the text box at left
  // 6000.
  const int shift = rightHalf ? 4680 : 0;
  return {channel,
          SelectorGroup::Telemetry,
          {120 + shift, top, 1095, kSelectorHeight},
          {1320 + shift, top, 3015, kValueBoxHeight},
          std::nullopt};
}

// Value channels, three to a row.
constexpr ChannelPlace Value(int channel, int top, int column, int selectorWidth) {
  // column picks one entry from each array. For example, Value(8, 1200, 1, 1575) puts the selector
  // at 3240, the 615-wide box at 5160 and the unit label at 5880.
  constexpr int kSelectorLeft[] = {120, 3240, 6480};
  constexpr int kBoxLeft[] = {2040, 5160, 8400};
  constexpr int kUnitLeft[] = {2760, 5880, 9120};
  return {channel,
          SelectorGroup::Telemetry,
          {kSelectorLeft[column], top, selectorWidth, kSelectorHeight},
          {kBoxLeft[column], top, 615, kValueBoxHeight},
          unitLabelAt(kUnitLeft[column], top)};
}

constexpr ChannelPlace outside(int channel, int top) {
  return {channel,
          SelectorGroup::OutsideClientArea,
          {11400, top, 1815, kSelectorHeight},
          {13320, top, 615, kValueBoxHeight},
          unitLabelAt(14040, top)};
}

}  // namespace

// Rows go by their top, not by channel number, so channels 20 to 22 stand above 16 to 18.
const std::array<ChannelPlace, kControlArraySize> kChannelPlaces{{
    Status(1, 360, false),    Status(2, 360, true),     Status(3, 600, false),    Status(4, 600, true),
    Status(5, 840, false),    Status(6, 840, true),     Value(7, 1200, 0, 1575),  Value(8, 1200, 1, 1575),
    Value(9, 1200, 2, 1695),  Value(13, 1440, 0, 1695), Value(14, 1440, 1, 1695), Value(15, 1440, 2, 1695),
    Value(20, 1680, 0, 1815), Value(21, 1680, 1, 1815), Value(22, 1680, 2, 1815), Value(16, 1920, 0, 1815),
    Value(17, 1920, 1, 1815), Value(18, 1920, 2, 1815), Value(19, 2160, 0, 1815), Value(23, 2160, 1, 1815),
    Value(24, 2160, 2, 1815), Value(25, 2400, 0, 1815), Value(26, 2400, 1, 1815), Value(27, 2400, 2, 1815),
    Value(28, 2640, 0, 1815), Value(29, 2640, 1, 1815), Value(30, 2640, 2, 1815), Value(31, 2880, 0, 1815),
    outside(0, 6120),         outside(10, 6360),        outside(11, 7080),        outside(12, 7320),
}};

}  // namespace quorvik1
