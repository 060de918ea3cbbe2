/*
 * Checks FrameStore. DecodeBeaconText splits text at CR LF and decodes each beacon line into a
 * 1-based entry read with Frames(i), and FrameCount reports how many beacon lines the last text
 * held. Entries are only ever overwritten, never cleared, and only the first 100 are stored.
 * verdict(i) reports the line each entry was last decoded from.
 */
#include "decoding/frame_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvik1 {
namespace {

std::string beacon(const std::string& time, char status1) { return time + " QUORVIK1 " + status1 + "AAAAA4"; }

class FrameStoreTest : public ::testing::Test {
protected:
  // The fixture gives each test a fresh store, but cases within one test share it.
  std::unique_ptr<FrameStore> store = std::make_unique<FrameStore>();
};

TEST_F(FrameStoreTest, ExampleTextGivesOneFrame) {
  store->DecodeBeaconText("12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P");
  EXPECT_EQ(store->FrameCount(), 1);
  EXPECT_EQ(store->Frames(1).TimeLabel, "12:34");
  EXPECT_EQ(store->Frames(1).Value[7], 4.62);
}

TEST_F(FrameStoreTest, SplitsLinesAtCrLfOnly) {
  const struct {
    const char* name;
    std::string text;
    int frames;
  } cases[] = {
      {"empty text", "", 0},
      {"no beacon line", "no beacon here\r\nnor here", 0},
      {"CR LF between two beacons", beacon("10:00", 'A') + "\r\n" + beacon("10:01", 'B'), 2},
      {"LF alone separates nothing", beacon("10:00", 'A') + "\n" + beacon("10:01", 'B'), 1},
      {"CR alone separates nothing", beacon("10:00", 'A') + "\r" + beacon("10:01", 'B'), 1},
      {"CR before CR LF", beacon("10:00", 'A') + "\r\r\n" + beacon("10:01", 'B') + "\r\n", 2},
      {"empty lines and LF before CR LF", "\r\n\r\n" + beacon("10:00", 'A') + "\n\r\n" + beacon("10:01", 'B'), 2},
  };
  // The store is reused across cases, so each call must set the count from its own text alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->DecodeBeaconText(c.text);
    EXPECT_EQ(store->FrameCount(), c.frames);
  }
}

TEST_F(FrameStoreTest, LoneLineFeedsMakeOneLineWithTheFirstTagsPayload) {
  store->DecodeBeaconText("QUORVIK1 B\nQUORVIK1 C");
  EXPECT_EQ(store->FrameCount(), 1);
  EXPECT_EQ(store->Frames(1).Status[1], "Normal Command Pending");
  // The blank after the tag is skipped, but the LF becomes channel 2's character and matches no
  // status.
  EXPECT_EQ(store->Frames(1).Status[2], "");  // the LF itself
}

TEST_F(FrameStoreTest, NothingIsEverCleared) {
  store->DecodeBeaconText(beacon("10:00", 'A') + "\r\n" + beacon("10:01", 'B'));
  ASSERT_EQ(store->FrameCount(), 2);

  // The first line deleted: entry 1 is rewritten from the former second
  // line, entry 2 keeps it.
  store->DecodeBeaconText(beacon("10:01", 'B'));
  EXPECT_EQ(store->FrameCount(), 1);
  EXPECT_EQ(store->Frames(1).TimeLabel, "10:01");
  EXPECT_EQ(store->Frames(1).Status[1], "Normal Command Pending");
  EXPECT_EQ(store->Frames(2).TimeLabel, "10:01");

  // No beacon line at all: the count drops, the frames stay.
  store->DecodeBeaconText("");
  // The count can drop to 0 while Frames(1) still returns the old entry.
  EXPECT_EQ(store->FrameCount(), 0);
  EXPECT_EQ(store->Frames(1).TimeLabel, "10:01");

  // A line without a colon keeps the entry's label.
  store->DecodeBeaconText("QUORVIK1 C");
  EXPECT_EQ(store->Frames(1).TimeLabel, "10:01");
  EXPECT_EQ(store->Frames(1).Status[1], "Normal Telemetry Ready");
}

// The entry keeps what an earlier line left in it; its verdict is always
// that of the line it was last decoded from.
TEST_F(FrameStoreTest, KeepsTheVerdictOfTheLineEachEntryCameFrom) {
  const std::string clean = "10:00 QUORVIK1 BAAAAA49OZZZAAAAAAAAAAAAAAABA9P";
  store->DecodeBeaconText(clean + "\r\nQUORVIK1 C");
  EXPECT_TRUE(store->verdict(1).clean());
  // verdictText joins the verdict's reasons with the given separator.
  EXPECT_EQ(verdictText(store->verdict(2), "; "), "no time label before the tag; payload has 1 symbol, 31 expected");

  store->DecodeBeaconText("QUORVIK1 C\r\n" + clean);
  EXPECT_EQ(store->Frames(1).TimeLabel, "10:00");
  // The entry kept the label "10:00" from the earlier text, yet its verdict is not clean: verdicts
  // are not carried over.
  EXPECT_FALSE(store->verdict(1).clean());
  EXPECT_TRUE(store->verdict(2).clean());
}

TEST_F(FrameStoreTest, CountsBeaconLinesPastTheHundredthButStoresNone) {
  std::string text;
  for (int i = 0; i < 101; ++i) {
    const std::string minute = (i % 60 < 10 ? "0" : "") + std::to_string(i % 60);
    text += beacon(std::to_string(10 + i / 60) + ":" + minute, i < 100 ? 'A' : 'B') + "\r\n";
  }
  store->DecodeBeaconText(text);
  EXPECT_EQ(store->FrameCount(), 101);
  // Line i = 99 is the 100th: hour 10 + 99 / 60 = 11 and minute 99 % 60 = 39. Its status A, not
  // the 101st line's B, shows that the 101st line was counted but not stored.
  EXPECT_EQ(store->Frames(100).TimeLabel, "11:39");
  EXPECT_EQ(store->Frames(100).Status[1], "Normal Ready to Receive Commands");
}

TEST_F(FrameStoreTest, ReadsEveryLineOfAMillionLineText) {
  std::string text;
  // Reserving up front avoids growing the string again and again over a million appends.
  text.reserve(40'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += i % 4 == 0 ? beacon("12:00", 'C') + "\r\n" : "noise line\r\n";
  store->DecodeBeaconText(text);
  // Every fourth of the 1,000,000 lines is a beacon line, giving 250,000.
  EXPECT_EQ(store->FrameCount(), 250'000);
  EXPECT_EQ(store->Frames(100).Status[1], "Normal Telemetry Ready");
}

}  // namespace
}  // namespace quorvik1
