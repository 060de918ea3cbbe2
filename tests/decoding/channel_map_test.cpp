/*
 * Checks channelInfo, which gives each numbered channel its kind, caption, unit, matrix column,
 * scale and display rule. The value test puts every symbol in turn at one channel's place in an
 * otherwise all-A payload, decodes the line and compares the result with offset + step * n.
 */
#include "decoding/channel_map.h"

#include <gtest/gtest.h>

#include <string>

#include "decoding/frame_decoder.h"
#include "decoding/symbol_alphabet.h"

namespace quorvik1 {
namespace {

// A beacon line whose payload is all A but for symbol at channel's place.
std::string lineWith(int channel, char symbol) {
  std::string payload(kChannelCount, 'A');
  // Channels are numbered from 1, so channel must be within 1..kChannelCount and goes at index
  // channel - 1.
  payload[channel - 1] = symbol;
  return "12:00 QUORVIK1 " + payload;
}

// The value every value channel takes for symbol index n: offset + step * n.
TEST(ChannelMap, EveryValueChannelDecodesEverySymbolToItsCalibratedValue) {
  struct Row {
    int channel;
    double offset;
    double step;
  };
  // Offsets and steps already include each channel's scale. Channel 8 has step 0.167 * 1000 = 167,
  // and channel 30 has step 0.01535 * 30 = 0.4605.
  const Row rows[] = {
      {7, 0, 0.165},  {8, -3674, 167},  {9, -40, 4},     {13, 0, 0.165},   {14, 0, 5.248}, {15, 0, 0.165},
      {16, 0, 5.248}, {17, 0, 0.165},   {18, 0, 5.248},  {19, 0, 0.165},   {20, 0, 5.248}, {21, 0, 0.165},
      {22, 0, 5.248}, {23, 0, 0.26496}, {24, 0, 7.1808}, {25, 0, 0.26496}, {26, 0, 5.248}, {27, 0, 0.62424},
      {28, 0, 15.35}, {29, 0, 0.62424}, {30, 0, 0.4605}, {31, -40, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("channel " + std::to_string(row.channel));
    EXPECT_EQ(channelInfo(row.channel).kind, ChannelKind::Value);
    for (int n = 0; n < kSymbolCount; ++n) {
      SCOPED_TRACE(std::string("symbol ") + kSymbolAlphabet[n]);
      TelemetryFrame frame;
      EXPECT_TRUE(decodeBeaconLine(lineWith(row.channel, kSymbolAlphabet[n]), frame));
      const double expected = row.offset + row.step * n;
      // Scaled products are not exact in binary, so the tolerance is relative: for an expected
      // value of 92 it is about 9.3e-8.
      EXPECT_NEAR(frame.Value[row.channel], expected, 1e-9 * (1 + std::abs(expected)));
    }
  }
}

TEST(ChannelMap, CaptionsUnitsAndDisplayRules) {
  EXPECT_EQ(channelInfo(1).caption, "Status #1");
  EXPECT_EQ(channelInfo(1).matrixColumn, 7);
  EXPECT_EQ(channelInfo(6).matrixColumn, 12);
  EXPECT_EQ(channelInfo(7).caption, "Battery Volt");
  EXPECT_EQ(channelInfo(8).unit, "mA");
  EXPECT_EQ(channelInfo(9).display, DisplayRule::WholeNumber);
  EXPECT_EQ(channelInfo(31).display, DisplayRule::TwoDecimals);
  EXPECT_EQ(channelInfo(10).unit, "C");
  EXPECT_EQ(channelInfo(10).caption, "");
  EXPECT_EQ(channelInfo(11).unit, "");
  EXPECT_EQ(channelInfo(30).caption, "12V SW6 Curr");
  EXPECT_EQ(channelInfo(30).scale, 30);
  // Channels 1 to 6 are status channels without a unit, and 10 to 12 are not decoded; channel 10
  // still has the unit C.
  for (int k = 1; k <= kChannelCount; ++k) {
    EXPECT_EQ(channelInfo(k).number, k);
    EXPECT_EQ(channelInfo(k).kind == ChannelKind::Status, k <= 6) << k;
    EXPECT_EQ(channelInfo(k).kind == ChannelKind::NotDecoded, k >= 10 && k <= 12) << k;
    EXPECT_EQ(channelInfo(k).unit.empty(), k <= 6 || k == 11 || k == 12) << k;
  }
}

}  // namespace
}  // namespace quorvik1
