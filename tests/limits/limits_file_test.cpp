/*
 * readLimits turns the text of a limits file into a LimitsReading: the limits as written, the
 * usable ones, and one message for each bad line, in order. A table of file cases checks all
 * three. Further tests check that every key built by limitKey parses back to its limit, and that
 * limitsFileText rewrites a file around edited limits, keeps comments and bad lines, and gives the
 * same text when saved again. The last test checks that loadLimits puts the file's path in front
 * of each message.
 */
#include "limits/limits_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "limits/limit_keys.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1 {
namespace {

// Channel numbers as Limits::channel takes them; channels 13 and 14 are used bare below, and their
// keys begin with 3.3V_.
constexpr int kBatteryVolt = 7;
constexpr int kBatteryTemp = 9;
constexpr int kRadioTemp = 31;

// A single limit: the channel, the warning or alarm range, its low or high end, and the value.
struct SetLimit {
  int channel;
  LimitRange range;
  LimitEnd end;
  double value;
};

// Sets each limit in order, so a later entry for the same channel, range and end overwrites an
// earlier one.
Limits make(const std::vector<SetLimit>& set) {
  Limits limits;
  for (const SetLimit& s : set) limits.channel(s.channel).range(s.range).end(s.end) = s.value;
  return limits;
}

struct FileCase {
  const char* name;
  std::string text;
  std::vector<SetLimit> usable;
  std::vector<std::string> problems;  // each the start of one message, in order
};

// Lets gtest name each instance of the table by its case name instead of printing the whole
// struct.
void printTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class LimitsLines : public testing::TestWithParam<FileCase> {};

TEST_P(LimitsLines, GiveTheLimitsAndNameEveryBadLine) {
  const FileCase& c = GetParam();
  const LimitsReading reading = readLimits(c.text);
  EXPECT_EQ(reading.usable, make(c.usable));
  // Asserts the count first, so the loop below never indexes past the messages that were read.
  ASSERT_EQ(reading.problems.size(), c.problems.size()) << testing::PrintToString(reading.problems);
  for (std::size_t i = 0; i < c.problems.size(); ++i) {
    // Compares only as many characters as the expected start, so a message may go on past it.
    EXPECT_EQ(reading.problems[i].substr(0, c.problems[i].size()), c.problems[i]) << reading.problems[i];
  }
}

using R = LimitRange;
using E = LimitEnd;

// Each case is a file text together with the limits it must yield and the opening words of each
// message. The table shows that keys match in any case and that the blanks around them are
// dropped; "+1e3" reads as 1000. A comma decimal, nan, inf or a unit after the number is refused.
// A "#" starts a comment only as the line's first character. When a key appears twice, the later
// line counts. An upside-down warning range is left out while the alarm range still applies.
INSTANTIATE_TEST_SUITE_P(
    Table, LimitsLines,
    testing::Values(
        FileCase{"NothingSetByAnEmptyFile", "", {}, {}},
        FileCase{"KeysInAnyCaseBlanksTrimmed",
                 "BATTERY_VOLT_WARN_HIGH = 4.4\n  radio_temp_alarm_low=-20 \n3.3V_CURR_ALARM_HIGH = +1e3\n",
                 {{kBatteryVolt, R::Warning, E::High, 4.4},
                  {kRadioTemp, R::Alarm, E::Low, -20},
                  {14, R::Alarm, E::High, 1000}},
                 {}},
        FileCase{"CommentsBlankLinesAndEmptyValuesSetNothing",
                 "# BATTERY_VOLT_WARN_HIGH = 4.4\n\n   \nBATTERY_VOLT_WARN_LOW =\n",
                 {},
                 {}},
        FileCase{"CrLfLineEnds",
                 "BATTERY_VOLT_WARN_HIGH = 4.4\r\nBATTERY_VOLT_WARN_LOW = 3.6\r\n",
                 {{kBatteryVolt, R::Warning, E::High, 4.4}, {kBatteryVolt, R::Warning, E::Low, 3.6}},
                 {}},
        FileCase{"BadLinesNamedTheOthersStillApply",
                 "BATTERY_VOLT_WARN_HIGH 4.4\nBATERY_VOLT_WARN_LOW = 3.6\nBATTERY_VOLT_ALARM_HIGH = 4,5\n"
                 "BATTERY_VOLT_ALARM_LOW = 3.3\nBATTERY_TEMP_WARN_HIGH = nan\nBATTERY_TEMP_WARN_LOW = inf\n"
                 "BATTERY_TEMP_ALARM_HIGH = 50 C\n  # indented, so no comment\n",
                 {{kBatteryVolt, R::Alarm, E::Low, 3.3}},
                 {"line 1: \"BATTERY_VOLT_WARN_HIGH 4.4\" is not KEY = value",
                  "line 2: unknown key \"BATERY_VOLT_WARN_LOW\"",
                  "line 3: BATTERY_VOLT_ALARM_HIGH = \"4,5\" is not a number",
                  "line 5: BATTERY_TEMP_WARN_HIGH = \"nan\" is not a number",
                  "line 6: BATTERY_TEMP_WARN_LOW = \"inf\" is not a number",
                  "line 7: BATTERY_TEMP_ALARM_HIGH = \"50 C\" is not a number",
                  "line 8: \"  # indented, so no comment\" is not KEY = value"}},
        FileCase{"ChannelsNeverDecodedAndBareWordsHaveNoKeys",
                 "_WARN_LOW = 1\nWARN_LOW = 1\nBATTERY_VOLT = 4\nSTATUS_#1_WARN_LOW = 1\n",
                 {},
                 {"line 1: unknown key", "line 2: unknown key", "line 3: unknown key", "line 4: unknown key"}},
        FileCase{"ControlCharactersInAMessageAreEscaped",
                 "BATTERY_VOLT\x1b[2J\n",
                 {},
                 {"line 1: \"BATTERY_VOLT\\u001b[2J\" is not KEY = value"}},
        FileCase{"TheLastLineOfAKeyCounts",
                 "BATTERY_VOLT_WARN_HIGH = 4.4\nBATTERY_VOLT_WARN_HIGH = 4.3\n",
                 {{kBatteryVolt, R::Warning, E::High, 4.3}},
                 {"line 2: BATTERY_VOLT_WARN_HIGH was set on line 1 already; this line counts"}},
        FileCase{"ARangeUpsideDownIsNotUsedTheOtherIs",
                 "BATTERY_VOLT_WARN_LOW = 4.4\nBATTERY_VOLT_ALARM_HIGH = 4.5\nBATTERY_VOLT_WARN_HIGH = 3.6\n",
                 {{kBatteryVolt, R::Alarm, E::High, 4.5}},
                 {"line 3: BATTERY_VOLT_WARN_HIGH = 3.6 is below BATTERY_VOLT_WARN_LOW = 4.4 (line 1): "
                  "the warning range of Battery Volt is not used"}}));

TEST(LimitsReading, KeepsAnUpsideDownRangeAsWrittenForTheDialog) {
  // Warning low 4.4 above warning high 3.6 is upside down.
  const LimitsReading reading = readLimits("BATTERY_VOLT_WARN_LOW = 4.4\nBATTERY_VOLT_WARN_HIGH = 3.6\n");
  // written keeps both values so the dialog can show them, while usable gets none of them.
  EXPECT_EQ(reading.written, make({{kBatteryVolt, R::Warning, E::Low, 4.4}, {kBatteryVolt, R::Warning, E::High, 3.6}}));
  EXPECT_FALSE(reading.usable.anySet());
}

TEST(LimitKeys, EveryKeyReadsBackAsItsLimit) {
  // Includes channels 13 and 27, whose keys do not read as plain names, alongside the named
  // channels.
  for (int channel : {kBatteryVolt, kBatteryTemp, 13, 27, kRadioTemp}) {
    for (const LimitRange range : {R::Warning, R::Alarm}) {
      for (const LimitEnd end : {E::Low, E::High}) {
        // Builds each key and parses it back, requiring the same channel, range and end.
        const auto meaning = parseLimitKey(limitKey(channel, range, end));
        ASSERT_TRUE(meaning) << limitKey(channel, range, end);
        EXPECT_EQ(meaning->channel, channel);
        EXPECT_EQ(meaning->range, range);
        EXPECT_EQ(meaning->end, end);
      }
    }
  }
  // One spelling pinned down, so that a change to the key names cannot pass just because both
  // directions change alike.
  EXPECT_EQ(limitKey(13, R::Alarm, E::High), "3.3V_VOLT_ALARM_HIGH");
}

// The dialog saves through limitsFileText: what the operator wrote around
// the limits stays, and the new file reads without a problem.
TEST(limitsFileText, KeepsCommentsAndBadLinesAndPutsEachLimitOnItsLine) {
  // The file holds a misspelled key, BATTERY_VOLT_WARN_HIGH twice (4.4, then 4.5), and an alarm
  // low that the edit removes.
  const std::string before =
      "# my station\n"
      "BATTERY_VOLT_WARN_HIGH = 4.4\n"
      "BATERY_VOLT_WARN_LOW = 3.6\n"
      "\n"
      "RADIO_TEMP_ALARM_HIGH = 60\n"
      "BATTERY_VOLT_WARN_HIGH = 4.5\n"
      "BATTERY_VOLT_ALARM_LOW = 3.2\n";
  // The edit changes the warning high to 4.45, keeps the radio alarm high, adds a battery
  // temperature warning low and drops the alarm low.
  const Limits edited = make({{kBatteryVolt, R::Warning, E::High, 4.45},
                              {kRadioTemp, R::Alarm, E::High, 60},
                              {kBatteryTemp, R::Warning, E::Low, -0.5}});
  const std::string after = limitsFileText(before, edited);
  // The earlier duplicate and the removed alarm low are gone, while the later duplicate keeps its
  // place with the new value. The misspelled line is kept behind "# not read: ", and the new limit
  // goes at the end.
  EXPECT_EQ(after,
            "# my station\n"
            "# not read: BATERY_VOLT_WARN_LOW = 3.6\n"
            "\n"
            "RADIO_TEMP_ALARM_HIGH = 60\n"
            "BATTERY_VOLT_WARN_HIGH = 4.45\n"
            "BATTERY_TEMP_WARN_LOW = -0.5\n");
  // Reads the saved text back: the commented-out line no longer counts as a problem, and the
  // limits read back equal the edit.
  const LimitsReading reading = readLimits(after);
  EXPECT_EQ(reading.written, edited);
  EXPECT_TRUE(reading.problems.empty());
}

// A line ended CR CR LF keeps one CR after the line's end is taken off;
// written back before an LF, it became a line end of its own, so every
// save changed the file again.
// And a file whose only line was a limit left empty came out empty, which
// a second save then gave the new file's header (found by fuzzing).
TEST(limitsFileText, SavingTheSavedFileChangesNothingWhateverTheLineEnds) {
  // One file ends its lines CR CR LF; the other is a single limit with an empty value and no line
  // end.
  for (const std::string before :
       {"# kept\r\r\nBATTERY_TEMP_WARN_HIGH = -5\r\r\nnot a limit\r\r\n", "BATTERY_VOLT_WARN_HIGH ="}) {
    const Limits limits = readLimits(before).written;
    const std::string saved = limitsFileText(before, limits);
    // The second save of the saved text must give that text back unchanged.
    EXPECT_EQ(limitsFileText(saved, limits), saved) << before;
    // No CR survives, whatever the line ends were before.
    EXPECT_EQ(saved.find('\r'), std::string::npos) << before;
  }
}

TEST(limitsFileText, ANewFileExplainsItself) {
  const std::string text = limitsFileText("", make({{kBatteryVolt, R::Alarm, E::Low, 3.3}}));
  // A file made from nothing opens with a comment and puts the limit on a line of its own.
  EXPECT_EQ(text.substr(0, 2), "# ");
  EXPECT_NE(text.find("\nBATTERY_VOLT_ALARM_LOW = 3.3\n"), std::string::npos);
}

TEST(loadLimits, AMissingFileSetsNothingAndABadOneIsNamed) {
  const test::ScratchFolder folder;
  const std::string missing = (folder.path() / "limits.ini").string();
  // A missing file reads as no limits and no messages.
  EXPECT_TRUE(loadLimits(missing).reading.problems.empty());

  const std::string unreadable = folder.path().string();  // a folder, not a file
  const LimitsFile folderRead = loadLimits(unreadable);
  ASSERT_EQ(folderRead.reading.problems.size(), 1u);
  // The message is the path, then "cannot be read", then the system's error text.
  EXPECT_EQ(folderRead.reading.problems[0], unreadable + ": cannot be read: Is a directory");

  // Creates the file at the path that was missing earlier, now with one good line and one bad one.
  std::ofstream(missing) << "BATTERY_VOLT_WARN_HIGH = 4.4\nBAD\n";
  const LimitsFile file = loadLimits(missing);
  EXPECT_EQ(file.text, "BATTERY_VOLT_WARN_HIGH = 4.4\nBAD\n");
  EXPECT_EQ(file.reading.usable, make({{kBatteryVolt, R::Warning, E::High, 4.4}}));
  // The line-level message from readLimits comes with the path in front.
  EXPECT_EQ(file.reading.problems, std::vector<std::string>{missing + ": line 2: \"BAD\" is not KEY = value"});
}

}  // namespace
}  // namespace quorvik1
