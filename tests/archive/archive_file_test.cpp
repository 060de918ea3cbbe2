/*
 * GoogleTest checks of Archive: which files it refuses and with what words, that a missing or
 * empty file becomes a WAL-mode archive, that two Archive objects on one file can both write, how
 * half-open time ranges and the clean-only flag pick frames, and what stats() counts. Frames go in
 * through FrameAdder and come back through storedLines. runSql edits files with plain sqlite3 to
 * build foreign or too-new databases beside the real ones.
 */
#include "archive/archive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "archive/archive_error.h"
#include "archive/frame_adder.h"
#include "archive/migrations.h"
#include "tests/archive/archive_lines.h"
#include "tests/support/scratch_folder.h"

namespace quorvik1::archive {
namespace {

using test::storedLines;

// ASSERT_EQ returns from this helper on failure, skipping the close; the test itself then fails.
void runSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Returns the refusal text, or "opened" when no ArchiveError was thrown, so that the search for
// the expected words fails visibly.
std::string refusalOf(const std::filesystem::path& path) {
  try {
    Archive archive(path);
  } catch (const ArchiveError& error) {
    return error.what();
  }
  return "opened";
}

TEST(ArchiveFile, RefusesWhatIsNotOurArchiveAndLeavesItAsItWas) {
  test::ScratchFolder folder;
  const auto text = folder / "pass.txt";
  test::writeBytes(text, "12:34 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N\r\n");
  const auto garbage = folder / "garbage.bin";
  // The length argument keeps the embedded NUL bytes, which a plain C string would cut off.
  test::writeBytes(garbage, std::string("\x00\x01SQLite\xff", 10) + std::string(5000, '\x7f'));
  const auto other = folder / "other.sqlite";
  runSql(other, "CREATE TABLE frames (id INTEGER PRIMARY KEY, line BLOB)");
  const auto newer = folder / "newer.sqlite";
  { Archive made(newer); }
  // Sets user_version one above the last known migration, so the file claims a schema this code
  // does not know.
  runSql(newer, "PRAGMA user_version = " + std::to_string(migrations().back().version + 1));

  const struct {
    std::filesystem::path path;
    std::string_view said;
  } cases[] = {{text, "is not a quorvik1 archive (not an SQLite database)"},
               {garbage, "is not a quorvik1 archive (not an SQLite database)"},
               {other, "is an SQLite database, but not a quorvik1 archive"},
               {newer, "was made by a newer version of quorvik1"}};
  for (const auto& c : cases) {
    const std::string before = test::readBytes(c.path);
    const std::string refusal = refusalOf(c.path);
    // The message must quote the path in single quotes and follow it with the reason.
    EXPECT_NE(refusal.find("'" + c.path.string() + "' " + std::string(c.said)), std::string::npos) << refusal;
    // A refusal must leave the file's bytes unchanged and must not create a write-ahead log beside
    // it.
    EXPECT_EQ(test::readBytes(c.path), before) << c.path;
    EXPECT_FALSE(std::filesystem::exists(c.path.string() + "-wal")) << c.path;
  }
  // A folder exists but cannot be opened as a database, which gives a different message.
  EXPECT_NE(refusalOf(folder.path()).find("cannot open archive"), std::string::npos);
}

TEST(ArchiveFile, MissingOrEmptyFileBecomesAnArchiveThatKeepsItsFrames) {
  test::ScratchFolder folder;
  const auto empty = folder / "empty.sqlite";
  test::writeBytes(empty, "");
  // Both a path with no file and a zero-byte file must turn into a working archive.
  for (const auto& path : {folder / "new.sqlite", empty}) {
    {
      Archive archive(path);
      // The date supplies the day for lines that carry only a time of day.
      FrameAdder adder(archive, Source::Text, ReceptionClock(CivilDate{2026, 12, 1}, 0));
      adder.line("12:34 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N");
      adder.finish();
    }
    Archive again(path);
    EXPECT_EQ(storedLines(again).size(), 1u) << path;
    sqlite3* db = again.database();
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
  }
}

TEST(ArchiveFile, TwoWritersAtOnceBothGetTheirFramesIn) {
  test::ScratchFolder folder;
  Archive window(folder / "archive.sqlite");
  Archive listener(folder / "archive.sqlite");
  // A batch size of 1 commits each line at once, so the window's and the listener's commits
  // interleave.
  FrameAdder fromWindow(window, Source::Text, ReceptionClock(CivilDate{2026, 12, 1}, 0), 1);
  fromWindow.line("12:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N");
  const std::int64_t seen = window.dataVersion();
  FrameAdder fromListener(listener, Source::Live, ReceptionClock(std::nullopt, 0));
  // Arguments after the line are its reception time, tone and confidence.
  fromListener.heardLine("12:01 QUORVIK1 BAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N", 1000, 700, 1);
  fromListener.finish();
  fromWindow.line("12:02 QUORVIK1 CAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N");
  fromWindow.finish();
  // The version read after the window's first commit must change once the other writer has
  // committed.
  EXPECT_NE(window.dataVersion(), seen);
  EXPECT_EQ(storedLines(window).size(), 3u);
}

// Only the 00:00:00 BAAAAA line on the 2nd is complete; the CAAAAA and DAAAAA lines that day are
// short, so they count as suspect.
TEST(ArchiveFile, RangesAreHalfOpenAndCleanOnlyLeavesSuspectFramesOut) {
  test::ScratchFolder folder;
  Archive archive(folder / "archive.sqlite");
  FrameAdder adder(archive, Source::File, ReceptionClock(CivilDate{2026, 12, 1}, 0));
  for (const std::string_view line :
       {"2026-12-01 23:59:59 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
        "2026-12-02 00:00:00 QUORVIK1 BAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
        "2026-12-02 00:00:00 QUORVIK1 CAAAAA 38O ZZZ FKFHDJADAMPOQPQ", "2026-12-02 12:00 QUORVIK1 DAAAAA 38O ZZZ",
        "2026-12-03 00:00:00 QUORVIK1 FAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N"}) {
    adder.line(line);
  }
  adder.finish();
  const TimeRange december2{*parseUtcTime("2026-12-02"), *parseUtcTime("2026-12-03")};
  EXPECT_EQ(storedLines(archive, december2).size(), 3u);
  EXPECT_EQ(storedLines(archive, december2, true),
            std::vector<std::string>{"2026-12-02 00:00:00 QUORVIK1 BAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N"});
  // From is inclusive: the range starting at the 3rd includes the frame at 00:00:00 that day.
  EXPECT_EQ(storedLines(archive, {december2.to, kLatest}).size(), 1u);
  // To is exclusive: the range ending at the 2nd keeps only the 23:59:59 frame.
  EXPECT_EQ(storedLines(archive, {kEarliest, december2.from}).size(), 1u);
  // A range whose end comes before its start selects nothing, and is not an error.
  EXPECT_EQ(storedLines(archive, {december2.to, december2.from}).size(), 0u);
  // Bounds beyond kEarliest and kLatest are accepted and take in all five frames.
  EXPECT_EQ(storedLines(archive, {-5, kLatest + 5}).size(), 5u);
}

TEST(ArchiveFile, StatsCountFramesSuspectOnesAndPasses) {
  test::ScratchFolder folder;
  Archive archive(folder / "archive.sqlite");
  EXPECT_EQ(archive.stats().frames, 0u);
  // An empty archive has no first reception time.
  EXPECT_EQ(archive.stats().first, std::nullopt);
  FrameAdder adder(archive, Source::File, ReceptionClock(CivilDate{2026, 12, 1}, 0));
  // Two passes 20 minutes apart at most inside, more between them.
  for (const std::string_view line :
       {"10:00 QUORVIK1 AAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N", "10:20 QUORVIK1 BAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N",
        "10:25 QUORVIK1 BAAAA", "11:40:01 QUORVIK1 CAAAAA 38O ZZZ FKFHDJADAMPOQPQ BA7N"}) {
    adder.line(line);
  }
  adder.finish();
  const ArchiveStats stats = archive.stats();
  EXPECT_EQ(stats.frames, 4u);
  // Only "10:25 QUORVIK1 BAAAA" is cut short.
  EXPECT_EQ(stats.suspect, 1u);
  // 10:00 to 10:25 forms one pass; 11:40:01 starts another, 75 minutes later.
  EXPECT_EQ(stats.passes, 2u);
  EXPECT_EQ(utcTimeText(*stats.first), "2026-12-01T10:00:00Z");
  EXPECT_EQ(utcTimeText(*stats.last), "2026-12-01T11:40:01Z");
}

}  // namespace
}  // namespace quorvik1::archive
