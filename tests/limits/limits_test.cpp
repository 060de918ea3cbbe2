/*
 * Checks describe values against the shared example() limits and run Limits::check against them,
 * with an alarm taking precedence over a warning. limitZones is checked as well: it returns the
 * bands outside each range, clipped to the values on show, as zones ordered from low to high, each
 * tagged with its level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "limits/limit_text.h"
#include "limits/limit_zones.h"
#include "limits/limits.h"

namespace quorvik1 {
namespace {

constexpr int kBatteryVolt = 7;  // shown with two decimals, in V
constexpr int kBatteryTemp = 9;  // shown whole, in C
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Battery Volt: warning 3.6 to 4.4, alarm 3.3 to 4.5. Battery Temp: only an
// alarm above 45.5.
Limits example() {
  // Assigning a pair of pairs sets the warning range, then the alarm range, each given low then
  // high.
  Limits limits;
  limits.channel(kBatteryVolt) = {{3.6, 4.4}, {3.3, 4.5}};
  limits.channel(kBatteryTemp).alarm.high = 45.5;
  return limits;
}

struct ValueCase {
  int channel;
  double value;
  const char* description;
};

class ValuesAgainstLimits : public testing::TestWithParam<ValueCase> {};

// The words carry the whole verdict: level, side and limit.
TEST_P(ValuesAgainstLimits, AreDescribedByTheLimitTheyPassed) {
  const ValueCase& c = GetParam();
  // check gives the verdict and describeValue words it, using the channel's decimals and unit.
  EXPECT_EQ(describeValue(c.channel, c.value, example().check(c.channel, c.value)), c.description);
}

// 4.46 passes the warning high 4.4 but not the alarm high 4.5, so only the warning is named. NaN
// passes no limit. Channel 8 has no limits and prints with two decimals in mA.
INSTANTIATE_TEST_SUITE_P(Table, ValuesAgainstLimits,
                         testing::Values(ValueCase{kBatteryVolt, 4.0, "4.00 V"},
                                         ValueCase{kBatteryVolt, 4.4, "4.40 V"},  // on the limit is within
                                         ValueCase{kBatteryVolt, 3.6, "3.60 V"},
                                         ValueCase{kBatteryVolt, 4.46, "4.46 V, above the warning limit 4.40 V"},
                                         ValueCase{kBatteryVolt, 3.5, "3.50 V, below the warning limit 3.60 V"},
                                         ValueCase{kBatteryVolt, 4.51, "4.51 V, above the alarm limit 4.50 V"},
                                         ValueCase{kBatteryVolt, 3.29, "3.29 V, below the alarm limit 3.30 V"},
                                         ValueCase{kBatteryVolt, kNaN, "nan V"},
                                         ValueCase{kBatteryTemp, 46, "46 C, above the alarm limit 45.5 C"},
                                         ValueCase{kBatteryTemp, -60, "-60 C"}, ValueCase{8, 9999, "9999.00 mA"}));

TEST(LimitsCheck, AnAlarmOutranksAWarningWhateverTheRangesAre) {
  Limits limits;
  // 4.3 lies within the warning range but above the alarm high 4.2, and 4.7 is outside both; check
  // gives Alarm for each.
  limits.channel(kBatteryVolt) = {{3.0, 4.6}, {3.5, 4.2}};  // the alarm range inside the warning range
  EXPECT_EQ(limits.check(kBatteryVolt, 4.3).level, LimitCheck::Level::Alarm);
  EXPECT_EQ(limits.check(kBatteryVolt, 4.7).level, LimitCheck::Level::Alarm);
  // A default Limits has nothing set.
  EXPECT_FALSE(Limits().anySet());
  EXPECT_TRUE(limits.anySet());
}

struct ZonesCase {
  const char* name;
  ChannelLimits limits;
  double shownLow;
  double shownHigh;
  std::vector<LimitZone> zones;
};

void printTo(const ZonesCase& c, std::ostream* os) { *os << c.name; }

class Zones : public testing::TestWithParam<ZonesCase> {};

TEST_P(Zones, CoverWhatLiesOutsideEachRangeWithinTheShownValues) {
  const ZonesCase& c = GetParam();
  EXPECT_EQ(limitZones(c.limits, c.shownLow, c.shownHigh), c.zones);
}

using L = LimitCheck::Level;

// With both ranges and values shown from 3 to 5, the bands are 3–3.3 alarm, 3.3–3.6 warning,
// 4.4–4.5 warning and 4.5–5 alarm. When the warning high 4.6 lies above the alarm high 4.5, the
// alarm band 4.5–5 already covers that region and no warning band is added.
INSTANTIATE_TEST_SUITE_P(
    Table, Zones,
    testing::Values(ZonesCase{"NoLimitsNoZones", {}, 0, 10, {}},
                    ZonesCase{"BothRangesBothSides",
                              {{3.6, 4.4}, {3.3, 4.5}},
                              3,
                              5,
                              {{3, 3.3, L::Alarm}, {3.3, 3.6, L::Warning}, {4.4, 4.5, L::Warning}, {4.5, 5, L::Alarm}}},
                    ZonesCase{"WarningOnlyRunsToTheEdge", {{{}, 4.4}, {}}, 3, 5, {{4.4, 5, L::Warning}}},
                    ZonesCase{
                        "ClippedToTheShownValues", {{3.6, 4.4}, {3.3, 4.5}}, 4.0, 4.45, {{4.4, 4.45, L::Warning}}},
                    ZonesCase{"LimitsBeyondTheShownValuesDrawNothing", {{3.6, 4.4}, {3.3, 4.5}}, 3.7, 4.3, {}},
                    ZonesCase{"AWarningPastTheAlarmAddsNothing", {{{}, 4.6}, {{}, 4.5}}, 3, 5, {{4.5, 5, L::Alarm}}}));

}  // namespace
}  // namespace quorvik1
