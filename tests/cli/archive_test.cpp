/*
 * Runs the program's archive commands and decode --store against a SQLite archive in a scratch
 * folder, then checks standard output, standard error and exit status. It checks that frames
 * already stored are counted, not added again. It checks that export gives back what decode
 * writes, apart from line numbers and reception times. It covers time ranges, the --clean-only
 * filter, the default archive path under XDG_DATA_HOME, and the refusal of files that are not
 * archives. Reading an archive that does not exist must leave nothing behind.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "program_runner.h"
#include "tests/support/month_of_passes.h"

namespace quorvik1::testing {
namespace {

// decode's objects without their line numbers, and the archive's without
// them and their reception time: the same frames whatever the input's
// layout.
std::string withoutLineAndReceived(const std::string& jsonLines) {
  // Turns {"received": "2026-11-30T21:04:30Z", "line": 600, "time"... and {"line": 3, "time"...
  // alike into {"time"..., so decode's and export's objects can be compared.
  static const std::regex kLeading(R"re(\{("received": "[^"]*", )?"line": [0-9]+, )re");
  return std::regex_replace(jsonLines, kLeading, "{");
}

struct ArchiveFolder {
  ScratchFolder folder;
  // The path lies in the scratch folder; the struct itself does not create the file.
  std::string path = (folder / "archive.sqlite").string();
};

TEST(ArchiveCommands, AMonthAddedTwiceExportsExactlyWhatDecodeWrites) {
  ArchiveFolder archive;
  const std::string log = test::monthOfPasses(true);
  // The cut is by bytes; the run below expects it to yield 300 stored frames.
  const std::string half = log.substr(0, log.size() / 2);
  writeBytes(archive.folder / "month.log", log);

  // Half of it on its way through decode, then the whole month.
  const ProgramResult decoded =
      runProgram({"decode", "--format", "jsonl", "--store", "--archive", archive.path}, {.input = half});
  EXPECT_EQ(decoded.exitStatus, 0);
  // --store leaves decode's standard output as it is without it; the archive report goes to
  // standard error.
  EXPECT_EQ(decoded.out, runProgram({"decode", "--format", "jsonl"}, {.input = half}).out);
  EXPECT_EQ(decoded.err, "quorvik1: archive '" + archive.path + "': 300 new frames, 0 already there\n");
  const ProgramResult added =
      runProgram({"archive", "add", (archive.folder / "month.log").string(), "--archive", archive.path});
  EXPECT_EQ(added.exitStatus, 0);
  // Adding the whole month over its first half stores only the 300 frames not yet there.
  EXPECT_EQ(added.err, "quorvik1: archive '" + archive.path + "': 300 new frames, 300 already there\n");
  EXPECT_EQ(added.out, "");

  const ProgramResult exported = runProgram({"archive", "export", "--format", "jsonl", "--archive", archive.path});
  EXPECT_EQ(exported.exitStatus, 0);
  EXPECT_EQ(exported.err, "");
  // Export numbers lines and adds reception times differently from decode, so both are stripped
  // before comparing.
  EXPECT_EQ(withoutLineAndReceived(exported.out),
            withoutLineAndReceived(runProgram({"decode", "--format", "jsonl"}, {.input = log}).out));
  // The last frame keeps its own line number, 600, and its date-labelled time.
  EXPECT_NE(exported.out.find("{\"received\": \"2026-11-30T21:04:30Z\", \"line\": 600, "), std::string::npos);

  const ProgramResult stats = runProgram({"archive", "stats", "--archive", archive.path});
  EXPECT_EQ(stats.out, "archive  " + archive.path +
                           "\nframes   600\nsuspect  86\npasses   60\nfirst    2026-11-01T09:00:00Z\n"
                           "last     2026-11-30T21:04:30Z\n");
}

TEST(ArchiveCommands, ExportTakesARangeAndLeavesSuspectFramesOutOnRequest) {
  ArchiveFolder archive;
  // The first day's bare labels on --date, from standard input.
  const std::string month = test::monthOfPasses(false);
  // The nested find cuts the text before a later "cw skimmer" marker, keeping the passes at 09:00
  // and 21:00 listed in the first case.
  const std::string day = month.substr(0, month.find("cw skimmer", month.find("cw skimmer", 1) + 1));
  const ProgramResult added =
      runProgram({"archive", "add", "--date", "2026-11-07", "--archive", archive.path}, {.input = day});
  ASSERT_EQ(added.exitStatus, 0) << added.err;
  // The bounds show --from is inclusive and --to exclusive: 09:04:30 is kept, but 21:00:30 is not.
  // --to 2026-11-07 means midnight, before every frame. The --clean-only case drops 21:00:00 as
  // suspect.
  const struct {
    std::vector<std::string> range;
    std::string rows;  // the Received column of each row
  } cases[] = {
      {{},
       "09:00:00 09:00:30 09:01:00 09:01:30 09:02:00 09:02:30 09:03:00 09:03:30 09:04:00 09:04:30 21:00:00 "
       "21:00:30 21:01:00 21:01:30 21:02:00 21:02:30 21:03:00 21:03:30 21:04:00 21:04:30 "},
      {{"--from", "2026-11-07T09:04:30Z", "--to", "2026-11-07T21:00:30Z"}, "09:04:30 21:00:00 "},
      {{"--from=2026-11-07T21:04Z"}, "21:04:00 21:04:30 "},
      {{"--to", "2026-11-07"}, ""},
      {{"--from", "2026-11-07T21:00Z", "--to", "2026-11-07T21:02Z", "--clean-only"}, "21:00:30 21:01:00 21:01:30 "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"archive", "export", "--archive", archive.path};
    arguments.insert(arguments.end(), c.range.begin(), c.range.end());
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ProgramResult exported = runProgram(arguments);
    EXPECT_EQ(exported.exitStatus, 0);
    // ASSERT, since the row scan below assumes the CSV header came first.
    ASSERT_TRUE(exported.out.starts_with("Received,Line,Time,Status #1,"));
    std::string rows;
    // Each match is a CRLF followed by a row's date. An offset of 13 skips "\r\n2026-11-07T" to
    // the 8-character hh:mm:ss, and adding 2 moves the search past the match.
    for (std::size_t at = exported.out.find("\r\n");
         (at = exported.out.find("\r\n2026-11-07T", at)) != std::string::npos; at += 2) {
      rows += exported.out.substr(at + 13, 8) + " ";
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(ArchiveCommands, DefaultArchiveLivesUnderXdgDataHomeAndForeignFilesAreRefused) {
  ScratchFolder folder;
  const std::string text = (folder / "notes.txt").string();
  writeBytes(text, "12:34 QUORVIK1 AAAAAA\n");
  // XDG_DATA_HOME is saved and put back afterwards, so later tests see the environment as it was.
  const char* before = ::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  // Without --archive, the archive is created at XDG_DATA_HOME/quorvik1/archive.sqlite.
  const ProgramResult added =
      runProgram({"archive", "add", "--date", "2026-11-07"}, {.input = "12:34 QUORVIK1 AAAAAA\n"});
  // A plain text file given as the archive must be refused with status 1; the check further down
  // confirms its bytes are unchanged.
  const ProgramResult refused = runProgram({"decode", "--store", "--archive", text}, {.input = "12:34 QUORVIK1 A\n"});
  before ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");

  const std::string made = (folder / "quorvik1" / "archive.sqlite").string();
  EXPECT_EQ(added.exitStatus, 0);
  EXPECT_EQ(added.err, "quorvik1: archive '" + made + "': 1 new frame, 0 already there\n");
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "quorvik1: '" + text + "' is not a quorvik1 archive (not an SQLite database); left as it is\n");
  EXPECT_EQ(readBytes(text), "12:34 QUORVIK1 AAAAAA\n");
}

// Three cases are tried: a missing path, an empty file, and the default path. Each must report
// zero counts and "no archive yet", export only the CSV header, and create nothing.
TEST(ArchiveCommands, ReadingAnArchiveThatIsNotThereYetMakesNone) {
  ScratchFolder folder;
  const std::string missing = (folder / "archive.sqlite").string();
  const std::string empty = (folder / "empty.sqlite").string();
  writeBytes(empty, "");
  const char* before = ::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  const std::string byDefault = (folder / "quorvik1" / "archive.sqlite").string();
  for (const auto& [choice, path] : {std::pair<std::vector<std::string>, std::string>{{"--archive", missing}, missing},
                                     {{"--archive", empty}, empty},
                                     {{}, byDefault}}) {
    SCOPED_TRACE(path);
    std::vector<std::string> stats = {"archive", "stats"};
    std::vector<std::string> exported = {"archive", "export"};
    stats.insert(stats.end(), choice.begin(), choice.end());
    exported.insert(exported.end(), choice.begin(), choice.end());
    const ProgramResult statsResult = runProgram(stats);
    EXPECT_EQ(statsResult.exitStatus, 0);
    EXPECT_EQ(statsResult.out, "archive  " + path + "\nframes   0\nsuspect  0\npasses   0\nfirst    -\nlast     -\n");
    EXPECT_EQ(statsResult.err, "quorvik1: no archive yet at '" + path + "'\n");
    const ProgramResult exportResult = runProgram(exported);
    EXPECT_EQ(exportResult.exitStatus, 0);
    EXPECT_TRUE(exportResult.out.starts_with("Received,Line,Time,Status #1,"));
    // The only CRLF is the header's own line end, so no rows follow it.
    EXPECT_EQ(exportResult.out.find("\r\n"), exportResult.out.size() - 2);
    EXPECT_EQ(exportResult.err, statsResult.err);
  }
  before ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  // Neither the missing path nor the default folder may have been created, and the empty file must
  // still be empty.
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(std::filesystem::exists(folder / "quorvik1"));
  EXPECT_EQ(readBytes(empty), "");
}

}  // namespace
}  // namespace quorvik1::testing
