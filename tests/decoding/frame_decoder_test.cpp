#include "decoding/frame_decoder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "decoding/calibration_matrix.h"
#include "decoding/channel_map.h"

namespace quorvik1 {
namespace {

constexpr const char* kExampleLine = "12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";

TEST(decodeBeaconLine, DecodesTheExampleLine) {
  TelemetryFrame frame;
  ASSERT_TRUE(decodeBeaconLine(kExampleLine, frame));
  EXPECT_EQ(frame.TimeLabel, "12:34");
  const char* statuses[] = {"Normal Command Pending", "Non Volatile Memory OK", "Program Image OK",
                            "Volatile Memory OK",     "No Hardware Faults",     "No Processor Faults"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(frame.Status[k], statuses[k - 1]) << k;
  EXPECT_EQ(frame.Value[7], 4.62);
  EXPECT_EQ(frame.Value[8], 1.837 * 1000);
  EXPECT_EQ(frame.Value[9], 12);
  EXPECT_EQ(frame.Value[28], 0.01535 * 1000);
  EXPECT_EQ(frame.Value[30], 0.50655 * 30);
  EXPECT_DOUBLE_EQ(frame.Value[30], 15.1965);
  EXPECT_EQ(frame.Value[31], 16);
  for (int k : {10, 11, 12, 13, 20, 27, 29}) EXPECT_EQ(frame.Value[k], 0) << k;
}

TEST(decodeBeaconLine, FindsTheTagWhateverItsCaseAndBlanks) {
  const char* beacons[] = {"QUORVIK1", "quorvik1", "q u o r v i k 1", "xxQUOQUORVIK1", "QQUORVIK1", "  Quor Vik1  "};
  const char* others[] = {"", "QUORVIK", "QUORVIK2", "QUOR\tVIK1", "QUORV1K1", "QUORV-IK1"};
  TelemetryFrame frame;
  for (const char* line : beacons) EXPECT_TRUE(decodeBeaconLine(line, frame)) << line;
  for (const char* line : others) {
    EXPECT_FALSE(decodeBeaconLine(line, frame)) << line;
    EXPECT_FALSE(isBeaconLine(line)) << line;
  }
  EXPECT_TRUE(isBeaconLine("q u o r v i k 1"));
}

// The tag is looked for eight bytes at a time: it is found wherever it
// starts within or across those words, also behind bytes that differ from
// Q or q in one bit and behind a Q or q that begins no tag.
TEST(decodeBeaconLine, FindsTheTagWhereverItStartsInTheLine) {
  const std::string nearQ = "PRprAaSsUu\xD1\xF1\x11\x31\x01";
  for (const std::string& before : {std::string(), nearQ, "Qx" + nearQ, "q" + nearQ + "QUORVIK"}) {
    for (std::size_t offset = 0; offset < 17; ++offset) {
      const std::string prefix = before + std::string(offset, '.');
      TelemetryFrame frame;
      EXPECT_TRUE(decodeBeaconLine(prefix + "quorVIK1 B" + std::string(30, 'A'), frame)) << prefix;
      EXPECT_EQ(frame.Status[1], "Normal Command Pending") << prefix;
      EXPECT_FALSE(isBeaconLine(prefix + nearQ + "UORVIK1")) << prefix;
    }
  }
}

TEST(decodeBeaconLine, TakesTheTimeLabelAroundTheFirstColon) {
  struct Case {
    const char* line;
    const char* label;  // "-" where the line has no usable colon
  };
  const Case cases[] = {
      {"12:34:56 QUORVIK1", "12:34"},
      {"2017-06-05 12:34 QUORVIK1", "12:34"},  // the blank goes before the colon is looked for
      {"1:23 QUORVIK1", "-"},
      {":23 QUORVIK1", "-"},
      {"QUORVIK1", "-"},
      {"QUORVIK1 AB:CD", "AB:CD"},
      {"ab:c QUORVIK1", "AB:CQ"},
      {"QUORVIK1 12:3", "12:3"},
      {"12 : 34 : 56 QUORVIK1", "12:34"},
      {"\t1:23 QUORVIK1", "\t1:23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TelemetryFrame frame;
    frame.TimeLabel = "-";
    EXPECT_TRUE(decodeBeaconLine(c.line, frame));
    EXPECT_EQ(frame.TimeLabel, c.label);
  }
}

TEST(decodeBeaconLine, KeepsWhatTheLineDoesNotSupply) {
  TelemetryFrame frame;
  ASSERT_TRUE(decodeBeaconLine(kExampleLine, frame));
  // E and T are no symbols: statuses become empty, values keep their number.
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1 EAAAAA ETA ZZZ AAAAAAAAAAAAAAA BA9P", frame));
  EXPECT_EQ(frame.TimeLabel, "12:34");
  EXPECT_EQ(frame.Status[1], "");
  EXPECT_EQ(frame.Value[7], 4.62);
  EXPECT_EQ(frame.Value[8], 1837);
  EXPECT_EQ(frame.Value[9], -40);
}

TEST(decodeBeaconLine, ALineEndingAtTheTagReadsTheKeysOfSymbolOne) {
  TelemetryFrame frame;
  frame.Value.fill(7.5);
  frame.Status.fill("old");
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1", frame));
  const char* statuses[] = {"", "", "", "", "1", "4.125"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(frame.Status[k], statuses[k - 1]) << k;
  EXPECT_DOUBLE_EQ(frame.Value[27], 0.1312);
  EXPECT_DOUBLE_EQ(frame.Value[29], 0.1312);
  EXPECT_EQ(frame.Value[28], 60000);
  EXPECT_EQ(frame.Value[30], 1800);
  for (int k = 7; k <= 31; ++k) {
    if (k < 27 || k > 30) {
      EXPECT_EQ(frame.Value[k], 7.5) << k;
    }
  }
}

TEST(decodeBeaconLine, PayloadFollowsTheFirstTagCharacterByCharacter) {
  TelemetryFrame frame;
  // The second tag is payload: Q U O R V I K 1 for channels 1 to 8.
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1QUORVIK1", frame));
  EXPECT_EQ(frame.Status[5], "SUPER CAP High Discharge I");  // "C_V11"
  EXPECT_EQ(frame.Status[6], "DMAC Error");                  // "C_I12"
  EXPECT_DOUBLE_EQ(frame.Value[8], (-3.674 + 0.167 * 25) * 1000);

  // A tab is a character: it becomes channel 1 and shifts everything on.
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1\tBAAAAA", frame));
  EXPECT_EQ(frame.Status[1], "");
  EXPECT_EQ(frame.Status[2], "Non Volatile Memory Fail");

  // A non-ASCII character is one character; each ill-formed byte is one too.
  const std::pair<const char*, const char*> shifted[] = {
      {"QUORVIK1\xC3\xA4"
       "BAAAA",
       "Non Volatile Memory Fail"},
      {"QUORVIK1\xFF"
       "BAAAA",
       "Non Volatile Memory Fail"},
      {"QUORVIK1\xE2\x82"
       "BAAA",
       "Program Image Fail"},
  };
  for (const auto& [line, status] : shifted) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(decodeBeaconLine(line, frame));
    EXPECT_EQ(frame.Status[1], "");
    EXPECT_TRUE(frame.Status[2] == status || frame.Status[3] == status);
  }
  // Only ASCII letters are upper-cased: a dotless i is no I.
  ASSERT_TRUE(decodeBeaconLine("QUORVIK1AAAAA\xC4\xB1", frame));
  EXPECT_EQ(frame.Status[6], "");
}

TEST(decodeBeaconLine, TimeLabelsAreValidUtf8) {
  TelemetryFrame frame;
  ASSERT_TRUE(decodeBeaconLine("\xFF\xC3\xA4:\xE2\x82 QUORVIK1", frame));
  EXPECT_EQ(frame.TimeLabel, "\xEF\xBF\xBD\xC3\xA4:\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The decoder's table walk must agree with spelling out each key and asking
// LookupMatrix, for every character a payload can hold.
TEST(decodeBeaconLine, AgreesWithLookupMatrixForEveryCharacter) {
  std::string characters;
  for (int c = 1; c < 128; ++c) {
    if (c != ' ' && c != ':') characters += static_cast<char>(c);
  }
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    const ChannelInfo& info = channelInfo(channel);
    if (info.kind == ChannelKind::NotDecoded) continue;
    for (char c : characters) {
      const std::string key = "C_" + std::string(1, c) + std::to_string(info.matrixColumn);
      SCOPED_TRACE("channel " + std::to_string(channel) + ", key " + key);
      TelemetryFrame frame;
      frame.Value.fill(-1.5);
      const std::string line = "QUORVIK1" + std::string(channel - 1, '_') + c;
      EXPECT_TRUE(decodeBeaconLine(line, frame));
      const std::string cell = LookupMatrix(key);
      if (info.kind == ChannelKind::Status) {
        EXPECT_EQ(frame.Status[channel], cell);
      } else {
        double number = -1.5;
        if (!cell.empty()) {
          std::from_chars(cell.data(), cell.data() + cell.size(), number);
          number *= info.scale;
        }
        EXPECT_EQ(frame.Value[channel], number);
      }
    }
  }
}

}  // namespace
}  // namespace quorvik1
