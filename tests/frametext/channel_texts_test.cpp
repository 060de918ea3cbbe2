#include "frametext/channel_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "decoding/frame_decoder.h"
#include "frametext/text_format.h"

namespace quorvik1 {
namespace {

// "<Battery Volt=4.62>": enough to tell every channel and value apart.
void appendTagged(std::string& out, const ChannelInfo& channel, const TelemetryFrame& frame) {
  out += '<';
  out += channel.caption;
  out += '=';
  if (channel.kind == ChannelKind::Status) {
    out += frame.Status[channel.number];
  } else {
    appendShortest(out, frame.Value[channel.number]);
  }
  out += '>';
}

// The same, too long for any text to be kept.
void appendPadded(std::string& out, const ChannelInfo& channel, const TelemetryFrame& frame) {
  appendTagged(out, channel, frame);
  out.append(70, '.');
}

bool everyChannel(const ChannelInfo&) { return true; }
bool valuesOnly(const ChannelInfo& channel) { return channel.kind == ChannelKind::Value; }

// What ChannelTexts must write: each channel formatted on its own.
std::string formatted(ChannelTexts::Filter written, ChannelTexts::Formatter format, const TelemetryFrame& frame) {
  std::string out;
  for (const ChannelInfo& channel : kChannelMap) {
    if (written(channel)) format(out, channel, frame);
  }
  return out;
}

std::string pickedText(const ChannelTexts& texts, const PayloadReadings& readings, const TelemetryFrame& frame) {
  TextBuffer out;
  out.append("before|");
  texts.append(out, readings, frame);
  return std::string(out.view());
}

// Every reading a character can give, in every place: symbols in either
// letter case, characters outside the alphabet (ASCII or not), a payload
// that ends early, text after it.
TEST(ChannelTexts, GiveWhatFormattingEachChannelGivesForEveryReading) {
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"every symbol", "12:34 QUORVIK1 ABCDFGHIJKLMNOPQRSUVWXYZ012345678"},
      {"the symbols shifted", "QUORVIK1 9876543210ZYXWVUSRQPONMLKJIHGFDCBA987654"},
      {"lower case", "QUORVIK1 abcdfghijklmnopqrsuvwxyz0123 bcd"},
      {"outside the alphabet", "QUORVIK1 EeTt?\t\xc3\xa9\xe2\x82\xac\xff,:;AAAAAAAAAAAAAAAAAAA"},
      {"a payload that ends early", "QUORVIK1 BAAAAA49O"},
      {"no payload at all", "QUORVIK1"},
      {"text after the payload", "QUORVIK1 AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA and more"},
  };
  const ChannelTexts tagged(everyChannel, appendTagged);
  const ChannelTexts values(valuesOnly, appendTagged);
  for (const auto& c : cases) {
    TelemetryFrame frame;
    LineShape shape;
    if (!decodeBeaconLine(c.line, frame, shape)) {
      ADD_FAILURE() << c.name << ": no beacon line";
      continue;
    }
    EXPECT_EQ(pickedText(tagged, shape.readings, frame), "before|" + formatted(everyChannel, appendTagged, frame))
        << c.name;
    EXPECT_EQ(pickedText(values, shape.readings, frame), "before|" + formatted(valuesOnly, appendTagged, frame))
        << c.name;
  }
}

// A line decoded onto an earlier frame keeps that frame's values where its
// own characters give none: the texts its characters point at are wrong
// for it, and it is formatted in full.
TEST(ChannelTexts, FormatAFrameThatHoldsOtherValuesThanItsCharactersGive) {
  TelemetryFrame frame;
  LineShape shape;
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1 BAAAAA49OZZZZZZZZZZZZZZZZZZZZZZZZZ", frame, shape));
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1 EEEEEEEEEEEEEEE", frame, shape));
  const ChannelTexts texts(everyChannel, appendTagged);
  const std::string picked = pickedText(texts, shape.readings, frame);
  EXPECT_EQ(picked, "before|" + formatted(everyChannel, appendTagged, frame));
  EXPECT_NE(picked.find("<Battery Volt=4.62>"), std::string::npos) << picked;
}

TEST(ChannelTexts, WriteTextsTooLongToKeepAllTheSame) {
  TelemetryFrame frame;
  LineShape shape;
  ASSERT_TRUE(decodeBeaconLine("12:34 QUORVIK1 BAAAAA49OZZZKLMNOPQRSUVWXYZ01234", frame, shape));
  const ChannelTexts texts(everyChannel, appendPadded);
  EXPECT_EQ(pickedText(texts, shape.readings, frame), "before|" + formatted(everyChannel, appendPadded, frame));
}

}  // namespace
}  // namespace quorvik1
