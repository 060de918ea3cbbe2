#include "decoding/channel_map.h"

#include <gtest/gtest.h>

#include <string>

#include "decoding/frame_decoder.h"
#include "decoding/symbol_alphabet.h"

namespace quorvik1 {
namespace {

// A beacon line whose payload is all A but for symbol at channel's place.
std::string LineWith(int channel, char symbol) {
  std::string payload(kChannelCount, 'A');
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
  const Row rows[] = {
      {7, 0, 0.165},  {8, -3674, 167},  {9, -40, 4},     {13, 0, 0.165},   {14, 0, 5.248}, {15, 0, 0.165},
      {16, 0, 5.248}, {17, 0, 0.165},   {18, 0, 5.248},  {19, 0, 0.165},   {20, 0, 5.248}, {21, 0, 0.165},
      {22, 0, 5.248}, {23, 0, 0.26496}, {24, 0, 7.1808}, {25, 0, 0.26496}, {26, 0, 5.248}, {27, 0, 0.62424},
      {28, 0, 15.35}, {29, 0, 0.62424}, {30, 0, 0.4605}, {31, -40, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("channel " + std::to_string(row.channel));
    EXPECT_EQ(Channel(row.channel).kind, ChannelKind::Value);
    for (int n = 0; n < kSymbolCount; ++n) {
      SCOPED_TRACE(std::string("symbol ") + kSymbolAlphabet[n]);
      TelemetryFrame frame;
      EXPECT_TRUE(DecodeBeaconLine(LineWith(row.channel, kSymbolAlphabet[n]), frame));
      const double expected = row.offset + row.step * n;
      EXPECT_NEAR(frame.Value[row.channel], expected, 1e-9 * (1 + std::abs(expected)));
    }
  }
}

TEST(ChannelMap, CaptionsUnitsAndDisplayRules) {
  EXPECT_EQ(Channel(1).caption, "Status #1");
  EXPECT_EQ(Channel(1).matrixColumn, 7);
  EXPECT_EQ(Channel(6).matrixColumn, 12);
  EXPECT_EQ(Channel(7).caption, "Battery Volt");
  EXPECT_EQ(Channel(8).unit, "mA");
  EXPECT_EQ(Channel(9).display, DisplayRule::WholeNumber);
  EXPECT_EQ(Channel(31).display, DisplayRule::TwoDecimals);
  EXPECT_EQ(Channel(10).unit, "C");
  EXPECT_EQ(Channel(10).caption, "");
  EXPECT_EQ(Channel(11).unit, "");
  EXPECT_EQ(Channel(30).caption, "12V SW6 Curr");
  EXPECT_EQ(Channel(30).scale, 30);
  for (int k = 1; k <= kChannelCount; ++k) {
    EXPECT_EQ(Channel(k).number, k);
    EXPECT_EQ(Channel(k).kind == ChannelKind::Status, k <= 6) << k;
    EXPECT_EQ(Channel(k).kind == ChannelKind::NotDecoded, k >= 10 && k <= 12) << k;
    EXPECT_EQ(Channel(k).unit.empty(), k <= 6 || k == 11 || k == 12) << k;
  }
}

}  // namespace
}  // namespace quorvik1
