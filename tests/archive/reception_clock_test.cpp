/*
 * Tests how ReceptionClock gives each decoded beacon line its UTC reception time, and the UTC text
 * forms the command line reads and writes. Each table case decodes one line with decodeBeaconLine
 * into a TelemetryFrame and a LineShape. It builds a fresh clock from an optional --date day and a
 * "now" time, then compares timeOf's result as utcTimeText. A separate test sends several lines
 * through one clock, because the clock carries a time from one line to the next.
 */
#include "archive/reception_clock.h"

#include <gtest/gtest.h>

#include "decoding/frame_decoder.h"

namespace quorvik1::archive {
namespace {

// Throws on text that does not parse, so a mistyped fixture fails the test loudly instead of
// dereferencing an empty optional.
UtcSeconds utc(std::string_view text) {
  const auto time = parseUtcTime(text);
  if (!time) throw std::invalid_argument(std::string(text));
  return *time;
}

struct ClockCase {
  std::string_view line;
  std::optional<CivilDate> day;  // --date
  std::string_view now;
  std::string_view received;
};

class ReceptionTime : public testing::TestWithParam<ClockCase> {};

TEST_P(ReceptionTime, FollowsTheLabelTheDateAndTheClock) {
  const ClockCase& c = GetParam();
  // A new clock for each case, so no time remembered from an earlier case can leak into this one.
  ReceptionClock clock(c.day, utc(c.now));
  TelemetryFrame frame;
  LineShape shape;
  // ASSERT stops here, so timeOf never sees the shape of a line that did not decode.
  ASSERT_TRUE(decodeBeaconLine(c.line, frame, shape));
  EXPECT_EQ(utcTimeText(clock.timeOf(shape)), c.received) << c.line;
}

constexpr CivilDate kGivenDay{2026, 3, 1};

// Example: "08:00:01" with now 08:00:00Z and no --date is later than now, so it falls on the day
// before, 2026-12-12. "23:59" at 00:10 on 2027-01-01 crosses back into 2026-12-31. "2026-02-30" is
// no real day, so its date is dropped and the time lands on --date.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReceptionTime,
    testing::Values(
        // The line's own date wins over --date and the clock.
        ClockCase{"2026-01-15 12:34:56 QUORVIK1 AAAAAA", kGivenDay, "2026-12-13T08:00:00Z", "2026-01-15T12:34:56Z"},
        ClockCase{"2026-01-15 12:34 QUORVIK1 AAAAAA", std::nullopt, "2026-12-13T08:00:00Z", "2026-01-15T12:34:00Z"},
        ClockCase{"2024-02-29 23:59:59 QUORVIK1 AAAAAA", std::nullopt, "2026-12-13T08:00Z", "2024-02-29T23:59:59Z"},
        // A bare label is of --date, even when later than now.
        ClockCase{"23:10 QUORVIK1 AAAAAA", kGivenDay, "2026-12-13T08:00:00Z", "2026-03-01T23:10:00Z"},
        // Without --date: today, or yesterday for a label later than now.
        ClockCase{"07:59:59 QUORVIK1 AAAAAA", std::nullopt, "2026-12-13T08:00:00Z", "2026-12-13T07:59:59Z"},
        ClockCase{"08:00:00 QUORVIK1 AAAAAA", std::nullopt, "2026-12-13T08:00:00Z", "2026-12-13T08:00:00Z"},
        ClockCase{"08:00:01 QUORVIK1 AAAAAA", std::nullopt, "2026-12-13T08:00:00Z", "2026-12-12T08:00:01Z"},
        ClockCase{"23:59 QUORVIK1 AAAAAA", std::nullopt, "2027-01-01T00:10:00Z", "2026-12-31T23:59:00Z"},
        // Noise before the label does not hide it; a date that is no day is
        // not one.
        ClockCase{"E 12:34 QUORVIK1 AAAAAA", kGivenDay, "2026-12-13T08:00Z", "2026-03-01T12:34:00Z"},
        ClockCase{"2026-02-30 12:34 QUORVIK1 AAAAAA", kGivenDay, "2026-12-13T08:00Z", "2026-03-01T12:34:00Z"},
        // No valid label, and nothing before it in the input: midnight.
        ClockCase{"QUORVIK1 AAAAAA", kGivenDay, "2026-12-13T08:00Z", "2026-03-01T00:00:00Z"},
        ClockCase{"25:61 QUORVIK1 AAAAAA", std::nullopt, "2026-12-13T08:00Z", "2026-12-13T00:00:00Z"}));

// The clock keeps the last time it gave: both the bare line and the noisy line without a label
// repeat 10:00:05, and the fourth line moves on to 10:00:40.
TEST(ReceptionTime, LineWithoutLabelStaysWithTheLineBeforeIt) {
  ReceptionClock clock(kGivenDay, utc("2026-12-13T08:00Z"));
  TelemetryFrame frame;
  LineShape shape;
  std::vector<std::string> received;
  // One clock serves the whole loop, so the order of these lines decides the results.
  for (const std::string_view line : {"10:00:05 QUORVIK1 A", "QUORVIK1 A", "E QUORVIK1 A", "10:00:40 QUORVIK1 A"}) {
    ASSERT_TRUE(decodeBeaconLine(line, frame, shape));
    received.push_back(utcTimeText(clock.timeOf(shape)));
  }
  EXPECT_EQ(received, (std::vector<std::string>{"2026-03-01T10:00:05Z", "2026-03-01T10:00:05Z", "2026-03-01T10:00:05Z",
                                                "2026-03-01T10:00:40Z"}));
}

// A date alone means midnight, and a time needs its Z. Everything on the bad list is refused: a
// missing Z, a space separator, hour 24, second 60, a year before 1970, a sign, and Feb 29 in a
// non-leap year. 2400 is accepted as leap because it is divisible by 400.
TEST(UtcTimes, ReadOnlyTheFormsTheCommandLineTakes) {
  EXPECT_EQ(parseUtcTime("2026-12-13"), utc("2026-12-13T00:00:00Z"));
  EXPECT_EQ(parseUtcTime("2026-12-13T08:05Z"), utc("2026-12-13T08:05:00Z"));
  EXPECT_EQ(utcTimeText(utc("1970-01-01T00:00:00Z")), "1970-01-01T00:00:00Z");
  EXPECT_EQ(utcTimeText(utc("2400-02-29T23:59:59Z")), "2400-02-29T23:59:59Z");
  for (const std::string_view bad : {"", "2026-13-01", "2026-02-29", "2026-12-13T24:00Z", "2026-12-13T08:00",
                                     "2026-12-13 08:00Z", "1969-12-31", "2026-12-13T08:00:60Z", "+026-12-13"}) {
    EXPECT_EQ(parseUtcTime(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace quorvik1::archive
