/*
 * Checks formatTwoDecimals and formatWholeNumber and how channelDisplayText picks between them for
 * each channel. Output must keep a decimal point whatever the C locale is.
 */
#include "decoding/display_rule.h"

#include <gtest/gtest.h>

#include <clocale>

#include "decoding/frame_decoder.h"

namespace quorvik1 {
namespace {

TEST(DisplayRule, TwoDecimals) {
  // 4.125, -4.125 and 0.375 are exact in binary and round away from zero. The double nearest 2.675
  // lies just below it, so it gives 2.67.
  const std::pair<double, const char*> cases[] = {
      {0, "0.00"},       {-3674, "-3674.00"}, {4.62, "4.62"},    {15.1965, "15.20"},
      {1837, "1837.00"}, {4.125, "4.13"},     {-4.125, "-4.13"}, {0.165, "0.17"},
      {0.005, "0.01"},   {2.675, "2.67"},     {0.375, "0.38"},   {1e15, "1000000000000000.00"},
      {0.1312, "0.13"},  {60000, "60000.00"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatTwoDecimals(value), text) << value;
}

TEST(DisplayRule, WholeNumber) {
  // Halves round away from zero, and -0.4 shows as "0", never "-0".
  const std::pair<double, const char*> cases[] = {
      {12, "12"}, {-40, "-40"}, {92, "92"}, {0, "0"}, {2.5, "3"}, {-2.5, "-3"}, {-0.4, "0"}, {11.6, "12"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatWholeNumber(value), text) << value;
}

TEST(DisplayRule, NoLocaleChangesTheDecimalPoint) {
  // That locale writes a decimal comma; the test needs both formatting and decoding to keep the
  // point.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/ensure-packages.sh generates it";
  EXPECT_EQ(formatTwoDecimals(4.62), "4.62");
  TelemetryFrame frame;
  ASSERT_TRUE(decodeBeaconLine("12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", frame));
  EXPECT_EQ(frame.Value[7], 4.62);
  // Restoring "C" keeps the German locale from leaking into later tests.
  std::setlocale(LC_ALL, "C");
}

TEST(DisplayRule, ShowsEachChannelByItsRule) {
  TelemetryFrame frame;
  ASSERT_TRUE(decodeBeaconLine("12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P", frame));
  EXPECT_EQ(channelDisplayText(frame, 1), "Normal Command Pending");
  EXPECT_EQ(channelDisplayText(frame, 7), "4.62");
  EXPECT_EQ(channelDisplayText(frame, 8), "1837.00");
  EXPECT_EQ(channelDisplayText(frame, 9), "12");
  EXPECT_EQ(channelDisplayText(frame, 10), "0.00");
  EXPECT_EQ(channelDisplayText(frame, 30), "15.20");
  // Channel 10 is not decoded yet still shows its 0 value with two decimals. Channel 9 is a whole
  // number and channel 31 has two decimals.
  EXPECT_EQ(channelDisplayText(frame, 31), "16.00");
}

}  // namespace
}  // namespace quorvik1
